// Playback and synchronisation: play, pause, the slider and the time field,
// the 100 ms tick that moves them and lets the table follow the track, and
// stamping the cursor row with the space bar. The cue search and the
// highlight's fade are toolkit-free (CueTracker); these handlers feed it
// the clock and paint what it says.
#include "karvel_frame_code.h"

#include "grid_time_column.h"
#include "karvel_app.h"
#include "messages.h"
#include "table_commands.h"
#include "timing_aids.h"

#include <wx/bmpbuttn.h>
#include <wx/accel.h>
#include <wx/grid.h>
#include <wx/mediactrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <climits>
#include <memory>

using namespace karvel;

namespace {

// Slider values are ints; a length beyond them (248 days) is cut.
int SliderValue(wxLongLong_t centiseconds)
{
    return static_cast<int>(std::clamp<wxLongLong_t>(centiseconds, 0, INT_MAX));
}

wxColour ToColour(Rgb rgb)
{
    return wxColour(rgb.red, rgb.green, rgb.blue);
}

} // namespace

wxLongLong_t KarvelFrameCode::PlaybackPosition()
{
    const wxLongLong_t estimate =
        ScaledClockPosition(m_clockStartMs, m_stopWatch.Time(), m_speedPercent);
    if (wxGetApp().m_syncTimer) {
        return estimate;
    }
    const wxLongLong_t media = m_mediaCtrl->Tell();
    if (m_seekPending) {
        // Until the seek of Play or a step has landed the player reports
        // where it was, which would light or pass over the wrong rows.
        if (!SeekLanded(media, estimate)) {
            return estimate;
        }
        m_seekPending = false;
    }
    return media;
}

wxLongLong_t KarvelFrameCode::FormatTimeStamp(wxLongLong_t position, wxString& text)
{
    if (position == -1) {
        position = PlaybackPosition() / 10;
    }
    text = wxString::FromUTF8(FormatCentiseconds(position));
    return position;
}

void KarvelFrameCode::FitTimeField(wxLongLong_t centiseconds)
{
    // The layout makes the field 70 pixels wide, which cuts the last digit
    // of "00:00.00" at the usual desktop font sizes. It grows to show the
    // longest time it will hold, the track's length; the slider gives way.
    const wxString widest = wxString::FromUTF8(FormatCentiseconds(centiseconds));
    if (m_timeFieldMargin < 0) {
        // Measured while the field is not laid out yet: later GTK counts the
        // offset of the right-aligned text as margin too.
        m_timeFieldMargin = m_timeText->GetSizeFromTextSize(0).x;
    }
    const int needed = m_timeText->GetTextExtent(widest).x + m_timeFieldMargin;
    if (needed > m_timeText->GetMinSize().x) {
        m_timeText->SetMinSize(wxSize(needed, -1));
        Layout();
    }
}

void KarvelFrameCode::InitTrackPosition()
{
    m_slider->SetValue(0);
    m_trackLength = 0;
    ReadLateTrackLength();
    m_timeText->ChangeValue("00:00.00");
    m_playButton->Enable();
    m_slider->Enable();
}

wxLongLong_t KarvelFrameCode::UpdatePosition()
{
    if (!m_playing) {
        return 0;
    }
    wxString text;
    const wxLongLong_t cs = FormatTimeStamp(-1, text);
    m_timeText->ChangeValue(text);
    m_slider->SetValue(SliderValue(cs));
    return cs;
}

void KarvelFrameCode::OnMediaLoaded(wxMediaEvent&)
{
    InitTrackPosition();
    if (m_speedPercent != 100) {
        // The chosen speed holds for the next track too. The player applies
        // a rate by seeking to where it is, so this happens here, well
        // before a Play seeks to its start.
        m_mediaCtrl->SetPlaybackRate(m_speedPercent / 100.0);
    }
}

bool KarvelFrameCode::ReadyToPlay()
{
    CommitCellEdit();
    if (m_trackFile.empty()) {
        wxMessageBox(msg::kNoTrackToPlay, "Error", wxOK | wxICON_ERROR, this);
        return false;
    }
    if (m_trackLength == 0) {
        InitTrackPosition(); // the length often arrives a little after the track loaded
    }
    return true;
}

void KarvelFrameCode::OnPlay(wxCommandEvent&)
{
    if (!ReadyToPlay()) {
        return;
    }
    StartPlayback(static_cast<wxLongLong_t>(m_slider->GetValue()) * 10);
}

void KarvelFrameCode::StartPlayback(wxLongLong_t start)
{
    if (m_mediaStopped || m_mediaCtrl->GetState() == wxMEDIASTATE_STOPPED) {
        m_mediaCtrl->Pause(); // a stopped player ignores seeks: it must be paused first
        m_mediaStopped = false;
    }
    m_mediaCtrl->Seek(start, wxFromStart);
    m_mediaCtrl->Play();
    m_playing = true;
    m_slider->Disable();
    m_playButton->Disable();
    m_pauseButton->Enable();
    FollowFrom(start);
    if (m_cues.cueRow >= 0) {
        m_grid->MakeCellVisible(m_cues.cueRow, 0);
    }
}

void KarvelFrameCode::FollowFrom(wxLongLong_t start)
{
    m_seekPending = true;
    m_clockStartMs = start;
    m_stopWatch.Start(0);
    ShowHighlightChange(m_cues.Restart()); // a highlight left fading goes white
    FindNextCue(start);
}

