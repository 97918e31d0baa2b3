// The table's undo history: what a change records, undo and redo of each
// kind of change, the action names, and the modified mark against the
// state last loaded or saved.
#include "engine_print.h"
#include "undo_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace karvel {
namespace {

using Rows = std::vector<LyricRow>;

// Three timed rows and an empty last row; every history below is reset to this table, and each
// changed table in the cases still ends with an empty row.
const Rows kTable = {{"00:01.00", "a"}, {"00:02.00", "b"}, {"00:03.00", "c"}, {"", ""}};

// Applies a replacement to a table as the window does.
Rows Applied(Rows rows, const RowReplacement& r)
{
    // The row at first is erased removeCount times and then r.rows is inserted at the same index.
    // Deleting first keeps the index valid. For example, undoing "Delete Row" has first 1 and
    // removeCount 0, so nothing is erased and the row holding b is put back at index 1.
    rows.erase(rows.begin() + r.first, rows.begin() + r.first + r.removeCount);
    rows.insert(rows.begin() + r.first, r.rows.begin(), r.rows.end());
    return rows;
}

TEST(UndoHistory, EveryKindOfChangeIsUndoneAndRedoneExactly)
{
    // The expected first and removeCount describe a run of the changed table that leaves out the
    // rows both tables share at its start and end. "Clear Time-stamps" changes rows 1 and 2,
    // giving 1 and 2. "Clear Table" keeps only the shared empty row, giving 0 and 0, so undo
    // inserts a, b and c in front of it.
    struct Case {
        const char* action;
        Rows after;
        int first;       // of the changed run
        int removeCount; // rows the undo replaces
    };
    const Case cases[] = {
        {"Stamp", {{"00:01.00", "a"}, {"00:02.50", "b"}, {"00:03.00", "c"}, {"", ""}}, 1, 1},
        {"Stamp", // the entry row stamped: a new entry row follows
         {{"00:01.00", "a"}, {"00:02.00", "b"}, {"00:03.00", "c"}, {"00:04.00", ""}, {"", ""}},
         3, 1},
        {"Edit", {{"00:01.00", "A"}, {"00:02.00", "b"}, {"00:03.00", "c"}, {"", ""}}, 0, 1},
        {"Insert Row",
         {{"00:01.00", "a"}, {"", ""}, {"00:02.00", "b"}, {"00:03.00", "c"}, {"", ""}}, 1, 1},
        {"Delete Row", {{"00:01.00", "a"}, {"00:03.00", "c"}, {"", ""}}, 1, 0},
        {"Clear Time-stamps", {{"00:01.00", "a"}, {"", "b"}, {"", "c"}, {"", ""}}, 1, 2},
        {"Add Offset",
         {{"00:02.00", "a"}, {"00:03.00", "b"}, {"00:04.00", "c"}, {"", ""}}, 0, 3},
        {"Clear Table", {{"", ""}}, 0, 0},
        {"Import LRC",
         {{"00:01.00", "a"}, {"00:02.00", "b"}, {"00:03.00", "c"}, {"00:05.00", "x"},
          {"00:06.00", "y"}, {"", ""}},
         3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        UndoHistory history;
        history.Reset(kTable);
        ASSERT_TRUE(history.Record(c.action, c.after));
        EXPECT_EQ(history.UndoAction(), c.action);
        EXPECT_TRUE(history.Modified());

        // The undo replacement is checked three ways: its run, that applying it to the changed
        // table rebuilds kTable, and that the history's own rows agree.
        const RowReplacement undo = history.Undo();
        EXPECT_EQ(undo.first, c.first);
        EXPECT_EQ(undo.removeCount, c.removeCount);
        EXPECT_EQ(Applied(c.after, undo), kTable);
        EXPECT_EQ(history.Rows(), kTable);
        // Reset counts as the saved state, so returning to kTable clears the mark.
        EXPECT_FALSE(history.Modified()) << "back at the loaded state";
        EXPECT_EQ(history.RedoAction(), c.action);

        const RowReplacement redo = history.Redo();
        EXPECT_EQ(Applied(kTable, redo), c.after);
        EXPECT_EQ(history.Rows(), c.after);
        EXPECT_TRUE(history.Modified());
        // A single redo consumes the single recorded change.
        EXPECT_FALSE(history.CanRedo());
    }
}

TEST(UndoHistory, AChangeThatChangesNothingIsNotRecorded)
{
    UndoHistory history;
    history.Reset(kTable);
    // Record compares the new rows with the current ones and refuses an identical table, so no
    // undo step or action name appears.
    EXPECT_FALSE(history.Record("Edit", kTable));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Modified());
    EXPECT_EQ(history.UndoAction(), "");
}

TEST(UndoHistory, UndoesSeveralChangesInReverseOrder)
{
    UndoHistory history;
    history.Reset(kTable);
    Rows one = kTable;
    one[0].time = "00:00.90";
    Rows two = one;
    two.erase(two.begin() + 1);
    Rows three = two;
    three[1].text = "C";
    history.Record("Nudge", one);
    history.Record("Delete Row", two);
    history.Record("Edit", three);

    // Each undo is applied to the running table, as the window would apply it, and must give the
    // state before that change. Two redos then bring back "Nudge" and "Delete Row", which leaves
    // "Edit" as the next redo.
    Rows table = three;
    const std::vector<std::pair<const char*, Rows>> steps = {
        {"Edit", two}, {"Delete Row", one}, {"Nudge", kTable}};
    for (const auto& [action, expected] : steps) {
        SCOPED_TRACE(action);
        EXPECT_EQ(history.UndoAction(), action);
        table = Applied(table, history.Undo());
        EXPECT_EQ(table, expected);
    }
    EXPECT_FALSE(history.CanUndo());
    table = Applied(table, history.Redo());
    table = Applied(table, history.Redo());
    EXPECT_EQ(table, two);
    EXPECT_EQ(history.RedoAction(), "Edit");
}

TEST(UndoHistory, TheModifiedMarkFollowsTheSavedState)
{
    Rows a = kTable;
    a[0].text = "1";
    Rows b = kTable;
    b[0].text = "2";
    Rows c = kTable;
    c[0].text = "3";

    struct Step {
        const char* what;
        bool modified;
    };
    UndoHistory history;
    history.Reset(kTable);
    history.Record("Edit", a);
    history.Record("Edit", b);
    // Saving at b makes b the state the mark compares with. Later steps move away from b and back:
    // undo goes to a, redo goes to b, and recording c from b and undoing it returns to b.
    history.MarkSaved(); // saved with b
    const std::vector<std::pair<Step, std::function<void()>>> steps = {
        {{"saved", false}, [] {}},
        {{"undo past the save", true}, [&] { history.Undo(); }},
        {{"redo back to the save", false}, [&] { history.Redo(); }},
        {{"a change after the save", true}, [&] { history.Record("Edit", c); }},
        {{"undo it", false}, [&] { history.Undo(); }},
        {{"undo before the save", true}, [&] { history.Undo(); }},
        {{"a new change where the save could be redone", true}, [&] { history.Record("Edit", c); }},
        {{"undo it: the saved state cannot come back", true}, [&] { history.Undo(); }},
        {{"undo to the loaded state, which was not the saved one", true},
         [&] { history.Undo(); }},
    };
    for (const auto& [step, run] : steps) {
        SCOPED_TRACE(step.what);
        run();
        EXPECT_EQ(history.Modified(), step.modified);
    }
}

TEST(UndoHistory, ResetForgetsEverythingAndCountsAsSaved)
{
    UndoHistory history;
    history.Reset(kTable);
    Rows changed = kTable;
    changed[1].time = "";
    history.Record("Clear Time-stamps", changed);
    // The undo leaves a change that could be redone; Reset must forget it as well as the undo
    // side.
    history.Undo();
    history.Reset({{"", ""}});
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Modified());
    EXPECT_EQ(history.Rows(), (Rows{{"", ""}}));
}

