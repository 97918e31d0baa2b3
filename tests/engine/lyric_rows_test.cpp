// The lyrics table as rows: filling rows from table-layout LrcText, building
// the entry layout a save stores, and the round trips through a track and
// through an LRC file.
#include "engine_print.h"
#include "lyric_rows.h"
#include "sylt.h"
#include "sylt_calls.h"
#include "tag_builder.h"
#include "test_files.h"
#include "text_encoding.h"
#include "track_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using namespace karvel;
using namespace karvel::testing;

namespace {

using Rows = std::vector<LyricRow>;

// The rows of the worked example: a line "Hel lo world" whose syllables
// carry their own times, then a line that begins with a hyphen.
const Rows kExampleRows = {
    {"00:12.34", "Hel"},
    {"00:12.80", "_lo"},
    {"00:13.00", " world"},
    {"00:15.00", "#- yes"},
};

// ---- Rows from table-layout LrcText ----

struct TableCase {
    const char* name;
    std::string lrc;
    Rows rows;
};

void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

// RowsFromTableLrc gives one row per non-blank line. The time is whatever sits between a leading
// "[" and the first "]" on that line, unchecked, and the text is the rest. A line without that
// pair gets an empty time, and a lone "[" is dropped.
const TableCase kTableCases[] = {
    {"WorkedExample", "[00:12.34]Hel\n[00:12.80]_lo\n[00:13.00] world\n[00:15.00]#- yes",
     kExampleRows},
    {"TrailingNewline", "[00:01.00]a\n", {{"00:01.00", "a"}}},
    {"EmptyTagGivesEmptyTime", "[]text\n", {{"", "text"}}},
    {"NoTagGivesEmptyTime", "plain\n", {{"", "plain"}}},
    {"LoneBracketDropped", "[abc", {{"", "abc"}}},
    // A time never reaches into the next line for its closing bracket.
    {"LoneBracketBeforeATimedLine", "[abc\n[00:01.00]x", {{"", "abc"}, {"00:01.00", "x"}}},
    {"BlankLinesSkipped",
     "\n\n[00:01.00]a\n\n \n[00:02.00]b\n\n",
     {{"00:01.00", "a"}, {"00:02.00", "b"}}},
    {"LineBreaksBeforeTagsPassedOver",
     "\r\n[00:01.00]a\n\t[00:02.00]b",
     {{"00:01.00", "a"}, {"00:02.00", "b"}}},
    {"TimeWithoutText", "[00:03.00]\n[00:04.00]x", {{"00:03.00", ""}, {"00:04.00", "x"}}},
    {"TimesNotChecked", "[1:2x]y\n", {{"1:2x", "y"}}},
    {"LaterBracketsStayText", "[00:01.00][00:05.00]Chorus\n", {{"00:01.00", "[00:05.00]Chorus"}}},
    {"NonAscii",
     "[00:01.00]Grüße\n[00:02.00]_世界\n",
     {{"00:01.00", "Grüße"}, {"00:02.00", "_世界"}}},
    {"Empty", "", {}},
};

class RowsFromTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(RowsFromTable, Rows)
{
    EXPECT_EQ(RowsFromTableLrc(GetParam().lrc), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Lrc, RowsFromTable, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Entry layout from rows ----

struct EntryCase {
    const char* name;
    Rows rows;
    std::string lrc;
    // How many rows were written with an empty time, as "[]" or "<>".
    int emptyStamps;
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

// In the rows shown, a row starts a new line, written as "[time]", a newline and then the text,
// unless its text is empty or begins with a space, "_" or "-". Those rows continue the line as
// "<time>text". A leading "#" forces a new line and is dropped, and rows whose time and text are
// both blank are skipped.
const EntryCase kEntryCases[] = {
    {"WorkedExample",
     [] {
         // Copies the shared rows and adds the empty last row, which must be skipped.
         Rows rows = kExampleRows;
         rows.push_back({"", ""}); // the table's last, empty row
         return rows;
     }(),
     "[00:12.34]\nHel<00:12.80>lo<00:13.00> world[00:15.00]\n- yes", 0},
    {"EmptyRowsSkipped",
     {{"", ""}, {"00:01.00", "a"}, {"  ", " \t"}, {"", ""}},
     "[00:01.00]\na",
     0},
    {"EmptyTimeOnNewLine", {{"", "x"}}, "[]\nx", 1},
    {"EmptyTimeOnContinuation", {{"00:01.00", "a"}, {"", " b"}}, "[00:01.00]\na<> b", 1},
    {"EveryEmptyTimeCounted",
     {{"", "a"}, {"", "-b"}, {"00:03.00", "c"}, {"", "d"}},
     "[]\na<>-b[00:03.00]\nc[]\nd",
     3},
    {"EmptyTextIsContinuation",
     {{"00:01.00", "a"}, {"00:02.00", ""}},
     "[00:01.00]\na<00:02.00>",
     0},
    {"TimeTrimmed", {{" \t00:01.00  ", "a"}}, "[00:01.00]\na", 0},
    {"TextTrailingSpaceDropped", {{"00:01.00", "a \t "}}, "[00:01.00]\na", 0},
    {"TextLeadingSpaceKept",
     {{"00:01.00", "a"}, {"00:02.00", " b"}},
     "[00:01.00]\na<00:02.00> b",
     0},
    {"HashStartsLineAndIsDropped",
     {{"00:01.00", "# sky"}, {"00:02.00", "#_x"}},
     "[00:01.00]\n sky[00:02.00]\n_x",
     0},
    {"HashAlone", {{"00:01.00", "#"}}, "[00:01.00]\n", 0},
    {"HyphenContinues", {{"00:01.00", "a"}, {"00:02.00", "-b"}}, "[00:01.00]\na<00:02.00>-b", 0},
    {"UnderscoreDroppedOnContinuation",
     {{"00:01.00", "a"}, {"00:02.00", "_b"}},
     "[00:01.00]\na<00:02.00>b",
     0},
    {"TwoLeadingSpacesLoseOne",
     {{"00:01.00", "a"}, {"00:02.00", "  b"}},
     "[00:01.00]\na<00:02.00> b",
     0},
    {"ThreeLeadingSpacesLoseOnlyOne",
     {{"00:01.00", "a"}, {"00:02.00", "   b"}},
     "[00:01.00]\na<00:02.00>  b",
     0},
    {"UnderscoreThenTwoSpaces",
     {{"00:01.00", "a"}, {"00:02.00", "_  b"}},
     "[00:01.00]\na<00:02.00> b",
     0},
    {"ShortTimeFormsKept", {{"1:5.3", "a"}}, "[1:5.3]\na", 0},
    {"NonAsciiKept",
     {{"00:01.00", "Grüße"}, {"00:02.00", " 世界"}},
     "[00:01.00]\nGrüße<00:02.00> 世界",
     0},
    {"NothingButEmptyRows", {{"", ""}, {" ", ""}}, "", 0},
};

class EntryFromRows : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryFromRows, Builds)
{
    const EntryLrc entry = EntryLrcFromRows(GetParam().rows);
    // invalidTag is printed only if the build is wrongly reported invalid.
    EXPECT_TRUE(entry.valid) << entry.invalidTag;
    EXPECT_EQ(entry.lrc, GetParam().lrc);
    EXPECT_EQ(entry.emptyStamps, GetParam().emptyStamps);
    EXPECT_EQ(entry.invalidTag, "");
}

INSTANTIATE_TEST_SUITE_P(Rows, EntryFromRows, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct InvalidCase {
    const char* name;
    Rows rows;
    std::string invalidTag;
};

void PrintTo(const InvalidCase& c, std::ostream* os)
{
    *os << c.name;
}

// invalidTag is the time cell exactly as written, wrapped in "[]" where its row would start a line
// and in "<>" where it would continue one. Empty times are not invalid, and only the first bad row
// is named.
const InvalidCase kInvalidCases[] = {
    {"NoFraction", {{"1:05", "a"}}, "[1:05]"},
    {"Letters", {{"1:2x.00", "a"}}, "[1:2x.00]"},
    {"OnContinuation", {{"00:01.00", "a"}, {"00:0x.00", " b"}}, "<00:0x.00>"},
    // The cell must hold one time and nothing else: a tag that parses but
    // ends before the cell does would let the rest slip into the lyrics.
    {"TextAfterLineTag", {{"00:01.00]x", "a"}}, "[00:01.00]x]"},
    {"TextAfterWordTag", {{"00:01.00", "a"}, {"00:02.00>y", " b"}}, "<00:02.00>y>"},
    {"WrongClosingBracket", {{"00:01.00>", "a"}}, "[00:01.00>]"},
    {"LeadingSign", {{"-1:00.00", "a"}}, "[-1:00.00]"},
    {"PastTheMillisecondRange", {{"99999999:00.00", "a"}}, "[99999999:00.00]"},
    {"FirstInvalidRowReported", {{"", "a"}, {"1:05", "b"}, {"2:xx", "c"}}, "[1:05]"},
};

class EntryFromInvalidRows : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(EntryFromInvalidRows, Rejected)
{
    const EntryLrc entry = EntryLrcFromRows(GetParam().rows);
    EXPECT_FALSE(entry.valid);
    EXPECT_EQ(entry.invalidTag, GetParam().invalidTag);
    // A rejected table produces no lrc at all, not even the part before the bad row.
    EXPECT_EQ(entry.lrc, "");
}

INSTANTIATE_TEST_SUITE_P(Rows, EntryFromInvalidRows, ::testing::ValuesIn(kInvalidCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntryFromRowsMessage, NamesTheTagAsTheUserWroteIt)
{
    const EntryLrc entry = EntryLrcFromRows({{"1:05", "a"}});
    ASSERT_FALSE(entry.valid);
    EXPECT_EQ(SaveMessage(SaveResult{SaveStatus::InvalidStamp, entry.invalidTag}),
              "The time-stamp [1:05] is invalid.\n"
              "Please use the format mm:ss.dd where \"mm\" is the number of minutes, "
              "\"ss\" the number of seconds and \"dd\" the hundreths of a second.");
}

// ---- Round trip: rows -> track -> rows ----

// Tables whose rows come back unchanged: times in the form the reader
// prints, markers only where they are needed, no trailing white space.
struct RowSet {
    const char* name;
    Rows rows;
};

void PrintTo(const RowSet& c, std::ostream* os)
{
    *os << c.name;
}

const RowSet kRowSets[] = {
    {"WorkedExample", kExampleRows},
    {"NonAscii",
     {{"00:01.00", "Grüße"}, {"00:01.50", " 世界"}, {"00:02.00", "_ö"}, {"00:03.00", "#- ja"}}},
    {"Markers",
     {{"00:00.00", ""},
      {"00:00.50", "#_x"},
      {"00:01.00", "# sky"},
      {"00:04.00", "-"},
      {"00:04.50", "-b"}}},
    {"EmptyTimes", {{"", "no time"}, {"", " gap"}, {"00:02.00", "timed"}, {"", "-tail"}}},
    {"LongTimes", {{"100:00.00", "long"}, {"999:59.99", "longer"}}},
    {"SingleRow", {{"00:05.00", "x"}}},
};

// Source tracks the rows are saved into: each tag version, the syncsafe
// switch, and a track without a tag.
struct SourceTrack {
    const char* name;
    std::string bytes;
};

void PrintTo(const SourceTrack& c, std::ostream* os)
{
    *os << c.name;
}

// V2 already holds an old lyrics frame, and since exactly the saved rows must come back, none of
// its entries may survive the save. V3 ends its tag with 64 zero bytes of padding.
const SourceTrack kSources[] = {
    {"V2", Tag(2, 0, Frame(2, "TT2", TextBody("Song")) + Frame(2, "SLT", SyltBody({{"old", 1}}))) +
               FakeAudio()},
    {"V3", Tag(3, 0, Frame(3, "TIT2", TextBody("Song")) + std::string(64, '\0')) + FakeAudio()},
    {"V4", Tag(4, 0, Frame(4, "TIT2", TextBody("Song"), true)) + FakeAudio()},
    {"V4Syncsafe",
     Tag(4, kTagFlagUnsynchronised, Frame(4, "TIT2", TextBody("Song"), true)) + FakeAudio()},
    {"NoTag", FakeAudio()},
};

// Combine runs every row set against every source track: 6 sets times 5 tracks gives 30 tests.
class RowsThroughTrack : public ::testing::TestWithParam<std::tuple<RowSet, SourceTrack>> {};

TEST_P(RowsThroughTrack, SameRowsBack)
{
    const auto& [set, source] = GetParam();
    TempDir dir;
    const std::string track = dir.File("song.mp3");
    WriteFile(track, source.bytes);

    // Saves the rows in place, with the same path as source and destination.
    const SaveResult saved = SaveRows(track, track, set.rows);
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
    const TrackLyrics loaded = ReadTrackLyrics(track, kLrcTableLayout);
    ASSERT_EQ(loaded.status, LoadStatus::Loaded) << LoadMessage(loaded.status);
    EXPECT_EQ(RowsFromTableLrc(loaded.lrc), set.rows);
    EXPECT_EQ(loaded.entries, static_cast<int>(set.rows.size())); // one entry per row
    EXPECT_TRUE(text::IsValidUtf8(loaded.lrc));
    // Only tracks that began with a tag had a title to keep; NoTag has none.
    if (source.bytes.compare(0, 3, "ID3") == 0) {
        EXPECT_EQ(loaded.title, std::optional<std::string>("Song"));
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, RowsThroughTrack,
                         ::testing::Combine(::testing::ValuesIn(kRowSets),
                                            ::testing::ValuesIn(kSources)),
                         [](const auto& info) {
                             // Test names join the row set name and the track name, as in
                             // WorkedExample_V2.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- Round trip: SYLT -> LRC file -> rows ----

struct SyltCase {
    const char* name;
    std::string body;
    // Tag flags passed to SyltToLrc along with the body. kTagFlagUnsynchronised goes with the body
    // built with SyltBody's true argument.
    uint8_t flags;
};

void PrintTo(const SyltCase& c, std::ostream* os)
{
    *os << c.name;
}

const SyltCase kSyltCases[] = {
    {"WorkedExample",
     SyltBody({{"Hel", 12340}, {"lo", 12800}, {" world", 13000}, {"\n- yes", 15000}}), 0},
    {"SyncsafeStamps",
     SyltBody({{"Hel", 12340}, {"lo", 12800}, {" world", 13000}, {"\n- yes", 15000}}, true),
     kTagFlagUnsynchronised},
    {"Utf8Texts",
     SyltBody({{"\nGrüße", 1000}, {" 世界", 1500}, {"ö", 2000}, {"\n_x", 3000}}, false, "",
              text::kUtf8),
     0},
    {"LinesAndEmptyTexts",
     SyltBody({{"\nFirst", 1000},
               {" line", 2000},
               {"", 2200},
               {"\n", 2500},
               {"Second", 3000},
               {"-part", 3500},
               {"\n# hash", 4000}}),
     0},
    {"LongTimes", SyltBody({{"\nx", 6000000}, {"y", 1999}, {"\nz", 61995}}), 0},
};

std::string Convert(const SyltCase& c, int layout)
{
    // A failed conversion fails the EXPECT and yields an empty string. For the table layout that
    // gives no rows, which stops the test at the ASSERT below.
    const LrcResult converted = SyltToLrc(c.body, c.flags, layout);
    EXPECT_EQ(converted.result, 1);
    return converted.lrc.value_or("");
}

class SyltThroughLrcFile : public ::testing::TestWithParam<SyltCase> {};

TEST_P(SyltThroughLrcFile, SameRowsAsTheTable)
{
    // The table layout converted straight from the body is the reference that the round trip
    // through a file must match.
    const Rows tableRows = RowsFromTableLrc(Convert(GetParam(), kLrcTableLayout));
    ASSERT_FALSE(tableRows.empty());

    ID3TAG exported{};
    exported.title = CopyToHeap("Song");
    exported.artist = CopyToHeap("Band");
    // The file layout goes into the record to export, together with a title and an artist but no
    // album.
    exported.lrc = CopyToHeap(Convert(GetParam(), kLrcFileLayout));
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(sylt_WriteLrc(file, &exported), 1);
    // The exported record is released once written; from here on only the file carries the data.
    sylt_FreeTag(&exported);

    // Rewinding lets the same temporary file be read back as the import.
    std::rewind(file);
    ID3TAG imported{};
    ASSERT_EQ(sylt_ReadLrc(file, &imported), 1);
    std::fclose(file);
    ASSERT_NE(imported.lrc, nullptr);
    // The import yields table-layout lrc, so its rows compare directly with the reference.
    EXPECT_EQ(RowsFromTableLrc(imported.lrc), tableRows);
    EXPECT_STREQ(imported.title, "Song");
    EXPECT_STREQ(imported.artist, "Band");
    // No album was exported, so none may appear on import.
    EXPECT_EQ(imported.album, nullptr);
    sylt_FreeTag(&imported);
}

INSTANTIATE_TEST_SUITE_P(Bodies, SyltThroughLrcFile, ::testing::ValuesIn(kSyltCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
