/*
 * Converts SYLT frame bodies into LRC text in two layouts. In the table layout each timed item
 * gets its own row, with '_' marking a continuation and '#' marking a line start that would
 * otherwise read as one. In the file layout line stamps go in brackets and word stamps in angle
 * brackets. Bodies are built with SyltBody or Utf16Sylt and passed through SyltToLrc; Convert also
 * requires that the text buffer ends up empty and the result is valid UTF-8. Cases cover rounding,
 * stamp values, line starts, text encodings, malformed bodies, random bytes and failed
 * allocations.
 */
#include <gtest/gtest.h>

#include "sylt.h"
#include "sylt_calls.h"
#include "tag_builder.h"
#include "test_files.h"
#include "text_encoding.h"
#include "textbuffer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace karvel::testing;
using karvel::text::IsValidUtf8;

namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// A SYLT body under a UTF-16 encoding: the descriptor and texts are given as
// raw bytes (with their byte-order marks, if any); each gets a two-byte
// terminator.
std::string Utf16Sylt(uint8_t encoding, const std::string& descriptor, const Entries& entries)
{
    std::string body;
    body += static_cast<char>(encoding); // text encoding
    body += "eng";                        // language
    body += '\x02';                       // time stamp format: milliseconds
    body += '\x01';                       // content type: lyrics
    // The two-byte terminator is written whatever the encoding byte says; each stamp follows as a
    // four-byte big-endian number.
    body += descriptor + B("\0\0");
    for (const auto& [text, ms] : entries) {
        body += text + B("\0\0") + Be32(ms);
    }
    return body;
}

const std::string kLe = B("\xFF\xFE"); // byte-order mark, little-endian
const std::string kBe = B("\xFE\xFF"); // byte-order mark, big-endian

// Converts and checks what holds for every successful call: the text buffer
// is left empty and the result is valid UTF-8.
std::string Convert(const std::string& body, uint8_t flags, int mode)
{
    // "previous" stands in as the text already held; a success replaces it, and the invalid-body
    // cases expect it to stay.
    const LrcResult r = SyltToLrc(body, flags, mode, "previous");
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.bufferLeftEmpty);
    if (!r.lrc) {
        ADD_FAILURE() << "no lrc";
        return "";
    }
    // The result must be valid UTF-8 whatever the body's encoding, including the ISO-8859-1 and
    // unknown-encoding bodies below.
    EXPECT_TRUE(IsValidUtf8(*r.lrc)) << ::testing::PrintToString(*r.lrc);
    return *r.lrc;
}

TEST(SyltToLrc, WorkedExample)
{
    const std::string body = SyltBody({{"Hel", 12340},
                                       {"lo", 12800},
                                       {" world", 13000},
                                       {"\n- yes", 15000}},
                                      false, "lyrics");
    // "lo" continues the line and gets '_'; " world" starts with a space and needs no mark; "\n-
    // yes" starts a new line whose text begins with '-', so it gets '#'.
    EXPECT_EQ(Convert(body, 0, kLrcTableLayout),
              "[00:12.34]Hel\n"
              "[00:12.80]_lo\n"
              "[00:13.00] world\n"
              "[00:15.00]#- yes");
    EXPECT_EQ(Convert(body, 0, kLrcFileLayout),
              "[00:12.34]Hel<00:12.80>lo<00:13.00> world\n"
              "[00:15.00]- yes");
    // Any mode but 0 is the file layout.
    EXPECT_EQ(Convert(body, 0, 2), Convert(body, 0, kLrcFileLayout));
}

