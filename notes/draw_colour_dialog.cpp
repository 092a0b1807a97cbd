/*
 * A palette popup at the bottom right of the screen. Two radio buttons pick whether a square sets
 * the pen or the fill colour, two swatches beside them show the current pair, and a grid of
 * squares shows the table. The dialog captures the pointer so that every pen-up reaches OnPenUp:
 * one in the radio area switches the choice, one on a square sets that index and ends with OK, and
 * any other ends with Cancel. ChooseDrawColours turns the given colours into indices and the
 * chosen indices back into colours.
 */
#include "notes/draw_colour_dialog.h"

#include "notes/draw_colours.h"
#include "notes/note_object.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int IDC_PEN_CHOICE = 9014;
constexpr int IDC_FILL_CHOICE = 9015;
constexpr int kWidth = 142;
constexpr int kColumns = 8;
constexpr int kPitch = 17;
constexpr int kSquare = 15;
constexpr POINT kFirstSquare{2, 36};
constexpr int kSwatchLeft = 90;
constexpr int kChoiceBottom = 34;
constexpr int kAboveScreenBottom = 25;

// Which of the two colours the squares set, kept for the whole run.
bool penChosen = true;

void PaintSquare(HDC dc, const RECT& r, COLORREF colour)
{
    // kNoColour is drawn as a white square crossed by both diagonals.
    const bool none = colour == kNoColour;
    HBRUSH brush = CreateSolidBrush(none ? RGB(255, 255, 255) : colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // The corners stop at right - 1 and bottom - 1 so the outline stays inside the rectangle's
    // exclusive edges.
    const POINT corners[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    Polygon(dc, corners, 4);
    if (none) {
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right - 1, r.bottom - 1);
        MoveToEx(dc, r.right - 1, r.top, nullptr);
        LineTo(dc, r.left, r.bottom - 1);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

bool StrictlyInside(const RECT& r, POINT p) { return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom; }

}  // namespace

DrawColourDialog::DrawColourDialog(HWND parent, std::span<const COLORREF> table, int penIndex, int fillIndex)
    : Dialog(IDD_DRAW_COLOURS, parent), table_(table), penIndex_(penIndex), fillIndex_(fillIndex)
{
}

SIZE DrawColourDialog::DialogSize(size_t colours)
{
    // Rows are rounded up: 20 colours make 3 rows, so the height is 3 × 17 + 40 = 91.
    return SIZE{kWidth, LONG((colours + kColumns - 1) / kColumns * kPitch + 40)};
}

RECT DrawColourDialog::SquareRect(int index, int clientWidth)
{
    // The count is how many squares fit across the width: a width of 142 gives (142 − 2 − 15) / 17
    // + 1 = 8, with the last square ending at 136.
    const int perRow = std::max(1, (clientWidth - kFirstSquare.x - kSquare) / kPitch + 1);
    const LONG left = kFirstSquare.x + (index % perRow) * kPitch;
    const LONG top = kFirstSquare.y + (index / perRow) * kPitch;
    return RECT{left, top, left + kSquare, top + kSquare};
}

BOOL DrawColourDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    const SIZE size = DialogSize(table_.size());
    // The right edge touches the screen's right side, and the bottom sits kAboveScreenBottom above
    // the screen's bottom.
    MoveWindow(window_, GetSystemMetrics(SM_CXSCREEN) - size.cx,
               GetSystemMetrics(SM_CYSCREEN) - kAboveScreenBottom - size.cy, size.cx, size.cy, TRUE);
    MoveWindow(GetDlgItem(window_, IDC_PEN_CHOICE), 2, 2, kSwatchLeft - 4, 15, TRUE);
    MoveWindow(GetDlgItem(window_, IDC_FILL_CHOICE), 2, 19, kSwatchLeft - 4, 15, TRUE);
    CheckRadioButton(window_, IDC_PEN_CHOICE, IDC_FILL_CHOICE, penChosen ? IDC_PEN_CHOICE : IDC_FILL_CHOICE);
    return TRUE;
}

int DrawColourDialog::SquareAt(POINT point) const
{
    RECT client{};
    GetClientRect(window_, &client);
    for (size_t i = 0; i < table_.size(); ++i) {
        const RECT r = SquareRect(int(i), client.right);
        // This is the same cut-off Paint uses, so only squares that are shown can be hit.
        if (r.right > client.right || r.bottom > client.bottom) break;
        // Strictly inside, so a tap on a border, or in the 2-pixel gap between squares, picks
        // nothing and cancels.
        if (StrictlyInside(r, point)) return int(i);
    }
    return -1;
}

void DrawColourDialog::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    // The swatches to the right of the radio buttons show the current pen and fill colours.
    PaintSquare(dc, RECT{kSwatchLeft, 2, client.right - 2, 17}, table_[size_t(penIndex_)]);
    PaintSquare(dc, RECT{kSwatchLeft, 19, client.right - 2, 34}, table_[size_t(fillIndex_)]);
    for (size_t i = 0; i < table_.size(); ++i) {
        const RECT r = SquareRect(int(i), client.right);
        if (r.right > client.right || r.bottom > client.bottom) break;
        PaintSquare(dc, r, table_[i]);
    }
    EndPaint(window_, &paint);
    // Every tap comes here, even outside the dialog, so that it can cancel; the choice of pen
    // or background is then switched here too.
    if (GetCapture() != window_) SetCapture(window_);
}

void DrawColourDialog::OnPenUp(POINT point)
{
    // In the radio area, the top half (y below 17) picks pen and the bottom half picks fill; the
    // capture is kept, so the next tap still arrives here.
    if (point.x >= 0 && point.x < kSwatchLeft && point.y >= 0 && point.y < kChoiceBottom) {
        penChosen = point.y < kChoiceBottom / 2;
        CheckRadioButton(window_, IDC_PEN_CHOICE, IDC_FILL_CHOICE, penChosen ? IDC_PEN_CHOICE : IDC_FILL_CHOICE);
        return;
    }
    // Capture is released before the dialog ends, whether or not a colour was picked.
    ReleaseCapture();
    const int square = SquareAt(point);
    if (square < 0) {
        EndDialog(IDCANCEL);
        return;
    }
    (penChosen ? penIndex_ : fillIndex_) = square;
    // Only one of the two indices changes; the other keeps the index it started with.
    EndDialog(IDOK);
}

LRESULT DrawColourDialog::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    // With the pointer captured, taps outside the window arrive with client coordinates that may
    // be negative, which GET_X_LPARAM keeps signed.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    // Button-down is swallowed so that only the pen-up decides what happens.
    case WM_LBUTTONDOWN: return 0;
    case WM_LBUTTONUP: OnPenUp(point); return 0;
    default: break;
    }
    return Dialog::WindowProcedure(message, wParam, lParam);
}

bool ChooseDrawColours(HWND parent, std::span<const COLORREF> table, COLORREF& pen, COLORREF& fill)
{
    // An empty table opens no dialog and leaves both colours unchanged.
    if (table.empty()) return false;
    // The squares start at the colours in use, so choosing one of them leaves the other as it was.
    DrawColourDialog dialog(parent, table, FindDrawColour(table, pen), FindDrawColour(table, fill));
    if (dialog.DoModal() != IDOK) return false;
    pen = table[size_t(dialog.PenIndex())];
    fill = table[size_t(dialog.FillIndex())];
    return true;
}
