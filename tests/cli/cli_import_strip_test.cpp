// import and strip: the commands that rewrite a track's tag, and what they
// leave when they refuse.
#include "cli_harness.h"
#include "uslt_lyrics.h"
#include "lrc_exchange.h"
#include "lyric_rows.h"
#include "messages.h"
#include "tag_builder.h"
#include "test_files.h"
#include "track_file.h"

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

// ---- import ----

const std::vector<LyricRow> kLrcRows = {
    {"00:01.00", "Hello"}, {"00:01.50", " world"}, {"00:03.20", "#- second line"}};

// One starting tag for the track, put in front of the tone's audio.
struct ImportSource {
    const char* name;
    std::string tag;
    // This is empty where the track has no tag, because then there is no title.
    std::optional<std::string> title; // the title after the import
};

// The import runs into a track with no tag, a tag without SYLT, a tag whose SYLT is replaced, and
// a version 4 tag.
const ImportSource kImportSources[] = {
    {"NoTag", "", std::nullopt},
    {"NoSylt", NoSyltTag(), "Song"},
    {"ReplacesSylt", LyricsTag(), "Song"},
    {"V24", Tag(4, 0, Frame(4, "TIT2", TextBody("Song"), true) +
                          Frame(4, "SYLT", SyltBody(kEntries), true)),
     "Song"},
};

class Import : public Cli, public ::testing::WithParamInterface<ImportSource> {};

TEST_P(Import, StoresTheRowsTheEditorImports)
{
    const std::string track = Track("song.mp3", GetParam().tag);
    const std::string lrc = Lrc("words.lrc", kLrcText);
    // The editor's own import of the LRC file is the reference. The ID tag and the untimed line
    // are gone. The word stamp splits "Hello" from " world", and the line starting with "-" is
    // stored as "#- second line".
    const LrcImport imported = ImportLrcFile(lrc);
    ASSERT_EQ(imported.status, ImportStatus::Imported);
    ASSERT_EQ(imported.rows, kLrcRows);

    const ToolRun run = RunTool({"import", track, lrc});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // Progress goes to standard error, so standard output stays empty.
    EXPECT_EQ(run.err, track + ": lyrics imported from " + lrc + "\n");
    EXPECT_EQ(StoredRows(track), imported.rows);
    const TrackLyrics stored = ReadTrackLyrics(track, kLrcTableLayout);
    // The title comes from the track's own tag, never from the LRC's [ti:] tag.
    EXPECT_EQ(stored.title, GetParam().title) << "the LRC's ID tags are not stored";
    EXPECT_TRUE(EndsWith(ReadFile(track), Tone())) << "audio lost";
    // The names show that no temporary or backup file is left beside the track.
    EXPECT_EQ(Names(), (std::set<std::string>{"song.mp3", "words.lrc"}));
}

