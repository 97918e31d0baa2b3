// The lyrics table as rows of (time, text) cell texts, and its conversions
// to and from LrcText. The editor window, the command-line tool and the tests
// all go through these, so each rule lives here once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvel {

// One table row: the time "mm:ss.dd" without brackets (or empty), and the
// item's text with its table-layout markers. Both UTF-8.
struct LyricRow {
    std::string time;
    std::string text;
    bool operator==(const LyricRow& other) const
    {
        return time == other.time && text == other.text;
    }
};

// Rows of an LrcText in the table layout, in order. Blank lines give no row;
// a line "[time]text" gives (time, text); a line without a leading tag gives
// an empty time; a "[" without a closing "]" is dropped.
std::vector<LyricRow> RowsFromTableLrc(std::string_view lrc);

// The time of a time cell ("mm:ss.dd", without brackets) in milliseconds.
// The cell must make exactly one time tag: "00:01.00]x" is not a time, so
// nothing after a closing bracket can slip into the lyrics.
std::optional<int32_t> ParseTimeCell(std::string_view time);

// The time of a cell as the playback reads it: white space around the time
// is ignored; an empty or unreadable cell gives nothing.
std::optional<int32_t> ParseTrimmedTimeCell(std::string_view cell);

// The entry-layout LrcText of a table, as a save stores it.
struct EntryLrc {
    bool valid = true;      // false: invalidTag is not a time tag, nothing was built
    std::string lrc;        // the entry-layout text
    int emptyStamps = 0;    // rows stored without a time
    std::string invalidTag; // the first invalid tag, brackets included, e.g. "[1:05]"
};

// Builds the entry layout from rows: rows with an empty time and text are
// skipped; a text starting with anything but a space, "-", "_" or "#" starts
// a lyric line ("[time]" LF text), "#" starts one too and is dropped;
// otherwise the row continues the line ("<time>" text, a leading "_" dropped,
// then one of two leading spaces dropped). Times are trimmed, texts lose
// their trailing white space, and every tag is checked.
EntryLrc EntryLrcFromRows(const std::vector<LyricRow>& rows);

} // namespace karvel
