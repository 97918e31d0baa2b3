// The main window as the editor starts it: its controls with their names and
// identifiers, the lyrics table, the disabled playback row, and how a resize
// shares out the extra room.
#include "app_session.h"
#include "editor_session.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/grid.h>
#include <wx/mediactrl.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/toolbar.h>

namespace karvel::testing {
namespace {

// Fixture that starts the main window and caches the five controls every test checks. A fatal
// failure in SetUp skips the test body, so the bodies use these pointers without null checks.
class MainWindowTest : public AppSession {
protected:
    void SetUp() override
    {
        AppSession::SetUp();
        // The settings file is written before Start(), the call that brings up the window, so the
        // file is already in place when the window comes up.
        WriteSettings("[Settings]\ntip=-1\n");
        // A null result means there is no window to test; the ASSERT ends SetUp here, before any
        // lookup runs against a null m_frame.
        ASSERT_NE(Start(), nullptr);
        m_grid = Find<wxGrid>("grid");
        m_slider = Find<wxSlider>("slider");
        m_timeText = Find<wxTextCtrl>("text");
        // Play and pause are found by identifier rather than by name because both carry the same
        // name, "button" (checked below), so a name lookup could not tell them apart.
        m_play = dynamic_cast<wxBitmapButton*>(wxWindow::FindWindowById(1004, m_frame));
        m_pause = dynamic_cast<wxBitmapButton*>(wxWindow::FindWindowById(1005, m_frame));
        // One combined check, because each lookup has already reported its own miss. FindNamed
        // does that for the named controls, and the cast yields null for a wrong type or a missing
        // identifier.
        ASSERT_TRUE(m_grid && m_slider && m_timeText && m_play && m_pause);
    }

    // Searches m_frame unless another parent is given, which lets a test look inside a second
    // window. On a miss, FindNamed records a non-fatal failure and returns null, so callers that
    // dereference the result still need an ASSERT.
    template <typename T>
    T* Find(const char* name, wxWindow* parent = nullptr)
    {
        return karvel::testing::FindNamed<T>(name, parent != nullptr ? parent : m_frame);
    }

    wxGrid* m_grid = nullptr;
    wxSlider* m_slider = nullptr;
    wxTextCtrl* m_timeText = nullptr;
    wxBitmapButton* m_play = nullptr;
    wxBitmapButton* m_pause = nullptr;
};

TEST_F(MainWindowTest, FrameIsATopLevelWindowNamedFrame)
{
    EXPECT_EQ(m_frame->GetName(), "frame");
    EXPECT_EQ(m_frame->GetParent(), nullptr);
    EXPECT_TRUE(m_frame->HasFlag(wxDEFAULT_FRAME_STYLE));
    EXPECT_TRUE(m_frame->HasFlag(wxTAB_TRAVERSAL));
    EXPECT_EQ(m_frame->GetMinSize(), wxDefaultSize);
    EXPECT_EQ(m_frame->GetMaxSize(), wxDefaultSize);
    // The frame is expected to keep the system's button-face colour rather than a colour of its
    // own.
    EXPECT_EQ(m_frame->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // FALLBACK_NONE accepts only an icon that is exactly 32 x 32, so a scaled neighbour from the
    // bundle does not count.
    const wxIcon icon = m_frame->GetIcons().GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NONE);
    ASSERT_TRUE(icon.IsOk()) << "a 32 x 32 window icon";
    EXPECT_EQ(icon.GetSize(), wxSize(32, 32));
}

TEST_F(MainWindowTest, ControlsCarryTheirNamesAndIdentifiers)
{
    auto* line = Find<wxStaticLine>("staticLine");
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->IsVertical());

    // SCOPED_TRACE adds the button's identifier to each failure, since the name cannot tell the
    // two buttons apart.
    for (wxBitmapButton* button : {m_play, m_pause}) {
        SCOPED_TRACE(button->GetId());
        EXPECT_EQ(button->GetName(), "button");
        EXPECT_EQ(button->GetBitmapLabel().GetSize(), wxSize(16, 16));
    }
    EXPECT_EQ(m_slider->GetId(), 1006);
    EXPECT_EQ(m_slider->GetMin(), 0);
    EXPECT_EQ(m_slider->GetMax(), 100);
    EXPECT_EQ(m_slider->GetValue(), 0);
    EXPECT_FALSE(m_slider->HasFlag(wxSL_VERTICAL));
    EXPECT_TRUE(m_timeText->HasFlag(wxTE_RIGHT));
    EXPECT_FALSE(m_timeText->IsMultiLine());
    // Only a lower bound: the window may widen the field past 70 to fit its font.
    EXPECT_GE(m_timeText->GetSize().GetWidth(), 70) << "see TheTimeFieldShowsWholeTimes";

