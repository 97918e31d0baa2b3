// Rough edges a new user runs into: the first start on a fresh account,
// tracks named in capitals, help texts of the context menu, shortcuts GTK
// adds by itself, doubled messages, a failed Save as, and the unsaved-changes
// question's way out.
#include "editor_session.h"

#include "sylt.h"
#include "track_file.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>

namespace karvel::testing {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The first start on an account without ~/.config.

// Records what the toolkit would log, in place of the log box.
class RecordingLog : public wxLog {
public:
    std::vector<std::string> messages;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Message) {
            messages.push_back(msg.utf8_string());
        }
    }
};

class FreshAccountTest : public AppSession {
protected:
    void SetUp() override
    {
        AppSession::SetUp();
        if (const char* home = std::getenv("HOME")) {
            m_oldHome = home;
        }
        m_home = m_root.path() / "home";
        fs::create_directory(m_home);
        ::setenv("HOME", m_home.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME"); // ~/.config, which does not exist yet
    }

    void TearDown() override
    {
        AppSession::TearDown();
        ::setenv("HOME", m_oldHome.c_str(), 1);
    }

    TempDir m_root;
    fs::path m_home;
    std::string m_oldHome;
};

TEST_F(FreshAccountTest, CreatesThePrivateSettingsFolderAndShowsNoLogBox)
{
    RecordingLog log;
    wxLog* previous = wxLog::SetActiveTarget(&log);
    TipDialogSeen tip;
    wxFrame* frame = StartWithTip(&tip);
    wxLog::SetActiveTarget(previous);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(tip.shown);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();

    const fs::path settingsDir = m_home / ".config" / kProgramName;
    EXPECT_EQ(wxGetApp().m_userDataDir.utf8_string(), settingsDir.string());
    ASSERT_TRUE(fs::is_directory(settingsDir));
    EXPECT_EQ(ModeOf(m_home / ".config"), 0700u);
    EXPECT_EQ(ModeOf(settingsDir), 0700u);

    CloseFrame();
    EXPECT_TRUE(fs::is_regular_file(settingsDir / "karveleditor.ini")) << "the settings are kept";
}

// ---------------------------------------------------------------------------
// The file dialogs list tracks and LRC files named in capitals. Checked
// against GTK's own filter of the dialog (looked up at run time: the
// toolkit's headers are not needed for two calls).

struct GtkFilterInfo { // GtkFileFilterInfo
    int contains;
    const char* filename;
    const char* uri;
    const char* display_name;
    const char* mime_type;
};
constexpr int kFilterDisplayName = 1 << 2;

// The names the dialog's current file filter lets through.
std::vector<std::string> ListedNames(wxFileDialog* dlg, const std::vector<std::string>& names)
{
    using GetFilter = void* (*)(void*);
    using Filter = int (*)(void*, const GtkFilterInfo*);
    auto getFilter = reinterpret_cast<GetFilter>(::dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_filter"));
    auto filter = reinterpret_cast<Filter>(::dlsym(RTLD_DEFAULT, "gtk_file_filter_filter"));
    std::vector<std::string> listed;
    if (getFilter == nullptr || filter == nullptr) {
        ADD_FAILURE() << "GTK's file filter functions are not there";
        return listed;
    }
    void* current = getFilter(dlg->GetHandle());
    if (current == nullptr) {
        ADD_FAILURE() << "the dialog has no file filter";
        return listed;
    }
    for (const std::string& name : names) {
        const GtkFilterInfo info{kFilterDisplayName, nullptr, nullptr, name.c_str(), nullptr};
        if (filter(current, &info)) {
            listed.push_back(name);
        }
    }
    return listed;
}

class ExpectListing : public wxExpectModalBase<wxFileDialog> {
public:
    ExpectListing(std::vector<std::string> names, std::vector<std::string>* listed)
        : m_names(std::move(names)), m_listed(listed)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dlg) const override
    {
        *m_listed = ListedNames(dlg, m_names);
        return wxID_CANCEL;
    }

private:
    std::vector<std::string> m_names;
    std::vector<std::string>* m_listed;
};

using RoughEdgesTest = EditorSession;

TEST_F(RoughEdgesTest, FileDialogsListNamesInAnyCase)
{
    const std::vector<std::string> tracks = {"song.mp3", "UPPER.MP3", "Mixed.Mp3", "notes.txt"};
    const std::vector<std::string> trackListed = {"song.mp3", "UPPER.MP3", "Mixed.Mp3"};
    const std::vector<std::string> lrcs = {"a.lrc", "B.LRC", "c.Lrc", "d.mp3"};
    const std::vector<std::string> lrcListed = {"a.lrc", "B.LRC", "c.Lrc"};

    std::vector<std::string> listed;
    wxTEST_DIALOG(Command(ids::kOpen), ExpectListing(tracks, &listed));
    EXPECT_EQ(listed, trackListed) << "Open";

    Open(MakeTrack("song.mp3", ExampleTag()));
    wxTEST_DIALOG(Command(ids::kSaveAs), ExpectListing(tracks, &listed));
    EXPECT_EQ(listed, trackListed) << "Save as";
    wxTEST_DIALOG(Command(ids::kImportLrc), ExpectListing(lrcs, &listed));
    EXPECT_EQ(listed, lrcListed) << "Import";
    wxTEST_DIALOG(Command(ids::kExportLrc), ExpectListing(lrcs, &listed));
    EXPECT_EQ(listed, lrcListed) << "Export";
}

// ---------------------------------------------------------------------------
// The context menu's help texts reach the status bar.

TEST_F(RoughEdgesTest, ContextMenuHelpShowsInTheStatusBar)
{
    struct Case {
        int id;
        const char* help;
    };
    const Case cases[] = {
        {ids::kInsertRow, "Insert a row above this row"},
        {ids::kDeleteRow, "Delete this row"},
        {ids::kClearTimeStamps, "Delete all time-stamps starting with this row"},
        {ids::kAddOffset, "Add an offset to all time-stamps starting with this row"},
    };
    FillTable(WithEntryRow(ExampleRows()));
    EditorPeer::ContextRow(m_editor) = 1;
    std::unique_ptr<wxMenu> menu(EditorPeer::RunCreateContextMenu(m_editor));
    wxStatusBar* status = m_editor->GetStatusBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help);
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, c.id, menu.get());
        m_editor->HandleWindowEvent(highlight);
        EXPECT_EQ(status->GetStatusText(0), c.help);
    }

    // The menu bar's own items still show theirs.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, ids::kOpen, m_editor->GetMenuBar()->GetMenu(0));
    m_editor->HandleWindowEvent(highlight);
    EXPECT_EQ(status->GetStatusText(0), "Open an MP3 track to edit its SYLT frame");
}

