// Start-up rules that need no toolkit: stored window sizes, the search for
// the documentation folder, and the application name that names the
// settings folder.
#include "settings_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

using karvel::app::ApplicationName;
using karvel::app::ChooseDocDir;
using karvel::app::DocDirCandidates;
using karvel::app::FormatStoredSize;
using karvel::app::ParseStoredSize;
using karvel::app::StoredSize;

namespace {

// ---------------------------------------------------------------------------
// ParseStoredSize: width before the first blank, height after it, each read
// the way strtol reads a decimal number.

struct SizeCase {
    const char* text;
    long width;
    long height;
};

const SizeCase kSizeCases[] = {
    {"640 480", 640, 480},
    {"640", 640, 0},                // no blank: no height
    {"640 ", 640, 0},               // blank but nothing after it
    {"abc", 0, 0},                  // letters read as 0, not as the fallback
    {"abc def", 0, 0},
    {" ", 0, 0},                    // not empty, so no fallback either
    {" 640 480", 0, 640},           // the first blank ends an empty width
    {"640  480", 640, 480},         // strtol skips the extra blank of the height
    {"640\t480", 640, 0},           // only a blank separates; the tab ends the number
    {"640 480 320", 640, 480},      // the rest after the height is ignored
    {"12abc 34px", 12, 34},         // leading digits count
    {"-5 +7", -5, 7},               // signs are accepted
    {"0x10 010", 0, 10},            // decimal only: no hex prefix, no octal
    {"99999999999 1", 99999999999L, 1}, // no limits (long is 64 bits here)
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseStoredSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ParseStoredSizeTest, ReadsWidthAndHeightLikeStrtol)
{
    const SizeCase& c = GetParam();
    const StoredSize size = ParseStoredSize(c.text, {-1, -1});
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseStoredSizeTest, ::testing::ValuesIn(kSizeCases));

TEST(ParseStoredSize, EmptyTextGivesTheFallback)
{
    for (const StoredSize fallback : {StoredSize{-1, -1}, StoredSize{320, 240}}) {
        SCOPED_TRACE(fallback.width);
        const StoredSize size = ParseStoredSize("", fallback);
        EXPECT_EQ(size.width, fallback.width);
        EXPECT_EQ(size.height, fallback.height);
    }
}

// ---------------------------------------------------------------------------
// FormatStoredSize writes "%d %d", which ParseStoredSize reads back.

TEST(FormatStoredSize, WritesWidthBlankHeight)
{
    EXPECT_EQ(FormatStoredSize(500, 400), "500 400");
    EXPECT_EQ(FormatStoredSize(400, 0), "400 0");
    EXPECT_EQ(FormatStoredSize(-1, -1), "-1 -1");
    EXPECT_EQ(FormatStoredSize(INT_MIN, INT_MAX), "-2147483648 2147483647");
}

TEST(FormatStoredSize, ReadsBackUnchanged)
{
    const int values[][2] = {{500, 400}, {0, 0}, {-1, -1}, {INT_MIN, INT_MAX}};
    for (const auto& v : values) {
        SCOPED_TRACE(FormatStoredSize(v[0], v[1]));
        const StoredSize size = ParseStoredSize(FormatStoredSize(v[0], v[1]), {7, 7});
        EXPECT_EQ(size.width, v[0]);
        EXPECT_EQ(size.height, v[1]);
    }
}

// ---------------------------------------------------------------------------
// The documentation folder: "doc" beside the executable's folder, "doc"
// inside it, then the executable's folder itself.

struct DocDirCase {
    const char* exeDir;
    std::vector<std::string> candidates;
};

const DocDirCase kDocDirCases[] = {
    {"/opt/x/bin", {"/opt/x/doc", "/opt/x/bin/doc", "/opt/x/bin"}},
    {"/usr/lib/karveleditor", {"/usr/lib/doc", "/usr/lib/karveleditor/doc", "/usr/lib/karveleditor"}},
    // Only the leading separator: the part before it is empty.
    {"/bin", {"/doc", "/bin/doc", "/bin"}},
    // No separator at all: the same empty part.
    {"bin", {"/doc", "bin/doc", "bin"}},
    {"a/b", {"a/doc", "a/b/doc", "a/b"}},
    // An executable in the root folder leaves an empty executable folder.
    {"", {"/doc", "/doc", ""}},
};

void PrintTo(const DocDirCase& c, std::ostream* os) { *os << '"' << c.exeDir << '"'; }

class DocDirCandidatesTest : public ::testing::TestWithParam<DocDirCase> {};

TEST_P(DocDirCandidatesTest, ListsParentDocThenOwnDocThenOwnFolder)
{
    EXPECT_EQ(DocDirCandidates(GetParam().exeDir), GetParam().candidates);
}

INSTANTIATE_TEST_SUITE_P(Folders, DocDirCandidatesTest, ::testing::ValuesIn(kDocDirCases));

struct ChooseCase {
    const char* name;
    std::vector<std::string> existing;
    std::string chosen;
    std::vector<std::string> asked; // folders tested, in order
};

const ChooseCase kChooseCases[] = {
    {"BothDocFolders", {"/opt/x/doc", "/opt/x/bin/doc"}, "/opt/x/doc", {"/opt/x/doc"}},
    {"OnlyParentDoc", {"/opt/x/doc"}, "/opt/x/doc", {"/opt/x/doc"}},
    {"OnlyOwnDoc", {"/opt/x/bin/doc"}, "/opt/x/bin/doc", {"/opt/x/doc", "/opt/x/bin/doc"}},
    // Neither exists: the executable's folder, taken without a test even
    // though it is not known to exist.
    {"NoDocFolder", {}, "/opt/x/bin", {"/opt/x/doc", "/opt/x/bin/doc"}},
};

void PrintTo(const ChooseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChooseDocDirTest : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseDocDirTest, TakesTheFirstExistingCandidate)
{
    const ChooseCase& c = GetParam();
    std::vector<std::string> asked;
    const std::string chosen = ChooseDocDir("/opt/x/bin", [&](const std::string& dir) {
        asked.push_back(dir);
        for (const std::string& e : c.existing) {
            if (e == dir) {
                return true;
            }
        }
        return false;
    });
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(Folders, ChooseDocDirTest, ::testing::ValuesIn(kChooseCases),
                         [](const ::testing::TestParamInfo<ChooseCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// The application name names the per-user settings folder.

TEST(ApplicationName, IsTheFileNameWithoutItsExtension)
{
    const char* const cases[][2] = {
        {"/usr/lib/karveleditor/karveleditor", "karveleditor"},
        {"/opt/KarvelEditor.exe", "KarvelEditor"},
        {"/work/build/tests/gui/gui_tests", "gui_tests"},
        {"/opt/prog.tar.gz", "prog.tar"}, // only the last extension goes
        {"/opt/v1.2/prog", "prog"},       // a dot in a folder name is no extension
        {"/opt/.hidden", ".hidden"},      // a leading dot starts the name
        {"prog", "prog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(ApplicationName(c[0]), c[1]);
    }
}

} // namespace
