// Undo and redo of the changes to the table. Every command that changes the
// table records the table afterwards; the history (undo_history.h) keeps
// the changed rows and knows when the table is back at its saved state.
#include "karvel_frame_code.h"

#include "ids.h"

#include <wx/grid.h>
#include <wx/menu.h>

using namespace karvel;

void KarvelFrameCode::RecordTableChange(const char* action, int changedRow)
{
    if (!m_history.Record(action, TableRows())) {
        return;
    }
    UpdateUndoMenu();
    if (changedRow >= 0) {
        WidenTimeColumn(changedRow);
    } else {
        FitTimeColumn();
    }
}

void KarvelFrameCode::ResetTableHistory()
{
    m_history.Reset(TableRows(), !m_modified);
    UpdateUndoMenu();
    FitTimeColumn();
}

void KarvelFrameCode::UpdateUndoMenu()
{
    auto label = [](const char* verb, const std::string& action, const char* key) {
        wxString text = verb;
        if (!action.empty()) {
            text += " " + wxString::FromUTF8(action);
        }
        return text + "\t" + key;
    };
    m_editMenu->SetLabel(ids::kUndo, label("&Undo", m_history.UndoAction(), "Ctrl+Z"));
    m_editMenu->SetLabel(ids::kRedo, label("&Redo", m_history.RedoAction(), "Ctrl+Y"));
}

void KarvelFrameCode::OnUndo(wxCommandEvent&)
{
    CommitCellEdit();
    if (!m_history.CanUndo()) {
        return;
    }
    ReplaceRows(m_history.Undo());
    m_modified = m_history.Modified();
    UpdateUndoMenu();
    FitTimeColumn();
}

void KarvelFrameCode::OnRedo(wxCommandEvent&)
{
    CommitCellEdit();
    if (!m_history.CanRedo()) {
        return;
    }
    ReplaceRows(m_history.Redo());
    m_modified = m_history.Modified();
    UpdateUndoMenu();
    FitTimeColumn();
}
