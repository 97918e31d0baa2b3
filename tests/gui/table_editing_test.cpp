// Editing the lyrics table in the real window: committed cell edits and the
// entry row, the context menu and its four row commands, and clearing the
// whole table.
#include "editor_session.h"

#include <wx/menu.h>
#include <wx/uiaction.h>

namespace karvel::testing {
namespace {

// A track is open with these rows and the entry row below them; nothing
// counts as changed yet.
class TableEditingTest : public EditorSession {
protected:
    // Opens the example track and checks that the table holds the example rows with the empty
    // entry row below them and that nothing counts as changed. The check of HasFatalFailure stops
    // here when the session could not be set up, so nothing runs against a window that was never
    // made.
    void SetUp() override
    {
        EditorSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Open(MakeTrack("song.mp3", ExampleTag()));
        // An ASSERT in SetUp ends the test before its body runs, so no case starts from a table
        // that did not load as expected.
        ASSERT_EQ(TableRows(), WithEntryRow(ExampleRows()));
        ASSERT_FALSE(Modified());
    }

    // The rows the example track loads, as the table shows them without the entry row; tests build
    // their expected tables from these.
    const Rows& Example() const { return ExampleRows(); }
};

// ---------------------------------------------------------------------------
// Cell edits.

TEST_F(TableEditingTest, EditingTheEntryRowAppendsANewEntryRowOtherRowsDoNot)
{
    // The cell that gets the text "x" and the number of rows the table must have afterwards, entry
    // row included.
    struct Case {
        int row;
        int col;
        int rowsAfter;
    };
    // The table has 4 rows and the entry row 4 at the start of each case.
    const Case cases[] = {
        {4, 1, 6}, // text of the entry row
        {4, 0, 6}, // time of the entry row
        {2, 1, 5},
        {0, 0, 5},
    };
    // Each case refills the table and clears the changed flag, so no case inherits rows or a set
    // flag from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " column " << c.col);
        FillTable(WithEntryRow(Example()));
        Modified() = false;
        // Row 4 is the entry row: a text in either of its columns makes it a real row and a new
        // empty entry row is added, so 5 rows become 6. Rows 2 and 0 are ordinary rows, so the
        // count stays 5.
        ChangeCell(c.row, c.col, "x");
        EXPECT_EQ(Grid()->GetNumberRows(), c.rowsAfter);
        EXPECT_EQ(Grid()->GetCellValue(c.row, c.col), "x");
        // Whatever was edited, the last row is an empty entry row in both columns.
        EXPECT_EQ(Grid()->GetCellValue(Grid()->GetNumberRows() - 1, 0), "");
        EXPECT_EQ(Grid()->GetCellValue(Grid()->GetNumberRows() - 1, 1), "");
        EXPECT_TRUE(Modified());
    }
}

// TypeIntoCell goes through the cell editor, so the append must happen once for a commit made by
// the editor, not once per event it sends.
TEST_F(TableEditingTest, TypingIntoTheEntryRowWithTheEditorAppendsExactlyOneRow)
{
    TypeIntoCell(4, 1, "new line");
    EXPECT_EQ(TableRows(), WithEntryRow({Example()[0], Example()[1], Example()[2], Example()[3],
                                         {"", "new line"}}));
    EXPECT_TRUE(Modified());

    // And again in the row that was appended.
    TypeIntoCell(5, 0, "00:20.00");
    // Row 5 was the entry row after the first typing, so typing into it again takes the table from
    // 6 to 7 rows.
    EXPECT_EQ(Grid()->GetNumberRows(), 7);
    EXPECT_EQ(Grid()->GetCellValue(5, 0), "00:20.00");
}

// ---------------------------------------------------------------------------
// The context menu.

TEST_F(TableEditingTest, ContextMenuHoldsItsCommandsAndGreysDeleteOnTheEntryRow)
{
    // One expected item of the context menu, by position; separators are marked with
    // wxID_SEPARATOR and only their kind is checked.
    struct Item {
        int id;
        const char* label;
        const char* help;
    };
    // The numbers are the command ids the menu items must carry.
    const Item items[] = {
        {1103, "Insert row (above this row)", "Insert a row above this row"},
        {1104, "Delete row", "Delete this row"},
        {wxID_SEPARATOR, "", ""},
        {1105, "Clear time-stamps to end of table",
         "Delete all time-stamps starting with this row"},
        {1106, "Add an offset to next time-stamps",
         "Add an offset to all time-stamps starting with this row"},
        {wxID_SEPARATOR, "", ""},
        {1203, "Play from here", "Play from a little before the time-stamp of this row"},
    };
    // The first row, the last real row and the entry row.
    for (const int row : {0, 3, 4}) {
        SCOPED_TRACE(::testing::Message() << "row " << row);
        // The menu is built for the row stored in the editor, so the test sets that row directly
        // before building it.
        EditorPeer::ContextRow(m_editor) = row;
        // The unique_ptr owns the returned menu and deletes it at the end of each pass.
        std::unique_ptr<wxMenu> menu(EditorPeer::RunCreateContextMenu(m_editor));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetTitle(), "");
        // An ASSERT, so FindItemByPosition below is never asked for a position past the end of the
        // menu.
        ASSERT_EQ(menu->GetMenuItemCount(), std::size(items));
        for (size_t i = 0; i < std::size(items); ++i) {
            const wxMenuItem* item = menu->FindItemByPosition(i);
            if (items[i].id == wxID_SEPARATOR) {
                EXPECT_TRUE(item->IsSeparator());
                continue;
            }
            EXPECT_EQ(item->GetId(), items[i].id);
            EXPECT_EQ(item->GetItemLabel(), items[i].label);
            EXPECT_EQ(item->GetHelp(), items[i].help);
            // Delete is the only item disabled, and only on the entry row; every other item is
            // enabled on every row.
            const bool deleteOnEntryRow = items[i].id == 1104 && row == 4;
            EXPECT_EQ(item->IsEnabled(), !deleteOnEntryRow) << items[i].label;
        }
    }
}

