// Playback in the real window on the real media control: the states of the
// playback row, play, pause, the slider, the end of the track, stamping with
// the space bar, and the table following the track. Ticks are driven by
// hand, with the clock frozen at a chosen time, where waiting for the real
// clock would make a test slow or flaky.
#include "editor_session.h"
#include "playback_peer.h"

#include "karvel_app.h"
#include "table_commands.h"

#include <wx/bmpbuttn.h>
#include <wx/mediactrl.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

namespace karvel::testing {
namespace {

// The lyrics of the playback track: a row every half second from 0.50 s.
const Rows kSongRows = {
    {"00:00.50", "One"}, {"00:01.00", "Two"},  {"00:01.50", "Three"},
    {"00:02.00", "Four"}, {"00:02.50", "Five"}, {"00:03.00", "Six"},
};

std::string SongTag()
{
    return Tag(3, 0,
               Frame(3, "SYLT",
                     SyltBody({{"\nOne", 500},
                               {"\nTwo", 1000},
                               {"\nThree", 1500},
                               {"\nFour", 2000},
                               {"\nFive", 2500},
                               {"\nSix", 3000}})));
}

// The state of the playback row, as the user sees it.
struct RowState {
    bool play;
    bool pause;
    bool slider;
    bool operator==(const RowState& o) const
    {
        return play == o.play && pause == o.pause && slider == o.slider;
    }
};

void PrintTo(const RowState& s, std::ostream* os)
{
    *os << "play " << (s.play ? "on" : "off") << ", pause " << (s.pause ? "on" : "off")
        << ", slider " << (s.slider ? "on" : "off");
}

constexpr RowState kNoTrack{false, false, false};
constexpr RowState kReady{true, false, true};
constexpr RowState kPlaying{false, true, false};
constexpr RowState kPaused{true, false, true};

// A four-second track with six stamped rows is open and ready to play.
class PlaybackTest : public PlaybackSession {
protected:
    void SetUp() override
    {
        PlaybackSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        wxGetApp().m_syncTimer = false;
        Open(MakePlaybackTrack("song.mp3", SongTag()));
        ASSERT_EQ(TableRows(), WithEntryRow(kSongRows));
        ASSERT_TRUE(WaitForTrackLength()) << "the track has no length";
    }

    void TearDown() override
    {
        if (m_editor != nullptr) {
            Timer()->Start(100);
            wxGetApp().m_syncTimer = false;
        }
        PlaybackSession::TearDown();
    }

    wxMediaCtrl* Media() { return PlaybackPeer::Media(m_editor); }
    wxTimer* Timer() { return PlaybackPeer::Timer(m_editor); }
    CueTracker& Cues() { return PlaybackPeer::Cues(m_editor); }
    wxLongLong_t& TrackLength() { return PlaybackPeer::TrackLength(m_editor); }
    bool& Playing() { return PlaybackPeer::Playing(m_editor); }
    wxSlider* Slider() { return PlaybackPeer::Slider(m_editor); }
    wxString TimeText() { return PlaybackPeer::TimeText(m_editor)->GetValue(); }

    RowState State()
    {
        return {PlaybackPeer::PlayButton(m_editor)->IsEnabled(),
                PlaybackPeer::PauseButton(m_editor)->IsEnabled(), Slider()->IsEnabled()};
    }

