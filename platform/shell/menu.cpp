#include "platform/shell/menu.h"

#include <algorithm>

namespace {

constexpr UINT kNoItem = 0xFFFFFFFF;

struct Location {
    HMENU menu = nullptr;
    size_t index = 0;
};

Location Locate(HMENU menu, UINT item, UINT flags)
{
    if (!menu) return {};
    if (flags & MF_BYPOSITION) return item < menu->items.size() ? Location{menu, item} : Location{};
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& entry = menu->items[i];
        if (entry.popup) {
            if (Location inner = Locate(entry.popup, item, flags); inner.menu) return inner;
        } else if (!(entry.flags & MF_SEPARATOR) && entry.id == item) {
            return {menu, i};
        }
    }
    return {};
}

MenuItem MakeItem(UINT flags, UINT idOrPopup, LPCWSTR text)
{
    MenuItem item;
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP) item.popup = reinterpret_cast<HMENU>(uintptr_t(idOrPopup));
    else item.id = idOrPopup;
    if (text && !(flags & MF_SEPARATOR)) item.text = text;
    return item;
}

}  // namespace

HMENU CreatePopupMenu() { return new HMENU__; }
HMENU CreateMenu() { return new HMENU__; }

HMENU MenuFromTemplate(const std::vector<MenuItemTemplate>& items)
{
    HMENU menu = CreatePopupMenu();
    for (const MenuItemTemplate& t : items) {
        MenuItem item;
        item.id = t.id;
        item.text = t.text;
        item.flags = t.flags;
        if (t.flags & MF_POPUP) item.popup = MenuFromTemplate(t.popup);
        menu->items.push_back(std::move(item));
    }
    return menu;
}

HMENU LoadMenu(HINSTANCE instance, UINT id)
{
    const MenuTemplate* menu = FindMenuResource(instance, id);
    return menu ? MenuFromTemplate(menu->items) : nullptr;
}

BOOL DestroyMenu(HMENU menu)
{
    if (!menu) return FALSE;
    for (MenuItem& item : menu->items) DestroyMenu(item.popup);
    delete menu;
    return TRUE;
}

int GetMenuItemCount(HMENU menu) { return menu ? int(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int position)
{
    if (!menu || position < 0 || size_t(position) >= menu->items.size()) return kNoItem;
    const MenuItem& item = menu->items[size_t(position)];
    return item.popup ? kNoItem : item.id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    if (!menu || position < 0 || size_t(position) >= menu->items.size()) return nullptr;
    return menu->items[size_t(position)].popup;
}

MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags)
{
    Location at = Locate(menu, item, flags);
    return at.menu ? &at.menu->items[at.index] : nullptr;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* entry = FindMenuItem(menu, item, flags);
    return entry ? entry->flags : kNoItem;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* entry = FindMenuItem(menu, item, flags);
    if (!entry) return kNoItem;
    const DWORD previous = entry->flags & MF_CHECKED;
    entry->flags = (entry->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* entry = FindMenuItem(menu, item, flags);
    if (!entry) return kNoItem;
    const UINT previous = entry->flags & (MF_GRAYED | MF_DISABLED);
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT idOrPopup, LPCWSTR text)
{
    if (!menu) return FALSE;
    size_t index = menu->items.size();
    if (flags & MF_BYPOSITION) {
        if (position != kNoItem) index = std::min<size_t>(position, menu->items.size());
    } else {
        Location at = Locate(menu, position, flags);
        if (!at.menu) return FALSE;
        at.menu->items.insert(at.menu->items.begin() + long(at.index), MakeItem(flags, idOrPopup, text));
        return TRUE;
    }
    menu->items.insert(menu->items.begin() + long(index), MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCWSTR text)
{
    if (!menu) return FALSE;
    menu->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT id, LPCWSTR text)
{
    MenuItem* entry = FindMenuItem(menu, item, flags);
    if (!entry) return FALSE;
    HMENU popup = entry->popup;
    MenuItem replacement = MakeItem(flags, id, text);
    if (!(flags & MF_POPUP)) replacement.popup = popup;  // keep a sub-menu the caller did not replace
    else if (popup != replacement.popup) DestroyMenu(popup);
    *entry = std::move(replacement);
    return TRUE;
}

static BOOL TakeOut(HMENU menu, UINT item, UINT flags, bool destroy)
{
    Location at = Locate(menu, item, flags);
    if (!at.menu) return FALSE;
    if (destroy) DestroyMenu(at.menu->items[at.index].popup);
    at.menu->items.erase(at.menu->items.begin() + long(at.index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return TakeOut(menu, item, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return TakeOut(menu, item, flags, false); }

int GetMenuString(HMENU menu, UINT item, WCHAR* buffer, int size, UINT flags)
{
    MenuItem* entry = FindMenuItem(menu, item, flags);
    if (!entry) return 0;
    if (!buffer || size <= 0) return int(entry->text.size());
    const int count = std::min<int>(int(entry->text.size()), size - 1);
    std::copy_n(entry->text.data(), count, buffer);
    buffer[count] = 0;
    return count;
}
