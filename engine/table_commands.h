// Rules of the table commands that need no toolkit: the time text of the
// window, the offset command and the verification of a table. The window's
// handlers gather input, call these, and show the result.
#pragma once

#include "lyric_rows.h"
#include "text_rules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karvel {

// What the user typed into the offset dialog.
struct Offset {
    enum Kind { Empty, Invalid, Valid } kind = Empty;
    int64_t ms = 0;
};

// Reads an offset: seconds as a decimal number ("2", "+2", "2.0", "-0.5",
// "1e1"), truncated to milliseconds, or a time stamp ("00:02.00"); a
// leading "-" subtracts either form. Blank text is Empty.
Offset ParseOffset(const std::string& typed);

// The time cell after shifting its stamp by offsetMs, clamped at 0 and
// rounded to centiseconds (halves up); nothing when the cell does not hold
// a time stamp.
std::optional<std::string> ShiftedTimeCell(const std::string& cell, int64_t offsetMs);

// A column of time cells after an offset: each stamp shifted as above, other
// cells as they were. Nothing when a shifted stamp would pass the latest time
// a SYLT frame can hold, so that the whole offset is refused and no cell
// gets a time the save would reject.
std::optional<std::vector<std::string>> ShiftedTimeColumn(const std::vector<std::string>& cells,
                                                          int64_t offsetMs);

// The time text of a stamp shifted by offsetMs, clamped at 0 and rounded to
// centiseconds (halves up).
std::string ShiftedStamp(int32_t stampMs, int64_t offsetMs);

// The outcome of verifying a table.
struct Verification {
    bool passed = true;
    int row = -1;        // the faulty row
    int column = 0;      // 0 time, 1 text
    std::string message; // what is wrong
    std::vector<std::string> lines; // the preview: the texts joined into lyric lines
};

// Checks the rows in order (empty row, missing text, missing time, unreadable
// time, order) and stops at the first fault; builds the preview lines of the
// rows it passed.
Verification VerifyRows(const std::vector<LyricRow>& rows);

} // namespace karvel