// A right click on a cell of the real table: the pop-up menu runs its own
// loop until it closes, so the keys that pick from it are typed when it
// opens. Returns whether each item of the menu was enabled.
std::vector<bool> RightClick(wxGrid* grid, wxFrame* frame, int row, std::vector<int> keys)
{
    // The enabled state of each item of the menu, in menu order, separators included.
    std::vector<bool> enabled;
    bool opened = false;
    // Skip lets the window's own handling of the event go on. A null menu and any open after the
    // first are ignored, so the items are read and the keys queued only once per click.
    auto onOpen = [&](wxMenuEvent& event) {
        event.Skip();
        if (event.GetMenu() == nullptr || opened) {
            return;
        }
        opened = true;
        for (const wxMenuItem* item : event.GetMenu()->GetMenuItems()) {
            enabled.push_back(item->IsEnabled());
        }
        // The keys are copied into the call and typed from CallAfter, which runs inside the pop-up
        // menu's own loop once the menu is shown.
        frame->CallAfter([keys] {
            wxUIActionSimulator sim;
            for (const int key : keys) {
                sim.Char(key);
            }
        });
    };
    // The handler is bound only for this click and unbound after it, since processing the click
    // returns only once the menu has closed.
    frame->Bind(wxEVT_MENU_OPEN, onOpen);
    // Column 1, a lyric cell; the row decides which row the menu acts on.
    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, grid, row, 1);
    grid->ProcessWindowEvent(click);
    frame->Unbind(wxEVT_MENU_OPEN, onOpen);
    EXPECT_TRUE(opened) << "no pop-up menu";
    return enabled;
}

TEST_F(TableEditingTest, RightClickOffersTheMenuForTheClickedRow)
{
    const auto& e = Example();
    // The cursor is put on the first cell to check below that a right click on another row does
    // not move it.
    Grid()->SetGridCursor(0, 0);

    // Escape closes the menu: nothing happens.
    const std::vector<bool> onEntryRow = RightClick(Grid(), m_editor, 4, {WXK_ESCAPE});
    // Seven entries, separators included: on the entry row only the second one, Delete, is
    // disabled.
    EXPECT_EQ(onEntryRow, (std::vector<bool>{true, false, true, true, true, true, true}));
    // The clicked row is stored even when the menu closes without a choice.
    EXPECT_EQ(EditorPeer::ContextRow(m_editor), 4);
    // Flush runs anything queued, so a command started by the Escape would show in the checks
    // below.
    Flush();
    EXPECT_EQ(TableRows(), WithEntryRow(e));
    EXPECT_FALSE(Modified());

    // The first item inserts a row above the clicked one.
    const std::vector<bool> onRow2 = RightClick(Grid(), m_editor, 2, {WXK_DOWN, WXK_RETURN});
    // On an ordinary row every item is enabled.
    EXPECT_EQ(onRow2, (std::vector<bool>{true, true, true, true, true, true, true}));
    EXPECT_EQ(EditorPeer::ContextRow(m_editor), 2);
    // The command may run after the menu has gone, so the test waits for the inserted row: 5 rows
    // become 6.
    EXPECT_TRUE(WaitFor([&] { return Grid()->GetNumberRows() == 6; }, 10000));
    EXPECT_EQ(TableRows(), WithEntryRow({e[0], e[1], {}, e[2], e[3]}));
    EXPECT_TRUE(Modified());
    // The row is inserted at row 2, below the cursor, and the cursor stays on row 0.
    EXPECT_EQ(Grid()->GetGridCursorRow(), 0) << "the cursor does not move";
}

