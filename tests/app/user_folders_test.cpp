// Creating the settings folder with every missing parent, private to the user.
#include "user_folders.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using karvel::app::MakeFolderWithParents;
using karvel::testing::ModeOf;
using karvel::testing::TempDir;
using karvel::testing::WriteFile;

namespace fs = std::filesystem;

namespace {

// The umask is fixed at 022 for each test so the expected modes do not depend on the caller's
// umask. TearDown restores the caller's umask.
class MakeFolderTest : public ::testing::Test {
protected:
    void SetUp() override { m_oldMask = ::umask(022); }
    void TearDown() override { ::umask(m_oldMask); }

    TempDir m_dir;
    mode_t m_oldMask = 0;
};

TEST_F(MakeFolderTest, CreatesEveryMissingLevelPrivateToTheUser)
{
    const fs::path home = m_dir.path() / "home";
    fs::create_directory(home);
    fs::permissions(home, fs::perms(0755));
    const fs::path folder = home / ".config" / "karveleditor";

    EXPECT_TRUE(MakeFolderWithParents(folder.string()));
    EXPECT_TRUE(fs::is_directory(folder));
    // The created levels get 0700 even though umask 022 would allow 0755.
    EXPECT_EQ(ModeOf(home / ".config"), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(home), 0755u) << "an existing level is left as it was";
}

TEST_F(MakeFolderTest, ExistingFolderIsFineAndRepeatedSeparatorsAreHarmless)
{
    const fs::path folder = m_dir.path() / "a" / "b";
    // The doubled separators and the trailing slash must still yield the folder a/b.
    EXPECT_TRUE(MakeFolderWithParents(m_dir.path().string() + "//a///b/"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(MakeFolderWithParents(folder.string()));
}

TEST_F(MakeFolderTest, FailsWithoutHarmWhereAFolderCannotBe)
{
    WriteFile(m_dir.File("file"), "not a folder");
    // A regular file at the path, or anywhere above it, makes the call fail. The file itself is
    // left as it was.
    EXPECT_FALSE(MakeFolderWithParents(m_dir.File("file")));
    EXPECT_FALSE(MakeFolderWithParents(m_dir.File("file/below")));
    EXPECT_EQ(karvel::testing::ReadFile(m_dir.File("file")), "not a folder");
    EXPECT_FALSE(MakeFolderWithParents(""));

    const fs::path locked = m_dir.path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms(0500));
    // A process whose rights bypass folder permissions, such as root, could write into 0500, so
    // the test is skipped there.
    if (::access(locked.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    EXPECT_FALSE(MakeFolderWithParents((locked / "x" / "y").string()));
    // The failed call leaves no partly created levels behind.
    EXPECT_FALSE(fs::exists(locked / "x"));
}

} // namespace
