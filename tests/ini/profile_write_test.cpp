// Writing single settings: where the key line goes, how the rest of the file
// is normalised, quoting, line limits, and the untouched file when nothing
// changes.
#include <gtest/gtest.h>

#include "profile.h"
#include "profile_test_util.h"
#include "test_files.h"

#include <climits>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

using namespace karvel::testing;

namespace {

// One row of the placement table: the file text before the write (null means no file is created),
// the section, key and value passed to profile_PutString, and the exact bytes the file must hold
// afterwards.
struct WriteCase {
    const char* what;
    const char* before; // null: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

// Each expected text is compared byte for byte. For example, in "new key before the next section"
// the key goes after a=1, and a blank line is added before [T]. In "replaced key in the caller's
// case" the line is rewritten with the caller's key spelling and without its comment, because the
// value changes from 3 to 4.
const WriteCase kWriteCases[] = {
    // Placement.
    {"new file", nullptr, "Settings", "Tip", "3", "[Settings]\nTip=3\n"},
    {"new file without section", nullptr, "", "Tip", "3", "Tip=3\n"},
    {"empty file", "", "S", "k", "v", "[S]\nk=v\n"},
    {"empty file without section", "", "", "k", "v", "k=v\n"},
    {"new section at the end", "[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
    {"new section, last line without newline", "[A]\nx=1", "B", "k", "v",
     "[A]\nx=1\n[B]\nk=v\n"},
    {"new key at the end of the last section", "[S]\na=1\n", "S", "k", "v",
     "[S]\na=1\n\nk=v\n"},
    {"new key, last line without newline", "[S]\na=1", "S", "k", "v", "[S]\na=1\nk=v\n"},
    {"new key before the next section", "[S]\na=1\n[T]\nb=2\n", "S", "k", "v",
     "[S]\na=1\nk=v\n\n[T]\nb=2\n"},
    {"new key when [ without ] ends the section", "[S]\na=1\n[broken\n", "S", "k", "v",
     "[S]\na=1\nk=v\n\n[broken\n"},
    {"replaced key in the caller's case, comment gone", "[settings]\nTIP = 3 ; note\nx=1\n",
     "Settings", "tip", "4", "[settings]\ntip=4\nx=1\n"},
    {"replaced key written with =", "[S]\nk: 1\n", "S", "k", "2", "[S]\nk=2\n"},
    {"only the first of two equal keys", "[S]\nk=1\nk=2\n", "S", "k", "9", "[S]\nk=9\nk=2\n"},
    {"first section of two with the same name", "[S]\na=1\n[S]\nk=1\n", "S", "k", "2",
     "[S]\na=1\nk=2\n\n[S]\nk=1\n"},
    {"blanks inside brackets are another section", "[ S ]\nk=1\n", "S", "k", "2",
     "[ S ]\nk=1\n\n[S]\nk=2\n"},
    {"key before the first header", "k=1\n[S]\nk=2\n", "", "k", "9", "k=9\n\n[S]\nk=2\n"},
    {"new key before the first header", "; c\n[S]\nk=2\n", "", "k", "9",
     "; c\nk=9\n\n[S]\nk=2\n"},
    {"commented-out key is not replaced", "[S]\n;k=1\n", "S", "k", "2", "[S]\n;k=1\n\nk=2\n"},

    // Normalisation of the copied lines.
    {"indentation and blank lines", "  ; top\n\n  [A]\n\n   x = 1\n\n\n[S]\n   a=1\n\n  [T]\n  b=2\n\n",
     "S", "a", "5", "; top\n\n[A]\nx = 1\n\n[S]\na=5\n\n[T]\nb=2\n"},
    {"no blank line before a header at the top", "\n\n  [S]\na=1\n", "S", "a", "2", "[S]\na=2\n"},
    {"blank lines before the next header", "[S]\na=1\n\n\n\n[T]\n", "S", "k", "v",
     "[S]\na=1\nk=v\n\n[T]\n"},
    {"white-space-only lines dropped", "[S]\n \t \na=1\n\t\n", "S", "a", "2", "[S]\na=2\n"},
    {"CRLF lines kept as they are", "[S]\r\n  a=1\r\n[T]\r\n", "S", "a", "2",
     "[S]\r\na=2\n\n[T]\r\n"},
};

// gtest prints a parameter through this overload, so a failure names the case by its description
// instead of dumping the struct's pointers.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.what;
}

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

// Each row is checked three ways: the exact bytes, the value read back through profile_GetString,
// and the absence of a leftover temporary file.
TEST_P(ProfileWrite, PlacesTheKeyAndNormalisesTheFile)
{
    const WriteCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    if (c.before != nullptr) {
        WriteFile(file, c.before);
    }
    // ASSERT rather than EXPECT, because the file checks below mean nothing when the write reports
    // failure (anything but 1).
    ASSERT_EQ(profile_PutString(c.section, c.key, c.value, file.c_str()), 1);
    EXPECT_EQ(ReadFile(file), c.after);
    EXPECT_EQ(ReadValue(file, c.section, c.key), c.value);
    // TempNameOf swaps the last character for '~', so "karveleditor.ini" is checked as
    // "karveleditor.in~".
    EXPECT_FALSE(Exists(TempNameOf(file)));
}

// Test names come from the descriptions, with every character that is not a letter or digit turned
// into '_'. Two descriptions that differ only in punctuation would give the same name, which gtest
// rejects.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) {
                             return TestNameOf(info.param.what);
                         });

