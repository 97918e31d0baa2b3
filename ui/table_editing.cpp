// Editing the table: committed cell edits, the context menu with its four
// row commands, and clearing the whole table.
#include "karvel_frame_code.h"

#include "ids.h"
#include "messages.h"
#include "table_commands.h"

#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <memory>

using namespace karvel;

void KarvelFrameCode::OnCellChange(wxGridEvent& event)
{
    if (!CheckTrackOpen()) {
        return;
    }
    // An edit of the entry row appends a new entry row. Appending closes the
    // editor, which commits again: m_inCellChange keeps that from appending twice.
    const int row = event.GetRow();
    if (row + 1 >= m_grid->GetNumberRows() && !m_inCellChange) {
        m_inCellChange = true;
        m_grid->InsertRows(row + 1, 1, true);
        m_grid->ForceRefresh();
        m_inCellChange = false;
    }
    m_modified = true;
    event.Skip();
}

wxMenu* KarvelFrameCode::CreateContextMenu() const
{
    auto* menu = new wxMenu();
    menu->Append(ids::kInsertRow, "Insert row (above this row)", "Insert a row above this row");
    menu->Append(ids::kDeleteRow, "Delete row", "Delete this row");
    menu->AppendSeparator();
    menu->Append(ids::kClearTimeStamps, "Clear time-stamps to end of table",
                 "Delete all time-stamps starting with this row");
    menu->Append(ids::kAddOffset, "Add an offset to next time-stamps",
                 "Add an offset to all time-stamps starting with this row");
    if (m_contextRow >= m_grid->GetNumberRows() - 1) {
        menu->Enable(ids::kDeleteRow, false); // the entry row stays
    }
    return menu;
}

void KarvelFrameCode::OnCellRightClick(wxGridEvent& event)
{
    m_contextRow = event.GetRow();
    std::unique_ptr<wxMenu> menu(CreateContextMenu());
    PopupMenu(menu.get());
}

void KarvelFrameCode::OnInsertRow(wxCommandEvent&)
{
    if (!CheckTrackOpen()) {
        return;
    }
    m_grid->InsertRows(m_contextRow, 1, true);
    m_grid->ForceRefresh();
    m_modified = true;
}

void KarvelFrameCode::OnDeleteRow(wxCommandEvent&)
{
    if (!CheckTrackOpen()) {
        return;
    }
    if (m_contextRow < m_grid->GetNumberRows() - 1) {
        m_grid->DeleteRows(m_contextRow, 1, true);
        m_modified = true;
    }
    m_grid->ForceRefresh();
}

void KarvelFrameCode::OnClearTimeStamps(wxCommandEvent&)
{
    if (!CheckTrackOpen()) {
        return;
    }
    for (int row = m_contextRow; row < m_grid->GetNumberRows(); ++row) {
        m_grid->SetCellValue(row, 0, wxEmptyString);
    }
    m_grid->ForceRefresh();
    m_modified = true;
}

void KarvelFrameCode::OnAddOffset(wxCommandEvent&)
{
    if (!CheckTrackOpen()) {
        return;
    }
    wxTextEntryDialog dialog(this,
                             "Enter the time (in seconds) to add to all time-stamps starting with\n"
                             "the current row. Use a negative number to remove time.",
                             "Add a time offset", wxEmptyString, wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK) {
        return;
    }
    const Offset offset = ParseOffset(dialog.GetValue().utf8_string());
    if (offset.kind == Offset::Empty) {
        return;
    }
    if (offset.kind == Offset::Invalid) {
        wxMessageBox(msg::kInvalidOffset, "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    for (int row = m_contextRow; row < m_grid->GetNumberRows(); ++row) {
        const auto shifted = ShiftedTimeCell(m_grid->GetCellValue(row, 0).utf8_string(), offset.ms);
        if (shifted) {
            m_grid->SetCellValue(row, 0, wxString::FromUTF8(*shifted));
        }
    }
    m_grid->ForceRefresh();
    m_modified = true;
}

void KarvelFrameCode::OnClearTable(wxCommandEvent&)
{
    StopPlayback(); // before the question: playback stops even on No
    const int answer = wxMessageBox("This operation erases the entire table.\nContinue?",
                                    "Unsaved changes", wxYES_NO | wxICON_QUESTION, this);
    if (answer != wxYES) {
        return;
    }
    CommitCellEdit();
    EmptyTable();
    m_modified = true;
}
