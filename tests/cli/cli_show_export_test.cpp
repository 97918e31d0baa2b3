// show and export: the table rows and LRC text a track's lyrics give, on
// standard output or in files, and the reasons given when there are none.
#include "cli_harness.h"
#include "lrc_exchange.h"
#include "lyric_rows.h"
#include "messages.h"
#include "tag_builder.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace karvel;
using namespace karvel::testing;
namespace fs = std::filesystem;

namespace {

// ---- show ----

// What show prints for kEntries: the table rows with their markers.
const char kEntriesTable[] = "00:12.34\tHel\n"
                             "00:12.80\t_lo\n"
                             "00:13.00\t world\n"
                             "00:15.00\t#- yes\n";

// Joins each row's time and text with a tab, one line per row, in the same shape show prints. The
// CLI output can then be compared with the rows the library stores.
std::string TableText(const std::vector<LyricRow>& rows)
{
    std::string text;
    for (const LyricRow& row : rows) {
        text += row.time + "\t" + row.text + "\n";
    }
    return text;
}

// One show case: the raw tag bytes and the exact text show must print for them.
struct ShowCase {
    const char* name;
    std::string tag;
    const char* table; // what show prints
};

// In Utf8Texts, the leading newline of the second entry does not appear in the printed row. 1000
// and 2000 ms print as 00:01.00 and 00:02.00.
const ShowCase kShowCases[] = {
    {"V23", LyricsTag(), kEntriesTable},
    {"V24", Tag(4, 0, Frame(4, "TIT2", TextBody("Song"), true) +
                          Frame(4, "SYLT", SyltBody(kEntries), true)),
     kEntriesTable},
    {"Utf8Texts",
     Tag(3, 0, Frame(3, "SYLT", SyltBody({{"Grüße", 1000}, {"\nnoch mal", 2000}}, false, "", 3))),
     "00:01.00\tGrüße\n"
     "00:02.00\tnoch mal\n"},
};

class Show : public Cli, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(Show, PrintsTheTableRows)
{
    const std::string track = Track("song.mp3", GetParam().tag);
    const ToolRun run = RunTool({"show", track});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, GetParam().table);
    // A second check beyond the literal table: the output must equal the library's stored rows.
    EXPECT_EQ(run.out, TableText(StoredRows(track))) << "not the rows the editor's table gets";
}