    wxStatusBar* status = m_frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetName(), "status_line");
    EXPECT_EQ(status->GetFieldsCount(), 1);
    EXPECT_TRUE(status->HasFlag(wxSTB_SIZEGRIP));
    EXPECT_EQ(status->GetStatusText(0), "") << "the program writes nothing there itself";

    ASSERT_NE(m_frame->GetToolBar(), nullptr);
    EXPECT_EQ(m_frame->GetToolBar()->GetName(), "toolbar");

    // The player makes no sound on its own and takes no room.
    auto* media = dynamic_cast<wxMediaCtrl*>(wxWindow::FindWindowById(1100, m_frame));
    // The player is looked up by identifier, and the ASSERT stops the test before the pointer is
    // dereferenced.
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->GetName(), "mediaCtrl");
    EXPECT_EQ(media->GetContainingSizer(), nullptr);
    EXPECT_FALSE(media->IsShown());
    EXPECT_EQ(media->GetState(), wxMEDIASTATE_STOPPED);

}

TEST_F(MainWindowTest, PlaybackRowStartsDisabledWhileMenusAndToolsWork)
{
    EXPECT_FALSE(m_play->IsEnabled());
    EXPECT_FALSE(m_pause->IsEnabled());
    EXPECT_FALSE(m_slider->IsEnabled());
    EXPECT_FALSE(m_timeText->IsEnabled());
    EXPECT_EQ(m_timeText->GetValue(), "");

    wxMenuBar* bar = m_frame->GetMenuBar();
    // Walks every top-level menu and every item in it. Separators are exempt from the enabled
    // check.
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        EXPECT_TRUE(bar->IsEnabledTop(m)) << m;
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            EXPECT_TRUE(item->IsSeparator() || item->IsEnabled()) << item->GetItemLabel();
        }
    }
    wxToolBar* toolBar = m_frame->GetToolBar();
    for (int id : {5000, 5003, 1000, 1001}) {
        EXPECT_TRUE(toolBar->GetToolEnabled(id)) << id;
    }
}

TEST_F(MainWindowTest, TableStartsWithOneEmptyRowAndOnlyColumnWidthsDraggable)
{
    EXPECT_EQ(m_grid->GetNumberRows(), 1);
    ASSERT_EQ(m_grid->GetNumberCols(), 2);
    EXPECT_EQ(m_grid->GetCellValue(0, 0), "");
    EXPECT_EQ(m_grid->GetCellValue(0, 1), "");
    EXPECT_EQ(m_grid->GetColLabelValue(0), "Time");
    EXPECT_EQ(m_grid->GetColLabelValue(1), "Text / Lyrics");
    // The layout starts the columns 80 and 384 wide; in the running window
    // the lyrics column then takes the rest of the table's width.
    EXPECT_EQ(m_grid->GetColSize(0), 80);
    // The lyrics column is expected to fill whatever client width the time column leaves. For
    // example, a client width of 600 gives 600 - 80 = 520.
    EXPECT_EQ(m_grid->GetColSize(1), m_grid->GetClientSize().GetWidth() - 80);
    // A second, throwaway frame shows the widths the layout itself sets, before any stretching by
    // the running window. It is destroyed right after, and Flush() runs the deferred deletion so
    // it does not outlive the test.
    auto* layout = new KarvelFrame("layout", wxSize(500, 400));
    // Passing the throwaway frame as parent keeps the search away from the main window's grid of
    // the same name.
    auto* startGrid = Find<wxGrid>("grid", layout);
    ASSERT_NE(startGrid, nullptr);
    EXPECT_EQ(startGrid->GetColSize(0), 80);
    EXPECT_EQ(startGrid->GetColSize(1), 384);
    layout->Destroy();
    Flush();
    EXPECT_EQ(m_grid->GetColLabelSize(), 30);
    EXPECT_EQ(m_grid->GetRowLabelSize(), 0) << "row labels hidden";
    EXPECT_EQ(m_grid->GetSelectionMode(), wxGrid::wxGridSelectCells);
    EXPECT_TRUE(m_grid->IsEditable());
    EXPECT_TRUE(m_grid->GridLinesEnabled());

    EXPECT_TRUE(m_grid->CanDragColSize(0));
    EXPECT_TRUE(m_grid->CanDragColSize(1));
    EXPECT_FALSE(m_grid->CanDragRowSize(0));
    EXPECT_FALSE(m_grid->CanDragGridSize());
    EXPECT_FALSE(m_grid->CanDragColMove());

    // Starting both at -1 means an out-parameter the call never writes cannot pass as a valid
    // alignment.
    int horiz = -1, vert = -1;
    m_grid->GetColLabelAlignment(&horiz, &vert);
    EXPECT_EQ(horiz, wxALIGN_CENTRE);
    EXPECT_EQ(vert, wxALIGN_CENTRE);
    m_grid->GetDefaultCellAlignment(&horiz, &vert);
    EXPECT_EQ(horiz, wxALIGN_LEFT);
    EXPECT_EQ(vert, wxALIGN_TOP);
}

