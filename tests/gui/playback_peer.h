// The window's playback members and the real space key, for the window tests
// of playback and of the timing aids.
#pragma once

#include "editor_session.h"

#include <wx/bmpbuttn.h>
#include <wx/mediactrl.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

namespace karvel::testing {

class PlaybackPeer : public KarvelFrameCode {
public:
    PlaybackPeer() = delete;

    static wxMediaCtrl* Media(KarvelFrameCode* f) { return f->*(&PlaybackPeer::m_mediaCtrl); }
    static wxTimer* Timer(KarvelFrameCode* f) { return f->*(&PlaybackPeer::m_timer); }
    static wxStopWatch& StopWatch(KarvelFrameCode* f) { return f->*(&PlaybackPeer::m_stopWatch); }
    static bool& SeekPending(KarvelFrameCode* f) { return f->*(&PlaybackPeer::m_seekPending); }
    static wxLongLong_t& ClockStart(KarvelFrameCode* f)
    {
        return f->*(&PlaybackPeer::m_clockStartMs);
    }
    static CueTracker& Cues(KarvelFrameCode* f) { return f->*(&PlaybackPeer::m_cues); }
    static wxLongLong_t& TrackLength(KarvelFrameCode* f)
    {
        return f->*(&PlaybackPeer::m_trackLength);
    }
    static bool& Playing(KarvelFrameCode* f) { return f->*(&PlaybackPeer::m_playing); }
    static wxSlider* Slider(KarvelFrameCode* f) { return f->*(&PlaybackPeer::m_slider); }
    static wxTextCtrl* TimeText(KarvelFrameCode* f) { return f->*(&PlaybackPeer::m_timeText); }
    static wxBitmapButton* PlayButton(KarvelFrameCode* f)
    {
        return f->*(&PlaybackPeer::m_playButton);
    }
    static wxBitmapButton* PauseButton(KarvelFrameCode* f)
    {
        return f->*(&PlaybackPeer::m_pauseButton);
    }
    static wxMenu* EditMenu(KarvelFrameCode* f) { return f->*(&PlaybackPeer::m_editMenu); }
    static wxMenu* PlaybackMenu(KarvelFrameCode* f) { return f->*(&PlaybackPeer::m_playbackMenu); }
    static void ResetHistory(KarvelFrameCode* f) { (f->*(&PlaybackPeer::ResetTableHistory))(); }
};

// Presses the space bar on the real keyboard path with the table focused.
inline void PressSpaceOn(wxGrid* grid)
{
    grid->SetFocus();
    Flush();
    wxUIActionSimulator keys;
    keys.Char(WXK_SPACE);
}

} // namespace karvel::testing
