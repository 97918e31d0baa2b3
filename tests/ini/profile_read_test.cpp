// Reading single settings: line kinds, section and key matching, value
// cutting and unquoting, and the number conversion.
#include <gtest/gtest.h>

#include "profile.h"
#include "profile_test_util.h"
#include "test_files.h"

#include <climits>
#include <optional>
#include <string>

using namespace karvel::testing;

namespace {

// One lookup in one file, where an empty value means that ReadValue got the default back instead
// of a found value.
struct ReadCase {
    const char* what;
    const char* file;
    const char* section;
    const char* key;
    std::optional<std::string> value; // nothing: the default is returned
};

// Each case writes the whole file fresh. Lookups often use a different case from the file to show
// that ASCII letters fold.
const ReadCase kReadCases[] = {
    // Values: cut at comments outside quotes, trimmed, unquoted.
    {"comment after value", "[S]\nKey = value ; note\n", "S", "key", "value"},
    {"hash comment", "[S]\nk=v#note\n", "S", "k", "v"},
    {"comment sign inside quotes", "[S]\nk=\"a;b\"\n", "S", "k", "a;b"},
    {"hash inside quotes", "[S]\nk=\"a#b\" # note\n", "S", "k", "a#b"},
    {"backslash-escaped quotes", "[S]\nk=\"say \\\"hi\\\"; ok\"\n", "S", "k", "say \"hi\"; ok"},
    {"doubled quotes", "[S]\nk=\"a\"\"b;c\"\n", "S", "k", "a\"b;c"},
    {"escaped quote does not end the quoting", "[S]\nk=\"a\\\";b\" ;c\n", "S", "k", "a\";b"},
    {"not quoted: taken literally", "[S]\nk=a\"b;c\"d\n", "S", "k", "a\"b;c\"d"},
    {"escapes stay in unquoted text", "[S]\nk=a\\\"b\n", "S", "k", "a\\\"b"},
    {"other backslashes stay in quoted text", "[S]\nk=\"C:\\dir\\\"\n", "S", "k", "C:\\dir\\"},
    {"quoted blanks kept", "[S]\nk=\"  x  \"  ; note\n", "S", "k", "  x  "},
    {"lone quote reads empty", "[S]\nk=\"\n", "S", "k", ""},
    {"empty quotes", "[S]\nk=\"\" ; note\n", "S", "k", ""},
    {"nothing after the separator", "[S]\nk=\n", "S", "k", ""},
    {"only a comment after the separator", "[S]\nk= ; note\n", "S", "k", ""},
    {"blanks and tabs around", "[S]\n \t Key \t=\t value \t\n", "S", "key", "value"},
    {"CRLF line ends", "[S]\r\nk=v\r\n", "S", "k", "v"},
    {"last line without newline", "[S]\nk=v", "S", "k", "v"},

    // Separators.
    {"first = wins over an earlier :", "[S]\na:b=c\n", "S", "a:b", "c"},
    {"a:b=c has no key a", "[S]\na:b=c\n", "S", "a", std::nullopt},
    {"colon when there is no =", "[S]\na:b\n", "S", "a", "b"},
    {"= before : keeps the colon in the value", "[S]\na=b:c\n", "S", "a", "b:c"},
    {"line without separator skipped", "[S]\njunk line\nk=v\n", "S", "k", "v"},

    // Keys.
    {"key ignoring case", "[S]\nTIP=3\n", "S", "tip", "3"},
    {"key must have the same length", "[S]\nkeys=1\nkey2=2\n", "S", "key", std::nullopt},
    {"first of two equal keys", "[S]\nk=1\nK=2\n", "S", "k", "1"},
    {"comment lines skipped", "[S]\n;k=1\n  # k=2\nk=3\n", "S", "k", "3"},

    // Sections.
    {"section ignoring case", "[settings]\nTIP=3\n", "Settings", "tip", "3"},
    {"blanks inside brackets", "[ Settings ]\ntip=3\n", "Settings", "tip", std::nullopt},
    {"text after ] ignored", "[S] ; about S\nk=v\n", "S", "k", "v"},
    {"indented header and keys", "  [S]\n\t  k=v\n", "S", "k", "v"},
    {"section must have the same length", "[Sx]\nk=1\n[S]\nk=2\n", "S", "k", "2"},
    {"key in another section", "[A]\nk=1\n[S]\nj=2\n", "S", "k", std::nullopt},
    {"section ends at the next header", "[S]\nj=1\n[T]\nk=2\n", "S", "k", std::nullopt},
    {"section ends at [ without ]", "[S]\n[broken\nk=1\n", "S", "k", std::nullopt},
    {"a second section of the same name is not seen", "[S]\nj=1\n[S]\nk=2\n", "S", "k",
     std::nullopt},
    {"header without ] is no header", "[S\nk=1\n", "S", "k", std::nullopt},
    {"missing section", "[A]\nk=1\n", "S", "k", std::nullopt},
    {"empty file", "", "S", "k", std::nullopt},

    // Lines before the first header.
    {"empty section reads lines before the first header", "k=0\n[S]\nk=1\n", "", "k", "0"},
    {"empty section stops at the first header", "j=0\n[S]\nk=1\n", "", "k", std::nullopt},
    {"named section never sees them", "k=0\n[S]\nj=1\n", "S", "k", std::nullopt},

    // Bytes from 0x80 up are text, not white space.
    {"UTF-8 value keeps its first and last characters", "[S]\nk=\xC3\xA9t\xC3\xA9\n", "S", "k",
     "\xC3\xA9t\xC3\xA9"},
    {"UTF-8 key keeps its last character", "[S]\ncaf\xC3\xA9 = 1\n", "S", "caf\xC3\xA9", "1"},
    {"UTF-8 section name", "[R\xC3\xA9glages]\nk=1\n", "R\xC3\xA9glages", "k", "1"},
    {"non-ASCII bytes are not folded", "[S]\n\xC3\x89=1\n", "S", "\xC3\xA9", std::nullopt},
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.what;
}

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

// Each case writes its own file in a new folder, so the cases share no state.
TEST_P(ProfileRead, FindsTheFirstMatchAndCleansTheValue)
{
    const ReadCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    WriteFile(file, c.file);
    EXPECT_EQ(ReadValue(file, c.section, c.key), c.value);
}

// Each instance is named from its description through TestNameOf, so failures name the case and
// not its index.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             return TestNameOf(info.param.what);
                         });

