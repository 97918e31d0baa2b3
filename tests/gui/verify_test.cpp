// Verifying the table in the real window: each fault's message with the
// table cursor on the faulty cell, and the preview of the lyric lines with
// the size it keeps between runs.
#include "editor_session.h"

namespace karvel::testing {
namespace {

using VerifyTest = EditorSession;

struct FaultCase {
    const char* name;
    Rows rows; // the entry row follows
    std::string message;
    int row;
    int col;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

const FaultCase kFaultCases[] = {
    {"MissingText",
     {{"00:01.00", "a"}, {"00:02.00", "   "}},
     "No text/lyrics for time-stamp [00:02.00].\n. Remove row or enter text.",
     1, 1},
    {"MissingTime",
     {{"00:01.00", "a"}, {"00:02.00", "b"}, {"", "Hello "}},
     "No time-stamp for the row with lyrics \"Hello\"\n. Remove row or enter a time-stamp.",
     2, 0},
    {"UnreadableStamp",
     {{"1:2", "x"}},
     std::string("The time-stamp [1:2]") + kFormatHelp,
     0, 0},
    {"EqualStamps",
     {{"00:12.34", "a"}, {"", ""}, {"00:12.34", "b"}},
     "The time-stamps are not in sorted order.\n",
     2, 0},
};

class VerifyFaultTest : public EditorSession, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(VerifyFaultTest, ShowsTheFaultAndPutsTheCursorOnItsCell)
{
    const FaultCase& c = GetParam();
    // WithEntryRow adds the empty entry row after the case's rows, so the table filled here
    // matches what TableRows() returns later.
    const Rows rows = WithEntryRow(c.rows);
    FillTable(rows);
    const int entryRow = Grid()->GetNumberRows() - 1;
    // The cursor starts on the entry row's text cell, which is away from every expected cell, so
    // the row and column checks below show that verification moved it.
    Grid()->SetGridCursor(entryRow, 1);

    MessageBoxSeen seen;
    // wxTEST_DIALOG runs the verify command and answers the message box it expects with OK,
    // recording the text, caption and style that were shown into seen.
    wxTEST_DIALOG(Command(ids::kVerify), ExpectMessage(wxID_OK, &seen));
    ExpectBox(seen, c.message, "Error", wxOK, wxICON_ERROR);
    EXPECT_EQ(Grid()->GetGridCursorRow(), c.row);
    EXPECT_EQ(Grid()->GetGridCursorCol(), c.col);
    // Verification only reads: the rows and the modified flag after the box must equal those
    // before it.
    EXPECT_EQ(TableRows(), rows) << "verification changes nothing";
    EXPECT_FALSE(Modified());
}

// Each instance is named after its case, so a failure reads as
// Rows/VerifyFaultTest.ShowsTheFaultAndPutsTheCursorOnItsCell/MissingText and not by index.
INSTANTIATE_TEST_SUITE_P(Rows, VerifyFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(VerifyTest, PassingTableShowsThePreviewAndKeepsItsSize)
{
    // Traced against the expected lines: "Hello", " world" and "_s" give the line "Hello worlds",
    // "#-foo" gives "-foo", the empty row adds nothing, the padded stamp " 00:05.00 " is accepted,
    // and "bar" with "  two" gives "bar two".
    const Rows rows = WithEntryRow({{"00:00.00", "Hello"},
                                    {"00:02.00", " world"},
                                    {"00:03.00", "_s"},
                                    {"00:04.00", "#-foo"},
                                    {"", ""},
                                    {" 00:05.00 ", "bar"},
                                    {"00:06.00", "  two"}});
    FillTable(rows);
    // The flag is set beforehand so the final check shows that a passing verification leaves a
    // pending change marked.
    Modified() = true;
    // Both sizes are above the dialog's smallest size.
    wxGetApp().m_previewSize = wxSize(600, 450);

    PreviewSeen seen;
    // The preview is answered with a size of 650 x 480, and the checks below expect that size to
    // replace the stored one.
    wxTEST_DIALOG(Command(ids::kVerify), ExpectPreview(&seen, wxSize(650, 480)));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, "Lyrics preview");
    EXPECT_EQ(seen.texts, "Verification completed successfully. No errors were found.");
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"Hello worlds", "-foo", "bar two"}));
    EXPECT_TRUE(seen.style & wxRESIZE_BORDER);
    EXPECT_EQ(seen.parent, m_editor);
    EXPECT_EQ(seen.sizeShown, wxSize(600, 450)) << "opens with the stored size";
    EXPECT_EQ(wxGetApp().m_previewSize, wxSize(650, 480)) << "the size the user left is kept";
    EXPECT_EQ(TableRows(), rows);
    EXPECT_TRUE(Modified());