// ---------------------------------------------------------------------------
// Close has no shortcut: Ctrl+W, which GTK gives its stock item, does nothing.

TEST_F(RoughEdgesTest, CtrlWDoesNotCloseTheTrack)
{
    const std::string track = MakeTrack("song.mp3", ExampleTag());
    Open(track);
    // F1 afterwards shows that the keys arrived: the guide's opener is called.
    bool guideOpened = false;
    EditorPeer::MailcapPath(m_editor) = wxString::FromUTF8(m_dir.File("no-mailcap"));
    EditorPeer::OpenDocument(m_editor) = [&](const wxString&) { return guideOpened = true; };

    ASSERT_TRUE(FocusTable()) << "the window did not get the keyboard focus";
    wxUIActionSimulator sim;
    sim.Char('W', wxMOD_CONTROL);
    sim.Char(WXK_F1);
    ASSERT_TRUE(WaitFor([&] { return guideOpened; }, 10000));
    Flush();
    EXPECT_EQ(TrackFile().utf8_string(), track);
    EXPECT_EQ(TableRows(), WithEntryRow(ExampleRows()));
}

// ---------------------------------------------------------------------------
// One message per command, also when the command first ends a cell edit.

TEST_F(RoughEdgesTest, CommandsEndingACellEditWithoutATrackSayItOnce)
{
    struct Case {
        const char* what;
        std::function<void()> run; // with the dialogs it expects
    };
    const auto noTrackOnce = [this](int id) {
        return [this, id] {
            MessageBoxSeen seen;
            wxTEST_DIALOG(Command(id), ExpectMessage(wxID_OK, &seen));
            EXPECT_EQ(seen.message, kNoTrackMessage);
        };
    };
    const Case cases[] = {
        {"Save", noTrackOnce(ids::kSave)},
        {"Save as", noTrackOnce(ids::kSaveAs)},
        // Import asks for a track before it ends the edit, which stays open
        // until the user ends it.
        {"Import",
         [this, noTrackOnce] {
             noTrackOnce(ids::kImportLrc)();
             EXPECT_TRUE(Grid()->IsCellEditControlShown());
             wxTEST_DIALOG(Grid()->DisableCellEditControl(), ExpectMessage(wxID_OK));
         }},
        {"Export", noTrackOnce(ids::kExportLrc)},
        {"Open: its dialog only",
         [this] { wxTEST_DIALOG(Command(ids::kOpen), ExpectFileDialog("")); }},
        {"Close: nothing", [this] { Command(ids::kCloseTrack); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillTable(WithEntryRow({{"00:01.00", "a"}}));
        StartEditing(0, 1, "typed");
        c.run(); // a second message box fails the test
        EXPECT_FALSE(Grid()->IsCellEditControlShown());
        EXPECT_FALSE(Modified());
    }

    // A cell edit the user ends still says why it does not count.
    FillTable(WithEntryRow({{"00:01.00", "a"}}));
    MessageBoxSeen seen;
    wxTEST_DIALOG(TypeIntoCell(0, 1, "typed"), ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.message, kNoTrackMessage);
}

// ---------------------------------------------------------------------------
// A failed Save as keeps the track it came from.

TEST_F(RoughEdgesTest, FailedSaveAsKeepsTheTrackFolderAndTitle)
{
    const std::string source = MakeTrack("a.mp3", ExampleTag());
    const std::string sourceBytes = ReadFile(source);
    fs::create_directory(m_dir.path() / "copies");
    const std::string target = TrackPath("copies/b.mp3");
    Open(source);
    TypeIntoCell(0, 1, "Hey");

    // The chosen folder is gone by the time the track is written.
    MessageBoxSeen error;
    wxTEST_DIALOG(Command(ids::kSaveAs),
                  ExpectFileDialogThenRemove(target, (m_dir.path() / "copies").string()),
                  ExpectMessage(wxID_OK, &error));
    EXPECT_EQ(error.caption, "Error");
    EXPECT_TRUE(error.message.Contains("copies/b.mp")) << error.message.utf8_string();
    EXPECT_EQ(TrackFile().utf8_string(), source);
    EXPECT_EQ(TrackFolder().utf8_string(), m_dir.path().string());
    EXPECT_EQ(m_editor->GetTitle(), "Karvel Editor - a.mp3");
    EXPECT_TRUE(Modified());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(ReadFile(source), sourceBytes);

    // The edits can still be saved, into the track they came from.
    Command(ids::kSave);
    EXPECT_FALSE(Modified());
    const TrackLyrics stored = ReadTrackLyrics(source, kLrcTableLayout);
    ASSERT_FALSE(RowsFromTableLrc(stored.lrc).empty());
    EXPECT_EQ(RowsFromTableLrc(stored.lrc)[0].text, "Hey");
}

// ---------------------------------------------------------------------------
// Cancel (what Escape and the question's close box give) ends the command
// with nothing changed.

TEST_F(RoughEdgesTest, CancellingTheUnsavedChangesQuestionChangesNothing)
{
    const std::string first = MakeTrack("first.mp3", ExampleTag());
    const std::string firstBytes = ReadFile(first);
    Open(first);
    TypeIntoCell(0, 1, "Edited");
    const Rows edited = TableRows();
    const std::string settings = ReadFile(SettingsPath());

    struct Case {
        const char* what;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"Open", [this] { Command(ids::kOpen); }},
        {"Close", [this] { Command(ids::kCloseTrack); }},
        {"Exit", [this] { Command(ids::kExit); }},
        {"close box", [this] { m_editor->Close(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxSeen seen;
        wxTEST_DIALOG(c.command(), ExpectMessage(wxID_CANCEL, &seen)); // and no file dialog
        ExpectBox(seen, kUnsavedMessage, "Unsaved changes", wxYES_NO | wxCANCEL,
                  wxICON_QUESTION);
        Flush();
        ASSERT_EQ(wxTopLevelWindows.size(), 1u);
        EXPECT_FALSE(m_editor->IsBeingDeleted());
        EXPECT_EQ(TrackFile().utf8_string(), first);
        EXPECT_EQ(TableRows(), edited);
        EXPECT_TRUE(Modified());
        EXPECT_EQ(ReadFile(first), firstBytes);
        EXPECT_EQ(ReadFile(SettingsPath()), settings);
    }
}

} // namespace
} // namespace karvel::testing
