// What a save replaces and what it leaves alone: files at the temporary
// name, links, owners, permissions and attributes, special files, and two
// saves of one track at once.
#include "child_process.h"
#include "lrc_exchange.h"
#include "system_calls.h"
#include "sylt.h"
#include "tag_builder.h"
#include "test_files.h"
#include "track_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <utility>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace karvel;
using namespace karvel::testing;
namespace fs = std::filesystem;

namespace {

const std::vector<LyricRow> kRows = {{"00:01.00", "Hello"}, {"00:01.50", " world"}};

std::string Track(const std::string& lyric = "old")
{
    return Tag(3, 0, Frame(3, "TIT2", TextBody("Song")) + Frame(3, "SYLT", SyltBody({{lyric, 500}}))) +
           FakeAudio(4000);
}

struct stat Lstat(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

bool HasRows(const std::string& track, const std::vector<LyricRow>& rows)
{
    const TrackLyrics lyrics = ReadTrackLyrics(track, kLrcTableLayout);
    return lyrics.status == LoadStatus::Loaded && RowsFromTableLrc(lyrics.lrc) == rows;
}

class SaveSafety : public ::testing::Test {
protected:
    void SetUp() override { WriteFile(track_, original_); }

    TempDir dir_;
    std::string track_ = dir_.File("song.mp3");
    std::string temporary_ = dir_.File("song.mp$");
    std::string other_ = dir_.File("other.txt");
    std::string original_ = Track();
};

// ---- The temporary file ----

// Whatever stands at the temporary name is neither opened nor written
// through, and stays as it was.
TEST_F(SaveSafety, FilesAtTheTemporaryNameLeftAlone)
{
    const struct {
        const char* what;
        void (*plant)(const std::string& temporary, const std::string& other,
                      const std::string& track);
    } cases[] = {
        {"a leftover of an interrupted save",
         [](const std::string& t, const std::string&, const std::string&) {
             WriteFile(t, "left over");
         }},
        {"a hard link to an unrelated file",
         [](const std::string& t, const std::string& o, const std::string&) {
             ASSERT_EQ(::link(o.c_str(), t.c_str()), 0);
         }},
        {"a symlink to an unrelated file",
         [](const std::string& t, const std::string& o, const std::string&) {
             ASSERT_EQ(::symlink(o.c_str(), t.c_str()), 0);
         }},
        {"a symlink to a missing file",
         [](const std::string& t, const std::string& o, const std::string&) {
             ASSERT_EQ(::symlink((o + ".missing").c_str(), t.c_str()), 0);
         }},
        {"a hard link to the track itself",
         [](const std::string& t, const std::string&, const std::string& track) {
             ASSERT_EQ(::link(track.c_str(), t.c_str()), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(temporary_);
        WriteFile(track_, original_);
        WriteFile(other_, "unrelated");
        ::chmod(other_.c_str(), 0640);
        c.plant(temporary_, other_, track_);
        const std::string planted = fs::is_symlink(temporary_) ? fs::read_symlink(temporary_).string()
                                                               : ReadFile(temporary_);
        const SaveResult saved = SaveRows(track_, track_, kRows);
        ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
        EXPECT_TRUE(HasRows(track_, kRows));
        EXPECT_EQ(ReadFile(other_), "unrelated");
        EXPECT_EQ(Lstat(other_).st_mode & 07777, 0640u);
        EXPECT_FALSE(fs::exists(other_ + ".missing"));
        EXPECT_EQ(fs::is_symlink(temporary_) ? fs::read_symlink(temporary_).string()
                                             : ReadFile(temporary_),
                  planted);
        EXPECT_EQ(FileNames(dir_.path()),
                  (std::set<std::string>{"song.mp3", "song.mp$", "other.txt"}));
    }
}

// The same for the LRC file an export writes through.
TEST_F(SaveSafety, FilesAtTheExportsTemporaryNameLeftAlone)
{
    const std::string lrc = dir_.File("song.lrc");
    WriteFile(other_, "unrelated");
    ASSERT_EQ(::symlink(other_.c_str(), (lrc + ".part").c_str()), 0);
    WriteFile(lrc, "an older export\n");
    const ExportResult exported = ExportLrcFile(track_, lrc);
    ASSERT_TRUE(exported.Exported()) << ExportMessage(exported);
    EXPECT_NE(ReadFile(lrc).find("old"), std::string::npos);
    EXPECT_EQ(ReadFile(other_), "unrelated");
    EXPECT_TRUE(fs::is_symlink(lrc + ".part"));
    EXPECT_EQ(FileNames(dir_.path()),
              (std::set<std::string>{"song.mp3", "song.lrc", "song.lrc.part", "other.txt"}));
}

// A file planted by someone who keeps it open to write into the saved track
// later writes into nothing of the track.
TEST_F(SaveSafety, FilePlantedAtTheTemporaryNameNeverBecomesTheTrack)
{
    const int planted = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(planted, 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::fchown(planted, kNobody, kNobody), 0);
    }
    ASSERT_TRUE(SaveRows(track_, track_, kRows).Saved());
    const std::string saved = ReadFile(track_);
    ASSERT_EQ(::write(planted, "EVIL", 4), 4);
    ::close(planted);
    EXPECT_EQ(ReadFile(track_), saved);
    EXPECT_EQ(Lstat(track_).st_uid, ::geteuid());
}

// Looks at the folder at every write of a save: each file but the track
// must be readable by its owner alone.
int CheckTemporaryIsPrivate(sys::Call call, void* context)
{
    auto* folder = static_cast<std::pair<fs::path, int>*>(context);
    if (call == sys::Call::Write) {
        for (const auto& entry : fs::directory_iterator(folder->first)) {
            struct stat info {};
            if (entry.path().filename() != "song.mp3" && ::lstat(entry.path().c_str(), &info) == 0 &&
                (info.st_mode & 077) != 0) {
                ++folder->second;
            }
        }
    }
    return 0;
}

// The temporary file is private until it is complete, so a private track is
// never readable by others, not even for a moment.
TEST_F(SaveSafety, TemporaryFilePrivateWhileWritten)
{
    ::chmod(track_.c_str(), 0644);
    std::pair<fs::path, int> folder{dir_.path(), 0};
    sys::SetFaultHook(CheckTemporaryIsPrivate, &folder);
    const SaveResult saved = SaveRows(track_, track_, kRows);
    sys::SetFaultHook(nullptr, nullptr);
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
    EXPECT_EQ(folder.second, 0) << "a temporary file was readable by others while written";
    EXPECT_EQ(Lstat(track_).st_mode & 07777, 0644u);
}

TEST_F(SaveSafety, TrackNamedLikeItsOwnTemporaryFile)
{
    const std::string track = dir_.File("song2.mp$");
    WriteFile(track, original_);
    const SaveResult saved = SaveRows(track, track, kRows);
    ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
    EXPECT_TRUE(HasRows(track, kRows));
    EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"song.mp3", "song2.mp$"}));

    // Save as to such a name that does not exist yet.
    const std::string fresh = dir_.File("fresh.mp$");
    ASSERT_TRUE(SaveRows(track_, fresh, kRows).Saved());
    EXPECT_TRUE(HasRows(fresh, kRows));
    EXPECT_EQ(ReadFile(track_), original_);
}

// Each of two saves at once takes its own temporary file: the track is
// always one whole result, never a mixture.
TEST_F(SaveSafety, TwoSavesAtOnceGiveOneWholeResult)
{
    const std::vector<LyricRow> first = {{"00:01.00", "first"}};
    const std::vector<LyricRow> second = {{"00:02.00", "second save"}, {"00:03.00", "x"}};
    WriteFile(track_, Track("old lyrics") + FakeAudio(64 * 1024));
    const auto start = [&](const std::vector<LyricRow>& rows) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::_exit(SaveRows(track_, track_, rows).Saved() ? 0 : 1);
        }
        return pid;
    };
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        std::fflush(nullptr);
        const pid_t one = start(first);
        const pid_t two = start(second);
        for (const pid_t pid : {one, two}) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        EXPECT_TRUE(HasRows(track_, first) || HasRows(track_, second));
        EXPECT_EQ(FileNames(dir_.path()), std::set<std::string>{"song.mp3"});
    }
}

