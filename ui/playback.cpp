// Playback and synchronisation. The time text of the window is here; the
// playback commands themselves come later, and until then the media and
// timer notifications pass on untouched.
#include "karvel_frame_code.h"

#include "karvel_app.h"
#include "table_commands.h"

#include <wx/mediactrl.h>

wxLongLong_t KarvelFrameCode::FormatTimeStamp(wxLongLong_t position, wxString& text)
{
    if (position == -1) {
        position = wxGetApp().m_syncTimer ? m_stopWatch.Time() / 10 : m_mediaCtrl->Tell() / 10;
    }
    text = wxString::FromUTF8(karvel::FormatCentiseconds(position));
    return position;
}

void KarvelFrameCode::OnMediaStop(wxMediaEvent& event) { event.Skip(); }
void KarvelFrameCode::OnMediaLoaded(wxMediaEvent& event) { event.Skip(); }
void KarvelFrameCode::OnKeyDown(wxKeyEvent& event) { event.Skip(); }
void KarvelFrameCode::OnTimer(wxTimerEvent& event) { event.Skip(); }