TEST(SyltToLrc, RoundsToHundredths)
{
    struct Case {
        uint32_t ms;
        std::string stamp; // empty: the item has no time
    };
    // Rounding is to the nearest hundredth with 5 ms going up: 5 gives .01 and 4 gives .00, while
    // 59995 gives 60.00 s, which carries into the minutes. Minutes are not limited to two digits
    // (6000000 ms is 100 minutes), and 0x7FFFFFFF means no time, giving empty brackets.
    const Case cases[] = {
        {1999, "00:02.00"},
        {61995, "01:02.00"},
        {59995, "01:00.00"}, // the carry reaches the minutes
        {5, "00:00.01"},
        {4, "00:00.00"},
        {0, "00:00.00"},
        {6000000, "100:00.00"},
        {359999995, "6000:00.00"},
        {0x7FFFFFFF, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // As the first item, and as an item that continues a line.
        const std::string first = SyltBody({{"b", c.ms}});
        // After "a", item b continues the line, so its stamp appears as "_b" in a table row and as
        // an angle-bracket stamp in the file layout.
        const std::string second = SyltBody({{"a", 1000}, {"b", c.ms}});
        EXPECT_EQ(Convert(first, 0, kLrcTableLayout), "[" + c.stamp + "]b");
        EXPECT_EQ(Convert(first, 0, kLrcFileLayout), "[" + c.stamp + "]b");
        EXPECT_EQ(Convert(second, 0, kLrcTableLayout), "[00:01.00]a\n[" + c.stamp + "]_b");
        EXPECT_EQ(Convert(second, 0, kLrcFileLayout), "[00:01.00]a<" + c.stamp + ">b");
    }
}

TEST(SyltToLrc, StampsAboveTheSigned32BitRangeKeepTheirItem)
{
    for (uint32_t ms : {0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(ms);
        const std::string lrc = Convert(SyltBody({{"a", 1000}, {"b", ms}, {"c", 2000}}), 0,
                                        kLrcFileLayout);
        // rfind from position 0 only matches at the start, so this checks that the text begins
        // with item a.
        EXPECT_EQ(lrc.rfind("[00:01.00]a<", 0), 0u) << lrc;
        // Only the order of the items is checked; how b's stamp is printed is left open.
        EXPECT_NE(lrc.find(">b<00:02.00>c"), std::string::npos) << lrc;
    }
}

struct LineCase {
    const char* name;
    Entries entries;
    std::string table;
    std::string file;
};

TEST(SyltToLrc, LineStarts)
{
    // A line starts at an entry whose text begins with LF, CR LF or CR, and the break is written
    // before that entry's stamp. An LF that sits inside or at the end of a text stays in place,
    // and an empty entry is a continuation with no text.
    const LineCase cases[] = {
        {"first entry starts a line", {{"a", 1000}}, "[00:01.00]a", "[00:01.00]a"},
        {"entry of a line feed only",
         {{"a", 1000}, {"\n", 2000}, {"b", 3000}},
         "[00:01.00]a\n[00:02.00][00:03.00]b",
         "[00:01.00]a\n[00:02.00][00:03.00]b"},
        {"empty entry",
         {{"a", 1000}, {"", 2000}, {"b", 3000}},
         "[00:01.00]a\n[00:02.00]\n[00:03.00]_b",
         "[00:01.00]a<00:02.00><00:03.00>b"},
        {"text ending with a line feed",
         {{"a\n", 1000}, {"b", 2000}},
         "[00:01.00]a\n[00:02.00]b",
         "[00:01.00]a\n[00:02.00]b"},
        {"line feed inside a text",
         {{"a\nb", 1000}, {"c", 2000}},
         "[00:01.00]a\nb\n[00:02.00]_c",
         "[00:01.00]a\nb<00:02.00>c"},
        {"CR LF before the tag",
         {{"a", 1000}, {"\r\nb", 2000}},
         "[00:01.00]a\r\n[00:02.00]b",
         "[00:01.00]a\r\n[00:02.00]b"},
        {"CR alone",
         {{"a", 1000}, {"\rb", 2000}},
         "[00:01.00]a\r[00:02.00]b",
         "[00:01.00]a\r[00:02.00]b"},
        {"two line feeds", {{"a", 1000}, {"\n\nb", 2000}}, "[00:01.00]a\n\n[00:02.00]b",
         "[00:01.00]a\n\n[00:02.00]b"},
        {"continuation starting above 0x7F",
         {{"a", 1000}, {"\xC3\xA9t\xC3\xA9", 2000}},
         "[00:01.00]a\n[00:02.00]_\xC3\xA9t\xC3\xA9",
         "[00:01.00]a<00:02.00>\xC3\xA9t\xC3\xA9"},
        {"continuations that carry their own mark",
         {{"a", 1000}, {"-b", 2000}, {" c", 3000}, {"\td", 4000}},
         "[00:01.00]a\n[00:02.00]-b\n[00:03.00] c\n[00:04.00]\td",
         "[00:01.00]a<00:02.00>-b<00:03.00> c<00:04.00>\td"},
        {"continuation starting with an underscore",
         {{"a", 1000}, {"_b", 2000}},
         "[00:01.00]a\n[00:02.00]__b",
         "[00:01.00]a<00:02.00>_b"},
        {"line starts that look like continuations",
         {{" a", 1000}, {"\n-b", 2000}, {"\n_c", 3000}, {"\nd", 4000}},
         "[00:01.00]# a\n[00:02.00]#-b\n[00:03.00]#_c\n[00:04.00]d",
         "[00:01.00] a\n[00:02.00]-b\n[00:03.00]_c\n[00:04.00]d"},
        {"no-time items",
         {{"\na", 0x7FFFFFFF}, {"b", 0x7FFFFFFF}},
         "\n[]a\n[]_b",
         "\n[]a<>b"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = SyltBody(c.entries);
        EXPECT_EQ(Convert(body, 0, kLrcTableLayout), c.table);
        EXPECT_EQ(Convert(body, 0, kLrcFileLayout), c.file);
    }
}

TEST(SyltToLrc, InvalidBodiesLeaveLrcAlone)
{
    // Encoding 0, "eng", stamp format 2, content type 1, and nothing after them.
    const std::string header = B("\0eng\x02\x01"); // encoding, language, format, type
    const std::string wideHeader = B("\x01" "eng\x02\x01");
    // A two-entry SyltBody is 7 header bytes, then "a\0" and its stamp (6 bytes), then "b\0" and
    // its stamp, so a cut at 18 bytes keeps only 3 of b's stamp bytes. Likewise the UTF-16 body is
    // 6 + 2 + 2 + 2 + 2 + 4 = 18 bytes, and a cut at 17 drops the last stamp byte.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"empty", ""},
        {"six bytes", header},
        {"descriptor without terminator", header + "lyrics"},
        {"entry without terminator", header + B("\0") + "abc"},
        {"stamp cut short", SyltBody({{"a", 1000}, {"b", 2000}}).substr(0, 7 + 6 + 5)},
        {"stamp of two bytes", header + B("\0" "abc\0" "\0\0")},
        {"text after the last entry", SyltBody({{"a", 1000}}) + "b"},
        {"UTF-16 descriptor ended by one zero", wideHeader + kLe + B("d\0")},
        {"UTF-16 entry without terminator", wideHeader + B("\0\0") + kLe + Utf16Le(u"a") + B("\0")},
        {"UTF-16 stamp cut short",
         Utf16Sylt(1, "", {{kLe + Utf16Le(u"a"), 1000}}).substr(0, 6 + 2 + 4 + 2 + 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LrcResult r = SyltToLrc(c.body, 0, kLrcTableLayout, "previous");
        EXPECT_EQ(r.result, 0);
        // On failure the text held before is kept as it was, and the buffer is still emptied.
        EXPECT_EQ(r.lrc, "previous");
        EXPECT_TRUE(r.bufferLeftEmpty);
        EXPECT_EQ(SyltToLrc(c.body, 0, kLrcFileLayout).result, 0);
    }
}

TEST(SyltToLrc, BodyWithoutEntriesGivesEmptyText)
{
    // A body that ends right after its descriptor converts successfully to an empty text, whatever
    // the encoding.
    const std::string bodies[] = {
        B("\0eng\x02\x01\0"),                     // seven bytes: empty descriptor only
        SyltBody({}, false, "lyrics"),
        Utf16Sylt(1, kLe + Utf16Le(u"lyrics"), {}),
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(::testing::PrintToString(body));
        EXPECT_EQ(Convert(body, 0, kLrcTableLayout), "");
        EXPECT_EQ(Convert(body, 0, kLrcFileLayout), "");
    }
}

// Stamps are plain numbers whatever the tag flags say; only 7F FF FF FF
// means no time.
TEST(SyltToLrc, StampsArePlainWhateverTheFlags)
{
    const struct {
        std::string stamp;
        uint8_t flags;
        std::string time;
    } cases[] = {
        {B("\x00\x00\x01\x48"), 0x80, "00:00.33"},
        {B("\x00\x00\x01\x48"), 0x00, "00:00.33"},
        {B("\x7F\x7F\x7F\x7F"), 0x80, "35651:02.14"}, // a time like any other
        {B("\x7F\xFF\xFF\xFF"), 0x00, ""},           // no time
        {B("\x7F\xFF\xFF\xFF"), 0x80, ""},           // no time
        {B("\x00\x00\x03\xE8"), 0xC0, "00:01.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stamp) + " flags " + std::to_string(c.flags));
        // The first 7 bytes are the header and an empty descriptor; "a" has stamp 0, so its own
        // time is the same under any reading of the flags.
        const std::string body = SyltBody({{"a", 0}}).substr(0, 7) + // header up to the entries
                                 B("a\0") + Be32(0) +        // 0 in both codings
                                 B("b\0") + c.stamp;
        EXPECT_EQ(Convert(body, c.flags, kLrcTableLayout), "[00:00.00]a\n[" + c.time + "]_b");
        // Here b is the only entry, so it starts the line and its stamp is in brackets.
        EXPECT_EQ(Convert(SyltBody({{"a", 0}}).substr(0, 7) + B("b\0") + c.stamp, c.flags,
                          kLrcFileLayout),
                  "[" + c.time + "]b");
        EXPECT_EQ(Convert(body, c.flags, kLrcFileLayout), "[00:00.00]a<" + c.time + ">b");
    }
}

TEST(SyltToLrc, TextsAreDecodedByTheEncodingByte)
{
    // Encoding 1 reads the mark on each string and falls back to little-endian without one; 2 is
    // big-endian; 3 is UTF-8; 0 is ISO-8859-1 unless the bytes form valid UTF-8; any other byte is
    // read one byte per character.
    const struct {
        const char* name;
        std::string body;
        std::string file;
    } cases[] = {
        {"UTF-16, a mark on each string",
         Utf16Sylt(1, kLe + Utf16Le(u"lyrics"),
                   {{kLe + Utf16Le(u"Caf\u00E9"), 1000},
                    {kBe + Utf16Be(u" \u00FC"), 2000},
                    {kLe + Utf16Le(u"\nNext"), 3000}}),
         "[00:01.00]Caf\xC3\xA9<00:02.00> \xC3\xBC\n[00:03.00]Next"},
        {"UTF-16 without marks is little-endian",
         Utf16Sylt(1, "", {{Utf16Le(u"Caf\u00E9"), 1000}}),
         "[00:01.00]Caf\xC3\xA9"},
        {"UTF-16 zeros across two units are no terminator",
         Utf16Sylt(1, kLe + Utf16Le(u"A\u0100"), {{kLe + Utf16Le(u"A\u0100"), 1000}}),
         "[00:01.00]A\xC4\x80"},
        {"UTF-16 empty texts, with and without mark",
         Utf16Sylt(1, kLe, {{kLe, 1000}, {"", 2000}, {kLe + Utf16Le(u"x"), 3000}}),
         "[00:01.00]<00:02.00><00:03.00>x"},
        {"UTF-16 surrogates, paired and not",
         Utf16Sylt(1, "",
                   {{kLe + Utf16Le(u"\U0001F600"), 1000},
                    {kLe + B("\x3D\xD8" "A\0"), 2000}}), // high surrogate, then "A"
         "[00:01.00]\xF0\x9F\x98\x80<00:02.00>\xEF\xBF\xBD" "A"},
        {"UTF-16BE",
         Utf16Sylt(2, Utf16Be(u"lyrics"), {{Utf16Be(u"Caf\u00E9"), 1000}, {Utf16Be(u"\nx"), 2000}}),
         "[00:01.00]Caf\xC3\xA9\n[00:02.00]x"},
        {"UTF-8",
         SyltBody({{"Caf\xC3\xA9", 1000}, {"\xE2\x82\xAC", 2000}}, false, "d\xC3\xA9", 3),
         "[00:01.00]Caf\xC3\xA9<00:02.00>\xE2\x82\xAC"},
        {"ISO-8859-1",
         SyltBody({{"caf\xE9", 1000}, {"\xFC", 2000}}, false, "", 0),
         "[00:01.00]caf\xC3\xA9<00:02.00>\xC3\xBC"},
        {"UTF-8 written under encoding 0",
         SyltBody({{"Caf\xC3\xA9", 1000}, {"\xC3\xBC", 2000}}, false, "", 0),
         "[00:01.00]Caf\xC3\xA9<00:02.00>\xC3\xBC"},
        {"invalid UTF-8 under encoding 3",
         SyltBody({{"caf\xE9", 1000}}, false, "", 3),
         "[00:01.00]caf\xC3\xA9"},
        {"unknown encoding byte is single-byte",
         SyltBody({{"abc", 1000}}, false, "", 9),
         "[00:01.00]abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Convert(c.body, 0, kLrcFileLayout), c.file);
    }

    // The table markers look at the decoded text.
    const std::string wide = Utf16Sylt(1, "", {{kLe + Utf16Le(u"a"), 1000},
                                                {kLe + Utf16Le(u"\u00E9"), 2000},
                                                {kLe + Utf16Le(u"\n-x"), 3000}});
    // "é" is a continuation that gets '_', and "\n-x" starts a line with '-', so it gets '#'.
    EXPECT_EQ(Convert(wide, 0, kLrcTableLayout), "[00:01.00]a\n[00:02.00]_\xC3\xA9\n[00:03.00]#-x");
}

TEST(SyltToLrc, ArbitraryBytesGiveValidUtf8OrFailCleanly)
{
    // A fixed seed gives the same 400 bodies on every run; each step is a linear congruential
    // update, and its upper bits supply the byte.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    for (int round = 0; round < 400; ++round) {
        std::string body = B("\0eng\x02\x01");
        // The encoding byte cycles through 0 to 4.
        body[0] = static_cast<char>(round % 5);
        const int length = next() % 64;
        for (int i = 0; i < length; ++i) {
            const uint8_t b = next();
            // Mapping every byte below 40 to zero makes string terminators common, so many bodies
            // get past the descriptor.
            body += static_cast<char>(b < 40 ? 0 : b); // plenty of terminators
        }
        SCOPED_TRACE(::testing::PrintToString(body));
        for (int mode : {kLrcTableLayout, kLrcFileLayout}) {
            // No previous text is passed here, so a failure must leave no text at all.
            const LrcResult r = SyltToLrc(body, round % 2 ? 0x80 : 0, mode);
            EXPECT_TRUE(r.bufferLeftEmpty);
            if (r.result == 1) {
                ASSERT_TRUE(r.lrc.has_value());
                EXPECT_TRUE(IsValidUtf8(*r.lrc));
            } else {
                EXPECT_FALSE(r.lrc.has_value());
            }
        }
    }
}

// Allocations of the text buffer fail: the conversion stops and says so.
TEST(SyltToLrc, OutOfMemoryReleasesLrcAndTheBuffer)
{
    // Every allocation of the text buffer now fails.
    txtbuf_SetAllocator([](size_t) -> void* { return nullptr; });
    const LrcResult r = SyltToLrc(SyltBody({{"Hel", 12340}, {"lo", 12800}}), 0, kLrcTableLayout,
                                  "previous");
    // The default allocator comes back before the checks, so later conversions are not affected.
    txtbuf_SetAllocator(nullptr);
    EXPECT_EQ(r.result, 0);
    // Unlike an invalid body, running out of memory also drops the text held before: "previous" is
    // not kept.
    EXPECT_FALSE(r.lrc.has_value());
    EXPECT_TRUE(r.bufferLeftEmpty);
}

} // namespace
