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

enum class ImportStatus {
    Imported,
    OpenFailed, // the LRC file cannot be opened
    Invalid,    // no lyric line in it, or out of memory
};

struct LrcImport {
    ImportStatus status = ImportStatus::OpenFailed;
    std::vector<LyricRow> rows; // the table rows, as the Import command fills them
};

LrcImport ImportLrcFile(const std::string& lrcPath);

// The message for a failed import; empty for Imported.
std::string ImportMessage(ImportStatus status, const std::string& lrcPath);

enum class ExportStatus {
    Exported,
    TrackOpenFailed,
    NoTag,
    NoSylt,
    InvalidSylt,
    WouldReplaceTrack, // the LRC file named is the track itself: nothing is written
    CreateFailed, // the LRC file cannot be created
    WriteFailed,  // writing the LRC file failed
};

struct ExportResult {
    ExportStatus status = ExportStatus::Exported;
    std::string path; // the LRC file, for CreateFailed and WriteFailed
    int error = 0;
    bool Exported() const { return status == ExportStatus::Exported; }
};

// Writes the SYLT frame stored in the track (not any unsaved table) as LRC:
// ID tags for the title, artist and album met before the SYLT frame, the
// creator tag, and the lyrics with word stamps inline. The LRC file is
// created only once the track has given its lyrics, never over the track
// itself, and it is written beside its name and renamed when complete.
ExportResult ExportLrcFile(const std::string& trackPath, const std::string& lrcPath);

// The same, to an open stream (standard output, for instance).
ExportResult ExportLrc(const std::string& trackPath, FILE* out);

// The message for a failed export; empty for Exported.
std::string ExportMessage(const ExportResult& result);

} // namespace karvel
