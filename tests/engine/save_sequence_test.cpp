// The save sequence: a whole new file beside the target, renamed over it in
// one step. Whatever fails, the target stays as it was and no temporary file
// is left behind.
#include "child_process.h"
#include "engine_print.h"
#include "messages.h"
#include "sylt.h"
#include "tag_builder.h"
#include "test_files.h"
#include "track_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace karvel;
using namespace karvel::testing;
namespace fs = std::filesystem;

namespace {

// Both rows carry valid stamps, so every save meant to succeed writes these rows and reads them
// back through the table layout to compare.
const std::vector<LyricRow> kRows = {{"00:01.00", "Hello"}, {"00:01.50", " world"}};

// fs::status follows a symlink, and only the permission bits are compared, not the file type or
// owner.
fs::perms PermissionsOf(const std::string& path)
{
    return fs::status(path).permissions();
}

class SaveSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A title frame, an earlier SYLT frame and 256 zero bytes after the frames, followed by
        // 5000 bytes of fake audio; the exact bytes stay in original_ so that ExpectUntouched can
        // compare them byte for byte.
        original_ = Tag(3, 0,
                        Frame(3, "TIT2", TextBody("Song")) +
                            Frame(3, "SYLT", SyltBody({{"old", 500}})) + std::string(256, '\0')) +
                    FakeAudio(5000);
        WriteFile(track_, original_);
    }

    // The track is as it was and nothing else was left in the folder.
    void ExpectUntouched(const std::set<std::string>& files = {"song.mp3"})
    {
        EXPECT_TRUE(ReadFile(track_) == original_) << "the track was changed";
        // The default set names only the track, so a temporary file left behind by a failed save
        // would show up here and fail the check.
        EXPECT_EQ(FileNames(dir_.path()), files);
    }

    TempDir dir_;
    // dir_ is declared above track_, so it is built first and track_ can take a path inside it;
    // swapping the two declarations would use dir_ before construction.
    std::string track_ = dir_.File("song.mp3");
    // A test that writes other bytes into the track must store them here too, or ExpectUntouched
    // compares against the wrong content.
    std::string original_;
};

TEST_F(SaveSequence, SaveReplacesTheTrack)
{
    // Source and target are the same path: the in-place save.
    const SaveResult saved = SaveRows(track_, track_, kRows);
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
    EXPECT_EQ(saved.emptyStamps, 0);
    const TrackLyrics loaded = ReadTrackLyrics(track_, kLrcTableLayout);
    ASSERT_EQ(loaded.status, LoadStatus::Loaded);
    EXPECT_EQ(RowsFromTableLrc(loaded.lrc), kRows);
    // Only the track is left, because the new file has been renamed onto it.
    EXPECT_EQ(FileNames(dir_.path()), std::set<std::string>{"song.mp3"});
}

TEST_F(SaveSequence, SaveAsLeavesTheSourceAsItWas)
{
    const std::string copy = dir_.File("copy.mp3");
    const SaveResult saved = SaveRows(track_, copy, kRows);
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
    EXPECT_EQ(RowsFromTableLrc(ReadTrackLyrics(copy, kLrcTableLayout).lrc), kRows);
    ExpectUntouched({"song.mp3", "copy.mp3"});
}

TEST_F(SaveSequence, SaveAsReplacesAnExistingFile)
{
    const std::string other = dir_.File("other.mp3");
    WriteFile(other, "not a track");
    // The target holds bytes that are no track at all; only the source is parsed, and the target
    // is simply replaced.
    ASSERT_TRUE(SaveRows(track_, other, kRows).Saved());
    EXPECT_EQ(RowsFromTableLrc(ReadTrackLyrics(other, kLrcTableLayout).lrc), kRows);
    ExpectUntouched({"song.mp3", "other.mp3"});
}

TEST_F(SaveSequence, PermissionBitsKept)
{
    for (const auto mode : {fs::perms(0640), fs::perms(0600), fs::perms(0755), fs::perms(0664)}) {
        // The mode prints in decimal, so 0640 shows as 416 (6*64 + 4*8).
        SCOPED_TRACE(static_cast<int>(mode));
        fs::permissions(track_, mode);
        // Each round saves over the file the previous round wrote, so the bits must also survive a
        // file that was itself produced by a save.
        ASSERT_TRUE(SaveRows(track_, track_, kRows).Saved());
        EXPECT_EQ(PermissionsOf(track_), mode);
    }
}

// A leftover of an interrupted save is neither written through nor removed:
// the save takes a fresh name beside it.
TEST_F(SaveSequence, StaleTemporaryFileLeftAlone)
{
    // For song.mp3 this is the name song.mp$, as the listing at the end shows.
    WriteFile(TemporaryPathFor(track_), "left over from an earlier crash");
    ASSERT_TRUE(SaveRows(track_, track_, kRows).Saved());
    EXPECT_EQ(RowsFromTableLrc(ReadTrackLyrics(track_, kLrcTableLayout).lrc), kRows);
    EXPECT_EQ(ReadFile(TemporaryPathFor(track_)), "left over from an earlier crash");
    // The save's own temporary file went under a different name and was renamed onto song.mp3, so
    // exactly these two names remain.
    EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"song.mp3", "song.mp$"}));
}