TEST_P(Import, ToAnotherFileLeavesTheTrackAsItWas)
{
    const std::string original = GetParam().tag + Tone();
    const std::string track = Track("song.mp3", GetParam().tag);
    const std::string lrc = Lrc("words.lrc", kLrcText);
    fs::create_directory(dir_.path() / "out");
    const std::string out = dir_.File("out/new.mp3");

    const ToolRun run = RunTool({"import", track, lrc, "-o", out});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, out + ": lyrics imported from " + lrc + "\n");
    // Comparing with == keeps a failure from printing both whole files.
    EXPECT_TRUE(ReadFile(track) == original) << "the source track changed";
    EXPECT_EQ(StoredRows(out), kLrcRows);
    // The written copy keeps the source track's title.
    EXPECT_EQ(ReadTrackLyrics(out, kLrcTableLayout).title, GetParam().title);
    EXPECT_EQ(Names(), (std::set<std::string>{"song.mp3", "words.lrc", "out/new.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(Tracks, Import, ::testing::ValuesIn(kImportSources),
                         [](const auto& info) { return std::string(info.param.name); });

struct LrcFailure {
    const char* name;
    std::optional<std::string> text; // none: the LRC file does not exist
    bool openFails;                  // "Error opening"; otherwise "Invalid LRC file"
};

// Neither "[xx:yy]" nor "[1:05]" without a fraction counts as a time stamp, so no line is stamped.
const LrcFailure kLrcFailures[] = {
    {"Missing", std::nullopt, true},
    {"Empty", "", false},
    {"IdTagsOnly", "[ti:Song]\n[ar:Singer]\n", false},
    {"NoStampedLine", "words\n[xx:yy]not a time\n[1:05]no fraction\n", false},
};

class ImportRefused : public Cli, public ::testing::WithParamInterface<LrcFailure> {};

TEST_P(ImportRefused, TrackUnchanged)
{
    const LrcFailure& c = GetParam();
    const std::string track = Track("song.mp3", LyricsTag());
    const std::string lrc = c.text ? Lrc("words.lrc", *c.text) : dir_.File("words.lrc");
    // A missing LRC file gives the opening error, and any other refusal gives the invalid-LRC
    // message.
    const std::string message = c.openFails ? "Error opening LRC file \"" + lrc + "\"."
                                            : std::string(msg::kInvalidLrc);
    const auto before = Snapshot();
    // Both forms are refused, and the -o target is not created either, since the snapshot stays
    // equal.
    const std::vector<std::vector<std::string>> commands = {
        {"import", track, lrc}, {"import", track, lrc, "-o", dir_.File("out.mp3")}};
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, track + ": " + message + "\n");
        EXPECT_EQ(Snapshot(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(LrcFiles, ImportRefused, ::testing::ValuesIn(kLrcFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, ImportIntoAMissingTrack)
{
    const std::string track = dir_.File("song.mp3");
    const std::string lrc = Lrc("words.lrc", kLrcText);
    const ToolRun run = RunTool({"import", track, lrc});
    EXPECT_EQ(run.status, 1);
    // The LRC file is not used, and no track file is created.
    EXPECT_EQ(run.err, track + ": Failed to open file \"" + track + "\".\n");
    EXPECT_EQ(Names(), std::set<std::string>{"words.lrc"});
}

TEST_F(Cli, ImportBesideEachTrack)
{
    const std::string a = Track("a.mp3", NoSyltTag());
    const std::string b = Track("b.mp3", LyricsTag()); // no b.lrc
    const std::string c = Track("c.mp3", "");
    Lrc("a.lrc", kLrcText);
    Lrc("c.lrc", "[00:07.00]Only line\n");
    const std::string bBefore = ReadFile(b);

    // Each track is paired with the .lrc of the same name. b.mp3 fails, yet c.mp3 is still
    // imported, and the exit status 1 reports the failure.
    const ToolRun run = RunTool({"import", "--beside", a, b, c});
    EXPECT_EQ(run.status, 1) << "b.mp3 had no LRC file";
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              a + ": lyrics imported from " + dir_.File("a.lrc") + "\n" +                   //
                  b + ": Error opening LRC file \"" + dir_.File("b.lrc") + "\".\n" + //
                  c + ": lyrics imported from " + dir_.File("c.lrc") + "\n");
    EXPECT_EQ(StoredRows(a), kLrcRows);
    EXPECT_TRUE(ReadFile(b) == bBefore) << "b.mp3 changed";
    EXPECT_EQ(StoredRows(c), (std::vector<LyricRow>{{"00:07.00", "Only line"}}));
    EXPECT_EQ(Names(), (std::set<std::string>{"a.mp3", "a.lrc", "b.mp3", "c.mp3", "c.lrc"}));
}

// A glob like *.* hands LRC files over as tracks: paired with themselves they
// would be overwritten with a track, so they are skipped, in any letter case.
TEST_F(Cli, ImportBesideSkipsLrcOperands)
{
    const std::string a = Track("a.mp3", NoSyltTag());
    const std::string lrc = Lrc("a.lrc", kLrcText);
    const std::string upper = Lrc("b.LRC", "[00:07.00]Only line\n");
    Lrc("b.lrc", "[00:07.00]Only line\n");
    const auto before = Snapshot();

    const ToolRun run = RunTool({"import", "--beside", lrc, a, upper});
    EXPECT_EQ(run.status, 0);
    // Messages follow the order of the operands, and the skipped LRC operands do not change the
    // exit status.
    EXPECT_EQ(run.err, lrc + ": an LRC file, not a track; skipped\n" + //
                           a + ": lyrics imported from " + lrc + "\n" +  //
                           upper + ": an LRC file, not a track; skipped\n");
    EXPECT_EQ(StoredRows(a), kLrcRows);
    // The LRC files keep their text because nothing is written into them.
    EXPECT_EQ(ReadFile(lrc), kLrcText);
    EXPECT_EQ(ReadFile(upper), "[00:07.00]Only line\n");
}

// ---- import --from-uslt ----

const std::string kUsltLrc = "[ar:Singer]\n[00:01.00]Hello <00:01.50>world\n\n[00:03.20]- second\n";
// A USLT frame in "deu" whose text is LRC with an ID tag, a word stamp and a blank line.
const std::string kUsltFrame = Frame(3, "USLT", UsltBodyBytes(kUsltLrc, "deu"));
// The ID tag and the blank line give no rows, and "- second" is stored as "#- second".
const std::vector<LyricRow> kUsltRows = {
    {"00:01.00", "Hello"}, {"00:01.50", " world"}, {"00:03.20", "#- second"}};

TEST_F(Cli, ImportFromUsltConvertsWholeCollections)
{
    const std::string timed = Track("timed.mp3", Tag(3, 0, kUsltFrame));
    const std::string typed = Track(
        "typed.mp3", Tag(3, 0, Frame(3, "USLT", UsltBodyBytes("Hello world, typed by hand"))));
    const std::string synced = Track("synced.mp3", LyricsTag());
    const std::string none = Track("none.mp3", "");
    const std::string typedBefore = ReadFile(typed);
    const std::string syncedBefore = ReadFile(synced);

    // A track whose USLT text has no stamps is left unchanged, and so are a track that already has
    // SYLT and a track with no tag. None of these counts as a failure, so the status is 0.
    const ToolRun run = RunTool({"import", "--from-uslt", timed, typed, synced, none});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, timed + ": lyrics imported from the USLT frame\n" +
                           typed + ": no timed lyrics in a USLT frame; left unchanged\n" +
                           synced + ": has a SYLT frame already; left unchanged\n" +
                           none + ": no timed lyrics in a USLT frame; left unchanged\n");
    EXPECT_EQ(StoredRows(timed), kUsltRows);
    const TrackLyrics read = ReadTrackLyrics(timed, kLrcTableLayout);
    ASSERT_EQ(read.syltFrames.size(), 1u);
    EXPECT_EQ(read.syltFrames[0].language, "deu"); // the USLT frame's language
    // Finding the frame's exact bytes in the file shows that the USLT frame was kept as it was.
    EXPECT_NE(ReadFile(timed).find(kUsltFrame), std::string::npos)
        << "the USLT frame must stay byte for byte";
    EXPECT_TRUE(ReadFile(typed) == typedBefore);
    EXPECT_TRUE(ReadFile(synced) == syncedBefore);
}

// "lrc" rewrites the USLT text with one stamp per line and no word stamps, and "plain" drops the
// stamps. "keep", like giving no option, leaves the text as it was.
TEST_F(Cli, ImportUsltOptionWritesTheLyricsThere)
{
    const struct {
        std::vector<std::string> option;
        std::string text; // the USLT text after the import
    } cases[] = {
        {{"--uslt", "lrc"}, "[00:01.00]Hello world\n[00:03.20]- second"},
        {{"--uslt", "plain"}, "Hello world\n- second"},
        {{"--uslt", "keep"}, kUsltLrc},
        {{}, kUsltLrc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.option));
        // Writing song.mp3 again gives each case a fresh track.
        const std::string track = Track("song.mp3", Tag(3, 0, kUsltFrame));
        std::vector<std::string> args = {"import", "--from-uslt", track};
        args.insert(args.end(), c.option.begin(), c.option.end());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const TrackLyrics read = ReadTrackLyrics(track, kLrcTableLayout);
        ASSERT_EQ(read.usltFrames.size(), 1u);
        EXPECT_EQ(read.usltFrames[0].language, "deu");
        EXPECT_EQ(read.usltFrames[0].text, c.text);
        EXPECT_EQ(RowsFromTableLrc(read.lrc), kUsltRows);
    }
    const std::string track = Track("song.mp3", "");
    // Usage errors exit with 2: an unknown --uslt value, -o together with --from-uslt, and --uslt
    // given to strip.
    EXPECT_EQ(RunTool({"import", "--from-uslt", track, "--uslt", "both"}).status, 2);
    EXPECT_EQ(RunTool({"import", "--from-uslt", track, "-o", "x.mp3"}).status, 2);
    EXPECT_EQ(RunTool({"strip", "--uslt", "lrc", track}).status, 2);
}

// ---- strip ----

struct StripCase {
    const char* name;
    std::optional<std::string> tag; // none: the track does not exist
    int status;
    bool changed;
    // "@" is replaced by DamagedMessage(track), which depends on the path.
    std::string message; // after "TRACK: "; "@" stands for the damaged-tag message
};

// An invalid SYLT frame is still removed. The damaged tag is refused with status 1, and the file
// stays as it was.
const StripCase kStripCases[] = {
    {"WithSylt", LyricsTag(), 0, true, "SYLT frames removed"},
    {"InvalidSylt", InvalidSyltTag(), 0, true, "SYLT frames removed"},
    {"NoSylt", NoSyltTag(), 0, false, "no SYLT frame; left unchanged"},
    {"NoTag", "", 0, false, "no SYLT frame; left unchanged"},
    {"Missing", std::nullopt, 1, false, "Failure opening the file"},
    {"DamagedTag", DamagedTag(), 1, false, "@"},
};

class Strip : public Cli, public ::testing::WithParamInterface<StripCase> {};

TEST_P(Strip, RemovesOnlyTheSyltFrames)
{
    const StripCase& c = GetParam();
    const std::string track = c.tag ? Track("song.mp3", *c.tag) : dir_.File("song.mp3");
    // The file is read before the strip, so the version and text frames can be compared
    // afterwards.
    const TrackLyrics before = ReadTrackLyrics(track, kLrcTableLayout);
    const auto files = Snapshot();

    const ToolRun run = RunTool({"strip", track});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              track + ": " + (c.message == "@" ? DamagedMessage(track) : c.message) + "\n");
    // A track the tool refused or left unchanged must match the snapshot byte for byte.
    if (!c.changed) {
        EXPECT_EQ(Snapshot(), files);
        return;
    }
    const TrackLyrics after = ReadTrackLyrics(track, kLrcTableLayout);
    EXPECT_EQ(after.status, LoadStatus::NoSylt);
    // The tag keeps its version after the strip.
    EXPECT_EQ(after.version, before.version);
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.artist, before.artist);
    EXPECT_EQ(after.album, before.album);
    EXPECT_TRUE(EndsWith(ReadFile(track), Tone())) << "audio lost";
    EXPECT_EQ(Names(), std::set<std::string>{"song.mp3"});
}

