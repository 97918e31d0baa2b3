// Saves on file systems that share blocks between files (XFS, btrfs), on a
// loop-mounted image made for the test: the audio is cloned, not copied,
// the tag is padded so that it can be, peers read the padded tag as they
// read the unpadded one, and a refused clone gives the unpadded bytes.
// Making and mounting the image needs root and mkfs.xfs / mkfs.btrfs
// (scripts/setup-deps.sh); where that fails the tests skip and say why.
#include "fault_injection.h"
#include "peer_programs.h"
#include "tag_builder.h"
#include "test_files.h"
#include "track_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <optional>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace karvel::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<LyricRow> kRows = {{"00:01.00", "Hello"}, {"00:01.50", " world"}};

// What mutagen and TagLib read from a track, as their dump programs print it.
std::string PeerViews(const std::string& track)
{
    const auto mutagen = Run(ShellQuoted(KARVEL_PEER_PYTHON) + " " +
                             ShellQuoted(KARVEL_MUTAGEN_SCRIPT) + " read " + ShellQuoted(track));
    const auto taglib = Run(ShellQuoted(KARVEL_TAGLIB_DUMP) + " " + ShellQuoted(track));
    EXPECT_TRUE(mutagen && taglib) << "a peer failed on " << track;
    return "mutagen:\n" + mutagen.value_or("") + "TagLib:\n" + taglib.value_or("");
}

struct Extent {
    uint64_t logical, physical, length;
    bool shared;
};

// The file's extents (FIEMAP), after flushing it so that all are allocated.
std::vector<Extent> ExtentsOf(const std::string& path)
{
    std::vector<Extent> extents;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return extents;
    }
    constexpr unsigned kMax = 512;
    std::vector<char> buffer(sizeof(fiemap) + kMax * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kMax;
    if (::ioctl(fd, FS_IOC_FIEMAP, map) == 0) {
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& e = map->fm_extents[i];
            extents.push_back({e.fe_logical, e.fe_physical, e.fe_length,
                               (e.fe_flags & FIEMAP_EXTENT_SHARED) != 0});
        }
    }
    ::close(fd);
    return extents;
}

// The disk address of a byte of the file, and whether its extent is shared.
std::optional<std::pair<uint64_t, bool>> PhysicalOf(const std::vector<Extent>& extents,
                                                    uint64_t offset)
{
    for (const Extent& e : extents) {
        if (offset >= e.logical && offset < e.logical + e.length) {
            return std::make_pair(e.physical + (offset - e.logical), e.shared);
        }
    }
    return std::nullopt;
}

// A file system image of the kind named, loop-mounted for the test.
class CloneSave : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "mounting a " << GetParam() << " image needs root";
        }
        const std::string mkfs = std::string("mkfs.") + GetParam();
        if (std::system(("command -v " + mkfs + " >/dev/null 2>&1").c_str()) != 0) {
            GTEST_SKIP() << mkfs << " is missing (scripts/setup-deps.sh installs it)";
        }
        const std::string image = dir_.File("fs.img");
        mount_ = dir_.File("mnt");
        fs::create_directory(mount_);
        // Sparse: the image costs only the blocks the test writes.
        if (::truncate(image.c_str(), 0) != 0 && errno != ENOENT) {
            GTEST_SKIP() << "cannot make the image file";
        }
        WriteFile(image, "");
        fs::resize_file(image, 512ull << 20);
        const std::string makeImage = mkfs + " -q -f " + ShellQuoted(image) + " >/dev/null 2>&1";
        if (std::system(makeImage.c_str()) != 0) {
            GTEST_SKIP() << mkfs << " failed on " << image;
        }
        if (std::system(("mount -o loop " + ShellQuoted(image) + " " + ShellQuoted(mount_) +
                         " >/dev/null 2>&1")
                            .c_str()) != 0) {
            GTEST_SKIP() << "cannot loop-mount a " << GetParam()
                         << " image here (no loop devices, or no permission to mount)";
        }
        mounted_ = true;
    }

    void TearDown() override
    {
        if (mounted_) {
            EXPECT_EQ(std::system(("umount " + ShellQuoted(mount_)).c_str()), 0);
        }
    }

    // A track with a tag of several frames and padding, and enough audio
    // for many blocks.
    static std::string TrackBytes(size_t filler = 3 << 20)
    {
        const std::string audio = ReadFile(KARVEL_FIXTURE_DIR "/tone.mp3") + FakeAudio(filler);
        return Tag(3, 0,
                   Frame(3, "TIT2", TextBody("Song")) + Frame(3, "SYLT", SyltBody({{"old", 500}})) +
                       Frame(3, "TPE1", TextBody("Artist")) + std::string(777, '\0')) +
               audio;
    }

    // The track as a save that copies writes it (the clone refused).
    std::string CopiedSave(const std::string& name, const std::string& bytes)
    {
        const std::string track = In(name);
        WriteFile(track, bytes);
        FaultPlan refuse(FaultPlan::kEvery, EOPNOTSUPP);
        refuse.OnlyKind(sys::Call::CloneRange);
        const SaveResult saved = SaveRows(track, track, kRows);
        EXPECT_TRUE(saved.Saved()) << SaveMessage(saved);
        EXPECT_TRUE(refuse.Hit()) << "the save never tried to clone";
        return ReadFile(track);
    }

    std::string In(const std::string& name) const { return mount_ + "/" + name; }

    TempDir dir_;
    std::string mount_;
    bool mounted_ = false;
};

