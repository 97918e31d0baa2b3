// Closing the track, leaving the program, and the Help menu (user guide,
// tips, About) in the real window.
#include "editor_session.h"

#include "sylt.h"
#include "track_file.h"

#include "karvel_app.h"

#include <wx/bmpbuttn.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/hyperlink.h>
#include <wx/mediactrl.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <sys/stat.h>

namespace karvel::testing {
namespace {

namespace fs = std::filesystem;

// Answers the one message box that comes up, after running a check while
// the box is still open.
class ExpectMessageWhile : public ExpectMessage {
public:
    // The base expectation records the box into seen and chooses the answer; the check runs after
    // that.
    ExpectMessageWhile(int answer, std::function<void()> whileShown, MessageBoxSeen* seen)
        : ExpectMessage(answer, seen), m_whileShown(std::move(whileShown))
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        // OnInvoked runs while the modal box is still up, so m_whileShown sees the program's state
        // during the question, and the answer is returned only afterwards.
        const int answer = ExpectMessage::OnInvoked(dlg);
        m_whileShown();
        return answer;
    }

private:
    std::function<void()> m_whileShown;
};

// Each test starts with the example track open; m_track is its path and m_trackBytes the file's
// content before the test.
class ClosingTest : public ExampleTrackSession {
protected:
    wxSlider* Slider() { return EditorPeer::Slider(m_editor); }
    wxTextCtrl* TimeText() { return EditorPeer::TimeText(m_editor); }

    // The window as it is with no track open.
    void ExpectNoTrackState()
    {
        EXPECT_EQ(TrackFile(), "");
        EXPECT_EQ(TrackFolder(), "");
        EXPECT_EQ(m_editor->GetTitle(), "Karvel Editor");
        EXPECT_EQ(TableRows(), WithEntryRow({}));
        EXPECT_FALSE(wxWindow::FindWindowById(ids::kPlayButton, m_editor)->IsEnabled());
        EXPECT_FALSE(wxWindow::FindWindowById(ids::kPauseButton, m_editor)->IsEnabled());
        EXPECT_FALSE(Slider()->IsEnabled());
        EXPECT_EQ(Slider()->GetValue(), 0);
        EXPECT_FALSE(TimeText()->IsEnabled());
        EXPECT_EQ(TimeText()->GetValue(), "");
        EXPECT_FALSE(EditorPeer::Playing(m_editor));
        EXPECT_FALSE(Modified());
    }

    // Starts playback with the Play button once the track has loaded.
    void StartPlaying()
    {
        wxWindow* play = wxWindow::FindWindowById(ids::kPlayButton, m_editor);
        // The Play button is enabled only once the media has loaded; the wait is at most 10000 ms.
        ASSERT_TRUE(WaitFor([&] { return play->IsEnabled(); }, 10000)) << "the track did not load";
        // The button event is sent straight to the button window, so the test does not depend on
        // the pointer or the keyboard focus.
        wxCommandEvent click(wxEVT_BUTTON, ids::kPlayButton);
        click.SetEventObject(play);
        play->ProcessWindowEvent(click);
        ASSERT_TRUE(EditorPeer::Playing(m_editor));
        wxMediaCtrl* media = EditorPeer::Media(m_editor);
        // Playing is set at once, but the media control reports its playing state later, hence the
        // second wait.
        ASSERT_TRUE(WaitFor([&] { return media->GetState() == wxMEDIASTATE_PLAYING; }, 10000));
    }
};

// ---------------------------------------------------------------------------
// File > Close.

TEST_F(ClosingTest, CloseWithoutChangesAsksNothingAndLeavesTheNoTrackState)
{
    // The slider and time field are given values first, so ExpectNoTrackState proves that Close
    // resets them.
    Slider()->Enable();
    Slider()->SetValue(40);
    TimeText()->Enable();
    TimeText()->SetValue("00:00.40");
    Command(ids::kCloseTrack);
    ExpectNoTrackState();
    // With no changes, the file stays byte-for-byte as it was.
    EXPECT_EQ(ReadFile(m_track), m_trackBytes);

    // A command that needs a track now says there is none.
    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kSave), ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.message, kNoTrackMessage);
}

