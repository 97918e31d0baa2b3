// Importing an LRC file into the table and exporting the track's stored
// SYLT frame to an LRC file. The engine does the file work; these handlers
// ask, call it once, and report.
#include "karvel_frame_code.h"

#include "file_patterns.h"
#include "lrc_exchange.h"
#include "messages.h"
#include "path_names.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

using namespace karvel;

namespace {

// The LRC file proposed for the track: its name with the extension "lrc".
// The dialogs start in the track's folder, so folder and name make the
// full path beside the track.
wxString ProposedLrcName(const wxString& trackFile)
{
    return wxString::FromUTF8(LrcPathFor(trackFile.utf8_string())).AfterLast('/');
}

} // namespace

void KarvelFrameCode::OnImportLrc(wxCommandEvent&)
{
    if (!CheckTrackOpen()) {
        return;
    }
    CommitCellEdit();
    wxFileDialog dialog(this, "Import file...", m_trackFolder, ProposedLrcName(m_trackFile),
                        LrcWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) {
        return;
    }
    ImportLrcPath(dialog.GetPath().utf8_string());
}

bool KarvelFrameCode::ImportLrcPath(const std::string& path)
{
    const LrcImport imported = ImportLrcFile(path);
    if (imported.status != ImportStatus::Imported) {
        wxMessageBox(wxString::FromUTF8(ImportMessage(imported.status, path, imported.error)), "Error",
                     wxOK | wxICON_ERROR, this);
        return false;
    }
    // No question about unsaved edits: the import replaces the table and
    // counts as a change of its own, saved or dropped like any other.
    EmptyTable();
    InsertRowsAboveEntryRow(imported.rows);
    m_modified = true;
    RecordTableChange("Import LRC");
    return true;
}

bool KarvelFrameCode::DropFile(const wxString& path)
{
    if (HasExtension(path.utf8_string(), "mp3")) {
        return StopAndAskSaveChanges() && OpenTrack(path);
    }
    if (HasExtension(path.utf8_string(), "lrc")) {
        if (!CheckTrackOpen()) {
            return false;
        }
        CommitCellEdit();
        return ImportLrcPath(path.utf8_string());
    }
    return false;
}

void KarvelFrameCode::OnExportLrc(wxCommandEvent&)
{
    CommitCellEdit();
    if (!CheckTrackOpen()) {
        return;
    }
    if (m_modified && wxMessageBox(msg::kAskExportUnsaved, "Unsaved changes",
                                   wxYES_NO | wxICON_QUESTION, this) != wxYES) {
        return;
    }
    wxFileDialog dialog(this, "Export file...", m_trackFolder, ProposedLrcName(m_trackFile),
                        LrcWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) {
        return;
    }
    // What the track holds, not the table; no message reports success.
    const ExportResult result =
        ExportLrcFile(m_trackFile.utf8_string(), dialog.GetPath().utf8_string());
    if (!result.Exported()) {
        wxMessageBox(wxString::FromUTF8(ExportMessage(result)), "Error", wxOK | wxICON_ERROR,
                     this);
    }
}
