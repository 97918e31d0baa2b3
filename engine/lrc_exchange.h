// Importing an LRC file as table rows and exporting a track's SYLT frame as
// an LRC file: the sequences the editor's Import and Export commands and the
// command-line tool share.
#pragma once

#include "lyric_rows.h"

#include <cstdio>
#include <string>
#include <vector>

namespace karvel {

// The LRC file proposed for a track: its path with the extension "lrc".
std::string LrcPathFor(const std::string& trackPath);

// The largest LRC file read: far more than any lyrics need, and a bound on
// the memory a file given by mistake can take.
constexpr int64_t kMaxLrcFileBytes = 64 * 1024 * 1024;

enum class ImportStatus {
    Imported,
    OpenFailed,     // the LRC file cannot be opened
    Invalid,        // no lyric line in it, or out of memory
    NotRegularFile, // a folder, device or pipe: refused without reading
    TooLarge,       // more than kMaxLrcFileBytes
    ReadFailed,     // reading failed part way: nothing of it is used
};

struct LrcImport {
    ImportStatus status = ImportStatus::OpenFailed;
    int error = 0;              // errno for OpenFailed and ReadFailed
    std::vector<LyricRow> rows; // the table rows, as the Import command fills them
};

LrcImport ImportLrcFile(const std::string& lrcPath);

// The table rows of LRC text read from fp, as the import fills them. False
// when the text holds no lyric line or memory ran out.
bool ReadLrcRows(FILE* fp, std::vector<LyricRow>* rows);

// The message for a failed import; empty for Imported. error adds the
// system's reason where one applies.
std::string ImportMessage(ImportStatus status, const std::string& lrcPath, int error = 0);

enum class ExportStatus {
    Exported,
    TrackOpenFailed,
    NoTag,
    NoSylt,
    InvalidSylt,
    TrackNotRegular, // the track is a folder, device or pipe
    TrackReadFailed, // reading the track failed part way
    WouldReplaceTrack, // the LRC file named is the track itself: nothing is written
    Exists,       // the LRC file exists and replacing it was not asked for
    NotRegularFile, // the LRC file named is a folder, device or pipe
    Refused,      // the LRC file may not be replaced (error says why)
    CreateFailed, // the LRC file cannot be created
    WriteFailed,  // writing the LRC file failed
    NotDurable,   // the LRC file was written, but its folder could not be flushed
};

struct ExportResult {
    ExportStatus status = ExportStatus::Exported;
    std::string path; // the LRC file, from Exists on
    int error = 0;
    bool Exported() const { return status == ExportStatus::Exported; }
};

// Writes the SYLT frame stored in the track (not any unsaved table) as LRC:
// ID tags for the title, artist and album met before the SYLT frame, the
// creator tag, and the lyrics with word stamps inline. The LRC file is
// created only once the track has given its lyrics, never over the track
// itself, and it is written beside its name and renamed when complete, as a
// track is saved. With replace false an existing LRC file is left alone.
ExportResult ExportLrcFile(const std::string& trackPath, const std::string& lrcPath,
                           bool replace = true);

// The same, to an open stream (standard output, for instance).
ExportResult ExportLrc(const std::string& trackPath, FILE* out);

// The message for a failed export; empty for Exported.
std::string ExportMessage(const ExportResult& result);

} // namespace karvel
