// The widths of the table's columns in the real window: the lyrics column
// fills the table's width as the window changes, the time column fits the
// longest time shown, and a width the user drags stays.
#include "editor_session.h"

#include "column_layout.h"

#include <wx/grid.h>

#include <functional>
#include <ostream>
#include <string>

namespace karvel::testing {
namespace {

// The largest time a SYLT frame holds (2^32 - 1 ms), as the table shows it.
constexpr uint32_t kLatestMs = 4294967295u;
constexpr char kLatestTime[] = "71582:47.30";

class TableColumnsTest : public EditorSession {
protected:
    void SetUp() override
    {
        EditorSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_track = MakeTrack("song.mp3", Tag(3, 0, Frame(3, "SYLT", SyltBody({{"\nOne", 500}}))));
        Open(m_track);
        Flush();
    }

    int TimeWidth() { return Grid()->GetColSize(0); }
    int LyricsWidth() { return Grid()->GetColSize(1); }
    int ClientWidth() { return Grid()->GetClientSize().GetWidth(); }

    // The two columns take exactly the table's width.
    bool ColumnsFill() { return TimeWidth() + LyricsWidth() == ClientWidth(); }

    // How wide text is in the table's cells.
    int CellTextWidth(const std::string& text)
    {
        int width = 0;
        int height = 0;
        const wxFont font = Grid()->GetDefaultCellFont();
        Grid()->GetTextExtent(wxString::FromUTF8(text), &width, &height, nullptr, nullptr, &font);
        return width;
    }

    // Gives the window a new outer size and waits until the table has it.
    void ResizeWindow(const wxSize& size)
    {
        const wxSize before = Grid()->GetSize();
        const wxSize frameBefore = m_frame->GetSize();
        m_frame->SetSize(size);
        const wxSize expected = before + (size - frameBefore);
        ASSERT_TRUE(WaitFor([&] { return Grid()->GetSize() == expected; }, 10000))
            << "the table did not get its new size";
        Flush();
    }

    // The user drags the right edge of column to width: the table sets the
    // width, then tells of it as it does at the end of a drag.
    void DragColumn(int column, int width)
    {
        Grid()->SetColSize(column, width);
        wxGridSizeEvent event(Grid()->GetId(), wxEVT_GRID_COL_SIZE, Grid(), column);
        Grid()->GetEventHandler()->ProcessEvent(event);
    }

    // A double-click on the right border of column, as the table handles
    // it: it asks whether the program sizes the column, fits the column to
    // its label if not, and reports the width as after a drag.
    void DoubleClickBorder(int column)
    {
        wxGridSizeEvent autoSize(Grid()->GetId(), wxEVT_GRID_COL_AUTO_SIZE, Grid(), column);
        if (!Grid()->GetEventHandler()->ProcessEvent(autoSize)) {
            Grid()->AutoSizeColLabelSize(column);
        }
        wxGridSizeEvent sized(Grid()->GetId(), wxEVT_GRID_COL_SIZE, Grid(), column);
        Grid()->GetEventHandler()->ProcessEvent(sized);
    }

    void ClearTable() { wxTEST_DIALOG(Command(ids::kClearTable), ExpectMessage(wxID_YES)); }

    std::string m_track;
};

TEST_F(TableColumnsTest, LyricsColumnFillsTheTableAsTheWindowChanges)
{
    EXPECT_EQ(TimeWidth(), 80);
    EXPECT_TRUE(ColumnsFill()) << TimeWidth() << " + " << LyricsWidth() << " in " << ClientWidth();

    const wxSize sizes[] = {{800, 500}, {600, 400}, {1000, 450}, {500, 400}};
    for (const wxSize& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.x << " x " << size.y);
        ResizeWindow(size);
        EXPECT_EQ(TimeWidth(), 80);
        EXPECT_TRUE(ColumnsFill())
            << TimeWidth() << " + " << LyricsWidth() << " in " << ClientWidth();
    }

