// Resources of a module: the string table, menus, menu bars, dialog templates, bitmaps and
// icons that a program compiles into itself and the system hands out by id.
//
// A program describes its resources in one `ResourceModule` and registers it at start-up; the
// system then finds them by (instance, id) like any other module's resources. The instance
// handle 0 and the program's own instance both name the program's module.
#pragma once

#include "platform/win_types.h"

#include <vector>

// Menu item flags, as menus and menu templates use them.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

struct MenuItemTemplate {
    UINT id = 0;                 // 0 for separators and pop-ups
    const char16_t* text = u"";  // '&' marks the mnemonic letter
    UINT flags = MF_STRING;
    std::vector<MenuItemTemplate> popup;  // items of a pop-up (flags carry MF_POPUP)
};

struct MenuTemplate {
    UINT id = 0;
    std::vector<MenuItemTemplate> items;
};

// A text button of a menu bar: its label comes from the string table, and it opens the pop-up
// at `popupIndex` of the bar's menu (or sends `commandId` when it has no pop-up, index -1).
struct MenuBarButtonTemplate {
    UINT stringId = 0;
    UINT commandId = 0;
    int popupIndex = -1;
};

struct MenuBarTemplate {
    UINT id = 0;
    UINT menuId = 0;  // the menu whose pop-ups the text buttons open (0: none)
    std::vector<MenuBarButtonTemplate> buttons;
};

// Dialog templates are laid out in dialog units of the template's font: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth of its height.
struct DialogItemTemplate {
    const char16_t* className = u"STATIC";
    const char16_t* text = u"";
    UINT id = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    UINT id = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    const char16_t* caption = u"";
    const char16_t* fontFace = u"MS Sans Serif";
    WORD pointSize = 8;
    std::vector<DialogItemTemplate> items;
};

struct StringResource {
    UINT id = 0;
    const char16_t* text = u"";
};

// Bitmaps and icons are drawn by code when first asked for; the maker returns a new DIB section
// (or null when memory is short), which the caller owns.
using BitmapMaker = HBITMAP (*)();

struct BitmapResource {
    UINT id = 0;
    BitmapMaker make = nullptr;
};

// An icon is kept as one square bitmap per size; a null maker means the size is missing.
struct IconResource {
    UINT id = 0;
    BitmapMaker makeLarge = nullptr;  // 32 x 32
    BitmapMaker makeSmall = nullptr;  // 16 x 16
};

struct ResourceModule {
    std::vector<StringResource> strings;
    std::vector<MenuTemplate> menus;
    std::vector<MenuBarTemplate> menuBars;
    std::vector<DialogTemplate> dialogs;
    std::vector<BitmapResource> bitmaps;
    std::vector<IconResource> icons;
};

// Makes `module` the resources of `instance` (and of the program, instance 0). The module must
// outlive every look-up; programs pass a static one.
void RegisterResourceModule(HINSTANCE instance, const ResourceModule* module);

// Look-ups by id; null (or 0) when the module or the id is unknown.
const char16_t* FindStringResource(HINSTANCE instance, UINT id);
const MenuTemplate* FindMenuResource(HINSTANCE instance, UINT id);
const MenuBarTemplate* FindMenuBarResource(HINSTANCE instance, UINT id);
const DialogTemplate* FindDialogResource(HINSTANCE instance, UINT id);

// Copies string `id` into `buffer` (at most size - 1 characters and a terminator) and returns
// the number of characters copied; 0 when the string does not exist.
int LoadString(HINSTANCE instance, UINT id, WCHAR* buffer, int size);

// A new bitmap drawn for resource `id`; the caller deletes it with DeleteObject.
HBITMAP LoadBitmap(HINSTANCE instance, UINT id);

// An icon holds the large and the small picture of one icon resource. LoadIcon's handle is
// shared and lives as long as the program; cursors are icons too.
struct HICON__ {
    HBITMAP large = nullptr;  // 32 x 32
    HBITMAP small = nullptr;  // 16 x 16
};
HICON LoadIcon(HINSTANCE instance, UINT id);
