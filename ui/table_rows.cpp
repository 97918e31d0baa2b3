// The lyrics table as the editor's document: reading it as rows, filling it
// and emptying it; whole tables cross between cells and UTF-8 rows here.
#include "grid_time_column.h"
#include "karvel_frame_code.h"

#include <wx/grid.h>

using karvel::LyricRow;

void KarvelFrameCode::CommitCellEdit()
{
    // Ends the edit: saves the editor's value into the cell (one change
    // notification) and closes the editor. Saving and only hiding it would
    // leave the editor enabled with its text, and the next commit would
    // write that stale text again into whatever cell the cursor is on.
    if (m_grid->IsCellEditControlEnabled()) {
        m_committingEdit = true;
        m_grid->DisableCellEditControl();
        m_committingEdit = false;
    }
}

std::vector<LyricRow> KarvelFrameCode::TableRows() const
{
    std::vector<LyricRow> rows;
    rows.reserve(m_grid->GetNumberRows());
    for (int row = 0; row < m_grid->GetNumberRows(); ++row) {
        rows.push_back({m_grid->GetCellValue(row, 0).utf8_string(),
                        m_grid->GetCellValue(row, 1).utf8_string()});
    }
    return rows;
}

void KarvelFrameCode::EmptyTable()
{
    m_grid->ClearGrid();
    if (m_grid->GetNumberRows() > 1) {
        m_grid->DeleteRows(0, m_grid->GetNumberRows() - 1, true);
    }
}

void KarvelFrameCode::InsertRowsAboveEntryRow(const std::vector<LyricRow>& rows)
{
    if (rows.empty()) {
        return;
    }
    const int first = m_grid->GetNumberRows() - 1;
    m_grid->InsertRows(first, static_cast<int>(rows.size()), true);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = first + static_cast<int>(i);
        m_grid->SetCellValue(row, 0, wxString::FromUTF8(rows[i].time));
        m_grid->SetCellValue(row, 1, wxString::FromUTF8(rows[i].text));
    }
}

void KarvelFrameCode::ReplaceRows(const karvel::RowReplacement& replacement)
{
    if (replacement.removeCount > 0) {
        m_grid->DeleteRows(replacement.first, replacement.removeCount, true);
    }
    if (!replacement.rows.empty()) {
        m_grid->InsertRows(replacement.first, static_cast<int>(replacement.rows.size()), true);
    }
    for (size_t i = 0; i < replacement.rows.size(); ++i) {
        const int row = replacement.first + static_cast<int>(i);
        m_grid->SetCellValue(row, 0, wxString::FromUTF8(replacement.rows[i].time));
        m_grid->SetCellValue(row, 1, wxString::FromUTF8(replacement.rows[i].text));
    }
    m_grid->ForceRefresh();
}

int GridTimeColumn::RowCount() const
{
    return m_grid.GetNumberRows();
}

std::string GridTimeColumn::TimeCell(int row) const
{
    return m_grid.GetCellValue(row, 0).utf8_string();
}