// ---- What is replaced, and whose it stays ----

TEST_F(SaveSafety, SymlinkedTrackStaysALink)
{
    fs::create_directory(dir_.File("real"));
    const std::string real = dir_.File("real/song.mp3");
    fs::rename(track_, real);
    for (const std::string& target : {std::string("real/song.mp3"), real}) {
        SCOPED_TRACE(target);
        fs::remove(track_);
        WriteFile(real, original_);
        fs::create_symlink(target, track_); // relative and absolute links
        const SaveResult saved = SaveRows(track_, track_, kRows);
        ASSERT_TRUE(saved.Saved()) << SaveMessage(saved);
        EXPECT_TRUE(fs::is_symlink(track_));
        EXPECT_EQ(fs::read_symlink(track_).string(), target);
        EXPECT_TRUE(HasRows(real, kRows));
        EXPECT_EQ(FileNames(dir_.File("real")), std::set<std::string>{"song.mp3"});
        EXPECT_EQ(FileNames(dir_.path()), (std::set<std::string>{"song.mp3", "real"}));
    }
}

// In a shared folder (sticky, anyone may write: /tmp), a link is followed
// only when it is the saver's or the folder owner's, as the kernel follows
// them there: another user's link must not aim a save or an export at any
// file the saver may write.
TEST_F(SaveSafety, LinksOfOtherUsersInASharedFolderNotFollowed)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to set up links of two users";
    }
    const std::string shared = dir_.File("shared");
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    WriteFile(other_, "precious");
    const struct {
        const char* what;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link", kNobody, false},
        {"the saver's own link", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(other_, "precious");
        const std::string lrcLink = shared + "/out.lrc";
        const std::string trackLink = shared + "/out.mp3";
        for (const std::string& link : {lrcLink, trackLink}) {
            fs::remove(link);
            fs::create_symlink(other_, link);
            ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        }
        const ExportResult exported = ExportLrcFile(track_, lrcLink);
        EXPECT_EQ(exported.Exported(), c.followed) << ExportMessage(exported);
        WriteFile(other_, "precious");
        const SaveResult saved = SaveRows(track_, trackLink, kRows);
        EXPECT_EQ(saved.Saved(), c.followed) << SaveMessage(saved);
        if (!c.followed) {
            EXPECT_EQ(saved.status, SaveStatus::NotWritable);
            EXPECT_NE(SaveMessage(saved).find("Permission denied"), std::string::npos);
            EXPECT_EQ(ReadFile(other_), "precious");
        }
        EXPECT_TRUE(fs::is_symlink(lrcLink));
        EXPECT_TRUE(fs::is_symlink(trackLink));
        EXPECT_EQ(FileNames(shared), (std::set<std::string>{"out.lrc", "out.mp3"}));
    }
}