// closed and saved are the outcomes expected for each answer to the unsaved-changes question.
struct CloseAnswerCase {
    const char* name;
    int answer;
    bool closed;
    bool saved;
};

// Lets the test framework print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const CloseAnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

const CloseAnswerCase kCloseAnswers[] = {
    {"YesSavesThenCloses", wxID_YES, true, true},
    {"NoDropsTheChanges", wxID_NO, true, false},
    // Cancel is also what Escape and the box's close button give.
    {"CancelChangesNothing", wxID_CANCEL, false, false},
};

class CloseAnswerTest : public ClosingTest,
                        public ::testing::WithParamInterface<CloseAnswerCase> {};

TEST_P(CloseAnswerTest, CloseWithUnsavedChangesAsks)
{
    const CloseAnswerCase& c = GetParam();
    TypeIntoCell(0, 1, "Edited");
    Rows edited = ExampleRows();
    edited[0].text = "Edited";

    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kCloseTrack), ExpectMessage(c.answer, &seen));
    ExpectBox(seen, kUnsavedMessage, "Unsaved changes", wxYES_NO | wxCANCEL, wxICON_QUESTION);

    if (c.closed) {
        ExpectNoTrackState();
        // With no track open, a second Close asks nothing, since any dialog here fails the test.
        Command(ids::kCloseTrack); // nothing left to ask about
        // Open then goes straight to the file dialog, with no unsaved-changes question first.
        wxTEST_DIALOG(Command(ids::kOpen), ExpectFileDialog(""));
    } else {
        EXPECT_EQ(TrackFile().utf8_string(), m_track);
        EXPECT_EQ(m_editor->GetTitle(), "Karvel Editor - song.mp3");
        EXPECT_EQ(TableRows(), WithEntryRow(edited));
        EXPECT_TRUE(Modified());
    }
    if (c.saved) {
        // After Yes, the lyrics are read back from the file in the table layout and compared with
        // the edited rows.
        const TrackLyrics stored = ReadTrackLyrics(m_track, kLrcTableLayout);
        EXPECT_EQ(RowsFromTableLrc(stored.lrc), edited);
    } else {
        EXPECT_EQ(ReadFile(m_track), m_trackBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseAnswerTest, ::testing::ValuesIn(kCloseAnswers),
                         [](const ::testing::TestParamInfo<CloseAnswerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ClosingTest, CloseWhoseSaveFailsKeepsTheTrackOpen)
{
    // "1:05" is not an accepted time-stamp, so the save that Yes starts fails.
    TypeIntoCell(0, 0, "1:05");
    MessageBoxSeen error;
    // The two boxes come in order: the question, answered Yes, then the format error, answered OK.
    wxTEST_DIALOG(Command(ids::kCloseTrack), ExpectMessage(wxID_YES),
                  ExpectMessage(wxID_OK, &error));
    EXPECT_EQ(error.message.utf8_string(), std::string("The time-stamp [1:05]") + kFormatHelp);
    EXPECT_EQ(TrackFile().utf8_string(), m_track);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Grid()->GetCellValue(0, 0), "1:05");
    // The failed save left the file untouched, and the bad cell text is kept so that it can be
    // corrected.
    EXPECT_EQ(ReadFile(m_track), m_trackBytes);
}

TEST_F(ClosingTest, CloseWhilePlayingStopsPlaybackBeforeTheQuestion)
{
    TypeIntoCell(0, 1, "Edited");
    StartPlaying();
    wxMediaCtrl* media = EditorPeer::Media(m_editor);
    bool stoppedWhileAsked = false;
    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kCloseTrack),
                  ExpectMessageWhile(
                      wxID_CANCEL,
                      [&] {
                          // The media control reports its new state a moment later.
                          stoppedWhileAsked =
                              !EditorPeer::Playing(m_editor) && WaitFor([&] {
                                  return media->GetState() != wxMEDIASTATE_PLAYING;
                              });
                      },
                      &seen));
    EXPECT_EQ(seen.caption, "Unsaved changes");
    EXPECT_TRUE(stoppedWhileAsked);
    // Cancelled: the track stays open, and playback stays stopped.
    EXPECT_EQ(TrackFile().utf8_string(), m_track);
    // Pending events are processed first, so a late state change from the media control would show
    // up here.
    Flush();
    EXPECT_NE(media->GetState(), wxMEDIASTATE_PLAYING);

    StartPlaying();
    // The second round answers No: the track closes without saving, and playback ends.
    wxTEST_DIALOG(Command(ids::kCloseTrack), ExpectMessage(wxID_NO));
    ExpectNoTrackState();
    EXPECT_TRUE(WaitFor([&] { return media->GetState() != wxMEDIASTATE_PLAYING; }));
}

