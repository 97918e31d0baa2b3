// File > Recent tracks: the tracks opened last. The application object
// keeps the list and stores it with the other settings when the window
// closes; this file shows it and opens what the user picks from it.
#include "karvel_frame_code.h"

#include "ids.h"
#include "karvel_app.h"
#include "messages.h"

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

using namespace karvel;

static_assert(ids::kRecentTrackLast - ids::kRecentTrack1 + 1 == app::RecentTracks::kLimit,
              "one menu item for each place in the list");

namespace {

// The item label: its number as the mnemonic, then the path, whose own
// ampersands must not read as mnemonics.
wxString RecentItemLabel(size_t index, const wxString& path)
{
    wxString escaped = path;
    escaped.Replace("&", "&&");
    return wxString::Format("&%zu %s", index + 1, escaped);
}

} // namespace

void KarvelFrameCode::AddRecentMenu()
{
    m_recentMenu = new wxMenu();
    // Right below Open, where desktop programs put it.
    m_fileMenu->Insert(1, ids::kRecentTracks, "Recent &tracks", m_recentMenu,
                       "Open one of the tracks opened last");
    UpdateRecentMenu();
}

void KarvelFrameCode::UpdateRecentMenu()
{
    while (m_recentMenu->GetMenuItemCount() > 0) {
        m_recentMenu->Destroy(m_recentMenu->FindItemByPosition(0));
    }
    const std::vector<std::string>& paths = wxGetApp().m_recentTracks.Paths();
    if (paths.empty()) {
        m_recentMenu->Append(ids::kNoRecentTracks, "No recent tracks")->Enable(false);
        return;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        const wxString path = wxString::FromUTF8(paths[i]);
        m_recentMenu->Append(ids::kRecentTrack1 + static_cast<int>(i), RecentItemLabel(i, path),
                             path);
    }
}

void KarvelFrameCode::RememberTrack(const wxString& path)
{
    wxGetApp().m_recentTracks.Add(path.utf8_string());
    UpdateRecentMenu();
}

void KarvelFrameCode::OnRecentTrack(wxCommandEvent& event)
{
    const size_t index = static_cast<size_t>(event.GetId() - ids::kRecentTrack1);
    const std::vector<std::string>& paths = wxGetApp().m_recentTracks.Paths();
    if (index >= paths.size()) {
        return;
    }
    const std::string path = paths[index];
    // Checked before the unsaved-changes question: nothing to ask about
    // when there is nothing to open.
    if (!wxFileName::FileExists(wxString::FromUTF8(path))) {
        wxGetApp().m_recentTracks.Remove(path);
        UpdateRecentMenu();
        wxMessageBox(wxString::FromUTF8(msg::RecentTrackMissing(path)), "Recent tracks",
                     wxOK | wxICON_WARNING, this);
        return;
    }
    if (StopAndAskSaveChanges()) {
        OpenTrack(wxString::FromUTF8(path));
    }
}
