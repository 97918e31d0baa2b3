#include "karvel_app.h"

#include "ini_profile.h"
#include "karvel_frame_code.h"
#include "settings_rules.h"
#include "user_folders.h"
#include "timing_aids.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/tipdlg.h>

using namespace karvel;

namespace {

constexpr char kSettingsFile[] = "karveleditor.ini";
constexpr char kTipsFile[] = "karveleditor.tips";

wxSize ToWxSize(app::StoredSize size)
{
    return wxSize(static_cast<int>(size.width), static_cast<int>(size.height));
}

} // namespace

KarvelEditorApp::KarvelEditorApp() = default;
KarvelEditorApp::~KarvelEditorApp() = default;

bool KarvelEditorApp::OnInit()
{
    // Start-up reports nothing: a folder or file that cannot be made or read
    // leaves the defaults, and the toolkit's log would show its own box.
    wxLogNull quiet;
    wxStandardPaths& paths = wxStandardPaths::Get();
    const wxString exePath = paths.GetExecutablePath();
    m_exeDir = exePath.BeforeLast('/');
    m_docDir = wxString::FromUTF8(app::ChooseDocDir(
        m_exeDir.utf8_string(), [](const std::string& dir) { return wxDirExists(wxString::FromUTF8(dir)); }));

    // Settings follow the XDG layout: $XDG_CONFIG_HOME, or ~/.config, then
    // the application name.
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    m_userDataDir = paths.GetUserConfigDir() + "/" +
                    wxString::FromUTF8(app::ApplicationName(exePath.utf8_string()));
    // With all its parents: on a new account even ~/.config may be missing.
    // Without the folder the settings are simply not kept.
    app::MakeFolderWithParents(m_userDataDir.utf8_string());
    m_settings = std::make_unique<IniProfile>(m_userDataDir + "/" + kSettingsFile);

    wxSize frameSize;
    LoadSettings(&frameSize);
    if (frameSize == wxSize(-1, -1)) {
        frameSize = wxSize(500, 400);
    }
    auto* frame = new KarvelFrameCode("Karvel Editor", frameSize);
    frame->Show(true);
    // "karveleditor TRACK.mp3", as a file manager's "Open with" runs it.
    if (argc > 1) {
        wxFileName track(argv[1]);
        track.MakeAbsolute();
        frame->OpenTrack(track.GetFullPath());
    }
    if (m_tipIndex >= 0) {
        frame->Update(); // drawn before the modal dialog opens
        ShowTips(frame);
    }
    return true;
}

void KarvelEditorApp::ShowTips(wxWindow* parent)
{
    // A negative index wraps to the first line in the provider.
    std::unique_ptr<wxTipProvider> tips(
        wxCreateFileTipProvider(m_docDir + "/" + kTipsFile, static_cast<size_t>(m_tipIndex)));
    const bool keepShowing = wxShowTip(parent, tips.get(), true);
    m_tipIndex = keepShowing ? static_cast<long>(tips->GetCurrentTip()) : -1;
}

void KarvelEditorApp::LoadSettings(wxSize* frameSize)
{
    m_tipIndex = m_settings->GetLong("Settings", "tip");
    m_syncTimer = m_settings->GetLong("Settings", "synctimer") != 0;
    m_usltOnSave = m_settings->GetLong("Settings", "usltonsave") != 0;
    m_previewSize = ToWxSize(app::ParseStoredSize(
        m_settings->GetString("Position", "preview", "").utf8_string(), {320, 240}));
    *frameSize = ToWxSize(app::ParseStoredSize(
        m_settings->GetString("Position", "frame", "").utf8_string(), {-1, -1}));
    m_leadInMs = static_cast<long>(karvel::TimingSetting(
        m_settings->GetString("Timing", "leadin", "").utf8_string(), karvel::kDefaultLeadInMs));
    m_stepMs = static_cast<long>(karvel::TimingSetting(
        m_settings->GetString("Timing", "step", "").utf8_string(), karvel::kDefaultStepMs));
    std::vector<std::string> recent;
    for (size_t i = 0; i < app::RecentTracks::kLimit; ++i) {
        recent.push_back(m_settings
                             ->GetString(app::kRecentSection, app::RecentTrackKey(i), "")
                             .utf8_string());
    }
    m_recentTracks = app::RecentTracks::FromStored(recent);
}

void KarvelEditorApp::SaveSettings(const wxSize& frameSize)
{
    m_settings->PutLong("Settings", "tip", m_tipIndex);
    m_settings->PutLong("Settings", "synctimer", m_syncTimer ? 1 : 0);
    m_settings->PutLong("Settings", "usltonsave", m_usltOnSave ? 1 : 0);
    m_settings->PutString("Position", "frame",
                          app::FormatStoredSize(frameSize.GetWidth(), frameSize.GetHeight()));
    m_settings->PutString("Position", "preview",
                          app::FormatStoredSize(m_previewSize.GetWidth(), m_previewSize.GetHeight()));
    m_settings->PutLong("Timing", "leadin", m_leadInMs);
    m_settings->PutLong("Timing", "step", m_stepMs);
    // Keys past the end of the list are emptied where they hold a path:
    // one left over from a longer list would come back at the next start.
    const std::vector<std::string>& recent = m_recentTracks.Paths();
    for (size_t i = 0; i < app::RecentTracks::kLimit; ++i) {
        const wxString key = app::RecentTrackKey(i);
        if (i < recent.size()) {
            m_settings->PutString(app::kRecentSection, key, wxString::FromUTF8(recent[i]));
        } else if (!m_settings->GetString(app::kRecentSection, key, "").empty()) {
            m_settings->PutString(app::kRecentSection, key, "");
        }
    }
}
