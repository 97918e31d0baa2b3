// Texts the user reads, shared by the editor window and the command-line
// tool so that both say the same thing in the same words.
#pragma once

#include <string>

namespace karvel::msg {

// ExportMessage returns this for NoTag, and the next four texts for NoSylt, InvalidSylt,
// TrackOpenFailed and TrackReadFailed; none of them names the track.
inline constexpr char kNoTag[] = "This track has no ID3 tag";
inline constexpr char kNoSylt[] = "This track has no SYLT frame in its ID3 tag";
// One text covers two causes, because sylt_ToLrc returns 0 both for an invalid body and for a
// memory failure.
inline constexpr char kInvalidSylt[] =
    "This track has an invalid SYLT frame,\nor there is insufficient memory for conversion";
inline constexpr char kFailureOpening[] = "Failure opening the file";
inline constexpr char kFailureReading[] = "Failure reading the file";
// ExportMessage uses this for TrackNotRegular; NotRegularFile below is the variant that names a
// path.
inline constexpr char kNotRegularTrack[] = "This is not a regular file (a folder, a device or a pipe)";
inline constexpr char kInsufficientMemory[] = "Insufficient memory.";
inline constexpr char kConversionFailed[] = "Error converting the data to a SYLT frame";
// The adjacent literals join into one text with a line feed between the two sentences.
inline constexpr char kEmptyStamps[] = "There are empty time-stamps in the table.\n"
                                       "Although the SYLT frame was saved, it is non-conforming.";

// tag is quoted as given, brackets included, as EntryLrc::invalidTag holds it, for example
// "[1:05]".
inline std::string InvalidStamp(const std::string& tag)
{
    return "The time-stamp " + tag +
           " is invalid.\nPlease use the format mm:ss.dd where \"mm\" is the number of minutes, "
           "\"ss\" the number of seconds and \"dd\" the hundreths of a second.";
}

inline std::string FailedToOpen(const std::string& path)
{
    return "Failed to open file \"" + path + "\".";
}

inline std::string FailedToCreateTemporary(const std::string& path)
{
    return "Failed to create temporary file \"" + path + "\".";
}

// Failures of a save the save command has no text for. reason is empty or
// ": " and the system's description of the error.
inline constexpr char kTrackNotChanged[] = "\nThe track was not changed.";

// Shared by import and export; the text already ends with a period, and ExportMessage appends a
// further sentence to it.
inline std::string NotRegularFile(const std::string& path)
{
    return "\"" + path + "\" is not a regular file (a folder, a device or a pipe).";
}

inline std::string DamagedTag(const std::string& path)
{
    return "The ID3 tag of \"" + path +
           "\" claims more bytes than the file holds, so its audio cannot be copied safely.";
}

// reason is empty or ": " plus the system's description, so with no error the sentence closes
// right after the quoted path.
inline std::string NotWritable(const std::string& path, const std::string& reason)
{
    return "You may not write \"" + path + "\"" + reason + ".";
}

// The same reason convention applies to this and the following texts that take a reason.
inline std::string OwnerNotKept(const std::string& path, const std::string& reason)
{
    return "The saved track could not keep the owner and group of \"" + path + "\"" + reason +
           ", so it was not replaced.";
}

inline std::string FailedToRead(const std::string& path, const std::string& reason)
{
    return "Failed to read \"" + path + "\"" + reason + ".";
}

inline std::string FailedToWriteTemporary(const std::string& path, const std::string& reason)
{
    return "Failed to write the temporary file \"" + path + "\"" + reason + ".";
}

inline std::string FailedToReplace(const std::string& path, const std::string& reason)
{
    return "Failed to replace \"" + path + "\" with the saved track" + reason + ".";
}

// Two sentences joined by a line feed: the result, then what it risks.
inline std::string NotDurable(const std::string& path, const std::string& reason)
{
    return "The track \"" + path + "\" was saved, but its folder could not be flushed to disk" +
           reason + ".\nThe new track may not be durable: a system crash now could still lose it.";
}

inline std::string RecentTrackMissing(const std::string& path)
{
    return "The track \"" + path +
           "\" cannot be found any more.\nIt has been taken off the list of recent tracks.";
}

// Shown for ImportStatus::Invalid, which ReadLrcRows gives both for text with no lyric line and
// when memory ran out.
inline constexpr char kInvalidLrc[] = "Invalid LRC file, or insufficient memory";

inline std::string ErrorOpeningLrc(const std::string& path)
{
    return "Error opening LRC file \"" + path + "\".";
}

inline std::string ErrorCreatingOutput(const std::string& path)
{
    return "Error creating output file \"" + path + "\".";
}

// Used for ExportStatus::WriteFailed with the path the user asked for, not the temporary ".part"
// file.
inline std::string ErrorWritingOutput(const std::string& path, const std::string& reason)
{
    return "Error writing output file \"" + path + "\"" + reason + ".";
}

// ImportMessage passes kMaxLrcFileBytes / (1024 * 1024) = 64, giving "(more than 64 MiB)".
inline std::string LrcTooLarge(const std::string& path, long mebibytes)
{
    return "\"" + path + "\" is too large for an LRC file (more than " + std::to_string(mebibytes) +
           " MiB).";
}

// Starts lower-case and has no final period, unlike most texts here.
inline constexpr char kLrcWouldReplaceTrack[] =
    "the LRC file would replace the track itself; nothing was written";

// Shown when replace was false and the target already existed.
inline std::string LrcExists(const std::string& path)
{
    return "\"" + path + "\" already exists and was left alone.";
}

// Used for Refused; the reason separates an unwritable file from an owner that could not be kept.
inline std::string LrcRefused(const std::string& path, const std::string& reason)
{
    return "\"" + path + "\" cannot be replaced" + reason + "; nothing was written.";
}

// The LRC file was already renamed into place; only flushing its folder failed.
inline std::string LrcNotDurable(const std::string& path, const std::string& reason)
{
    return "\"" + path + "\" was written, but its folder could not be flushed to disk" + reason +
           ".";
}

// Verification of the table.
inline constexpr char kNotSorted[] = "The time-stamps are not in sorted order.\n";

inline std::string NoTextForStamp(const std::string& time)
{
    return "No text/lyrics for time-stamp [" + time + "].\n. Remove row or enter text.";
}

inline std::string NoStampForText(const std::string& text)
{
    return "No time-stamp for the row with lyrics \"" + text +
           "\"\n. Remove row or enter a time-stamp.";
}

inline constexpr char kInvalidOffset[] = "Invalid time offset (must be in seconds)";
// 35791:23.64 is the largest mm:ss.dd within the signed 32-bit millisecond range: 35791 * 60 +
// 23.64 s = 2147483640 ms, just below 2147483647.
inline constexpr char kOffsetTooLate[] =
    "This offset would move a time-stamp past 35791:23.64, the latest time a track can hold.\n"
    "No time-stamp was changed.";

// Questions of the editor window.
inline constexpr char kAskSaveFirst[] =
    "The SYLT data was modified since it was last saved.\nDo you wish to save the track first?";
// Export reads the SYLT frame stored in the track, so table edits not yet saved are left out of
// the LRC file.
inline constexpr char kAskExportUnsaved[] =
    "The SYLT data was modified since it was last saved.\n"
    "If you continue, these changes will not be exported.\nContinue?";

// The About box.
inline constexpr char kProgramName[] = "Karvel Editor";
inline constexpr char kProgramVersion[] = "0.1.4278M";
inline constexpr char kProgramDescription[] =
    "A utility to create or change SYLT frames in an ID3 tag of an MP3 track.";
inline constexpr char kCopyright[] = "Copyright \u00A9 2026 the Karvel Editor developers";

// Playback.
inline constexpr char kNoTrackToPlay[] = "No track is currently open.";

// What a SYLT frame's content type byte says its texts are.
inline std::string SyltContentType(int type)
{
    // Nine names, indexed by the content type byte starting at 0.
    static const char* const kNames[] = {"other",  "lyrics", "text transcription",
                                         "movement or part name", "events", "chord",
                                         "trivia", "URLs to webpages", "URLs to images"};
    // Example: 1 gives "lyrics"; 9 or a negative value gives "unknown".
    return type >= 0 && type < 9 ? kNames[type] : "unknown";
}

// The command-line tool's reports, one line each after "TRACK: ".
inline constexpr char kStripNoSylt[] = "no SYLT frame; left unchanged";
inline constexpr char kStripDone[] = "SYLT frames removed";
// Placed before a report text to mark it as a warning rather than a failure.
inline constexpr char kWarningPrefix[] = "warning: ";
inline constexpr char kOfferUsltLyrics[] =
    "This track holds timed lyrics in its plain-lyrics frame. Load them into the table?";
inline constexpr char kNotATrack[] = "an LRC file, not a track; skipped";
inline constexpr char kHasSyltAlready[] = "has a SYLT frame already; left unchanged";
inline constexpr char kNoLrcInUslt[] = "no timed lyrics in a USLT frame; left unchanged";
inline constexpr char kImportedFromUslt[] = "lyrics imported from the USLT frame";

inline std::string ImportedFrom(const std::string& lrcPath)
{
    return "lyrics imported from " + lrcPath;
}

inline std::string ExportedTo(const std::string& lrcPath)
{
    return "exported to " + lrcPath;
}

// Unlike the texts above, reason comes without ": ", which is added here only when the reason is
// not empty; an empty reason gives "Error writing standard output.".
inline std::string OutputError(const std::string& reason)
{
    return "Error writing standard output" + (reason.empty() ? std::string() : ": " + reason) +
           ".";
}

// The playback speed in the status bar, while it is not 100%.
inline std::string SpeedShown(int percent)
{
    // Example: 75 gives "Speed 75%".
    return "Speed " + std::to_string(percent) + "%";
}

} // namespace karvel::msg