TEST(ProfileReadFile, MissingFileGivesTheDefault)
{
    TempDir dir;
    EXPECT_EQ(ReadValue(dir.File("none.ini"), "S", "k"), std::nullopt);
    char dest[8];
    // A null default gives 0 and leaves dest as the empty string, the same as an empty default.
    EXPECT_EQ(profile_GetString("S", "k", nullptr, dest, sizeof dest, dir.File("none.ini").c_str()), 0);
    EXPECT_STREQ(dest, "");
}

// The capacity includes the terminating zero. Capacity 4 gives three bytes ("abc"), 7 fits all
// six, and 1 leaves only the terminator. For the quoted value the escape is removed first, so
// a\"bcdef becomes a"bcdef and is cut to a"b.
TEST(ProfileReadFile, CopiesAtMostCapacityLessOneBytes)
{
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    WriteFile(file, "[S]\nplain=abcdef\nquoted=\"a\\\"bcdef\"\n");
    struct Case {
        const char* key;
        size_t capacity;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"plain", 4, "abc"},
        {"plain", 7, "abcdef"},
        {"plain", 1, ""},
        {"quoted", 4, "a\"b"}, // the unescaped text is what is cut
        {"quoted", 1, ""},
        {"missing", 4, std::nullopt}, // the default is cut too (checked by ReadValue)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.capacity));
        EXPECT_EQ(ReadValue(file, "S", c.key, c.capacity), c.value);
    }
}

// Traced: the line starts with "k=" (2 bytes) and 509 v's, which fill the first 511-byte piece
// exactly. The next read starts at "k2=tail", which is found as a key of its own.
TEST(ProfileReadFile, LongLinesAreReadInPiecesOf511Bytes)
{
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    // The key line's first piece ends inside the value; the rest of the line,
    // "k2=tail", is read as a line of its own.
    const std::string value(600, 'v');
    WriteFile(file, "[S]\nk=" + value.substr(0, 509) + "k2=tail\n");
    EXPECT_EQ(ReadValue(file, "S", "k"), value.substr(0, 509));
    EXPECT_EQ(ReadValue(file, "S", "k2"), "tail");
}

struct LongCase {
    const char* text;
    long value;
};

// Parsing is base 10 only, so "0x1F" stops at the x and gives 0. Quotes are removed before
// converting, and a leading blank inside them is skipped. Values too large clamp to LONG_MAX or
// LONG_MIN. In the last case, 60 zeros and "123" fill the 63 characters, so "456" is never read.
const LongCase kLongCases[] = {
    {"42", 42},
    {"-7", -7},
    {"+5", 5},
    {"12abc", 12},
    {"abc", 0},
    {"0x1F", 0},
    {"\"15\"", 15},
    {"\" 16\"", 16},
    {"", 0},
    {"99999999999999999999999", LONG_MAX},
    {"-99999999999999999999999", LONG_MIN},
    // Only the first 63 characters of the value are converted.
    {"000000000000000000000000000000000000000000000000000000000000123456", 123},
};

TEST(ProfileGetLong, ConvertsLikeStrtolInBase10)
{
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    for (const LongCase& c : kLongCases) {
        SCOPED_TRACE(c.text);
        WriteFile(file, std::string("[Position]\nX=") + c.text + "\n");
        // The section and key are given in lower case against "Position" and "X" in the file,
        // which shows that GetLong ignores ASCII case.
        EXPECT_EQ(profile_GetLong("position", "x", file.c_str()), c.value);
    }
}

// Zero comes back for a missing file, for a key missing from its section, for a key found only in
// another section, and for a missing section.
TEST(ProfileGetLong, MissingFileSectionOrKeyGivesZero)
{
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    EXPECT_EQ(profile_GetLong("Position", "X", file.c_str()), 0);
    WriteFile(file, "[Position]\nY=5\n[Other]\nX=6\n");
    EXPECT_EQ(profile_GetLong("Position", "X", file.c_str()), 0);
    EXPECT_EQ(profile_GetLong("Size", "Y", file.c_str()), 0);
}

using ProfilePreconditionsDeathTest = ::testing::Test;

TEST_F(ProfilePreconditionsDeathTest, StopTheProgramInEveryBuild)
{
    // The threadsafe style runs each death check in a freshly started copy of the test binary, not
    // in a plain fork. The expected text is the failed condition that each call prints before it
    // stops.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char dest[4];
    EXPECT_DEATH(profile_GetLong("S", "k", nullptr), "Filename!=NULL");
    EXPECT_DEATH(profile_GetString("S", "k", "", dest, sizeof dest, nullptr), "Filename!=NULL");
    EXPECT_DEATH(profile_GetString("S", "k", "", dest, 0, "x.ini"), "maxlen>0");
    EXPECT_DEATH(profile_PutString("S", "k", "v", nullptr), "Filename!=NULL");
    EXPECT_DEATH(profile_PutLong("S", "k", 1, nullptr), "Filename!=NULL");
}

} // namespace
