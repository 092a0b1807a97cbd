// What the standard controls share: their per-window state, the parent's colours, fonts and
// notifications.
#pragma once

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"

#include <string>

// Each control keeps one state object in the first pointer of its window's extra bytes.
constexpr int kControlStateSlot = 0;
constexpr int kControlExtraBytes = int(sizeof(LONG_PTR));

template <typename State>
State* ControlState(HWND hwnd)
{
    return reinterpret_cast<State*>(GetWindowLongPtr(hwnd, kControlStateSlot));
}

template <typename State>
State& EnsureControlState(HWND hwnd)
{
    State* state = ControlState<State>(hwnd);
    if (!state) {
        state = new State;
        SetWindowLongPtr(hwnd, kControlStateSlot, reinterpret_cast<LONG_PTR>(state));
    }
    return *state;
}

template <typename State>
void FreeControlState(HWND hwnd)
{
    delete ControlState<State>(hwnd);
    SetWindowLongPtr(hwnd, kControlStateSlot, 0);
}

inline void GrowRect(RECT* r, int dx, int dy)
{
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
}
inline void ShiftRect(RECT* r, int dx, int dy)
{
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

enum class ArrowDirection { Up, Down, Left, Right };
// A small solid triangle centred in `r`, pointing the given way (scroll arrows, drop buttons).
void DrawArrowGlyph(HDC dc, const RECT& r, ArrowDirection direction, COLORREF colour);

// WM_COMMAND (id, code) from `control` to its parent.
void NotifyParent(HWND control, WORD code);
// Asks the parent for the brush (and text colours) of `control` with `message`
// (WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT, ...); falls back to the system colour `fallback`.
HBRUSH ParentBrush(HWND control, HDC dc, UINT message, int fallback);
// The control's font (WM_SETFONT) or the system font.
HFONT ControlFont(HFONT font);
// The height of a line of text in the control's font.
int TextHeight(HWND hwnd, HFONT font);
// WM_SETFONT of every control: keeps the font and repaints when the sender asks for it.
LRESULT StoreControlFont(HWND hwnd, HFONT& font, WPARAM wParam, LPARAM lParam);
std::u16string WindowTextOf(HWND hwnd);
// Registers one control class with room for its state.
void RegisterControlClass(const char16_t* name, WNDPROC procedure);
