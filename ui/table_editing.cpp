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
    // With no track open, the edit is not marked as a change, not recorded in the history and not
    // passed on.
    if (m_trackFile.empty()) {
        // m_committingEdit marks a commit made by the code itself, which gets no message.
        if (!m_committingEdit) {
            CheckTrackOpen(); // the user's own edit: tell why it does not count
        }
        return;
    }
    // An edit of the entry row appends a new entry row.
    const int row = event.GetRow();
    // The last row is always the empty entry row. With rows 0 and 1 holding lyrics and row 2 as
    // the entry row, editing row 2 gives 2 + 1 >= 3, so a new entry row 3 is added.
    KeepEntryRowBelow(row);
    m_modified = true;
    RecordTableChange("Edit", row);
    event.Skip();
}

void KarvelFrameCode::KeepEntryRowBelow(int row)
{
    // Appending closes a cell editor, which commits again: m_inCellChange
    // keeps that commit from appending a second row.
    if (row + 1 >= m_grid->GetNumberRows() && !m_inCellChange) {
        m_inCellChange = true;
        m_grid->InsertRows(row + 1, 1, true);
        m_grid->ForceRefresh();
        m_inCellChange = false;
    }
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
    menu->AppendSeparator();
    menu->Append(ids::kPlayFromContextRow, "Play from here",
                 "Play from a little before the time-stamp of this row");
    // The last row is the entry row, so it cannot be deleted.
    if (m_contextRow >= m_grid->GetNumberRows() - 1) {
        menu->Enable(ids::kDeleteRow, false); // the entry row stays
    }
    // The caller owns the returned menu.
    return menu;
}

void KarvelFrameCode::OnMenuHighlight(wxMenuEvent& event)
{
    wxMenu* menu = event.GetMenu();
    // Popup menus belong to no menu bar, so their help goes to DoGiveHelp here; an item that
    // cannot be found clears the help text.
    if (menu == nullptr || menu->GetMenuBar() != nullptr) {
        event.Skip(); // a menu-bar item: the frame shows its help
        return;
    }
    const wxMenuItem* item = menu->FindItem(event.GetMenuId());
    DoGiveHelp(item != nullptr ? item->GetHelp() : wxString(), true);
}

void KarvelFrameCode::OnCellRightClick(wxGridEvent& event)
{
    // Kept for the row commands, which run after the popup returns and act on this row.
    m_contextRow = event.GetRow();
    std::unique_ptr<wxMenu> menu(CreateContextMenu());
    PopupMenu(menu.get());
}

void KarvelFrameCode::OnInsertRow(wxCommandEvent&)
{
    if (!CheckTrackOpen()) {
        return;
    }
    // The new row goes in at the clicked row, which pushes that row down, so it lands above it;
    // this works on the entry row too.
    m_grid->InsertRows(m_contextRow, 1, true);
    m_grid->ForceRefresh();
    m_modified = true;
    RecordTableChange("Insert Row", m_contextRow); // an empty row: nothing to measure
}

void KarvelFrameCode::OnDeleteRow(wxCommandEvent&)
{
    if (!CheckTrackOpen()) {
        return;
    }
    // The guard repeats the menu's rule: the entry row is never deleted, even if the command
    // arrives another way.
    if (m_contextRow < m_grid->GetNumberRows() - 1) {
        m_grid->DeleteRows(m_contextRow, 1, true);
        m_modified = true;
        RecordTableChange("Delete Row");
    }
    m_grid->ForceRefresh();
}

void KarvelFrameCode::OnClearTimeStamps(wxCommandEvent&)
{
    if (!CheckTrackOpen()) {
        return;
    }
    // Clears from the clicked row through the end of the table, entry row included.
    for (int row = m_contextRow; row < m_grid->GetNumberRows(); ++row) {
        m_grid->SetCellValue(row, 0, wxEmptyString);
    }
    m_grid->ForceRefresh();
    m_modified = true;
    RecordTableChange("Clear Time-stamps");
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
    // An empty answer is treated like Cancel and gives no message.
    if (offset.kind == Offset::Empty) {
        return;
    }
    if (offset.kind == Offset::Invalid) {
        wxMessageBox(msg::kInvalidOffset, "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    // cells[i] holds row m_contextRow + i; with the click on row 4, cells[0] is row 4.
    std::vector<std::string> cells;
    for (int row = m_contextRow; row < m_grid->GetNumberRows(); ++row) {
        cells.push_back(m_grid->GetCellValue(row, 0).utf8_string());
    }
    const auto shifted = ShiftedTimeColumn(cells, offset.ms);
    // An empty result shows the error and leaves every cell as it was.
    if (!shifted) {
        wxMessageBox(msg::kOffsetTooLate, "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    for (size_t i = 0; i < shifted->size(); ++i) {
        // Only cells whose text actually changes are written.
        if ((*shifted)[i] != cells[i]) {
            m_grid->SetCellValue(m_contextRow + static_cast<int>(i), 0,
                                 wxString::FromUTF8((*shifted)[i]));
        }
    }
    m_grid->ForceRefresh();
    m_modified = true;
    RecordTableChange("Add Offset");
}

void KarvelFrameCode::OnClearTable(wxCommandEvent&)
{
    // No open track is required; answering No leaves the table as it was.
    StopPlayback(); // before the question: playback stops even on No
    const int answer = wxMessageBox("This operation erases the entire table.\nContinue?",
                                    "Unsaved changes", wxYES_NO | wxICON_QUESTION, this);
    if (answer != wxYES) {
        return;
    }
    CommitCellEdit();
    EmptyTable();
    m_modified = true;
    RecordTableChange("Clear Table");
}
