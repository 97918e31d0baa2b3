#include "atomic_replace.h"

#include "path_names.h"
#include "system_calls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <unistd.h>
#include <vector>

namespace karvel::fileio {

namespace {

constexpr int kMaxLinks = 40; // as the kernel follows at most
constexpr int kNameAttempts = 100;

// The permission bits a newly created file gets: 0666 less the umask. Read
// from the process status, since umask() can only be read by changing it,
// which would race with files other threads create.
mode_t NewFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "Umask:") == 0) {
            return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    return 0644;
}

// A name beside the preferred one that nothing else is likely to hold.
std::string FreshName(const std::string& preferred)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    std::string name = preferred + ".";
    for (int i = 0; i < 8; ++i) {
        name += kLetters[pick(random)];
    }
    return name;
}

// The rule the kernel applies to links in shared folders such as /tmp
// (fs.protected_symlinks): a link in a sticky folder anyone may write is
// followed only when it belongs to the follower or to the folder's owner.
// Following links by hand must not lose that protection: else another user
// could point a name there at any file the caller may write.
bool MayFollow(const std::string& link, const struct stat& linkInfo)
{
    struct stat folder;
    if (::stat(FolderOf(link).c_str(), &folder) != 0) {
        return false;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid;
}

} // namespace

bool ResolveLinks(const std::string& path, std::string* resolved, int* error)
{
    std::string current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *resolved = current; // a missing file is created under this name
            return true;
        }
        if (!MayFollow(current, info)) {
            *error = EACCES;
            return false;
        }
        std::vector<char> link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n < 0) {
            *error = errno;
            return false;
        }
        const std::string next(link.data(), static_cast<size_t>(n));
        current = next[0] == '/' ? next : FolderOf(current) + "/" + next;
    }
    *error = ELOOP;
    return false;
}

AtomicReplace::~AtomicReplace()
{
    if (created_ && !committed_) {
        RemoveTemporary();
    }
}

bool AtomicReplace::Fail(ReplaceFailure failure, int error)
{
    failure_ = failure;
    error_ = error;
    return false;
}

const std::string& AtomicReplace::FailedPath() const
{
    return failure_ == ReplaceFailure::Create || failure_ == ReplaceFailure::Write ? temporary_
                                                                                     : target_;
}

bool AtomicReplace::Begin(const std::string& target, TemporaryName temporaryName, bool replace)
{
    replace_ = replace;
    int error = 0;
    if (!ResolveLinks(target, &target_, &error)) {
        target_ = target;
        return Fail(ReplaceFailure::NotWritable, error);
    }
    return CheckTarget() && CreateTemporary(temporaryName);
}

bool AtomicReplace::CheckTarget()
{
    if (::lstat(target_.c_str(), &targetInfo_) != 0) {
        if (errno != ENOENT) {
            return Fail(ReplaceFailure::NotWritable, errno);
        }
        targetExists_ = false;
        return true;
    }
    targetExists_ = true;
    if (!S_ISREG(targetInfo_.st_mode)) {
        return Fail(ReplaceFailure::NotRegular, S_ISDIR(targetInfo_.st_mode) ? EISDIR : EINVAL);
    }
    if (!replace_) {
        return Fail(ReplaceFailure::Exists, EEXIST);
    }
    // The rename needs only the folder to be writable; taking over a file
    // the caller may not write (read-only, or someone else's) is refused.
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        return Fail(ReplaceFailure::NotWritable, errno);
    }
    return true;
}

