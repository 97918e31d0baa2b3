#include "lrc_exchange.h"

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
    }
    return result;
}

// True when both names lead to the same existing file (any spelling, links).
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

char* Borrow(std::optional<std::string>& text)
{
    return text ? text->data() : nullptr;
}

bool WriteLyrics(TrackLyrics& lyrics, FILE* out)
{
    ID3TAG tag{};
    tag.title = Borrow(lyrics.title);
    tag.artist = Borrow(lyrics.artist);
    tag.album = Borrow(lyrics.album);
    tag.lrc = lyrics.lrc.data();
    return sylt_WriteLrc(out, &tag) == 1; // the record only borrows: no sylt_FreeTag
}

} // namespace

std::string LrcPathFor(const std::string& trackPath)
{
    return ReplaceExtension(trackPath, "lrc");
}

LrcImport ImportLrcFile(const std::string& lrcPath)
{
    LrcImport result;
    FILE* fp = std::fopen(lrcPath.c_str(), "r");
    if (fp == nullptr) {
        return result;
    }
    ID3TAG tag{};
    const int read = sylt_ReadLrc(fp, &tag);
    std::fclose(fp);
    if (read && tag.lrc != nullptr) {
        result.status = ImportStatus::Imported;
        result.rows = RowsFromTableLrc(tag.lrc);
    } else {
        result.status = ImportStatus::Invalid;
    }
    sylt_FreeTag(&tag);
    return result;
}

std::string ImportMessage(ImportStatus status, const std::string& lrcPath)
{
    switch (status) {
    case ImportStatus::Imported:
        return std::string();
    case ImportStatus::OpenFailed:
        return msg::ErrorOpeningLrc(lrcPath);
    case ImportStatus::Invalid:
        return msg::kInvalidLrc;
    }
    return std::string();
}

ExportResult ExportLrc(const std::string& trackPath, FILE* out)
{
    TrackLyrics lyrics;
    ExportResult result = ReadForExport(trackPath, &lyrics);
    if (result.Exported() && !WriteLyrics(lyrics, out)) {
        result.status = ExportStatus::WriteFailed;
        result.error = errno;
    }
    return result;
}

ExportResult ExportLrcFile(const std::string& trackPath, const std::string& lrcPath)
{
    ExportResult result;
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
    result.path = lrcPath;
    const std::string partial = lrcPath + ".part";
    FILE* out = std::fopen(partial.c_str(), "w");
    if (out == nullptr) {
        result.status = ExportStatus::CreateFailed;
        result.error = errno;
        return result;
    }
    bool ok = WriteLyrics(lyrics, out);
    int error = ok ? 0 : errno;
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(partial.c_str(), lrcPath.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        result.status = ExportStatus::WriteFailed;
        result.error = error;
        std::remove(partial.c_str());
    }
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
    case ExportStatus::WouldReplaceTrack:
        return "the LRC file would replace the track itself; nothing was written";
    case ExportStatus::CreateFailed:
        return msg::ErrorCreatingOutput(result.path);
    case ExportStatus::WriteFailed:
        return "Error writing output file \"" + result.path + "\"" +
               (result.error != 0 ? std::string(": ") + std::strerror(result.error) : "") + ".";
    }
    return std::string();
}

} // namespace karvel
