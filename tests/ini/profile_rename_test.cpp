// The copy replaces the settings file by one rename, with no removal of the
// old file first: when the rename fails, the old file is still there, whole,
// and the write reports failure. The rename is made to fail through a link
// seam: this test program defines its own rename(), which the library's call
// resolves to, and which passes through to renameat() unless told to fail.
#include <gtest/gtest.h>

#include "profile.h"
#include "profile_test_util.h"
#include "test_files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>

namespace {

bool failRename = false;
int renameCalls = 0;

} // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    ++renameCalls;
    if (failRename) {
        errno = EIO;
        return -1;
    }
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

using namespace karvel::testing;

namespace {

class ProfileRename : public ::testing::Test {
protected:
    void SetUp() override
    {
        failRename = false;
        renameCalls = 0;
    }
    void TearDown() override { failRename = false; }
};

TEST_F(ProfileRename, ReplacesTheFileInOneStep)
{
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    WriteFile(file, "[S]\nk=1\n");
    EXPECT_EQ(profile_PutString("S", "k", "2", file.c_str()), 1);
    EXPECT_EQ(renameCalls, 1);
    EXPECT_EQ(ReadFile(file), "[S]\nk=2\n");
}

TEST_F(ProfileRename, FailedRenameKeepsTheOldFileAndIsReported)
{
    TempDir dir;
    const std::string file = dir.File("karveleditor.ini");
    WriteFile(file, "[S]\nk=1\n");
    failRename = true;
    EXPECT_EQ(profile_PutString("S", "k", "2", file.c_str()), 0);
    EXPECT_EQ(renameCalls, 1);
    EXPECT_EQ(ReadFile(file), "[S]\nk=1\n");
    EXPECT_FALSE(Exists(TempNameOf(file)));
}

} // namespace
