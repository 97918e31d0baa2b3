/*
 * Tracks which table row is the next cue and how the last reached row fades, one timer tick at a
 * time. UpdateHighlight and Stamped both hand the highlight to a row and call FindNextCue, which
 * resumes after cueRow. Each returns a HighlightChange for the window to paint. Restart clears the
 * state between playback runs.
 */
#include "cue_tracker.h"

#include "lyric_rows.h"

namespace karvel {

Rgb HighlightColour(int fadeSteps)
{
    if (fadeSteps >= 5) {
        return kFullHighlight;
    }
    if (fadeSteps <= 0) {
        return kUnhighlighted;
    }
    // fadeSteps 3 gives 256 - 48 = 208, so the cell is {208, 208, 255}.
    const auto level = static_cast<uint8_t>(256 - 16 * fadeSteps); // 4: 192 .. 1: 240
    return Rgb{level, level, 255};
}

HighlightChange CueTracker::Restart()
{
    HighlightChange change;
    change.whitenedRow = highlightRow;
    cueRow = -1;
    cueTime = kNoCue;
    highlightRow = -1;
    fadeSteps = 0;
    return change;
}

void CueTracker::FindNextCue(int64_t timeMs, const TimeColumn& column)
{
    cueTime = kNoCue;
    const int rows = column.RowCount();
    // The search starts after cueRow, so a row already reached is never found again, even when
    // later stamps are earlier.
    for (int row = cueRow + 1; row < rows; ++row) {
        const auto stamp = ParseTrimmedTimeCell(column.TimeCell(row));
        if (stamp && *stamp >= timeMs) {
            cueRow = row;
            cueTime = *stamp;
            return;
        }
    }
}

HighlightChange CueTracker::UpdateHighlight(int64_t timeMs, const TimeColumn& column,
                                            bool* reached)
{
    HighlightChange change;
    *reached = false;
    if (fadeSteps > 0) {
        --fadeSteps;
        // Steps 7 to 5 keep the full colour, so a repaint is only asked for from step 4 down.
        if (fadeSteps <= 4) {
            change.fadedRow = highlightRow;
            change.fadedColour = HighlightColour(fadeSteps);
        }
        if (fadeSteps == 0) {
            // When the fade ends, the cursor moves to the row below the one that faded out.
            change.cursorRow = highlightRow + 1;
            highlightRow = -1;
        }
    }
    // A tick before the cue time, or with no cue left, is only a fade step.
    if (cueTime == kNoCue || timeMs < cueTime) {
        return change;
    }
    change.whitenedRow = highlightRow;
    highlightRow = cueRow;
    fadeSteps = kFadeSteps;
    change.reachedRow = highlightRow;
    change.showReached = true;
    FindNextCue(timeMs, column);
    *reached = true;
    return change;
}

HighlightChange CueTracker::Stamped(int row, int64_t stampMs, const TimeColumn& column)
{
    HighlightChange change;
    change.whitenedRow = highlightRow;
    highlightRow = row;
    fadeSteps = kFadeSteps;
    change.reachedRow = row;
    change.cursorRow = row + 1;
    FindNextCue(stampMs, column);
    return change;
}

} // namespace karvel
