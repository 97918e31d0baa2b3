// The table following the playback: the cue search over the time column,
// which rows a run of ticks reaches, the highlight's fade, and stamping.
#include "cue_tracker.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace karvel {

// gtest finds this PrintTo by argument-dependent lookup in Rgb's namespace, so a failed colour
// comparison prints as (r, g, b); each channel is converted to int so it prints as a number.
void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

namespace {

// A time column held in memory.
class Column : public TimeColumn {
public:
    // Cells are read with at(), so a row outside the column throws instead of reading past the
    // vector.
    explicit Column(std::vector<std::string> cells) : m_cells(std::move(cells)) {}
    int RowCount() const override { return static_cast<int>(m_cells.size()); }
    std::string TimeCell(int row) const override { return m_cells.at(row); }

private:
    std::vector<std::string> m_cells;
};

// ---- The cue search ----

TEST(FindNextCue, FindsTheFirstRowInTableOrderWhoseStampIsReached)
{
    struct Case {
        const char* name;
        std::vector<std::string> cells;
        int64_t timeMs;
        int cueRow;
        int32_t cueTime;
    };
    // A stamp "mm:ss.hh" converts to milliseconds, so "00:02.00" is 2000 and "100:00.00" is
    // 6,000,000. A row qualifies when its stamp is at least timeMs: 2000 qualifies at 2000 but not
    // at 2001. Cells that cannot be read, such as "1:05", "xx" or "00:04.00]", are skipped. At
    // 4000 the search takes row 0 (9000) before row 1 (5000), because it goes in table order.
    const Case cases[] = {
        {"from the start", {"00:01.00", "00:02.00"}, 0, 0, 1000},
        {"slider between two stamps", {"00:01.00", "00:02.00", "00:03.00"}, 1500, 1, 2000},
        {"slider exactly on a stamp", {"00:01.00", "00:02.00"}, 2000, 1, 2000},
        {"one ms past a stamp", {"00:01.00", "00:02.00"}, 2001, -1, kNoCue},
        {"every stamp behind", {"00:01.00"}, 5000, -1, kNoCue},
        {"empty table", {}, 0, -1, kNoCue},
        {"rows without stamps", {"", "  ", "00:04.00"}, 0, 2, 4000},
        {"unreadable stamps", {"1:05", "xx", "00:04.00]", "00:05.00"}, 0, 3, 5000},
        {"white space around a stamp", {" \t00:04.00 "}, 0, 0, 4000},
        {"first in table order, not the earliest", {"00:09.00", "00:05.00"}, 4000, 0, 9000},
        {"a stamp below an earlier one", {"00:01.00", "00:00.50", "00:03.00"}, 1200, 2, 3000},
        {"minutes past 99", {"100:00.00"}, 5999999, 0, 6000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CueTracker cues;
        // Restart first, so the cue row is -1 and the search begins at row 0; as the next test
        // shows, the search starts below cueRow.
        cues.Restart();
        cues.FindNextCue(c.timeMs, Column(c.cells));
        EXPECT_EQ(cues.cueRow, c.cueRow);
        EXPECT_EQ(cues.cueTime, c.cueTime);
    }
}

// cueRow is set directly to 0, so the search starts at row 1 and finds 1000 at time 0. At 9000 no
// row at or below row 1 qualifies, so cueRow keeps 1 while cueTime becomes kNoCue.
TEST(FindNextCue, SearchesOnlyBelowTheCurrentCueAndKeepsItWhenNothingFollows)
{
    const Column column({"00:05.00", "00:01.00", "00:02.00"});
    CueTracker cues;
    cues.cueRow = 0;
    cues.FindNextCue(0, column); // row 0 itself is not searched again
    EXPECT_EQ(cues.cueRow, 1);
    EXPECT_EQ(cues.cueTime, 1000);

    cues.FindNextCue(9000, column);
    EXPECT_EQ(cues.cueRow, 1) << "no qualifying row: the cue row stays";
    EXPECT_EQ(cues.cueTime, kNoCue);
}

// ---- Runs of ticks ----

// Plays a run as Play and the timer do: a search from start, then one
// highlight step per tick time. Returns the row reached on each tick (-1
// when none).
std::vector<int> ReachedPerTick(const Column& column, int64_t start, const std::vector<int64_t>& ticks)
{
    CueTracker cues;
    cues.Restart();
    cues.FindNextCue(start, column);
    std::vector<int> reached;
    for (const int64_t tick : ticks) {
        bool reachedNow = false;
        const HighlightChange change = cues.UpdateHighlight(tick, column, &reachedNow);
        // The flag written through the pointer and the reached row in the change must agree on
        // every tick.
        EXPECT_EQ(reachedNow, change.reachedRow >= 0);
        reached.push_back(change.reachedRow);
    }
    return reached;
}

TEST(UpdateHighlight, ReachesRowsOnTheTicksTheirStampsFallOn)
{
    struct Case {
        const char* name;
        std::vector<std::string> cells;
        int64_t start;
        std::vector<int64_t> ticks;
        std::vector<int> reached;
    };
    // Traces: a 150 ms stamp is not yet reached at tick 100 and is reached at tick 200. With two
    // 1000 ms stamps and a tick at 1050, row 0 is reached, then the search from 1050 skips row 1
    // (1000 < 1050) and row 2 is reached at 2050. With stamps 1000 and 1050, tick 1000 reaches row
    // 0, the search from 1000 finds 1050, and tick 1100 reaches it. With a start of 2500, the
    // first cue is row 2 (3000).
    const Case cases[] = {
        {"one row per tick",
         {"00:00.10", "00:00.20", "00:00.30"}, 0, {0, 100, 200, 300, 400}, {-1, 0, 1, 2, -1}},
        {"a row between ticks is reached on the tick after its stamp",
         {"00:00.15"}, 0, {100, 200, 300}, {-1, 0, -1}},
        {"equal stamps, tick exactly on them: both, one tick apart",
         {"00:01.00", "00:01.00"}, 0, {900, 1000, 1100, 1200}, {-1, 0, 1, -1}},
        {"equal stamps, tick past them: the lower one is passed over",
         {"00:01.00", "00:01.00", "00:02.00"}, 0, {950, 1050, 1150, 2050}, {-1, 0, -1, 2}},
        {"two stamps within one tick: the second comes on the next tick",
         {"00:01.00", "00:01.05", "00:01.50"}, 0, {1000, 1100, 1200, 1500}, {0, 1, -1, 2}},
        {"a stamp earlier than the row above it is passed over",
         {"00:01.00", "00:00.50", "00:02.00"}, 0, {500, 1000, 1100, 2000}, {-1, 0, -1, 2}},
        {"rows without or with unreadable stamps are passed over",
         {"00:00.10", "", "x9", "00:00.20"}, 0, {100, 200}, {0, 3}},
        {"rows before the slider position are not reached",
         {"00:01.00", "00:02.00", "00:03.00"}, 2500, {2600, 3000, 3100}, {-1, 2, -1}},
        {"nothing further after the last cue", {"00:00.10"}, 0, {100, 200, 5000}, {0, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReachedPerTick(Column(c.cells), c.start, c.ticks), c.reached);
    }
}

// ---- The fade ----

TEST(HighlightColour, FullForFourStepsThenLighterThenWhite)
{
    // For 1 to 5 steps, red and green are 256 − 16 × steps (1 gives 240, 5 gives 176). Zero steps
    // gives white, more than 5 stays at 176, and blue is always 255.
    const Rgb expected[] = {
        {255, 255, 255}, // 0
        {240, 240, 255}, // 1
        {224, 224, 255}, // 2
        {208, 208, 255}, // 3
        {192, 192, 255}, // 4
        {176, 176, 255}, // 5
        {176, 176, 255}, // 6
        {176, 176, 255}, // 7
        {176, 176, 255}, // 8
    };
    for (int steps = 0; steps <= 8; ++steps) {
        SCOPED_TRACE(steps);
        EXPECT_EQ(HighlightColour(steps), expected[steps]);
    }
}

// Reaching row 0 at tick 0 sets 8 fade steps, and each later tick uses one. Steps 7, 6 and 5 leave
// the colour at 176, so no row is reported faded. Steps 4 to 1 lighten it, and step 0 whitens it,
// moves the cursor to row 1 and clears the highlight. A ninth tick has nothing left to do.
TEST(UpdateHighlight, AReachedRowFadesOverEightTicksThenTheCursorMovesBelowIt)
{
    const Column column({"00:00.00", "00:10.00"});
    CueTracker cues;
    cues.Restart();
    cues.FindNextCue(0, column);
    bool reached = false;
    const HighlightChange first = cues.UpdateHighlight(0, column, &reached);
    EXPECT_TRUE(reached);
    EXPECT_EQ(first.reachedRow, 0);
    EXPECT_TRUE(first.showReached);
    EXPECT_EQ(first.whitenedRow, -1);
    EXPECT_EQ(cues.fadeSteps, 8);

    struct Tick {
        int fadedRow;
        Rgb colour;
        int cursorRow;
    };
    const Tick after[] = {
        {-1, kUnhighlighted, -1},  // 7: unchanged
        {-1, kUnhighlighted, -1},  // 6
        {-1, kUnhighlighted, -1},  // 5
        {0, {192, 192, 255}, -1},  // 4
        {0, {208, 208, 255}, -1},  // 3
        {0, {224, 224, 255}, -1},  // 2
        {0, {240, 240, 255}, -1},  // 1
        {0, {255, 255, 255}, 1},   // 0: white, the cursor goes to the row below
        {-1, kUnhighlighted, -1},  // nothing left to fade
    };
    for (size_t i = 0; i < std::size(after); ++i) {
        SCOPED_TRACE(::testing::Message() << "tick " << i + 1 << " after the cue");
        // Ticks at 100 to 900 ms are all before row 1's 10 s stamp, so no new row is reached.
        const HighlightChange change = cues.UpdateHighlight(100 * (i + 1), column, &reached);
        EXPECT_FALSE(reached);
        EXPECT_EQ(change.fadedRow, after[i].fadedRow);
        if (after[i].fadedRow >= 0) {
            EXPECT_EQ(change.fadedColour, after[i].colour);
        }
        EXPECT_EQ(change.cursorRow, after[i].cursorRow);
        EXPECT_EQ(change.reachedRow, -1);
    }
    EXPECT_EQ(cues.highlightRow, -1);
    EXPECT_EQ(cues.fadeSteps, 0);
}

TEST(UpdateHighlight, ANewerCueTakesAFadingHighlightOverAtOnce)
{
    // Ticks 0 to 400 leave row 0 with 4 fade steps. At 500 row 1's stamp is reached: row 0 still
    // takes its fade step and is then whitened, row 1 starts with 8 steps, and the next cue moves
    // to row 2.
    const Column column({"00:00.00", "00:00.50", "00:01.00"});
    CueTracker cues;
    cues.Restart();
    cues.FindNextCue(0, column);
    bool reached = false;
    cues.UpdateHighlight(0, column, &reached);
    for (int t = 100; t < 500; t += 100) {
        cues.UpdateHighlight(t, column, &reached); // fading: 4 steps left after these
    }
    const HighlightChange change = cues.UpdateHighlight(500, column, &reached);
    EXPECT_TRUE(reached);
    EXPECT_EQ(change.fadedRow, 0) << "the older row's fade step still happens first";
    EXPECT_EQ(change.whitenedRow, 0) << "then it turns white";
    EXPECT_EQ(change.cursorRow, -1) << "the cursor moves only when a fade runs out";
    EXPECT_EQ(change.reachedRow, 1);
    EXPECT_EQ(cues.highlightRow, 1);
    EXPECT_EQ(cues.fadeSteps, 8);
    EXPECT_EQ(cues.cueRow, 2);
}

// ---- Stamping and restarting ----

TEST(Stamped, TheStampedRowTakesTheHighlightAndTheSearchGoesOnFromTheStamp)
{
    // Row 1 is stamped at 3.00 s while row 0 fades; row 2 lies before the
    // stamp and is passed over, row 3 after it.
    const Column column({"00:00.00", "00:03.00", "00:02.00", "00:04.00"});
    // Row 0 is reached at tick 0 and is still fading when row 1 is stamped.
    CueTracker cues;
    cues.Restart();
    cues.FindNextCue(0, column);
    bool reached = false;
    cues.UpdateHighlight(0, column, &reached);
    ASSERT_EQ(cues.highlightRow, 0);

    // Stamping whitens the old highlight, gives row 1 a full 8-step fade without the showReached
    // flag, and moves the cursor to the row after it. The next cue is searched from 3000, which
    // skips row 2 (2000) and stops at row 3 (4000).
    const HighlightChange change = cues.Stamped(1, 3000, column);
    EXPECT_EQ(change.whitenedRow, 0);
    EXPECT_EQ(change.reachedRow, 1);
    EXPECT_FALSE(change.showReached);
    EXPECT_EQ(change.cursorRow, 2);
    EXPECT_EQ(cues.highlightRow, 1);
    EXPECT_EQ(cues.fadeSteps, 8);
    EXPECT_EQ(cues.cueRow, 3);
    EXPECT_EQ(cues.cueTime, 4000);
}

TEST(Restart, ForgetsTheRunAndWhitensAHighlightLeftFading)
{
    // The fields are set by hand to a run in progress with row 3 fading. Restart must return that
    // row as whitened and reset every field; a second Restart finds no highlight and whitens
    // nothing.
    CueTracker cues;
    cues.cueRow = 4;
    cues.cueTime = 1000;
    cues.highlightRow = 3;
    cues.fadeSteps = 5;
    EXPECT_EQ(cues.Restart().whitenedRow, 3);
    EXPECT_EQ(cues.cueRow, -1);
    EXPECT_EQ(cues.cueTime, kNoCue);
    EXPECT_EQ(cues.highlightRow, -1);
    EXPECT_EQ(cues.fadeSteps, 0);
    EXPECT_EQ(cues.Restart().whitenedRow, -1);
}

} // namespace
} // namespace karvel
