// Damaged tracks: cut-short headers, sizes past the end, garbage bytes and
// random tags. Reading reports what it found and never crashes; a save
// either keeps every audio byte after the tag or is refused with the track
// unchanged.
#include "engine_print.h"
#include "lyric_rows.h"
#include "sylt.h"
#include "tag_builder.h"
#include "test_files.h"
#include "text_encoding.h"
#include "track_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace karvel;
using namespace karvel::testing;
namespace fs = std::filesystem;

namespace {

// Entry-layout lyrics saved into every damaged track: a line stamp, a newline, then the text.
// kSavedRows is how that one row must read back from the table layout.
const std::string kLyrics = "[00:01.00]\nx";
const std::vector<LyricRow> kSavedRows = {{"00:01.00", "x"}};

// What a save must keep: everything after the tag the header claims, or the
// whole file when there is no tag header.
std::string AudioOf(const std::string& track)
{
    // A file shorter than a 10-byte header, or one not starting with the exact bytes "ID3" (case
    // counts, as in LowerCaseId), has no tag. All its bytes are then audio, and a save must keep
    // every one of them.
    if (track.size() < 10 || track.compare(0, 3, "ID3") != 0) {
        return track;
    }
    // The four size bytes at offsets 6 to 9 are the field Header fills with Syncsafe32, and the
    // tag ends that many bytes after the 10-byte header. For Header(3, 0, 20) followed by 20 bytes
    // and kAudio, end is 30 and the result is kAudio.
    const auto* size = reinterpret_cast<const uint8_t*>(track.data() + 6);
    const size_t end = 10 + static_cast<size_t>(sylt_DecodeInt32(size, true));
    // A size that reaches or passes the end of the file leaves no audio. For TagSizePastEnd, end
    // is 5010 while the file is far shorter, so the result is empty.
    return end < track.size() ? track.substr(end) : std::string();
}

// Statuses seen by one ReadAndSave run. The named cases compare them with their expectations; the
// random tests ignore them.
struct Outcome {
    LoadStatus load = LoadStatus::OpenFailed;
    SaveStatus save = SaveStatus::Saved;
};

// Reads the track in both layouts, saves it, and checks what every damaged
// track must satisfy whatever its damage.
Outcome ReadAndSave(const TempDir& dir, const std::string& bytes)
{
    // Every call writes over the same file in dir, so the random tests can reuse one TempDir for
    // all their iterations.
    const std::string track = dir.File("track.mp3");
    WriteFile(track, bytes);

    Outcome outcome;
    // Both layouts are read from the same bytes and their statuses must agree; only the table
    // layout's status is reported back.
    const TrackLyrics table = ReadTrackLyrics(track, kLrcTableLayout);
    const TrackLyrics file = ReadTrackLyrics(track, kLrcFileLayout);
    outcome.load = table.status;
    EXPECT_EQ(file.status, table.status);
    // The result of RowsFromTableLrc is dropped: the call only has to get through the damaged text
    // without failing.
    if (table.status == LoadStatus::Loaded) {
        EXPECT_TRUE(text::IsValidUtf8(table.lrc));
        EXPECT_TRUE(text::IsValidUtf8(file.lrc));
        RowsFromTableLrc(table.lrc);
    }
    // A missing field counts as valid. A present one must be valid UTF-8, whatever bytes the tag
    // held.
    for (const auto& field : {table.title, table.artist, table.album}) {
        EXPECT_TRUE(text::IsValidUtf8(field.value_or("")));
    }

    // The track is both source and destination, so the save must rewrite the file in place.
    const SaveResult saved = SaveEntryLrc(track, track, kLyrics);
    outcome.save = saved.status;
    const std::string after = ReadFile(track);
    // This is checked on both outcomes: neither a completed nor a refused save may leave its
    // temporary file.
    EXPECT_FALSE(fs::exists(TemporaryPathFor(track))) << "temporary file left behind";
    if (saved.Saved()) {
        // The audio behind the new tag must equal the audio behind the old one, both cut off by
        // AudioOf.
        EXPECT_TRUE(AudioOf(after) == AudioOf(bytes)) << "audio lost or changed by the save";
        // What a save reports as saved must load again.
        const TrackLyrics again = ReadTrackLyrics(track, kLrcTableLayout);
        EXPECT_EQ(again.status, LoadStatus::Loaded) << LoadMessage(again.status);
        EXPECT_EQ(RowsFromTableLrc(again.lrc), kSavedRows);
    } else {
        // DamagedTag is the only refusal allowed, and any other status fails. After a refusal the
        // file must match the original byte for byte.
        EXPECT_EQ(saved.status, SaveStatus::DamagedTag) << SaveMessage(saved);
        EXPECT_TRUE(after == bytes) << "a refused save changed the track";
    }
    return outcome;
}

// ---- Named damage ----

struct DamageCase {
    // Used both as the printed name and as the test name, so it must stay a valid identifier.
    const char* name;
    std::string bytes;
    LoadStatus load;
    SaveStatus save;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds a 10-byte tag header: "ID3", the version byte, a zero byte, the flags, and the size from
// Syncsafe32. The caller picks the size freely, so it can claim more or fewer bytes than actually
// follow.
std::string Header(uint8_t version, uint8_t flags, uint32_t size)
{
    return std::string("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
           Syncsafe32(size);
}

// Whole version-3 frames and 2000 bytes of audio, shared by the cases below.
const std::string kTitle = Frame(3, "TIT2", TextBody("Song"));
const std::string kSylt = Frame(3, "SYLT", SyltBody({{"old", 500}}));
const std::string kAudio = FakeAudio(2000);

// Each case pairs damaged bytes with the load and save status they must give. The cases expecting
// DamagedTag are those whose header claims more tag bytes than the file holds; in all others the
// tag fits and the save must go through.
const DamageCase kDamageCases[] = {
    {"EmptyFile", "", LoadStatus::NoTag, SaveStatus::Saved},
    {"TwoBytes", "ID", LoadStatus::NoTag, SaveStatus::Saved},
    {"HeaderCutShort", B("ID3\x03\x00"), LoadStatus::NoTag, SaveStatus::Saved},
    {"HeaderOneByteShort", B("ID3\x03\x00\x00\x00\x00\x01"), LoadStatus::NoTag, SaveStatus::Saved},
    {"LowerCaseId", B("id3\x03\x00\x00\x00\x00\x00\x10") + kAudio, LoadStatus::NoTag,
     SaveStatus::Saved},
    {"SizeZero", Header(3, 0, 0) + kAudio, LoadStatus::NoTag, SaveStatus::Saved},
    {"VersionOne", Header(1, 0, 20) + std::string(20, 'j') + kAudio, LoadStatus::NoTag,
     SaveStatus::Saved},
    {"VersionFive", Header(5, 0, 20) + std::string(20, 'j') + kAudio, LoadStatus::NoTag,
     SaveStatus::Saved},
    {"VersionFiveSizePastEnd", Header(5, 0, 5000) + kTitle, LoadStatus::NoTag,
     SaveStatus::DamagedTag},

    // Sizes past the end of the file.
    {"TagSizePastEnd", Header(3, 0, 5000) + kTitle, LoadStatus::NoSylt, SaveStatus::DamagedTag},
    {"TagSizePastEndWholeSylt", Header(3, 0, 5000) + kTitle + kSylt, LoadStatus::Loaded,
     SaveStatus::DamagedTag},
    {"TagSizeBitsAllSet", B("ID3\x03\x00\x00\xFF\xFF\xFF\xFF") + kTitle + kAudio,
     LoadStatus::NoSylt, SaveStatus::DamagedTag},
    {"FrameHeaderCutShort", Header(3, 0, 100) + "TIT2" + B("\x00\x00"), LoadStatus::NoSylt,
     SaveStatus::DamagedTag},
    {"SyltBodyPastEnd", Tag(3, 0, kTitle + "SYLT" + Be32(5000) + B("\x00\x00") + B("\x00") + "eng"),
     LoadStatus::InvalidSylt, SaveStatus::Saved},
    {"SyltBodyPastEndIntoAudio",
     Tag(3, 0, kTitle + "SYLT" + Be32(5000) + B("\x00\x00") + B("\x00") + "eng") + kAudio,
     LoadStatus::InvalidSylt, SaveStatus::Saved},
    // Found by fuzzing: 10 + FF FF FF F6 wrapped to 0 in 32 bits and the v2.4
    // size decision walked on the spot for ever.
    {"V4FrameSizeWrapsTheWalk",
     Tag(4, 0, "TALA" + B("\xFF\xFF\xFF\xF6\x00\x00") + std::string(40, 'x')) + kAudio,
     LoadStatus::NoSylt, SaveStatus::Saved},
    {"SyltSizeAllOnes", Tag(3, 0, kTitle + "SYLT" + B("\xFF\xFF\xFF\xFF\x00\x00")) + kAudio,
     LoadStatus::InvalidSylt, SaveStatus::Saved},
    {"TextSizeAllOnes",
     Tag(3, 0, "TIT2" + B("\xFF\xFF\xFF\xFF\x00\x00") + TextBody("Song") + kSylt) + kAudio,
     LoadStatus::NoSylt, SaveStatus::Saved},
    {"V4TextSizeAllOnes",
     Tag(4, 0, "TIT2" + B("\xFF\xFF\xFF\xFF\x00\x00") + TextBody("Song") + kSylt) + kAudio,
     LoadStatus::NoSylt, SaveStatus::Saved},
    {"V2SltSizeAllOnes",
     Tag(2, 0, Frame(2, "TT2", TextBody("Song")) + "SLT" + B("\xFF\xFF\xFF") + B("\x00") + "eng") +
         kAudio,
     LoadStatus::InvalidSylt, SaveStatus::Saved},

    // Garbage where frames should be.
    {"GarbageFrames", Tag(3, 0, std::string(60, '\xA5')) + kAudio, LoadStatus::NoSylt,
     SaveStatus::Saved},
    {"GarbageAfterTitle", Tag(3, 0, kTitle + "\x01\x02garbage!!" + kSylt) + kAudio,
     LoadStatus::NoSylt, SaveStatus::Saved},
    {"PaddingOnly", Tag(3, 0, std::string(100, '\0')) + kAudio, LoadStatus::NoSylt,
     SaveStatus::Saved},

    // SYLT bodies that cannot be converted.
    {"SyltEmptyBody", Tag(3, 0, Frame(3, "SYLT", "")) + kAudio, LoadStatus::InvalidSylt,
     SaveStatus::Saved},
    {"SyltBodySixBytes", Tag(3, 0, Frame(3, "SYLT", B("\x00" "eng\x02\x01"))) + kAudio,
     LoadStatus::InvalidSylt, SaveStatus::Saved},
    {"SyltDescriptorNotEnded", Tag(3, 0, Frame(3, "SYLT", B("\x00" "eng\x02\x01" "abc"))) + kAudio,
     LoadStatus::InvalidSylt, SaveStatus::Saved},
    {"SyltStampCutShort",
     Tag(3, 0, Frame(3, "SYLT", SyltBody({{"a", 1000}}).substr(0, 7 + 2 + 2))) + kAudio,
     LoadStatus::InvalidSylt, SaveStatus::Saved},
    {"SyltUtf16OddLength",
     Tag(3, 0, Frame(3, "SYLT", B("\x01" "eng\x02\x01\xFF\xFE\x00\x00\xFF\xFE" "a"))) + kAudio,
     LoadStatus::InvalidSylt, SaveStatus::Saved},

    // Extended headers.
    {"ExtHeaderCutShort", Header(3, kTagFlagExtHeader, 2) + B("\x00\x00"), LoadStatus::NoSylt,
     SaveStatus::Saved},
    {"V3ExtHeaderSizePastTag",
     Tag(3, kTagFlagExtHeader, B("\xFF\xFF\xFF\xFF") + kTitle + kSylt) + kAudio,
     LoadStatus::NoSylt, SaveStatus::Saved},
    {"V4ExtHeaderSizeBelowFour",
     Tag(4, kTagFlagExtHeader,
         B("\x00\x00\x00\x01") + Frame(4, "TIT2", TextBody("Song"), true) +
             Frame(4, "SYLT", SyltBody({{"old", 500}}), true)) +
         kAudio,
     LoadStatus::Loaded, SaveStatus::Saved},
};

class DamagedTrack : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedTrack, ReadAndSaved)
{
    const DamageCase& c = GetParam();
    // Each case gets its own directory, so no file from one case is seen by another.
    TempDir dir;
    const Outcome outcome = ReadAndSave(dir, c.bytes);
    // LoadMessage adds the readable meaning of the status that was found when it differs from the
    // expected one.
    EXPECT_EQ(outcome.load, c.load) << LoadMessage(outcome.load);
    EXPECT_EQ(outcome.save, c.save);
}

INSTANTIATE_TEST_SUITE_P(Tracks, DamagedTrack, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An extended header size below 4 must not make a save drop the frames
// that follow it.
TEST(DamagedTrackFrames, ExtHeaderSizeBelowFourKeepsTheTitle)
{
    TempDir dir;
    const std::string track = dir.File("track.mp3");
    // Only one frame follows the extended header here, so if the save dropped the frames after it,
    // the title would come back missing.
    WriteFile(track, Tag(4, kTagFlagExtHeader,
                         B("\x00\x00\x00\x01") + Frame(4, "TIT2", TextBody("Song"), true)) +
                         kAudio);
    // ASSERT stops the test when the save is refused, since the title check would mean nothing
    // then.
    ASSERT_TRUE(SaveEntryLrc(track, track, kLyrics).Saved());
    EXPECT_EQ(ReadTrackLyrics(track, kLrcTableLayout).title, std::optional<std::string>("Song"));
}

// ---- Random tags ----

// A small deterministic generator, so every run sees the same tracks.
class Random {
public:
    // The seed fixes the whole sequence. RandomBytesAfterId3 uses 1 and RandomFrames uses 2, so a
    // failing iteration repeats on every run.
    explicit Random(uint64_t seed) : state_(seed) {}
    uint32_t Next()
    {
        // One linear congruential step on 64 bits that wraps on overflow. The top 31 bits are
        // returned, so a result is always below 2^31.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33);
    }
    // Gives a value from 0 to n - 1; n must not be 0.
    uint32_t Below(uint32_t n) { return Next() % n; }
    std::string Bytes(size_t n)
    {
        std::string bytes(n, '\0');
        for (char& b : bytes) {
            // Only the low byte of each draw is kept.
            b = static_cast<char>(Next() & 0xFF);
        }
        return bytes;
    }

private:
    uint64_t state_;
};

TEST(RandomTracks, RandomBytesAfterId3)
{
    TempDir dir;
    // Seed 1 fixes all 150 tracks.
    Random random(1);
    for (int i = 0; i < 150; ++i) {
        // Puts the iteration number into any failure message, so a failing track can be found
        // again under the same seed.
        SCOPED_TRACE(i);
        // Draws 0 to 299 random bytes after "ID3", so many tracks are shorter than a header.
        std::string bytes = "ID3" + random.Bytes(random.Below(300));
        if (bytes.size() > 3 && random.Below(2) == 0) {
            bytes[3] = static_cast<char>(2 + random.Below(3)); // a version this module reads
        }
        if (bytes.size() >= 10 && random.Below(2) == 0) {
            // A tag size inside the file, so that the frames get walked.
            const std::string size = Syncsafe32(random.Below(static_cast<uint32_t>(bytes.size())));
            // Bytes 6 to 9 hold the size. The value drawn is below the file length, so the claimed
            // tag ends before the file does.
            bytes.replace(6, 4, size);
        }
        // The returned statuses are ignored: random bytes have no expected outcome, so only the
        // checks inside ReadAndSave apply.
        ReadAndSave(dir, bytes);
    }
}

// Tags made of frames with plausible and implausible identifiers, sizes
// and bodies, valid SYLT bodies among them.
std::string RandomTag(Random& random)
{
    // SYLT twice: it is the frame that matters most.
    static const char* const kIdsV2[] = {"SLT", "SLT", "TT2", "TP1", "TAL", "PIC", "\x01\x02\x03"};
    // Seven identifiers for versions 3 and 4, with SYLT twice to match kIdsV2, and a last one made
    // of non-letter bytes.
    static const char* const kIdsV3[] = {"SYLT", "SYLT", "TIT2",    "TPE1",
                                         "TALB", "PRIV", "\x01\x02\x03\x04"};
    // Zero appears twice, so tags without flags are the likeliest pick; the two named flags and
    // two other bit patterns cover the rest.
    static const uint8_t kFlags[] = {0, 0, kTagFlagUnsynchronised, kTagFlagExtHeader, 0xC0, 0x10};
    // The tag version is 2, 3 or 4, one in three each.
    const int version = 2 + static_cast<int>(random.Below(3));
    // One tag in six gets the low byte of a draw as its flags, which can be any bit pattern.
    const uint8_t flags = random.Below(6) == 0 ? static_cast<uint8_t>(random.Next())
                                               : kFlags[random.Below(6)];

    std::string content;
    // Version 2 can still carry the flag, but no extended header bytes are written for it.
    if ((flags & kTagFlagExtHeader) != 0 && version > 2) {
        switch (random.Below(3)) {
        case 0: // well formed: 6 bytes after the size (v3), or 6 in all (v4)
            content +=
                version == 3 ? Be32(6) + std::string(6, '\0') : Syncsafe32(6) + B("\x01\x00");
            break;
        case 1: // a size that lies
            // The lying size is always written as a plain big-endian 32-bit number, whatever the
            // version. One time in three it is a full draw below 2^31, otherwise 0 to 11, and up
            // to 9 random bytes follow it.
            content += Be32(random.Below(3) == 0 ? random.Next() : random.Below(12));
            content += random.Bytes(random.Below(10));
            break;
        default: // none at all: the flag lies
            break;
        }
    }
    // Zero to four frames.
    for (uint32_t frames = random.Below(5); frames > 0; --frames) {
        // Two of the seven identifiers in each list are the lyrics frame, so it comes up two times
        // in seven.
        const std::string id = version == 2 ? kIdsV2[random.Below(7)] : kIdsV3[random.Below(7)];
        std::string body;
        if (id == "SYLT" || id == "SLT") {
            std::vector<std::pair<std::string, uint32_t>> entries;
            for (uint32_t e = random.Below(4); e > 0; --e) {
                // Each of up to three entries gets either a new-line text or up to four random
                // bytes. Its time is a full draw one time in three, otherwise below 600000.
                entries.push_back({random.Below(2) ? "\nla" : random.Bytes(random.Below(5)),
                                   random.Below(3) == 0 ? random.Next() : random.Below(600000)});
            }
            // The last argument is the encoding byte, which lyric_rows_test sets to text::kUtf8;
            // here it is anything from 0 to 4.
            body = SyltBody(entries, false, "", random.Below(5));
        } else {
            // Other frames get a first byte from 0 to 4 followed by up to 39 random bytes.
            body = std::string(1, static_cast<char>(random.Below(5))) +
                   random.Bytes(random.Below(40));
        }
        if (random.Below(6) == 0) {
            // Below(size + 1) can keep the whole body or cut it to nothing.
            body.resize(random.Below(static_cast<uint32_t>(body.size()) + 1)); // cut short
        }
        // In version 4, two frames in three pass true as the last argument, as the version-4
        // frames in the named cases do; the rest pass false.
        std::string frame = Frame(version, id, body, version == 4 && random.Below(3) != 0);
        if (random.Below(8) == 0) {
            // A size field that lies.
            const size_t field = version == 2 ? 3 : 4;
            // The size field starts right after the identifier. It is 3 bytes wide in version 2
            // and 4 bytes in later versions.
            frame.replace(id.size(), field, random.Bytes(field));
        }
        content += frame;
    }
    // One tag in three ends with 0 to 49 zero bytes of padding.
    content += std::string(random.Below(3) == 0 ? random.Below(50) : 0, '\0');
    std::string tag = Tag(version, flags, content);
    if (random.Below(6) == 0) {
        // One tag in six gets a size up to 99 bytes past its content. The tag may then swallow
        // part of the audio, or claim bytes beyond the end of the file when the audio is shorter
        // than the excess.
        tag.replace(6, 4, Syncsafe32(static_cast<uint32_t>(content.size()) + random.Below(100)));
    }
    // Adds 0 to 2999 audio bytes. With none at all, any oversized size claim reaches past the end
    // of the file.
    return tag + FakeAudio(random.Below(3000));
}

TEST(RandomTracks, RandomFrames)
{
    TempDir dir;
    // Seed 2 fixes all 250 tags.
    Random random(2);
    for (int i = 0; i < 250; ++i) {
        SCOPED_TRACE(i);
        ReadAndSave(dir, RandomTag(random));
    }
}

} // namespace
