// The table following the playback, without the toolkit: which row is the
// next cue, when it is reached, and how a reached row's highlight fades over
// the ticks after it. The window reads its time column through TimeColumn
// and paints what a HighlightChange names.
#pragma once

#include <cstdint>
#include <string>

namespace karvel {

// The cue time when no further row will be reached in this playback run.
inline constexpr int32_t kNoCue = 2147483647;

// Fade steps a reached or stamped row starts with.
inline constexpr int kFadeSteps = 8;

// The time column of the table, read one cell at a time: the cue search
// parses cells as it walks them and keeps nothing.
class TimeColumn {
public:
    virtual ~TimeColumn() = default;
    virtual int RowCount() const = 0;
    virtual std::string TimeCell(int row) const = 0;
};

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    bool operator==(const Rgb& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

inline constexpr Rgb kUnhighlighted{255, 255, 255};
inline constexpr Rgb kFullHighlight{176, 176, 255};

// The background of a highlighted lyric cell with fadeSteps left: full for
// 8 to 5, lighter in four steps from 4 to 1, white at 0.
Rgb HighlightColour(int fadeSteps);

// What one step asks the table to show, in this order: recolour the fading
// row; move the cursor to (cursorRow, 0) and show it; turn the replaced
// highlight white; colour the reached row fully (and scroll to it when
// showReached). -1: nothing of that kind. Rows may lie outside the table
// when rows were deleted during playback; the painter skips those.
struct HighlightChange {
    int fadedRow = -1;
    Rgb fadedColour = kUnhighlighted;
    int cursorRow = -1;
    int whitenedRow = -1;
    int reachedRow = -1;
    bool showReached = false;
};

// The cue and highlight state of one playback run. Row numbers are plain
// table rows: rows inserted or deleted during playback shift the table
// under them and they are not adjusted.
struct CueTracker {
    int cueRow = -1;          // the row that will be highlighted next
    int32_t cueTime = kNoCue; // its stamp in ms
    int highlightRow = -1;    // highlighted or fading; -1 none
    int fadeSteps = 0;        // 0..kFadeSteps left for highlightRow

    // A new playback run, or the end of one: no cue, no highlight. The
    // change turns a highlight that was left fading back to white.
    HighlightChange Restart();

    // Walks forward from the row after cueRow to the first row whose stamp
    // is at least timeMs (rows without a readable stamp are passed over);
    // without one, cueRow stays and cueTime is kNoCue.
    void FindNextCue(int64_t timeMs, const TimeColumn& column);

    // One timer tick at timeMs: a fade step, then, when timeMs has reached
    // cueTime, the cue row takes the highlight and the search moves on.
    // reached tells whether a new cue was reached.
    HighlightChange UpdateHighlight(int64_t timeMs, const TimeColumn& column, bool* reached);

    // A row was stamped with stampMs: it takes the highlight, the cursor
    // goes to the row below it, and the search moves on from the stamp.
    HighlightChange Stamped(int row, int64_t stampMs, const TimeColumn& column);
};

} // namespace karvel
