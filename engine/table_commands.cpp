/*
 * Implements the toolkit-free rules behind the table's offset and verify commands. ParseOffset
 * turns typed text into milliseconds, trying a decimal number of seconds first and a time stamp
 * second. ShiftedTimeCell and ShiftedTimeColumn apply such an offset to time cells through
 * ShiftedStamp, which clamps at zero and formats with FormatMilliseconds. VerifyRows walks the
 * table once, stops at the first fault, and joins the texts of the rows it passed into preview
 * lines.
 */
#include "table_commands.h"

#include "messages.h"
#include "text_rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace karvel {

namespace {

// The whole text as a decimal number of seconds, in milliseconds truncated
// toward zero; nothing when anything follows the number or it is out of range.
std::optional<int64_t> SecondsAsMs(const std::string& text)
{
    // strtod would silently skip leading white space, so it is refused here to keep the rule that
    // the whole text is the number.
    if (text.empty() || IsWhiteSpace(text[0])) {
        return std::nullopt;
    }
    char* end;
    const double seconds = std::strtod(text.c_str(), &end);
    // A non-terminator at end rejects trailing text ("2s") and text with no number at all ("abc"
    // leaves end at its start); isfinite rejects "inf" and "nan"; 2147483.647 s is 2147483647 ms,
    // the int32 maximum, so the result fits a stamp.
    if (*end != '\0' || !std::isfinite(seconds) || std::fabs(seconds) > 2147483.647) {
        return std::nullopt;
    }
    // The cast truncates toward zero: "1.2345" gives 1234.
    return static_cast<int64_t>(seconds * 1000.0);
}

} // namespace

Offset ParseOffset(const std::string& typed)
{
    // A copy is needed because value is reassigned below once a sign is stripped.
    std::string value(Trim(typed));
    if (value.empty()) {
        return Offset{};
    }
    bool negative = false;
    if (value[0] == '-') {
        negative = true;
        // Trimming again accepts a blank between the sign and the number, so "- 2" reads as -2000.
        value = std::string(Trim(value.substr(1)));
    }
    std::optional<int64_t> ms = SecondsAsMs(value);
    if (!ms) {
        // A plain number is tried first; only when that fails is the text read as a time stamp
        // such as "00:02.00", whose value is already in milliseconds.
        if (const std::optional<int32_t> stamp = ParseTimeCell(value)) {
            ms = *stamp;
        }
    }
    if (!ms) {
        return Offset{Offset::Invalid, 0};
    }
    // The sign applies to either form: "-1.5" gives -1500.
    return Offset{Offset::Valid, negative ? -*ms : *ms};
}

std::string ShiftedStamp(int32_t stampMs, int64_t offsetMs)
{
    // The int32 stamp is widened to int64 by the addition, so a large offset cannot overflow here.
    int64_t ms = stampMs + offsetMs;
    // A shift before the start clamps to zero: stamp 1000 with offset -2500 gives "00:00.00".
    if (ms < 0) {
        ms = 0;
    }
    // FormatMilliseconds rounds to hundredths, halves up: 1235 ms gives "00:01.24".
    return FormatMilliseconds(ms);
}

std::optional<std::string> ShiftedTimeCell(const std::string& cell, int64_t offsetMs)
{
    const std::optional<int32_t> stamp = ParseTimeCell(cell);
    if (!stamp) {
        return std::nullopt;
    }
    return ShiftedStamp(*stamp, offsetMs);
}

std::optional<std::vector<std::string>> ShiftedTimeColumn(const std::vector<std::string>& cells,
                                                          int64_t offsetMs)
{
    std::vector<std::string> shifted;
    shifted.reserve(cells.size());
    for (const std::string& cell : cells) {
        std::optional<std::string> moved = ShiftedTimeCell(cell, offsetMs);
        // Cells that hold no stamp are kept exactly as typed.
        if (!moved) {
            shifted.push_back(cell);
        } else if (ParseTimeCell(*moved)) {
            shifted.push_back(std::move(*moved));
        } else {
            return std::nullopt; // past the 32-bit range of a stamp
        }
    }
    return shifted;
}

Verification VerifyRows(const std::vector<LyricRow>& rows)
{
    Verification result;
    // Starting at -1 lets a first stamp of 0 pass the strictly increasing check.
    int64_t previous = -1;
    std::string line;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The time is trimmed at both ends but the text only at its end, because a leading
        // character of the text is a marker read below.
        const std::string time(Trim(rows[i].time));
        const std::string text(TrimEnd(rows[i].text));
        // Blank rows are skipped without touching previous or the line being built.
        if (time.empty() && text.empty()) {
            continue;
        }
        auto fail = [&](int column, std::string message) {
            result.passed = false;
            result.row = static_cast<int>(i);
            result.column = column;
            result.message = std::move(message);
        };
        const std::optional<int32_t> parsed = ParseTimeCell(time);
        // The 0 for an unreadable stamp is never used: the readable check fails such a row first.
        const int32_t stamp = parsed.value_or(0);
        const bool readable = parsed.has_value();
        // The order of checks decides the message: a row with a time but no text reports the text
        // column even if the time is unreadable.
        if (text.empty()) {
            fail(1, msg::NoTextForStamp(time));
        } else if (time.empty()) {
            fail(0, msg::NoStampForText(text));
        } else if (!readable) {
            fail(0, msg::InvalidStamp("[" + time + "]"));
        } else if (stamp <= previous) {
            fail(0, msg::kNotSorted);
        }
        if (!result.passed) {
            // The faulty row's text is not added, so the preview holds only the rows before it.
            break;
        }
        previous = stamp;

        // The first character says whether the text starts a lyric line.
        std::string piece = text;
        bool newLine = true;
        // "#" is dropped and starts a line; "_" is dropped and continues one; leading spaces
        // shrink to one and continue; "-" stays and continues. Rows "Hel", "_lo", " world" give
        // "Hello world".
        if (text[0] == '#') {
            piece = text.substr(1);
        } else if (text[0] == '_') {
            piece = text.substr(1);
            newLine = false;
        } else if (text[0] == ' ') {
            // The text is non-empty after TrimEnd, so a leading space implies a non-space later
            // and find_first_not_of cannot return npos.
            piece = " " + text.substr(text.find_first_not_of(' '));
            newLine = false;
        } else if (text[0] == '-') {
            newLine = false;
        }
        // A row that starts a line first closes the line built so far.
        if (newLine && !line.empty()) {
            result.lines.push_back(line);
            line.clear();
        }
        line += piece;
    }
    // The last line has no following row to close it.
    if (!line.empty()) {
        result.lines.push_back(line);
    }
    return result;
}

} // namespace karvel
