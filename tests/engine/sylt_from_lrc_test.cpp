#include <gtest/gtest.h>

#include "sylt.h"
#include "sylt_calls.h"
#include "tag_builder.h"
#include "test_files.h"

#include <cstdlib>
#include <optional>
#include <string>

using namespace karvel::testing;

namespace {

// The body header of an all-ASCII text.
const std::string kHeader = B("\x00") +           // encoding: ISO-8859-1
                            "eng" +               // language
                            B("\x02") +           // time stamp format: milliseconds
                            B("\x01") +           // content type: lyrics
                            "Halvorn Karvel Editor" + // content descriptor
                            B("\0");              // its terminator

const std::string kLe = B("\xFF\xFE"); // byte-order mark, little-endian
const std::string kWideZero = B("\0\0");

// The body header when any text is not ASCII.
const std::string kWideHeader = B("\x01") + // encoding: UTF-16 with byte-order mark
                                "eng" +
                                B("\x02") +
                                B("\x01") +
                                kLe + Utf16Le(u"Halvorn Karvel Editor") +
                                kWideZero;

std::string Encode(const std::string& lrc, uint8_t flags)
{
    const SyltResult r = LrcToSylt(lrc, flags);
    EXPECT_EQ(r.result, 1);
    return r.body.value_or("");
}

std::string ToLrc(const std::string& body, uint8_t flags, int mode)
{
    const LrcResult r = SyltToLrc(body, flags, mode);
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.bufferLeftEmpty);
    return r.lrc.value_or("<none>");
}

TEST(SyltFromLrc, WorkedExample)
{
    const std::string lrc = "[00:01.00]\nHello<00:01.50>world";
    const std::string plain = Encode(lrc, 0);
    EXPECT_EQ(plain, kHeader +
                         "\nHello" + B("\0") +
                         B("\x00\x00\x03\xE8") + // 1000 ms
                         "world" + B("\0") +
                         B("\x00\x00\x05\xDC")); // 1500 ms
    EXPECT_EQ(plain.size(), 49u);

    // An unsynchronised tag stores plain stamps too.
    EXPECT_EQ(Encode(lrc, 0x80), plain);
}

TEST(SyltFromLrc, EntriesOfAsciiTexts)
{
    const struct {
        const char* lrc;
        uint8_t flags;
        std::string entries; // the body after the header
    } cases[] = {
        {"[]\nx", 0, B("\nx\0") + B("\x7F\xFF\xFF\xFF")},
        {"[]\nx", 0x80, B("\nx\0") + B("\x7F\xFF\xFF\xFF")},
        {"[]<00:02.00>x", 0, B("\0") + B("\x7F\xFF\xFF\xFF") + B("x\0") + Be32(2000)},
        {"ab[00:01.00]cd", 0, B("abcd\0") + Be32(1000)},
        {"<>a[]b", 0, B("a\0") + Be32(0x7FFFFFFF) + B("b\0") + Be32(0x7FFFFFFF)},
        {"[00:01.234]x<1:02.5>y", 0, B("x\0") + Be32(1234) + B("y\0") + Be32(62500)},
        {"[00:01.00 ]x", 0, B("x\0") + Be32(1000)},
        // What is not a time tag is text.
        {"[00:01.00]a[1:05]b", 0, B("a[1:05]b\0") + Be32(1000)},
        {"[00:01.00]a[ 1:05.00]<x>", 0, B("a[ 1:05.00]<x>\0") + Be32(1000)},
        {"[00:01.00]a[00:02.00", 0, B("a[00:02.00\0") + Be32(1000)},
        {"[00:01.00]a[35791:23.648]b", 0, B("a[35791:23.648]b\0") + Be32(1000)}, // beyond 32 bits
        {"[00:01.00]a[35791:23.647]b", 0, B("a\0") + Be32(1000) + B("b\0") + Be32(2147483647)},
        // Without any tag there is no entry to end: the text stands alone.
        {"", 0, ""},
        {"abc", 0, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.lrc)) + " flags " +
                     std::to_string(c.flags));
        EXPECT_EQ(Encode(c.lrc, c.flags), kHeader + c.entries);
    }
}

