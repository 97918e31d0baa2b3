// Timing aids: the Playback menu's Play and Pause, playing from a row with a
// lead-in, steps back and forward, slower speeds, and nudging a stamp. The
// arithmetic is toolkit-free (timing_aids.h); these handlers apply it.
#include "karvel_frame_code.h"

#include "grid_time_column.h"
#include "ids.h"
#include "karvel_app.h"
#include "lyric_rows.h"
#include "messages.h"
#include "timing_aids.h"

#include <wx/bmpbuttn.h>
#include <wx/grid.h>
#include <wx/mediactrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

using namespace karvel;

void KarvelFrameCode::OnPlayMenu(wxCommandEvent& event)
{
    if (!m_playing) {
        OnPlay(event);
    }
}

void KarvelFrameCode::OnPauseMenu(wxCommandEvent& event)
{
    if (m_playing) {
        OnPause(event);
    }
}

void KarvelFrameCode::OnPlayFromRow(wxCommandEvent& event)
{
    PlayFromRow(event.GetId() == ids::kPlayFromContextRow ? m_contextRow
                                                          : m_grid->GetGridCursorRow());
}

void KarvelFrameCode::OnTimeCellDoubleClick(wxGridEvent& event)
{
    if (event.GetCol() != 0) {
        event.Skip(); // lyric cells edit as usual
        return;
    }
    PlayFromRow(event.GetRow());
}

void KarvelFrameCode::PlayFromRow(int row)
{
    if (!ReadyToPlay()) {
        return;
    }
    const GridTimeColumn column(*m_grid);
    int64_t stamp = 0;
    for (int r = std::min(row, column.RowCount() - 1); r >= 0; --r) {
        if (const auto ms = ParseTrimmedTimeCell(column.TimeCell(r))) {
            stamp = *ms;
            break;
        }
    }
    const int64_t start = LeadInStart(stamp, wxGetApp().m_leadInMs);
    m_slider->SetValue(static_cast<int>(start / 10));
    StartPlayback(start);
}

void KarvelFrameCode::OnStep(wxCommandEvent& event)
{
    const int64_t delta =
        event.GetId() == ids::kStepBack ? -wxGetApp().m_stepMs : wxGetApp().m_stepMs;
    if (m_playing) {
        const int64_t target = SteppedPosition(PlaybackPosition(), delta, m_trackLength);
        m_mediaCtrl->Seek(target, wxFromStart);
        FollowFrom(target);
        UpdatePosition();
    } else if (m_slider->IsEnabled()) {
        // Paused or ready: the step moves where the next Play starts.
        const int64_t target =
            SteppedPosition(int64_t(m_slider->GetValue()) * 10, delta, m_trackLength);
        m_slider->SetValue(static_cast<int>(target / 10));
        wxString text;
        FormatTimeStamp(m_slider->GetValue(), text);
        m_timeText->ChangeValue(text);
    }
}

void KarvelFrameCode::OnSpeed(wxCommandEvent& event)
{
    static_assert(ids::kSpeed75 == ids::kSpeed50 + 1 && ids::kSpeed100 == ids::kSpeed50 + 2,
                  "the speed items follow kSpeeds");
    const int speed = kSpeeds[event.GetId() - ids::kSpeed50];
    if (m_playing) {
        // The stopwatch clock goes on from where it is, at the new speed.
        m_clockStartMs = PlaybackPosition();
        m_stopWatch.Start(0);
    }
    if (speed != m_speedPercent) {
        m_mediaCtrl->SetPlaybackRate(speed / 100.0);
    }
    m_speedPercent = speed;
    m_playbackMenu->Check(event.GetId(), true);
    ShowSpeed();
}

void KarvelFrameCode::ShowSpeed()
{
    SetStatusText(m_speedPercent == 100
                      ? wxString()
                      : wxString::FromUTF8(msg::SpeedShown(m_speedPercent)));
}

void KarvelFrameCode::OnNudge(wxCommandEvent& event)
{
    CommitCellEdit();
    const int row = m_grid->GetGridCursorRow();
    if (row < 0 || m_trackFile.empty()) {
        return;
    }
    int64_t delta = 0;
    switch (event.GetId()) {
    case ids::kNudgeEarlier: delta = -100; break;
    case ids::kNudgeLater: delta = 100; break;
    case ids::kNudgeEarlierFine: delta = -10; break;
    default: delta = 10; break;
    }
    const auto nudged = NudgedTimeCell(m_grid->GetCellValue(row, 0).utf8_string(), delta);
    if (!nudged) {
        return; // no stamp to move
    }
    m_grid->SetCellValue(row, 0, wxString::FromUTF8(*nudged));
    m_modified = true;
    RecordTableChange("Nudge", row);
}