// ---------------------------------------------------------------------------
// The row commands.

TEST_F(TableEditingTest, InsertPutsAnEmptyRowAboveTheContextRow)
{
    // A default LyricRow has no time and no text, as an inserted row does.
    const LyricRow empty;
    const auto& e = Example();
    ContextCommand(ids::kInsertRow, 0);
    EXPECT_EQ(TableRows(), WithEntryRow({empty, e[0], e[1], e[2], e[3]}));
    EXPECT_TRUE(Modified());

    ContextCommand(ids::kInsertRow, 3);
    EXPECT_EQ(TableRows(), WithEntryRow({empty, e[0], e[1], empty, e[2], e[3]}));

    // On the entry row: the new row goes above it.
    ContextCommand(ids::kInsertRow, 6);
    EXPECT_EQ(TableRows(), WithEntryRow({empty, e[0], e[1], empty, e[2], e[3], empty}));
}

TEST_F(TableEditingTest, DeleteRemovesTheContextRowButNeverTheEntryRow)
{
    const auto& e = Example();
    // Deleting the entry row does nothing and does not count as a change.
    ContextCommand(ids::kDeleteRow, 4); // the entry row
    EXPECT_EQ(TableRows(), WithEntryRow(e));
    EXPECT_FALSE(Modified());

    ContextCommand(ids::kDeleteRow, 1);
    EXPECT_EQ(TableRows(), WithEntryRow({e[0], e[2], e[3]}));
    EXPECT_TRUE(Modified());

    ContextCommand(ids::kDeleteRow, 0);
    ContextCommand(ids::kDeleteRow, 0);
    ContextCommand(ids::kDeleteRow, 0);
    EXPECT_EQ(TableRows(), WithEntryRow({}));
    // Row 0 is now the entry row itself, so this delete changes nothing.
    ContextCommand(ids::kDeleteRow, 0); // only the entry row is left
    EXPECT_EQ(TableRows(), WithEntryRow({}));
}

TEST_F(TableEditingTest, ClearTimeStampsEmptiesTimesFromTheContextRowDown)
{
    const auto& e = Example();
    // Rows 2 and 3 lose their times and keep their texts; rows above the context row keep both.
    ContextCommand(ids::kClearTimeStamps, 2);
    EXPECT_EQ(TableRows(), WithEntryRow({e[0], e[1], {"", e[2].text}, {"", e[3].text}}));
    EXPECT_TRUE(Modified());

    ContextCommand(ids::kClearTimeStamps, 0);
    EXPECT_EQ(TableRows(), WithEntryRow({{"", e[0].text}, {"", e[1].text}, {"", e[2].text},
                                         {"", e[3].text}}));
}

// ---------------------------------------------------------------------------
// The offset command.

const Rows kOffsetRows = {
    {"00:12.34", "a"},
    {"00:12.3", "b"},
    {"", "c"},
    {"Chorus", "d"},
    {"00:00.50", "e"},
    {"00:12.345", "f"},
};

// What is typed into the offset dialog, the row the command starts from and the expected time
// column of each of the six kOffsetRows afterwards.
struct OffsetCase {
    const char* typed;
    int contextRow;
    std::vector<const char*> times; // of kOffsetRows afterwards
};

// Names a case in the test's output by its typed text and its row.
void PrintTo(const OffsetCase& c, std::ostream* os)
{
    *os << '"' << c.typed << "\" from row " << c.contextRow;
}

