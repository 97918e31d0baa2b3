// Closing the track, leaving the program, and the Help menu: the user
// guide, the tip of the day and the About box.
#include "karvel_frame_code.h"

#include "karvel_app.h"
#include "mailcap.h"
#include "messages.h"
#include "pictures.h"

#include <wx/aboutdlg.h>
#include <wx/bmpbuttn.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/log.h>
#include <wx/mediactrl.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

using namespace karvel;

namespace {

// The program's web site, shown as a link in the About box.
constexpr char kWebSite[] = "https://karveleditor.example.org/";

constexpr char kGuideFile[] = "karveleditor.pdf";
constexpr char kPdfType[] = "application/pdf";

// Runs a command line through /bin/sh with wxExecute's flags.
long RunShell(const std::string& command, int flags)
{
    const wxString line = wxString::FromUTF8(command);
    const wxString shell = "/bin/sh";
    const wxString option = "-c";
    const wchar_t* argv[] = {shell.wc_str(), option.wc_str(), line.wc_str(), nullptr};
    return wxExecute(argv, flags);
}

// A mailcap test is a quick check such as test -n "$DISPLAY": waited for,
// passed when it exits with 0.
bool TestPasses(const std::string& command)
{
    return RunShell(command, wxEXEC_SYNC | wxEXEC_NOEVENTS) == 0;
}

} // namespace

void KarvelFrameCode::OnCloseTrack(wxCommandEvent&)
{
    CommitCellEdit();
    // Playback stops before the question, and stays stopped if the close
    // goes no further.
    if (!StopAndAskSaveChanges()) {
        return;
    }
    m_trackFile.clear();
    m_trackFolder.clear();
    UpdateTitle();
    EmptyTable();
    m_playButton->Disable();
    m_pauseButton->Disable();
    m_slider->Disable();
    m_slider->SetValue(0);
    m_timeText->Disable();
    m_timeText->SetValue(wxEmptyString);
    m_modified = false;
    ResetTableHistory();
}

void KarvelFrameCode::OnExit(wxCommandEvent&)
{
    Close(true); // OnClose asks, stores the settings and lets the window go
}

void KarvelFrameCode::OnUserGuide(wxCommandEvent&)
{
    // The guide's existence is not checked: the viewer reports a missing
    // file itself. Failures stay silent, the toolkit's messages included.
    wxLogNull quiet;
    const wxString guide = wxGetApp().m_docDir + "/" + kGuideFile;
    const std::string command =
        app::MailcapViewCommand(m_mailcapPath.utf8_string(), kPdfType, guide.utf8_string(),
                                TestPasses);
    if (!command.empty()) {
        RunShell(command, wxEXEC_ASYNC); // the viewer is not waited for
    } else if (m_openDocument) {
        m_openDocument(guide);
    }
}

void KarvelFrameCode::OnTips(wxCommandEvent&)
{
    wxGetApp().ShowTips(this); // stored with the other settings when the window closes
}

void KarvelFrameCode::OnAbout(wxCommandEvent&)
{
    wxAboutDialogInfo info;
    info.SetName(msg::kProgramName);
    info.SetVersion(msg::kProgramVersion);
    info.SetDescription(msg::kProgramDescription);
    info.SetCopyright(wxString::FromUTF8(msg::kCopyright));
    info.SetIcon(PictureBundle(Picture::AboutIcon).GetIcon(wxSize(48, 48)));
    info.SetWebSite(kWebSite, kWebSite);
    // The generic dialog, shown modally: GTK's native one is neither modal
    // nor open to a test that must read and dismiss it.
    wxGenericAboutDialog dialog(info, this);
    dialog.ShowModal();
}
