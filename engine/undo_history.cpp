/*
 * Stores each change as the run of rows between the longest common start and end of the old and
 * new tables, so Undo and Redo replay only that run through Apply. m_position separates applied
 * changes from redoable ones. m_saved holds the position matching the saved state, or kUnreachable
 * once that state can no longer be reached.
 */
#include "undo_history.h"

#include <algorithm>

namespace karvel {

// A limit of 0 is raised to 1 so that Record always keeps the change just made.
UndoHistory::UndoHistory(size_t limit) : m_limit(std::max<size_t>(limit, 1)) {}

void UndoHistory::Reset(std::vector<LyricRow> rows, bool asSaved)
{
    m_rows = std::move(rows);
    m_changes.clear();
    m_position = 0;
    m_saved = asSaved ? 0 : kUnreachable;
}

bool UndoHistory::Record(const std::string& action, std::vector<LyricRow> rows)
{
    // The changed run: what lies between the common start and the common end.
    const size_t oldSize = m_rows.size();
    const size_t newSize = rows.size();
    size_t head = 0;
    while (head < oldSize && head < newSize && m_rows[head] == rows[head]) {
        ++head;
    }
    // Identical tables record nothing and leave the redoable changes intact.
    if (head == oldSize && head == newSize) {
        return false;
    }
    // The tail scan is capped at what remains after head, so start and end never overlap: old A B
    // A to new A B A B gives head 3, tail 0, before empty, after one row B.
    size_t tail = 0;
    while (tail < oldSize - head && tail < newSize - head &&
           m_rows[oldSize - 1 - tail] == rows[newSize - 1 - tail]) {
        ++tail;
    }
    Change change{action, static_cast<int>(head),
                  std::vector<LyricRow>(m_rows.begin() + head, m_rows.end() - tail),
                  std::vector<LyricRow>(rows.begin() + head, rows.end() - tail)};

    // Discarding the redoable changes makes a saved position among them unreachable.
    m_changes.resize(m_position);
    if (m_saved != kUnreachable && m_saved > m_position) {
        m_saved = kUnreachable;
    }
    m_changes.push_back(std::move(change));
    ++m_position;
    // Dropping the oldest change shifts every position down by one; a saved state at 0 was the
    // table before that change, which can no longer be restored.
    if (m_changes.size() > m_limit) {
        m_changes.erase(m_changes.begin());
        --m_position;
        m_saved = m_saved == 0 || m_saved == kUnreachable ? kUnreachable : m_saved - 1;
    }
    m_rows = std::move(rows);
    return true;
}

std::string UndoHistory::UndoAction() const
{
    return CanUndo() ? m_changes[m_position - 1].action : std::string();
}

std::string UndoHistory::RedoAction() const
{
    return CanRedo() ? m_changes[m_position].action : std::string();
}

RowReplacement UndoHistory::Apply(int first, size_t removeCount, const std::vector<LyricRow>& rows)
{
    // Undo removes the after run and inserts the before run at the same first index, and Redo does
    // the reverse.
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + removeCount);
    m_rows.insert(m_rows.begin() + first, rows.begin(), rows.end());
    return RowReplacement{first, static_cast<int>(removeCount), rows};
}

RowReplacement UndoHistory::Undo()
{
    // The position is decremented before indexing, so it names the last applied change.
    const Change& change = m_changes[--m_position];
    return Apply(change.first, change.after.size(), change.before);
}

RowReplacement UndoHistory::Redo()
{
    const Change& change = m_changes[m_position++];
    return Apply(change.first, change.before.size(), change.after);
}

} // namespace karvel
