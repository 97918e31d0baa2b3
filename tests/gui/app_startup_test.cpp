// Start-up and shutdown of the editor: the folders, the settings read at
// start and written at close, the main window's size and the tip of the day.
#include "app_session.h"
#include "editor_session.h"

#include <wx/filename.h>

#include <filesystem>

#include <wx/grid.h>

namespace karvel::testing {
namespace {

namespace fs = std::filesystem;

using StartupTest = AppSession;

// The fixture points XDG_CONFIG_HOME at a fresh temporary folder, so no settings file exists and
// the start-up tip dialog is expected.
TEST_F(StartupTest, FirstStartOpensDefaultWindowShowsFirstTipAndStoresEverythingOnClose)
{
    const TipsFile tips = TipsFile::Load();
    // Load returns empty vectors when the file cannot be opened, so this assertion is the check
    // that reports a missing tips file.
    ASSERT_GE(tips.tipLines.size(), 3u) << "the tips file beside the test program is missing";
    // firstTip is a line index that counts comments and empty lines, not a tip number; if the file
    // began with two comment lines and an empty line, firstTip would be 3.
    const size_t firstTip = tips.tipLines[0];

    TipDialogSeen seen;
    wxFrame* frame = StartWithTip(&seen);
    ASSERT_NE(frame, nullptr);

    // 500 by 400 is the size used when no frame position is stored; the stored-settings table
    // below uses the same default.
    EXPECT_EQ(frame->GetSize(), wxSize(500, 400));
    EXPECT_EQ(frame->GetTitle(), "Karvel Editor");
    EXPECT_TRUE(frame->IsShown());

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.parent, frame);
    EXPECT_EQ(seen.checkBoxLabel, "&Show tips at startup");
    EXPECT_TRUE(seen.initiallyTicked);
    EXPECT_EQ(seen.tip.utf8_string(), tips.lines[firstTip]);
    // The provider's index: the line after the tip shown, comments and the
    // empty line above the first tip counted.
    EXPECT_EQ(wxGetApp().m_tipIndex, static_cast<long>(firstTip + 1));

    // Folders: the executable's own, its "doc" folder (the one beside it
    // does not exist) and the per-user folder named after the program.
    const wxString exePath = wxStandardPaths::Get().GetExecutablePath();
    EXPECT_EQ(wxGetApp().m_exeDir, wxFileName(exePath).GetPath());
    EXPECT_EQ(wxGetApp().m_docDir, wxGetApp().m_exeDir + "/doc");
    // The per-user folder is XDG_CONFIG_HOME joined with the executable's file name, which is what
    // SettingsDir builds.
    EXPECT_EQ(wxGetApp().m_userDataDir.utf8_string(), SettingsDir());
    EXPECT_TRUE(std::filesystem::is_directory(SettingsDir())) << "created at start-up";
    EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "written only on close";