// Inode and modification time together tell apart the two ways a file can change: a new inode
// means it was replaced by rename, and a new mtime on the same inode means it was written in
// place.
struct FileId {
    ino_t inode;
    timespec mtime;
};

FileId IdOf(const std::string& path)
{
    struct stat st {};
    // When stat fails the test is marked failed, but a zeroed id is still returned so the caller
    // can go on.
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return {st.st_ino, st.st_mtim};
}

// Moves the file's modification time to a fixed moment long past, so that
// any write, however soon, shows.
void AgeFile(const std::string& path)
{
    // The first entry sets the access time and the second the modification time. Flags 0 follow a
    // symlink to its target.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
}

// Every case already holds a value that reads back equal to the requested one, so the write
// reports success without touching the file. The first case shows that a differing key or section
// case, extra blanks, a comment and trailing blank lines do not count as changes.
TEST(ProfileWriteUnchanged, LeavesTheFileUntouched)
{
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"[settings]\n   TIP = 3   ; note\n\n\n", "Settings", "tip", "3"},
        {"[S]\nk=\"a;b\"\n", "S", "k", "a;b"},
        {"[S]\nk=\"say \\\"hi\\\" \"\n", "S", "k", "say \"hi\" "},
        {"[S]\nk=\n", "S", "k", ""},
        {"  k = v\n[S]\n", "", "k", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const std::string file = dir.File("karveleditor.ini");
        WriteFile(file, c.file);
        // Ageing happens before the first IdOf, so even a rewrite within the same clock tick would
        // move the mtime.
        AgeFile(file);
        const FileId before = IdOf(file);
        EXPECT_EQ(profile_PutString(c.section, c.key, c.value, file.c_str()), 1);
        const FileId after = IdOf(file);
        EXPECT_EQ(ReadFile(file), c.file);
        // An equal inode rules out a rename over the file, and an equal mtime rules out a write
        // into it.
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_EQ(after.mtime.tv_sec, before.mtime.tv_sec);
        EXPECT_EQ(after.mtime.tv_nsec, before.mtime.tv_nsec);
        EXPECT_FALSE(Exists(TempNameOf(file)));
    }
}

// Key and section names match regardless of case, but values are compared exactly, so "abc" to
// "ABC" is a real change.
TEST(ProfileWriteUnchanged, ValueThatDiffersOnlyInCaseIsRewritten)
{
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    WriteFile(file, "[S]\nk=abc\n");
    const FileId before = IdOf(file);
    EXPECT_EQ(profile_PutString("S", "k", "ABC", file.c_str()), 1);
    EXPECT_EQ(ReadFile(file), "[S]\nk=ABC\n");
    // The new file was renamed over the old one, not written into it.
    EXPECT_NE(IdOf(file).inode, before.inode);
}

