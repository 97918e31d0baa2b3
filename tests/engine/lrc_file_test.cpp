// LRC files: sylt_ReadLrc turns lyric lines into table-layout LrcText and
// keeps the ID tags; sylt_WriteLrc writes the export layout.
#include "sylt.h"
#include "sylt_calls.h"
#include "test_files.h"
#include "textbuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

using namespace karvel::testing;

namespace {

using Text = std::optional<std::string>;

// Turns a record field into an optional, so that a missing field and an empty one compare
// differently, as EmptyTitle needs.
std::optional<std::string> Field(const char* text)
{
    return text != nullptr ? Text(text) : std::nullopt;
}

// Gives the record its own heap copy of the text, or null for null, which the test later hands to
// sylt_FreeTag.
char* Owned(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
}

// Stays -1 until sylt_ReadLrc runs, which keeps it distinct from the 1 and 0 the tests expect from
// that call.
struct ReadResult {
    int result = -1;
    Text lrc, title, artist, album;
};

// Reads bytes as an LRC file into a record whose lrc starts as initialLrc.
ReadResult ReadLrcBytes(const std::string& bytes, const char* initialLrc = nullptr)
{
    FILE* fp = MemoryFile(bytes);
    ID3TAG tag{};
    // A non-null initialLrc lets a test see whether reading keeps or replaces an lrc already in
    // the record.
    tag.lrc = Owned(initialLrc);
    ReadResult read;
    read.result = sylt_ReadLrc(fp, &tag);
    EXPECT_EQ(txtbuf_Get(), nullptr) << "the text buffer must be released on return";
    // The fields are copied out before sylt_FreeTag releases them; in the other order the copies
    // would read freed memory.
    read.lrc = Field(tag.lrc);
    read.title = Field(tag.title);
    read.artist = Field(tag.artist);
    read.album = Field(tag.album);
    sylt_FreeTag(&tag);
    std::fclose(fp);
    return read;
}

// A UTF-16 file with its byte-order mark.
std::string Utf16File(std::u16string_view text, bool bigEndian)
{
    // The byte-order mark comes first, FE FF for big-endian and FF FE for little-endian, followed
    // by the text in that byte order.
    return bigEndian ? B("\xFE\xFF") + Utf16Be(text) : B("\xFF\xFE") + Utf16Le(text);
}

// ---- Reading ----

struct ReadCase {
    const char* name;
    std::string file;
    // The expected table-layout lrc. It is nullopt when the file holds no lyric line, so the lrc
    // of the empty record stays null.
    Text lrc;
    // Expected ID tags; any left unset must stay null after reading.
    Text title = std::nullopt;
    Text artist = std::nullopt;
    Text album = std::nullopt;
};

// Each file is read into an empty record. The expected lrc keeps the file's line order and turns
// every line end, CR LF included, into a single newline; only lyric lines and the ti, ar and al
// tags leave a trace.
const ReadCase kReadCases[] = {
    // Word stamps split a lyric line into entries: a space before a stamp
    // becomes the " " marker, a glued syllable gets "_".
    {"WordStamps", "[00:12.50]Hello <00:13.00>wor<00:13.40>ld\n",
     "[00:12.50]Hello\n[00:13.00] wor\n[00:13.40]_ld\n"},
    {"OnlyTheFirstTagMakesAnEntry", "[00:01.00][00:05.00]Chorus\n", "[00:01.00][00:05.00]Chorus\n"},
    {"EmptyText", "[00:03.00]\n", "[00:03.00]\n"},
    {"LeadingSpaceGetsHash", "[00:03.00] sky\n", "[00:03.00]# sky\n"},
    {"LeadingHyphenGetsHash", "[00:03.00]- yes\n", "[00:03.00]#- yes\n"},
    {"LeadingUnderscoreGetsHash", "[00:03.00]_x\n", "[00:03.00]#_x\n"},
    {"LeadingTabGetsHash", "[00:03.00]\tx\n", "[00:03.00]#\tx\n"},
    {"LessThanThatIsNoStampStaysText", "[00:04.00]I <3 you\n", "[00:04.00]I <3 you\n"},
    {"HyphenSyllableGetsNoMarker", "[00:05.00]a<00:05.50>-b\n", "[00:05.00]a\n[00:05.50]-b\n"},
    {"TabBeforeStampBecomesSpaceMarker", "[00:01.00]a\t<00:02.00>b\n",
     "[00:01.00]a\n[00:02.00] b\n"},
    {"EmptyWordStampStaysText", "[00:01.00]a<>b\n", "[00:01.00]a<>b\n"},
    {"EmptyLineTagIsIgnored", "[]no time\n[00:01.00]x\n", "[00:01.00]x\n"},
    {"LeadingWhiteSpacePassedOver", " \t [00:01.00]x\n", "[00:01.00]x\n"},
    {"LastLineWithoutNewline", "[00:01.00]a\n[00:02.00]b", "[00:01.00]a\n[00:02.00]b"},
    {"FileOrderKept", "[00:09.00]late\n[00:01.00]early\n", "[00:09.00]late\n[00:01.00]early\n"},
    {"OtherLinesIgnored", "plain text\n[x]\n\n[00:01.00]x\n", "[00:01.00]x\n"},
    {"NoLyricLines", "just text\n", std::nullopt},
    {"EmptyFile", "", std::nullopt},

    // ID tags: the value runs from the fifth character to the first "]",
    // nothing trimmed; the key ignores case; a later tag wins.
    {"TitleKeyIgnoresCase", "[TI:Song]\n", std::nullopt, "Song"},
    {"TitleSpacesKept", "[ti: Song ]\n", std::nullopt, " Song "},
    {"EmptyTitle", "[ti:]\n", std::nullopt, ""},
    {"ValueEndsAtFirstBracket", "[ti:A]B]\n", std::nullopt, "A"},
    {"SecondArtistWins", "[ar:First]\n[ar:Second]\n", std::nullopt, std::nullopt, "Second"},
    {"AllThree", "[ti:T]\n[ar:A]\n[Al:B]\n[00:01.00]x\n", "[00:01.00]x\n", "T", "A", "B"},
    {"OtherTagsIgnored", "[offset:+250]\n[re:Halvorn Karvel Editor]\n[length:3:00]\n",
     std::nullopt},

    // Encodings and line ends.
    {"Utf8ByteOrderMarkSkipped", "\xEF\xBB\xBF[ti:Song]\n[00:01.00]x\n", "[00:01.00]x\n", "Song"},
    {"Utf16LittleEndian", Utf16File(u"[ti:S\u00F8ng]\r\n[00:01.00]Gr\u00FC\u00DFe\r\n", false),
     "[00:01.00]Grüße\n", "Søng"},
    {"Utf16BigEndian", Utf16File(u"[00:01.00]\u4E16<00:02.00>\u754C\n", true),
     "[00:01.00]世\n[00:02.00]_界\n"},
    {"Latin1ConvertedToUtf8",
     "[ti:Caf\xE9]\n"
     "[00:01.00]Gr\xFC\xDF"
     "e\n",
     "[00:01.00]Grüße\n", "Café"},
    {"Utf8KeptAsIs", "[00:01.00]Grüße\n", "[00:01.00]Grüße\n"},
    {"CrLfLineEnds", "[ti:Song]\r\n[00:01.00]a\r\n[00:02.00]b <00:02.50>c\r\n",
     "[00:01.00]a\n[00:02.00]b\n[00:02.50] c\n", "Song"},

    // A line is read whole, however long: nothing after byte 511 is cut off
    // into a line of its own.
    {"LongLineReadWhole", "[00:01.00]" + std::string(600, 'a') + "<00:02.00>b\n",
     "[00:01.00]" + std::string(600, 'a') + "\n[00:02.00]_b\n"},
    {"LongIdTagReadWhole", "[ti:" + std::string(700, 't') + "]\n", std::nullopt,
     std::string(700, 't')},

    // A zero byte cannot stand in LrcText; it must not cut the line short
    // and glue the next lyric line onto this one.
    {"ZeroByteInLine", B("[00:01.00]a\0b\n[00:02.00]c\n"), "[00:01.00]ab\n[00:02.00]c\n"},
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class LrcRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LrcRead, Reads)
{
    const ReadCase& c = GetParam();
    const ReadResult read = ReadLrcBytes(c.file);
    // Every case gives 1, including the empty file and files without lyric lines.
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.lrc, c.lrc);
    EXPECT_EQ(read.title, c.title);
    EXPECT_EQ(read.artist, c.artist);
    EXPECT_EQ(read.album, c.album);
}

