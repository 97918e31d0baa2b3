// Writing a new track: the kept tag, the new SYLT frame and the audio, byte
// for byte, for each tag version and the tag shapes that matter.
#include "engine_print.h"
#include "sylt.h"
#include "tag_builder.h"
#include "test_files.h"
#include "track_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace karvel;
using namespace karvel::testing;

namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

const std::string kDescriptor = "Halvorn Karvel Editor";

// The lyrics every case saves, in the entry layout, and the SYLT entries
// they become. The body is over 127 bytes, so a plain and a syncsafe size
// differ, and its stamps differ in the two codings too.
const std::string kLyrics = "[00:01.00]\nHello<00:01.50>world[01:00.00]\n" + std::string(100, 'x');
const Entries kEntries = {
    {"\nHello", 1000}, {"world", 1500}, {"\n" + std::string(100, 'x'), 60000}};

// The new body: with the program's descriptor for a track that had no SYLT
// frame, else with the descriptor of the frame it replaces.
std::string NewBody(const std::string& descriptor = kDescriptor)
{
    return SyltBody(kEntries, false, descriptor);
}

// An earlier SYLT body, as another program may have written it.
std::string OldBody()
{
    return SyltBody({{"old", 500}, {" words", 900}}, false, "other");
}

// A text frame body with bytes that unsynchronisation changes.
const std::string kSyncTitle = TextBody("A\xFF\xE0\xFF\x00" + std::string(200, 'T'));

std::string Padding(size_t n)
{
    return std::string(n, '\0');
}