// Whatever has the temporary name, a leftover of an interrupted write, a
// link or a folder, is left as it is: the copy takes a fresh name beside it.
TEST(ProfileWriteTemporary, FilesAtTheTemporaryNameLeftAlone)
{
    // Each case plants something at the temporary name. other.txt is the link target, and its
    // unchanged content shows that the write did not go through the link.
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    const std::string other = dir.File("other.txt");
    const struct {
        const char* what;
        void (*plant)(const std::string& temporary, const std::string& other);
    } cases[] = {
        {"a leftover", [](const std::string& t, const std::string&) { WriteFile(t, "left over\n"); }},
        {"a symlink", [](const std::string& t, const std::string& o) { ::symlink(o.c_str(), t.c_str()); }},
        {"a hard link", [](const std::string& t, const std::string& o) { ::link(o.c_str(), t.c_str()); }},
        {"a folder", [](const std::string& t, const std::string&) { ::mkdir(t.c_str(), 0755); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all, because the previous case may have left a folder there. The settings file
        // itself is rewritten fresh each time.
        std::filesystem::remove_all(TempNameOf(file));
        WriteFile(file, "[S]\nk=1\n");
        WriteFile(other, "unrelated\n");
        c.plant(TempNameOf(file), other);
        EXPECT_EQ(profile_PutString("S", "k", "2", file.c_str()), 1);
        EXPECT_EQ(ReadFile(file), "[S]\nk=2\n");
        EXPECT_EQ(ReadFile(other), "unrelated\n");
        EXPECT_TRUE(Exists(TempNameOf(file)));
        // Three entries: the settings file, other.txt and the planted object. The fresh temporary
        // name the copy used must be gone.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  3);
    }
}

TEST(ProfileWriteTemporary, FileNameEndingInTildeRewrittenThroughAFreshName)
{
    // The temporary name would be the file's own name.
    TempDir dir;
    // Here TempNameOf(file) equals file itself.
    const std::string file = dir.File("karveleditor.in~");
    WriteFile(file, "[S]\nk=1\n");
    // The unchanged-value path runs first, then a real rewrite. Afterwards the folder must hold
    // only the file.
    EXPECT_EQ(profile_PutString("S", "k", "1", file.c_str()), 1); // nothing to change
    EXPECT_EQ(profile_PutString("S", "k", "2", file.c_str()), 1);
    EXPECT_EQ(ReadFile(file), "[S]\nk=2\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// One quoting case: the value passed, the key line expected in the file, and what
// profile_GetString then returns.
struct QuoteCase {
    const char* value;
    const char* line; // as written
    const char* readBack;
};

// From the rows: values containing ';' or '#', or ending in a space, are quoted; a '"' is quoted
// and escaped as \"; backslashes alone, leading blanks and a trailing tab stay unquoted. Leading
// blanks and the tab are lost on reading back, as "  leading" shows.
const QuoteCase kQuoteCases[] = {
    {"plain text", "k=plain text\n", "plain text"},
    {"", "k=\n", ""},
    {"ends with space ", "k=\"ends with space \"\n", "ends with space "},
    {"  leading", "k=  leading\n", "leading"},
    {"  both ", "k=\"  both \"\n", "  both "},
    {"a;b", "k=\"a;b\"\n", "a;b"},
    {"a#b", "k=\"a#b\"\n", "a#b"},
    {"say \"hi\"", "k=\"say \\\"hi\\\"\"\n", "say \"hi\""},
    {"\"", "k=\"\\\"\"\n", "\""},
    {"\"\"", "k=\"\\\"\\\"\"\n", "\"\""},
    {"C:\\dir\\", "k=C:\\dir\\\n", "C:\\dir\\"},        // backslashes alone: no quoting
    {"a\\\"b", "k=\"a\\\\\"b\"\n", "a\\\"b"},            // backslashes are not doubled
    {"x;\\", "k=\"x;\\\"\n", "x;\\"},                    // a final backslash before the closing quote
    {"tab at end\t", "k=tab at end\t\n", "tab at end"}, // only a space causes quoting
    {"\xC3\xA9t\xC3\xA9", "k=\xC3\xA9t\xC3\xA9\n", "\xC3\xA9t\xC3\xA9"},
};

// Each value goes through three steps: replacing an existing key, writing the same value again (no
// change), and adding the key to an empty section before [T].
TEST(ProfileWriteQuoting, WritesTheQuotedFormAndReadsItBack)
{
    for (const QuoteCase& c : kQuoteCases) {
        SCOPED_TRACE(c.value);
        TempDir dir;
        const std::string file = dir.File("karveleditor.ini");
        WriteFile(file, "[S]\nk=old\n[T]\n");
        ASSERT_EQ(profile_PutString("S", "k", c.value, file.c_str()), 1);
        EXPECT_EQ(ReadFile(file), std::string("[S]\n") + c.line + "\n[T]\n");
        EXPECT_EQ(ReadValue(file, "S", "k"), c.readBack);

        // The same value again changes nothing when it reads back the same.
        const std::string written = ReadFile(file);
        ASSERT_EQ(profile_PutString("S", "k", c.value, file.c_str()), 1);
        EXPECT_EQ(ReadFile(file), written);

        // Added before the next section, the key line takes the same form.
        WriteFile(file, "[S]\n[T]\n");
        ASSERT_EQ(profile_PutString("S", "k", c.value, file.c_str()), 1);
        EXPECT_EQ(ReadFile(file), std::string("[S]\n") + c.line + "\n[T]\n");
    }
}

// 507 characters plus the two brackets make a 509-character header line.
TEST(ProfileWriteLimits, SectionNameIsCutTo507Characters)
{
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    const std::string section(600, 's');
    ASSERT_EQ(profile_PutString(section.c_str(), "k", "v", file.c_str()), 1);
    const std::string header = "[" + section.substr(0, 507) + "]\n";
    EXPECT_EQ(ReadFile(file), header + "k=v\n");
    EXPECT_EQ(ReadValue(file, section.substr(0, 507).c_str(), "k"), "v");
}

// The key is cut to 508 characters, so the line's 509-character budget leaves 509 - 1 - key length
// for the value. With a 505-character key that is 3 bytes, enough for "a" inside quotes. With a
// 1-character key, 505 bytes fit inside the quotes, so 504 x's leave one byte, too few for \", and
// the quote is dropped.
TEST(ProfileWriteLimits, KeyLineStaysWithin509Characters)
{
    struct Case {
        size_t keyLength;
        std::string value;
        std::string valueText; // written after the "="
    };
    const std::string x505(505, 'x');
    const Case cases[] = {
        {600, "v", ""},                           // key cut to 508: no room left for the value
        {508, "v", ""},
        {507, "a;b", "a"},                        // fewer than 3 bytes left: unquoted
        {506, "a;b", "a;"},
        {505, "a;b", "\"a\""},                    // quoted, cut inside the quotes
        {504, "a;b", "\"a;\""},
        {503, "a;b", "\"a;b\""},
        {500, "abcdefghij", "abcdefgh"},
        // A quote that does not fit with its backslash is left out whole.
        {1, std::string(504, 'x') + "\"yy", "\"" + std::string(504, 'x') + "\""},
        {1, std::string(503, 'x') + "\"yy", "\"" + std::string(503, 'x') + "\\\"\""},
        {1, x505 + "; and more", "\"" + x505 + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key length " + std::to_string(c.keyLength) + ", value " +
                     c.value.substr(0, 12));
        TempDir dir;
        const std::string file = dir.File("karveleditor.ini");
        const std::string key(c.keyLength, 'k');
        ASSERT_EQ(profile_PutString("S", key.c_str(), c.value.c_str(), file.c_str()), 1);
        // substr leaves keys shorter than 508 whole.
        const std::string line = key.substr(0, 508) + "=" + c.valueText + "\n";
        EXPECT_EQ(ReadFile(file), "[S]\n" + line);
        // 510 counts the newline.
        EXPECT_LE(line.size(), 510u);
    }
}

TEST(ProfileWriteLimits, LongValueIsCutWhereverTheKeyLineGoes)
{
    // The ';' forces quoting: "k=" and two quotes take 4 of the 509 characters, which leaves 505
    // for "a;" and 503 x's.
    const std::string value = "a;" + std::string(600, 'x');
    const std::string line = "k=\"a;" + std::string(503, 'x') + "\"\n"; // 509 characters + newline
    struct Case {
        const char* what;
        const char* before;
        const char* section;
        std::string after;
    };
    const Case cases[] = {
        {"new file", nullptr, "S", "[S]\n" + line},
        {"new section", "[A]\n", "S", "[A]\n\n[S]\n" + line},
        {"replaced key", "[S]\nk=1\n[T]\n", "S", "[S]\n" + line + "\n[T]\n"},
        {"end of the file", "[S]\na=1\n", "S", "[S]\na=1\n\n" + line},
        {"new file without section", nullptr, "", line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.File("karveleditor.ini");
        if (c.before != nullptr) {
            WriteFile(file, c.before);
        }
        ASSERT_EQ(profile_PutString(c.section, "k", value.c_str(), file.c_str()), 1);
        EXPECT_EQ(ReadFile(file), c.after);
        // The same 505-character prefix reads back wherever the line was placed.
        EXPECT_EQ(ReadValue(file, c.section, "k"), value.substr(0, 505));
    }
}

// Old lines longer than any line the library writes are copied whole, not cut or split.
// readsNextLine is false when the text after the first 511 characters is "[x]": a reader that
// splits there sees a header, so a=1 would fall under another section.
TEST(ProfileWriteLongLines, SurviveARewriteWhole)
{
    struct Case {
        const char* what;
        std::string line; // a line of the old file, with its newline
        bool readsNextLine; // false: the second piece reads as a header
    };
    const Case cases[] = {
        {"600 characters", "; " + std::string(598, 'c') + "\n", true},
        {"511 characters and the newline", ";" + std::string(510, 'c') + "\n", true},
        {"blanks where the first piece ends", ";" + std::string(510, 'c') + "   tail\n", true},
        {"[ where the first piece ends", ";" + std::string(510, 'c') + "[x]\n", false},
        {"blank line after a full piece", ";" + std::string(510, 'c') + "\n\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.File("karveleditor.ini");
        WriteFile(file, "[A]\n" + c.line + "a=1\n[S]\nk=1\n");
        ASSERT_EQ(profile_PutString("S", "k", "2", file.c_str()), 1);
        // Only the long line through its first newline is kept. The extra blank line of the last
        // case is dropped like the other blank lines inside a section.
        const std::string kept = c.line.substr(0, c.line.find('\n') + 1);
        EXPECT_EQ(ReadFile(file), "[A]\n" + kept + "a=1\n\n[S]\nk=2\n");
        if (c.readsNextLine) {
            EXPECT_EQ(ReadValue(file, "A", "a"), "1");
        }
    }
}

TEST(ProfilePutLong, WritesTheFullDecimalText)
{
    struct Case {
        long value;
        std::string text;
    };
    // LONG_MIN has no positive counterpart in long, so it and LONG_MIN + 1 check that negatives
    // are written without overflow. profile_GetLong must then return the same number.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {1234567890, "1234567890"},
        {LONG_MAX, std::to_string(LONG_MAX)},
        {LONG_MIN, std::to_string(LONG_MIN)},
        {LONG_MIN + 1, std::to_string(LONG_MIN + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        const std::string file = dir.File("karveleditor.ini");
        ASSERT_EQ(profile_PutLong("Position", "X", c.value, file.c_str()), 1);
        EXPECT_EQ(ReadFile(file), "[Position]\nX=" + c.text + "\n");
        EXPECT_EQ(profile_GetLong("Position", "X", file.c_str()), c.value);
    }
}

} // namespace
