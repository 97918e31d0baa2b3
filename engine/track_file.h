// Reading and saving the lyrics of a track file: the sequences the editor
// window and the command-line tool run, with results that say what happened.
#pragma once

#include "lyric_rows.h"

#include <optional>
#include <string>
#include <vector>

namespace karvel {

// ---- Reading ----

enum class LoadStatus {
    Loaded,      // lrc holds the SYLT frame as LrcText
    OpenFailed,  // the file cannot be opened
    NoTag,       // no usable ID3v2 tag
    NoSylt,      // a tag without a SYLT frame
    InvalidSylt, // a SYLT frame that cannot be converted
};

struct TrackLyrics {
    LoadStatus status = LoadStatus::OpenFailed;
    std::string lrc; // LrcText in the layout asked for
    uint8_t version = 0;
    uint8_t flags = 0;
    std::optional<std::string> title, artist, album; // frames met before the SYLT frame
    int entries = 0; // SYLT entries, when Loaded
};

// Opens the track and converts its SYLT frame to LrcText in the given layout
// (kLrcTableLayout or kLrcFileLayout).
TrackLyrics ReadTrackLyrics(const std::string& path, int layout);

// The message for a load that did not give lyrics; empty for Loaded.
std::string LoadMessage(LoadStatus status);

// ---- Saving ----

enum class SaveStatus {
    Saved,
    InvalidStamp,     // subject: the tag; nothing was written
    SourceOpenFailed, // subject: the source path
    OutOfMemory,
    ConversionFailed,
    DamagedTag,       // subject: the source path; its tag claims more bytes than the file has
    CreateTempFailed, // subject: the temporary path
    ReadFailed,       // subject: the source path
    WriteFailed,      // subject: the temporary path
    ReplaceFailed,    // subject: the target path
};

struct SaveResult {
    SaveStatus status = SaveStatus::Saved;
    std::string subject;
    int error = 0;       // errno of a failed file operation, 0 when none applies
    int emptyStamps = 0; // rows stored without a time
    bool Saved() const { return status == SaveStatus::Saved; }
};

// The temporary file of a save: the target with its extension replaced by
// "mp$", or with ".mp$" added when it has none, in the target's folder.
std::string TemporaryPathFor(const std::string& target);

// Stores rows as the SYLT frame of source, written to target (the same path
// for a plain save). The new file is written completely beside the target,
// flushed to disk, and renamed over the target in one step; on any failure
// the target is left as it was and the temporary file is removed. An empty
// table removes the SYLT frames.
SaveResult SaveRows(const std::string& source, const std::string& target,
                    const std::vector<LyricRow>& rows);

// The same, from entry-layout LrcText (empty: remove the SYLT frames).
SaveResult SaveEntryLrc(const std::string& source, const std::string& target,
                        const std::string& entryLrc, int emptyStamps = 0);

// The message for a failed save; empty for Saved.
std::string SaveMessage(const SaveResult& result);

} // namespace karvel