INSTANTIATE_TEST_SUITE_P(Tracks, Strip, ::testing::ValuesIn(kStripCases),
                         [](const auto& info) { return std::string(info.param.name); });

// strip removes every SYLT frame, not only the one the editor shows, and
// keeps the other frames.
TEST_F(Cli, StripRemovesEverySyltFrame)
{
    // The track has two SYLT frames with different descriptors and languages, on both sides of a
    // TIT2 frame.
    const std::string track =
        Track("two.mp3", Tag(3, 0,
                             Frame(3, "SYLT", SyltBody(kEntries, false, "en")) +
                                 Frame(3, "TIT2", TextBody("Song")) +
                                 Frame(3, "SYLT", SyltBody(kEntries, false, "de", 0, "deu"))));
    const ToolRun run = RunTool({"strip", track});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, track + ": SYLT frames removed\n");
    const TrackLyrics after = ReadTrackLyrics(track, kLrcTableLayout);
    EXPECT_EQ(after.status, LoadStatus::NoSylt);
    EXPECT_TRUE(after.syltFrames.empty());
    EXPECT_EQ(after.title, std::optional<std::string>("Song"));
    EXPECT_TRUE(EndsWith(ReadFile(track), Tone())) << "audio lost";
}

TEST_F(Cli, StripGoesOnPastAFailingTrack)
{
    const std::string a = Track("a.mp3", LyricsTag());
    const std::string missing = dir_.File("missing.mp3");
    const std::string b = Track("b.mp3", LyricsTag());
    // The missing track in the middle fails, yet b.mp3 is still stripped, and the status 1 reports
    // the failure.
    const ToolRun run = RunTool({"strip", a, missing, b});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, a + ": SYLT frames removed\n" + missing + ": Failure opening the file\n" +
                           b + ": SYLT frames removed\n");
    EXPECT_EQ(ReadTrackLyrics(a, kLrcTableLayout).status, LoadStatus::NoSylt);
    EXPECT_EQ(ReadTrackLyrics(b, kLrcTableLayout).status, LoadStatus::NoSylt);
}

} // namespace