TEST_F(SaveSequence, EmptyStampsCounted)
{
    const SaveResult saved = SaveRows(track_, track_, {{"", "a"}, {"00:01.00", "b"}, {"", " c"}});
    ASSERT_TRUE(saved.Saved());
    // Two of the three rows have an empty stamp; empty stamps are counted but do not stop the
    // save.
    EXPECT_EQ(saved.emptyStamps, 2);
}

TEST_F(SaveSequence, InvalidStampWritesNothing)
{
    const SaveResult saved = SaveRows(track_, track_, {{"00:01.00", "a"}, {"1:05", "b"}});
    EXPECT_EQ(saved.status, SaveStatus::InvalidStamp);
    // "1:05" lacks the hundredths part, so the check fails before any file is opened, and the
    // subject is the stamp in brackets.
    EXPECT_EQ(saved.subject, "[1:05]");
    ExpectUntouched();
}

TEST_F(SaveSequence, MissingSourceReported)
{
    const std::string missing = dir_.File("missing.mp3");
    const SaveResult saved = SaveRows(missing, missing, kRows);
    EXPECT_EQ(saved.status, SaveStatus::SourceOpenFailed);
    EXPECT_EQ(saved.subject, missing);
    // The subject is the source path and the error is the errno of the failed open.
    EXPECT_EQ(saved.error, ENOENT);
    ExpectUntouched();
}

// A tag that claims more bytes than the file holds would leave no audio to
// copy: the save is refused before anything is created.
TEST_F(SaveSequence, TagPastTheEndOfTheFileRefused)
{
    // A header of "ID3", version 3.0 and no flags, whose syncsafe size of 100000 is far larger
    // than the frame and 500 audio bytes that follow.
    original_ = std::string("ID3\x03\x00\x00", 6) + Syncsafe32(100000) +
                Frame(3, "TIT2", TextBody("Song")) + FakeAudio(500);
    WriteFile(track_, original_);
    const std::string copy = dir_.File("copy.mp3");
    // The in-place save and the save-as are refused alike, and the subject is always the source.
    for (const std::string& target : {track_, copy}) {
        SCOPED_TRACE(target);
        const SaveResult saved = SaveRows(track_, target, kRows);
        EXPECT_EQ(saved.status, SaveStatus::DamagedTag);
        EXPECT_EQ(saved.subject, track_);
        ExpectUntouched();
    }
}

TEST_F(SaveSequence, ReadOnlyFolderRefused)
{
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(track_.c_str(), kNobody, kNobody), 0); // the track is the user's own
    }
    // Without write permission in the folder, the temporary file cannot be created beside the
    // track.
    fs::permissions(dir_.path(), fs::perms(0555));
    const std::string temporary = TemporaryPathFor(track_);
    // The lambda's return value comes back as status; 100 and 101 report a failed privilege drop
    // or a wrong subject or errno through that same check.
    const int status = RunInChild([&] {
        // The superuser writes into any folder: save as an ordinary user.
        if (!BecomeNobody()) {
            return 100;
        }
        const SaveResult saved = SaveRows(track_, track_, kRows);
        if (saved.subject != temporary || saved.error != EACCES) {
            return 101;
        }
        return static_cast<int>(saved.status);
    });
    // Write permission returns before the checks, so a failing assertion below does not leave the
    // folder read-only.
    fs::permissions(dir_.path(), fs::perms(0700));
    EXPECT_EQ(status, static_cast<int>(SaveStatus::CreateTempFailed));
    ExpectUntouched();
}

TEST_F(SaveSequence, FolderAsTargetRefused)
{
    const std::string folder = dir_.File("folder.mp3");
    fs::create_directory(folder);
    // A file inside the folder makes any replacement of the folder visible in the check at the
    // end.
    WriteFile(folder + "/inside", "x");
    const SaveResult saved = SaveRows(track_, folder, kRows);
    EXPECT_EQ(saved.status, SaveStatus::NotRegularFile);
    EXPECT_EQ(saved.subject, folder);
    ExpectUntouched({"song.mp3", "folder.mp3"});
    EXPECT_EQ(ReadFile(folder + "/inside"), "x");
}

