// A fixture for the editor's commands: the real main window started by the
// application (no tip dialog), real tracks made from the small fixture MP3
// in a fresh folder, expectations that answer the file, text-entry and
// preview dialogs, and a view of the window's editor state.
#pragma once

#include "app_session.h"
#include "engine_print.h"
#include "tag_builder.h"
#include "test_files.h"

#include "ids.h"
#include "karvel_frame_code.h"
#include "lyric_rows.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class wxMediaCtrl;

namespace karvel::testing {

using Rows = std::vector<LyricRow>;

// ---------------------------------------------------------------------------
// The window's protected state and operations, reached through a class that
// is never constructed (a derived class may name its base's protected
// members when it forms pointers to them).

class EditorPeer : public KarvelFrameCode {
public:
    EditorPeer() = delete;

    static wxGrid* Grid(KarvelFrameCode* f) { return f->*(&EditorPeer::m_grid); }
    static wxString& TrackFile(KarvelFrameCode* f) { return f->*(&EditorPeer::m_trackFile); }
    static wxString& TrackFolder(KarvelFrameCode* f) { return f->*(&EditorPeer::m_trackFolder); }
    static bool& Modified(KarvelFrameCode* f) { return f->*(&EditorPeer::m_modified); }
    static int& ContextRow(KarvelFrameCode* f) { return f->*(&EditorPeer::m_contextRow); }
    static bool& Playing(KarvelFrameCode* f) { return f->*(&EditorPeer::m_playing); }
    static wxMediaCtrl* Media(KarvelFrameCode* f) { return f->*(&EditorPeer::m_mediaCtrl); }
    static wxSlider* Slider(KarvelFrameCode* f) { return f->*(&EditorPeer::m_slider); }
    static wxTextCtrl* TimeText(KarvelFrameCode* f) { return f->*(&EditorPeer::m_timeText); }
    static wxString& MailcapPath(KarvelFrameCode* f) { return f->*(&EditorPeer::m_mailcapPath); }
    static std::function<bool(const wxString&)>& OpenDocument(KarvelFrameCode* f)
    {
        return f->*(&EditorPeer::m_openDocument);
    }

    static void RunUpdateTitle(KarvelFrameCode* f) { (f->*(&EditorPeer::UpdateTitle))(); }
    static bool RunCheckTrackOpen(KarvelFrameCode* f)
    {
        return (f->*(&EditorPeer::CheckTrackOpen))();
    }
    static bool RunSaveTrack(KarvelFrameCode* f, bool saveAs)
    {
        return (f->*(&EditorPeer::SaveTrack))(saveAs);
    }
    static bool RunLoadLyrics(KarvelFrameCode* f) { return (f->*(&EditorPeer::LoadLyrics))(); }
    static bool RunAskSaveChanges(KarvelFrameCode* f)
    {
        return (f->*(&EditorPeer::AskSaveChanges))();
    }
    static wxMenu* RunCreateContextMenu(KarvelFrameCode* f)
    {
        return (f->*(&EditorPeer::CreateContextMenu))();
    }
    // For a track length the fixture cannot make (an MP3 of two hours).
    static void RunFitTimeField(KarvelFrameCode* f, wxLongLong_t centiseconds)
    {
        (f->*(&EditorPeer::FitTimeField))(centiseconds);
    }
};

// ---------------------------------------------------------------------------
// Dialog expectations.

struct FileDialogSeen {
    bool shown = false;
    wxString message;
    wxString directory;
    wxString filename;
    wxString wildcard;
    long style = 0;
    wxWindow* parent = nullptr;
};

// Answers the native file dialog: chooses path and confirms, or cancels when
// path is empty. The native dialog takes the path asynchronously, so this
// waits until the dialog reports it back (the folder must exist).
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog> {
public:
    explicit ExpectFileDialog(const std::string& path, FileDialogSeen* seen = nullptr)
        : m_path(wxString::FromUTF8(path)), m_seen(seen)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dlg) const override
    {
        if (m_seen != nullptr) {
            m_seen->shown = true;
            m_seen->message = dlg->GetMessage();
            m_seen->directory = dlg->GetDirectory();
            m_seen->filename = dlg->GetFilename();
            m_seen->wildcard = dlg->GetWildcard();
            m_seen->style = dlg->GetWindowStyle();
            m_seen->parent = dlg->GetParent();
        }
        if (m_path.empty()) {
            return wxID_CANCEL;
        }
        dlg->SetPath(m_path);
        if (!WaitFor([&] { return dlg->GetPath() == m_path; }, 20000)) {
            ADD_FAILURE() << "the file dialog did not take the path " << m_path.utf8_string()
                          << " (it holds " << dlg->GetPath().utf8_string() << ")";
            return wxID_CANCEL;
        }
        return wxID_OK;
    }

