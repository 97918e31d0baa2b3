// Writes that cannot complete: the settings file must stay exactly as it was,
// no temporary file may be left, and the caller must be told.
#include <gtest/gtest.h>

#include "child_process.h"
#include "fault_injection.h"
#include "profile.h"
#include "profile_test_util.h"
#include "test_files.h"

#include <csignal>
#include <filesystem>
#include <iterator>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace karvel::testing;

namespace {

constexpr int kSetupFailed = 90;
constexpr int kResultBase = 100; // the child exits with this plus the function's result

const char kSettings[] = "[Settings]\n"
                         "Tip=3\n"
                         "\n"
                         "[Position]\n"
                         "X=10\n";

TEST(ProfileWriteFailure, ReadOnlyFolderReportsFailureAndKeepsTheFile)
{
    struct Case {
        const char* what;
        const char* before; // null: no settings file yet
    };
    const Case cases[] = {
        {"rewrite through a temporary file", kSettings},
        {"new file", nullptr},
    };
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.File("karveleditor.ini");
        if (c.before != nullptr) {
            WriteFile(file, c.before);
            ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        }
        if (root) {
            ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
        }
        ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);

        const int code = RunInChild([&] {
            if (root && !BecomeNobody()) {
                return kSetupFailed;
            }
            return kResultBase + profile_PutString("Settings", "Tip", "4", file.c_str());
        });
        EXPECT_EQ(code, kResultBase + 0);
        if (c.before != nullptr) {
            EXPECT_EQ(ReadFile(file), c.before);
        } else {
            EXPECT_FALSE(Exists(file));
        }
        EXPECT_FALSE(Exists(TempNameOf(file)));
    }
}

TEST(ProfileWriteFailure, FailedRenameReportsFailureAndKeepsTheFile)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a second user";
    }
    // In a sticky, world-writable folder nobody may create files but may not
    // replace a file that root owns: the copy is written, the rename fails.
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    const std::string own = dir.File("own.ini");
    WriteFile(file, kSettings);
    WriteFile(own, kSettings);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);

    const int code = RunInChild([&] {
        if (!BecomeNobody()) {
            return kSetupFailed;
        }
        // The same write to a file of nobody's own goes through.
        if (profile_PutString("Settings", "Tip", "4", own.c_str()) != 1) {
            return kSetupFailed + 1;
        }
        return kResultBase + profile_PutString("Settings", "Tip", "4", file.c_str());
    });
    EXPECT_EQ(code, kResultBase + 0);
    EXPECT_EQ(ReadFile(file), kSettings);
    EXPECT_FALSE(Exists(TempNameOf(file)));
    EXPECT_EQ(ReadValue(own, "Settings", "Tip"), "4");
}

TEST(ProfileWriteFailure, TemporaryFileThatCannotBeCreated)
{
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    WriteFile(file, kSettings);
    {
        FaultPlan opens(2); // the first opens the file to read it, the second creates the copy
        opens.OnlyKind(karvel::sys::Call::Open);
        EXPECT_EQ(profile_PutString("Settings", "Tip", "4", file.c_str()), 0);
        EXPECT_TRUE(opens.Hit());
    }
    EXPECT_EQ(ReadFile(file), kSettings);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
    // A value already held needs no temporary file.
    EXPECT_EQ(profile_PutString("Settings", "Tip", "3", file.c_str()), 1);
}

TEST(ProfileWriteFailure, FailedWriteReportsFailureAndKeepsTheFile)
{
    struct Case {
        const char* what;
        std::string before; // empty: no settings file yet
        rlim_t sizeLimit;
    };
    const std::string padding = "; " + std::string(400, '-') + "\n";
    std::string big = kSettings;
    std::string huge = kSettings;
    for (int i = 0; i < 5; ++i) {
        big += padding;
    }
    for (int i = 0; i < 50; ++i) {
        huge += padding;
    }
    const Case cases[] = {
        {"fails when the copy is flushed", big, 1024},   // fits the stream's buffer
        {"fails while the copy is written", huge, 1024}, // overflows it several times
        {"new file", "", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.File("karveleditor.ini");
        if (!c.before.empty()) {
            WriteFile(file, c.before);
        }
        const std::string section(100, 'S');
        const int code = RunInChild([&] {
            // Past the limit, writes fail with EFBIG instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {c.sizeLimit, c.sizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return kSetupFailed;
            }
            return kResultBase + profile_PutString(section.c_str(), "Key", "value", file.c_str());
        });
        EXPECT_EQ(code, kResultBase + 0);
        if (!c.before.empty()) {
            EXPECT_EQ(ReadFile(file), c.before);
        } else {
            EXPECT_FALSE(Exists(file));
        }
        EXPECT_FALSE(Exists(TempNameOf(file)));
    }
}

} // namespace
