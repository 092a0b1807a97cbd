// Ids of the program's resources that code outside this folder names.
#pragma once

#include "platform/win_types.h"

// Menus, menu bars and their resource family share ids with the configurations they build.
constexpr UINT IDR_MAIN = 101;           // menu 101, menu bar 101, icon 101, title string 101
constexpr UINT IDR_VIDEO_MENU = 202;     // menu and menu bar of the video configuration
constexpr UINT IDR_DRAW_MENU = 197;      // menu and menu bar of draw mode
constexpr UINT IDR_STRIP_MENU = 8803;    // thumbnail strip context menu

// Bitmaps.
constexpr UINT IDB_IMAGE_TOOLBAR = 21000;          // eight 16 x 16 images
constexpr UINT IDB_VIDEO_TOOLBAR = 187;            // twelve 16 x 16 images (10 and 11 swapped in)
constexpr UINT IDB_VIDEO_TOOLBAR_DISABLED = 17451; // seven greyed images of the video bar
constexpr UINT IDB_SPLASH = 8801;                  // 240 x 320 start-up picture
constexpr UINT IDB_LOAD_FAILED = 9002;             // 32 x 38, above a load error in the picture view
constexpr UINT IDB_LOADING = 9003;                 // 32 x 38, above "Loading..." in the picture view

// Strings the shell code uses.
constexpr UINT IDS_APP_TITLE = 101;
constexpr UINT IDS_ERROR = 412;
constexpr UINT IDS_NO_RECENT_FILE = 485;

// The command id of the "no recent file" placeholder item.
constexpr UINT ID_NO_RECENT_FILE = 24;
