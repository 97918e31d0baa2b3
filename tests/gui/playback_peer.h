// The window's playback members, a fixture with the playback track and the
// real keyboard, for the window tests of playback and of the timing aids.
#pragma once

#include "editor_session.h"

#include <wx/bmpbuttn.h>
#include <wx/mediactrl.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/uiaction.h>

namespace karvel::testing {

// The playback members beyond those EditorPeer already reaches (Media,
// Playing, Slider, TimeText).
class PlaybackPeer : public EditorPeer {
public:
    PlaybackPeer() = delete;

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

// The editor with tracks made from the four-second playback track.
class PlaybackSession : public EditorSession {
protected:
    // A track: the given tag bytes in front of the playback track's audio.
    std::string MakePlaybackTrack(const std::string& name, const std::string& tag)
    {
        const std::string path = TrackPath(name);
        WriteFile(path, tag + ReadFile(KARVEL_PLAYBACK_TRACK));
        return path;
    }

    // Waits until the media control reports the open track's length.
    bool WaitForTrackLength()
    {
        return WaitFor([&] { return PlaybackPeer::TrackLength(m_editor) > 0; });
    }
};

// Presses a key (with modifiers) on the real keyboard path with the table
// focused.
inline void PressKeyOn(wxGrid* grid, int key, int modifiers = wxMOD_NONE)
{
    grid->SetFocus();
    Flush();
    wxUIActionSimulator keys;
    keys.Char(key, modifiers);
}

inline void PressSpaceOn(wxGrid* grid)
{
    PressKeyOn(grid, WXK_SPACE);
}

} // namespace karvel::testing
