#include "platform/window/window_internal.h"

namespace {

struct Caret {
    HWND hwnd = nullptr;
    int width = 0;
    int height = 0;
    POINT position{0, 0};
    int hideLevel = 1;     // created hidden; shown at level 0
    bool drawn = false;    // inverted on the screen right now
    bool pausedForPaint = false;
};

Caret g_caret;

void Invert()
{
    HDC dc = GetDC(g_caret.hwnd);
    if (!dc) return;
    const RECT r{g_caret.position.x, g_caret.position.y, g_caret.position.x + g_caret.width, g_caret.position.y + g_caret.height};
    InvertRect(dc, &r);
    ReleaseDC(g_caret.hwnd, dc);
    g_caret.drawn = !g_caret.drawn;
}

void Undraw()
{
    if (g_caret.drawn) Invert();
}

bool Owns(HWND hwnd) { return g_caret.hwnd && (!hwnd || hwnd == g_caret.hwnd); }

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height)
{
    if (!IsWindow(hwnd)) return FALSE;
    DestroyCaret();
    g_caret = Caret{};
    g_caret.hwnd = hwnd;
    g_caret.width = width > 0 ? width : 1;
    g_caret.height = height > 0 ? height : 12;
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!g_caret.hwnd) return FALSE;
    Undraw();
    KillTimer(g_caret.hwnd, kCaretBlinkTimer);
    g_caret = Caret{};
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    if (!Owns(hwnd) || g_caret.hideLevel == 0) return FALSE;
    if (--g_caret.hideLevel == 0) {
        Invert();
        SetSystemTimer(g_caret.hwnd, kCaretBlinkTimer, kCaretBlinkMs, WM_SYSTIMER);
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    if (!Owns(hwnd)) return FALSE;
    if (g_caret.hideLevel++ == 0) {
        Undraw();
        KillTimer(g_caret.hwnd, kCaretBlinkTimer);
    }
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (!g_caret.hwnd) return FALSE;
    const bool wasDrawn = g_caret.drawn;
    Undraw();
    g_caret.position = POINT{x, y};
    if (wasDrawn || g_caret.hideLevel == 0) Invert();
    return TRUE;
}

BOOL GetCaretPos(POINT* point)
{
    if (!g_caret.hwnd || !point) return FALSE;
    *point = g_caret.position;
    return TRUE;
}

void BlinkCaret(HWND hwnd)
{
    if (Owns(hwnd) && g_caret.hideLevel == 0 && !g_caret.pausedForPaint) Invert();
}

void HideCaretForPaint(HWND hwnd)
{
    if (!Owns(hwnd) || g_caret.hwnd != hwnd) return;
    Undraw();
    g_caret.pausedForPaint = true;
}

void RestoreCaretAfterPaint(HWND hwnd)
{
    if (g_caret.hwnd != hwnd || !g_caret.pausedForPaint) return;
    g_caret.pausedForPaint = false;
    if (g_caret.hideLevel == 0) Invert();
}

void ForgetCaret(HWND hwnd)
{
    if (g_caret.hwnd == hwnd) g_caret = Caret{};
}
