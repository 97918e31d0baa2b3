// The widths of the table's columns: the lyrics column fills the width the
// window gives the table, the time column is as wide as the widest time it
// shows, and a width the user drags is kept while the window lives. The
// rules are toolkit-free (column_layout.h); these handlers measure and apply.
#include "karvel_frame_code.h"

#include <wx/grid.h>

#include <algorithm>

namespace {

bool IsLayoutColumn(int column)
{
    return column == karvel::ColumnLayout::Time || column == karvel::ColumnLayout::Lyrics;
}

} // namespace

void KarvelFrameCode::OnTableSize(wxSizeEvent& event)
{
    ApplyColumnWidths();
    event.Skip(); // the table lays out its own windows
}

void KarvelFrameCode::OnColumnDragged(wxGridSizeEvent& event)
{
    event.Skip();
    const int column = event.GetRowOrCol();
    if (column == m_columnReleased) {
        m_columnReleased = -1; // the report that follows a double-click
        return;
    }
    if (IsLayoutColumn(column)) {
        m_columns.Dragged(static_cast<karvel::ColumnLayout::Column>(column),
                          m_grid->GetColSize(column));
        ApplyColumnWidths();
    }
}

void KarvelFrameCode::OnColumnAutoSize(wxGridSizeEvent& event)
{
    // A double-click on a column's border. Left alone, the table would fit
    // the column to its label only; here the column gets its automatic
    // width back. The table then reports the width as after a drag.
    const int column = event.GetRowOrCol();
    if (!IsLayoutColumn(column)) {
        event.Skip();
        return;
    }
    m_columns.Release(static_cast<karvel::ColumnLayout::Column>(column));
    m_columnReleased = column;
    if (column == karvel::ColumnLayout::Time) {
        FitTimeColumn();
    } else {
        ApplyColumnWidths();
    }
}

int KarvelFrameCode::TextWidth(const wxString& text, const wxFont& font) const
{
    int width = 0;
    int height = 0;
    m_grid->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    return width;
}

void KarvelFrameCode::FitTimeColumn()
{
    const wxFont font = m_grid->GetDefaultCellFont();
    int widest = TextWidth(m_grid->GetColLabelValue(0), m_grid->GetLabelFont());
    for (int row = 0; row < m_grid->GetNumberRows(); ++row) {
        const wxString text = m_grid->GetCellValue(row, 0);
        if (!text.empty()) {
            widest = std::max(widest, TextWidth(text, font));
        }
    }
    m_columns.FitTime(widest);
    ApplyColumnWidths();
}

void KarvelFrameCode::WidenTimeColumn(int row)
{
    const wxString text = m_grid->GetCellValue(row, 0);
    if (text.empty()) {
        return;
    }
    m_columns.WidenTime(TextWidth(text, m_grid->GetDefaultCellFont()));
    ApplyColumnWidths();
}

void KarvelFrameCode::ApplyColumnWidths()
{
    // The grid's client area holds the row labels (hidden here) and the columns.
    m_columns.SetClientWidth(m_grid->GetClientSize().GetWidth() - m_grid->GetRowLabelSize());
    const int widths[] = {m_columns.TimeWidth(), m_columns.LyricsWidth()};
    for (int column = 0; column < 2; ++column) {
        if (m_grid->GetColSize(column) != widths[column]) {
            m_grid->SetColSize(column, widths[column]);
        }
    }
}