    // CloseFrame returns the outer size taken just before Close, so the stored frame value is
    // checked against the size the window really had.
    const wxSize closedAt = CloseFrame();
    ASSERT_TRUE(std::filesystem::exists(SettingsPath()));
    // The stored tip is the provider's next index, so the next start continues after the tip just
    // shown.
    EXPECT_EQ(Stored("Settings", "tip"), wxString::Format("%zu", firstTip + 1));
    EXPECT_EQ(Stored("Settings", "synctimer"), "0");
    EXPECT_EQ(Stored("Position", "frame"),
              wxString::Format("%d %d", closedAt.GetWidth(), closedAt.GetHeight()));
    EXPECT_EQ(closedAt, wxSize(500, 400));
    // 320 by 240 is the preview size written when none was stored.
    EXPECT_EQ(Stored("Position", "preview"), "320 240");
}

// Stored settings that show no tip dialog (any dialog fails these tests),
// with what the application reads from them and writes back at close.
struct StoredCase {
    const char* name;
    const char* ini;
    // frameSize, previewSize and syncTimer are what the application should hold after reading ini;
    // the strings after them are the exact text expected in the file after close.
    wxSize frameSize;
    wxSize previewSize;
    bool syncTimer;
    // Written back at close.
    const char* tip;
    const char* synctimer;
    const char* frame;
    const char* preview;
};

// Every case stores a negative tip so that no tip dialog appears, because Start fails on any
// dialog. For example, preview=400 gives a width of 400 and a height of 0, which is written back
// as "400 0".
const StoredCase kStoredCases[] = {
    {"TipsOffAndFrame800x600",
     "[Settings]\ntip=-1\n[Position]\nframe=800 600\n",
     {800, 600}, {320, 240}, false, "-1", "0", "800 600", "320 240"},
    {"AnyNegativeTipMeansNoTips",
     "[Settings]\ntip=-7\n",
     {500, 400}, {320, 240}, false, "-7", "0", "500 400", "320 240"},
    {"EmptyFrameKeyCountsAsMissing",
     "[Settings]\ntip=-1\n[Position]\nframe=\n",
     {500, 400}, {320, 240}, false, "-1", "0", "500 400", "320 240"},
    {"PreviewWithOneNumberIsWidthOnly",
     "[Settings]\ntip=-1\n[Position]\npreview=400\n",
     {500, 400}, {400, 0}, false, "-1", "0", "500 400", "400 0"},
    {"StoredPreviewKept",
     "[Settings]\ntip=-1\n[Position]\npreview=640 480\n",
     {500, 400}, {640, 480}, false, "-1", "0", "500 400", "640 480"},
    {"SyncTimerOn",
     "[Settings]\ntip=-1\nsynctimer=1\n",
     {500, 400}, {320, 240}, true, "-1", "1", "500 400", "320 240"},
    {"SyncTimerAnyNonZeroIsOnAndWrittenAsOne",
     "[Settings]\ntip=-1\nsynctimer=7\n",
     {500, 400}, {320, 240}, true, "-1", "1", "500 400", "320 240"},
    {"SyncTimerNotANumberIsOff",
     "[Settings]\ntip=-1\nsynctimer=yes\n",
     {500, 400}, {320, 240}, false, "-1", "0", "500 400", "320 240"},
};

class StoredSettingsTest : public AppSession, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSettingsTest, AreReadAtStartAndWrittenBackAtClose)
{
    const StoredCase& c = GetParam();
    // WriteSettings creates the settings folder first, because the application has not run yet to
    // create it.
    WriteSettings(c.ini);

    wxFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetSize(), c.frameSize);
    EXPECT_EQ(wxGetApp().m_previewSize, c.previewSize);
    EXPECT_EQ(wxGetApp().m_syncTimer, c.syncTimer);
    // A negative stored tip stays negative in m_tipIndex, which is why no dialog was shown.
    EXPECT_LT(wxGetApp().m_tipIndex, 0);

    CloseFrame();
    EXPECT_EQ(Stored("Settings", "tip"), c.tip);
    EXPECT_EQ(Stored("Settings", "synctimer"), c.synctimer);
    EXPECT_EQ(Stored("Position", "frame"), c.frame);
    EXPECT_EQ(Stored("Position", "preview"), c.preview);
}

