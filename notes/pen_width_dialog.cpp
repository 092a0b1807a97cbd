/*
 * Runs a small popup that shows the pen widths as black lines, one 15-pixel row each, frames the
 * current row and closes on a button release. ChoosePenWidth turns the current width into a row
 * index, runs the dialog modally and turns the chosen index back into a width. RowAt and Paint
 * share the row layout constants, so they must change together.
 */
#include "notes/pen_width_dialog.h"

#include "platform/controls/dialog_manager.h"
#include "platform/gdi/gdi.h"

#include <algorithm>

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 114;
// The popup sits at fixed offsets from the bottom-right corner of the screen.
constexpr int kFromRight = 140;
constexpr int kFromBottom = 139;
constexpr int kRowTop = 2;
constexpr int kRowHeight = 15;
constexpr int kLineInset = 15;
constexpr int kFocusInset = 5;

}  // namespace

int PenWidthDialog::RowAt(int y)
{
    for (int i = 0; i < int(kPenWidths.size()); ++i) {
        const int top = kRowTop + kRowHeight * i;
        // The test is strict: row 0 covers y 3 to 16 and row 1 covers 18 to 31. A y of 2, 17 or 32
        // falls on a boundary and picks no row.
        if (y > top && y < top + kRowHeight) return i;
    }
    return -1;
}

BOOL PenWidthDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    MoveWindow(window_, GetSystemMetrics(SM_CXSCREEN) - kFromRight, GetSystemMetrics(SM_CYSCREEN) - kFromBottom, kWidth,
               kHeight, TRUE);
    // Capture sends a release outside the window here as well, which is how a tap outside cancels.
    SetCapture(window_);
    return TRUE;
}

void PenWidthDialog::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    for (int i = 0; i < int(kPenWidths.size()); ++i) {
        const int top = kRowTop + kRowHeight * i;
        const int middle = top + 7;
        const int width = kPenWidths[size_t(i)];
        // The line is centred on the row's middle: width 5 spans middle-2 to middle+3, and width 1
        // spans middle to middle+1.
        const RECT line{kLineInset, middle - width / 2, client.right - kLineInset - 1, middle - width / 2 + width};
        FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        if (i == index_) {
            const RECT focus{kFocusInset, top, client.right - kFocusInset, top + kRowHeight};
            DrawFocusRect(dc, &focus);
        }
    }
    SelectObject(dc, oldBrush);
    EndPaint(window_, &paint);
}

void PenWidthDialog::OnPenUp(POINT point)
{
    RECT client{};
    GetClientRect(window_, &client);
    const bool inside = point.x >= 0 && point.x < client.right && point.y >= 0 && point.y < client.bottom;
    const int row = inside ? RowAt(point.y) : -1;
    // A release inside the window but on a row boundary or below the last row neither chooses nor
    // cancels, so the dialog stays open.
    if (row >= 0) {
        index_ = row;
        EndDialog(IDOK);
    } else if (!inside) {
        EndDialog(IDCANCEL);
    }
}

LRESULT PenWidthDialog::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_LBUTTONUP: OnPenUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_DESTROY:
        // Capture is released only if this window still holds it.
        if (GetCapture() == window_) ReleaseCapture();
        break;
    default: break;
    }
    return Dialog::WindowProcedure(message, wParam, lParam);
}

bool ChoosePenWidth(HWND parent, int32_t& width)
{
    // The row of the width in use; a width from elsewhere starts at the thinnest.
    const auto at = std::find(kPenWidths.begin(), kPenWidths.end(), width);
    // A width not in the list, such as 4, starts the dialog on row 0, the 1-pixel width.
    PenWidthDialog dialog(parent, at == kPenWidths.end() ? 0 : int(at - kPenWidths.begin()));
    if (dialog.DoModal() != IDOK) return false;
    width = kPenWidths[size_t(dialog.Index())];
    return true;
}
