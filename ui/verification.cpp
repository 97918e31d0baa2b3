// Verifying the table and previewing its lyrics as lines.
#include "karvel_frame_code.h"

#include "karvel_app.h"
#include "table_commands.h"

#include <wx/choicdlg.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>

using namespace karvel;

void KarvelFrameCode::OnVerify(wxCommandEvent&)
{
    CommitCellEdit();
    const Verification verification = VerifyRows(TableRows());
    if (!verification.passed) {
        m_grid->SetGridCursor(verification.row, verification.column);
        m_grid->MakeCellVisible(verification.row, 0);
        wxMessageBox(wxString::FromUTF8(verification.message), "Error", wxOK | wxICON_ERROR, this);
        return;
    }

    wxArrayString lines;
    for (const std::string& line : verification.lines) {
        lines.Add(wxString::FromUTF8(line));
    }
    wxSingleChoiceDialog preview(this, "Verification completed successfully. No errors were found.",
                                 "Lyrics preview", lines, nullptr, wxCHOICEDLG_STYLE);
    // The size the user left last time; -1 takes the best size that way.
    wxSize size = wxGetApp().m_previewSize;
    const wxSize best = preview.GetBestSize();
    if (size.GetWidth() == -1) {
        size.SetWidth(best.GetWidth());
    }
    if (size.GetHeight() == -1) {
        size.SetHeight(best.GetHeight());
    }
    preview.SetSize(size);
    preview.ShowModal();
    wxGetApp().m_previewSize = preview.GetSize();
}
