// Menus: trees of items with ids, texts, check marks, greyed states and sub-menus. A menu bar's
// text buttons and the pop-up shown by TrackPopupMenu both show menus of this kind.
#pragma once

#include "platform/system/resources.h"
#include "platform/win_types.h"

#include <memory>
#include <string>
#include <vector>

// Flags of the by-command / by-position calls.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;

struct MenuItem {
    UINT id = 0;
    std::u16string text;
    UINT flags = MF_STRING;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    HMENU popup = nullptr;   // owned by this item
};

// The menu behind an HMENU handle.
struct HMENU__ {
    std::vector<MenuItem> items;
};

HMENU CreatePopupMenu();
HMENU CreateMenu();
// Builds menu `id` of the module; its top-level pop-ups are reached with GetSubMenu.
HMENU LoadMenu(HINSTANCE instance, UINT id);
HMENU MenuFromTemplate(const std::vector<MenuItemTemplate>& items);
BOOL DestroyMenu(HMENU menu);

int GetMenuItemCount(HMENU menu);
// The id of the item at `position`; -1 for pop-ups and positions out of range, 0 for
// separators.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // 0xFFFFFFFF when there is no such item
// Both return the previous state of the item (MF_CHECKED / MF_GRAYED), or 0xFFFFFFFF when the
// item does not exist.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCWSTR text);
BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCWSTR text);
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT id, LPCWSTR text);
// DeleteMenu destroys a sub-menu; RemoveMenu hands it back to the caller.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// Copies the item's text; returns its length.
int GetMenuString(HMENU menu, UINT item, WCHAR* buffer, int size, UINT flags);

// Finds an item by command id anywhere in the tree (sub-menus included) or by position.
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags);
