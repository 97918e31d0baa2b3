// The application object: works out the folders, reads the settings,
// creates the main window and shows the tip of the day. The main window
// reaches it through wxGetApp() for the settings it keeps while running.
#pragma once

#include <wx/app.h>
#include <wx/gdicmn.h>

#include "recent_tracks.h"
#include "timing_aids.h"

#include <memory>

class IniProfile;

class KarvelEditorApp : public wxApp {
public:
    KarvelEditorApp();
    ~KarvelEditorApp() override;

    bool OnInit() override;

    // Reads the settings; frameSize receives the stored main-window
    // size, -1 x -1 when none is stored.
    void LoadSettings(wxSize* frameSize);

    // Writes the settings; called by the main window when it closes.
    void SaveSettings(const wxSize& frameSize);

    // Shows the tip dialog modally from m_tipIndex, with its check box
    // ticked; m_tipIndex becomes the next tip's line, or -1 when the user
    // cleared the check box.
    void ShowTips(wxWindow* parent);

    std::unique_ptr<IniProfile> m_settings;
    long m_tipIndex = 0;      // next tip to show; negative: no tips at start-up
    wxString m_exeDir;        // folder of the running executable
    wxString m_docDir;        // where the tips file and the user guide are
    wxString m_userDataDir;   // per-user folder of the settings file
    bool m_syncTimer = false; // stamp with the window's stopwatch instead of the media position
    wxSize m_previewSize{320, 240};
    long m_leadInMs = karvel::kDefaultLeadInMs; // playing from a row starts this long before its stamp
    long m_stepMs = karvel::kDefaultStepMs;     // a step back or forward while playing
    bool m_usltOnSave = false; // a save also writes the lyrics as LRC into USLT
    karvel::app::RecentTracks m_recentTracks; // File > Recent tracks, newest first
};

wxDECLARE_APP(KarvelEditorApp);