bool AtomicReplace::CreateTemporary(TemporaryName temporaryName)
{
    const std::string preferred = temporaryName(target_);
    // A file whose own name is its temporary name (song.mp$) gets a fresh
    // one even when it does not exist yet.
    temporary_ = preferred != target_ ? preferred : FreshName(preferred);
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // O_EXCL with O_NOFOLLOW: whatever already has the name, a file, a
        // hard link or a symlink, is never opened or written through.
        fd = sys::Open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) {
            break;
        }
        temporary_ = FreshName(preferred);
    }
    if (fd < 0) {
        return Fail(ReplaceFailure::Create, errno);
    }
    struct stat info;
    if (sys::Fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary_.c_str()); // created a moment ago, by this call
        return Fail(ReplaceFailure::Create, error);
    }
    created_ = true;
    tempDev_ = info.st_dev;
    tempIno_ = info.st_ino;
    // Owner and group first, while the file is still empty: where they
    // cannot be kept, the save stops before any work is done.
    if (targetExists_ && sys::Fchown(fd, targetInfo_.st_uid, targetInfo_.st_gid) != 0) {
        const int error = errno;
        ::close(fd);
        return Fail(error == EPERM ? ReplaceFailure::OwnerNotKept : ReplaceFailure::Write, error);
    }
    out_ = Stream::Over(fd, "wb");
    if (!out_) {
        return Fail(ReplaceFailure::Create, errno != 0 ? errno : ENOMEM);
    }
    return true;
}

bool AtomicReplace::CopyUserAttributes()
{
    ssize_t length = sys::ListXattr(target_.c_str(), nullptr, 0);
    if (length < 0) {
        // A file system without extended attributes has none to keep.
        return errno == ENOTSUP || Fail(ReplaceFailure::Write, errno);
    }
    std::vector<char> names(static_cast<size_t>(length) + 1);
    length = sys::ListXattr(target_.c_str(), names.data(), names.size());
    if (length < 0) {
        return Fail(ReplaceFailure::Write, errno);
    }
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
        const char* name = &names[at];
        // Only the user's own attributes: security labels and the like are
        // set by the system for the new file and are not ours to copy.
        if (std::strncmp(name, "user.", 5) != 0) {
            continue;
        }
        const ssize_t size = sys::GetXattr(target_.c_str(), name, nullptr, 0);
        std::vector<char> value(static_cast<size_t>(size > 0 ? size : 0) + 1);
        const ssize_t got =
            size < 0 ? -1 : sys::GetXattr(target_.c_str(), name, value.data(), value.size());
        if (got < 0 || sys::SetXattr(out_.fd(), name, value.data(), static_cast<size_t>(got)) != 0) {
            return Fail(ReplaceFailure::Write, errno);
        }
    }
    return true;
}

bool AtomicReplace::Commit()
{
    if (!out_) {
        return Fail(ReplaceFailure::Write, EBADF);
    }
    if (sys::Flush(out_.get()) != 0 || out_.Error() != 0) {
        return Fail(ReplaceFailure::Write, out_.Error() != 0 ? out_.Error() : errno);
    }
    // The mode after the owner: a change of owner clears set-id bits.
    const mode_t mode = targetExists_ ? targetInfo_.st_mode & 07777 : NewFileMode();
    if (sys::Fchmod(out_.fd(), mode) != 0) {
        return Fail(ReplaceFailure::Write, errno);
    }
    if (targetExists_ && !CopyUserAttributes()) {
        return false;
    }
    if (sys::Fsync(out_.fd()) != 0) {
        return Fail(ReplaceFailure::Write, errno);
    }
    const int closed = out_.Close();
    if (closed != 0) {
        return Fail(ReplaceFailure::Write, closed);
    }
    const int renamed = replace_ ? sys::Rename(temporary_.c_str(), target_.c_str())
                                 : sys::RenameNoReplace(temporary_.c_str(), target_.c_str());
    if (renamed != 0) {
        return Fail(!replace_ && errno == EEXIST ? ReplaceFailure::Exists : ReplaceFailure::Rename,
                    errno);
    }
    committed_ = true;
    if (sys::SyncFolder(FolderOf(target_)) != 0) {
        return Fail(ReplaceFailure::NotDurable, errno);
    }
    return true;
}

void AtomicReplace::RemoveTemporary()
{
    out_.Close();
    // Only the file this save created: if something else was put under the
    // name meanwhile, it is not ours to remove.
    struct stat info;
    if (::lstat(temporary_.c_str(), &info) == 0 && info.st_dev == tempDev_ &&
        info.st_ino == tempIno_) {
        ::unlink(temporary_.c_str());
    }
}

} // namespace karvel::fileio
