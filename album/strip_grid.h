// The grid of the thumbnail strip: fixed-size cells in as many rows (a sideways strip) or
// columns (an upright strip) as fit, and how far it must scroll to show them all.
#pragma once

#include "platform/win_types.h"

constexpr int kCellWidth = 54;
constexpr int kCellHeight = 54;
constexpr int kCellHeightWithName = 64;
constexpr int kCellGap = 2;
constexpr int kStripScrollBarSize = 10;

struct StripGrid {
    int cellWidth = kCellWidth;
    int cellHeight = kCellHeight;
    bool horizontal = true;  // scrolls sideways; cells are numbered column by column
    int rows = 0;            // of the whole grid
    int columns = 0;
    int visibleRows = 0;     // cells that fit completely
    int visibleColumns = 0;

    // Lays out `count` cells in a client area of the given size.
    void Compute(int clientWidth, int clientHeight, int count);
    bool SameShape(const StripGrid& other) const
    {
        return rows == other.rows && columns == other.columns && visibleRows == other.visibleRows &&
               visibleColumns == other.visibleColumns;
    }
    // Whether the grid is larger than the client in its scrolling direction.
    bool Scrolls() const { return horizontal ? columns > visibleColumns : rows > visibleRows; }
    int ColumnPitch() const { return cellWidth + kCellGap; }
    int RowPitch() const { return cellHeight + kCellGap; }
    int CellIndex(int row, int column) const { return horizontal ? row + rows * column : column + columns * row; }
    int RowOf(int index) const { return horizontal ? (rows ? index % rows : 0) : (columns ? index / columns : 0); }
    int ColumnOf(int index) const { return horizontal ? (rows ? index / rows : 0) : (columns ? index % columns : 0); }
    // The scroll position (first visible column or row) that shows `index` first.
    int LineOf(int index) const { return horizontal ? ColumnOf(index) : RowOf(index); }
    // The cell at (row, column) when the grid is scrolled by `line` columns or rows.
    RECT CellRect(int row, int column, int line) const;
};