// Rows above the context row keep their text as it was, even "00:12.3". From the context row down,
// times are shifted and written with two digits of hundredths, while the empty cell and "Chorus"
// are kept as they are. With "2" from row 1: "00:12.3" becomes "00:14.30" and "00:12.345" becomes
// "00:14.35". With "-1" from row 0, "00:00.50" stops at "00:00.00". An offset of "0" or "0.0015"
// changes no time but still rewrites "00:12.3" as "00:12.30".
const OffsetCase kOffsetCases[] = {
    {"2", 1, {"00:12.34", "00:14.30", "", "Chorus", "00:02.50", "00:14.35"}},
    {"+2", 1, {"00:12.34", "00:14.30", "", "Chorus", "00:02.50", "00:14.35"}},
    {"2.0", 1, {"00:12.34", "00:14.30", "", "Chorus", "00:02.50", "00:14.35"}},
    {"00:02.00", 1, {"00:12.34", "00:14.30", "", "Chorus", "00:02.50", "00:14.35"}},
    {"-1", 0, {"00:11.34", "00:11.30", "", "Chorus", "00:00.00", "00:11.35"}},
    {"-00:02.00", 4, {"00:12.34", "00:12.3", "", "Chorus", "00:00.00", "00:10.35"}},
    {"0", 0, {"00:12.34", "00:12.30", "", "Chorus", "00:00.50", "00:12.35"}},
    {"0.0015", 0, {"00:12.34", "00:12.30", "", "Chorus", "00:00.50", "00:12.35"}},
    {" 1.5 ", 5, {"00:12.34", "00:12.3", "", "Chorus", "00:00.50", "00:13.85"}},
};

// The cases below take their table, their context row and their typed text from OffsetCase.
class OffsetTest : public TableEditingTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(OffsetTest, ShiftsEveryStampFromTheContextRowDown)
{
    const OffsetCase& c = GetParam();
    // The example rows are replaced by kOffsetRows, which mixes full, short, empty, non-time and
    // three-decimal times.
    FillTable(WithEntryRow(kOffsetRows));

    // The dialog helper records into seen what the text entry dialog showed.
    TextEntrySeen seen;
    wxTEST_DIALOG(ContextCommand(ids::kAddOffset, c.contextRow),
                  ExpectTextEntry(c.typed, wxID_OK, &seen));
    // An ASSERT, so the checks on caption and text below are only made when the dialog appeared.
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, "Add a time offset");
    EXPECT_EQ(seen.texts,
              "Enter the time (in seconds) to add to all time-stamps starting with\n"
              "the current row. Use a negative number to remove time.");
    EXPECT_EQ(seen.initialValue, "");
    EXPECT_EQ(seen.parent, m_editor);

    // The expected rows keep the texts of kOffsetRows and take the case's times.
    Rows expected = kOffsetRows;
    for (size_t i = 0; i < expected.size(); ++i) {
        expected[i].time = c.times[i];
    }
    EXPECT_EQ(TableRows(), WithEntryRow(expected));
    EXPECT_TRUE(Modified());
}

// One test runs for each entry of kOffsetCases.
INSTANTIATE_TEST_SUITE_P(Typed, OffsetTest, ::testing::ValuesIn(kOffsetCases));

TEST_F(TableEditingTest, OffsetLeftEmptyOrCancelledChangesNothing)
{
    struct Case {
        const char* typed;
        int answer;
    };
    // Text that is empty or only spaces, even when confirmed with OK, changes nothing, as a cancel
    // does.
    const Case cases[] = {{"", wxID_OK}, {"   ", wxID_OK}, {"2", wxID_CANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.typed << "\" answer " << c.answer);
        FillTable(WithEntryRow(kOffsetRows));
        wxTEST_DIALOG(ContextCommand(ids::kAddOffset, 0), ExpectTextEntry(c.typed, c.answer));
        EXPECT_EQ(TableRows(), WithEntryRow(kOffsetRows));
        EXPECT_FALSE(Modified());
    }
}

TEST_F(TableEditingTest, InvalidOffsetIsRefusedWithAMessage)
{
    // Each of these texts is refused with an error box and leaves the table and the changed flag
    // untouched.
    for (const char* typed : {"-", "1,5", "2s", "1:05", "nan"}) {
        SCOPED_TRACE(typed);
        FillTable(WithEntryRow(kOffsetRows));
        MessageBoxSeen seen;
        // The dialogs are expected in this order: the text entry first, then the error box.
        wxTEST_DIALOG(ContextCommand(ids::kAddOffset, 0), ExpectTextEntry(typed),
                      ExpectMessage(wxID_OK, &seen));
        ExpectBox(seen, "Invalid time offset (must be in seconds)", "Error", wxOK, wxICON_ERROR);
        EXPECT_EQ(TableRows(), WithEntryRow(kOffsetRows));
        EXPECT_FALSE(Modified());
    }
}