    // Too narrow for both: the lyrics column keeps its least width and the
    // table scrolls.
    ResizeWindow({200, 400});
    EXPECT_EQ(LyricsWidth(), kLyricsMinimumWidth);
    EXPECT_GT(TimeWidth() + LyricsWidth(), ClientWidth());
    ResizeWindow({700, 400});
    EXPECT_TRUE(ColumnsFill());
}

TEST_F(TableColumnsTest, LyricsColumnMakesRoomForTheVerticalScrollBar)
{
    const int wide = ClientWidth();
    std::vector<std::pair<std::string, uint32_t>> entries;
    for (uint32_t i = 0; i < 100; ++i) {
        entries.push_back({"\nLine", 1000 * i});
    }
    Open(MakeTrack("long.mp3", Tag(3, 0, Frame(3, "SYLT", SyltBody(entries)))));
    ASSERT_EQ(Grid()->GetNumberRows(), 101);
    // The scroll bar takes its room from the table's client area.
    ASSERT_TRUE(WaitFor([&] { return ClientWidth() < wide; })) << "no vertical scroll bar";
    EXPECT_TRUE(WaitFor([&] { return ColumnsFill(); }))
        << TimeWidth() << " + " << LyricsWidth() << " in " << ClientWidth();

    ClearTable();
    ASSERT_TRUE(WaitFor([&] { return ClientWidth() == wide; })) << "the scroll bar stayed";
    EXPECT_TRUE(WaitFor([&] { return ColumnsFill(); }))
        << TimeWidth() << " + " << LyricsWidth() << " in " << ClientWidth();
}

// The table's cells in a larger font than the usual one: the time column is
// fitted with the font the cells are drawn in, and the longest times need
// more than the column's start width.
class LargeFontColumnsTest : public TableColumnsTest {
protected:
    void SetUp() override
    {
        TableColumnsTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Grid()->SetDefaultCellFont(Grid()->GetDefaultCellFont().Scaled(1.5f));
    }

public: // reached by the cases below
    void OpenLatest() { OpenWithTime(kLatestMs); }
    void OpenWithTime(uint32_t ms)
    {
        Open(MakeTrack("late.mp3", Tag(3, 0, Frame(3, "SYLT", SyltBody({{"\nLate", ms}})))));
    }
    // The latest time an LRC file holds.
    void ImportLatest()
    {
        const std::string lrc = TrackPath("late.lrc");
        WriteFile(lrc, "[99:59.99]Late\n");
        wxTEST_DIALOG(Command(ids::kImportLrc), ExpectFileDialog(lrc));
    }
    void Type(const std::string& text) { ChangeCell(0, 0, text); }
};

// Ways a long time comes into the table.
struct LongTimeCase {
    const char* name;
    std::string time; // the time as the table shows it
    std::function<void(LargeFontColumnsTest*)> bring;
};

void PrintTo(const LongTimeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimeColumnFitTest : public LargeFontColumnsTest,
                          public ::testing::WithParamInterface<LongTimeCase> {};

TEST_P(TimeColumnFitTest, TimeColumnFitsTheLongestTimeAndShrinksBackWhenItGoes)
{
    const LongTimeCase& c = GetParam();
    ASSERT_GE(CellTextWidth(c.time), 80) << "the time must not fit the start width";
    const int lyricsBefore = LyricsWidth();

    c.bring(this);
    ASSERT_EQ(Grid()->GetCellValue(0, 0).utf8_string(), c.time);
    EXPECT_GT(TimeWidth(), CellTextWidth(c.time)) << "the time fits its cell";
    EXPECT_LT(LyricsWidth(), lyricsBefore);
    EXPECT_TRUE(ColumnsFill()) << TimeWidth() << " + " << LyricsWidth() << " in " << ClientWidth();

    // A window resized afterwards keeps the fitted time column.
    const int fitted = TimeWidth();
    ResizeWindow(m_frame->GetSize() + wxSize(100, 0));
    EXPECT_EQ(TimeWidth(), fitted);
    EXPECT_TRUE(ColumnsFill());

    ClearTable();
    EXPECT_EQ(TimeWidth(), 80);
    EXPECT_TRUE(ColumnsFill());

    // Undo brings the long time back, and its width; redo takes both away.
    Command(ids::kUndo);
    EXPECT_EQ(Grid()->GetCellValue(0, 0).utf8_string(), c.time);
    EXPECT_EQ(TimeWidth(), fitted);
    Command(ids::kRedo);
    EXPECT_EQ(TimeWidth(), 80);
    EXPECT_TRUE(ColumnsFill());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TimeColumnFitTest,
    ::testing::Values(
        LongTimeCase{"OpenedTrack", kLatestTime,
                     [](LargeFontColumnsTest* t) { t->OpenLatest(); }},
        LongTimeCase{"ImportedLrc", "99:59.99",
                     [](LargeFontColumnsTest* t) { t->ImportLatest(); }},
        LongTimeCase{"TypedText", "00:00.50 (second chorus)",
                     [](LargeFontColumnsTest* t) { t->Type("00:00.50 (second chorus)"); }}),
    [](const ::testing::TestParamInfo<LongTimeCase>& info) { return info.param.name; });

TEST_F(LargeFontColumnsTest, EveryCommandThatShortensTheLongestTimeNarrowsTheColumn)
{
    struct Case {
        const char* name;
        std::function<void()> command;
        const char* timeAfter;
    };
    const Case cases[] = {
        {"clear time-stamps", [&] { ContextCommand(ids::kClearTimeStamps, 0); }, ""},
        {"delete row", [&] { ContextCommand(ids::kDeleteRow, 0); }, ""},
        {"add offset",
         [&] { wxTEST_DIALOG(ContextCommand(ids::kAddOffset, 0), ExpectTextEntry("-3600")); },
         "63:45.67"},
        {"close", [&] { Command(ids::kCloseTrack); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWithTime(7425670);
        ASSERT_EQ(Grid()->GetCellValue(0, 0), "123:45.67");
        const int wide = TimeWidth();
        ASSERT_GT(wide, 80);
        c.command();
        ASSERT_EQ(Grid()->GetCellValue(0, 0), c.timeAfter);
        EXPECT_LT(TimeWidth(), wide);
        EXPECT_GT(TimeWidth(), CellTextWidth(c.timeAfter));
        if (*c.timeAfter == '\0') {
            EXPECT_EQ(TimeWidth(), 80);
        }
        EXPECT_TRUE(ColumnsFill());
        Modified() = false; // the next open asks nothing
    }
}

TEST_F(TableColumnsTest, DraggedLyricsWidthStaysWhileTheTimeColumnStillFits)
{
    DragColumn(1, 250);
    ResizeWindow({800, 500});
    EXPECT_EQ(LyricsWidth(), 250);
    ResizeWindow({450, 400});
    EXPECT_EQ(LyricsWidth(), 250);
    EXPECT_EQ(TimeWidth(), 80);

    ChangeCell(0, 0, "00:00.50 (second chorus)");
    EXPECT_GT(TimeWidth(), CellTextWidth("00:00.50 (second chorus)"));
    EXPECT_EQ(LyricsWidth(), 250);
}

TEST_F(TableColumnsTest, DraggedTimeWidthStaysAndTheLyricsFillTheRest)
{
    DragColumn(0, 150);
    EXPECT_EQ(TimeWidth(), 150);
    EXPECT_TRUE(ColumnsFill());

    ChangeCell(0, 0, "00:00.50 (the second chorus, sung twice)");
    EXPECT_EQ(TimeWidth(), 150) << "a dragged width is not fitted";
    ClearTable();
    EXPECT_EQ(TimeWidth(), 150);

    ResizeWindow({800, 500});
    EXPECT_EQ(TimeWidth(), 150);
    EXPECT_TRUE(ColumnsFill());
}

TEST_F(TableColumnsTest, DoubleClickOnABorderGivesTheColumnItsAutomaticWidthBack)
{
    DragColumn(0, 40);
    DragColumn(1, 250);

    DoubleClickBorder(0);
    EXPECT_EQ(TimeWidth(), 80) << "fitted to the times, not to the label";
    EXPECT_EQ(LyricsWidth(), 250);
    ChangeCell(0, 0, "00:00.50 (second chorus)");
    EXPECT_GT(TimeWidth(), CellTextWidth("00:00.50 (second chorus)")) << "fitted again";
    const int time = TimeWidth();

    DoubleClickBorder(1);
    EXPECT_EQ(TimeWidth(), time);
    EXPECT_TRUE(ColumnsFill());
    ResizeWindow({800, 500});
    EXPECT_TRUE(ColumnsFill()) << "the lyrics follow the window again";
}

} // namespace
} // namespace karvel::testing
