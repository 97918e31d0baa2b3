/*
 * Moves lyrics between LRC files and tracks on top of the sylt module. An import opens the file
 * with a byte limit and has sylt_ReadLrc parse it into table-layout LrcText. RowsFromTableLrc then
 * splits that text into rows, and a stream error found afterwards discards them. An export first
 * reads the track's lyrics in the file layout through ReadTrackLyrics and writes them with
 * sylt_WriteLrc, either to a caller's stream or through an AtomicReplace that writes a temporary
 * file and commits it over the target. ImportMessage and ExportMessage turn each status into the
 * shared user text from messages.h.
 */
#include "lrc_exchange.h"

#include "atomic_replace.h"
#include "file_stream.h"
#include "messages.h"
#include "path_names.h"
#include "sylt.h"
#include "track_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace karvel {

namespace {

// Reads the track first, so that a track without lyrics creates no file.
ExportResult ReadForExport(const std::string& trackPath, TrackLyrics* lyrics)
{
    *lyrics = ReadTrackLyrics(trackPath, kLrcFileLayout);
    // Starts as Exported, so the Loaded case only has to leave it alone; each other load status
    // maps one to one onto an export status.
    ExportResult result;
    switch (lyrics->status) {
    case LoadStatus::Loaded:
        break;
    case LoadStatus::OpenFailed:
        result.status = ExportStatus::TrackOpenFailed;
        break;
    case LoadStatus::NoTag:
        result.status = ExportStatus::NoTag;
        break;
    case LoadStatus::NoSylt:
        result.status = ExportStatus::NoSylt;
        break;
    case LoadStatus::InvalidSylt:
        result.status = ExportStatus::InvalidSylt;
        break;
    case LoadStatus::NotRegularFile:
        result.status = ExportStatus::TrackNotRegular;
        break;
    case LoadStatus::ReadFailed:
        result.status = ExportStatus::TrackReadFailed;
        break;
    }
    return result;
}

// True when both names lead to the same existing file (any spelling, links).
bool SameFile(const std::string& a, const std::string& b)
{
    // stat follows symbolic links, so a link to the track matches it by device and inode. If
    // either name cannot be stat'ed, as when the LRC file does not exist yet, the answer is false.
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Gives the optional's own buffer, or null when it is empty; the pointer stays valid only while
// the optional lives unchanged.
char* Borrow(std::optional<std::string>& text)
{
    return text ? text->data() : nullptr;
}

bool WriteLyrics(TrackLyrics& lyrics, FILE* out)
{
    // Zero-initialised, so fp, the SYLT fields and the other pointers are null; only the text
    // fields are filled, each pointing into lyrics.
    ID3TAG tag{};
    tag.title = Borrow(lyrics.title);
    tag.artist = Borrow(lyrics.artist);
    tag.album = Borrow(lyrics.album);
    tag.lrc = lyrics.lrc.data();
    return sylt_WriteLrc(out, &tag) == 1; // the record only borrows: no sylt_FreeTag
}

std::string PartialPathFor(const std::string& lrcPath)
{
    // Example: "song.lrc" gives "song.lrc.part", in the same folder as the target.
    return lrcPath + ".part";
}

ExportStatus FromReplace(fileio::ReplaceFailure failure)
{
    // NotWritable and OwnerNotKept both become Refused, and the error's reason text tells them
    // apart in the message; Write and Rename both become WriteFailed.
    switch (failure) {
    case fileio::ReplaceFailure::None:
        return ExportStatus::Exported;
    case fileio::ReplaceFailure::Exists:
        return ExportStatus::Exists;
    case fileio::ReplaceFailure::NotRegular:
        return ExportStatus::NotRegularFile;
    case fileio::ReplaceFailure::NotWritable:
    case fileio::ReplaceFailure::OwnerNotKept:
        return ExportStatus::Refused;
    case fileio::ReplaceFailure::Create:
        return ExportStatus::CreateFailed;
    case fileio::ReplaceFailure::Write:
    case fileio::ReplaceFailure::Rename:
        return ExportStatus::WriteFailed;
    case fileio::ReplaceFailure::NotDurable:
        return ExportStatus::NotDurable;
    }
    // Reached only for a value outside the listed enumerators.
    return ExportStatus::WriteFailed;
}

std::string Reason(int error)
{
    // An error of 0 gives an empty text, so the message ends right after the quoted path;
    // otherwise the text is ": " followed by the strerror description.
    return error != 0 ? std::string(": ") + std::strerror(error) : std::string();
}

} // namespace

std::string LrcPathFor(const std::string& trackPath)
{
    return ReplaceExtension(trackPath, "lrc");
}

LrcImport ImportLrcFile(const std::string& lrcPath)
{
    LrcImport result;
    // kMaxLrcFileBytes is passed to the opener. When opening fails, notRegular is checked before
    // tooLarge, and anything else counts as OpenFailed.
    fileio::OpenedFile opened = fileio::OpenForReading(lrcPath, kMaxLrcFileBytes);
    if (!opened.stream) {
        result.status = opened.notRegular ? ImportStatus::NotRegularFile
                        : opened.tooLarge ? ImportStatus::TooLarge
                                          : ImportStatus::OpenFailed;
        result.error = opened.error;
        return result;
    }
    // The parse runs before the stream's error is checked, because sylt_ReadLrc reports only a
    // memory failure, not read errors.
    const bool read = ReadLrcRows(opened.stream.get(), &result.rows);
    if (opened.stream.Error() != 0) {
        // An EFBIG from the stream counts as TooLarge, like a file refused at open; any other
        // error is ReadFailed. In both cases the rows parsed from partial text are dropped.
        result.status = opened.stream.Error() == EFBIG ? ImportStatus::TooLarge
                                                       : ImportStatus::ReadFailed;
        result.error = opened.stream.Error();
        result.rows.clear();
    } else {
        result.status = read ? ImportStatus::Imported : ImportStatus::Invalid;
    }
    return result;
}

bool ReadLrcRows(FILE* fp, std::vector<LyricRow>* rows)
{
    ID3TAG tag{};
    // A successful read that left lrc null still counts as failure. *rows is replaced only when
    // there is text to split, and on failure the caller's vector is untouched.
    const bool read = sylt_ReadLrc(fp, &tag) && tag.lrc != nullptr;
    if (read) {
        *rows = RowsFromTableLrc(tag.lrc);
    }
    // Runs on both paths; the LRC file's title, artist and album read into the record are
    // discarded here.
    sylt_FreeTag(&tag);
    return read;
}

std::string ImportMessage(ImportStatus status, const std::string& lrcPath, int error)
{
    switch (status) {
    case ImportStatus::Imported:
        return std::string();
    case ImportStatus::OpenFailed:
        return msg::ErrorOpeningLrc(lrcPath);
    case ImportStatus::Invalid:
        return msg::kInvalidLrc;
    case ImportStatus::NotRegularFile:
        return msg::NotRegularFile(lrcPath);
    case ImportStatus::TooLarge:
        // kMaxLrcFileBytes is 64 * 1024 * 1024, so the message says 64 MiB.
        return msg::LrcTooLarge(lrcPath, kMaxLrcFileBytes / (1024 * 1024));
    case ImportStatus::ReadFailed:
        return msg::FailedToRead(lrcPath, Reason(error));
    }
    return std::string();
}

ExportResult ExportLrc(const std::string& trackPath, FILE* out)
{
    TrackLyrics lyrics;
    ExportResult result = ReadForExport(trackPath, &lyrics);
    // Nothing is written unless the track gave its lyrics. errno is taken straight after the
    // failed write, before other calls can change it. The stream is neither flushed nor closed
    // here.
    if (result.Exported() && !WriteLyrics(lyrics, out)) {
        result.status = ExportStatus::WriteFailed;
        result.error = errno;
    }
    return result;
}

ExportResult ExportLrcFile(const std::string& trackPath, const std::string& lrcPath, bool replace)
{
    ExportResult result;
    // Checked before the track is read, so a target naming the track, even through a link, is
    // refused with an empty path and no file is touched.
    if (SameFile(trackPath, lrcPath)) {
        result.status = ExportStatus::WouldReplaceTrack;
        return result;
    }
    TrackLyrics lyrics;
    result = ReadForExport(trackPath, &lyrics);
    if (!result.Exported()) {
        return result;
    }
    // Written beside the target and renamed over it when complete, so a
    // failed export never leaves an older LRC file cut short.
    fileio::AtomicReplace output;
    // The three steps run in order and stop at the first that fails. The stream's error is checked
    // as well, since a write error may show on the stream rather than in sylt_WriteLrc's return.
    if (output.Begin(lrcPath, PartialPathFor, replace) && WriteLyrics(lyrics, output.Out()) &&
        output.OutStream().Error() == 0) {
        // After Commit, control falls through to FromReplace. A commit that worked maps to
        // Exported, and one that failed maps to its own status.
        output.Commit();
    } else if (output.Failure() == fileio::ReplaceFailure::None) {
        // The lyrics did not reach the temporary file; it goes with output.
        result.status = ExportStatus::WriteFailed;
        result.path = lrcPath;
        // The stream's recorded error is preferred over errno, which later calls may have changed;
        // errno is the fallback when the stream recorded none.
        result.error = output.OutStream().Error() != 0 ? output.OutStream().Error() : errno;
        return result;
    }
    // Messages name the LRC file the user asked for, not its temporary file.
    result.status = FromReplace(output.Failure());
    result.path = lrcPath;
    // The replace's own error code is kept so the message can give the system's reason.
    result.error = output.Error();
    return result;
}

std::string ExportMessage(const ExportResult& result)
{
    switch (result.status) {
    case ExportStatus::Exported:
        return std::string();
    case ExportStatus::TrackOpenFailed:
        return msg::kFailureOpening;
    case ExportStatus::NoTag:
        return msg::kNoTag;
    case ExportStatus::NoSylt:
        return msg::kNoSylt;
    case ExportStatus::InvalidSylt:
        return msg::kInvalidSylt;
    case ExportStatus::TrackNotRegular:
        return msg::kNotRegularTrack;
    case ExportStatus::TrackReadFailed:
        return msg::kFailureReading;
    case ExportStatus::WouldReplaceTrack:
        return msg::kLrcWouldReplaceTrack;
    case ExportStatus::Exists:
        return msg::LrcExists(result.path);
    case ExportStatus::NotRegularFile:
        // The shared NotRegularFile text ends with a period, so the export case adds a second
        // sentence.
        return msg::NotRegularFile(result.path) + " Nothing was written.";
    case ExportStatus::Refused:
        // Refused covers both an unwritable file and an owner that could not be kept; the reason
        // text tells the user which one happened.
        return msg::LrcRefused(result.path, Reason(result.error));
    case ExportStatus::CreateFailed:
        return msg::ErrorCreatingOutput(result.path);
    case ExportStatus::WriteFailed:
        return msg::ErrorWritingOutput(result.path, Reason(result.error));
    case ExportStatus::NotDurable:
        return msg::LrcNotDurable(result.path, Reason(result.error));
    }
    return std::string();
}

} // namespace karvel
