/*
 * Checks the ID3v2 tag reader end to end. Each case writes a built tag and fake audio to a
 * temporary file, calls sylt_ReadHeader, calls sylt_ReadFrames only when the header call returned
 * 1, and compares the version, the frame result, title, artist, album and SYLT bytes. The cases
 * cover versions 2 to 4, where the frame walk stops, refused headers, plain against syncsafe
 * sizes, unsynchronisation, extended headers and text encodings. Another test cuts a file inside
 * its SYLT frame and expects the conversion to LRC to refuse it. The last test pins the four-byte
 * integer coding in both forms.
 */
#include <gtest/gtest.h>

#include "sylt.h"
#include "sylt_calls.h"
#include "tag_builder.h"
#include "test_files.h"
#include "textbuffer.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace karvel::testing;

namespace {

// Lower-case filler: never a frame id, never padding, so a frame walk that
// lands inside it is recognisably off track.
std::string Filler(size_t n)
{
    // The fill character is replaced at once; only the length matters here.
    std::string text(n, 'a');
    for (size_t i = 0; i < n; ++i) {
        // i % 26 cycles through the alphabet, so Filler(28) ends in "ab". Every byte is a
        // lower-case letter: never zero and never an upper-case letter or digit.
        text[i] = static_cast<char>('a' + i % 26);
    }
    return text;
}

// A SYLT body of exactly n bytes (n >= 12): empty descriptor, one entry.
std::string SyltOfSize(size_t n)
{
    // The 12 bytes of overhead are taken off so the whole body is n bytes; SyltOfSize(328) holds
    // 316 filler letters. An n below 12 would wrap the size_t subtraction.
    return SyltBody({{Filler(n - 12), 1000}});
}

// Shared expected SYLT body: with a frame result of 1, the reader must return these bytes
// unchanged.
const std::string kBody = SyltBody({{"Hel", 12340}, {"lo", 12800}}, false, "desc");

// Shortcut for the many version-3 text frames, whose body comes from TextBody.
std::string Text3(const std::string& id, const std::string& text)
{
    return Frame(3, id, TextBody(text));
}

// Every field starts at -1 or empty, so a value never set by the reader stays distinguishable from
// a 0 it returned.
struct ReadResult {
    int header = -1;
    int frames = -1; // -1: not called because the header was refused
    int version = -1;
    std::optional<std::string> title, artist, album, sylt;
};

// A null pointer becomes nullopt, so a frame that was never read differs from one read as empty
// text ("" in EmptyTextBodies).
std::optional<std::string> Owned(const char* text)
{
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// Strings are copied out of the ID3TAG before sylt_FreeTag is called, so the result does not
// depend on the tag's buffers afterwards.
ReadResult ReadTrack(const std::string& path)
{
    ReadResult out;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr) {
        // Non-fatal, so the case continues with the -1 defaults and its expectations fail as well.
        ADD_FAILURE() << "cannot open " << path;
        return out;
    }
    // Value-initialised: pointers start null and version starts at 0. This is why NoId3 and
    // LowerCaseId3 expect version 0.
    ID3TAG id3{};
    id3.fp = fp;
    out.header = sylt_ReadHeader(&id3);
    // Taken even when the header is refused: Version5 and SizeZero expect the version read before
    // the refusal.
    out.version = id3.version;
    // Frames are only walked after an accepted header, matching the expected frames value of -1
    // for refused headers.
    if (out.header == 1) {
        out.frames = sylt_ReadFrames(&id3);
    }
    out.title = Owned(id3.title);
    out.artist = Owned(id3.artist);
    out.album = Owned(id3.album);
    // The SYLT bytes can hold zeros, so the copy uses syltsize and not a terminator.
    if (id3.sylt != nullptr) {
        out.sylt = std::string(reinterpret_cast<const char*>(id3.sylt),
                               static_cast<size_t>(id3.syltsize));
    }
    sylt_FreeTag(&id3);
    std::fclose(fp);
    return out;
}

// Expected values of one case. header and frames use the same codes as the reader, and frames is
// -1 when the header is refused.
struct ReadCase {
    std::string name;
    std::string file;
    int header;
    int version;
    int frames;
    std::optional<std::string> title, artist, album, sylt;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Built in a function at instantiation time, since every case is assembled by helpers and followed
// by the same fake audio.
std::vector<ReadCase> ReadCases()
{
    const std::string audio = FakeAudio();
    const std::nullopt_t none = std::nullopt;
    std::vector<ReadCase> cases;

    // ---- Versions and the frames that are read ----
    cases.push_back({"V3TextFramesBeforeSylt",
                     Tag(3, 0,
                         Text3("TIT2", "Song") +
                             Text3("TPE1", "Band") +
                             Text3("TALB", "Disc") +
                             Frame(3, "SYLT", kBody) +
                             std::string(64, '\0')) + // padding
                         audio,
                     1, 3, 1, "Song", "Band", "Disc", kBody});
    // Version 2 uses three-letter ids (TT2, TP1, TAL, SLT) and six-byte frame headers; the
    // expectations match the version-3 case.
    cases.push_back({"V2SixByteFrameHeaders",
                     Tag(2, 0,
                         Frame(2, "TT2", TextBody("Song")) +
                             Frame(2, "TP1", TextBody("Band")) +
                             Frame(2, "TAL", TextBody("Disc")) +
                             Frame(2, "SLT", kBody)) +
                         audio,
                     1, 2, 1, "Song", "Band", "Disc", kBody});
    // A 300-byte text needs more than one byte of the three-byte version-2 size, so a reader using
    // only the low byte would lose its place.
    cases.push_back({"V2ThreeByteSizeOver255",
                     Tag(2, 0,
                         Frame(2, "TT2", TextBody(Filler(300))) +
                             Frame(2, "SLT", SyltOfSize(328))) +
                         audio,
                     1, 2, 1, Filler(300), none, none, SyltOfSize(328)});
    // Bit 6 means compression in version 2, not an extended header.
    cases.push_back({"V2IgnoresFlag40",
                     Tag(2, 0x40, Frame(2, "TT2", TextBody("Song")) + Frame(2, "SLT", kBody)) +
                         audio,
                     1, 2, 1, "Song", none, none, kBody});
    // Sizes below 128 are the same bytes in syncsafe and plain form, so this case does not depend
    // on which coding the reader picks.
    cases.push_back({"V4SmallFrames",
                     Tag(4, 0,
                         Frame(4, "TIT2", TextBody("Song"), true) +
                             Frame(4, "SYLT", kBody, true)) +
                         audio,
                     1, 4, 1, "Song", none, none, kBody});
    // Sizes 150 and 328 exceed 127, where the two codings differ; version 3 must read them plain.
    cases.push_back({"V3PlainSizesOver127",
                     Tag(3, 0, Text3("TIT2", Filler(150)) + Frame(3, "SYLT", SyltOfSize(328))) +
                         audio,
                     1, 3, 1, Filler(150), none, none, SyltOfSize(328)});
    // ID3v2.3, 5: flag 0x80 unsynchronises the whole tag after its header;
    // sizes stay plain and count the bytes with the unsynchronisation undone.
    cases.push_back({"V3UnsynchronisedTag",
                     Tag(3, 0x80,
                         Unsynchronise(Text3("TIT2", "\xFF\xE0" + Filler(150)) +
                                       Frame(3, "SYLT", SyltOfSize(328)))) +
                         audio,
                     1, 3, 1, "\xC3\xBF\xC3\xA0" + Filler(150), none, none, SyltOfSize(328)});
    // These bodies contain the letters of frame ids. The walk has to skip each frame by its size,
    // and neither TXXX nor COMM may fill title, artist or album.
    cases.push_back({"OtherFramesSkipped",
                     Tag(3, 0,
                         // A body that holds what looks like a frame header.
                         Frame(3, "TXXX", B("\0SYLT\0\0\0\x10\0\0")) +
                             Frame(3, "COMM", B("\0engTIT2")) +
                             Frame(3, "SYLT", kBody)) +
                         audio,
                     1, 3, 1, none, none, none, kBody});

    // ---- Where the walk stops ----
    cases.push_back({"TitleAfterSyltNotRead",
                     Tag(3, 0,
                         Text3("TPE1", "Band") +
                             Frame(3, "SYLT", kBody) +
                             Text3("TIT2", "Late") +
                             Text3("TALB", "Late")) +
                         audio,
                     1, 3, 1, none, "Band", none, kBody});
    // A repeated frame before the SYLT frame replaces the earlier value. The case above shows
    // frames after the SYLT frame are never read.
    cases.push_back({"SecondArtistWins",
                     Tag(3, 0,
                         Text3("TPE1", "First") +
                             Text3("TPE1", "Second") +
                             Frame(3, "SYLT", kBody)) +
                         audio,
                     1, 3, 1, none, "Second", none, kBody});
    // The SYLT frame here sits after the tag's declared end, so frames is 0 while the title before
    // the padding is still read.
    cases.push_back({"PaddingBeforeAnySylt",
                     Tag(3, 0, Text3("TIT2", "Song") + std::string(100, '\0')) +
                         Frame(3, "SYLT", kBody) + audio,
                     1, 3, 0, "Song", none, none, none});
    // A zero identifier starts the padding: nothing after it is a frame.
    cases.push_back({"ZeroIdEndsTheWalk",
                     Tag(3, 0,
                         Text3("TIT2", "Song") +
                             std::string(10, '\0') +
                             Frame(3, "SYLT", kBody)) +
                         audio,
                     1, 3, 0, "Song", none, none, none});
    // The walk must stop at the tag size; the bytes after it form a valid SYLT frame that must not
    // be found.
    cases.push_back({"TagEndsExactlyAtLastFrame",
                     Tag(3, 0, Text3("TIT2", "Song")) +
                         Frame(3, "SYLT", kBody) + // audio that looks like a frame
                         audio,
                     1, 3, 0, "Song", none, none, none});
    // The same limit for version 2 and its six-byte frame headers.
    cases.push_back({"V2TagEndsExactlyAtLastFrame",
                     Tag(2, 0, Frame(2, "TT2", TextBody("Song"))) + Frame(2, "SLT", kBody) + audio,
                     1, 2, 0, "Song", none, none, none});
    // A frame that ends exactly at the last byte of the tag still counts as inside it.
    cases.push_back({"SyltEndsExactlyAtTagEnd",
                     Tag(4, 0, Frame(4, "SYLT", SyltOfSize(300), true)) + audio,
                     1, 4, 1, none, none, none, SyltOfSize(300)});

    // ---- Tag headers that are refused ----
    cases.push_back({"Version5",
                     Tag(5, 0, Frame(3, "SYLT", kBody)) + audio,
                     0, 5, -1, none, none, none, none});
    // A tag size of zero is refused even though a SYLT frame follows in the file.
    cases.push_back({"SizeZero",
                     Tag(3, 0, "") + Frame(3, "SYLT", kBody) + audio,
                     0, 3, -1, none, none, none, none});
    // Without the tag marker the header is refused and version stays at its initial 0.
    cases.push_back({"NoId3",
                     Frame(3, "SYLT", kBody) + audio,
                     0, 0, -1, none, none, none, none});
    // The marker is compared case-sensitively: lower-case "id3" is refused.
    cases.push_back({"LowerCaseId3",
                     "id3" + Tag(3, 0, Frame(3, "SYLT", kBody)).substr(3) + audio,
                     0, 0, -1, none, none, none, none});

    // ---- ID3v2.4 frame sizes: syncsafe, with plain sizes of older writers still read ----
    cases.push_back({"V4PlainSizesOfOlderWriters",
                     Tag(4, 0,
                         Frame(4, "TIT2", TextBody("Old"), false) +
                             Frame(4, "SYLT", SyltOfSize(328), false) + // size field 00 00 01 48
                             Frame(4, "TALB", TextBody("After"), false)) +
                         audio,
                     1, 4, 1, "Old", none, none, SyltOfSize(328)});
    // The same size bytes 00 00 01 48 read as syncsafe give 1*128 + 72 = 200, and read plain give
    // 0x148 = 328. That is why this case uses SyltOfSize(200) and the case above uses 328.
    cases.push_back({"V4SyncsafeSizes",
                     Tag(4, 0,
                         Frame(4, "TIT2", TextBody("New"), true) +
                             Frame(4, "SYLT", SyltOfSize(200), true) + // size field 00 00 01 48
                             Frame(4, "TALB", TextBody("After"), true)) +
                         audio,
                     1, 4, 1, "New", none, none, SyltOfSize(200)});
    // Tag flag 0x80 must not change how these syncsafe sizes are read: the expectations match
    // V4SyncsafeSizes.
    cases.push_back({"V4Flag80SyncsafeSizes",
                     Tag(4, 0x80,
                         Frame(4, "TIT2", TextBody("New"), true) +
                             Frame(4, "SYLT", SyltOfSize(200), true) +
                             Frame(4, "TALB", TextBody("After"), true)) +
                         audio,
                     1, 4, 1, "New", none, none, SyltOfSize(200)});
    // Frames of 150, 300 and 1000 bytes and 500 bytes of padding. Read plain, these sizes would
    // put the walk in the wrong place, so the syncsafe reading has to be chosen.
    cases.push_back({"V4LargeSyncsafeFramesAndPadding",
                     Tag(4, 0,
                         Frame(4, "TIT2", TextBody(Filler(150)), true) +
                             Frame(4, "TPE1", TextBody(Filler(300)), true) +
                             Frame(4, "SYLT", SyltOfSize(1000), true) +
                             Frame(4, "TALB", TextBody("After"), true) +
                             std::string(500, '\0')) + // padding
                         audio,
                     1, 4, 1, Filler(150), Filler(300), none, SyltOfSize(1000)});

    // Plain sizes and padding that holds junk: neither coding reaches the end
    // of the tag; the plain one reads more of it and wins.
    cases.push_back({"V4PlainSizesJunkPadding",
                     Tag(4, 0,
                         Frame(4, "TIT2", TextBody(Filler(150)), false) +
                             Frame(4, "APIC", Filler(400), false) +
                             Frame(4, "SYLT", SyltOfSize(328), false) +
                             std::string(30, '\0') + "junk" + std::string(30, '\0')) +
                         audio,
                     1, 4, 1, Filler(150), none, none, SyltOfSize(328)});

    // ---- Unsynchronisation, undone as every other reader does ----
    // The SYLT body with bytes that unsynchronisation changes: FF E0 in a
    // text, FF 00 in a stamp.
    const std::string syncBody =
        SyltBody({{"a\xFF\xE0z", 1000}, {"b", 0xFF00}, {"c", 0xFFFF}}, false, "d\xFF");
    // Version 2 with tag flag 0x80. The title's two FF bytes come back as UTF-8, and the SYLT body
    // is compared to syncBody after the unsynchronisation is undone.
    cases.push_back({"V2UnsynchronisedTag",
                     Tag(2, 0x80,
                         Unsynchronise(Frame(2, "TT2", TextBody("\xFF\xFF")) +
                                       Frame(2, "SLT", syncBody))) +
                         audio,
                     1, 2, 1, "\xC3\xBF\xC3\xBF", none, none, syncBody});
    // Flags 0xC0 set both unsynchronisation and the extended header. The extended header is inside
    // the unsynchronised part, and its CRC grows when written, so its size of 10 counts the bytes
    // after undoing.
    cases.push_back({"V3UnsynchronisedExtendedHeader",
                     Tag(3, 0xC0,
                         Unsynchronise(Be32(10) + B("\x80\x00") + Be32(0) +
                                       B("\xFF\x00\xFF\xE0") + // CRC that unsynchronisation grows
                                       Frame(3, "SYLT", syncBody))) +
                         audio,
                     1, 3, 1, none, none, none, syncBody});
    // Version 2.4 frame flag 0x02 undoes unsynchronisation for that frame only; TALB, with flags
    // 0, stays as written.
    cases.push_back({"V4UnsynchronisedFrameFlag",
                     Tag(4, 0,
                         Frame24("TIT2", TextBody("\xFF\xE0"), 0x02) +
                             Frame24("SYLT", syncBody, 0x02) +
                             Frame24("TALB", TextBody("After"), 0)) +
                         audio,
                     1, 4, 1, "\xC3\xBF\xC3\xA0", none, none, syncBody});
    // Tag flag 0x80 alone is enough: the SYLT frame's own flags are 0, yet its body is read back
    // as syncBody.
    cases.push_back({"V4UnsynchronisedTagFlag",
                     Tag(4, 0x80,
                         Frame24("SYLT", Unsynchronise(syncBody), 0)) +
                         audio,
                     1, 4, 1, none, none, none, syncBody});
    // Frame flag 0x01 marks a data length indicator ahead of the body, and 0x03 combines it with
    // unsynchronisation. The expected title and SYLT bytes show the indicator is not taken as
    // content.
    cases.push_back({"V4DataLengthIndicator",
                     Tag(4, 0,
                         Frame24("TIT2", TextBody("Song"), 0x01) +
                             Frame24("SYLT", syncBody, 0x03)) +
                         audio,
                     1, 4, 1, "Song", none, none, syncBody});
    // A v2.4 SYLT frame that is not unsynchronised keeps FF 00 as it stands.
    cases.push_back({"V4FrameWithoutFlagKeepsFF00",
                     Tag(4, 0, Frame(4, "SYLT", SyltBody({{"b", 0xFF00}}), true)) + audio,
                     1, 4, 1, none, none, none, SyltBody({{"b", 0xFF00}})});

    // ---- Extended headers ----
    // ID3v2.3: the size (6 or 10) leaves out the size field itself.
    cases.push_back({"V3ExtendedHeader",
                     Tag(3, 0x40,
                         Be32(10) +                  // extended header size
                             B("\x80\x00") +          // extended flags: CRC present
                             Be32(0) +                // padding size
                             B("\x12\x34\x56\x78") +  // CRC
                             Text3("TIT2", "Song") +  // 14 bytes after the extended header's start
                             Frame(3, "SYLT", kBody)) +
                         audio,
                     1, 3, 1, "Song", none, none, kBody});
    // With no flags set, size 6 covers just the flags and the padding size that follow the size
    // field.
    cases.push_back({"V3ExtendedHeaderShort",
                     Tag(3, 0x40,
                         Be32(6) +          // extended header size
                             B("\0\0") +     // extended flags
                             Be32(0) +       // padding size
                             Text3("TIT2", "Song") +
                             Frame(3, "SYLT", kBody)) +
                         audio,
                     1, 3, 1, "Song", none, none, kBody});
    // ID3v2.4: syncsafe, and the size counts the size field.
    cases.push_back({"V4ExtendedHeader",
                     Tag(4, 0x40,
                         Syncsafe32(6) +    // extended header size
                             B("\x01") +     // number of flag bytes
                             B("\x00") +     // extended flags
                             Frame(4, "TIT2", TextBody("Song"), true) +
                             Frame(4, "SYLT", kBody, true)) +
                         audio,
                     1, 4, 1, "Song", none, none, kBody});
    // 12 = 4 size bytes + 1 flag-byte count + 1 flag byte + 1 data length + 5 CRC bytes, since
    // version 2.4 counts the size field itself.
    cases.push_back({"V4ExtendedHeaderWithCrc",
                     Tag(4, 0x40,
                         Syncsafe32(12) +                   // extended header size
                             B("\x01") +                     // number of flag bytes
                             B("\x20") +                     // CRC present
                             B("\x05") +                     // flag data length
                             B("\x01\x02\x03\x04\x05") +     // CRC, 35 bits syncsafe
                             Frame(4, "TIT2", TextBody("Song"), true) +
                             Frame(4, "SYLT", kBody, true)) +
                         audio,
                     1, 4, 1, "Song", none, none, kBody});
    // The flag without an extended header: frames start right after the
    // tag header, as other readers take it.
    cases.push_back({"V4ExtendedHeaderFlagWithoutHeader",
                     Tag(4, 0x40,
                         Frame(4, "TIT2", TextBody("Song"), true) +
                             Frame(4, "SYLT", kBody, true)) +
                         audio,
                     1, 4, 1, "Song", none, none, kBody});
    // A size below 4 would put the frames inside the size field.
    cases.push_back({"V4ExtendedHeaderSizeTwo",
                     Tag(4, 0x40,
                         Syncsafe32(2) +
                             Frame(4, "TIT2", TextBody("Song"), true) +
                             Frame(4, "SYLT", kBody, true)) +
                         audio,
                     1, 4, 1, "Song", none, none, kBody});
    // If the walk started at the size field, its four zero bytes would read as a zero id and end
    // the walk. Reading the title and SYLT frame shows at least those four bytes are skipped.
    cases.push_back({"V4ExtendedHeaderSizeZero",
                     Tag(4, 0x40,
                         Syncsafe32(0) +
                             Frame(4, "TIT2", TextBody("Song"), true) +
                             Frame(4, "SYLT", kBody, true)) +
                         audio,
                     1, 4, 1, "Song", none, none, kBody});

    // ---- Text encodings of title, artist and album ----
    cases.push_back({"TextEncodingsDecodedToUtf8",
                     Tag(3, 0,
                         Frame(3, "TIT2",
                               B("\x01") +                       // encoding: UTF-16 with mark
                                   B("\xFF\xFE") +               // byte-order mark, LE
                                   Utf16Le(u"Caf\u00E9") +
                                   B("\0\0")) +                  // terminator
                             Frame(3, "TPE1",
                                   B("\x02") +                   // encoding: UTF-16BE
                                   Utf16Be(u"Bj\u00F6rk")) +
                             Frame(3, "TALB",
                                   B("\x03") +                   // encoding: UTF-8
                                   B("\xC3\x9C" "ber\0")) +
                             Frame(3, "SYLT", kBody)) +
                         audio,
                     1, 3, 1, "Caf\xC3\xA9", "Bj\xC3\xB6rk", "\xC3\x9C" "ber", kBody});
    // In TPE1 the bytes 00 00 at offsets 1..2 straddle two code units. The end must be found only
    // on two-byte boundaries, and the text after the real terminator is dropped.
    cases.push_back({"Utf16BigEndianMarkAndBoundary",
                     Tag(3, 0,
                         Frame(3, "TIT2",
                               B("\x01") +
                                   B("\xFE\xFF") +                // byte-order mark, BE
                                   Utf16Be(u"Caf\u00E9")) +
                             Frame(3, "TPE1",
                                   B("\x01") +
                                       B("\xFF\xFE") +
                                       Utf16Le(u"A\u0100") +     // 41 00 00 01: not ended at 1..2
                                       B("\0\0") +
                                       Utf16Le(u"junk")) +
                             Frame(3, "SYLT", kBody)) +
                         audio,
                     1, 3, 1, "Caf\xC3\xA9", "A\xC4\x80", none, kBody});
    // Under encoding 0, the lone E9 is converted from ISO-8859-1, while bytes that already form
    // UTF-8 pass through unchanged. Both come back as the same UTF-8 text.
    cases.push_back({"Latin1AndOlderUtf8UnderEncoding0",
                     Tag(3, 0,
                         Text3("TIT2", "caf\xE9") +                // ISO-8859-1
                             Text3("TPE1", "caf\xC3\xA9") +        // UTF-8 written under encoding 0
                             Text3("TALB", B("Disc\0junk")) +      // ends at its first zero
                             Frame(3, "SYLT", kBody)) +
                         audio,
                     1, 3, 1, "caf\xC3\xA9", "caf\xC3\xA9", "Disc", kBody});
    // Bodies with no encoding byte, only the encoding byte, or only a byte-order mark all yield an
    // empty string, never nullopt.
    cases.push_back({"EmptyTextBodies",
                     Tag(3, 0,
                         Frame(3, "TIT2", "") +         // no encoding byte at all
                             Frame(3, "TPE1", B("\x00")) + // encoding byte only
                             Frame(3, "TALB", B("\x01\xFF\xFE")) +
                             Frame(3, "SYLT", kBody)) +
                         audio,
                     1, 3, 1, "", "", "", kBody});
    // Version-2 text frames go through the same UTF-16 decoding as version 3.
    cases.push_back({"V2Utf16Title",
                     Tag(2, 0,
                         Frame(2, "TT2",
                               B("\x01\xFF\xFE") + Utf16Le(u"\u00C9t\u00E9") + B("\0\0")) +
                             Frame(2, "SLT", kBody)) +
                         audio,
                     1, 2, 1, "\xC3\x89t\xC3\xA9", none, none, kBody});
    return cases;
}

// Each test gets its own TempDir, so every case writes to a fresh track.mp3.
class TagRead : public ::testing::TestWithParam<ReadCase> {
protected:
    TempDir dir;
};

TEST_P(TagRead, HeaderAndFrameWalk)
{
    const ReadCase& c = GetParam();
    const std::string path = dir.File("track.mp3");
    WriteFile(path, c.file);
    const ReadResult r = ReadTrack(path);
    EXPECT_EQ(r.header, c.header);
    EXPECT_EQ(r.version, c.version);
    EXPECT_EQ(r.frames, c.frames);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.artist, c.artist);
    EXPECT_EQ(r.album, c.album);
    // The SYLT bytes are checked only when a frame was found; otherwise r.sylt is not compared.
    if (c.frames == 1) {
        EXPECT_EQ(r.sylt, c.sylt);
    }
}

// Case names become test names, so each must be unique and made only of letters, digits and
// underscores, as gtest requires.
std::string CaseName(const ::testing::TestParamInfo<ReadCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TagRead, ::testing::ValuesIn(ReadCases()), CaseName);

// The SYLT frame's size claims more bytes than the file holds. Its first
// part alone is a well-formed body, so a reader that parsed the bytes it got
// would wrongly succeed.
TEST(TagReadDamaged, SyltBodyPastTheEndOfTheFileIsInvalid)
{
    // head alone is a complete, well-formed SYLT body.
    const std::string head = SyltBody({{"one", 1000}, {"two", 2000}});
    // The frame's declared body continues past head with more entries and 400 filler bytes, none
    // of which survive the cut.
    const std::string body = head + SyltBody({{"three", 3000}}).substr(7) + Filler(400);
    const std::string full = Tag(3, 0, Text3("TIT2", "Song") + Frame(3, "SYLT", body));
    // The SYLT frame is the tag's last part, so full.size() - body.size() is where its body
    // starts. Adding head.size() cuts the file right after head.
    const size_t cut = full.size() - body.size() + head.size();

    TempDir dir;
    const std::string path = dir.File("cut.mp3");
    WriteFile(path, full.substr(0, cut));

    FILE* fp = std::fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    ID3TAG id3{};
    id3.fp = fp;
    ASSERT_EQ(sylt_ReadHeader(&id3), 1);
    ASSERT_EQ(sylt_ReadFrames(&id3), 1);
    ASSERT_NE(id3.title, nullptr);
    EXPECT_STREQ(id3.title, "Song");
    ASSERT_NE(id3.sylt, nullptr);
    // The stored SYLT data must not claim more bytes than the file held.
    EXPECT_LE(static_cast<size_t>(id3.syltsize), head.size());

    // Conversion of the damaged frame fails with 0, sets no LRC text and leaves nothing in the
    // text buffer.
    EXPECT_EQ(sylt_ToLrc(&id3, kLrcTableLayout), 0);
    EXPECT_EQ(id3.lrc, nullptr);
    EXPECT_EQ(txtbuf_Get(), nullptr);
    sylt_FreeTag(&id3);
    std::fclose(fp);
}

TEST(FourByteIntegers, PlainAndSyncsafe)
{
    struct Case {
        std::string bytes;
        bool syncsafe;
        int32_t value;
    };
    const Case cases[] = {
        {B("\x00\x00\x01\x48"), false, 328},
        {B("\x00\x00\x01\x48"), true, 200},
        {B("\x7F\xFF\xFF\xFF"), false, 0x7FFFFFFF},
        {B("\x7F\x7F\x7F\x7F"), true, 0x0FFFFFFF},
        {B("\xFF\xFF\xFF\xFF"), false, -1},
        {B("\xFF\xFF\xFF\xFF"), true, 0x0FFFFFFF}, // top bits ignored
        {B("\x00\x00\x00\x00"), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes) + (c.syncsafe ? " syncsafe" : " plain"));
        EXPECT_EQ(sylt_DecodeInt32(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.syncsafe),
                  c.value);
    }

    uint8_t out[4];
    // Encoding is the inverse: 200 syncsafe and 328 plain produce the same four bytes decoded
    // above.
    sylt_EncodeInt32(out, 200, true);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), B("\x00\x00\x01\x48"));
    sylt_EncodeInt32(out, 328, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), B("\x00\x00\x01\x48"));
    // Only the low 28 bits fit seven bits per byte, so each byte becomes 7F.
    sylt_EncodeInt32(out, 0x7FFFFFFF, true); // bits above 27 are dropped
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), B("\x7F\x7F\x7F\x7F"));
    sylt_EncodeInt32(out, -1, false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), B("\xFF\xFF\xFF\xFF"));
}

} // namespace
