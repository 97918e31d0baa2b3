// Help, version and usage errors: what the tool prints before it touches a file.
#include "cli_harness.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

using namespace karvel;
using namespace karvel::testing;

namespace {

// ---- Help, version and usage errors ----

struct HelpCase {
    // Arguments passed to the tool, not counting the program name.
    std::vector<std::string> args;
    std::string start; // how standard output starts
};

// Every way of asking for help or the version must exit with 0, leave standard error empty and
// start standard output with the expected text; afterwards the general and per-command help texts
// are searched for the commands and options they must list.
TEST(CliHelp, OnStandardOutputWithSuccess)
{
    const HelpCase cases[] = {
        {{"--help"}, "Usage: karvel-sylt COMMAND"},
        {{"-h"}, "Usage: karvel-sylt COMMAND"},
        {{"help"}, "Usage: karvel-sylt COMMAND"},
        {{"--version"}, "karvel-sylt "},
        {{"show", "--help"}, "Usage: karvel-sylt show"},
        {{"export", "-h"}, "Usage: karvel-sylt export"},
        {{"import", "--help"}, "Usage: karvel-sylt import"},
        {{"strip", "--help"}, "Usage: karvel-sylt strip"},
        {{"info", "--help"}, "Usage: karvel-sylt info"},
        // Help wins over the rest of the command line.
        {{"import", "a.mp3", "--help"}, "Usage: karvel-sylt import"},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // rfind starting at position 0 can only match at the very start, so it returns 0 exactly
        // when the output begins with c.start.
        EXPECT_EQ(run.out.rfind(c.start, 0), 0u) << run.out;
        EXPECT_TRUE(EndsWith(run.out, "\n"));
    }

    const std::string help = RunTool({"--help"}).out;
    // The general help must list each command indented by two spaces and followed by a space, e.g.
    // "  show ", so a name that appears only inside another word does not pass.
    for (const char* command : {"show", "export", "import", "strip", "info"}) {
        EXPECT_NE(help.find(std::string("  ") + command + " "), std::string::npos)
            << command << " missing from --help";
    }
    EXPECT_NE(help.find("--output"), std::string::npos) << help;
    EXPECT_NE(help.find("-- ends the options"), std::string::npos) << help;
    // Each command's help names the options it takes, and "--".
    const struct {
        const char* command;
        std::vector<std::string> options;
    } commandOptions[] = {
        {"show", {"--"}},
        {"export", {"-o, --output", "--"}},
        {"import", {"-o, --output", "--beside", "--"}},
        {"strip", {"--"}},
        {"info", {"--json", "--"}},
    };
    for (const auto& c : commandOptions) {
        const std::string text = RunTool({c.command, "--help"}).out;
        for (const std::string& option : c.options) {
            // Each option is searched with two leading spaces and one trailing space, e.g. "  -o,
            // --output "; for "--" this needs a line of the form "  -- ".
            EXPECT_NE(text.find("  " + option + " "), std::string::npos)
                << option << " missing from " << c.command << " --help:\n" << text;
        }
    }
    // "karvel-sylt " is 12 characters long, so version[12] is the first character after that
    // prefix and must be a digit; the size check keeps the index in range.
    const std::string version = RunTool({"--version"}).out;
    EXPECT_TRUE(version.size() > 12 && std::isdigit(static_cast<unsigned char>(version[12])))
        << version;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args; // TRACK, LRC and OUT stand for files of the test
};

// Every case is a command line that must be refused as a usage error; its name becomes the test
// instance name, so it must be unique and use only letters, digits and underscores.
const UsageCase kUsageCases[] = {
    {"NoCommand", {}},
    {"UnknownCommand", {"frobnicate", "TRACK"}},
    {"ShowNoTrack", {"show"}},
    {"ShowTwoTracks", {"show", "TRACK", "TRACK"}},
    {"ShowUnknownOption", {"show", "--frob", "TRACK"}},
    {"ExportNoTrack", {"export"}},
    {"ExportSeveralToOneFile", {"export", "TRACK", "TRACK", "-o", "OUT"}},
    {"ExportOutputWithoutName", {"export", "TRACK", "-o"}},
    {"ImportNothing", {"import"}},
    {"ImportNoLrc", {"import", "TRACK"}},
    {"ImportTwoLrcs", {"import", "TRACK", "LRC", "LRC"}},
    {"ImportBesideNoTrack", {"import", "--beside"}},
    {"ImportBesideWithOutput", {"import", "--beside", "TRACK", "-o", "OUT"}},
    {"ImportUnknownOption", {"import", "-x", "TRACK", "LRC"}},
    {"StripNoTrack", {"strip"}},
    {"StripUnknownOption", {"strip", "--all", "TRACK"}},
    {"InfoNoTrack", {"info"}},
    {"InfoUnknownOption", {"info", "--xml", "TRACK"}},
    // Options of other commands are refused, not ignored.
    {"ShowJson", {"show", "--json", "TRACK"}},
    {"ShowOutput", {"show", "TRACK", "-o", "OUT"}},
    {"ExportBeside", {"export", "--beside", "TRACK"}},
    {"StripOutput", {"strip", "TRACK", "-o", "OUT"}},
    {"InfoOutput", {"info", "TRACK", "-o", "OUT"}},
};

// The fixture takes a UsageCase as its parameter and gets the test directory (dir_) and Snapshot
// from Cli.
class UsageError : public Cli, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageError, ExitTwoAndNothingTouched)
{
    // All three files are made for every case, even when the arguments use none of them, so the
    // snapshot taken before the run already includes them.
    const std::map<std::string, std::string> files = {
        {"TRACK", Track("song.mp3", LyricsTag())},
        {"LRC", Lrc("song.lrc", kLrcText)},
        {"OUT", dir_.File("out.lrc")},
    };
    std::vector<std::string> args = GetParam().args;
    // Only an argument that equals a placeholder exactly is replaced; options such as "-o" pass
    // through unchanged.
    for (std::string& arg : args) {
        if (files.count(arg) != 0) {
            arg = files.at(arg);
        }
    }
    // The snapshot is taken after the files are made, so comparing it with a later one catches any
    // file the tool creates, changes or removes, including OUT.
    const auto before = Snapshot();
    const ToolRun run = RunTool(args);
    // Exit status 2 marks a usage error, distinct from the 0 that help and version give.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "") << "usage errors go to standard error";
    // The error text must point the user to --help.
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(), before);
}

// The fourth argument names each instance after its case, e.g.
// CommandLines/UsageError.ExitTwoAndNothingTouched/ShowJson.
INSTANTIATE_TEST_SUITE_P(CommandLines, UsageError, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