struct WriteCase {
    const char* name;
    std::string source;   // the tag (or whatever stands before the audio)
    std::string expected; // what the new file holds before the audio
    std::string lyrics = kLyrics;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kLongTitle = TextBody(std::string(200, 'T')); // size 201: 00 00 00 C9 plain

const WriteCase kWriteCases[] = {
    {"V3PaddingDropped",
     Tag(3, 0,
         Frame(3, "TIT2", TextBody("Song")) + //
         Frame(3, "SYLT", OldBody()) +        //
         Frame(3, "TPE1", TextBody("Band")) + //
         Padding(512)),
     Tag(3, 0,
         Frame(3, "TIT2", TextBody("Song")) + //
         Frame(3, "TPE1", TextBody("Band")) + //
         Frame(3, "SYLT", NewBody("other")))},
    {"V3OtherFramesByteForByte",
     Tag(3, 0,
         std::string("PRIV") + // frame id
             Be32(5) +         // size
             B("\x40\x00") +   // frame flags: read only
             "owner" +         // body
             Frame(3, "SYLT", OldBody()) + Frame(3, "TXXX", B("\x01\xFF\xFE\x41\x00\x00\x00"))),
     Tag(3, 0,
         std::string("PRIV") + Be32(5) + B("\x40\x00") + "owner" +
             Frame(3, "TXXX", B("\x01\xFF\xFE\x41\x00\x00\x00")) +
             Frame(3, "SYLT", NewBody("other")))},
    // ID3v2.3, 5: the whole tag after its header is unsynchronised; the copy
    // is written with it undone, plain sizes, and the flag cleared.
    {"V3UnsynchronisedTagWrittenPlain",
     Tag(3, kTagFlagUnsynchronised,
         Unsynchronise(Frame(3, "TIT2", kSyncTitle) + Frame(3, "SYLT", OldBody()))),
     Tag(3, 0, Frame(3, "TIT2", kSyncTitle) + Frame(3, "SYLT", NewBody("other")))},
    {"V3UnsynchronisedExtendedHeader",
     Tag(3, kTagFlagUnsynchronised | kTagFlagExtHeader,
         Unsynchronise(B("\x00\x00\x00\x0A") + // extended header size
                       B("\x80\x00") +         // extended flags: CRC present
                       B("\x00\x00\x00\x00") + // size of padding
                       B("\xFF\xE1\xFF\x00") + // CRC
                       Frame(3, "TIT2", kSyncTitle))),
     Tag(3, kTagFlagExtHeader,
         B("\x00\x00\x00\x0A\x80\x00\x00\x00\x00\x00\xFF\xE1\xFF\x00") +
             Frame(3, "TIT2", kSyncTitle) + Frame(3, "SYLT", NewBody()))},
    // ID3v2.4, 6.1: frames are unsynchronised one by one (format flag 0x02),
    // or all of them when the tag flag says so; a data length indicator
    // (flag 0x01) stays.
    {"V4UnsynchronisedFramesWrittenPlain",
     Tag(4, 0,
         Frame24("TIT2", kSyncTitle, 0x02) + //
         Frame24("TPE1", kSyncTitle, 0x03) + //
         Frame24("SYLT", OldBody(), 0x02) +  //
         Frame24("TALB", kSyncTitle, 0x00) + Padding(100)),
     Tag(4, 0,
         Frame24("TIT2", kSyncTitle, 0x00) + //
         Frame24("TPE1", kSyncTitle, 0x01) + //
         Frame24("TALB", kSyncTitle, 0x00) + //
         Frame(4, "SYLT", NewBody("other"), true))},
    {"V4UnsynchronisedTagFlagWrittenPlain",
     Tag(4, kTagFlagUnsynchronised,
         Frame24("TIT2", Unsynchronise(kSyncTitle), 0) + // frame flag not set: the tag's says it
             Frame24("SYLT", OldBody(), 0x02)),
     Tag(4, 0, Frame24("TIT2", kSyncTitle, 0x00) + Frame(4, "SYLT", NewBody("other"), true))},
    // ID3v2.4 frame sizes are syncsafe.
    {"V4NewFrameSizeSyncsafe",
     Tag(4, 0, Frame(4, "TIT2", kLongTitle, true) + Frame(4, "SYLT", OldBody(), true)),
     Tag(4, 0, Frame(4, "TIT2", kLongTitle, true) + Frame(4, "SYLT", NewBody("other"), true))},
    {"V4PlainSizesRewrittenSyncsafe",
     Tag(4, 0,
         Frame(4, "TIT2", kLongTitle) + //
         Frame(4, "SYLT", OldBody()) +  //
         Frame(4, "TPE1", TextBody("Band"))),
     Tag(4, 0,
         Frame(4, "TIT2", kLongTitle, true) +       //
         Frame(4, "TPE1", TextBody("Band"), true) + //
         Frame(4, "SYLT", NewBody("other"), true))},
    // Plain sizes, then padding that holds junk: neither coding lands, the
    // plain one reads more of the tag, and no frame is lost.
    {"V4PlainSizesJunkPadding",
     Tag(4, 0,
         Frame(4, "TIT2", kLongTitle) +          //
         Frame(4, "TPE1", TextBody("Band")) +    //
         Frame(4, "APIC", std::string(300, 'p')) + //
         Frame(4, "SYLT", OldBody()) +           //
         std::string(40, '\0') + "junk" + std::string(20, '\0')),
     Tag(4, 0,
         Frame(4, "TIT2", kLongTitle, true) +              //
         Frame(4, "TPE1", TextBody("Band"), true) +        //
         Frame(4, "APIC", std::string(300, 'p'), true) + //
         Frame(4, "SYLT", NewBody("other"), true))},
    // The extended-header flag without an extended header: frames start
    // right after the header; the copy clears the flag.
    {"V4ExtendedHeaderFlagWithoutHeader",
     Tag(4, kTagFlagExtHeader,
         Frame(4, "TIT2", TextBody("Song"), true) + Frame(4, "SYLT", OldBody(), true)),
     Tag(4, 0, Frame(4, "TIT2", TextBody("Song"), true) + Frame(4, "SYLT", NewBody("other"), true))},
    {"V2Slt",
     Tag(2, 0,
         Frame(2, "TT2", TextBody("Song")) + //
         Frame(2, "SLT", OldBody()) +        //
         Frame(2, "TP1", TextBody("Band")) + //
         Padding(64)),
     Tag(2, 0,
         Frame(2, "TT2", TextBody("Song")) + //
         Frame(2, "TP1", TextBody("Band")) + //
         Frame(2, "SLT", NewBody("other")))},
    {"V2Unsynchronised",
     Tag(2, kTagFlagUnsynchronised,
         Unsynchronise(Frame(2, "TT2", kSyncTitle) + Frame(2, "SLT", OldBody()))),
     Tag(2, 0, Frame(2, "TT2", kSyncTitle) + Frame(2, "SLT", NewBody("other")))},
    {"NoTag", "", Tag(4, 0, Frame(4, "SYLT", NewBody(), true))},
    // A header of a version this module cannot read is dropped with its tag.
    {"UnknownVersionDropped",
     std::string("ID3") + // tag id
         B("\x05\x00") +  // version 5.0
         '\0' +           // flags
         Syncsafe32(20) + // size
         std::string(20, 'j'),
     Tag(4, 0, Frame(4, "SYLT", NewBody(), true))},
    {"EmptyV3Tag", Tag(3, 0, ""), Tag(3, 0, Frame(3, "SYLT", NewBody()))},
    // Only the frame reading shows is replaced; the new frame keeps its
    // language, content type and descriptor and comes first among the SYLT
    // frames, the others stay byte for byte.
    {"TwoSyltFramesSecondKept",
     Tag(3, 0,
         Frame(3, "SYLT", SyltBody({{"old", 1}}, false, "first", 0, "deu", 3)) + //
         Frame(3, "TIT2", TextBody("Song")) +                                  //
         Frame(3, "SYLT", SyltBody({{"other", 1}}, false, "second"))),
     Tag(3, 0,
         Frame(3, "TIT2", TextBody("Song")) +                             //
         Frame(3, "SYLT", SyltBody(kEntries, false, "first", 0, "deu", 3)) + //
         Frame(3, "SYLT", SyltBody({{"other", 1}}, false, "second")))},
    {"TwoSyltFramesEmptyTable",
     Tag(4, 0,
         Frame(4, "SYLT", OldBody(), true) + Frame(4, "SYLT", SyltBody({{"b", 2}}, false, "x"), true)),
     Tag(4, 0, Frame(4, "SYLT", SyltBody({{"b", 2}}, false, "x"), true)), ""},
    {"EmptyTableOnOnlySylt", Tag(3, 0, Frame(3, "SYLT", OldBody()) + Padding(100)), Tag(3, 0, ""),
     ""},
    {"EmptyTableKeepsOtherFrames",
     Tag(2, 0, Frame(2, "TT2", TextBody("Song")) + Frame(2, "SLT", OldBody())),
     Tag(2, 0, Frame(2, "TT2", TextBody("Song"))), ""},
    // ID3v2.3, 3.2: a size of 10 excludes the size field: 14 bytes in all,
    // copied whole and counted in the new tag size.
    {"V3ExtendedHeader",
     Tag(3, kTagFlagExtHeader,
         B("\x00\x00\x00\x0A") +     // extended header size
             B("\x80\x00") +         // extended flags: CRC present
             B("\x00\x00\x00\x40") + // size of padding
             B("\x12\x34\x56\x78") + // CRC
             Frame(3, "TIT2", TextBody("Song")) + Frame(3, "SYLT", OldBody()) + Padding(64)),
     Tag(3, kTagFlagExtHeader,
         B("\x00\x00\x00\x0A\x80\x00\x00\x00\x00\x40\x12\x34\x56\x78") +
             Frame(3, "TIT2", TextBody("Song")) + Frame(3, "SYLT", NewBody("other")))},
    // An extended header that claims more than the tag holds hides every
    // frame from every reader: it is dropped with them, and its flag cleared,
    // so that the new SYLT frame can be found.
    {"V3DamagedExtendedHeaderDropped",
     Tag(3, kTagFlagExtHeader,
         B("\xFF\xFF\xFF\xFF") + // extended header size, far past the tag
             Frame(3, "TIT2", TextBody("Song")) + Frame(3, "SYLT", OldBody())),
     Tag(3, 0, Frame(3, "SYLT", NewBody()))},
    // ID3v2.4, 3.2: the size includes its own field.
    {"V4ExtendedHeader",
     Tag(4, kTagFlagExtHeader,
         B("\x00\x00\x00\x06") + // extended header size, syncsafe
             B("\x01") +         // number of flag bytes
             B("\x00") +         // extended flags
             Frame(4, "TIT2", TextBody("Song"), true) + Frame(4, "SYLT", OldBody(), true)),
     Tag(4, kTagFlagExtHeader,
         B("\x00\x00\x00\x06\x01\x00") + Frame(4, "TIT2", TextBody("Song"), true) +
             Frame(4, "SYLT", NewBody("other"), true))},
    // ID3v2.4, 3.4: the footer follows the tag, so it is copied with the
    // audio, unchanged.
    {"V4FooterCopiedAsAudio",
     Tag(4, 0x10, Frame(4, "TIT2", TextBody("Song"), true) + Frame(4, "SYLT", OldBody(), true)) +
         "3DI\x04" + B("\x00\x10") + Syncsafe32(15 + 10 + static_cast<uint32_t>(OldBody().size())),
     Tag(4, 0x10,
         Frame(4, "TIT2", TextBody("Song"), true) + Frame(4, "SYLT", NewBody("other"), true)) +
         "3DI\x04" + B("\x00\x10") + Syncsafe32(15 + 10 + static_cast<uint32_t>(OldBody().size()))},
};

class TrackWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(TrackWrite, NewFileBytes)
{
    const WriteCase& c = GetParam();
    TempDir dir;
    const std::string track = dir.File("song.mp3");
    const std::string audio = FakeAudio(3000);
    WriteFile(track, c.source + audio);

