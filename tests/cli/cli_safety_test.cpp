// Commands that cannot finish safely: damaged tags are refused, a write that
// fails half way leaves the old files whole, and lost standard output is a
// failure.
#include "cli_harness.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace karvel;
using namespace karvel::testing;

namespace {

// ---- Damaged tags: nothing is rewritten from a tag whose size runs past the end ----

TEST_F(Cli, DamagedTagRefused)
{
    const std::string track = Track("song.mp3", DamagedTag());
    Lrc("song.lrc", kLrcText);
    const auto before = Snapshot();
    const std::vector<std::vector<std::string>> commands = {
        {"import", track, dir_.File("song.lrc")},
        {"import", track, dir_.File("song.lrc"), "-o", dir_.File("out.mp3")},
        {"import", "--beside", track},
        {"strip", track},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, track + ": " + DamagedMessage(track) + "\n");
        EXPECT_EQ(Snapshot(), before);
    }
}

// ---- Never a partly written track ----

// The tool may write no more than 1 KiB per file: every rewrite of a track
// (about 4 KiB of audio) fails half way.
TEST_F(Cli, FailedWriteLeavesNoPartlyWrittenTrack)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string lrc = Lrc("song.lrc", kLrcText);
    const std::string out = Lrc("out.mp3", "an older file of that name");
    const auto before = Snapshot();
    ToolOptions limited;
    limited.maxFileSize = 1024;
    const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
        {{"import", track, lrc}, dir_.File("song.mp$")},
        {{"import", "--beside", track}, dir_.File("song.mp$")},
        {{"import", track, lrc, "-o", out}, dir_.File("out.mp$")},
        {{"strip", track}, dir_.File("song.mp$")},
    };
    for (const auto& [args, temporary] : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args, limited);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, track + ": Failed to write the temporary file \"" + temporary +
                               "\": " + std::strerror(EFBIG) + ". The track was not changed.\n");
        EXPECT_EQ(Snapshot(), before) << "a track changed or a temporary file was left";
    }
}

// An export that fails half way leaves an older LRC file of that name whole.
TEST_F(Cli, FailedExportKeepsTheOlderLrc)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string old = Lrc("old.lrc", "[00:01.00]an older LRC file\n");
    const auto before = Snapshot();
    ToolOptions limited;
    limited.maxFileSize = 16; // less than the creator tag alone
    const ToolRun run = RunTool({"export", track, "-o", old}, limited);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(std::strerror(EFBIG)), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(), before) << "the older LRC changed or a partial file was left";
}

// ---- Standard output that cannot be written ----

TEST_F(Cli, FullStandardOutputIsAFailure)
{
    const std::string track = Track("song.mp3", LyricsTag());
    ToolOptions full;
    full.stdoutPath = "/dev/full";
    const std::vector<std::vector<std::string>> commands = {
        {"show", track}, {"export", track}, {"info", track}, {"info", "--json", track}};
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args, full);
        EXPECT_EQ(run.status, 1) << "lost output reported as success";
        EXPECT_NE(run.err.find(std::strerror(ENOSPC)), std::string::npos) << run.err;
    }
}

} // namespace