    // The next run opens with the kept size, also when it is cancelled.
    PreviewSeen next;
    // This run is closed with Cancel and with no size of its own, and the stored 650 x 480 must
    // still be used and kept.
    wxTEST_DIALOG(Command(ids::kVerify), ExpectPreview(&next, wxDefaultSize, wxID_CANCEL));
    EXPECT_EQ(next.sizeShown, wxSize(650, 480));
    EXPECT_EQ(wxGetApp().m_previewSize, wxSize(650, 480));
}

// An untouched table holds only the entry row, which passes verification and gives a preview with
// no lines.
TEST_F(VerifyTest, OnlyTheEntryRowPassesWithAnEmptyPreview)
{
    PreviewSeen seen;
    wxTEST_DIALOG(Command(ids::kVerify), ExpectPreview(&seen));
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.lines.empty());
    EXPECT_EQ(TableRows(), WithEntryRow({}));
}

// A -1 in the stored size takes that side from the dialog's best size while the other side keeps
// its stored value, so (-1, 480) opens at the best width by 480. The size shown is then stored, so
// no -1 remains after a run.
TEST_F(VerifyTest, MinusOneTakesTheBestSizeThatWay)
{
    FillTable(WithEntryRow({{"00:01.00", "a"}}));
    struct Case {
        wxSize stored;
        bool bestWidth;
        bool bestHeight;
    };
    const Case cases[] = {
        {wxSize(-1, -1), true, true},
        {wxSize(-1, 480), true, false},
        {wxSize(600, -1), false, true},
    };
    for (const Case& c : cases) {
        // The trace labels each failure with the stored size of its case, since all cases run in
        // one test.
        SCOPED_TRACE(::testing::Message() << c.stored.x << " x " << c.stored.y);
        wxGetApp().m_previewSize = c.stored;
        PreviewSeen seen;
        wxTEST_DIALOG(Command(ids::kVerify), ExpectPreview(&seen));
        EXPECT_EQ(seen.sizeShown.x, c.bestWidth ? seen.bestSize.x : c.stored.x);
        EXPECT_EQ(seen.sizeShown.y, c.bestHeight ? seen.bestSize.y : c.stored.y);
        EXPECT_GT(seen.sizeShown.x, 0);
        EXPECT_GT(seen.sizeShown.y, 0);
        EXPECT_EQ(wxGetApp().m_previewSize, seen.sizeShown);
    }
}

// Verify first ends the open cell edit and keeps the typed stamp. It then checks the table with
// that stamp, so the uncommitted 00:12.00 is reported as out of order and the cursor stays on its
// cell.
TEST_F(VerifyTest, VerifiesTheEditInProgress)
{
    Open(MakeTrack("song.mp3", ExampleTag()));
    StartEditing(2, 0, "00:12.00"); // before the row above it

    MessageBoxSeen seen;
    wxTEST_DIALOG(Command(ids::kVerify), ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.message, "The time-stamps are not in sorted order.\n");
    EXPECT_FALSE(Grid()->IsCellEditControlShown());
    EXPECT_EQ(Grid()->GetCellValue(2, 0), "00:12.00");
    EXPECT_EQ(Grid()->GetGridCursorRow(), 2);
    EXPECT_EQ(Grid()->GetGridCursorCol(), 0);
}

} // namespace
} // namespace karvel::testing