    const SaveResult saved = SaveEntryLrc(track, track, c.lyrics);
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
    const std::string written = ReadFile(track);
    EXPECT_EQ(written.substr(0, c.expected.size()), c.expected);
    EXPECT_EQ(written.size(), c.expected.size() + audio.size());
    if (written.size() >= c.expected.size()) {
        EXPECT_TRUE(written.compare(c.expected.size(), std::string::npos, audio) == 0)
            << "the audio after the tag differs";
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, TrackWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A real MP3 without a tag: the new file is a new tag followed by the whole
// track; a second save replaces that tag and leaves the track as it was.
TEST(TrackWriteRealMp3, TagPutInFrontOfTheWholeTrack)
{
    TempDir dir;
    const std::string mp3 = ReadFile(KARVEL_FIXTURE_DIR "/tone.mp3");
    ASSERT_FALSE(mp3.empty());
    const std::string track = dir.File("tone.mp3");
    WriteFile(track, mp3);

    ASSERT_TRUE(SaveEntryLrc(track, track, kLyrics).Saved());
    const std::string tag = Tag(4, 0, Frame(4, "SYLT", NewBody(), true));
    EXPECT_EQ(ReadFile(track), tag + mp3);

    ASSERT_TRUE(SaveEntryLrc(track, track, "[00:02.00]\nagain").Saved());
    const std::string again =
        Tag(4, 0, Frame(4, "SYLT", SyltBody({{"\nagain", 2000}}, false, kDescriptor), true));
    EXPECT_EQ(ReadFile(track), again + mp3);
}

// Stamps are plain 32-bit numbers in every tag, unsynchronised ones too: a
// time past 28 bits (where 7F 7F 7F 7F would sit) is stored and read back.
TEST(TrackWriteStampRange, LargeTimesKeptInAnUnsynchronisedTag)
{
    const struct {
        const char* time;
        const char* printed;
    } cases[] = {
        {"4473:55.45", "4473:55.45"},  // 268435450 ms
        {"4473:55.455", "4473:55.46"}, // 268435455 ms: 0x0FFFFFFF
        {"5000:00.00", "5000:00.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        TempDir dir;
        const std::string track = dir.File("song.mp3");
        WriteFile(track, Tag(4, kTagFlagUnsynchronised, Frame(4, "TIT2", TextBody("Song"), true)) +
                             FakeAudio());
        const SaveResult saved = SaveRows(track, track, {{c.time, "x"}});
        ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
        const TrackLyrics loaded = ReadTrackLyrics(track, kLrcTableLayout);
        ASSERT_EQ(loaded.status, LoadStatus::Loaded);
        EXPECT_EQ(RowsFromTableLrc(loaded.lrc), (std::vector<LyricRow>{{c.printed, "x"}}));
        EXPECT_EQ(loaded.flags, 0); // never written unsynchronised
    }
}

// ---- The writer functions one by one ----

class Writers : public ::testing::Test {
protected:
    void SetUp() override
    {
        out_ = std::tmpfile();
        ASSERT_NE(out_, nullptr);
    }
    void TearDown() override
    {
        sylt_FreeTag(&tag_);
        if (out_ != nullptr) {
            std::fclose(out_);
        }
        if (source_ != nullptr) {
            std::fclose(source_);
        }
    }
    void Source(const std::string& bytes)
    {
        source_ = MemoryFile(bytes);
        tag_.fp = source_;
        sylt_ReadHeader(&tag_);
    }
    std::string Output()
    {
        std::fflush(out_);
        const long end = std::ftell(out_);
        std::string bytes(static_cast<size_t>(end), '\0');
        std::rewind(out_);
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), out_), bytes.size());
        std::fseek(out_, end, SEEK_SET);
        return bytes;
    }