// Written syncsafe, the no-time value is 7F 7F 7F 7F; it must come back as
// no time, not as 268435455 ms.
TEST(SyltFromLrc, NoTimeSurvivesFlag80)
{
    const std::string body = Encode("[]\nx<>y", 0x80);
    EXPECT_EQ(ToLrc(body, 0x80, kLrcTableLayout), "\n[]x\n[]_y");
    EXPECT_EQ(ToLrc(body, 0x80, kLrcFileLayout), "\n[]x<>y");
}

// Stamps are plain 32-bit numbers whatever the tag flags say: times past
// 28 bits are stored as they are, and only 7F FF FF FF means no time.
TEST(SyltFromLrc, LargeTimesStoredPlainWhateverTheFlags)
{
    const struct {
        const char* lrc;
        std::string entries;
    } cases[] = {
        {"[4473:55.454]x", B("x\0") + Be32(268435454)},
        {"[4473:55.455]x", B("x\0") + Be32(268435455)}, // 7F 7F 7F 7F is no special value
        {"[00:01.00]a<5000:00.00>b", B("a\0") + Be32(1000) + B("b\0") + Be32(300000000)},
        {"[00:-1.00]x", B("x\0") + Be32(0xFFFFFC18)}, // a sign is accepted by the stamp parser
        {"[]x", B("x\0") + B("\x7F\xFF\xFF\xFF")},
    };
    for (const auto& c : cases) {
        for (uint8_t flags : {uint8_t{0}, uint8_t{0x80}}) {
            SCOPED_TRACE(std::string(c.lrc) + " flags " + std::to_string(flags));
            const SyltResult r = LrcToSylt(c.lrc, flags);
            EXPECT_EQ(r.result, 1);
            EXPECT_EQ(r.body, kHeader + c.entries);
        }
    }
}

