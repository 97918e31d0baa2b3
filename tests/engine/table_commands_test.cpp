// The rules behind the table commands: the time text of the window, the
// offset typed by the user and how it shifts a time cell, and the
// verification of a whole table with its preview lines.
#include "engine_print.h"
#include "table_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace karvel;

namespace {

using Rows = std::vector<LyricRow>;
using Lines = std::vector<std::string>;

// ---- Time text ----

TEST(FormatCentiseconds, WritesMinutesSecondsAndHundredths)
{
    struct Case {
        int64_t centiseconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00.00"},
        {7, "00:00.07"},
        {1234, "00:12.34"},
        {5999, "00:59.99"},
        {6000, "01:00.00"},
        {599999, "99:59.99"},
        {600000, "100:00.00"}, // minutes take a third digit
        {214748365, "35791:23.65"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centiseconds);
        EXPECT_EQ(FormatCentiseconds(c.centiseconds), c.text);
    }
}

// ---- The offset typed into the dialog ----

struct OffsetCase {
    const char* typed;
    Offset::Kind kind;
    int64_t ms; // when Valid
};

void PrintTo(const OffsetCase& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

const OffsetCase kOffsetCases[] = {
    // Every form of two seconds.
    {"2", Offset::Valid, 2000},
    {"+2", Offset::Valid, 2000},
    {"2.0", Offset::Valid, 2000},
    {"00:02.00", Offset::Valid, 2000},
    {"  2  ", Offset::Valid, 2000},
    {"-2", Offset::Valid, -2000},
    {"-00:02.00", Offset::Valid, -2000},
    {"- 2", Offset::Valid, -2000}, // the rest is trimmed again after the minus
    {"-0.5", Offset::Valid, -500},
    {"1e1", Offset::Valid, 10000},
    {"1:5.3", Offset::Valid, 65300}, // any time stamp the parser reads
    // Seconds truncate toward zero to whole milliseconds.
    {"0.0015", Offset::Valid, 1},
    {"-0.0015", Offset::Valid, -1},
    {"0.0009", Offset::Valid, 0},
    // Zero is an offset, not an empty entry: it rewrites the stamps.
    {"0", Offset::Valid, 0},
    {"-0", Offset::Valid, 0},
    // Nothing typed.
    {"", Offset::Empty, 0},
    {"  ", Offset::Empty, 0},
    {"\t", Offset::Empty, 0},
    // Neither a number nor a time stamp.
    {"-", Offset::Invalid, 0},
    {" - ", Offset::Invalid, 0},
    {"1,5", Offset::Invalid, 0},
    {"2s", Offset::Invalid, 0},
    {"two", Offset::Invalid, 0},
    {"1:05", Offset::Invalid, 0},
    {"inf", Offset::Invalid, 0},
    {"-inf", Offset::Invalid, 0},
    {"nan", Offset::Invalid, 0},
    {"1e100", Offset::Invalid, 0}, // far outside the stamp range
};

class ParseOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(ParseOffsetTest, KindAndMilliseconds)
{
    const OffsetCase& c = GetParam();
    const Offset offset = ParseOffset(c.typed);
    EXPECT_EQ(offset.kind, c.kind);
    if (c.kind == Offset::Valid) {
        EXPECT_EQ(offset.ms, c.ms);
    }
}

INSTANTIATE_TEST_SUITE_P(Typed, ParseOffsetTest, ::testing::ValuesIn(kOffsetCases),
                         [](const ::testing::TestParamInfo<OffsetCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// ---- Shifting one time cell ----

TEST(ShiftedTimeCell, RoundsToHundredthsClampsAtZeroAndSkipsNonStamps)
{
    struct Case {
        const char* cell;
        int64_t offsetMs;
        std::optional<std::string> result;
    };
    const Case cases[] = {
        {"00:12.34", 2000, "00:14.34"},
        {"00:12.34", -2000, "00:10.34"},
        {"00:59.99", 10, "01:00.00"},
        {"99:59.99", 1000, "100:00.99"},
        // Halves round up: 12345 ms is 00:12.35, 12344 ms is 00:12.34.
        {"00:12.34", 5, "00:12.35"},
        {"00:12.34", 4, "00:12.34"},
        // A zero offset still rewrites the stamp with two decimals.
        {"00:12.3", 0, "00:12.30"},
        {"00:12.345", 0, "00:12.35"},
        {"1:5.3", 0, "01:05.30"},
        // Below zero stays at zero, also far below.
        {"00:00.50", -1000, "00:00.00"},
        {"00:01.00", -5000000000LL, "00:00.00"},
        // Far above: no overflow of the stamp's 32 bits.
        {"00:00.00", 2147483647, "35791:23.65"},
        // Cells without a stamp are left alone.
        {"", 2000, std::nullopt},
        {"Chorus", 2000, std::nullopt},
        {"1:05", 2000, std::nullopt},
        {"00:12", 2000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "\"" << c.cell << "\" + " << c.offsetMs);
        EXPECT_EQ(ShiftedTimeCell(c.cell, c.offsetMs), c.result);
    }
}

// ---- Shifting a column of time cells ----

TEST(ShiftedTimeColumn, ShiftsStampsKeepsOtherCellsAndRefusesTimesASaveWouldReject)
{
    using Column = std::vector<std::string>;
    struct Case {
        const char* name;
        Column cells;
        int64_t offsetMs;
        std::optional<Column> result;
    };
    const Case cases[] = {
        {"StampsMoveOthersStay", {"00:01.00", "", "Chorus", "00:02.50"}, 1500,
         Column{"00:02.50", "", "Chorus", "00:04.00"}},
        {"ClampedAtZeroIsFine", {"00:01.00", "00:03.00"}, -2000,
         Column{"00:00.00", "00:01.00"}},
        {"LatestTimeAStampHolds", {"35791:23.63"}, 10, Column{"35791:23.64"}},
        // 35791:23.65 is 2147483650 ms, past the 32 bits of a stamp.
        {"OnePastTheLatestRefusesAll", {"00:00.00", "35791:23.60"}, 50, std::nullopt},
        {"FarPastRefusesAll", {"", "00:01.00"}, 2147483647, std::nullopt},
        {"NoStampsNothingToRefuse", {"", "x"}, 2147483647, Column{"", "x"}},
        {"EmptyColumn", {}, 1000, Column{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShiftedTimeColumn(c.cells, c.offsetMs), c.result);
    }
}

// ---- Verification ----

const char kFormatHelp[] =
    " is invalid.\nPlease use the format mm:ss.dd where \"mm\" is the number of minutes, "
    "\"ss\" the number of seconds and \"dd\" the hundreths of a second.";

struct FaultCase {
    const char* name;
    Rows rows;
    int row;
    int column;
    std::string message;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

const FaultCase kFaultCases[] = {
    {"TextOnlySpaces",
     {{"00:01.00", "a"}, {"00:02.00", "   "}},
     1, 1,
     "No text/lyrics for time-stamp [00:02.00].\n. Remove row or enter text."},
    {"MissingTextShowsTheTrimmedTime",
     {{"  00:02.00\t", ""}},
     0, 1,
     "No text/lyrics for time-stamp [00:02.00].\n. Remove row or enter text."},
    {"MissingTime",
     {{"", "Hello  "}},
     0, 0,
     "No time-stamp for the row with lyrics \"Hello\"\n. Remove row or enter a time-stamp."},
    {"MissingTimeKeepsLeadingSpacesOfTheText",
     {{"00:01.00", "a"}, {"   ", "  Hi "}},
     1, 0,
     "No time-stamp for the row with lyrics \"  Hi\"\n. Remove row or enter a time-stamp."},
    {"UnreadableStamp",
     {{"1:2", "x"}},
     0, 0,
     std::string("The time-stamp [1:2]") + kFormatHelp},
    {"UnreadableStampShownTrimmed",
     {{"00:01.00", "a"}, {" 1:05 ", "b"}},
     1, 0,
     std::string("The time-stamp [1:05]") + kFormatHelp},
    // The save refuses a time cell with anything after its closing bracket;
    // verification must not pass what the save then refuses.
    {"StampWithTextAfterItsBracket",
     {{"00:01.00]x", "a"}},
     0, 0,
     std::string("The time-stamp [00:01.00]x]") + kFormatHelp},
    {"EqualStamps",
     {{"00:12.34", "a"}, {"00:12.34", "b"}},
     1, 0,
     "The time-stamps are not in sorted order.\n"},
    {"FallingStamps",
     {{"00:12.34", "a"}, {"00:13.00", "b"}, {"00:12.99", "c"}},
     2, 0,
     "The time-stamps are not in sorted order.\n"},
    {"EmptyRowsDoNotResetTheOrder",
     {{"00:01.00", "a"}, {"", ""}, {"  ", "  "}, {"00:00.50", "b"}},
     3, 0,
     "The time-stamps are not in sorted order.\n"},
    // Within one row: missing text before an unreadable stamp, an unreadable
    // stamp before the order.
    {"MissingTextBeforeUnreadableStamp",
     {{"xx", ""}},
     0, 1,
     "No text/lyrics for time-stamp [xx].\n. Remove row or enter text."},
    {"UnreadableStampBeforeOrder",
     {{"00:05.00", "a"}, {"00:01", "b"}},
     1, 0,
     std::string("The time-stamp [00:01]") + kFormatHelp},
    // The first faulty row ends the run.
    {"FirstFaultWins",
     {{"", "a"}, {"bad", "b"}, {"00:01.00", ""}},
     0, 0,
     "No time-stamp for the row with lyrics \"a\"\n. Remove row or enter a time-stamp."},
};

class VerifyFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(VerifyFaultTest, ReportsRowColumnAndMessage)
{
    const FaultCase& c = GetParam();
    const Verification v = VerifyRows(c.rows);
    EXPECT_FALSE(v.passed);
    EXPECT_EQ(v.row, c.row);
    EXPECT_EQ(v.column, c.column);
    EXPECT_EQ(v.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Rows, VerifyFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

struct PreviewCase {
    const char* name;
    Rows rows;
    Lines lines;
};

void PrintTo(const PreviewCase& c, std::ostream* os)
{
    *os << c.name;
}

const PreviewCase kPreviewCases[] = {
    {"NoRows", {}, {}},
    {"OnlyTheEntryRow", {{"", ""}}, {}},
    {"FirstStampZero", {{"00:00.00", "a"}}, {"a"}},
    {"TimeTrimmed", {{" 00:12.34 ", "a"}, {"00:12.35", "b"}}, {"a", "b"}},
    {"ExampleOfThreeLines",
     {{"00:01.00", "Hello"},
      {"00:02.00", " world"},
      {"00:03.00", "_s"},
      {"00:04.00", "#-foo"},
      {"00:05.00", "bar"}},
     {"Hello worlds", "-foo", "bar"}},
    {"LeadingSpacesBecomeOne", {{"00:01.00", "one"}, {"00:02.00", "  two"}}, {"one two"}},
    {"HyphenJoinsAndStays", {{"00:01.00", "a"}, {"00:02.00", "-b"}}, {"a-b"}},
    {"TrailingSpacesDropped", {{"00:01.00", "a  "}, {"00:02.00", " b\t"}}, {"a b"}},
    {"LoneHashStartsAnEmptyLine",
     {{"00:01.00", "a"}, {"00:02.00", "#"}, {"00:03.00", "_b"}},
     {"a", "b"}},
    {"EmptyRowsBetween",
     {{"00:01.00", "a"}, {"", ""}, {"00:02.00", "b"}, {"", ""}},
     {"a", "b"}},
    {"MarkupKeptAsTyped", {{"00:01.00", "x <00:02.00>y"}}, {"x <00:02.00>y"}},
    {"NonAscii", {{"00:01.00", "Grüße"}, {"00:02.00", "_世界"}}, {"Grüße世界"}},
};

class VerifyPreviewTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(VerifyPreviewTest, PassesWithTheseLines)
{
    const PreviewCase& c = GetParam();
    const Verification v = VerifyRows(c.rows);
    EXPECT_TRUE(v.passed) << v.message;
    EXPECT_EQ(v.lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Rows, VerifyPreviewTest, ::testing::ValuesIn(kPreviewCases),
                         [](const ::testing::TestParamInfo<PreviewCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
