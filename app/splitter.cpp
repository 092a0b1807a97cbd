#include "app/splitter.h"

#include "app/private_messages.h"
#include "platform/gdi/gdi.h"

namespace {

// The splash is drawn for the handheld's portrait screen.
constexpr int kSplashWidth = 240;
constexpr int kSplashHeight = 320;

}  // namespace

Splitter::~Splitter() { SetSplash(nullptr); }

void Splitter::SetSplash(HBITMAP bitmap)
{
    if (splash_) DeleteObject(splash_);
    splash_ = bitmap;
    if (window_) InvalidateRect(window_, nullptr, TRUE);
}

void Splitter::Layout()
{
    if (layoutSuspended_ || !window_) return;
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
        // A larger screen than the picture gets the picture's own dark blue around it.
        if (client.right > kSplashWidth) {
            RECT side{kSplashWidth, 0, client.right, client.bottom};
            FillRect(dc, &side, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        if (client.bottom > kSplashHeight) {
            RECT below{0, kSplashHeight, kSplashWidth, client.bottom};
            FillRect(dc, &below, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    } else {
        // No pane covers this yet: the view's background, black by default.
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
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