using CloseWithoutTrackTest = EditorSession;

TEST_F(CloseWithoutTrackTest, EmptiesTheTableWithoutAMessage)
{
    // With no track open, the table is filled by hand and a cell editor is left open.
    FillTable(WithEntryRow(ExampleRows()));
    StartEditing(1, 1, "typed");
    Command(ids::kCloseTrack); // any message fails the test
    EXPECT_EQ(TableRows(), WithEntryRow({}));
    // Close also ends the open cell editor, so the typed text is not put back into the emptied
    // table.
    EXPECT_FALSE(Grid()->IsCellEditControlShown());
    EXPECT_FALSE(Modified());
    EXPECT_EQ(m_editor->GetTitle(), "Karvel Editor");
}

// ---------------------------------------------------------------------------
// Exit: through the close handler, from the menu and from Alt+F4.

TEST_F(ClosingTest, ExitFromTheMenuStoresTheSettingsAndEnds)
{
    Command(ids::kExit);
    ASSERT_TRUE(WindowGone());
    EXPECT_EQ(Stored("Position", "frame"), "500 400");
    EXPECT_EQ(Stored("Settings", "tip"), "-1");
}

TEST_F(ClosingTest, ExitWithUnsavedChangesAsksAndCancelKeepsTheProgramRunning)
{
    TypeIntoCell(0, 1, "Edited");
    // A snapshot of the settings file, to prove that a cancelled exit stores nothing.
    const std::string settings = ReadFile(SettingsPath());

    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kExit), ExpectMessage(wxID_CANCEL, &seen));
    ExpectBox(seen, kUnsavedMessage, "Unsaved changes", wxYES_NO | wxCANCEL, wxICON_QUESTION);
    Flush();
    ASSERT_EQ(wxTopLevelWindows.size(), 1u);
    // The close was vetoed, not just delayed: the window is not scheduled for deletion.
    EXPECT_FALSE(m_editor->IsBeingDeleted());
    EXPECT_TRUE(Modified());
    EXPECT_EQ(ReadFile(SettingsPath()), settings) << "nothing is stored";

    // No ends the program without saving, so the track file keeps its original bytes.
    wxTEST_DIALOG(Command(ids::kExit), ExpectMessage(wxID_NO));
    ASSERT_TRUE(WindowGone());
    EXPECT_EQ(ReadFile(m_track), m_trackBytes);
}

TEST_F(ClosingTest, AltF4EndsTheProgramWithoutAWindowManager)
{
    // Alt+F4 is sent as real keyboard input, so the window must hold the focus for the key to
    // reach it.
    ASSERT_TRUE(FocusTable()) << "the window did not get the keyboard focus";
    wxUIActionSimulator().Char(WXK_F4, wxMOD_ALT);
    ASSERT_TRUE(WindowGone());
    EXPECT_EQ(Stored("Position", "frame"), "500 400");
}

// ---------------------------------------------------------------------------
// Help > Tips.

using HelpTest = EditorSession;