INSTANTIATE_TEST_SUITE_P(Lines, LrcRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no lyric line in the file, the lrc already in the record is left as it was, while the title
// from the file is still stored.
TEST(LrcReadRecord, FileWithoutLyricLinesKeepsEarlierLrc)
{
    const ReadResult read = ReadLrcBytes("[ti:Song]\n", "[00:09.00]old\n");
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.lrc, Text("[00:09.00]old\n"));
    EXPECT_EQ(read.title, Text("Song"));
}

// Any lyric line makes the file's text replace the earlier lrc completely rather than add to it.
TEST(LrcReadRecord, LyricLinesReplaceEarlierLrc)
{
    const ReadResult read = ReadLrcBytes("[00:01.00]new\n", "[00:09.00]old\n");
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.lrc, Text("[00:01.00]new\n"));
}

// An allocator that fails every request, for use with txtbuf_SetAllocator.
void* FailAllocation(size_t)
{
    return nullptr;
}

TEST(LrcReadRecord, NoMemoryForTheTextGivesZeroAndNoLrc)
{
    txtbuf_SetAllocator(FailAllocation);
    const ReadResult read = ReadLrcBytes("[ti:Song]\n[00:01.00]x\n", "[00:09.00]old\n");
    // The allocator is reset with nullptr right after the read, before any check can fail, so
    // later tests do not run with the failing one.
    txtbuf_SetAllocator(nullptr);
    // A failed read gives 0 and leaves no lrc, not even the earlier one the record started with.
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.lrc, std::nullopt);
}

