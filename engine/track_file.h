// Reading and saving the lyrics of a track file: the sequences the editor
// window and the command-line tool run, with results that say what happened.
#pragma once

#include "lyric_rows.h"
#include "tag_copy.h"
#include "uslt_lyrics.h"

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
    NotRegularFile, // a folder, device or pipe: refused without reading
    ReadFailed,     // reading failed part way
};

// One SYLT frame of a tag, as info lists it.
struct SyltFrameSummary {
    std::string language;   // the three language bytes, as UTF-8
    int contentType = 0;    // 1 lyrics, 2 text transcription, ...
    std::string descriptor; // UTF-8
    bool valid = false;     // the body can be converted
    int entries = 0;        // when valid
};

struct TrackLyrics {
    LoadStatus status = LoadStatus::OpenFailed;
    std::string lrc; // LrcText in the layout asked for
    uint8_t version = 0;
    uint8_t flags = 0;
    std::optional<std::string> title, artist, album; // frames met before the SYLT frame
    int entries = 0; // SYLT entries, when Loaded
    std::vector<SyltFrameSummary> syltFrames; // every SYLT frame in tag order; the first is the one read
    std::vector<UsltFrame> usltFrames;        // every USLT frame in tag order
};

// Opens the track and converts its SYLT frame to LrcText in the given layout
// (kLrcTableLayout or kLrcFileLayout).
TrackLyrics ReadTrackLyrics(const std::string& path, int layout);

// True when the file could not be read at all (as opposed to a track read
// whole that has no tag, no SYLT frame or an invalid one).
inline bool LoadFailed(LoadStatus status)
{
    return status == LoadStatus::OpenFailed || status == LoadStatus::NotRegularFile ||
           status == LoadStatus::ReadFailed;
}

// The message for a load that did not give lyrics; empty for Loaded.
std::string LoadMessage(LoadStatus status);

// ---- Saving ----

enum class SaveStatus {
    Saved,
    InvalidStamp,     // subject: the tag; nothing was written
    SourceOpenFailed, // subject: the source path
    NotRegularFile,   // subject: the source or the target, a folder, device or FIFO
    OutOfMemory,
    ConversionFailed,
    DamagedTag,       // subject: the source path; its tag claims more bytes than the file has
    NotWritable,      // subject: the target; the user may not write it (error says why)
    OwnerNotKept,     // subject: the target; the new file cannot keep its owner or group
    CreateTempFailed, // subject: the temporary path
    ReadFailed,       // subject: the source path
    WriteFailed,      // subject: the temporary path
    ReplaceFailed,    // subject: the target path
    NotDurable,       // subject: the target; replaced, but its folder was not flushed
};

struct SaveResult {
    SaveStatus status = SaveStatus::Saved;
    std::string subject;
    int error = 0;       // errno of a failed file operation, 0 when none applies
    int emptyStamps = 0; // rows stored without a time
    bool Saved() const { return status == SaveStatus::Saved; }
    // The target now holds the new track (Saved, or NotDurable).
    bool Replaced() const { return status == SaveStatus::Saved || status == SaveStatus::NotDurable; }
};

// What a save does besides replacing the SYLT frame the table came from.
struct SaveOptions {
    SyltCopy sylt = SyltCopy::KeepOthers;
    // Also write the lyrics into a USLT frame (language of the SYLT frame,
    // empty descriptor), replacing the USLT frame of that language and
    // descriptor. One whose text is not LRC (written by hand) is replaced
    // only with replaceHandWrittenUslt; otherwise it stays and no USLT is
    // written. An empty table writes no USLT.
    std::optional<UsltForm> uslt;
    bool replaceHandWrittenUslt = false;
    std::string usltDescriptor; // of the USLT frame written
    // The language of a new SYLT frame where the track has none to replace.
    std::string newLanguage = "eng";
};

// The preferred temporary file of a save: the target with its extension
// replaced by "mp$", or with ".mp$" added when it has none, in the target's
// folder. When that name is taken, the save makes up a fresh one beside it.
std::string TemporaryPathFor(const std::string& target);

// Stores rows as the SYLT frame of source, written to target (the same path
// for a plain save). The new file is written completely beside the target,
// flushed to disk, and renamed over the target in one step; on any failure
// the target is left as it was and the temporary file is removed. An empty
// table removes the SYLT frame that reading shows. A target that is a link
// stays one: the file it names is replaced. The new file keeps the target's
// owner, group, mode and user extended attributes; a target the user may not
// write, or whose owner or group cannot be kept, is refused. Other hard links
// to the target keep the old contents.
SaveResult SaveRows(const std::string& source, const std::string& target,
                    const std::vector<LyricRow>& rows, const SaveOptions& options = SaveOptions());

// The same, from entry-layout LrcText (empty: no new SYLT frame). The new
// frame replaces the SYLT frame that reading shows and keeps its language,
// content type and descriptor; other SYLT frames stay byte for byte, or go
// too with SyltCopy::DropAll.
SaveResult SaveEntryLrc(const std::string& source, const std::string& target,
                        const std::string& entryLrc, int emptyStamps = 0,
                        const SaveOptions& options = SaveOptions());

// The message for a failed save; empty for Saved.
std::string SaveMessage(const SaveResult& result);

} // namespace karvel