TEST(SyltFromLrc, NonAsciiTextsAreWrittenAsUtf16)
{
    const struct {
        const char* name;
        const char* lrc;
        uint8_t flags;
        std::string entries; // the body after the header
    } cases[] = {
        {"lines, an empty item and no time",
         "[00:01.00]\nCaf\xC3\xA9<00:02.00><>\xC3\xBC", 0,
         kLe + Utf16Le(u"\nCaf\u00E9") + kWideZero + Be32(1000) +
             kLe + kWideZero + Be32(2000) + // an empty text keeps its mark
             kLe + Utf16Le(u"\u00FC") + kWideZero + Be32(0x7FFFFFFF)},
        {"ASCII texts in the same frame get marks too",
         "[00:01.00]abc<00:02.00>\xE2\x82\xAC", 0,
         kLe + Utf16Le(u"abc") + kWideZero + Be32(1000) +
             kLe + Utf16Le(u"\u20AC") + kWideZero + Be32(2000)},
        {"outside the BMP",
         "[00:01.00]\xF0\x9F\x98\x80", 0,
         kLe + B("\x3D\xD8" "\x00\xDE") + kWideZero + Be32(1000)},
        {"text before the first tag",
         "\xC3\xA9[00:01.00]x", 0,
         kLe + Utf16Le(u"\u00E9x") + kWideZero + Be32(1000)},
        {"unsynchronised tag: plain stamps",
         "[00:01.00]\xC3\xA9<>x", 0x80,
         kLe + Utf16Le(u"\u00E9") + kWideZero + Be32(1000) +
             kLe + Utf16Le(u"x") + kWideZero + B("\x7F\xFF\xFF\xFF")},
        // Bytes that are not UTF-8 (a caller's slip) are kept as ISO-8859-1.
        {"invalid UTF-8", "[00:01.00]caf\xE9", 0,
         kLe + Utf16Le(u"caf\u00E9") + kWideZero + Be32(1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode(c.lrc, c.flags), kWideHeader + c.entries);
    }
}

TEST(SyltFromLrc, ReplacesTheEarlierBody)
{
    ID3TAG id3{};
    id3.sylt = static_cast<uint8_t*>(std::malloc(10));
    id3.syltsize = 10;
    id3.lrc = CopyToHeap("[00:01.00]\nHello<00:01.50>world");
    ASSERT_EQ(sylt_FromLrc(&id3), 1);
    ASSERT_NE(id3.sylt, nullptr);
    EXPECT_EQ(id3.syltsize, 49);
    EXPECT_STREQ(id3.lrc, "[00:01.00]\nHello<00:01.50>world"); // the text is not consumed
    sylt_FreeTag(&id3); // the sanitizer reports the earlier body if it leaked
}

// Entry layout -> body -> table and file layouts. Reading the file layout
// back in as entry layout must give the same body contents again.
TEST(SyltFromLrc, RoundTripThroughBothLayouts)
{
    const struct {
        const char* name;
        const char* entryLrc;
        const char* table;
        const char* file;
        // An empty line item in mid-lyrics is a bare LF entry; read back
        // from the file layout its LF ends the previous line instead, so
        // that text does not come back byte for byte.
        bool fileReadsBack;
    } cases[] = {
        {"lines and words",
         "[00:01.00]\nHello<00:01.50> world[00:03.00]\nBye",
         "\n[00:01.00]Hello\n[00:01.50] world\n[00:03.00]Bye",
         "\n[00:01.00]Hello<00:01.50> world\n[00:03.00]Bye", true},
        {"non-ASCII",
         "[00:01.00]\nCaf\xC3\xA9<00:01.50>\xC3\xBC[00:03.00]\n\xF0\x9F\x98\x80 ok",
         "\n[00:01.00]Caf\xC3\xA9\n[00:01.50]_\xC3\xBC\n[00:03.00]\xF0\x9F\x98\x80 ok",
         "\n[00:01.00]Caf\xC3\xA9<00:01.50>\xC3\xBC\n[00:03.00]\xF0\x9F\x98\x80 ok", true},
        {"no-time items",
         "[]\nintro<>more[00:05.00]\nsong",
         "\n[]intro\n[]_more\n[00:05.00]song",
         "\n[]intro<>more\n[00:05.00]song", true},
        {"empty word item",
         "[00:01.00]\nA<00:02.00><00:03.00>b",
         "\n[00:01.00]A\n[00:02.00]\n[00:03.00]_b",
         "\n[00:01.00]A<00:02.00><00:03.00>b", true},
        {"empty last line",
         "[00:01.00]\nA[00:02.00]\n",
         "\n[00:01.00]A\n[00:02.00]",
         "\n[00:01.00]A\n[00:02.00]", true},
        {"empty first line, non-ASCII, no time",
         "[]\n<00:01.00>\xC3\xA9[]\n\xC3\x9C",
         "\n[][00:01.00]\xC3\xA9\n[]\xC3\x9C",
         "\n[][00:01.00]\xC3\xA9\n[]\xC3\x9C", true},
        {"markers",
         "[00:01.00]\n- intro<00:02.00>_x[00:03.00]\n_y",
         "\n[00:01.00]#- intro\n[00:02.00]__x\n[00:03.00]#_y",
         "\n[00:01.00]- intro<00:02.00>_x\n[00:03.00]_y", true},
        {"CR LF line breaks",
         "[00:01.00]\r\nA[00:02.00]\r\nB",
         "\r\n[00:01.00]A\r\n[00:02.00]B",
         "\r\n[00:01.00]A\r\n[00:02.00]B", true},
        {"brackets that are no tags",
         "[00:01.00]\na [b] <c>",
         "\n[00:01.00]a [b] <c>",
         "\n[00:01.00]a [b] <c>", true},
        {"milliseconds rounded once",
         "[00:01.234]\nx",
         "\n[00:01.23]x",
         "\n[00:01.23]x", true},
        {"empty line item in mid-lyrics",
         "[00:01.00]\nA[00:02.00]\n[00:03.00]\nB",
         "\n[00:01.00]A\n[00:02.00]\n[00:03.00]B",
         "\n[00:01.00]A\n[00:02.00]\n[00:03.00]B", false},
    };
    for (const auto& c : cases) {
        for (uint8_t flags : {uint8_t{0}, uint8_t{0x80}}) {
            SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(flags));
            const std::string body = Encode(c.entryLrc, flags);
            EXPECT_EQ(ToLrc(body, flags, kLrcTableLayout), c.table);
            const std::string file = ToLrc(body, flags, kLrcFileLayout);
            EXPECT_EQ(file, c.file);
            if (c.fileReadsBack) {
                const std::string again = Encode(file, flags);
                EXPECT_EQ(ToLrc(again, flags, kLrcFileLayout), c.file);
                EXPECT_EQ(ToLrc(again, flags, kLrcTableLayout), c.table);
            }
        }
    }
}

} // namespace
