// The menu bar: the strip along the bottom of the screen that belongs to the active program.
// It is built from a menu-bar resource (text buttons that open the pop-ups of a menu) and can
// carry tool buttons with 16 x 16 images from a bitmap strip: plain buttons, check-group buttons
// (one of the group is down) and separators. Buttons can be enabled, disabled (drawn from a
// disabled-image list when one is given) and checked; holding the pen on a tool button shows
// its tooltip. Tapping a button sends WM_COMMAND with its id to the owner; a text button opens
// its pop-up menu above the bar, with WM_INITMENUPOPUP to the owner before it shows.
#pragma once

#include "platform/controls/image_list.h"
#include "platform/window/window.h"

struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;  // menu-bar resource id
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;  // out: the menu bar
};
// Creates the menu bar of `hwndParent`, replacing the one it had. False when the resource is
// missing.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);
// The menu bar that belongs to a window, or null.
HWND SHFindMenuBar(HWND owner);

struct TBBUTTON {
    int iBitmap;    // image index in the bar's strip
    int idCommand;  // sent as WM_COMMAND
    BYTE fsState;
    BYTE fsStyle;
    uintptr_t dwData;
    intptr_t iString;
};
// Button states and styles.
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTYLE_GROUP = 0x04;
constexpr BYTE TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK;
constexpr BYTE TBSTYLE_DROPDOWN = 0x08;

// Messages to the menu bar.
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;   // wParam id, lParam enable
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;    // wParam id, lParam check
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ADDBITMAP = WM_USER + 19;     // wParam count, lParam TBADDBITMAP*
constexpr UINT TB_ADDBUTTONS = WM_USER + 20;    // wParam count, lParam TBBUTTON*
constexpr UINT TB_GETBUTTON = WM_USER + 23;     // wParam index, lParam TBBUTTON*
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_CHANGEBITMAP = WM_USER + 43;  // wParam id, lParam image
constexpr UINT TB_GETBITMAP = WM_USER + 44;     // wParam id -> image
constexpr UINT TB_SETDISABLEDIMAGELIST = WM_USER + 54;  // lParam image list
constexpr UINT TB_SETTOOLTIPS = WM_USER + 81;   // wParam count, lParam LPCWSTR* (copied)
constexpr UINT SHCMBM_GETSUBMENU = WM_USER + 401;  // lParam text button id -> its pop-up

struct TBADDBITMAP {
    HINSTANCE hInst;
    UINT_PTR nID;  // bitmap resource id
};

// Notifications to the owner (WM_NOTIFY).
constexpr int NMN_MENUBAR_SHOWN = -831;  // fit the client window again
constexpr int NMN_MENUBAR_HIDDEN = -833;

// Command-bar style helpers over the messages above.
int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int bitmapId, int images, int width, int height);
BOOL CommandBar_AddButtons(HWND bar, UINT count, const TBBUTTON* buttons);
// Tooltips: the array starts with one entry per text button, then one per tool button.
BOOL CommandBar_AddToolTips(HWND bar, UINT count, LPCWSTR* tips);
BOOL CommandBar_Show(HWND bar, BOOL show);
void CommandBar_Destroy(HWND bar);

// The pen must rest this long on a tool button before its tooltip shows.
constexpr UINT kToolTipDelayMs = 600;
