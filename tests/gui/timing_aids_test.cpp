// The timing aids in the real window on the real media control: playing
// from a row, steps while playing, slower speeds, nudging stamps, and undo
// and redo of every change to the table.
#include "editor_session.h"
#include "playback_peer.h"

#include "karvel_app.h"
#include "pitch_keeper.h"
#include "timing_aids.h"

#include <wx/bmpbuttn.h>
#include <wx/mediactrl.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

namespace karvel::testing {
namespace {

// Rows a second apart from 0.50 s; row 2 has no stamp.
const Rows kRows = {
    {"00:00.50", "One"}, {"00:01.50", "Two"}, {"", "Three"}, {"00:03.50", "Four"},
};

// The SYLT frame of the test track: the stamped rows of kRows in milliseconds, 500, 1500 and 3500;
// "Three" has no stamp and so no entry.
std::string TrackTag()
{
    return Tag(3, 0,
               Frame(3, "SYLT",
                     SyltBody({{"\nOne", 500}, {"\nTwo", 1500}, {"\nFour", 3500}})));
}

// A four-second track is open with kRows in the table.
class TimingAidsTest : public PlaybackSession {
protected:
    // Fixes the app-wide settings the cases rely on: the media position as clock, a 2000 ms
    // lead-in and a 3000 ms step. The table is filled only once the track's length is known, and
    // the history is reset so the filled table counts as the loaded one.
    void SetUp() override
    {
        PlaybackSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        wxGetApp().m_syncTimer = false;
        wxGetApp().m_leadInMs = 2000;
        wxGetApp().m_stepMs = 3000;
        m_track = MakePlaybackTrack("song.mp3", TrackTag());
        Open(m_track);
        ASSERT_TRUE(WaitForTrackLength());
        FillTable(WithEntryRow(kRows));
        ResetHistory();
    }

    // The speed, the playback and the clock setting are app-wide through wxGetApp, so they are put
    // back to their defaults before the next test, but only when the window exists.
    void TearDown() override
    {
        if (m_editor != nullptr) {
            Command(ids::kSpeed100);
            m_editor->StopPlayback();
            wxGetApp().m_syncTimer = false;
        }
        PlaybackSession::TearDown();
    }

    // The table filled by the test counts as the loaded one (opening resets
    // the history; filling the table by hand does not).
    void ResetHistory()
    {
        // Modified gives a reference to the changed flag, so the test can clear it directly.
        Modified() = false;
        PlaybackPeer::ResetHistory(m_editor);
    }

    wxMediaCtrl* Media() { return PlaybackPeer::Media(m_editor); }
    bool Playing() { return PlaybackPeer::Playing(m_editor); }
    // The Undo item's label in the Edit menu, which names the last change, as in "&Undo
    // Nudge\tCtrl+Z", and is "&Undo\tCtrl+Z" when there is nothing to undo.
    wxString UndoLabel() { return PlaybackPeer::EditMenu(m_editor)->GetLabel(ids::kUndo); }
    wxString RedoLabel() { return PlaybackPeer::EditMenu(m_editor)->GetLabel(ids::kRedo); }

    // Waits on the state the media control reports, not on the editor's own playing flag.
    bool WaitForPlaying()
    {
        return WaitFor([&] { return Media()->GetState() == wxMEDIASTATE_PLAYING; });
    }

    // The media position a moment after playback (re)started, in ms.
    wxFileOffset SettledPosition()
    {
        // The result of the wait is not checked; the short sleep and Flush let the position
        // reported come from after the seek.
        WaitForPlaying();
        wxMilliSleep(50);
        Flush();
        return Media()->Tell();
    }

