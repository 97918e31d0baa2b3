// The save sequence: a complete new file beside the target, then one atomic
// rename over it. The target is never touched before the new file is whole
// and on disk.
#include "frame_walk.h"
#include "messages.h"
#include "path_names.h"
#include "sylt.h"
#include "track_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace karvel {

namespace {

struct FileCloser {
    void operator()(FILE* fp) const
    {
        if (fp != nullptr) {
            std::fclose(fp);
        }
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Releases the record's buffers whatever way the save ends.
struct TagGuard {
    ID3TAG tag{};
    ~TagGuard() { sylt_FreeTag(&tag); }
};

SaveResult Failure(SaveStatus status, std::string subject = std::string(), int error = 0)
{
    SaveResult result;
    result.status = status;
    result.subject = std::move(subject);
    result.error = error;
    return result;
}

// True when the tag header at the start of the file (if any) claims no more
// bytes than the file holds, so the audio after it can be copied whole.
bool TagFitsInFile(FILE* src, int64_t* fileSize)
{
    *fileSize = id3::FileSize(src);
    uint8_t header[id3::kTagHeaderLength];
    if (*fileSize < 0 || fseeko(src, 0, SEEK_SET) != 0) {
        return false;
    }
    if (std::fread(header, 1, sizeof header, src) != sizeof header ||
        std::memcmp(header, "ID3", 3) != 0) {
        return true; // no tag: the whole file is audio
    }
    return id3::kTagHeaderLength + sylt_DecodeInt32(header + 6, true) <= *fileSize;
}

// Creates the temporary file with the target's permission bits (or the
// usual ones for a new file), replacing a stale file of that name.
FILE* CreateTemporary(const std::string& temporary, const std::string& target)
{
    struct stat targetInfo;
    const bool targetExists = ::stat(target.c_str(), &targetInfo) == 0;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                          0666);
    if (fd < 0) {
        return nullptr;
    }
    if (targetExists) {
        ::fchmod(fd, targetInfo.st_mode & 07777);
    }
    FILE* fp = ::fdopen(fd, "wb");
    if (fp == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return fp;
}

// Makes the rename itself durable; a failure here cannot undo the save, so
// it is not reported.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the new track into out: the kept tag, the SYLT frame, the audio.
SaveResult WriteTrack(FILE* out, ID3TAG& tag, const std::string& source,
                      const std::string& temporary)
{
    const bool written = sylt_CopyTag(out, &tag) &&
                         (tag.sylt == nullptr || sylt_WriteSylt(out, &tag)) &&
                         sylt_CopyAudio(out, &tag);
    if (!written) {
        const int error = errno;
        return std::ferror(tag.fp) ? Failure(SaveStatus::ReadFailed, source, error)
                                   : Failure(SaveStatus::WriteFailed, temporary, error);
    }
    if (std::fflush(out) != 0 || std::ferror(out) || ::fsync(fileno(out)) != 0) {
        return Failure(SaveStatus::WriteFailed, temporary, errno);
    }
    return SaveResult();
}

} // namespace

std::string TemporaryPathFor(const std::string& target)
{
    return ReplaceExtension(target, "mp$");
}

SaveResult SaveRows(const std::string& source, const std::string& target,
                    const std::vector<LyricRow>& rows)
{
    EntryLrc entry;
    try {
        entry = EntryLrcFromRows(rows);
    } catch (const std::bad_alloc&) {
        return Failure(SaveStatus::OutOfMemory);
    }
    if (!entry.valid) {
        return Failure(SaveStatus::InvalidStamp, entry.invalidTag);
    }
    return SaveEntryLrc(source, target, entry.lrc, entry.emptyStamps);
}

SaveResult SaveEntryLrc(const std::string& source, const std::string& target,
                        const std::string& entryLrc, int emptyStamps)
{
    FilePtr src(std::fopen(source.c_str(), "rb"));
    if (!src) {
        return Failure(SaveStatus::SourceOpenFailed, source, errno);
    }
    TagGuard guard;
    ID3TAG& tag = guard.tag;
    tag.fp = src.get();
    sylt_ReadHeader(&tag); // its result does not matter: version says whether a tag is kept
    if (tag.version < 2 || tag.version > 4) {
        // sylt_CopyTag will start a new tag with flags 0; the stamps of the
        // SYLT body must be coded the way that tag says, not the old header.
        tag.flags = 0;
    }

    int64_t fileSize;
    if (!TagFitsInFile(src.get(), &fileSize)) {
        return fileSize < 0 ? Failure(SaveStatus::ReadFailed, source, errno)
                            : Failure(SaveStatus::DamagedTag, source);
    }

    tag.lrc = static_cast<char*>(std::malloc(entryLrc.size() + 1));
    if (tag.lrc == nullptr) {
        return Failure(SaveStatus::OutOfMemory);
    }
    std::memcpy(tag.lrc, entryLrc.c_str(), entryLrc.size() + 1);
    if (!entryLrc.empty() && !sylt_FromLrc(&tag)) {
        return Failure(SaveStatus::ConversionFailed);
    }

    const std::string temporary = TemporaryPathFor(target);
    FilePtr out(CreateTemporary(temporary, target));
    if (!out) {
        return Failure(SaveStatus::CreateTempFailed, temporary, errno);
    }

    SaveResult result = WriteTrack(out.get(), tag, source, temporary);
    if (result.Saved() && std::fclose(out.release()) != 0) {
        result = Failure(SaveStatus::WriteFailed, temporary, errno);
    }
    if (result.Saved() && std::rename(temporary.c_str(), target.c_str()) != 0) {
        result = Failure(SaveStatus::ReplaceFailed, target, errno);
    }
    if (!result.Saved()) {
        out.reset();
        std::remove(temporary.c_str());
        return result;
    }
    SyncFolder(FolderOf(target));
    result.emptyStamps = emptyStamps;
    return result;
}

std::string SaveMessage(const SaveResult& result)
{
    const std::string reason = result.error != 0 ? std::string(": ") + std::strerror(result.error)
                                                 : std::string();
    const char* unchanged = "\nThe track was not changed.";
    switch (result.status) {
    case SaveStatus::Saved:
        return std::string();
    case SaveStatus::InvalidStamp:
        return msg::InvalidStamp(result.subject);
    case SaveStatus::SourceOpenFailed:
        return msg::FailedToOpen(result.subject);
    case SaveStatus::OutOfMemory:
        return msg::kInsufficientMemory;
    case SaveStatus::ConversionFailed:
        return msg::kConversionFailed;
    case SaveStatus::CreateTempFailed:
        return msg::FailedToCreateTemporary(result.subject);
    case SaveStatus::DamagedTag:
        return "The ID3 tag of \"" + result.subject +
               "\" claims more bytes than the file holds, so its audio cannot be copied "
               "safely." + unchanged;
    case SaveStatus::ReadFailed:
        return "Failed to read \"" + result.subject + "\"" + reason + "." + unchanged;
    case SaveStatus::WriteFailed:
        return "Failed to write the temporary file \"" + result.subject + "\"" + reason + "." +
               unchanged;
    case SaveStatus::ReplaceFailed:
        return "Failed to replace \"" + result.subject + "\" with the saved track" + reason +
               "." + unchanged;
    }
    return std::string();
}

} // namespace karvel
