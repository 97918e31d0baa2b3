// The undo history of the lyrics table, without the toolkit. The window
// hands it the whole table after every change; the history keeps only what
// changed (a run of rows replaced by others), names the change, and knows
// whether the table is back at the state last loaded or saved.
#pragma once

#include "lyric_rows.h"

#include <cstddef>
#include <string>
#include <vector>

namespace karvel {

// Rows [first, first + removeCount) of the table are replaced by rows.
struct RowReplacement {
    int first = 0;
    int removeCount = 0;
    std::vector<LyricRow> rows;
};

class UndoHistory {
public:
    // At most limit changes are kept; the oldest go first.
    explicit UndoHistory(size_t limit = 1000);

    // A table loaded, emptied or replaced as a new document: no history.
    // These rows count as saved unless asSaved is false (lyrics taken from
    // elsewhere than the track's SYLT frame): then no state in this
    // history counts as saved until MarkSaved.
    void Reset(std::vector<LyricRow> rows, bool asSaved = true);

    // The table now holds rows after a change named action ("Stamp"). A
    // change that leaves the rows as they were is not recorded. Recording
    // drops what could be redone. Returns whether it was recorded.
    bool Record(const std::string& action, std::vector<LyricRow> rows);

    bool CanUndo() const { return m_position > 0; }
    bool CanRedo() const { return m_position < m_changes.size(); }
    // The names of the change Undo and Redo would take back or make again;
    // empty when there is none.
    std::string UndoAction() const;
    std::string RedoAction() const;

    // Takes back the last change (or makes the next one again) and returns
    // what to do to the table for that. Only when CanUndo / CanRedo.
    RowReplacement Undo();
    RowReplacement Redo();

    // The current rows count as saved from now on.
    void MarkSaved() { m_saved = m_position; }
    // Whether the rows differ from the state last loaded or saved, as far
    // as the history knows: undoing back to that state clears it.
    bool Modified() const { return m_saved != m_position; }

    // The rows as the history knows them now.
    const std::vector<LyricRow>& Rows() const { return m_rows; }

private:
    struct Change {
        std::string action;
        int first;
        std::vector<LyricRow> before;
        std::vector<LyricRow> after;
    };
    static constexpr size_t kUnreachable = static_cast<size_t>(-1);

    RowReplacement Apply(int first, size_t removeCount, const std::vector<LyricRow>& rows);

    size_t m_limit;
    std::vector<LyricRow> m_rows;
    std::vector<Change> m_changes;
    size_t m_position = 0; // changes applied
    size_t m_saved = 0;    // m_position of the saved state; kUnreachable when gone
};

} // namespace karvel
