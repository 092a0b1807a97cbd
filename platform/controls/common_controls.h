// The common controls: their class names, notification header and initialisation.
#pragma once

#include "platform/win_types.h"

// Every WM_NOTIFY carries one of these first.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    int code;
};

// Notifications every common control may send.
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RETURN = -4;

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x0001;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x0002;
constexpr DWORD ICC_BAR_CLASSES = 0x0004;
constexpr DWORD ICC_TAB_CLASSES = 0x0008;
constexpr DWORD ICC_COOL_CLASSES = 0x0400;

// Registers the classes of the groups asked for (buttons, statics and edits are always there).
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
// Every control class: buttons, statics, edits, dialogs, tabs, scroll bars, list boxes, combo
// boxes and track bars. Registered on first use.
void RegisterStandardControls();

inline constexpr const char16_t* WC_BUTTON = u"BUTTON";
inline constexpr const char16_t* WC_STATIC = u"STATIC";
inline constexpr const char16_t* WC_EDIT = u"Edit";
inline constexpr const char16_t* WC_TABCONTROL = u"SysTabControl32";
inline constexpr const char16_t* WC_DIALOG = u"#32770";
