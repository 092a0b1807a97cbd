// The tree view ("SysTreeView32"): items in a hierarchy, each with a text, an image for when it
// is selected and one for when it is not, a 32-bit value of the caller's and a children mark.
// Expanding an item asks the parent first (TVN_ITEMEXPANDING), so children can be filled in
// only when they are about to show. Bars appear as the items outgrow the window: WS_VSCROLL and
// WS_HSCROLL then say which.
#pragma once

#include "platform/controls/common_controls.h"
#include "platform/controls/image_list.h"
#include "platform/window/window.h"

inline constexpr const char16_t* WC_TREEVIEW = u"SysTreeView32";

struct TreeItem;
using HTREEITEM = TreeItem*;

#define TVI_ROOT (reinterpret_cast<HTREEITEM>(-intptr_t(0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(-intptr_t(0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(-intptr_t(0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(-intptr_t(0x0FFFD)))

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;

constexpr UINT TVM_DELETEITEM = 0x1101;
constexpr UINT TVM_EXPAND = 0x1102;
constexpr UINT TVM_GETITEMRECT = 0x1104;
constexpr UINT TVM_GETCOUNT = 0x1105;
constexpr UINT TVM_GETINDENT = 0x1106;
constexpr UINT TVM_SETINDENT = 0x1107;
constexpr UINT TVM_GETIMAGELIST = 0x1108;
constexpr UINT TVM_SETIMAGELIST = 0x1109;
constexpr UINT TVM_GETNEXTITEM = 0x110A;
constexpr UINT TVM_SELECTITEM = 0x110B;
constexpr UINT TVM_HITTEST = 0x1111;
constexpr UINT TVM_ENSUREVISIBLE = 0x1114;
constexpr UINT TVM_INSERTITEM = 0x1132;
constexpr UINT TVM_GETITEM = 0x113E;
constexpr UINT TVM_SETITEM = 0x113F;

constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;

constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_CARET = 0x0009;

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_EXPANDEDONCE = 0x0040;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL;

constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

constexpr int TVN_KEYDOWN = -412;
constexpr int TVN_SELCHANGING = -450;
constexpr int TVN_SELCHANGED = -451;
constexpr int TVN_ITEMEXPANDING = -454;
constexpr int TVN_ITEMEXPANDED = -455;

struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};

struct TVINSERTSTRUCT {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;  // an item, TVI_FIRST, TVI_LAST or TVI_SORT (by text, ignoring case)
    TVITEM item;
};

struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};

// TVN_SELCHANGING and TVN_ITEMEXPANDING refuse the change when the parent answers nonzero.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;  // TVC_* for selection, TVE_* for expansion
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