    void Click(wxBitmapButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    void Play() { Click(PlaybackPeer::PlayButton(m_editor)); }
    void Pause() { Click(PlaybackPeer::PauseButton(m_editor)); }

    // The thumb dragged to centiseconds and let go, as the slider reports it.
    void DragSlider(int centiseconds)
    {
        Slider()->SetValue(centiseconds);
        for (const wxEventType type : {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_CHANGED}) {
            wxScrollEvent event(type, Slider()->GetId(), centiseconds, wxHORIZONTAL);
            event.SetEventObject(Slider());
            Slider()->ProcessWindowEvent(event);
        }
    }

    // Waits until the media control plays and its position has passed ms.
    bool WaitForPosition(wxFileOffset ms)
    {
        return WaitFor([&] {
            return Media()->GetState() == wxMEDIASTATE_PLAYING && Media()->Tell() >= ms;
        });
    }

    // One tick with the stopwatch frozen at ms: the real timer is stopped,
    // the clock is the stopwatch, and the tick is the timer's own event.
    void TickAt(long ms)
    {
        Timer()->Stop();
        wxGetApp().m_syncTimer = true;
        PlaybackPeer::ClockStart(m_editor) = 0;
        PlaybackPeer::StopWatch(m_editor).Start(ms);
        PlaybackPeer::StopWatch(m_editor).Pause();
        wxTimerEvent tick(*Timer());
        m_editor->ProcessWindowEvent(tick);
    }

    // Playback as Play leaves it, started from ms, with the real clock
    // stopped so that the test drives the ticks.
    void PlayDriven(int ms = 0)
    {
        Timer()->Stop();
        Slider()->SetValue(ms / 10);
        Play();
        ASSERT_TRUE(Playing());
    }

    wxColour LyricBackground(int row) { return Grid()->GetCellBackgroundColour(row, 1); }
};

const wxColour kWhite(255, 255, 255);
const wxColour kBlue(176, 176, 255);

// ---------------------------------------------------------------------------
// The states of the playback row.

TEST_F(PlaybackTest, TheRowGoesFromReadyToPlayingToPausedAndBack)
{
    EXPECT_EQ(State(), kReady);
    EXPECT_EQ(TimeText(), "00:00.00");
    EXPECT_EQ(Slider()->GetMin(), 0);
    EXPECT_EQ(Slider()->GetMax(), TrackLength() / 10);
    EXPECT_NEAR(TrackLength(), 4000, 100);

    Play();
    EXPECT_EQ(State(), kPlaying);
    EXPECT_TRUE(Playing());
    ASSERT_TRUE(WaitForPosition(600));
    ASSERT_TRUE(WaitFor([&] { return TimeText() >= "00:00.60"; })) << TimeText();
    EXPECT_GT(Slider()->GetValue(), 0);

    Pause();
    EXPECT_EQ(State(), kPaused);
    EXPECT_FALSE(Playing());
    const wxString shown = TimeText();
    const int kept = Slider()->GetValue();
    EXPECT_EQ(shown, wxString::FromUTF8(FormatCentiseconds(kept)));
    EXPECT_NEAR(Media()->Tell() / 10, kept, 10) << "the pause shows where the media stopped";
    for (int i = 0; i < 3; ++i) {
        wxTimerEvent tick(*Timer());
        m_editor->ProcessWindowEvent(tick);
    }
    Flush();
    EXPECT_EQ(TimeText(), shown) << "ticks do not move a paused position";
    EXPECT_EQ(Slider()->GetValue(), kept);

    // Play goes on from the slider, where the pause left it.
    Play();
    EXPECT_EQ(State(), kPlaying);
    EXPECT_GE(Media()->Tell(), kept * 10 - 50);
    Pause();
}

TEST_F(PlaybackTest, TheEndOfTheTrackLeavesThePausedStateAfterBothStops)
{
    int stops = 0;
    auto countStop = [&](wxMediaEvent& event) {
        ++stops;
        event.Skip();
    };
    m_editor->Bind(wxEVT_MEDIA_STOP, countStop);
    DragSlider(TrackLength() / 10 - 40); // 0.4 s before the end
    Play();
    ASSERT_TRUE(WaitFor([&] { return !Playing(); }, 5000)) << "the track did not end";
    EXPECT_EQ(State(), kPaused);
    WaitFor([&] { return stops >= 2; }, 2000);
    Flush();
    m_editor->Unbind(wxEVT_MEDIA_STOP, countStop);
    EXPECT_EQ(State(), kPaused) << "after " << stops << " stop notifications";
    EXPECT_FALSE(Playing());
    EXPECT_GE(Slider()->GetValue(), TrackLength() / 10 - 40);
    EXPECT_EQ(TimeText(), wxString::FromUTF8(FormatCentiseconds(Slider()->GetValue())));

    // Play again from a position chosen after the end: the stopped player
    // takes the seek.
    DragSlider(150);
    Play();
    EXPECT_EQ(State(), kPlaying);
    EXPECT_TRUE(WaitForPosition(1500));
    EXPECT_LT(Media()->Tell(), 2600);
    Pause();
}

TEST_F(PlaybackTest, ADragWhilePausedMovesOnlyTheSliderAndTheTimeUntilPlay)
{
    const wxFileOffset before = Media()->Tell();
    DragSlider(250);
    EXPECT_EQ(TimeText(), "00:02.50");
    EXPECT_EQ(Slider()->GetValue(), 250);
    Flush();
    EXPECT_EQ(Media()->Tell(), before) << "the media position waits for Play";

    Play();
    EXPECT_EQ(Cues().cueRow, 4) << "the search starts at the slider";
    EXPECT_TRUE(WaitForPosition(2500));
    EXPECT_LT(Media()->Tell(), 3500);
    Pause();
}

TEST_F(PlaybackTest, TicksRightAfterPlayDoNotShowWhereThePlayerHadPaused)
{
    Play();
    ASSERT_TRUE(WaitForPosition(2200));
    Pause();
    DragSlider(0);
    Play();
    // The player may still report 2.2 s until its seek lands: the tick must
    // neither show it nor light the rows up to it.
    wxTimerEvent tick(*Timer());
    m_editor->ProcessWindowEvent(tick);
    EXPECT_LT(TimeText(), "00:00.50");
    EXPECT_EQ(Cues().highlightRow, -1);
    EXPECT_EQ(Cues().cueRow, 0);
    Pause();
}

TEST_F(PlaybackTest, AThumbDragReadsALengthThatWasNotKnownYet)
{
    TrackLength() = 0;
    Slider()->SetRange(0, 100);
    Timer()->Stop(); // no late reading by the tick
    wxScrollEvent drag(wxEVT_SCROLL_THUMBTRACK, Slider()->GetId(), 75, wxHORIZONTAL);
    drag.SetEventObject(Slider());
    Slider()->ProcessWindowEvent(drag);
    EXPECT_GT(TrackLength(), 0);
    EXPECT_EQ(Slider()->GetMax(), TrackLength() / 10);
    EXPECT_EQ(TimeText(), "00:00.75");
}

TEST_F(PlaybackTest, ALengthKnownOnlyAfterLoadingReachesTheSliderByTheTick)
{
    TrackLength() = 0;
    Slider()->SetRange(0, 100);
    Slider()->SetValue(40);
    ASSERT_TRUE(WaitFor([&] { return TrackLength() > 0; }));
    EXPECT_EQ(Slider()->GetMax(), TrackLength() / 10);
    EXPECT_EQ(Slider()->GetValue(), 40) << "the chosen position stays";
}

// ---------------------------------------------------------------------------
// The clock.

TEST_F(PlaybackTest, TheSynctimerSettingChoosesTheClock)
{
    // The media is paused at 1.23 s and the stopwatch frozen at 2.50 s.
    Slider()->SetValue(123);
    Play();
    Media()->Pause();
    ASSERT_TRUE(WaitFor([&] { return Media()->GetState() != wxMEDIASTATE_PLAYING; }));
    Media()->Seek(1230);
    ASSERT_TRUE(WaitFor([&] { return Media()->Tell() == 1230; }));
    Timer()->Stop();
    PlaybackPeer::SeekPending(m_editor) = false;
    PlaybackPeer::ClockStart(m_editor) = 0;
    PlaybackPeer::StopWatch(m_editor).Start(2500);
    PlaybackPeer::StopWatch(m_editor).Pause();

    struct Case {
        bool syncTimer;
        const char* shown;
    };
    for (const Case c : {Case{false, "00:01.23"}, Case{true, "00:02.50"}}) {
        SCOPED_TRACE(c.syncTimer ? "stopwatch" : "media position");
        wxGetApp().m_syncTimer = c.syncTimer;
        wxTimerEvent tick(*Timer());
        m_editor->ProcessWindowEvent(tick);
        EXPECT_EQ(TimeText(), c.shown);
        EXPECT_EQ(Slider()->GetValue(), c.syncTimer ? 250 : 123);
    }
    Pause();
}

// ---------------------------------------------------------------------------
// The table following the track (ticks driven by hand).

TEST_F(PlaybackTest, AReachedRowFadesOverEightTicksAndTheCursorMovesBelowIt)
{
    PlayDriven();
    Grid()->SetGridCursor(0, 0);
    TickAt(1000);
    EXPECT_EQ(Cues().highlightRow, 0) << "the first tick reaches 0.50 s; 1.00 s waits";
    EXPECT_EQ(LyricBackground(0), kBlue);
    EXPECT_EQ(Grid()->GetCellBackgroundColour(0, 0), kWhite) << "the time cell keeps its colour";

    const wxColour fade[] = {kBlue, kBlue, kBlue, wxColour(192, 192, 255), wxColour(208, 208, 255),
                             wxColour(224, 224, 255), wxColour(240, 240, 255), kWhite};
    for (size_t i = 0; i < std::size(fade); ++i) {
        SCOPED_TRACE(::testing::Message() << "tick " << i + 1 << " after the row was reached");
        // Ticks that reach nothing: the clock stays before the next cue.
        Cues().cueTime = kNoCue;
        TickAt(1000);
        EXPECT_EQ(LyricBackground(0), fade[i]);
        EXPECT_EQ(Grid()->GetGridCursorRow(), i + 1 < std::size(fade) ? 0 : 1);
    }
    EXPECT_EQ(Cues().highlightRow, -1);
    Pause();
}

TEST_F(PlaybackTest, ANewerCueTakesTheHighlightOverAndTheTableScrollsToIt)
{
    const Rows many = [] {
        Rows rows;
        for (int i = 0; i < 200; ++i) {
            rows.push_back({wxString::Format("00:%02d.%02d", i / 10, (i % 10) * 10).utf8_string(),
                            "line"});
        }
        return rows;
    }();
    FillTable(WithEntryRow(many));
    PlayDriven();
    TickAt(0);
    EXPECT_EQ(LyricBackground(0), kBlue);
    TickAt(100);
    EXPECT_EQ(LyricBackground(0), kWhite);
    EXPECT_EQ(LyricBackground(1), kBlue);
    TickAt(15000); // a late tick reaches the waiting cue; rows 3 to 149 are passed over
    EXPECT_EQ(Cues().highlightRow, 2);
    EXPECT_EQ(Cues().cueRow, 150);
    TickAt(15000);
    EXPECT_EQ(Cues().highlightRow, 150);
    EXPECT_EQ(LyricBackground(1), kWhite);
    EXPECT_EQ(LyricBackground(2), kWhite);
    EXPECT_EQ(LyricBackground(150), kBlue);
    EXPECT_TRUE(Grid()->IsVisible(150, 0, false)) << "the table scrolled to the reached row";
    Pause();
}

TEST_F(PlaybackTest, PlayStartsTheSearchAtTheSliderAndWhitensAHighlightLeftByAPause)
{
    PlayDriven();
    TickAt(500);
    ASSERT_EQ(LyricBackground(0), kBlue);
    Pause(); // the fade stops where it is
    EXPECT_EQ(LyricBackground(0), kBlue);

    PlayDriven(1600);
    EXPECT_EQ(LyricBackground(0), kWhite);
    EXPECT_EQ(Cues().cueRow, 3) << "the first row at or after 1.60 s";
    TickAt(2000);
    EXPECT_EQ(Cues().highlightRow, 3);
    Pause();
}

TEST_F(PlaybackTest, TicksTolerateRowsDeletedAndTheTableClearedDuringPlayback)
{
    PlayDriven();
    TickAt(3000); // row 0 is reached; 1.00 to 2.50 s are passed over, the cue is row 5
    ASSERT_EQ(Cues().highlightRow, 0);
    ASSERT_EQ(Cues().cueRow, 5);

    // Rows deleted under the cue and the highlight: the plain row numbers
    // now point below the table.
    for (int i = 0; i < 5; ++i) {
        ContextCommand(ids::kDeleteRow, 0);
    }
    ASSERT_EQ(Grid()->GetNumberRows(), 2);
    for (long t = 3100; t < 4000; t += 100) {
        TickAt(t);
    }
    EXPECT_EQ(TableRows(), WithEntryRow({kSongRows[5]}));

    // The table cleared while the highlight fades.
    Cues().highlightRow = 0;
    Cues().fadeSteps = 3;
    wxTEST_DIALOG(Command(ids::kClearTable), ExpectMessage(wxID_YES));
    EXPECT_FALSE(Playing()) << "clearing stops playback";
    for (long t = 4000; t < 4500; t += 100) {
        TickAt(t);
    }
    EXPECT_EQ(TableRows(), WithEntryRow({}));
    EXPECT_EQ(LyricBackground(0), kWhite);
}

TEST_F(PlaybackTest, TicksGoOnBehindAnotherCommandsDialog)
{
    Play();
    ASSERT_TRUE(WaitForPosition(100));
    wxString before;
    wxString during;
    class WaitingTextEntry : public ExpectTextEntry {
    public:
        WaitingTextEntry(KarvelFrameCode* editor, wxString* before, wxString* during)
            : ExpectTextEntry("", wxID_CANCEL), m_editor(editor), m_before(before),
              m_during(during)
        {
        }

    protected:
        int OnInvoked(wxTextEntryDialog* dlg) const override
        {
            wxTextCtrl* time = PlaybackPeer::TimeText(m_editor);
            *m_before = time->GetValue();
            WaitFor([&] { return time->GetValue() > *m_before; });
            *m_during = time->GetValue();
            return ExpectTextEntry::OnInvoked(dlg);
        }

    private:
        KarvelFrameCode* m_editor;
        wxString* m_before;
        wxString* m_during;
    };
    wxTEST_DIALOG(ContextCommand(ids::kAddOffset, 0),
                  WaitingTextEntry(m_editor, &before, &during));
    EXPECT_GT(during, before) << "the time field moved while the dialog was open";
    EXPECT_TRUE(Playing());
    Pause();
}

TEST_F(PlaybackTest, OpeningAnotherTrackDuringPlaybackStopsItAndMakesTheNewOneReady)
{
    Play();
    ASSERT_TRUE(WaitForPosition(200));
    const std::string other = TrackPath("other.mp3");
    WriteFile(other, ExampleTag() + ReadFile(KARVEL_PLAYBACK_TRACK));
    Open(other);
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(WaitFor([&] { return State() == kReady && TimeText() == "00:00.00"; }));
    EXPECT_EQ(Slider()->GetValue(), 0);
    EXPECT_NE(Media()->GetState(), wxMEDIASTATE_PLAYING);
    EXPECT_EQ(TableRows(), WithEntryRow(ExampleRows()));
}

TEST_F(PlaybackTest, StopPlaybackStopsTheMediaTheClockAndTheHighlight)
{
    PlayDriven();
    TickAt(500);
    ASSERT_EQ(LyricBackground(0), kBlue);
    m_editor->StopPlayback();
    EXPECT_FALSE(Playing());
    EXPECT_EQ(State(), kPaused);
    EXPECT_EQ(LyricBackground(0), kWhite);
    EXPECT_TRUE(WaitFor([&] { return Media()->GetState() != wxMEDIASTATE_PLAYING; }));
    Flush();
    EXPECT_EQ(State(), kPaused) << "the media control's own stop changes nothing more";

    m_editor->StopPlayback(); // stopping again is harmless
    EXPECT_EQ(State(), kPaused);
}

// ---------------------------------------------------------------------------
// Stamping.

TEST_F(PlaybackTest, ASpacePressDuringPlaybackStampsTheCursorRowWithTheMediaPosition)
{
    Grid()->SetGridCursor(2, 0);
    Modified() = false;
    Play();
    ASSERT_TRUE(WaitForPosition(700));

    // The stamp is written inside the key event: the positions the media
    // control reports just before it and as soon as the cell changed bound it.
    wxFileOffset before = 0;
    auto beforeKey = [&](wxKeyEvent& event) {
        before = Media()->Tell();
        event.Skip();
    };
    m_editor->Bind(wxEVT_KEY_DOWN, beforeKey); // runs before OnKeyDown (newest first)
    PressSpaceOn(Grid());
    ASSERT_TRUE(WaitFor([&] { return Grid()->GetCellValue(2, 0) != "00:01.50"; }));
    const wxFileOffset after = Media()->Tell();
    m_editor->Unbind(wxEVT_KEY_DOWN, beforeKey);
    ASSERT_GT(before, 0) << "the key went through the window";

    const auto ms = ParseTimeCell(Grid()->GetCellValue(2, 0).utf8_string());
    ASSERT_TRUE(ms.has_value()) << Grid()->GetCellValue(2, 0);
    EXPECT_GE(*ms, before / 10 * 10 - 10);
    EXPECT_LE(*ms, after + 10);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Grid()->GetCellValue(2, 1), "Three") << "the text stays";
    EXPECT_EQ(Grid()->GetGridCursorRow(), 3) << "the cursor goes to the row below";
    EXPECT_EQ(LyricBackground(2), kBlue);
    EXPECT_FALSE(Grid()->IsCellEditControlShown()) << "the table did not take the space";
    Pause();
}

TEST_F(PlaybackTest, StampingWithTheStopwatchClockLandsNearTheMediaPosition)
{
    wxGetApp().m_syncTimer = true;
    Grid()->SetGridCursor(1, 0);
    Play();
    ASSERT_TRUE(WaitForPosition(500));
    const wxFileOffset before = Media()->Tell();
    PressSpaceOn(Grid());
    ASSERT_TRUE(WaitFor([&] { return Grid()->GetCellValue(1, 0) != "00:01.00"; }));
    const wxFileOffset after = Media()->Tell();
    const auto ms = ParseTimeCell(Grid()->GetCellValue(1, 0).utf8_string());
    ASSERT_TRUE(ms.has_value());
    EXPECT_GE(*ms, before - 250) << "the two clocks drift apart only a little";
    EXPECT_LE(*ms, after + 250);
    Pause();
}

TEST_F(PlaybackTest, StampingTheEntryRowAppendsARowAndMovesTheCursorIntoIt)
{
    PlayDriven();
    ASSERT_TRUE(WaitFor([&] { return Media()->GetState() == wxMEDIASTATE_PLAYING; }));
    Grid()->SetGridCursor(6, 1); // the entry row
    TickAt(3210);
    PressSpaceOn(Grid());
    ASSERT_TRUE(WaitFor([&] { return Grid()->GetNumberRows() == 8; }));
    EXPECT_EQ(Grid()->GetCellValue(6, 0), "00:03.21");
    EXPECT_EQ(TableRows().back(), LyricRow{});
    EXPECT_EQ(Grid()->GetGridCursorRow(), 7);
    EXPECT_EQ(Grid()->GetGridCursorCol(), 0);
    EXPECT_EQ(Cues().highlightRow, 6);
    Pause();
}

TEST_F(PlaybackTest, TheSpaceBarWhilePausedAndOtherKeysWhilePlayingReachTheTable)
{
    // Paused: the space opens the cell's editor as in any table.
    Grid()->SetGridCursor(0, 1);
    PressSpaceOn(Grid());
    EXPECT_TRUE(WaitFor([&] { return Grid()->IsCellEditControlShown(); }));
    Grid()->HideCellEditControl();
    Grid()->DisableCellEditControl();
    EXPECT_EQ(Grid()->GetCellValue(0, 0), "00:00.50");

    // Playing: the down arrow moves the cursor, nothing is stamped.
    Play();
    ASSERT_TRUE(WaitForPosition(100));
    Grid()->SetGridCursor(0, 0);
    PressKeyOn(Grid(), WXK_DOWN);
    EXPECT_TRUE(WaitFor([&] { return Grid()->GetGridCursorRow() == 1; }));
    EXPECT_EQ(Grid()->GetCellValue(0, 0), "00:00.50");
    Pause();
}

// ---------------------------------------------------------------------------
// Without a track.

using PlaybackWithoutTrackTest = EditorSession;

TEST_F(PlaybackWithoutTrackTest, TheRowIsDisabledAndPlaySaysThereIsNoTrack)
{
    EXPECT_EQ((RowState{PlaybackPeer::PlayButton(m_editor)->IsEnabled(),
                        PlaybackPeer::PauseButton(m_editor)->IsEnabled(),
                        PlaybackPeer::Slider(m_editor)->IsEnabled()}),
              kNoTrack);
    EXPECT_EQ(PlaybackPeer::TimeText(m_editor)->GetValue(), "");

    MessageBoxSeen seen;
    wxBitmapButton* play = PlaybackPeer::PlayButton(m_editor);
    wxCommandEvent click(wxEVT_BUTTON, play->GetId());
    click.SetEventObject(play);
    wxTEST_DIALOG(play->ProcessWindowEvent(click), ExpectMessage(wxID_OK, &seen));
    ExpectBox(seen, "No track is currently open.", "Error", wxOK, wxICON_ERROR);
    EXPECT_FALSE(PlaybackPeer::Playing(m_editor));

    // Ticks with no track change nothing.
    wxTimerEvent tick(*PlaybackPeer::Timer(m_editor));
    m_editor->ProcessWindowEvent(tick);
    EXPECT_EQ(PlaybackPeer::TimeText(m_editor)->GetValue(), "");
    m_editor->StopPlayback();
    EXPECT_FALSE(PlaybackPeer::PlayButton(m_editor)->IsEnabled());
}

} // namespace
} // namespace karvel::testing