    wxString GetDefaultDescription() const override { return "file dialog for " + m_path; }

private:
    wxString m_path;
    FileDialogSeen* m_seen;
};

// Answers the file dialog with path, then removes gone (a file or a whole
// folder) before the command can use it.
class ExpectFileDialogThenRemove : public ExpectFileDialog {
public:
    ExpectFileDialogThenRemove(const std::string& path, const std::string& gone)
        : ExpectFileDialog(path), m_gone(gone)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dlg) const override
    {
        const int answer = ExpectFileDialog::OnInvoked(dlg);
        std::filesystem::remove_all(m_gone);
        return answer;
    }

private:
    std::string m_gone;
};

// All static texts of a dialog, joined by line breaks.
inline wxString StaticTexts(wxWindow* parent)
{
    wxString all;
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            if (!all.empty()) {
                all += "\n";
            }
            all += text->GetLabel();
        }
        const wxString inner = StaticTexts(child);
        if (!inner.empty()) {
            if (!all.empty()) {
                all += "\n";
            }
            all += inner;
        }
    }
    return all;
}

struct TextEntrySeen {
    bool shown = false;
    wxString caption;
    wxString texts; // the static texts of the dialog
    wxString initialValue;
    wxWindow* parent = nullptr;
};

// Types value into the text entry dialog and closes it with answer.
class ExpectTextEntry : public wxExpectModalBase<wxTextEntryDialog> {
public:
    ExpectTextEntry(const std::string& value, int answer = wxID_OK, TextEntrySeen* seen = nullptr)
        : m_value(wxString::FromUTF8(value)), m_answer(answer), m_seen(seen)
    {
    }

protected:
    int OnInvoked(wxTextEntryDialog* dlg) const override
    {
        if (m_seen != nullptr) {
            m_seen->shown = true;
            m_seen->caption = dlg->GetTitle();
            m_seen->texts = StaticTexts(dlg);
            m_seen->initialValue = dlg->GetValue();
            m_seen->parent = dlg->GetParent();
        }
        dlg->SetValue(m_value);
        return m_answer;
    }

    wxString GetDefaultDescription() const override { return "text entry of " + m_value; }

private:
    wxString m_value;
    int m_answer;
    TextEntrySeen* m_seen;
};

struct PreviewSeen {
    bool shown = false;
    wxString caption;
    wxString texts; // the static texts of the dialog
    std::vector<std::string> lines;
    wxSize sizeShown;
    wxSize bestSize;
    long style = 0;
    wxWindow* parent = nullptr;
};

// Reads the preview list, then resizes the dialog to resizeTo (when given)
// as the user would, and closes it with answer.
class ExpectPreview : public wxExpectModalBase<wxSingleChoiceDialog> {
public:
    ExpectPreview(PreviewSeen* seen, wxSize resizeTo = wxDefaultSize, int answer = wxID_OK)
        : m_seen(seen), m_resizeTo(resizeTo), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxSingleChoiceDialog* dlg) const override
    {
        m_seen->shown = true;
        m_seen->caption = dlg->GetTitle();
        m_seen->texts = StaticTexts(dlg);
        m_seen->sizeShown = dlg->GetSize();
        m_seen->bestSize = dlg->GetBestSize();
        m_seen->style = dlg->GetWindowStyle();
        m_seen->parent = dlg->GetParent();
        if (auto* list = FindChildOfType<wxListBox>(dlg)) {
            for (unsigned i = 0; i < list->GetCount(); ++i) {
                m_seen->lines.push_back(list->GetString(i).utf8_string());
            }
        } else {
            ADD_FAILURE() << "the preview has no list";
        }
        if (m_resizeTo != wxDefaultSize) {
            dlg->SetSize(m_resizeTo);
        }
        return m_answer;
    }

    wxString GetDefaultDescription() const override { return "lyrics preview"; }

