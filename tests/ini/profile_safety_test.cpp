// A settings write never damages or loses the settings file: every system
// call it makes fails in turn, and files that cannot be read whole, links,
// owners and permission bits are handled as for tracks.
#include <gtest/gtest.h>

#include "child_process.h"
#include "fault_injection.h"
#include "profile.h"
#include "profile_test_util.h"
#include "test_files.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace karvel::testing;
namespace fs = std::filesystem;
namespace sys = karvel::sys;

namespace {

const char kSettings[] = "[Settings]\nTip=3\n\n[Position]\nX=10\n";
const char kChanged[] = "[Settings]\nTip=4\n\n[Position]\nX=10\n";
const char kNew[] = "[Settings]\nTip=4\n";

// The file is old or new, never anything else; the result says which, but
// for a failed flush of the folder after the rename (the new file is in
// place, the write still reports failure).
TEST(ProfileFaults, EachCallFailingInTurn)
{
    const struct {
        const char* what;
        const char* before; // null: no settings file yet
        const char* after;
    } cases[] = {
        {"an existing file", kSettings, kChanged},
        {"no file yet", nullptr, kNew},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.File("karveleditor.ini");
        const auto reset = [&] {
            fs::remove(file);
            if (c.before != nullptr) {
                WriteFile(file, c.before);
                ::setxattr(file.c_str(), "user.origin", "test", 4, 0);
            }
        };
        std::set<sys::Call> failedKinds;
        SweepFaults(
            [&](int n, sys::Call* failed) {
                reset();
                const std::set<std::string> names = FileNames(dir.path());
                int result;
                bool hit;
                {
                    FaultPlan plan(n);
                    result = profile_PutString("Settings", "Tip", "4", file.c_str());
                    hit = plan.Hit();
                    *failed = plan.Failed();
                }
                SCOPED_TRACE(std::string("call ") + std::to_string(n) + " (" +
                             (hit ? sys::CallName(*failed) : "none") + ") failing");
                const bool isNew = Exists(file) && ReadFile(file) == c.after;
                const bool isOld = c.before == nullptr ? !Exists(file) : ReadFile(file) == c.before;
                EXPECT_TRUE(isNew || isOld) << "the file is neither old nor new";
                if (hit && *failed == sys::Call::FolderSync) {
                    EXPECT_TRUE(isNew);
                    EXPECT_EQ(result, 0);
                } else {
                    EXPECT_EQ(result == 1, isNew);
                }
                std::set<std::string> expected = names;
                if (isNew) {
                    expected.insert("karveleditor.ini");
                }
                EXPECT_EQ(FileNames(dir.path()), expected) << "a temporary file was left";
                return hit;
            },
            &failedKinds);
        for (const sys::Call kind : {sys::Call::Open, sys::Call::Write, sys::Call::Flush,
                                     sys::Call::Fsync, sys::Call::Fchmod, sys::Call::Rename,
                                     sys::Call::FolderSync}) {
            EXPECT_EQ(failedKinds.count(kind), 1u) << sys::CallName(kind) << " was never failed";
        }
        if (c.before != nullptr) {
            for (const sys::Call kind : {sys::Call::Read, sys::Call::Seek, sys::Call::Fchown}) {
                EXPECT_EQ(failedKinds.count(kind), 1u) << sys::CallName(kind) << " was never failed";
            }
        }
    }
}

// A settings file that exists but cannot be read whole is never taken for
// a missing one: the write fails and the file stays as it was.
TEST(ProfileSafety, FileThatCannotBeReadLeftAlone)
{
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");

    fs::create_directory(file);
    EXPECT_EQ(profile_PutString("Settings", "Tip", "4", file.c_str()), 0);
    EXPECT_TRUE(fs::is_directory(file));
    fs::remove(file);

    WriteFile(file, kSettings);
    fs::resize_file(file, kMaxSettingsFileBytes + 1); // sparse: costs no disk
    EXPECT_EQ(profile_PutString("Settings", "Tip", "4", file.c_str()), 0);
    EXPECT_EQ(ReadValue(file, "Settings", "Tip"), std::nullopt);
    EXPECT_EQ(fs::file_size(file), static_cast<uintmax_t>(kMaxSettingsFileBytes + 1));

    // Unreadable to its own user (root reads anything: run as nobody).
    WriteFile(file, kSettings);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
    const int result = RunInChild([&] {
        return BecomeNobody() ? profile_PutString("Settings", "Tip", "4", file.c_str()) : 100;
    });
    EXPECT_EQ(result, 0);
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(ReadFile(file), kSettings);
    EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{"karveleditor.ini"});
}

TEST(ProfileSafety, LinkModeAndOwnerKept)
{
    TempDir dir;
    fs::create_directory(dir.File("real"));
    const std::string real = dir.File("real/karveleditor.ini");
    const std::string file = dir.File("karveleditor.ini");
    WriteFile(real, kSettings);
    fs::create_symlink("real/karveleditor.ini", file);
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(real.c_str(), kNobody, kNobody), 0);
    }

    EXPECT_EQ(profile_PutString("Settings", "Tip", "4", file.c_str()), 1);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(ReadFile(real), kChanged);
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, kNobody);
        EXPECT_EQ(info.st_gid, kNobody);
    }
    EXPECT_EQ(FileNames(dir.File("real")), std::set<std::string>{"karveleditor.ini"});
}

} // namespace