    FILE* out_ = nullptr;
    FILE* source_ = nullptr;
    ID3TAG tag_{};
};

TEST_F(Writers, CopyTagWithoutTagStartsAVersion4Tag)
{
    Source(FakeAudio(100));
    EXPECT_EQ(sylt_CopyTag(out_, &tag_), 1);
    EXPECT_EQ(Output(), Tag(4, 0, ""));
    EXPECT_EQ(tag_.version, 4);
    EXPECT_EQ(tag_.flags, 0);
    EXPECT_EQ(tag_.size, 0);
}

TEST_F(Writers, CopyTagCountsTheKeptFrames)
{
    const std::string kept = Frame(3, "TIT2", TextBody("Song"));
    Source(Tag(3, 0, kept + Frame(3, "SYLT", OldBody()) + Padding(30)) + FakeAudio(100));
    EXPECT_EQ(sylt_CopyTag(out_, &tag_), 1);
    EXPECT_EQ(tag_.size, static_cast<int32_t>(kept.size()));
    EXPECT_EQ(Output(), Tag(3, 0, kept));
}

TEST_F(Writers, WriteSyltWithoutBodyWritesNothing)
{
    Source(Tag(3, 0, Frame(3, "TIT2", TextBody("Song"))));
    ASSERT_EQ(sylt_CopyTag(out_, &tag_), 1);
    const std::string before = Output();
    const int32_t size = tag_.size;
    EXPECT_EQ(sylt_WriteSylt(out_, &tag_), 0);
    EXPECT_EQ(Output(), before);
    EXPECT_EQ(tag_.size, size);
}

TEST_F(Writers, UpdateSizePatchesTheHeaderAndKeepsThePosition)
{
    const std::string start = B("ID3\x03\x00\x00\x00\x00\x00\x00") + "abcdefghij";
    std::fwrite(start.data(), 1, start.size(), out_);
    tag_.size = 0x0ABCDEF;
    EXPECT_EQ(sylt_UpdateSize(out_, &tag_), 1);
    EXPECT_EQ(std::ftell(out_), 20);
    EXPECT_EQ(Output(), "ID3\x03" + B("\x00\x00") + Syncsafe32(0x0ABCDEF) + "abcdefghij");
}

TEST_F(Writers, CopyAudioStartsAfterTheSourceTag)
{
    const std::string audio = FakeAudio(600 * 1024); // more than one copy block
    Source(Tag(3, 0, Frame(3, "TIT2", TextBody("Song")) + Padding(10)) + audio);
    tag_.size = 12345; // the new tag's running size must not matter
    EXPECT_EQ(sylt_CopyAudio(out_, &tag_), 1);
    EXPECT_TRUE(Output() == audio);
}

// A full disk or an unreadable source is reported, never taken for success.
TEST_F(Writers, FailedWritesReported)
{
    FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) {
        GTEST_SKIP() << "/dev/full is not available";
    }
    std::setvbuf(full, nullptr, _IONBF, 0);
    Source(Tag(3, 0, Frame(3, "TIT2", TextBody("Song"))) + FakeAudio(2000));
    EXPECT_EQ(sylt_CopyTag(full, &tag_), 0);
    tag_.sylt = reinterpret_cast<uint8_t*>(std::malloc(4));
    std::memcpy(tag_.sylt, "abcd", 4);
    tag_.syltsize = 4;
    EXPECT_EQ(sylt_WriteSylt(full, &tag_), 0);
    EXPECT_EQ(sylt_CopyAudio(full, &tag_), 0);
    std::fclose(full);
}

