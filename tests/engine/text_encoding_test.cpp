/*
 * Table-driven checks of the text helpers: UTF-16 to UTF-8 decoding with byte-order marks and
 * damaged surrogates, strict UTF-8 validation, the Latin-1 fallback for bytes that fail it, UTF-8
 * to UTF-16LE encoding, the terminator search in raw byte runs, and the per-encoding decode that
 * combines them. Each table runs its cases under SCOPED_TRACE, so a failure names its case. Some
 * tests check one helper against another: decoded UTF-16 must pass IsValidUtf8, and valid UTF-8
 * encoded to UTF-16LE must decode back unchanged.
 */
#include <gtest/gtest.h>

#include "sylt_calls.h"
#include "test_files.h"
#include "text_encoding.h"

#include <string>

using namespace karvel::text;
using karvel::testing::B;
using karvel::testing::Utf16Be;
using karvel::testing::Utf16Le;

namespace {

// Expected wherever a broken UTF-16 unit is decoded. The cases show that it replaces only the bad
// unit, and the text around it survives.
const std::string kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

TEST(Utf16ToUtf8, DecodesByMarkOrByDefaultOrder)
{
    // bigEndian matters only when the bytes have no mark. The "LE mark wins over BE default" case
    // passes true and still decodes little-endian.
    struct Case {
        const char* name;
        std::string bytes;
        bool bigEndian; // the order assumed when there is no mark
        std::string utf8;
    };
    // In "two high surrogates", the first high surrogate has no low surrogate after it, so it
    // alone becomes U+FFFD. The second one pairs with the following low surrogate to give U+1F600.
    // An odd last byte cannot form a unit, so it also becomes U+FFFD.
    const Case cases[] = {
        {"empty", "", false, ""},
        {"mark only", B("\xFF\xFE"), false, ""},
        {"LE mark", B("\xFF\xFE") + Utf16Le(u"Caf\u00E9"), false, "Caf\xC3\xA9"},
        {"BE mark", B("\xFE\xFF") + Utf16Be(u"Caf\u00E9"), false, "Caf\xC3\xA9"},
        {"LE mark wins over BE default", B("\xFF\xFE") + Utf16Le(u"A"), true, "A"},
        {"no mark, LE", Utf16Le(u"Ab"), false, "Ab"},
        {"no mark, BE", Utf16Be(u"Ab"), true, "Ab"},
        {"three-byte UTF-8", Utf16Le(u"\u20AC"), false, "\xE2\x82\xAC"},
        {"U+FFFF is not a mark", Utf16Le(u"\uFFFF"), false, "\xEF\xBF\xBF"},
        {"surrogate pair LE", B("\xFF\xFE") + Utf16Le(u"\U0001F600"), false, "\xF0\x9F\x98\x80"},
        {"surrogate pair BE", B("\xFE\xFF") + Utf16Be(u"\U0001F600"), false, "\xF0\x9F\x98\x80"},
        {"high surrogate at the end", B("\x3D\xD8"), false, kReplacement},
        {"high surrogate then a letter", B("\x3D\xD8" "\x41\x00"), false, kReplacement + "A"},
        {"two high surrogates", B("\x3D\xD8" "\x3D\xD8" "\x00\xDE"), false,
         kReplacement + "\xF0\x9F\x98\x80"},
        {"lone low surrogate", B("\x00\xDE" "\x41\x00"), false, kReplacement + "A"},
        {"odd trailing byte", B("\x41\x00" "\x42"), false, "A" + kReplacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string utf8 = Utf16ToUtf8(c.bytes, c.bigEndian);
        EXPECT_EQ(utf8, c.utf8);
        // The output must be valid UTF-8 even for the damaged inputs, where each bad unit has been
        // turned into U+FFFD.
        EXPECT_TRUE(IsValidUtf8(utf8));
    }
}

TEST(Utf8Validity, RejectsOverlongSurrogatesAndTruncation)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // The cases pair the limits on each side. C2 80 is the smallest legal two-byte form, while C0
    // and C1 leads are overlong. ED 9F BF is the last code point before the surrogate range that
    // ED A0 80 enters. F4 8F BF BF is U+10FFFF, and F4 90 80 80 goes past it.
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII", "Hello", true},
        {"two-byte", "caf\xC3\xA9", true},
        {"smallest two-byte", "\xC2\x80", true},
        {"three-byte", "\xE2\x82\xAC", true},
        {"last before surrogates", "\xED\x9F\xBF", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"Latin-1 byte", "caf\xE9", false},
        {"lone continuation", "\x80", false},
        {"overlong slash, two bytes", "\xC0\xAF", false},
        {"overlong, C1 lead", "\xC1\xBF", false},
        {"overlong, three bytes", "\xE0\x80\xAF", false},
        {"overlong, four bytes", "\xF0\x80\x80\xAF", false},
        {"high surrogate", "\xED\xA0\x80", false},
        {"low surrogate", "\xED\xBF\xBF", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false},
        {"cut short", "\xE2\x82", false},
        {"continuation missing mid-text", "\xE2" "A" "\xAC", false},
        {"FF byte", "\xFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    }
}

TEST(Latin1Fallback, InvalidUtf8IsReadAsIso8859_1)
{
    EXPECT_EQ(Latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
    // Each byte from 0x80 to 0xFF maps to the code point of the same value and so takes two UTF-8
    // bytes: 0x80 becomes C2 80, and 0xFF becomes C3 BF.
    EXPECT_EQ(Latin1ToUtf8("\x80\xFF"), "\xC2\x80\xC3\xBF");

    EXPECT_EQ(Utf8OrLatin1("caf\xC3\xA9"), "caf\xC3\xA9"); // valid UTF-8 passes unchanged
    EXPECT_EQ(Utf8OrLatin1("caf\xE9"), "caf\xC3\xA9");
    // One bad sequence makes the whole text Latin-1, so no byte is lost.
    EXPECT_EQ(Utf8OrLatin1("\xC3\xA9\xE9"), "\xC3\x83\xC2\xA9\xC3\xA9");
    // An overlong sequence also fails validation, so its bytes are read one by one: C0 becomes
    // U+00C0 and AF becomes U+00AF.
    EXPECT_EQ(Utf8OrLatin1("\xC0\xAF"), "\xC3\x80\xC2\xAF");
}

TEST(Utf8ToUtf16Le, EncodesWithoutMarkOrTerminator)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string utf16;
    };
    // U+1F600 splits into the units D83D and DE00, each written low byte first. Invalid input is
    // not rejected but encoded as if it were Latin-1, so the encoded surrogate ED A0 80 becomes
    // the three units U+00ED, U+00A0 and U+0080.
    const Case cases[] = {
        {"empty", "", ""},
        {"ASCII", "Ab", Utf16Le(u"Ab")},
        {"two-byte", "\xC3\xA9", Utf16Le(u"\u00E9")},
        {"three-byte", "\xE2\x82\xAC", Utf16Le(u"\u20AC")},
        {"four-byte becomes a surrogate pair", "\xF0\x9F\x98\x80",
         B("\x3D\xD8" "\x00\xDE")},
        {"largest code point", "\xF4\x8F\xBF\xBF", B("\xFF\xDB" "\xFF\xDF")},
        {"invalid byte taken as Latin-1", "caf\xE9", Utf16Le(u"caf\u00E9")},
        {"encoded surrogate taken as Latin-1", "\xED\xA0\x80", Utf16Le(u"\u00ED\u00A0\u0080")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string utf16 = Utf8ToUtf16Le(c.utf8);
        EXPECT_EQ(utf16, c.utf16);
        // The round trip is checked only for valid input, because the Latin-1 reading changes the
        // bytes and cannot be undone.
        if (IsValidUtf8(c.utf8)) {
            EXPECT_EQ(Utf16ToUtf8(utf16, false), c.utf8);
        }
    }
}

TEST(FindTerminator, Utf16EndsOnlyOnATwoByteBoundary)
{
    struct Case {
        const char* name;
        std::string bytes;
        uint8_t encoding;
        size_t index;
    };
    // For the two UTF-16 encodings, a zero pair counts only at an even offset. When no terminator
    // is found, the result is the byte count, even when that count is odd. Every other encoding,
    // including the undefined value 9, ends at the first single zero byte.
    const Case cases[] = {
        {"Latin-1", B("ab\0c"), kLatin1, 2},
        {"UTF-8", B("\xC3\xA9\0"), kUtf8, 2},
        {"single-byte, none", "abc", kLatin1, 3},
        {"single-byte, at once", B("\0a"), kLatin1, 0},
        {"unknown encoding is single-byte", B("a\0\0"), 9, 1},
        // "A" then U+0100: the zero pair at offsets 1..2 straddles two units.
        {"UTF-16, zeros across units", B("\x41\x00" "\x00\x01" "\x00\x00"), kUtf16WithBom, 4},
        {"UTF-16BE, zeros across units", B("\x00\x41" "\x01\x00" "\x00\x00"), kUtf16BigEndian, 4},
        {"UTF-16, empty string", B("\0\0"), kUtf16WithBom, 0},
        {"UTF-16, mark then end", B("\xFF\xFE" "\0\0"), kUtf16WithBom, 2},
        {"UTF-16, none", Utf16Le(u"Ab"), kUtf16WithBom, 4},
        {"UTF-16, odd length, none", B("\x41\x00" "\x00"), kUtf16WithBom, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(FindTerminator(bytes, c.bytes.size(), c.encoding), c.index);
    }

    // Only the n bytes given are searched.
    const std::string bytes = B("ab\0\0\0\0");
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // With n = 2, the zeros at offsets 2 to 5 lie outside the range, so n comes back. With n = 3,
    // no whole two-byte unit fits after "ab", so 3 comes back.
    EXPECT_EQ(FindTerminator(data, 2, kLatin1), 2u);
    EXPECT_EQ(FindTerminator(data, 3, kUtf16WithBom), 3u);
    EXPECT_EQ(FindTerminator(data, 0, kUtf16WithBom), 0u);

    // The terminator is two bytes only for the UTF-16 encodings and one byte for every other value
    // tested, including 4.
    EXPECT_EQ(TerminatorLength(kLatin1), 1u);
    EXPECT_EQ(TerminatorLength(kUtf16WithBom), 2u);
    EXPECT_EQ(TerminatorLength(kUtf16BigEndian), 2u);
    EXPECT_EQ(TerminatorLength(kUtf8), 1u);
    EXPECT_EQ(TerminatorLength(4), 1u);
}

TEST(DecodeId3String, EveryEncodingEndsInUtf8)
{
    struct Case {
        const char* name;
        std::string raw;
        uint8_t encoding;
        std::string utf8;
    };
    // The Latin-1 and UTF-8 encodings both decode as Utf8OrLatin1 does. So valid UTF-8 stored as
    // Latin-1 survives, and invalid bytes stored as UTF-8 are read as Latin-1. UTF-16 without a
    // mark is read little-endian, and an unknown encoding value is read like Latin-1.
    const Case cases[] = {
        {"Latin-1", "caf\xE9", kLatin1, "caf\xC3\xA9"},
        {"UTF-8 under encoding 0", "caf\xC3\xA9", kLatin1, "caf\xC3\xA9"},
        {"UTF-8", "caf\xC3\xA9", kUtf8, "caf\xC3\xA9"},
        {"invalid UTF-8 under encoding 3", "caf\xE9", kUtf8, "caf\xC3\xA9"},
        {"UTF-16 with LE mark", B("\xFF\xFE") + Utf16Le(u"Caf\u00E9"), kUtf16WithBom,
         "Caf\xC3\xA9"},
        {"UTF-16 with BE mark", B("\xFE\xFF") + Utf16Be(u"Caf\u00E9"), kUtf16WithBom,
         "Caf\xC3\xA9"},
        {"UTF-16 without mark", Utf16Le(u"Caf\u00E9"), kUtf16WithBom, "Caf\xC3\xA9"},
        {"UTF-16BE", Utf16Be(u"Caf\u00E9"), kUtf16BigEndian, "Caf\xC3\xA9"},
        {"unknown encoding", "caf\xE9", 7, "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeId3String(c.raw, c.encoding), c.utf8);
    }
}

TEST(IsAscii, StopsAtTheFirstHighByte)
{
    EXPECT_TRUE(IsAscii(""));
    // Zero and 0x7F both count as ASCII. An embedded zero does not end the check; only a byte of
    // 0x80 or above fails it.
    EXPECT_TRUE(IsAscii(B("\0\x7F")));
    EXPECT_FALSE(IsAscii("ab\x80"));
}

} // namespace
