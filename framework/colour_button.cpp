#include "framework/colour_button.h"
#include "framework/colour_palette.h"
#include "platform/controls/dialog_manager.h"
#include "platform/gdi/gdi.h"

namespace {

void FillSwatch(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

}  // namespace

void ColourButton::SetColour(COLORREF colour)
{
    colour_ = colour;
    if (window_)
        InvalidateRect(window_, nullptr, FALSE);
}

LRESULT ColourButton::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        Paint();
        return 0;
    }
    LRESULT result = Window::WindowProcedure(message, wParam, lParam);
    if (message == WM_LBUTTONUP) {
        RECT client;
        GetClientRect(window_, &client);
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (at.x >= client.left && at.x < client.right && at.y >= client.top && at.y < client.bottom) {
            RECT onScreen;
            GetWindowRect(window_, &onScreen);
            if (ChooseColour(&colour_, onScreen, GetParent(window_), instance_))
                InvalidateRect(window_, nullptr, FALSE);
        }
    }
    return result;
}

void ColourButton::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    RECT client;
    GetClientRect(window_, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT inner{client.left + 3, client.top + 3, client.right - 3, client.bottom - 3};
    FillSwatch(dc, inner, colour_);
    EndPaint(window_, &paint);
}

ColourPalette::ColourPalette(POINT position, HWND parent) : Dialog(kPaletteDialogId, parent), position_(position) {}

BOOL ColourPalette::OnInitDialog()
{
    Dialog::OnInitDialog();
    MoveWindow(window_, position_.x, position_.y, kPaletteWidth, kPaletteHeight, TRUE);
    return TRUE;
}

LRESULT ColourPalette::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_LBUTTONUP: {
        int swatch = SwatchAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (swatch >= 0)
            chosen_ = PaletteColours()[size_t(swatch)];
        EndDialog(swatch >= 0 ? IDOK : IDCANCEL);
        return 0;
    }
    case WM_DESTROY:
        if (captured_)
            ReleaseCapture();
        break;
    default:
        break;
    }
    return Dialog::WindowProcedure(message, wParam, lParam);
}

void ColourPalette::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window_, &paint);
    for (int i = 0; i < kPaletteColourCount; ++i)
        FillSwatch(dc, SwatchRect(i), PaletteColours()[size_t(i)]);
    EndPaint(window_, &paint);
    // Taps outside the palette must reach it too, so that they can cancel it.
    if (!captured_) {
        SetCapture(window_);
        captured_ = true;
    }
}

bool ChooseColour(COLORREF* colour, const RECT& anchor, HWND parent, HINSTANCE)
{
    ColourPalette palette(PalettePosition(anchor, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), parent);
    if (palette.DoModal() != IDOK)
        return false;
    *colour = palette.Chosen();
    return true;
}