TEST_F(Writers, FailedReadsReported)
{
    TempDir dir;
    const std::string path = dir.File("song.mp3");
    WriteFile(path, Tag(3, 0, Frame(3, "TIT2", TextBody("Song"))) + FakeAudio(2000));
    FILE* writeOnly = std::fopen(path.c_str(), "ab"); // reads from it fail
    ASSERT_NE(writeOnly, nullptr);
    tag_.fp = writeOnly;
    tag_.version = 3;
    tag_.size = 15;
    EXPECT_EQ(sylt_CopyTag(out_, &tag_), 0);
    std::clearerr(writeOnly);
    EXPECT_EQ(sylt_CopyAudio(out_, &tag_), 0);
    std::fclose(writeOnly);
}

// ---- Temporary file name ----

struct TemporaryCase {
    const char* target;
    const char* temporary;
};

const TemporaryCase kTemporaryCases[] = {
    {"song.mp3", "song.mp$"},
    {"Song.MP3", "Song.mp$"},
    {"/music/song.mp3", "/music/song.mp$"},
    {"/music/song", "/music/song.mp$"},
    {"song", "song.mp$"},
    {"song.", "song.mp$"},
    {"/music/.hidden", "/music/.hidden.mp$"},
    {".hidden", ".hidden.mp$"},
    {"/music/.hidden.mp3", "/music/.hidden.mp$"},
    {"/my.music/song", "/my.music/song.mp$"},
    {"/my.music/a.b.mp3", "/my.music/a.b.mp$"},
    {"./song", "./song.mp$"},
};

TEST(TemporaryPath, ExtensionReplaced)
{
    for (const TemporaryCase& c : kTemporaryCases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(TemporaryPathFor(c.target), c.temporary);
    }
}

} // namespace
