// Opening a track, saving it, and the state around them: the title, the
// open-track check and the unsaved-changes question.
#include "karvel_frame_code.h"
#include "ids.h"

#include "file_patterns.h"
#include "messages.h"
#include "sylt.h"
#include "track_file.h"
#include "uslt_lyrics.h"

#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/mediactrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

using namespace karvel;

namespace {

// The window title on its own when no track is open, and the part before " - " and the file name
// when one is.
constexpr char kTitle[] = "Karvel Editor";

// The folder of a path: everything before its last '/', so "/music/a.mp3" gives "/music".
wxString FolderPart(const wxString& path)
{
    return path.BeforeLast('/');
}

} // namespace

void KarvelFrameCode::OnOpen(wxCommandEvent&)
{
    // Playback stops before the question, so it stays stopped even when the user cancels and the
    // current track remains open.
    if (!StopAndAskSaveChanges()) {
        return;
    }
    wxFileDialog dialog(this, "Open file...", m_trackFolder, wxEmptyString, TrackWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) {
        return;
    }
    OpenTrack(dialog.GetPath());
}

// Nothing of the window's state changes until the player has loaded the file, so a failed load
// leaves the previous track, its folder and its table as they were.
bool KarvelFrameCode::OpenTrack(const wxString& path)
{
    if (!m_mediaCtrl->Load(path)) {
        wxMessageBox("Failure to open the file for playback.", "Error", wxOK | wxICON_ERROR, this);
        return false;
    }
    m_trackFile = path;
    m_trackFolder = FolderPart(path);
    RememberTrack(path);
    // Cleared before LoadLyrics, which is the only step here that may set it again.
    m_modified = false; // lyrics taken from the USLT frame count as a change
    LoadLyrics();
    UpdateTitle();
    // Runs last, once the table already holds the new track's rows.
    ResetTableHistory();
    return true;
}

bool KarvelFrameCode::LoadLyrics()
{
    // The table is emptied first, so even a failed read leaves none of the previous track's rows.
    EmptyTable();
    const TrackLyrics lyrics = ReadTrackLyrics(m_trackFile.utf8_string(), kLrcTableLayout);
    // Only the three file errors return false; every other status falls through to the notice or
    // the USLT offer below and counts as loaded.
    switch (lyrics.status) {
    case LoadStatus::Loaded:
        InsertRowsAboveEntryRow(RowsFromTableLrc(lyrics.lrc));
        return true;
    case LoadStatus::OpenFailed:
    case LoadStatus::NotRegularFile:
    case LoadStatus::ReadFailed:
        wxMessageBox(wxString::FromUTF8(LoadMessage(lyrics.status)), "Error", wxOK | wxICON_ERROR,
                     this);
        return false;
    default:
        break;
    }
    // No SYLT frame, but LRC text in a USLT frame: offer it instead of the notice.
    const UsltFrame* timed =
        lyrics.status == LoadStatus::NoSylt ? FirstLrcUslt(lyrics.usltFrames) : nullptr;
    // Reached for any status other than NoSylt, or when no USLT frame holds LRC text; answering No
    // leaves the table empty and unmodified.
    if (timed == nullptr) {
        wxMessageBox(wxString::FromUTF8(LoadMessage(lyrics.status)), "Notice",
                     wxOK | wxICON_INFORMATION, this);
    } else if (wxMessageBox(msg::kOfferUsltLyrics, "Question", wxYES_NO | wxICON_QUESTION,
                            this) == wxYES) {
        InsertRowsAboveEntryRow(RowsFromLrcText(timed->text));
        m_modified = true;
    }
    return true;
}

void KarvelFrameCode::UpdateTitle()
{
    if (m_trackFile.empty()) {
        SetTitle(kTitle);
    } else {
        // For "/music/song.mp3" this gives "Karvel Editor - song.mp3".
        SetTitle(wxString(kTitle) + " - " + m_trackFile.AfterLast('/'));
    }
}

bool KarvelFrameCode::CheckTrackOpen()
{
    if (!m_trackFile.empty()) {
        return true;
    }
    wxMessageBox("No track is currently open.\nPlease open an MP3 track first.",
                 "Cannot complete this operation", wxOK | wxICON_INFORMATION, this);
    return false;
}

bool KarvelFrameCode::StopAndAskSaveChanges()
{
    StopPlayback();
    return AskSaveChanges();
}

bool KarvelFrameCode::AskSaveChanges()
{
    // Committed first, so an edit still open in a cell sets m_modified before it is tested.
    CommitCellEdit();
    if (!m_modified) {
        return true;
    }
    // Cancel, Escape and the close box end the command with nothing changed;
    // only No lets the changes go.
    const int answer = wxMessageBox(msg::kAskSaveFirst, "Unsaved changes",
                                    wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
    if (answer == wxNO) {
        return true;
    }
    if (answer != wxYES) {
        return false;
    }
    // A failed or cancelled save returns false, so the caller's command stops as if Cancel had
    // been chosen.
    return SaveTrack(false);
}

void KarvelFrameCode::OnSave(wxCommandEvent&)
{
    CommitCellEdit();
    if (CheckTrackOpen()) {
        SaveTrack(false);
    }
}

void KarvelFrameCode::OnSaveAs(wxCommandEvent&)
{
    CommitCellEdit();
    if (CheckTrackOpen()) {
        SaveTrack(true);
    }
}

bool KarvelFrameCode::SaveTrack(bool saveAs)
{
    m_grid->HideCellEditControl();
    // Captured before any dialog: SaveRows reads from the original file even when writing to a new
    // path, and a failure restores both values.
    const wxString source = m_trackFile;
    const wxString sourceFolder = m_trackFolder;
    if (m_trackFile.empty() || saveAs) {
        wxFileDialog dialog(this, "Save file...", m_trackFolder, m_trackFile.AfterLast('/'),
                            TrackWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                            wxDefaultPosition, wxDefaultSize, "filedlg");
        if (dialog.ShowModal() != wxID_OK) {
            return false;
        }
        m_trackFile = dialog.GetPath();
        m_trackFolder = FolderPart(m_trackFile);
        UpdateTitle();
    }

    SaveOptions options;
    // options.uslt changes from its default only while this menu item is checked.
    if (GetMenuBar()->IsChecked(ids::kUsltOnSave)) {
        options.uslt = UsltForm::Lrc; // a hand-written USLT frame stays
    }
    const SaveResult result =
        SaveRows(source.utf8_string(), m_trackFile.utf8_string(), TableRows(), options);
    if (!result.Saved()) {
        // A failed Save as keeps the track it came from: the edits can
        // still be saved there or elsewhere.
        m_trackFile = source;
        m_trackFolder = sourceFolder;
        UpdateTitle();
        wxMessageBox(wxString::FromUTF8(SaveMessage(result)), "Error", wxOK | wxICON_ERROR, this);
        // When the target file was replaced although the save reports a failure, the code goes on
        // to clear the modified flag and mark the history saved, as after a success.
        if (!result.Replaced()) {
            return false;
        }
    }
    // Time cells left empty do not fail the save; they only bring this notice.
    if (result.emptyStamps > 0) {
        wxMessageBox(msg::kEmptyStamps, "Error", wxOK | wxICON_INFORMATION, this);
    }
    m_modified = false;
    m_history.MarkSaved();
    // Only a save under a new path adds to the recent list; a plain Save keeps the list as it is.
    if (m_trackFile != source) {
        RememberTrack(m_trackFile); // saved under a new name
    }
    return true;
}
