// The save sequence: a complete new file beside the target, then one atomic
// rename over it. The target is never touched before the new file is whole
// and on disk.
#include "atomic_replace.h"
#include "file_stream.h"
#include "frame_walk.h"
#include "messages.h"
#include "path_names.h"
#include "sylt.h"
#include "track_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace karvel {

namespace {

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

SaveResult FromReplace(const fileio::AtomicReplace& replace)
{
    using fileio::ReplaceFailure;
    static const struct {
        ReplaceFailure failure;
        SaveStatus status;
    } kStatuses[] = {
        {ReplaceFailure::NotRegular, SaveStatus::NotRegularFile},
        {ReplaceFailure::NotWritable, SaveStatus::NotWritable},
        {ReplaceFailure::OwnerNotKept, SaveStatus::OwnerNotKept},
        {ReplaceFailure::Exists, SaveStatus::ReplaceFailed},
        {ReplaceFailure::Create, SaveStatus::CreateTempFailed},
        {ReplaceFailure::Write, SaveStatus::WriteFailed},
        {ReplaceFailure::Rename, SaveStatus::ReplaceFailed},
        {ReplaceFailure::NotDurable, SaveStatus::NotDurable},
    };
    for (const auto& entry : kStatuses) {
        if (entry.failure == replace.Failure()) {
            return Failure(entry.status, replace.FailedPath(), replace.Error());
        }
    }
    return SaveResult();
}

// True when the tag header at the start of the file (if any) claims no more
// bytes than the file holds, so the audio after it can be copied whole.
bool TagFitsInFile(FILE* src, int64_t fileSize)
{
    uint8_t header[id3::kTagHeaderLength];
    if (fseeko(src, 0, SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof header, src) != sizeof header ||
        std::memcmp(header, "ID3", 3) != 0) {
        return true; // no tag: the whole file is audio (a read error is noticed by the caller)
    }
    return id3::kTagHeaderLength + sylt_DecodeInt32(header + 6, true) <= fileSize;
}

// Writes the new track into out: the kept tag, the SYLT frame, the audio.
// Every failed call on either file fails the save, also one that the tag
// code took for the end of the tag: the streams remember it.
SaveResult WriteTrack(const fileio::Stream& src, const fileio::AtomicReplace& replace,
                      ID3TAG& tag, const std::string& source)
{
    FILE* out = replace.Out();
    const bool written = sylt_CopyTag(out, &tag) &&
                         (tag.sylt == nullptr || sylt_WriteSylt(out, &tag)) &&
                         sylt_CopyAudio(out, &tag);
    const int error = errno;
    if (src.Error() != 0) {
        return Failure(SaveStatus::ReadFailed, source, src.Error());
    }
    if (replace.OutStream().Error() != 0) {
        return Failure(SaveStatus::WriteFailed, replace.Temporary(), replace.OutStream().Error());
    }
    if (!written) {
        return Failure(SaveStatus::WriteFailed, replace.Temporary(), error != 0 ? error : EIO);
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
    fileio::OpenedFile opened = fileio::OpenForReading(source);
    if (!opened.stream) {
        return Failure(opened.notRegular ? SaveStatus::NotRegularFile
                                         : SaveStatus::SourceOpenFailed,
                       source, opened.error);
    }
    const fileio::Stream& src = opened.stream;
    TagGuard guard;
    ID3TAG& tag = guard.tag;
    tag.fp = src.get();
    sylt_ReadHeader(&tag); // its result does not matter: version says whether a tag is kept
    if (tag.version < 2 || tag.version > 4) {
        // sylt_CopyTag will start a new tag with flags 0; the stamps of the
        // SYLT body must be coded the way that tag says, not the old header.
        tag.flags = 0;
    }
    const bool fits = TagFitsInFile(src.get(), opened.size);
    if (src.Error() != 0) {
        return Failure(SaveStatus::ReadFailed, source, src.Error());
    }
    if (!fits) {
        return Failure(SaveStatus::DamagedTag, source);
    }

    tag.lrc = static_cast<char*>(std::malloc(entryLrc.size() + 1));
    if (tag.lrc == nullptr) {
        return Failure(SaveStatus::OutOfMemory);
    }
    std::memcpy(tag.lrc, entryLrc.c_str(), entryLrc.size() + 1);
    if (!entryLrc.empty() && !sylt_FromLrc(&tag)) {
        return Failure(SaveStatus::ConversionFailed);
    }

    fileio::AtomicReplace replace;
    if (!replace.Begin(target, TemporaryPathFor)) {
        return FromReplace(replace);
    }
    SaveResult result = WriteTrack(src, replace, tag, source);
    if (!result.Saved()) {
        return result; // the temporary file goes with replace
    }
    if (!replace.Commit()) {
        result = FromReplace(replace);
    }
    result.emptyStamps = emptyStamps;
    return result;
}

std::string SaveMessage(const SaveResult& result)
{
    const std::string reason = result.error != 0 ? std::string(": ") + std::strerror(result.error)
                                                 : std::string();
    const std::string& path = result.subject;
    switch (result.status) {
    case SaveStatus::Saved:
        return std::string();
    case SaveStatus::InvalidStamp:
        return msg::InvalidStamp(path);
    case SaveStatus::SourceOpenFailed:
        return msg::FailedToOpen(path);
    case SaveStatus::NotRegularFile:
        return msg::NotRegularFile(path) + msg::kTrackNotChanged;
    case SaveStatus::OutOfMemory:
        return msg::kInsufficientMemory;
    case SaveStatus::ConversionFailed:
        return msg::kConversionFailed;
    case SaveStatus::CreateTempFailed:
        return msg::FailedToCreateTemporary(path);
    case SaveStatus::DamagedTag:
        return msg::DamagedTag(path) + msg::kTrackNotChanged;
    case SaveStatus::NotWritable:
        return msg::NotWritable(path, reason) + msg::kTrackNotChanged;
    case SaveStatus::OwnerNotKept:
        return msg::OwnerNotKept(path, reason) + msg::kTrackNotChanged;
    case SaveStatus::ReadFailed:
        return msg::FailedToRead(path, reason) + msg::kTrackNotChanged;
    case SaveStatus::WriteFailed:
        return msg::FailedToWriteTemporary(path, reason) + msg::kTrackNotChanged;
    case SaveStatus::ReplaceFailed:
        return msg::FailedToReplace(path, reason) + msg::kTrackNotChanged;
    case SaveStatus::NotDurable:
        return msg::NotDurable(path, reason);
    }
    return std::string();
}

} // namespace karvel