TEST_P(CloneSave, AudioSharedWithTheOldTrackAndPeersReadTheSame)
{
    const std::string original = TrackBytes();
    const std::string copied = CopiedSave("copied.mp3", original);

    const std::string track = In("track.mp3");
    const std::string old = In("old.mp3"); // keeps the old file, to compare extents with
    WriteFile(track, original);
    ASSERT_EQ(::link(track.c_str(), old.c_str()), 0);
    const std::vector<Extent> before = ExtentsOf(old);
    ASSERT_FALSE(before.empty());
    const SaveResult saved = SaveRows(track, track, kRows);
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
    const std::string cloned = ReadFile(track);

    // The same bytes as the copying save but for the tag size and the zeros
    // of padding after the last frame.
    struct stat info {};
    ASSERT_EQ(::stat(track.c_str(), &info), 0);
    const uint64_t blockSize = info.st_blksize;
    const uint64_t oldStart = 10 + TagSizeOf(original);
    const uint64_t copiedEnd = 10 + TagSizeOf(copied);
    const uint64_t clonedEnd = 10 + TagSizeOf(cloned);
    ASSERT_GE(clonedEnd, copiedEnd);
    EXPECT_LT(clonedEnd - copiedEnd, blockSize);
    EXPECT_EQ(clonedEnd % blockSize, oldStart % blockSize);
    EXPECT_TRUE(cloned.substr(0, 6) == copied.substr(0, 6));
    EXPECT_TRUE(cloned.substr(10, copiedEnd - 10) == copied.substr(10, copiedEnd - 10));
    EXPECT_TRUE(cloned.substr(copiedEnd, clonedEnd - copiedEnd) ==
                std::string(clonedEnd - copiedEnd, '\0'));
    EXPECT_TRUE(cloned.substr(clonedEnd) == copied.substr(copiedEnd)) << "the audio differs";
    EXPECT_TRUE(cloned.substr(clonedEnd) == original.substr(oldStart));

    EXPECT_EQ(PeerViews(track), PeerViews(In("copied.mp3")));

    // From the first block boundary of the old audio on, the new file's
    // blocks are the old file's, and marked shared.
    const std::vector<Extent> after = ExtentsOf(track);
    const uint64_t shareFrom = (oldStart + blockSize - 1) / blockSize * blockSize;
    int sharedBlocks = 0;
    for (uint64_t at = shareFrom; at + blockSize <= original.size(); at += blockSize) {
        const auto was = PhysicalOf(before, at);
        const auto is = PhysicalOf(after, at - oldStart + clonedEnd);
        ASSERT_TRUE(was && is) << "no extent at " << at;
        EXPECT_EQ(is->first, was->first) << "block at " << at << " was copied, not shared";
        EXPECT_TRUE(is->second) << "extent at " << at << " not marked shared";
        ++sharedBlocks;
    }
    EXPECT_GT(sharedBlocks, 100);
}

// A clone refused by the file system, at its first call, gives exactly
// the bytes of a save on a file system that cannot clone.
TEST_P(CloneSave, RefusedCloneGivesTheUnpaddedBytes)
{
    const std::string original = TrackBytes();
    TempDir plain; // the test's own folder, on a file system without clones or not
    const std::string elsewhere = plain.File("track.mp3");
    WriteFile(elsewhere, original);
    {
        FaultPlan refuse(FaultPlan::kEvery, EOPNOTSUPP);
        refuse.OnlyKind(sys::Call::CloneRange);
        ASSERT_TRUE(SaveRows(elsewhere, elsewhere, kRows).Saved());
    }
    const std::string copied = CopiedSave("copied.mp3", original);
    EXPECT_TRUE(copied == ReadFile(elsewhere));
    EXPECT_EQ(10 + TagSizeOf(copied) + (original.size() - 10 - TagSizeOf(original)), copied.size())
        << "the copying save has no padding";
}

// Every call of a save that clones fails in turn (among them the clone
// itself, failing half way, and the flush after it): the track is the old
// one or wholly the new one, and no temporary file is left.
TEST_P(CloneSave, EachCallFailingInTurn)
{
    const std::string original = TrackBytes(64 * 1024);
    const std::string track = In("track.mp3");
    WriteFile(track, original);
    ASSERT_TRUE(SaveRows(track, track, kRows).Saved());
    const std::string saved = ReadFile(track);
    std::set<sys::Call> failedKinds;
    SweepFaults(
        [&](int n, sys::Call* failed) {
            WriteFile(track, original);
            SaveResult result;
            bool hit;
            {
                FaultPlan plan(n);
                result = SaveRows(track, track, kRows);
                hit = plan.Hit();
                *failed = plan.Failed();
            }
            SCOPED_TRACE(std::string("failing ") + (hit ? sys::CallName(*failed) : "nothing"));
            const std::string now = ReadFile(track);
            EXPECT_TRUE(now == original || now == saved) << "the track is neither old nor new";
            EXPECT_EQ(result.Replaced(), now == saved) << SaveMessage(result);
            std::set<std::string> names = FileNames(mount_);
            names.erase("lost+found");
            EXPECT_EQ(names, std::set<std::string>{"track.mp3"});
            return hit;
        },
        &failedKinds);
    EXPECT_EQ(failedKinds.count(sys::Call::CloneRange), 1u);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CloneSave, ::testing::Values("xfs", "btrfs"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace karvel::testing