// The other names of a hard-linked track keep the old bytes: the save makes
// a new file and renames it over one name.
TEST_F(SaveSafety, HardLinksSplit)
{
    const std::string second = dir_.File("second.mp3");
    ASSERT_EQ(::link(track_.c_str(), second.c_str()), 0);
    ASSERT_TRUE(SaveRows(track_, track_, kRows).Saved());
    EXPECT_TRUE(HasRows(track_, kRows));
    EXPECT_EQ(ReadFile(second), original_);
}

TEST_F(SaveSafety, ModeAndUserAttributesKept)
{
    const bool attributes = ::setxattr(track_.c_str(), "user.rating", "5", 1, 0) == 0 &&
                            ::setxattr(track_.c_str(), "user.empty", "", 0, 0) == 0;
    for (const mode_t mode : {0640, 0600, 0755, 0604}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(track_.c_str(), mode), 0);
        ASSERT_TRUE(SaveRows(track_, track_, kRows).Saved());
        EXPECT_EQ(Lstat(track_).st_mode & 07777, mode);
    }
    if (!attributes) {
        GTEST_SKIP() << "this file system keeps no user extended attributes";
    }
    char value[8] = {};
    EXPECT_EQ(::getxattr(track_.c_str(), "user.rating", value, sizeof value), 1);
    EXPECT_STREQ(value, "5");
    EXPECT_EQ(::getxattr(track_.c_str(), "user.empty", value, sizeof value), 0);
}

