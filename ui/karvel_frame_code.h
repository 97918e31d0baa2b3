// The main window's logic: the media control, the 100 ms timer, the editor
// state, and the handlers that give the commands their behaviour. Each group
// of handlers lives in a source file of its own.
#pragma once

#include "karvel_frame.h"

#include <wx/stopwatch.h>
#include <wx/timer.h>

class wxKeyEvent;
class wxMediaCtrl;
class wxMediaEvent;
class wxTimerEvent;

class KarvelFrameCode : public KarvelFrame {
public:
    KarvelFrameCode(const wxString& title, const wxSize& size);
    ~KarvelFrameCode() override;

protected:
    void OnClose(wxCloseEvent& event) override;

    void OnMediaStop(wxMediaEvent& event);
    void OnMediaLoaded(wxMediaEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxMediaCtrl* m_mediaCtrl;
    wxTimer* m_timer;
    int m_contextRow = 0;
    wxString m_trackFile;
    wxString m_trackFolder;
    bool m_modified = false;
    bool m_inCellChange = false;
    wxLongLong_t m_trackLength = 0;
    bool m_playing = false;
    wxStopWatch m_stopWatch;
    int m_cueTime = 0;
    int m_cueRow = -1;
    int m_highlightRow = -1;
    int m_fadeSteps = 0;

private:
    void ConnectOwnHandlers(bool connect);
};
