// IniProfile: wxString text in and out, UTF-8 in the file and its name.
#include <gtest/gtest.h>

#include "fault_injection.h"
#include "ini_profile.h"
#include "test_files.h"

#include <climits>
#include <string>
#include <sys/stat.h>

using namespace karvel::testing;

namespace {

// Builds a wxString from UTF-8 bytes, so each case can spell a non-ASCII character by its
// encoding.
wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// Each test gets a fresh folder and a profile on karveleditor.ini inside it, and the file does not
// exist until a test writes it.
class IniProfileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string file = dir.File("karveleditor.ini");
    IniProfile profile{wxString::FromUTF8(file.c_str())};
};

TEST_F(IniProfileTest, StoresUtf8AndReadsItBack)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* line; // the key line in the file
    };
    // The second value ends in a blank, so it is written in quotes to keep that blank. The other
    // values have no blank at either end and are written bare.
    const Case cases[] = {
        // Non-ASCII first and last characters are kept (they are not white space).
        {"Settings", "Title", "\xC3\xA9t\xC3\xA9", "Title=\xC3\xA9t\xC3\xA9\n"},
        {"Settings", "Note", "\xE2\x9C\x93 ok; \xF0\x9F\x8E\xB5 ",
         "Note=\"\xE2\x9C\x93 ok; \xF0\x9F\x8E\xB5 \"\n"},
        {"R\xC3\xA9glages", "Cl\xC3\xA9", "\xCE\xBB", "Cl\xC3\xA9=\xCE\xBB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The file is removed before each case so that it holds only this case's section and key,
        // which lets the check compare the whole file.
        std::remove(file.c_str());
        ASSERT_TRUE(profile.PutString(U(c.section), U(c.key), U(c.value)));
        EXPECT_EQ(ReadFile(file), "[" + std::string(c.section) + "]\n" + c.line);
        EXPECT_EQ(profile.GetString(U(c.section), U(c.key), "default"), U(c.value));
    }
}

// The lookup uses lower case while the file uses upper case, and only the ASCII letters fold: "R"
// matches "r", but the UTF-8 É (C3 89) never matches é (C3 A9).
TEST_F(IniProfileTest, NonAsciiNamesMatchByteForByte)
{
    WriteFile(file, "[R\xC3\xA9glages]\nCL\xC3\xA9=1\n");
    EXPECT_EQ(profile.GetString(U("r\xC3\xA9glages"), U("cl\xC3\xA9"), "none"), "1");
    // Only ASCII letters are compared ignoring case.
    EXPECT_EQ(profile.GetString(U("R\xC3\x89GLAGES"), U("CL\xC3\xA9"), "none"), "none");
}

TEST_F(IniProfileTest, DefaultOnlyWhenTheKeyIsMissing)
{
    EXPECT_EQ(profile.GetString("Settings", "Tip", U("d\xC3\xA9")), U("d\xC3\xA9")); // no file
    WriteFile(file, "[Settings]\nEmpty=\n");
    EXPECT_EQ(profile.GetString("Settings", "Tip", "d"), "d");
    EXPECT_EQ(profile.GetString("Settings", "Empty", "d"), "");
    EXPECT_EQ(profile.GetString("Other", "Empty", "d"), "d");
}

TEST_F(IniProfileTest, TextCutAtTheByteLimitsLosesNoMoreThanAPartialCharacter)
{
    wxString longValue;
    for (int i = 0; i < 300; ++i) {
        longValue += U("\xC3\xA9");
    }
    // The key line leaves 507 bytes for the value: 253 whole characters and
    // half of the next one, which is dropped on reading.
    ASSERT_TRUE(profile.PutString("S", "k", longValue));
    // Left counts characters, not bytes: 253 characters of é are 506 bytes.
    EXPECT_EQ(profile.GetString("S", "k", ""), longValue.Left(253));
    // A default is cut to 511 bytes: 255 whole characters.
    EXPECT_EQ(profile.GetString("S", "missing", longValue), longValue.Left(255));
}

TEST_F(IniProfileTest, TextThatIsNotUtf8IsReadAsLatin1)
{
    // The bytes E9 and E8 standing alone are not valid UTF-8, so the line is decoded as Latin-1,
    // where they are é and è.
    WriteFile(file, "[S]\nk=caf\xE9 cr\xE8me\n");
    EXPECT_EQ(profile.GetString("S", "k", ""), U("caf\xC3\xA9 cr\xC3\xA8me"));
}

TEST_F(IniProfileTest, NumbersRoundTrip)
{
    // Every value goes to the same key, so the file ends up holding only the last one, LONG_MIN.
    // The lookup in lower case shows that GetLong also ignores ASCII case.
    for (long value : {0L, 42L, -7L, LONG_MAX, LONG_MIN}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(profile.PutLong("Position", "X", value));
        EXPECT_EQ(profile.GetLong("position", "x"), value);
    }
    EXPECT_EQ(ReadFile(file), "[Position]\nX=" + std::to_string(LONG_MIN) + "\n");
    EXPECT_EQ(profile.GetLong("Position", "Y"), 0);
}

TEST_F(IniProfileTest, FileNameIsPassedAsUtf8)
{
    // Both the folder and the file name contain é, so this passes only if the path reaches the
    // file system as UTF-8 bytes.
    const std::string folder = dir.File("donn\xC3\xA9" "es");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/r\xC3\xA9glages.ini";
    const IniProfile named(U(path.c_str()));
    ASSERT_TRUE(named.PutLong("S", "k", 5));
    EXPECT_EQ(ReadFile(path), "[S]\nk=5\n");
    EXPECT_EQ(named.GetLong("S", "k"), 5);
}

TEST_F(IniProfileTest, FailedWriteIsReportedAsFalse)
{
    WriteFile(file, "[S]\nk=1\n");
    // While renames is alive, every rename fails. Each write that would change the value therefore
    // returns false, and the file keeps k=1.
    FaultPlan renames(FaultPlan::kEvery);
    renames.OnlyKind(karvel::sys::Call::Rename);
    EXPECT_FALSE(profile.PutString("S", "k", "2"));
    EXPECT_FALSE(profile.PutLong("S", "k", 2));
    EXPECT_TRUE(profile.PutLong("S", "k", 1)); // unchanged: nothing to write
    EXPECT_EQ(ReadFile(file), "[S]\nk=1\n");
}

} // namespace