TEST(UndoHistory, ATableNotFromTheTrackHasNoSavedStateToUndoBackTo)
{
    UndoHistory history;
    // With false, the reset table is not treated as saved, so it starts marked. Undoing back to it
    // keeps the mark until MarkSaved is called.
    history.Reset(kTable, false); // e.g. lyrics taken from another frame
    EXPECT_TRUE(history.Modified());
    Rows changed = kTable;
    changed[0].text = "x";
    history.Record("Edit", changed);
    history.Undo();
    EXPECT_TRUE(history.Modified());
    history.MarkSaved();
    EXPECT_FALSE(history.Modified());
}

TEST(UndoHistory, KeepsOnlyTheNewestChangesUpToItsLimit)
{
    // A history limited to three steps. Five edits set row 0's text to "0" through "4", and only
    // the last three can be undone, from "4" back to "1".
    UndoHistory history(3);
    history.Reset(kTable);
    Rows table = kTable;
    for (int i = 0; i < 5; ++i) {
        table[0].text = std::to_string(i);
        history.Record("Edit", table);
    }
    int undone = 0;
    while (history.CanUndo()) {
        table = Applied(table, history.Undo());
        ++undone;
    }
    EXPECT_EQ(undone, 3);
    EXPECT_EQ(table[0].text, "1") << "the two oldest changes are gone";
    EXPECT_TRUE(history.Modified()) << "the loaded state can no longer be reached";
}

} // namespace
} // namespace karvel