// ---- Writing ----

struct WriteCase {
    const char* name;
    // A null title, artist, album or lrc is left out of the record.
    const char* title;
    const char* artist;
    const char* album;
    const char* lrc;
    const char* file;
};

// In every case sylt_WriteLrc writes ti, ar and al lines in that order for the fields present,
// then the re line, then the lrc exactly as stored. No newline is added after the lrc, and a null
// lrc writes nothing after the re line.
const WriteCase kWriteCases[] = {
    {"AllTags", "Song", "Band", "Record", "[00:01.00]a<00:01.50>b\n",
     "[ti:Song]\n"
     "[ar:Band]\n"
     "[al:Record]\n"
     "[re:Halvorn Karvel Editor]\n"
     "[00:01.00]a<00:01.50>b\n"},
    {"NoTags", nullptr, nullptr, nullptr, "[00:01.00]a\n",
     "[re:Halvorn Karvel Editor]\n"
     "[00:01.00]a\n"},
    {"OnlyArtist", nullptr, "Band", nullptr, "[00:01.00]a",
     "[ar:Band]\n"
     "[re:Halvorn Karvel Editor]\n"
     "[00:01.00]a"},
    {"TitleAndAlbum", "Song", nullptr, "Record", "",
     "[ti:Song]\n"
     "[al:Record]\n"
     "[re:Halvorn Karvel Editor]\n"},
    {"NoLrc", "Song", nullptr, nullptr, nullptr,
     "[ti:Song]\n"
     "[re:Halvorn Karvel Editor]\n"},
    // Raw bytes, no escaping: a "%" or a "]" in a value is written as it is.
    {"ValuesUnescaped", "100% ]", nullptr, nullptr, "[00:01.00]50%\n",
     "[ti:100% ]]\n"
     "[re:Halvorn Karvel Editor]\n"
     "[00:01.00]50%\n"},
    {"Utf8Unchanged", "Grüße", nullptr, nullptr, "[00:01.00]世界\n",
     "[ti:Grüße]\n"
     "[re:Halvorn Karvel Editor]\n"
     "[00:01.00]世界\n"},
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class LrcWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(LrcWrite, ExportLayout)
{
    const WriteCase& c = GetParam();
    ID3TAG tag{};
    tag.title = Owned(c.title);
    tag.artist = Owned(c.artist);
    tag.album = Owned(c.album);
    tag.lrc = Owned(c.lrc);
    // A real temporary file is used, so the test can rewind and read back exactly what
    // sylt_WriteLrc wrote.
    FILE* fp = std::tmpfile();
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(sylt_WriteLrc(fp, &tag), 1);
    std::string written;
    std::rewind(fp);
    // Reading byte by byte until EOF lets a missing final newline show up in the comparison.
    for (int ch; (ch = std::fgetc(fp)) != EOF;) {
        written += static_cast<char>(ch);
    }
    std::fclose(fp);
    // sylt_FreeTag releases the copies made by Owned.
    sylt_FreeTag(&tag);
    EXPECT_EQ(written, c.file);
}

INSTANTIATE_TEST_SUITE_P(Records, LrcWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LrcWriteFailure, FullDeviceGivesZero)
{
    // Every write to /dev/full fails for lack of space, so sylt_WriteLrc must report 0 instead of
    // 1.
    FILE* fp = std::fopen("/dev/full", "w");
    if (fp == nullptr) {
        // Systems without the device skip the test instead of failing it.
        GTEST_SKIP() << "/dev/full is not available";
    }
    ID3TAG tag{};
    tag.title = Owned("Song");
    tag.lrc = Owned("[00:01.00]a\n");
    EXPECT_EQ(sylt_WriteLrc(fp, &tag), 0);
    std::fclose(fp);
    sylt_FreeTag(&tag);
}

} // namespace