INSTANTIATE_TEST_SUITE_P(Tracks, Show, ::testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Tracks that give no lyrics: show and export say why, the same way ----

struct LoadFailure {
    // An empty optional means no file is created; an empty string creates a track with no tag
    // bytes.
    const char* name;
    std::optional<std::string> tag; // none: the track does not exist
    std::string message;
};

// Missing's text comes from opening the file, and the others from shared message constants, so
// show and export must give the same reasons.
const LoadFailure kLoadFailures[] = {
    {"Missing", std::nullopt, "Failure opening the file"},
    {"NoTag", "", msg::kNoTag},
    {"NoSylt", NoSyltTag(), msg::kNoSylt},
    {"InvalidSylt", InvalidSyltTag(), kInvalidSyltLine},
};

class NoLyrics : public Cli, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(NoLyrics, ReportedOnStandardErrorOnly)
{
    const LoadFailure& c = GetParam();
    // Missing uses the path without ever creating the file.
    const std::string track =
        c.tag ? Track("song.mp3", *c.tag) : dir_.File("song.mp3");
    const std::string out = dir_.File("out.lrc");
    const auto before = Snapshot();
    // Each failure is run through show, export to standard output, and export to a named file.
    const std::vector<std::vector<std::string>> commands = {
        {"show", track}, {"export", track}, {"export", track, "-o", out}};
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, track + ": " + c.message + "\n");
        // The snapshot also catches an out.lrc created empty before loading failed.
        EXPECT_EQ(Snapshot(), before) << "a file was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, NoLyrics, ::testing::ValuesIn(kLoadFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- export ----

const char kExported[] = "[ti:Song]\n"
                         "[ar:Singer]\n"
                         "[al:Album]\n"
                         "[re:Halvorn Karvel Editor]\n"
                         "[00:12.34]Hel<00:12.80>lo<00:13.00> world\n"
                         "[00:15.00]- yes";

// The reference is written through the library before the snapshot, so it is part of the "before"
// state. Export must leave that state unchanged.
TEST_F(Cli, ExportOneTrackToStandardOutput)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string reference = dir_.File("reference.lrc");
    ASSERT_TRUE(ExportLrcFile(track, reference).Exported());
    const auto before = Snapshot();

    const ToolRun run = RunTool({"export", track});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReadFile(reference)) << "not what the editor's Export writes";
    // kExported has no newline after its last line, so the exact bytes are pinned, ending
    // included.
    EXPECT_EQ(run.out, kExported);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Cli, ExportToTheNamedFileOnly)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string reference = dir_.File("reference.lrc");
    ASSERT_TRUE(ExportLrcFile(track, reference).Exported());
    const std::string out = dir_.File("chosen.lrc");
    // -o before or after the track; an existing file is replaced.
    const std::vector<std::vector<std::string>> commands = {
        {"export", track, "-o", out},
        {"export", "-o", out, track},
        {"export", "--output", out, track},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // The old content is longer than the export, so a write that failed to truncate would
        // leave a tail and fail the comparison.
        WriteFile(out, "an older export that is longer than the new one will be ...........");
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(out), ReadFile(reference));
        // No temporary or extra file may remain next to the output.
        EXPECT_EQ(Names(), (std::set<std::string>{"song.mp3", "reference.lrc", "chosen.lrc"}));
    }
}

TEST_F(Cli, ExportToAFolderThatDoesNotExist)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string out = dir_.File("no such folder/out.lrc");
    const ToolRun run = RunTool({"export", track, "-o", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, track + ": Error creating output file \"" + out + "\".\n");
}

TEST_F(Cli, ExportSeveralTracksBesideThem)
{
    const std::string a = Track("a.mp3", LyricsTag());
    const std::string b = Track("b.mp3", NoSyltTag());
    const std::string missing = dir_.File("missing.mp3");
    // c has different lyrics from a, so each .lrc is checked against its own reference.
    const std::string c = Track("c.mp3", LyricsTag({{"Other", 500}, {"\nwords", 900}}));
    const std::string ra = dir_.File("ref-a.txt");
    const std::string rc = dir_.File("ref-c.txt");
    ASSERT_TRUE(ExportLrcFile(a, ra).Exported());
    ASSERT_TRUE(ExportLrcFile(c, rc).Exported());

    // With several tracks and no -o, each .lrc goes beside its track, named with the extension
    // replaced. Every per-track report goes to standard error, and one failure makes the status 1.
    const ToolRun run = RunTool({"export", a, b, missing, c});
    EXPECT_EQ(run.status, 1) << "a track failed";
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, a + ": exported to " + dir_.File("a.lrc") + "\n" +       //
                           b + ": " + msg::kNoSylt + "\n" +                     //
                           missing + ": Failure opening the file\n" +           //
                           c + ": exported to " + dir_.File("c.lrc") + "\n");
    EXPECT_EQ(ReadFile(dir_.File("a.lrc")), ReadFile(ra));
    EXPECT_EQ(ReadFile(dir_.File("c.lrc")), ReadFile(rc));
    EXPECT_EQ(Names(), (std::set<std::string>{"a.mp3", "a.lrc", "b.mp3", "c.mp3", "c.lrc",
                                              "ref-a.txt", "ref-c.txt"}))
        << "no .lrc for a track without lyrics";

    // LRC files already there are left alone and reported, unless --force.
    WriteFile(dir_.File("a.lrc"), "the user's own lyrics\n");
    // Without --force, both existing files are kept and reported, and the status is 1 even though
    // nothing else failed.
    const ToolRun again = RunTool({"export", a, c});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, a + ": \"" + dir_.File("a.lrc") + "\" already exists and was left alone.\n" +
                             c + ": \"" + dir_.File("c.lrc") +
                             "\" already exists and was left alone.\n");
    EXPECT_EQ(ReadFile(dir_.File("a.lrc")), "the user's own lyrics\n");

    const ToolRun forced = RunTool({"export", "--force", a, c});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.err, a + ": exported to " + dir_.File("a.lrc") + "\n" + c +
                              ": exported to " + dir_.File("c.lrc") + "\n");
    EXPECT_EQ(ReadFile(dir_.File("a.lrc")), ReadFile(ra));
}

