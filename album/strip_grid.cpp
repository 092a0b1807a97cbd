#include "album/strip_grid.h"

void StripGrid::Compute(int clientWidth, int clientHeight, int count)
{
    visibleColumns = clientWidth > 0 ? clientWidth / ColumnPitch() : 0;
    visibleRows = clientHeight > 0 ? clientHeight / RowPitch() : 0;
    rows = visibleRows;
    columns = visibleColumns;
    if (rows * columns >= count) return;
    // The grid scrolls: leave room for the scroll bar, and use a last row (column) that is cut
    // off only if more than half of it shows.
    if (horizontal) {
        const int usable = clientHeight - kStripScrollBarSize;
        if (rows == 0 || usable - RowPitch() * rows > cellHeight / 2) ++rows;
        columns = count / rows + (rows * (count / rows) < count ? 1 : 0);
    } else {
        const int usable = clientWidth - kStripScrollBarSize;
        if (columns == 0 || usable - ColumnPitch() * columns > cellWidth / 2) ++columns;
        rows = count / columns + (columns * (count / columns) < count ? 1 : 0);
    }
}

RECT StripGrid::CellRect(int row, int column, int line) const
{
    const int shownRow = horizontal ? row : row - line;
    const int shownColumn = horizontal ? column - line : column;
    const LONG left = kCellGap + shownColumn * ColumnPitch();
    const LONG top = kCellGap + shownRow * RowPitch();
    return RECT{left, top, left + cellWidth, top + cellHeight};
}