void KarvelFrameCode::EnterPausedState()
{
    m_stopWatch.Pause();
    UpdatePosition(); // while still playing: the position at the pause is shown and kept
    m_playing = false;
    m_slider->Enable();
    m_playButton->Enable();
    m_pauseButton->Disable();
}

void KarvelFrameCode::OnPause(wxCommandEvent&)
{
    m_mediaCtrl->Pause();
    EnterPausedState();
}

void KarvelFrameCode::OnMediaStop(wxMediaEvent& event)
{
    // The end of a track brings two stop notifications, and a track that was
    // closed may still send one: only a running playback changes state.
    if (m_playing) {
        EnterPausedState();
    }
    m_mediaStopped = true;
    event.Skip(); // the stop goes ahead
}

void KarvelFrameCode::StopPlayback()
{
    if (m_playing) {
        EnterPausedState();
    }
    // Paused, not stopped: the player drops a seek that comes while a stop
    // is still under way, and the next Play would start at 0.
    m_mediaCtrl->Pause();
    ShowHighlightChange(m_cues.Restart());
}

void KarvelFrameCode::OnSliderChanged(wxScrollEvent& event)
{
    wxString text;
    FormatTimeStamp(event.GetPosition(), text);
    m_timeText->ChangeValue(text);
}

void KarvelFrameCode::OnSliderTrack(wxScrollEvent& event)
{
    if (m_trackLength == 0) {
        InitTrackPosition();
    }
    OnSliderChanged(event);
}

void KarvelFrameCode::OnTimer(wxTimerEvent&)
{
    const wxLongLong_t cs = UpdatePosition();
    if (m_playing) {
        UpdateHighlight(cs * 10);
    } else if (m_trackLength == 0 && m_playButton->IsEnabled()) {
        ReadLateTrackLength();
    }
}

void KarvelFrameCode::ReadLateTrackLength()
{
    // The media control often knows the length only a little after it
    // reported the track loaded: the slider gets its range as soon as it
    // does, keeping the value the user may have chosen meanwhile.
    const wxLongLong_t length = m_mediaCtrl->Length();
    if (length > 0) {
        m_trackLength = length;
        m_slider->SetRange(0, SliderValue(length / 10));
        FitTimeField(length / 10);
    }
}

void KarvelFrameCode::FindNextCue(wxLongLong_t time)
{
    m_cues.FindNextCue(time, GridTimeColumn(*m_grid));
}

void KarvelFrameCode::UpdateHighlight(wxLongLong_t time)
{
    bool reached = false;
    ShowHighlightChange(m_cues.UpdateHighlight(time, GridTimeColumn(*m_grid), &reached));
}

void KarvelFrameCode::ShowHighlightChange(const HighlightChange& change)
{
    // Rows deleted during playback may leave the rows named here outside
    // the table; those are skipped.
    const int rows = m_grid->GetNumberRows();
    auto inTable = [rows](int row) { return row >= 0 && row < rows; };
    bool changed = false;
    auto paint = [&](int row, Rgb colour) {
        if (inTable(row)) {
            m_grid->SetCellBackgroundColour(row, 1, ToColour(colour));
            changed = true;
        }
    };
    paint(change.fadedRow, change.fadedColour);
    // The cursor stays while the user types into a cell: moving it would
    // end the edit under their fingers.
    if (inTable(change.cursorRow) && !m_grid->IsCellEditControlShown()) {
        m_grid->SetGridCursor(change.cursorRow, 0);
        m_grid->MakeCellVisible(change.cursorRow, 0);
    }
    paint(change.whitenedRow, kUnhighlighted);
    paint(change.reachedRow, kFullHighlight);
    if (change.showReached && inTable(change.reachedRow)) {
        m_grid->MakeCellVisible(change.reachedRow, 0);
    }
    if (changed) {
        m_grid->ForceRefresh();
    }
}

bool KarvelFrameCode::RunMenuShortcut(const wxKeyEvent& event)
{
    // The table acts on arrow keys with any modifier, and it sees a key
    // only after this window: shortcuts of the Edit and Playback menus run
    // here, before the table can take them.
    const int modifiers = event.GetModifiers() & (wxMOD_ALT | wxMOD_CONTROL | wxMOD_SHIFT);
    for (wxMenu* menu : {m_editMenu, m_playbackMenu}) {
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            if (accel && accel->GetKeyCode() == event.GetKeyCode() &&
                accel->GetFlags() == modifiers) {
                wxCommandEvent command(wxEVT_MENU, item->GetId());
                command.SetEventObject(this);
                ProcessWindowEvent(command);
                return true;
            }
        }
    }
    return false;
}

void KarvelFrameCode::OnKeyDown(wxKeyEvent& event)
{
    if (RunMenuShortcut(event)) {
        return;
    }
    if (event.GetKeyCode() != WXK_SPACE || m_mediaCtrl->GetState() != wxMEDIASTATE_PLAYING ||
        m_grid->GetGridCursorRow() < 0) {
        event.Skip();
        return;
    }
    StampCursorRow(); // not passed on: the table never sees this space
}

void KarvelFrameCode::StampCursorRow()
{
    const int row = m_grid->GetGridCursorRow();
    wxString text;
    const wxLongLong_t cs = FormatTimeStamp(-1, text);
    m_grid->SetCellValue(row, 0, text);
    m_modified = true;
    KeepEntryRowBelow(row);
    ShowHighlightChange(m_cues.Stamped(row, cs * 10, GridTimeColumn(*m_grid)));
    RecordTableChange("Stamp", row);
}
