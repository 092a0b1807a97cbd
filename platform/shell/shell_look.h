// Fonts and colours of the shell chrome, shared by the task bar, the menu bar, pop-up menus,
// the input panel and message boxes so that they look like one system.
#pragma once

#include "platform/win_types.h"

enum class ShellFont { Normal, Bold, Caption };
// Shared fonts, made once and never deleted.
HFONT GetShellFont(ShellFont kind);

constexpr COLORREF kTaskBarTop = 0x00703818;     // RGB(24, 56, 112)
constexpr COLORREF kTaskBarBottom = 0x00401E0C;  // RGB(12, 30, 64)
constexpr COLORREF kBarFace = 0x00E8E4E0;        // RGB(224, 228, 232)
constexpr COLORREF kBarLine = 0x00A09890;        // RGB(144, 152, 160)
constexpr COLORREF kHighlight = 0x00C06A1E;      // RGB(30, 106, 192)
constexpr COLORREF kHighlightText = 0x00FFFFFF;
constexpr COLORREF kMenuText = 0x00000000;
constexpr COLORREF kGreyText = 0x00A0A0A0;
constexpr COLORREF kToolTipBack = 0x00E1FFFF;    // pale yellow

// Fills `rect` with a vertical gradient from `top` to `bottom`.
void FillGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom);
// Draws a bitmap whose magenta pixels are transparent.
void DrawKeyedBitmap(HDC dc, HBITMAP bitmap, int x, int y);
