// The save sequence: a complete new file beside the target, then one atomic
// rename over it. The target is never touched before the new file is whole
// and on disk.
#include "atomic_replace.h"
#include "file_copy.h"
#include "file_stream.h"
#include "frame_walk.h"
#include "messages.h"
#include "path_names.h"
#include "sylt.h"
#include "sylt_encode.h"
#include "tag_copy.h"
#include "system_calls.h"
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

constexpr int64_t kMaxTagSize = 0x0FFFFFFF; // the 28 bits of a syncsafe size
constexpr uint8_t kTagFlagFooter = 0x10;     // ID3v2.4: a footer follows the tag

// Where the audio of the file starts: after the tag header's size (read
// from the file), or at 0 when the file has no tag. A read error is noticed
// by the caller through the stream.
int64_t AudioStartOf(FILE* src)
{
    id3::TagHeader header;
    if (id3::ReadTagHeader(src, &header) != id3::HeaderRead::Found) {
        return 0;
    }
    return id3::kTagHeaderLength + int64_t{header.Size()};
}

// Padding goes at the end of the tag, where a footer (flag 0x10) allows none
// and where an extended header's padding size or CRC would no longer hold.
bool TagTakesPadding(const ID3TAG& tag)
{
    return (tag.flags & (kTagFlagExtHeader | kTagFlagFooter)) == 0;
}

bool WriteZeros(FILE* out, int64_t n)
{
    static const char kZeros[4096] = {};
    for (; n > 0; n -= static_cast<int64_t>(sizeof kZeros)) {
        const size_t want = n < static_cast<int64_t>(sizeof kZeros) ? n : sizeof kZeros;
        if (std::fwrite(kZeros, 1, want, out) != want) {
            return false;
        }
    }
    return true;
}

// Appends the audio. Where the file system can share blocks between the
// track and the new file, the tag is padded with zeros (counted in its
// size) so that the audio lands at the same offset modulo the block size as
// in the track, and the audio is cloned: the save then costs the size of
// the tag, not of the track. Where the clone is refused, the padding goes
// again and the audio is copied, giving the unpadded layout byte for byte.
bool AppendAudio(FILE* src, FILE* out, ID3TAG& tag, int64_t audioStart)
{
    const int64_t tagEnd = id3::kTagHeaderLength + int64_t{tag.size};
    const int64_t blockSize =
        TagTakesPadding(tag) ? fileio::CloneBlockSize(src, audioStart, out) : 0;
    if (blockSize < 0) {
        return false;
    }
    const int64_t padding =
        blockSize > 0 ? fileio::AlignmentPadding(audioStart, tagEnd, blockSize) : 0;
    if (blockSize == 0 || tag.size + padding > kMaxTagSize) {
        return fileio::AppendFrom(src, audioStart, out);
    }
    if (!WriteZeros(out, padding)) {
        return false;
    }
    tag.size += static_cast<int32_t>(padding);
    if (!sylt_UpdateSize(out, &tag)) {
        return false;
    }
    switch (fileio::AppendRange(src, audioStart, out, blockSize)) {
    case fileio::AppendResult::Done:
        return true;
    case fileio::AppendResult::Failed:
        return false;
    case fileio::AppendResult::CloneRefused:
        break;
    }
    tag.size -= static_cast<int32_t>(padding);
    return sys::Flush(out) == 0 && sys::Truncate(fileio::DescriptorOf(out), tagEnd) == 0 &&
           fseeko(out, tagEnd, SEEK_SET) == 0 && sylt_UpdateSize(out, &tag) &&
           fileio::AppendFrom(src, audioStart, out);
}

// Writes the new track into out: the kept tag, the SYLT frame, the audio.
// Every failed call on either file fails the save, also one that the tag
// code took for the end of the tag: the streams remember it.
SaveResult WriteTrack(const fileio::Stream& src, const fileio::AtomicReplace& replace,
                      ID3TAG& tag, const TagEdit& edit, const std::string& source,
                      int64_t audioStart)
{
    FILE* out = replace.Out();
    const bool written = CopyTag(out, &tag, edit) &&
                         (tag.sylt == nullptr || WriteSylt(out, &tag, edit)) &&
                         WriteUslt(out, &tag, edit) &&
                         AppendAudio(src.get(), out, tag, audioStart);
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

// The USLT frame a save writes: the lyrics in the chosen form, in the
// language of the SYLT frame; none when a hand-written frame of that
// language and descriptor must stay.
std::optional<UsltFrame> UsltToWrite(FILE* src, const std::string& language,
                                     const std::string& entryLrc, const SaveOptions& options)
{
    UsltFrame frame;
    frame.language = language;
    frame.descriptor = options.usltDescriptor;
    for (const UsltFrame& old : ReadUsltFrames(src)) {
        const bool same = old.language == frame.language && old.descriptor == frame.descriptor;
        if (same && !options.replaceHandWrittenUslt && !IsLrcShaped(old.text)) {
            return std::nullopt;
        }
    }
    frame.text = UsltTextFromEntryLrc(entryLrc, *options.uslt);
    return frame;
}

} // namespace

std::string TemporaryPathFor(const std::string& target)
{
    return ReplaceExtension(target, "mp$");
}

SaveResult SaveRows(const std::string& source, const std::string& target,
                    const std::vector<LyricRow>& rows, const SaveOptions& options)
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
    return SaveEntryLrc(source, target, entry.lrc, entry.emptyStamps, options);
}

SaveResult SaveEntryLrc(const std::string& source, const std::string& target,
                        const std::string& entryLrc, int emptyStamps, const SaveOptions& options)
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
    // A tag that claims more bytes than the file holds leaves no audio to copy.
    const int64_t audioStart = AudioStartOf(src.get());
    if (src.Error() != 0) {
        return Failure(SaveStatus::ReadFailed, source, src.Error());
    }
    if (audioStart > opened.size) {
        return Failure(SaveStatus::DamagedTag, source);
    }

    tag.lrc = static_cast<char*>(std::malloc(entryLrc.size() + 1));
    if (tag.lrc == nullptr) {
        return Failure(SaveStatus::OutOfMemory);
    }
    std::memcpy(tag.lrc, entryLrc.c_str(), entryLrc.size() + 1);
    sylt_body::Heading defaults;
    defaults.language = options.newLanguage;
    sylt_body::Heading heading = defaults;
    if (!entryLrc.empty() && !FromLrcKeepingHeading(&tag, defaults, &heading)) {
        return Failure(SaveStatus::ConversionFailed);
    }
    TagEdit edit;
    edit.sylt = options.sylt;
    try {
        if (options.uslt && !entryLrc.empty()) {
            edit.uslt = UsltToWrite(src.get(), heading.language, entryLrc, options);
        }
    } catch (const std::bad_alloc&) {
        return Failure(SaveStatus::OutOfMemory);
    }
    if (src.Error() != 0) {
        return Failure(SaveStatus::ReadFailed, source, src.Error());
    }

    fileio::AtomicReplace replace;
    if (!replace.Begin(target, TemporaryPathFor)) {
        return FromReplace(replace);
    }
    SaveResult result = WriteTrack(src, replace, tag, edit, source, audioStart);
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