private:
    PreviewSeen* m_seen;
    wxSize m_resizeTo;
    int m_answer;
};

// Message box checks: text, caption, buttons and icon.
inline void ExpectBox(const MessageBoxSeen& seen, const std::string& message,
                      const char* caption, long buttons, long icon)
{
    EXPECT_EQ(seen.message.utf8_string(), message);
    EXPECT_EQ(seen.caption, caption);
    EXPECT_EQ(seen.style & (wxOK | wxYES_NO | wxCANCEL), buttons) << "buttons";
    EXPECT_EQ(seen.style & wxICON_MASK, icon) << "icon";
}

constexpr char kNoTrackMessage[] = "No track is currently open.\nPlease open an MP3 track first.";
constexpr char kNoTrackCaption[] = "Cannot complete this operation";
constexpr char kUnsavedMessage[] =
    "The SYLT data was modified since it was last saved.\nDo you wish to save the track first?";
// The file dialogs list tracks and LRC files named in any case.
constexpr char kTrackWildcard[] = "MP3 tracks|*.mp3;*.mP3;*.Mp3;*.MP3|All files|*";
constexpr char kLrcWildcard[] =
    "LRC files|*.lrc;*.lrC;*.lRc;*.lRC;*.Lrc;*.LrC;*.LRc;*.LRC|All files|*";
constexpr char kFormatHelp[] =
    " is invalid.\nPlease use the format mm:ss.dd where \"mm\" is the number of minutes, "
    "\"ss\" the number of seconds and \"dd\" the hundreths of a second.";

// ---------------------------------------------------------------------------
// Tracks.

// The fixture MP3: one second of tone, no tag.
inline const std::string& ToneAudio()
{
    static const std::string bytes = ReadFile(KARVEL_FIXTURE_DIR "/tone.mp3");
    return bytes;
}

// The worked example: a line "Hel lo world" whose syllables carry their own
// times, then a line beginning with a hyphen. As SYLT entries and as the
// table shows them.
inline std::string ExampleSyltBody()
{
    return SyltBody({{"\nHel", 12340}, {"lo", 12800}, {" world", 13000}, {"\n- yes", 15000}});
}

inline const Rows& ExampleRows()
{
    static const Rows rows = {
        {"00:12.34", "Hel"},
        {"00:12.80", "_lo"},
        {"00:13.00", " world"},
        {"00:15.00", "#- yes"},
    };
    return rows;
}

// An ID3v2.3 tag with a title and the example's SYLT frame.
inline std::string ExampleTag()
{
    return Tag(3, 0,
               Frame(3, "TIT2", TextBody("Song")) + // kept by every save
                   Frame(3, "SYLT", ExampleSyltBody()));
}

// ---------------------------------------------------------------------------
// The fixture.

class EditorSession : public AppSession {
protected:
    void SetUp() override
    {
        AppSession::SetUp();
        WriteSettings("[Settings]\ntip=-1\n"); // no tip dialog
        ASSERT_NE(Start(), nullptr);
        m_editor = dynamic_cast<KarvelFrameCode*>(m_frame);
        ASSERT_NE(m_editor, nullptr);
    }

    void TearDown() override
    {
        if (m_frame != nullptr) {
            EditorPeer::Modified(m_editor) = false; // closing asks nothing
        }
        AppSession::TearDown();
    }

    // ---- Tracks in the test's own folder ----

    std::string TrackPath(const std::string& name) const { return m_dir.File(name); }

    // A track: the given tag bytes in front of the fixture audio.
    std::string MakeTrack(const std::string& name, const std::string& tag)
    {
        const std::string path = TrackPath(name);
        WriteFile(path, tag + ToneAudio());
        return path;
    }

    // ---- The window ----

    wxGrid* Grid() { return EditorPeer::Grid(m_editor); }
    wxString& TrackFile() { return EditorPeer::TrackFile(m_editor); }
    wxString& TrackFolder() { return EditorPeer::TrackFolder(m_editor); }
    bool& Modified() { return EditorPeer::Modified(m_editor); }

