// Texts the user reads, shared by the editor window and the command-line
// tool so that both say the same thing in the same words.
#pragma once

#include <string>

namespace karvel::msg {

inline constexpr char kNoTag[] = "This track has no ID3 tag";
inline constexpr char kNoSylt[] = "This track has no SYLT frame in its ID3 tag";
inline constexpr char kInvalidSylt[] =
    "This track has an invalid SYLT frame,\nor there is insufficient memory for conversion";
inline constexpr char kFailureOpening[] = "Failure opening the file";
inline constexpr char kInsufficientMemory[] = "Insufficient memory.";
inline constexpr char kConversionFailed[] = "Error converting the data to a SYLT frame";
inline constexpr char kEmptyStamps[] = "There are empty time-stamps in the table.\n"
                                       "Although the SYLT frame was saved, it is non-conforming.";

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

inline constexpr char kInvalidLrc[] = "Invalid LRC file, or insufficient memory";

inline std::string ErrorOpeningLrc(const std::string& path)
{
    return "Error opening LRC file \"" + path + "\".";
}

inline std::string ErrorCreatingOutput(const std::string& path)
{
    return "Error creating output file \"" + path + "\".";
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

} // namespace karvel::msg
