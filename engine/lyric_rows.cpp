/*
 * Converts between table rows and LrcText. Time cells are checked with sylt_ParseStamp, and
 * table-layout text is split into (time, text) rows. Rows are joined into the entry layout a save
 * stores, and the build stops at the first bad time.
 */
#include "lyric_rows.h"

#include "sylt.h"
#include "text_rules.h"

#include <cstring>

namespace karvel {


std::optional<int32_t> ParseTimeCell(std::string_view time)
{
    const std::string tag = "[" + std::string(time) + "]";
    int32_t ms;
    // The cell is wrapped in brackets so sylt_ParseStamp sees one tag, and the strchr test then
    // requires the first ']' to be the last character. "00:01.00]x" becomes "[00:01.00]x]", whose
    // first ']' is not the last, so it is rejected.
    if (!sylt_ParseStamp(tag.c_str(), &ms) || std::strchr(tag.c_str(), ']') != &tag.back()) {
        return std::nullopt;
    }
    return ms;
}

std::optional<int32_t> ParseTrimmedTimeCell(std::string_view cell)
{
    const std::string_view time = Trim(cell);
    if (time.empty()) {
        return std::nullopt;
    }
    return ParseTimeCell(time);
}

std::vector<LyricRow> RowsFromTableLrc(std::string_view lrc)
{
    std::vector<LyricRow> rows;
    size_t i = 0;
    while (true) {
        while (i < lrc.size() && IsBlank(lrc[i])) {
            ++i;
        }
        // A zero byte ends the text just as its real end would.
        if (i >= lrc.size() || lrc[i] == '\0') {
            break;
        }
        LyricRow row;
        // The closing bracket is looked for on this line only: a line
        // without one costs its own length, not the rest of the text.
        size_t end = lrc.find('\n', i);
        if (end == std::string_view::npos) {
            end = lrc.size();
        }
        if (lrc[i] == '[') {
            // Example: "[00:01.00]Hi" gives close 9, time "00:01.00" and text "Hi".
            const size_t close = lrc.substr(0, end).find(']', i + 1);
            if (close == std::string_view::npos) {
                ++i; // a lone "[" is dropped
            } else {
                row.time = lrc.substr(i + 1, close - i - 1);
                i = close + 1;
            }
        }
        row.text = lrc.substr(i, end - i);
        rows.push_back(std::move(row));
        i = end;
    }
    return rows;
}

EntryLrc EntryLrcFromRows(const std::vector<LyricRow>& rows)
{
    EntryLrc result;
    for (const LyricRow& row : rows) {
        const std::string_view time = Trim(row.time);
        std::string_view text = TrimEnd(row.text);
        if (time.empty() && text.empty()) {
            continue;
        }
        // Example: rows ("00:01.00", "Hello") and ("00:01.50", " world") build "[00:01.00]", a
        // line feed, then "Hello<00:01.50> world".
        const bool continuation = text.empty() || text[0] == ' ' || text[0] == '-' ||
                                  text[0] == '_';
        std::string tag;
        tag += continuation ? '<' : '[';
        tag += time;
        tag += continuation ? '>' : ']';

        if (time.empty()) {
            ++result.emptyStamps;
        } else if (!ParseTimeCell(time)) {
            // The first bad time aborts the build. The result has an empty lrc, the empty-stamp
            // count so far, and the tag in the bracket kind its row would have used.
            return EntryLrc{false, std::string(), result.emptyStamps, tag};
        }
        result.lrc += tag;
        if (!continuation) {
            result.lrc += '\n';
            // text is not empty here, because an empty text always makes a continuation.
            if (text[0] == '#') {
                text.remove_prefix(1);
            }
        } else {
            if (!text.empty() && text[0] == '_') {
                text.remove_prefix(1);
            }
            // Of two leading spaces only one is dropped, so "  x" is stored as " x".
            if (text.size() >= 2 && text[0] == ' ' && text[1] == ' ') {
                text.remove_prefix(1);
            }
        }
        result.lrc += text;
    }
    return result;
}

} // namespace karvel