// A write that fails part way (here: the file-size limit, as a full disk
// would) leaves the track as it was and removes the temporary file.
TEST_F(SaveSequence, WriteFailureLeavesTheTrack)
{
    original_ =
        Tag(3, 0, Frame(3, "TIT2", TextBody("Song")) + Frame(3, "SYLT", SyltBody({{"old", 500}}))) +
        FakeAudio(600 * 1024);
    WriteFile(track_, original_);

    // The size of the file a successful save writes, from a copy.
    const std::string probe = dir_.File("probe.mp3");
    WriteFile(probe, original_);
    ASSERT_TRUE(SaveRows(probe, probe, kRows).Saved());
    const auto savedSize = static_cast<rlim_t>(fs::file_size(probe));
    // The bytes before the audio in a saved file; for instance, a savedSize of 614600 gives tagEnd
    // = 614600 - 614400 = 200.
    const auto tagEnd = static_cast<rlim_t>(savedSize - 600 * 1024);
    fs::remove(probe);

    // The write fails within the first bytes of the tag, ten bytes into the audio copy, and on the
    // very last byte.
    for (const rlim_t limit : {rlim_t{12}, tagEnd + 10, savedSize - 1}) {
        SCOPED_TRACE(limit);
        const int status = RunInChild([&] {
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the child, so the save gets to report WriteFailed.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit fileSize{};
            ::getrlimit(RLIMIT_FSIZE, &fileSize);
            // Only the soft limit is lowered; the hard limit read above stays as it was.
            fileSize.rlim_cur = limit;
            if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
                return 100;
            }
            return static_cast<int>(SaveRows(track_, track_, kRows).status);
        });
        EXPECT_EQ(status, static_cast<int>(SaveStatus::WriteFailed));
        ExpectUntouched();
    }
}

// ---- Messages ----

SaveResult Result(SaveStatus status, std::string subject = std::string(), int error = 0)
{
    // Fields not given keep their defaults, so subject is empty and error is 0 unless a case sets
    // them.
    SaveResult result;
    result.status = status;
    result.subject = std::move(subject);
    result.error = error;
    return result;
}

TEST(SaveMessages, TextsOfTheSaveCommand)
{
    const struct {
        SaveResult result;
        const char* message;
    } cases[] = {
        {Result(SaveStatus::Saved), ""},
        {Result(SaveStatus::InvalidStamp, "[1:2x.00]"),
         "The time-stamp [1:2x.00] is invalid.\nPlease use the format mm:ss.dd where \"mm\" is "
         "the number of minutes, \"ss\" the number of seconds and \"dd\" the hundreths of a "
         "second."},
        {Result(SaveStatus::SourceOpenFailed, "/music/song.mp3", ENOENT),
         "Failed to open file \"/music/song.mp3\"."},
        {Result(SaveStatus::OutOfMemory), "Insufficient memory."},
        {Result(SaveStatus::ConversionFailed), "Error converting the data to a SYLT frame"},
        {Result(SaveStatus::CreateTempFailed, "/music/song.mp$", EACCES),
         "Failed to create temporary file \"/music/song.mp$\"."},
    };
    // Each message must match exactly; note that the SourceOpenFailed text names the file but does
    // not add the system's reason for ENOENT.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(SaveMessage(c.result), c.message);
    }
    // This text is a constant and not a SaveMessage result, because emptyStamps is a count on a
    // save that succeeded.
    EXPECT_STREQ(msg::kEmptyStamps, "There are empty time-stamps in the table.\n"
                                    "Although the SYLT frame was saved, it is non-conforming.");
}

// The failures the save command has no text for name their file, say why
// when the system said so, and say that the track was not changed.
TEST(SaveMessages, FailuresAfterTheChecks)
{
    const struct {
        SaveStatus status;
        const char* subject;
    } cases[] = {
        {SaveStatus::DamagedTag, "/music/song.mp3"},
        {SaveStatus::ReadFailed, "/music/song.mp3"},
        {SaveStatus::WriteFailed, "/music/song.mp$"},
        {SaveStatus::ReplaceFailed, "/music/song.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        // Every case is given ENOSPC, so the system's text for it can be looked for in the
        // message.
        const std::string message = SaveMessage(Result(c.status, c.subject, ENOSPC));
        EXPECT_NE(message.find(std::string("\"") + c.subject + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("The track was not changed."), std::string::npos) << message;
        // DamagedTag comes from the tag's own bytes, not from a system call, so its message need
        // not carry the reason.
        if (c.status != SaveStatus::DamagedTag) {
            EXPECT_NE(message.find(std::strerror(ENOSPC)), std::string::npos) << message;
        }
    }
}

TEST(LoadMessages, TextsOfTheOpenCommand)
{
    // A successful load gives an empty message, as a successful save does.
    EXPECT_EQ(LoadMessage(LoadStatus::Loaded), "");
    EXPECT_EQ(LoadMessage(LoadStatus::OpenFailed), "Failure opening the file");
    EXPECT_EQ(LoadMessage(LoadStatus::NoTag), "This track has no ID3 tag");
    EXPECT_EQ(LoadMessage(LoadStatus::NoSylt), "This track has no SYLT frame in its ID3 tag");
    EXPECT_EQ(LoadMessage(LoadStatus::InvalidSylt),
              "This track has an invalid SYLT frame,\n"
              "or there is insufficient memory for conversion");
}

} // namespace