TEST_F(HelpTest, TipsClearingTheCheckBoxStopsStartUpTipsButTheCommandStillShowsThem)
{
    const TipsFile tips = TipsFile::Load();
    ASSERT_GE(tips.tipLines.size(), 2u);
    // Setting the index to the second tip's line makes the command show that tip.
    wxGetApp().m_tipIndex = static_cast<long>(tips.tipLines[1]);

    TipDialogSeen seen;
    wxTEST_DIALOG(Command(ids::kTips), ExpectTipDialog(&seen, /*keepTicked=*/true));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.parent, m_editor);
    EXPECT_TRUE(seen.initiallyTicked);
    EXPECT_EQ(seen.tip.utf8_string(), tips.lines[tips.tipLines[1]]);
    // Showing a tip moves the index to the line after it.
    EXPECT_EQ(wxGetApp().m_tipIndex, static_cast<long>(tips.tipLines[1] + 1));

    TipDialogSeen cleared;
    wxTEST_DIALOG(Command(ids::kTips), ExpectTipDialog(&cleared, /*keepTicked=*/false));
    ASSERT_TRUE(cleared.shown);
    // The box starts ticked because the index was not negative when it opened.
    EXPECT_TRUE(cleared.initiallyTicked);
    EXPECT_EQ(wxGetApp().m_tipIndex, -1);

    // Still shown, from the first tip.
    TipDialogSeen again;
    wxTEST_DIALOG(Command(ids::kTips), ExpectTipDialog(&again, /*keepTicked=*/false));
    ASSERT_TRUE(again.shown);
    // With the index at -1, the command starts from the first tip, and because the box was left
    // cleared the index stays -1.
    EXPECT_EQ(again.tip.utf8_string(), tips.lines[tips.tipLines[0]]);
    EXPECT_EQ(wxGetApp().m_tipIndex, -1);

    CloseFrame();
    EXPECT_EQ(Stored("Settings", "tip"), "-1");
}

// ---------------------------------------------------------------------------
// Help > About.

struct AboutSeen {
    bool shown = false;
    wxString texts;
    wxString linkLabel;
    wxString linkUrl;
    wxSize iconSize;
    wxWindow* parent = nullptr;
};

class ExpectAbout : public wxExpectModalBase<wxGenericAboutDialog> {
public:
    explicit ExpectAbout(AboutSeen* seen) : m_seen(seen) {}

protected:
    // The first hyperlink and the first bitmap in the box are recorded; if either is missing, its
    // fields stay empty and the test's comparisons fail.
    int OnInvoked(wxGenericAboutDialog* dlg) const override
    {
        m_seen->shown = true;
        m_seen->texts = StaticTexts(dlg);
        m_seen->parent = dlg->GetParent();
        if (auto* link = FindChildOfType<wxHyperlinkCtrl>(dlg)) {
            m_seen->linkLabel = link->GetLabel();
            m_seen->linkUrl = link->GetURL();
        }
        if (auto* icon = FindChildOfType<wxStaticBitmap>(dlg)) {
            m_seen->iconSize = icon->GetBitmap().GetSize();
        }
        return wxID_OK;
    }

    wxString GetDefaultDescription() const override { return "About box"; }

private:
    AboutSeen* m_seen;
};

TEST_F(HelpTest, AboutShowsNameVersionDescriptionCopyrightIconAndWebSite)
{
    AboutSeen seen;
    wxTEST_DIALOG(Command(ids::kAbout), ExpectAbout(&seen));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.parent, m_editor);
    for (const char* text :
         {"Karvel Editor", "0.1.4278M",
          "A utility to create or change SYLT frames in an ID3 tag of an MP3 track.",
          "Copyright \u00A9 2026 the Karvel Editor developers"}) {
        // Contains is used rather than equality, because texts holds the box's static texts
        // together.
        EXPECT_TRUE(seen.texts.Contains(wxString::FromUTF8(text)))
            << text << " in " << seen.texts.utf8_string();
    }
    EXPECT_TRUE(seen.linkUrl.StartsWith("https://")) << seen.linkUrl;
    EXPECT_EQ(seen.linkLabel, seen.linkUrl) << "the link shows the address itself";
    EXPECT_EQ(seen.iconSize, wxSize(48, 48));
    EXPECT_FALSE(Modified());
}

// ---------------------------------------------------------------------------
// Help > User Guide.

class UserGuideTest : public EditorSession {
protected:
    void SetUp() override
    {
        EditorSession::SetUp();
        // If the base setup failed fatally, m_editor may not be usable, so nothing more is set up.
        if (HasFatalFailure()) {
            return;
        }
        // The editor's document opener is replaced by a recorder, so the fallback path never
        // starts a real program; it reports success or failure according to m_openerWorks.
        EditorPeer::OpenDocument(m_editor) = [this](const wxString& file) {
            m_opened.push_back(file.utf8_string());
            return m_openerWorks;
        };
        m_guide = (wxGetApp().m_docDir + "/karveleditor.pdf").utf8_string();
    }

