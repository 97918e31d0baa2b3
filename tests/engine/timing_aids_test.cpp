// The timing aids' rules: the lead-in before a row played from, steps while
// playing, nudging a stamp, the stopwatch clock at a slower speed, and the
// stored settings of lead-in and step.
#include "timing_aids.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace karvel {
namespace {

TEST(LeadInStart, StartsTheLeadInBeforeTheStampButNeverBeforeTheTrack)
{
    struct Case {
        int64_t stamp;
        int64_t leadIn;
        int64_t start;
    };
    const Case cases[] = {
        {12340, 2000, 10340},
        {2000, 2000, 0},
        {1500, 2000, 0}, // clamped at the start of the track
        {0, 2000, 0},
        {5000, 0, 5000}, // no lead-in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stamp << " - " << c.leadIn);
        EXPECT_EQ(LeadInStart(c.stamp, c.leadIn), c.start);
    }
}

TEST(SteppedPosition, StaysInsideTheTrack)
{
    struct Case {
        int64_t position;
        int64_t delta;
        int64_t length;
        int64_t result;
    };
    const Case cases[] = {
        {10000, -3000, 60000, 7000},
        {10000, 3000, 60000, 13000},
        {2000, -3000, 60000, 0},      // not before the start
        {58000, 3000, 60000, 60000},  // not past the end
        {58000, 3000, 0, 61000},      // length unknown: only the start bounds it
        {0, -3000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.position << " + " << c.delta << " in " << c.length);
        EXPECT_EQ(SteppedPosition(c.position, c.delta, c.length), c.result);
    }
}

TEST(NudgedTimeCell, MovesAReadableStampByTheNudgeWithinItsLimits)
{
    struct Case {
        const char* cell;
        int64_t delta;
        std::optional<std::string> result;
    };
    const Case cases[] = {
        {"00:12.34", -100, "00:12.24"},
        {"00:12.34", 100, "00:12.44"},
        {"00:12.34", -10, "00:12.33"},
        {"00:12.34", 10, "00:12.35"},
        {"00:59.95", 100, "01:00.05"},   // into the next minute
        {"00:00.05", -100, "00:00.00"},  // not below 0
        {"00:00.00", -10, "00:00.00"},
        {" 00:01.00 ", 10, "00:01.01"},  // white space around the stamp
        {"", 100, std::nullopt},         // no stamp: left alone
        {"Chorus", 100, std::nullopt},
        {"1:05", 100, std::nullopt},
        {"35791:23.64", 10, std::nullopt},         // past the largest stamp
        {"35791:23.54", 100, "35791:23.64"},       // the largest stamp
        {"35791:23.64", -100, "35791:23.54"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.cell << "\" by " << c.delta);
        EXPECT_EQ(NudgedTimeCell(c.cell, c.delta), c.result);
    }
}

TEST(ScaledClockPosition, AddsTheWallTimeScaledBySpeed)
{
    struct Case {
        int64_t start;
        int64_t elapsed;
        int speed;
        int64_t position;
    };
    const Case cases[] = {
        {0, 1000, 100, 1000},
        {5000, 1000, 100, 6000},
        {5000, 1000, 50, 5500},
        {5000, 1000, 75, 5750},
        {5000, 0, 50, 5000},
        {0, 3, 50, 1}, // truncated to whole ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " + " << c.elapsed << " at " << c.speed);
        EXPECT_EQ(ScaledClockPosition(c.start, c.elapsed, c.speed), c.position);
    }
}

TEST(SeekLanded, TrustsTheMediaPositionOnlyNearTheEstimate)
{
    struct Case {
        int64_t media;
        int64_t expected;
        bool landed;
    };
    const Case cases[] = {
        {1000, 1000, true},  {1250, 1000, true}, {750, 1000, true},
        {1251, 1000, false}, {749, 1000, false}, // still where it was before the seek
        {30000, 500, false}, {0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.media << " against " << c.expected);
        EXPECT_EQ(SeekLanded(c.media, c.expected), c.landed);
    }
}

TEST(TimingSetting, TakesWholeMillisecondsUpToAMinute)
{
    struct Case {
        const char* stored;
        int64_t value;
    };
    const Case cases[] = {
        {"2000", 2000}, {"0", 0},     {"60000", 60000}, {"60001", 777}, {"", 777},
        {"-5", 777},    {"1.5", 777}, {"2 s", 777},     {"999999999999", 777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(TimingSetting(c.stored, 777), c.value);
    }
}

} // namespace
} // namespace karvel
