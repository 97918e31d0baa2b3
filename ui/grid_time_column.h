// The lyrics table's time column as the cue search reads it.
#pragma once

#include "cue_tracker.h"

class wxGrid;

class GridTimeColumn : public karvel::TimeColumn {
public:
    explicit GridTimeColumn(const wxGrid& grid) : m_grid(grid) {}
    int RowCount() const override;
    std::string TimeCell(int row) const override;

private:
    const wxGrid& m_grid;
};