    void UseMailcap(const std::string& text)
    {
        WriteFile(m_dir.File("mailcap"), text);
        // Points the editor at this test's mailcap file instead of the system's.
        EditorPeer::MailcapPath(m_editor) = wxString::FromUTF8(m_dir.File("mailcap"));
    }

    std::vector<std::string> m_opened;
    bool m_openerWorks = true;
    std::string m_guide;
};

TEST_F(UserGuideTest, StartsTheMailcapViewerWithTheGuideAndDoesNotWaitForIt)
{
    // The viewer records its argument, then stays until the test lets it go.
    const std::string viewer = m_dir.File("viewer.sh");
    // The script writes its argument to a .part file and then renames it, so the test never reads
    // a half-written file. It then waits up to 200 times 0.05 s, which is 10 s, for the release
    // file before touching ended.
    WriteFile(viewer, "#!/bin/sh\n"
                      "dir=$(dirname \"$0\")\n"
                      "printf '%s' \"$1\" > \"$dir/argument.part\" && mv \"$dir/argument.part\" "
                      "\"$dir/argument\"\n"
                      "i=0\n"
                      "while [ ! -e \"$dir/release\" ] && [ $i -lt 200 ]; do sleep 0.05; "
                      "i=$((i+1)); done\n"
                      "touch \"$dir/ended\"\n");
    ::chmod(viewer.c_str(), 0755);
    // The first pdf entry has test=false and must be skipped; if it were used, the viewer's
    // argument would be "never". The second pdf entry is taken only when DISPLAY is not empty.
    UseMailcap("text/plain; less %s; needsterminal\n"
               "application/pdf; " + viewer + " never %s; test=false\n"
               "application/pdf; " + viewer + " %s; test=test -n \"$DISPLAY\"\n");

    Command(ids::kUserGuide);
    // This is checked before the release: a command that waited for the viewer would return only
    // after the script's loop, with ended already present.
    EXPECT_FALSE(fs::exists(m_dir.File("ended"))) << "the command waited for the viewer";
    // Releases the script so that it ends.
    WriteFile(m_dir.File("release"), "");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(m_dir.File("argument")); }, 10000))
        << "the viewer did not start";
    EXPECT_EQ(ReadFile(m_dir.File("argument")), m_guide);
    EXPECT_TRUE(m_opened.empty()) << "the desktop's opener is only the fallback";
}

TEST_F(UserGuideTest, WithoutAMailcapViewerTheDesktopsOpenerGetsTheGuide)
{
    struct Case {
        const char* name;
        const char* mailcap; // nullptr: no mailcap file at all
    };
    // In each case no graphical mailcap entry is usable: the file is missing, it has no pdf type,
    // its pdf entry has copiousoutput, or its test fails.
    const Case cases[] = {
        {"NoFile", nullptr},
        {"NoPdfEntry", "text/plain; less %s\nimage/*; display %s\n"},
        {"OnlyTerminalViewers", "application/pdf; pdftotext %s -; copiousoutput\n"},
        {"TestFails", "application/pdf; evince %s; test=false\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is cleared for each case, so each case expects exactly one call to the
        // opener.
        m_opened.clear();
        if (c.mailcap != nullptr) {
            UseMailcap(c.mailcap);
        } else {
            EditorPeer::MailcapPath(m_editor) = wxString::FromUTF8(m_dir.File("no-mailcap"));
        }
        Command(ids::kUserGuide);
        EXPECT_EQ(m_opened, std::vector<std::string>{m_guide});
    }
}

TEST_F(UserGuideTest, NothingVisibleHappensWhenNoViewerCanBeFound)
{
    // The opener reports failure, and no mailcap file exists.
    m_openerWorks = false;
    EditorPeer::MailcapPath(m_editor) = wxString::FromUTF8(m_dir.File("no-mailcap"));
    Command(ids::kUserGuide); // any dialog fails the test
    Flush();
    // The opener is still tried once, and its failure brings up no window beside the main one.
    EXPECT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(wxTopLevelWindows.size(), 1u);
    EXPECT_FALSE(Modified());
}

} // namespace
} // namespace karvel::testing
