// The track bar ("msctls_trackbar32"): a thumb that slides along a channel over a range of
// whole numbers. It moves itself and reports every move to its parent as WM_HSCROLL (WM_VSCROLL
// when vertical): the code in the low word of wParam, the position in the high word for
// TB_THUMBTRACK and TB_THUMBPOSITION, the track bar in lParam. A drag reports TB_THUMBTRACK at
// each step and TB_THUMBPOSITION on release; every user action ends with TB_ENDTRACK.
#pragma once

#include "platform/window/window.h"

inline constexpr const char16_t* TRACKBAR_CLASS = u"msctls_trackbar32";

constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_NOTICKS = 0x0010;

constexpr UINT TBM_GETPOS = WM_USER + 0;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;       // wParam: redraw; lParam: position
constexpr UINT TBM_SETRANGE = WM_USER + 6;     // wParam: redraw; lParam: MAKELPARAM(min, max), signed
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;  // wParam: redraw; lParam: minimum
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;  // wParam: redraw; lParam: maximum
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;  // lParam: size; returns the previous one
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;

constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;