    std::string m_track;
};

// ---------------------------------------------------------------------------
// Playing from a row.

TEST_F(TimingAidsTest, PlayingFromARowStartsTheLeadInBeforeItsStamp)
{
    // How playback is started, from which row, the lead-in in ms, where the slider must stand in
    // hundredths of a second and which row the cue search starts from.
    struct Case {
        const char* how;
        int row;
        long leadIn;
        int startCs; // slider value: where playback started
        int firstCue;
    };
    // Row 3 is stamped at 3.50 s: less the 2000 ms lead-in playback starts at 1.50 s, slider 150,
    // with row 1's stamp the first cue. Row 1 at 1.50 s less 2 s would be before the track, so it
    // starts at 0. With a 500 ms lead-in, row 3 starts at 3.00 s, slider 300. The entry row with
    // no lead-in starts on row 3's 3.50 s, slider 350.
    const Case cases[] = {
        {"double click", 3, 2000, 150, 1},
        {"menu", 1, 2000, 0, 0},          // lead-in clamped at the start of the track
        {"context menu", 2, 2000, 0, 0},  // no stamp: the stamped row above counts
        {"double click", 3, 500, 300, 3}, // a shorter lead-in
        {"menu", 4, 0, 350, 3},           // the entry row: the last stamp above it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.how << " on row " << c.row);
        m_editor->StopPlayback();
        wxGetApp().m_leadInMs = c.leadIn;
        // Three ways to start: a double click on the row's time cell, the menu command on the
        // cursor row and the context menu command on the context row.
        if (std::string(c.how) == "double click") {
            // Column 0, the time cell; a double click on a lyric cell does not play, as the next
            // test shows.
            wxGridEvent click(Grid()->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, Grid(), c.row, 0);
            Grid()->ProcessWindowEvent(click);
        } else if (std::string(c.how) == "menu") {
            Grid()->SetGridCursor(c.row, 1);
            Command(ids::kPlayFromRow);
        } else {
            ContextCommand(ids::kPlayFromContextRow, c.row);
        }
        EXPECT_TRUE(Playing());
        EXPECT_EQ(PlaybackPeer::Slider(m_editor)->GetValue(), c.startCs);
        EXPECT_EQ(PlaybackPeer::Cues(m_editor).cueRow, c.firstCue);
        // The slider is in hundredths of a second and the media position in ms, so the position
        // must lie from the start up to 600 ms after it.
        const wxFileOffset position = SettledPosition();
        EXPECT_GE(position, c.startCs * 10);
        EXPECT_LT(position, c.startCs * 10 + 600);
    }
}

TEST_F(TimingAidsTest, ADoubleClickOnALyricCellDoesNotPlay)
{
    // Column 1, a lyric cell.
    wxGridEvent click(Grid()->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, Grid(), 1, 1);
    Grid()->ProcessWindowEvent(click);
    EXPECT_FALSE(Playing());
}

// ---------------------------------------------------------------------------
// Steps.

TEST_F(TimingAidsTest, StepsJumpWhilePlayingWithoutStoppingAndStayInsideTheTrack)
{
    // The test waits until playback has passed 200 ms, so the steps below start from a known
    // point.
    Command(ids::kPlayMenu);
    ASSERT_TRUE(Playing());
    ASSERT_TRUE(WaitFor([&] { return Media()->Tell() >= 200; }));

    // The 3000 ms step from at least 200 ms lands at 3200 ms or later; the next stamp from there
    // is row 3's 3.50 s.
    Command(ids::kStepForward);
    EXPECT_TRUE(Playing());
    wxFileOffset position = SettledPosition();
    EXPECT_GE(position, 3200);
    EXPECT_LT(position, 3900);
    EXPECT_EQ(PlaybackPeer::Cues(m_editor).cueRow, 3) << "the search starts again from the step";

    // 3000 ms back from about 3200 ms lands at about 200 ms.
    Command(ids::kStepBack);
    position = SettledPosition();
    EXPECT_GE(position, 200);
    EXPECT_LT(position, 900);

    // From about 200 ms a 3000 ms step back would be before the track, so playback goes to its
    // start instead.
    Command(ids::kStepBack); // not before the start
    position = SettledPosition();
    EXPECT_LT(position, 400);
    EXPECT_TRUE(Playing());
    Command(ids::kPauseMenu);
    EXPECT_FALSE(Playing());
}

TEST_F(TimingAidsTest, AStepWhilePausedMovesWhereTheNextPlayStarts)
{
    // A 1000 ms step is 100 on the slider, which counts hundredths: 100 goes to 200, and two steps
    // back go to 0.
    wxGetApp().m_stepMs = 1000;
    wxSlider* slider = PlaybackPeer::Slider(m_editor);
    slider->SetValue(100);
    Command(ids::kStepForward);
    EXPECT_EQ(slider->GetValue(), 200);
    Command(ids::kStepBack);
    Command(ids::kStepBack);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_FALSE(Playing());
}

TEST_F(TimingAidsTest, TheStepKeysReachTheWindowAndNotTheTable)
{
    Command(ids::kPlayMenu);
    ASSERT_TRUE(WaitFor([&] { return Media()->Tell() >= 200; }));
    // With the timer stopped, the highlight of the playing row cannot move the cursor while the
    // keys are checked.
    PlaybackPeer::Timer(m_editor)->Stop(); // no highlight moves the cursor meanwhile
    Grid()->SetGridCursor(1, 0);
    // Alt+Right on the table must reach the step forward command, so the position jumps past 3000
    // ms while the table's cursor stays on column 0.
    PressKeyOn(Grid(), WXK_RIGHT, wxMOD_ALT);
    EXPECT_TRUE(WaitFor([&] { return Media()->Tell() >= 3000; }));
    EXPECT_EQ(Grid()->GetGridCursorCol(), 0) << "the table did not move its cursor";
    EXPECT_EQ(Grid()->GetGridCursorRow(), 1);
}

// ---------------------------------------------------------------------------
// Speed.

TEST_F(TimingAidsTest, AtHalfSpeedTheStampStillLandsOnTheMediaPosition)
{
    // Both clocks, the media position and the stopwatch, are checked at half speed.
    for (const bool syncTimer : {false, true}) {
        SCOPED_TRACE(syncTimer ? "stopwatch clock" : "media clock");
        wxGetApp().m_syncTimer = syncTimer;
        m_editor->StopPlayback();
        PlaybackPeer::Slider(m_editor)->SetValue(0);
        Command(ids::kSpeed50);
        Flush(); // the player takes a new rate as a seek of its own
        EXPECT_EQ(m_editor->GetStatusBar()->GetStatusText(), "Speed 50%");
        EXPECT_TRUE(PlaybackPeer::PlaybackMenu(m_editor)->IsChecked(ids::kSpeed50));
        // Playback starts from the slider at 0.
        Command(ids::kPlayMenu);
        // The player reports where it paused until the seek to 0 has landed.
        ASSERT_TRUE(WaitFor([&] { return Media()->Tell() < 250; }));
        ASSERT_TRUE(WaitFor([&] { return Media()->Tell() >= 300; }));

        // Half speed: the track advances half as fast as the wall clock.
        const wxFileOffset from = Media()->Tell();
        wxStopWatch wall;
        wxMilliSleep(400);
        Flush();
        // Milliseconds of track per millisecond of wall time: 0.5 at half speed, with 0.2 either
        // way for timer jitter.
        const double rate = double(Media()->Tell() - from) / wall.Time();
        EXPECT_NEAR(rate, 0.5, 0.2);

        // Space stamps the cursor row; the test waits until row 1's time is no longer the one it
        // had.
        Grid()->SetGridCursor(1, 0);
        const wxFileOffset before = Media()->Tell();
        PressSpaceOn(Grid());
        ASSERT_TRUE(WaitFor([&] { return Grid()->GetCellValue(1, 0) != "00:01.50"; }));
        const wxFileOffset after = Media()->Tell();
        const auto ms = ParseTimeCell(Grid()->GetCellValue(1, 0).utf8_string());
        ASSERT_TRUE(ms.has_value());
        // The stamp must lie between the media positions read before and after the key, 120 ms
        // either way, so at half speed it follows the track and not the wall clock.
        EXPECT_GE(*ms, before - 120);
        EXPECT_LE(*ms, after + 120);
        // Row 1 gets its time back for the next pass of the loop.
        Grid()->SetCellValue(1, 0, "00:01.50");
    }
    // Back at full speed the status bar no longer shows a speed.
    Command(ids::kSpeed100);
    EXPECT_EQ(m_editor->GetStatusBar()->GetStatusText(), "");
}

// PlayersKeepingPitch counts players that have the scaletempo filter; the window's own player
// counts already, and a new window adds one more.
TEST_F(TimingAidsTest, ThePlayerKeepsThePitchThroughScaletempo)
{
    // The window's player was made when the window was; every window's
    // player gets the filter.
    const int before = PlayersKeepingPitch();
    ASSERT_GE(before, 1) << "the player has no scaletempo filter";
    // The second window is made with new and taken down with Destroy, then Flush runs the pending
    // deletion before the test ends.
    auto* other = new KarvelFrameCode("other", wxSize(200, 100));
    EXPECT_EQ(PlayersKeepingPitch(), before + 1);
    other->Destroy();
    Flush();
}

// ---------------------------------------------------------------------------
// Nudging.

TEST_F(TimingAidsTest, NudgesMoveTheCursorRowsStampPlayingOrNot)
{
    // A nudge command, the cursor row and the time it must leave there: from 00:01.50 the coarse
    // nudges move by 0.10 s and the fine ones by 0.01 s.
    struct Case {
        int command;
        int row;
        const char* after;
    };
    const Case cases[] = {
        {ids::kNudgeEarlier, 1, "00:01.40"}, {ids::kNudgeLater, 1, "00:01.60"},
        {ids::kNudgeEarlierFine, 1, "00:01.49"}, {ids::kNudgeLaterFine, 1, "00:01.51"},
        {ids::kNudgeEarlier, 2, ""}, // no stamp: left alone
    };
    // First paused, then playing; playback started in the second pass keeps running through all
    // its cases.
    for (const bool playing : {false, true}) {
        if (playing) {
            Command(ids::kPlayMenu);
            ASSERT_TRUE(Playing());
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << (playing ? "playing " : "paused ") << c.command);
            // Each case starts from 00:01.50 with an empty history, so its result and the undo
            // label come from that one nudge only.
            Grid()->SetCellValue(1, 0, "00:01.50");
            ResetHistory();
            Grid()->SetGridCursor(c.row, 1);
            Command(c.command);
            EXPECT_EQ(Grid()->GetCellValue(c.row, 0), c.after);
            // Row 2 has no stamp, so the nudge changes nothing, sets no flag and leaves nothing to
            // undo.
            EXPECT_EQ(Modified(), c.row != 2);
            EXPECT_EQ(UndoLabel(), c.row != 2 ? "&Undo Nudge\tCtrl+Z" : "&Undo\tCtrl+Z");
        }
    }
}

// ---------------------------------------------------------------------------
// Undo and redo.

TEST_F(TimingAidsTest, EveryKindOfChangeIsUndoneAndRedone)
{
    // The name the change must give to the Undo and Redo labels, and the change itself.
    struct Case {
        const char* action;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"Edit", [&] { TypeIntoCell(0, 1, "Uno"); }},
        {"Insert Row", [&] { ContextCommand(ids::kInsertRow, 1); }},
        {"Delete Row", [&] { ContextCommand(ids::kDeleteRow, 0); }},
        {"Clear Time-stamps", [&] { ContextCommand(ids::kClearTimeStamps, 1); }},
        {"Add Offset",
         [&] { wxTEST_DIALOG(ContextCommand(ids::kAddOffset, 0), ExpectTextEntry("1")); }},
        {"Clear Table",
         [&] { wxTEST_DIALOG(Command(ids::kClearTable), ExpectMessage(wxID_YES)); }},
        {"Nudge",
         [&] {
             Grid()->SetGridCursor(3, 0);
             Command(ids::kNudgeLater);
         }},
        {"Import LRC",
         [&] {
             const std::string lrc = TrackPath("words.lrc");
             WriteFile(lrc, "[00:01.00]Hello\n[00:02.00]world\n");
             wxTEST_DIALOG(Command(ids::kImportLrc), ExpectFileDialog(lrc));
         }},
    };
    // Every case starts from the same loaded table with an empty history.
    const Rows loaded = WithEntryRow(kRows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        FillTable(loaded);
        ResetHistory();
        EXPECT_EQ(UndoLabel(), "&Undo\tCtrl+Z");
        c.change();
        const Rows changed = TableRows();
        // An ASSERT, so undo and redo are only checked for a change that altered the table.
        ASSERT_NE(changed, loaded);
        EXPECT_TRUE(Modified());
        EXPECT_EQ(UndoLabel(), wxString("&Undo ") + c.action + "\tCtrl+Z");

        Command(ids::kUndo);
        EXPECT_EQ(TableRows(), loaded);
        // Undoing the only change goes back to the loaded state, so the changed flag is cleared
        // and Redo names the change.
        EXPECT_FALSE(Modified()) << "back at the state as loaded";
        EXPECT_EQ(UndoLabel(), "&Undo\tCtrl+Z");
        EXPECT_EQ(RedoLabel(), wxString("&Redo ") + c.action + "\tCtrl+Y");

        Command(ids::kRedo);
        // Redo brings back exactly the rows the change had made.
        EXPECT_EQ(TableRows(), changed);
        EXPECT_TRUE(Modified());
    }
}

