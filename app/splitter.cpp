#include "app/splitter.h"

#include "album/strip_grid.h"
#include "app/private_messages.h"
#include "platform/gdi/gdi.h"

#include <algorithm>

namespace {

// The splash is drawn for the handheld's portrait screen.
constexpr int kSplashWidth = 240;
constexpr int kSplashHeight = 320;
// The fixed divider: a strip above or below is 72 pixels high, one beside is as wide as a
// column of cells with its scroll bar (the old 47 pixels cut every thumbnail and hid part of
// it under the bar), with a 6-pixel divider between strip and view.
constexpr int kStackedStrip = 72;
constexpr int kSideStrip = kCellGap + kCellWidth + kCellGap + kStripScrollBarSize;
constexpr int kDividerWidth = 6;
// The divider's frame reaches this far beyond the client area on its long sides, so only its
// two edges show.
constexpr int kDividerOverhang = 4;
constexpr int kSliderHeight = 16;

bool Visible(HWND pane) { return pane && IsWindowVisible(pane); }

}  // namespace

Splitter::~Splitter() { SetSplash(nullptr); }

void Splitter::SetSplash(HBITMAP bitmap)
{
    if (splash_) DeleteObject(splash_);
    splash_ = bitmap;
    if (window_) InvalidateRect(window_, nullptr, TRUE);
}

void Splitter::SetPanes(HWND strip, HWND view, StripPosition position)
{
    stripFirst_ = position == STRIP_TOP || position == STRIP_LEFT;
    sideBySide_ = position == STRIP_LEFT || position == STRIP_RIGHT;
    first_ = stripFirst_ ? strip : view;
    second_ = stripFirst_ ? view : strip;
}

void Splitter::SetSliderShown(bool shown)
{
    sliderShown_ = shown;
    Layout();
}

// The strip keeps its fixed size at whichever end it sits; the view takes the rest. With one
// pane visible it takes everything, with none the second pane does.
Splitter::Arrangement Splitter::Arrange(int width, int height, bool firstVisible, bool secondVisible) const
{
    Arrangement a;
    const RECT all{0, 0, width, height};
    if (!firstVisible || !secondVisible) {
        (firstVisible ? a.first : a.second) = all;
        return a;
    }
    a.hasDivider = true;
    const int length = sideBySide_ ? width : height;
    const int strip = sideBySide_ ? kSideStrip : kStackedStrip;
    const int dividerStart = stripFirst_ ? strip : std::max(0, length - strip - kDividerWidth);
    const int dividerEnd = dividerStart + kDividerWidth;
    if (sideBySide_) {
        a.first = RECT{0, 0, dividerStart, height};
        a.divider = RECT{dividerStart, -kDividerOverhang, dividerEnd, height + kDividerOverhang};
        a.second = RECT{dividerEnd, 0, std::max(dividerEnd, width), height};
    } else {
        a.first = RECT{0, 0, width, dividerStart};
        a.divider = RECT{-kDividerOverhang, dividerStart, width + kDividerOverhang, dividerEnd};
        a.second = RECT{0, dividerEnd, width, std::max(dividerEnd, height)};
    }
    return a;
}

void Splitter::Layout()
{
    if (layoutSuspended_ || !window_) return;
    RECT client{};
    GetClientRect(window_, &client);
    const int height = std::max<int>(0, client.bottom - (sliderShown_ ? kSliderHeight : 0));
    const Arrangement a = Arrange(client.right, height, Visible(first_), Visible(second_));
    const auto place = [](HWND pane, const RECT& r) {
        if (pane) MoveWindow(pane, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    };
    if (Visible(first_)) place(first_, a.first);
    if (Visible(second_) || !Visible(first_)) place(second_, a.second);
    InvalidateRect(window_, nullptr, TRUE);
}

void Splitter::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    if (splash_) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, splash_);
        StretchBlt(dc, 0, 0, kSplashWidth, kSplashHeight, memory, 0, 0, kSplashWidth, kSplashHeight, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        // A larger screen than the picture gets black around it.
        if (client.right > kSplashWidth) {
            RECT side{kSplashWidth, 0, client.right, client.bottom};
            FillRect(dc, &side, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        if (client.bottom > kSplashHeight) {
            RECT below{0, kSplashHeight, kSplashWidth, client.bottom};
            FillRect(dc, &below, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    } else {
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        const int height = client.bottom - (sliderShown_ ? kSliderHeight : 0);
        Arrangement a = Arrange(client.right, height, Visible(first_), Visible(second_));
        if (a.hasDivider) DrawFrameControl(dc, &a.divider, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
    EndPaint(window_, &paint);
}

LRESULT Splitter::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_LBUTTONDOWN:
        if (splash_) PostMessage(GetParent(window_), MSG_SHOW_MAIN, 0, 0);
        return 0;
    case WM_KEYDOWN:
    case WM_LBUTTONDBLCLK:
        // The frame handles keys and double-taps for the whole client area.
        return SendMessage(GetParent(window_), message, wParam, lParam);
    case WM_NOTIFY:
        if (wParam) return SendMessage(GetParent(window_), message, wParam, lParam);
        break;
    case MSG_SPLITTER_RELAYOUT:
        Layout();
        return 0;
    default:
        break;
    }
    return Window::WindowProcedure(message, wParam, lParam);
}