TEST_F(TableEditingTest, OffsetThatWouldMakeATimeTheSaveRejectsIsRefusedWhole)
{
    // 35791:23.64 is the latest time a stamp holds; one more hundredth on
    // the last row is too much, and the rows above stay unshifted too.
    const Rows rows = {{"00:01.00", "a"}, {"35791:23.00", "b"}};
    // "0.65" takes row 1 one hundredth past the latest time; "2147483" seconds alone is 35791:23,
    // so added to either row it goes past it.
    for (const char* typed : {"0.65", "2147483"}) {
        SCOPED_TRACE(typed);
        FillTable(WithEntryRow(rows));
        MessageBoxSeen seen;
        wxTEST_DIALOG(ContextCommand(ids::kAddOffset, 0), ExpectTextEntry(typed),
                      ExpectMessage(wxID_OK, &seen));
        ExpectBox(seen,
                  "This offset would move a time-stamp past 35791:23.64, the latest time a "
                  "track can hold.\nNo time-stamp was changed.",
                  "Error", wxOK, wxICON_ERROR);
        // The refusal is whole: row 0 is unchanged too, although its own shifted time would have
        // fitted.
        EXPECT_EQ(TableRows(), WithEntryRow(rows));
        EXPECT_FALSE(Modified());
    }

    // Up to the latest time is fine, and the save takes it.
    FillTable(WithEntryRow(rows));
    // From row 1 only, 0.64 s takes 35791:23.00 exactly to the latest time.
    wxTEST_DIALOG(ContextCommand(ids::kAddOffset, 1), ExpectTextEntry("0.64"));
    EXPECT_EQ(Grid()->GetCellValue(1, 0), "35791:23.64");
    Command(ids::kSave); // any message fails the test
    // A save that went through clears the changed flag.
    EXPECT_FALSE(Modified());
}

// ---------------------------------------------------------------------------
// Clear complete table.

TEST_F(TableEditingTest, ClearTableAsksAndStopsPlaybackEvenOnNo)
{
    // Playback is marked as running through the peer, so the test can see whether the clear
    // command stops it.
    EditorPeer::Playing(m_editor) = true;
    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kClearTable), ExpectMessage(wxID_NO, &seen));
    ExpectBox(seen, "This operation erases the entire table.\nContinue?", "Unsaved changes",
              wxYES_NO, wxICON_QUESTION);
    // Playback stopped although the answer was No, and the table and the changed flag were left as
    // they were.
    EXPECT_FALSE(EditorPeer::Playing(m_editor));
    EXPECT_EQ(TableRows(), WithEntryRow(Example()));
    EXPECT_FALSE(Modified());

    // With Yes, playback stops too, the table is left with only the entry row and counts as
    // changed.
    EditorPeer::Playing(m_editor) = true;
    wxTEST_DIALOG(Command(ids::kClearTable), ExpectMessage(wxID_YES));
    EXPECT_FALSE(EditorPeer::Playing(m_editor));
    EXPECT_EQ(TableRows(), WithEntryRow({}));
    EXPECT_TRUE(Modified());
}

TEST_F(TableEditingTest, ClearTableDropsAnEditInProgress)
{
    // The cell editor is left open on row 1 with text that was never committed.
    StartEditing(1, 1, "half typed");
    wxTEST_DIALOG(Command(ids::kClearTable), ExpectMessage(wxID_YES));
    // The editor is closed and its half-typed text does not end up in the cleared table.
    EXPECT_FALSE(Grid()->IsCellEditControlShown());
    EXPECT_EQ(TableRows(), WithEntryRow({}));
}

using NoTrackTableTest = EditorSession;

// The session's fixture opens no track; the table is filled by hand, and clearing it still asks
// and marks a change.
TEST_F(NoTrackTableTest, ClearTableWorksWithoutATrack)
{
    FillTable(WithEntryRow(ExampleRows()));
    wxTEST_DIALOG(Command(ids::kClearTable), ExpectMessage(wxID_YES));
    EXPECT_EQ(TableRows(), WithEntryRow({}));
    EXPECT_TRUE(Modified());
}

} // namespace
} // namespace karvel::testing