TEST_F(TimingAidsTest, AStampIsUndoneAndTheKeysReachUndoAndRedo)
{
    // The cursor row is the one that Space stamps while playing.
    Grid()->SetGridCursor(3, 0);
    Command(ids::kPlayMenu);
    ASSERT_TRUE(WaitFor([&] { return Media()->Tell() >= 200; }));
    PressSpaceOn(Grid());
    ASSERT_TRUE(WaitFor([&] { return Grid()->GetCellValue(3, 0) != "00:03.50"; }));
    const wxString stamp = Grid()->GetCellValue(3, 0);
    EXPECT_EQ(UndoLabel(), "&Undo Stamp\tCtrl+Z");
    // Playback is stopped before the key presses.
    m_editor->StopPlayback();

    // Ctrl+Z on the table reaches Undo: the old stamp comes back and the table is at its loaded
    // state again.
    PressKeyOn(Grid(), 'z', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return Grid()->GetCellValue(3, 0) == "00:03.50"; }));
    EXPECT_FALSE(Modified());
    wxUIActionSimulator keys; // the table keeps the focus for the keys that follow
    // Ctrl+Shift+Z redoes the stamp as Ctrl+Y does below.
    keys.Char('z', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(WaitFor([&] { return Grid()->GetCellValue(3, 0) == stamp; }));
    keys.Char('z', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return Grid()->GetCellValue(3, 0) == "00:03.50"; }));
    keys.Char('y', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return Grid()->GetCellValue(3, 0) == stamp; }));
    EXPECT_TRUE(Modified());
}