    // Runs a command as its menu item does.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_editor);
        m_editor->ProcessWindowEvent(event);
    }

    // Opens a track through the Open command; any notice fails the test.
    void Open(const std::string& path)
    {
        wxTEST_DIALOG(Command(ids::kOpen), ExpectFileDialog(path));
    }

    // Opens a track and answers the one notice box that comes up.
    void OpenWithNotice(const std::string& path, MessageBoxSeen* seen)
    {
        wxTEST_DIALOG(Command(ids::kOpen), ExpectFileDialog(path), ExpectMessage(wxID_OK, seen));
    }

    // Every row of the table, the entry row included.
    Rows TableRows()
    {
        Rows rows;
        for (int r = 0; r < Grid()->GetNumberRows(); ++r) {
            rows.push_back({Grid()->GetCellValue(r, 0).utf8_string(),
                            Grid()->GetCellValue(r, 1).utf8_string()});
        }
        return rows;
    }

    // The rows a table holds with its empty entry row at the end.
    static Rows WithEntryRow(Rows rows)
    {
        rows.push_back({"", ""});
        return rows;
    }

    // Replaces the table's contents directly (no command, m_modified untouched).
    void FillTable(const Rows& rows)
    {
        wxGrid* grid = Grid();
        grid->ClearGrid();
        if (grid->GetNumberRows() > 0) {
            grid->DeleteRows(0, grid->GetNumberRows());
        }
        grid->AppendRows(static_cast<int>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            grid->SetCellValue(static_cast<int>(i), 0, wxString::FromUTF8(rows[i].time));
            grid->SetCellValue(static_cast<int>(i), 1, wxString::FromUTF8(rows[i].text));
        }
    }

    // A value committed into a cell the way the table reports a finished
    // edit: the value is set, then the change notification goes out.
    void ChangeCell(int row, int col, const std::string& value)
    {
        Grid()->SetCellValue(row, col, wxString::FromUTF8(value));
        wxGridEvent event(Grid()->GetId(), wxEVT_GRID_CELL_CHANGED, Grid(), row, col);
        Grid()->ProcessWindowEvent(event);
    }

    // Opens the cell's editor and types value into it, without committing.
    void StartEditing(int row, int col, const std::string& value)
    {
        wxGrid* grid = Grid();
        grid->SetGridCursor(row, col);
        grid->EnableCellEditControl();
        ASSERT_TRUE(grid->IsCellEditControlShown());
        wxGridCellEditor* editor = grid->GetCellEditor(row, col);
        auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
        editor->DecRef();
        ASSERT_NE(text, nullptr);
        text->SetValue(wxString::FromUTF8(value));
    }

    // Types value into the cell's editor and ends the edit as Enter does:
    // the value is committed and the editor closed.
    void TypeIntoCell(int row, int col, const std::string& value)
    {
        StartEditing(row, col, value);
        Grid()->DisableCellEditControl();
    }

    // Raises the window and gives the table the keyboard focus; whether both
    // arrived, for keys sent through the real keyboard path.
    bool FocusTable()
    {
        m_editor->Raise();
        Grid()->SetFocus();
        return WaitFor([&] { return m_editor->IsActive() && Grid()->HasFocus(); }, 10000);
    }

    // A command of the context menu, on the given row.
    void ContextCommand(int id, int row)
    {
        EditorPeer::ContextRow(m_editor) = row;
        Command(id);
    }

    // Waits for the main window to go; forgets it when it went.
    bool WindowGone()
    {
        const bool gone = WaitFor(
            [] {
                Flush();
                return wxTopLevelWindows.empty();
            },
            10000);
        if (gone) {
            m_frame = nullptr;
            m_editor = nullptr;
        }
        return gone;
    }

    KarvelFrameCode* m_editor = nullptr;
    TempDir m_dir;
};

// The worked example's track "song.mp3" is open; the table shows its rows
// unchanged.
class ExampleTrackSession : public EditorSession {
protected:
    void SetUp() override
    {
        EditorSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_track = MakeTrack("song.mp3", ExampleTag());
        m_trackBytes = ReadFile(m_track);
        Open(m_track);
        ASSERT_EQ(TableRows(), WithEntryRow(ExampleRows()));
        ASSERT_FALSE(Modified());
    }

    std::string m_track;
    std::string m_trackBytes; // the file as it was before the test
};

} // namespace karvel::testing