// Root saving a user's track leaves it the user's.
TEST_F(SaveSafety, OwnerAndGroupKept)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the track to another user";
    }
    ASSERT_EQ(::chown(track_.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(track_.c_str(), 0640), 0);
    ASSERT_TRUE(SaveRows(track_, track_, kRows).Saved());
    const struct stat info = Lstat(track_);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// An ordinary user may not take over a track that is read-only or someone
// else's, even in a folder the user may write.
TEST_F(SaveSafety, TrackTheUserMayNotWriteRefused)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to set up files of two users";
    }
    ASSERT_EQ(::chown(dir_.path().c_str(), kNobody, kNobody), 0);
    const struct {
        const char* what;
        uid_t owner;
        mode_t mode;
        SaveStatus status;
    } cases[] = {
        {"read-only track of the user", kNobody, 0444, SaveStatus::NotWritable},
        {"another user's track", 0, 0644, SaveStatus::NotWritable},
        {"another user's track anyone may write", 0, 0666, SaveStatus::OwnerNotKept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(track_, original_);
        ASSERT_EQ(::chown(track_.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(track_.c_str(), c.mode), 0);
        const int status = RunInChild([&] {
            if (!BecomeNobody()) {
                return 100;
            }
            const SaveResult saved = SaveRows(track_, track_, kRows);
            const std::string message = SaveMessage(saved);
            if (saved.subject != track_ || message.find(track_) == std::string::npos ||
                message.find("The track was not changed.") == std::string::npos) {
                return 101;
            }
            return static_cast<int>(saved.status);
        });
        EXPECT_EQ(status, static_cast<int>(c.status));
        EXPECT_EQ(ReadFile(track_), original_);
        EXPECT_EQ(Lstat(track_).st_uid, c.owner);
        EXPECT_EQ(FileNames(dir_.path()), std::set<std::string>{"song.mp3"});
    }
}

// ---- Special files ----

// Anything but a regular file is refused at once, as a track, as the target
// of a save, or as an LRC file, without waiting on it or reading it.
TEST_F(SaveSafety, SpecialFilesRefused)
{
    const std::string fifo = dir_.File("pipe.mp3");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir_.File("folder.mp3");
    fs::create_directory(folder);
    for (const std::string& special : {fifo, folder, std::string("/dev/null")}) {
        SCOPED_TRACE(special);
        EXPECT_EQ(ReadTrackLyrics(special, kLrcTableLayout).status, LoadStatus::NotRegularFile);
        const SaveResult asSource = SaveRows(special, special, kRows);
        EXPECT_EQ(asSource.status, SaveStatus::NotRegularFile);
        EXPECT_NE(SaveMessage(asSource).find(special), std::string::npos);
        EXPECT_EQ(SaveRows(track_, special, kRows).status, SaveStatus::NotRegularFile);
        EXPECT_EQ(ImportLrcFile(special).status, ImportStatus::NotRegularFile);
        EXPECT_EQ(ExportLrcFile(track_, special).status, ExportStatus::NotRegularFile);
    }
    EXPECT_EQ(ImportLrcFile("/dev/zero").status, ImportStatus::NotRegularFile);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(FileNames(dir_.path()),
              (std::set<std::string>{"song.mp3", "pipe.mp3", "folder.mp3"}));
    EXPECT_EQ(ReadFile(track_), original_);
}

TEST_F(SaveSafety, LrcFileLargerThanTheBoundRefused)
{
    const std::string lrc = dir_.File("huge.lrc");
    WriteFile(lrc, "[00:01.00]a\n");
    fs::resize_file(lrc, kMaxLrcFileBytes + 1); // sparse: costs no disk
    const LrcImport imported = ImportLrcFile(lrc);
    EXPECT_EQ(imported.status, ImportStatus::TooLarge);
    EXPECT_NE(ImportMessage(imported.status, lrc).find("too large"), std::string::npos);
}

} // namespace
