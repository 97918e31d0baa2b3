// The lyrics table's column widths: the time column fitted to its widest
// text, the lyrics column filling the rest, and widths the user dragged.
#include "column_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace karvel {
namespace {

// The expected width is text plus padding, raised to the start when smaller: 69 + 12 = 81 exceeds
// 80 and gives 81, while 68 + 12 = 80 equals the start and stays 80.
TEST(FittedColumnWidth, FitsTheTextWithItsPaddingButNeverBelowTheStart)
{
    struct Case {
        int text;
        int padding;
        int start;
        int width;
    };
    const Case cases[] = {
        {0, 12, 80, 80},   // an empty column keeps its start
        {50, 12, 80, 80},  // "00:12.34" fits the start
        {68, 12, 80, 80},  // exactly fits
        {69, 12, 80, 81},  // one pixel more needs one pixel more
        {120, 12, 80, 132}, // "123:45.67" or a long typed text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " + " << c.padding << ", start " << c.start);
        EXPECT_EQ(FittedColumnWidth(c.text, c.padding, c.start), c.width);
    }
}

TEST(FillingColumnWidth, TakesWhatTheOtherColumnsLeaveButNeverLessThanTheMinimum)
{
    struct Case {
        int client;
        int others;
        int minimum;
        int width;
    };
    // The expected width is client minus others, raised to the minimum: 488 − 80 = 408, while 150
    // − 80 = 70 and 0 − 80 both become 100.
    const Case cases[] = {
        {488, 80, 100, 408},
        {800, 132, 100, 668},
        {180, 80, 100, 100}, // exactly the minimum
        {150, 80, 100, 100}, // too narrow: the table scrolls
        {0, 80, 100, 100},   // no room at all yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.client << " - " << c.others);
        EXPECT_EQ(FillingColumnWidth(c.client, c.others, c.minimum), c.width);
    }
}

// A sequence of events and the widths after the last one.
struct Step {
    // Client gives the table's client width, Fit and Widen a text width from the time column, and
    // DragTime and DragLyrics a dragged width; the Release kinds ignore value.
    enum Kind { Client, Fit, Widen, DragTime, DragLyrics, ReleaseTime, ReleaseLyrics } kind;
    int value;
};

// The expected widths follow from these rules. A fit of 120 makes the time column 120 + 12 = 132
// and the lyrics 488 − 132 = 356. A widen of 100 gives 112 and 376. A widen of 20 leaves 132. A
// fit before any client width changes only the time column, so the lyrics keep 384. A time column
// dragged to 60 gives lyrics of 488 − 60 = 428. A dragged lyrics column keeps its width through
// later window changes and fits.
TEST(ColumnLayout, LyricsFillTheTableAndTheTimeColumnFitsItsTexts)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int time;
        int lyrics;
    };
    // Start widths 80 and 384, padding 12, lyrics at least 100.
    const Case cases[] = {
        {"the start widths before the table has a width", {}, 80, 384},
        {"the window gives the table its width", {{Step::Client, 488}}, 80, 408},
        {"a wider window", {{Step::Client, 488}, {Step::Client, 900}}, 80, 820},
        {"a narrower window, down to the minimum",
         {{Step::Client, 488}, {Step::Client, 150}}, 80, 100},
        {"a long time widens the time column; the lyrics give way",
         {{Step::Client, 488}, {Step::Fit, 120}}, 132, 356},
        {"a whole-column fit shrinks it again, never below the start",
         {{Step::Client, 488}, {Step::Fit, 120}, {Step::Fit, 20}}, 80, 408},
        {"one changed time only widens",
         {{Step::Client, 488}, {Step::Fit, 120}, {Step::Widen, 20}}, 132, 356},
        {"one changed time that needs more room",
         {{Step::Client, 488}, {Step::Widen, 100}}, 112, 376},
        {"a fit before the table has a width keeps the lyrics' start",
         {{Step::Fit, 120}}, 132, 384},
        {"a dragged lyrics column no longer follows the window",
         {{Step::Client, 488}, {Step::DragLyrics, 300}, {Step::Client, 900}}, 80, 300},
        {"nor the time column",
         {{Step::Client, 488}, {Step::DragLyrics, 300}, {Step::Fit, 120}}, 132, 300},
        {"a dragged time column stays as dragged; the lyrics fill the rest",
         {{Step::Client, 488}, {Step::DragTime, 150}, {Step::Fit, 20}, {Step::Widen, 300},
          {Step::Client, 600}},
         150, 450},
        {"a time column dragged narrower than its texts stays so",
         {{Step::Client, 488}, {Step::Fit, 120}, {Step::DragTime, 60}}, 60, 428},
        {"both dragged: the window changes nothing",
         {{Step::Client, 488}, {Step::DragTime, 150}, {Step::DragLyrics, 200},
          {Step::Client, 900}, {Step::Fit, 300}},
         150, 200},
        {"a released lyrics column fills the table again",
         {{Step::Client, 488}, {Step::DragLyrics, 300}, {Step::ReleaseLyrics, 0}}, 80, 408},
        {"a released time column fits its texts again",
         {{Step::Client, 488}, {Step::DragTime, 40}, {Step::ReleaseTime, 0}, {Step::Fit, 120}},
         132, 356},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh layout, so no case depends on the steps of another.
        ColumnLayout layout(80, 384, 12, 100);
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::Client: layout.SetClientWidth(s.value); break;
            case Step::Fit: layout.FitTime(s.value); break;
            case Step::Widen: layout.WidenTime(s.value); break;
            case Step::DragTime: layout.Dragged(ColumnLayout::Time, s.value); break;
            case Step::DragLyrics: layout.Dragged(ColumnLayout::Lyrics, s.value); break;
            case Step::ReleaseTime: layout.Release(ColumnLayout::Time); break;
            case Step::ReleaseLyrics: layout.Release(ColumnLayout::Lyrics); break;
            }
        }
        // Only the widths after the last step are checked. For example, "both dragged" must still
        // give 150 and 200 after a client width of 900 and a fit of 300.
        EXPECT_EQ(layout.TimeWidth(), c.time);
        EXPECT_EQ(layout.LyricsWidth(), c.lyrics);
    }
}

} // namespace
} // namespace karvel