TEST_F(MainWindowTest, ResizingGivesTheExtraHeightToTheTableAndTheExtraWidthToTheSlider)
{
    // Sizes before the resize; every expectation below is stated relative to these.
    const wxSize grid = m_grid->GetSize();
    const wxSize slider = m_slider->GetSize();
    const wxSize play = m_play->GetSize();
    const wxSize pause = m_pause->GetSize();
    const wxSize time = m_timeText->GetSize();

    m_frame->SetSize(m_frame->GetSize() + wxSize(200, 150));
    m_frame->Layout();
    // The new size reaches the window through the display server.
    WaitFor([&] {
        return m_grid->GetSize().GetHeight() == grid.GetHeight() + 150 &&
               m_slider->GetSize().GetWidth() == slider.GetWidth() + 200;
    }, 10000);
    // Lets any layout events still pending settle before exact sizes are compared.
    Flush();

    EXPECT_EQ(m_grid->GetSize(), grid + wxSize(200, 150));
    EXPECT_EQ(m_slider->GetSize(), slider + wxSize(200, 0));
    EXPECT_EQ(m_play->GetSize(), play);
    EXPECT_EQ(m_pause->GetSize(), pause);
    EXPECT_EQ(m_timeText->GetSize(), time);
    // The row stays below the table, the time field at the right edge.
    EXPECT_GT(m_slider->GetPosition().y, m_grid->GetRect().GetBottom());
    // GetRight() is the last pixel inside the rectangle, so +1 gives its edge, plus a 5-pixel
    // margin. For example, a right pixel of 594 gives 595 + 5 = 600, the client width.
    EXPECT_EQ(m_timeText->GetRect().GetRight() + 1 + 5, m_frame->GetClientSize().GetWidth());
}

TEST_F(MainWindowTest, TheTimeFieldShowsWholeTimes)
{
    // The layout makes the field 70 wide; the window widens it where the
    // font needs more for "00:00.00", and for a long track's length.
    auto* layout = new KarvelFrame("layout", wxSize(500, 400));
    auto* startField = Find<wxTextCtrl>("text", layout);
    ASSERT_NE(startField, nullptr);
    // A fresh frame shows the layout's own width of 70, before the window adjusts the field to the
    // font.
    EXPECT_EQ(startField->GetSize().GetWidth(), 70);
    layout->Destroy();
    Flush();

    auto textWidth = [&](const char* text) { return m_timeText->GetTextExtent(text).x; };
    const int before = m_timeText->GetSize().GetWidth();
    // The margin is the room the field's frame takes around its text. It only means that when the
    // field was actually widened to fit "00:00.00", which is why it is used under the check at
    // 215.
    const int margin = before - textWidth("00:00.00"); // when the field was widened
    EXPECT_GE(before, 70);
    EXPECT_GT(margin, 0) << "the text fits inside the field's frame";

    auto* editor = dynamic_cast<KarvelFrameCode*>(m_frame);
    ASSERT_NE(editor, nullptr);
    const int slider = m_slider->GetSize().GetWidth();
    // 2 * 60 * 60 * 100 is 720000 hundredths of a second, two hours, which the field must show as
    // 120 minutes.
    EditorPeer::RunFitTimeField(editor, 2 * 60 * 60 * 100); // "120:00.00"
    Flush();
    const int wide = m_timeText->GetSize().GetWidth();
    EXPECT_GT(wide, before);
    // When the field stayed at 70, that width came from the layout rather than from text plus
    // margin, so the exact width cannot be predicted.
    if (before > 70) {
        EXPECT_EQ(wide, textWidth("120:00.00") + margin) << "the same frame around the longer text";
    }
    // The slider gives up exactly what the field gained. For example, a field growing from 70 to
    // 90 shrinks a 400-wide slider to 380.
    EXPECT_EQ(m_slider->GetSize().GetWidth(), slider - (wide - before)) << "the slider gives way";
    EXPECT_EQ(m_timeText->GetRect().GetRight() + 1 + 5, m_frame->GetClientSize().GetWidth());

    // 4 * 100 is four seconds, far shorter than before. The field must keep its wider size instead
    // of shrinking back.
    EditorPeer::RunFitTimeField(editor, 4 * 100); // a shorter track after it
    Flush();
    EXPECT_EQ(m_timeText->GetSize().GetWidth(), wide) << "the field does not jump back and forth";
}

} // namespace
} // namespace karvel::testing