// An LRC file written over the track would leave no audio.
TEST_F(Cli, ExportNeverOverwritesTheTrack)
{
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string link = dir_.File("link.lrc");
    // The symbolic link is a third way to name the track; each of the three outputs must be
    // recognised as the track itself.
    fs::create_symlink(track, link);
    // Its name already ends in .lrc, so the LRC file beside it would be the track itself.
    const std::string lrcTrack = Track("odd.lrc", LyricsTag()); // beside it: itself
    const std::string other = Track("other.mp3", LyricsTag());
    const auto before = Snapshot();
    const std::string refusal =
        ": the LRC file would replace the track itself; nothing was written\n";

    const std::vector<std::string> outputs = {track, (dir_.path() / "." / "song.mp3").string(),
                                              link};
    for (const std::string& out : outputs) {
        SCOPED_TRACE(out);
        const ToolRun run = RunTool({"export", track, "-o", out});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, track + refusal);
        EXPECT_EQ(Snapshot(), before);
    }

    // Refusing the first track does not stop the second from being exported.
    const ToolRun several = RunTool({"export", lrcTrack, other});
    EXPECT_EQ(several.status, 1);
    EXPECT_EQ(several.err,
              lrcTrack + refusal + other + ": exported to " + dir_.File("other.lrc") + "\n");
    // before maps each file name to its contents, so this compares the track's bytes with those
    // held before the run.
    EXPECT_TRUE(ReadFile(lrcTrack) == before.at("odd.lrc")) << "the track was overwritten";
    EXPECT_EQ(ReadFile(dir_.File("other.lrc")), kExported);
}

// Relative paths are taken from the working folder and reported as given;
// "--" lets a file name start with "-".
TEST_F(Cli, ExportRelativePaths)
{
    // The dot in the folder name checks that only the last path component's extension is replaced:
    // v1.0/b becomes v1.0/b.lrc.
    fs::create_directory(dir_.path() / "v1.0");
    Track("a.mp3", LyricsTag());
    Track("v1.0/b", LyricsTag()); // no extension: ".lrc" is added
    Track("-dash.mp3", LyricsTag());
    ToolOptions here;
    // The working folder is the test folder, so the relative names resolve there.
    here.cwd = dir_.path().string();

    const ToolRun several = RunTool({"export", "a.mp3", "v1.0/b"}, here);
    EXPECT_EQ(several.status, 0);
    // Paths are reported as given, relative, not made absolute.
    EXPECT_EQ(several.err, "a.mp3: exported to a.lrc\nv1.0/b: exported to v1.0/b.lrc\n");
    EXPECT_EQ(ReadFile(dir_.File("a.lrc")), kExported);
    EXPECT_EQ(ReadFile(dir_.File("v1.0/b.lrc")), kExported);

    // "--" ends the options, so "-dash.mp3" is taken as a track. A single track without -o goes to
    // standard output.
    const ToolRun dash = RunTool({"export", "--", "-dash.mp3"}, here);
    EXPECT_EQ(dash.status, 0);
    EXPECT_EQ(dash.out, kExported);
}

} // namespace