TEST_F(TimingAidsTest, SavingMarksTheStateThatUndoReturnsToAndOpeningClearsTheHistory)
{
    // Row 2 is deleted and the table is saved, so the saved state has the row deleted.
    ContextCommand(ids::kDeleteRow, 2);
    ASSERT_TRUE(EditorPeer::RunSaveTrack(m_editor, false));
    EXPECT_FALSE(Modified());
    // A save clears the changed flag but keeps the history.
    EXPECT_EQ(UndoLabel(), "&Undo Delete Row\tCtrl+Z") << "saving keeps the history";

    Command(ids::kUndo);
    // Undo goes away from the saved state, so the table counts as changed again.
    EXPECT_TRUE(Modified()) << "the saved table had the row deleted";
    Command(ids::kRedo);
    EXPECT_FALSE(Modified()) << "back at the saved state";

    ContextCommand(ids::kDeleteRow, 0);
    // The changed flag is cleared so closing the track asks nothing.
    Modified() = false;
    Command(ids::kCloseTrack);
    EXPECT_EQ(UndoLabel(), "&Undo\tCtrl+Z") << "closing clears the history";

    // Opening the track again starts with nothing to undo and nothing to redo.
    Open(m_track);
    EXPECT_EQ(UndoLabel(), "&Undo\tCtrl+Z");
    EXPECT_EQ(RedoLabel(), "&Redo\tCtrl+Y");
    const Rows opened = TableRows();
    // Undo after the open leaves the opened table as it is.
    Command(ids::kUndo);
    EXPECT_EQ(TableRows(), opened) << "nothing of the earlier table comes back";
}

} // namespace
} // namespace karvel::testing