// Each case is named by its name field, so these names must stay unique and be valid test-name
// characters.
INSTANTIATE_TEST_SUITE_P(Files, StoredSettingsTest, ::testing::ValuesIn(kStoredCases),
                         [](const ::testing::TestParamInfo<StoredCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StartupTest, StartsAtTheStoredTipIndex)
{
    const TipsFile tips = TipsFile::Load();
    ASSERT_GE(tips.tipLines.size(), 3u);
    // tipLines[2] is the line index of the third tip; storing it as tip makes the provider start
    // at that line.
    const size_t third = tips.tipLines[2];
    WriteSettings("[Settings]\ntip=" + std::to_string(third) + "\n");

    TipDialogSeen seen;
    ASSERT_NE(StartWithTip(&seen), nullptr);
    EXPECT_EQ(seen.tip.utf8_string(), tips.lines[third]);
    EXPECT_EQ(wxGetApp().m_tipIndex, static_cast<long>(third + 1));

    CloseFrame();
    EXPECT_EQ(Stored("Settings", "tip"), wxString::Format("%zu", third + 1));
}

TEST_F(StartupTest, ClearingShowTipsStoresMinusOneAndTheNextStartShowsNoTip)
{
    TipDialogSeen seen;
    // Clearing the check box sets m_tipIndex to -1 at once, before the window is closed.
    ASSERT_NE(StartWithTip(&seen, /*keepTicked=*/false), nullptr);
    EXPECT_EQ(wxGetApp().m_tipIndex, -1);
    CloseFrame();
    EXPECT_EQ(Stored("Settings", "tip"), "-1");

    // This second start reads the stored -1, so no tip dialog may appear.
    ASSERT_NE(Start(), nullptr); // any dialog here fails the test
    CloseFrame();
    EXPECT_EQ(Stored("Settings", "tip"), "-1");
}

TEST_F(StartupTest, SettingsFileIsWrittenOnlyOnClose)
{
    // A hand-edited file: nothing rewrites it while the window is open, not
    // even a resize of the window.
    const std::string original = "; edited by hand\n"
                                 "[Settings]\n"
                                 "tip = -1\n"
                                 "\n"
                                 "[Position]\n"
                                 "frame=800 600\n";
    // The file has a comment, spaces around '=' and an empty line, so any rewrite would change its
    // bytes.
    WriteSettings(original);
    wxFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    frame->SetSize(640, 480);
    Flush();
    // This is a byte-for-byte comparison: starting the editor and resizing the window must leave
    // the file untouched.
    EXPECT_EQ(ReadFile(SettingsPath()), original);

    const wxSize closedAt = CloseFrame();
    EXPECT_EQ(closedAt, wxSize(640, 480));
    // Closing rewrites the whole file, so the hand-made layout is lost, but "tip = -1" with its
    // spaces is still read back as -1.
    EXPECT_NE(ReadFile(SettingsPath()), original);
    EXPECT_EQ(Stored("Settings", "tip"), "-1");
    EXPECT_EQ(Stored("Settings", "synctimer"), "0");
    EXPECT_EQ(Stored("Position", "frame"), "640 480");
    EXPECT_EQ(Stored("Position", "preview"), "320 240");
}

TEST_F(StartupTest, ATrackNamedOnTheCommandLineIsOpenedAtStart)
{
    WriteSettings("[Settings]\ntip=-1\n");
    TempDir dir;
    const std::string track = dir.File("Named Song.mp3");
    // A tagged track that the editor can load into the table.
    WriteFile(track, ExampleTag() + ToneAudio());
    // A relative name, as a shell passes it.
    const fs::path before = fs::current_path();
    // The working directory is switched so that the bare file name resolves to the track.
    fs::current_path(dir.path());
    std::string program = kProgramName;
    std::string relative = "Named Song.mp3";
    char* args[] = {program.data(), relative.data(), nullptr};
    // The command line is set before OnInit, which reads it at start.
    wxGetApp().argc = 2;
    wxGetApp().argv.Init(2, args);

    wxFrame* frame = Start();
    // The arguments and the working directory are restored before any ASSERT, so a failure cannot
    // leave the next test starting with a track named.
    wxGetApp().argc = 1;
    wxGetApp().argv.Init(1, args);
    fs::current_path(before);
    ASSERT_NE(frame, nullptr);
    auto* editor = dynamic_cast<KarvelFrameCode*>(frame);
    // The stored name is the full path, which shows that the relative name was resolved against
    // the working directory at start.
    EXPECT_EQ(EditorPeer::TrackFile(editor).utf8_string(), track);
    EXPECT_EQ(frame->GetTitle(), "Karvel Editor - Named Song.mp3");
    wxGrid* grid = EditorPeer::Grid(editor);
    // The rows come from the example tag written above; loading them does not mark the track as
    // modified.
    ASSERT_EQ(grid->GetNumberRows(), 5);
    EXPECT_EQ(grid->GetCellValue(0, 0), "00:12.34");
    EXPECT_EQ(grid->GetCellValue(0, 1), "Hel");
    EXPECT_FALSE(EditorPeer::Modified(editor));
}

TEST(DesktopEntry, OpensMp3FilesFromAFileManager)
{
    const std::string entry = ReadFile(KARVEL_DESKTOP_ENTRY);
    // Each line is searched with newlines on both sides, so the key must stand as a whole line of
    // the file.
    EXPECT_NE(entry.find("\nExec=karveleditor %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=audio/mpeg;\n"), std::string::npos) << entry;
}

} // namespace
} // namespace karvel::testing
