/*
 * Puts each file system call that file reading and replacing make behind one process-wide fault
 * hook, which Injected asks first. A non-zero answer becomes errno and the call reports failure
 * without running. Otherwise the plain call runs, sometimes with a small adjustment such as
 * close-on-exec or retrying on EINTR. The hook and its context are shared atomics that
 * SetFaultHook sets, and every wrapper reads them on every call.
 */
#include "system_calls.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace karvel::sys {

namespace {

std::atomic<FaultHook> gHook{nullptr};
std::atomic<void*> gContext{nullptr};

// True when the hook fails this call; errno is then set.
bool Injected(Call call)
{
    // Without a hook every call goes straight through, so only a test that installed one pays for
    // the indirect call.
    const FaultHook hook = gHook.load();
    if (hook == nullptr) {
        return false;
    }
    const int error = hook(call, gContext.load());
    if (error == 0) {
        return false;
    }
    errno = error;
    return true;
}

} // namespace

const char* CallName(Call call)
{
    // The names follow Call entry by entry, so a new Call needs its name inserted at the same
    // position.
    static const char* const kNames[kCallCount] = {
        "open",  "fstat", "read",   "seek",      "write",           "flush", "fsync",        "fchown",
        "fchmod", "xattr", "close", "rename", "ftruncate", "copy_file_range", "clone", "folder fsync",
    };
    return kNames[static_cast<int>(call)];
}

void SetFaultHook(FaultHook hook, void* context)
{
    // The context is stored before the hook, so a call that already sees the new hook also gets
    // its context.
    gContext.store(context);
    gHook.store(hook);
}

int Open(const char* path, int flags, mode_t mode)
{
    // O_CLOEXEC is always added, so descriptors opened here are not inherited by programs started
    // later.
    return Injected(Call::Open) ? -1 : ::open(path, flags | O_CLOEXEC, mode);
}

int Fstat(int fd, struct stat* info)
{
    return Injected(Call::Stat) ? -1 : ::fstat(fd, info);
}

ssize_t Read(int fd, void* buffer, size_t n)
{
    if (Injected(Call::Read)) {
        return -1;
    }
    ssize_t got;
    // A read cut off by a signal is restarted; an injected fault is returned at once and never
    // retried.
    do {
        got = ::read(fd, buffer, n);
    } while (got < 0 && errno == EINTR);
    return got;
}

ssize_t Write(int fd, const void* data, size_t n)
{
    if (Injected(Call::Write)) {
        return -1;
    }
    ssize_t put;
    do {
        put = ::write(fd, data, n);
    } while (put < 0 && errno == EINTR);
    return put;
}

off_t Seek(int fd, off_t offset, int whence)
{
    return Injected(Call::Seek) ? -1 : ::lseek(fd, offset, whence);
}

int Fsync(int fd)
{
    return Injected(Call::Fsync) ? -1 : ::fsync(fd);
}

int Fchown(int fd, uid_t owner, gid_t group)
{
    return Injected(Call::Fchown) ? -1 : ::fchown(fd, owner, group);
}

int Fchmod(int fd, mode_t mode)
{
    return Injected(Call::Fchmod) ? -1 : ::fchmod(fd, mode);
}

int Truncate(int fd, off_t length)
{
    return Injected(Call::Truncate) ? -1 : ::ftruncate(fd, length);
}

ssize_t ListXattr(const char* path, char* names, size_t size)
{
    return Injected(Call::Xattr) ? -1 : ::llistxattr(path, names, size);
}

ssize_t GetXattr(const char* path, const char* name, void* value, size_t size)
{
    return Injected(Call::Xattr) ? -1 : ::lgetxattr(path, name, value, size);
}

int SetXattr(int fd, const char* name, const void* value, size_t size)
{
    return Injected(Call::Xattr) ? -1 : ::fsetxattr(fd, name, value, size, 0);
}

int Close(int fd)
{
    // An injected close failure still releases the descriptor; errno is saved around the real
    // close so the injected value survives.
    if (Injected(Call::Close)) {
        // As on Linux, the descriptor is gone even when close reports an error.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return ::close(fd);
}

int Rename(const char* from, const char* to)
{
    return Injected(Call::Rename) ? -1 : std::rename(from, to);
}

int RenameNoReplace(const char* from, const char* to)
{
    if (Injected(Call::Rename)) {
        return -1;
    }
    // When the destination exists this fails with EEXIST, which is returned through the next check
    // unchanged.
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // Only EINVAL and ENOSYS, which come from a missing RENAME_NOREPLACE, fall back; any other
    // error is the real answer.
    if (errno != EINVAL && errno != ENOSYS) {
        return -1;
    }
    // A file system without the flag: a hard link fails on an existing name
    // just as well, and the temporary name then goes.
    if (::link(from, to) != 0) {
        return -1;
    }
    ::unlink(from);
    return 0;
}

ssize_t CopyFileRange(int in, off_t* inOffset, int out, off_t* outOffset, size_t n)
{
    return Injected(Call::CopyRange) ? -1
                                     : ::copy_file_range(in, inOffset, out, outOffset, n, 0);
}

int CloneRange(int in, off_t inOffset, int out, off_t outOffset, uint64_t n)
{
    if (Injected(Call::CloneRange)) {
        return -1;
    }
    file_clone_range range{};
    range.src_fd = in;
    range.src_offset = static_cast<uint64_t>(inOffset);
    range.src_length = n;
    range.dest_offset = static_cast<uint64_t>(outOffset);
    return ::ioctl(out, FICLONERANGE, &range);
}

int SyncFolder(const std::string& folder)
{
    if (Injected(Call::FolderSync)) {
        return -1;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // The fsync error is kept across close, so the caller sees why syncing failed rather than a
    // later close error.
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

int Flush(FILE* stream)
{
    // A fault returns EOF like a failing fflush, with errno set by the hook.
    return Injected(Call::Flush) ? EOF : std::fflush(stream);
}

} // namespace karvel::sys
