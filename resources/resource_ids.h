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
constexpr UINT IDB_DRAW_TOOLBAR = 188;             // nine 16 x 16 images of the draw tool bar
constexpr UINT IDB_SPLASH = 8801;                  // 240 x 320 start-up picture
constexpr UINT IDB_STRIP_FAILED = 9001;            // 36 x 46 strip cards
constexpr UINT IDB_STRIP_PLACEHOLDER = 9004;
constexpr UINT IDB_STRIP_MEDIA_CLIP = 17452;
constexpr UINT IDB_STRIP_SOUND = 17453;
constexpr UINT IDB_STRIP_EXPAND = 17454;           // 11 x 11 expand button
constexpr UINT IDB_LOAD_FAILED = 9002;             // 32 x 38, above a load error in the picture view
constexpr UINT IDB_LOADING = 9003;                 // 32 x 38, above "Loading..." in the picture view
constexpr UINT IDB_FOLDER_ICONS = 287;             // 16-pixel strip: device, folder, storage card
constexpr UINT IDB_UP_BUTTON = 289;                // the browser's Up face
constexpr UINT IDB_DETAILS_VIEW = 290;             // view-mode face in details view
constexpr UINT IDB_LIST_VIEW = 291;                // view-mode face in list view
constexpr UINT IDB_SEPARATOR = 292;                // the line under a full-screen dialog's title

// Dialog templates.
constexpr UINT IDD_OPEN = 600;                     // the open-file browser
constexpr UINT IDD_POPUP = 607;                    // a blank bordered pop-up: palette, folder tree
constexpr UINT IDD_SYSTEM_INFO = 608;              // the device's name, system, memory, card, battery
constexpr UINT IDD_ADDRESS = 17401;                // "Enter URL to open"
constexpr UINT IDD_CONTRAST_BRIGHTNESS = 17402;    // "Set Contrast & Brightness"
constexpr UINT IDD_ADJUST_COLORS = 8812;           // "Adjust Colors..."
constexpr UINT IDD_REORDER = 21256;                // "Reorder Thumbnails", with these children:
constexpr int IDC_REORDER_NAMES = 1000;
constexpr int IDC_REORDER_UP = 1001;
constexpr int IDC_REORDER_DOWN = 1002;
constexpr int IDC_REORDER_BY_NAME = 1003;
constexpr int IDC_REORDER_BY_SIZE = 1004;
constexpr int IDC_REORDER_BY_DATE = 1005;

// Strings the shell code uses.
constexpr UINT IDS_APP_TITLE = 101;
constexpr UINT IDS_ERROR = 412;
constexpr UINT IDS_WARNING = 413;
constexpr UINT IDS_FILE_NOT_FOUND = 415;   // "The system cannot find the file specified."
constexpr UINT IDS_PATH_NOT_FOUND = 416;   // "The system cannot find the path specified."
constexpr UINT IDS_NO_WILDCARDS = 472;     // "Wildcard (?,*) not allowed."
constexpr UINT IDS_CONFIRM_OVERWRITE = 473;
constexpr UINT IDS_MY_DEVICE = 479;
constexpr UINT IDS_COLUMN_NAME = 480;
constexpr UINT IDS_COLUMN_SIZE = 481;
constexpr UINT IDS_COLUMN_DATE = 482;
constexpr UINT IDS_COLUMN_TYPE = 484;
constexpr UINT IDS_NO_RECENT_FILE = 485;

// The command id of the "no recent file" placeholder item.
constexpr UINT ID_NO_RECENT_FILE = 24;

// Strings of Save Single Frame.
constexpr UINT IDS_SAVE_FRAME_TITLE = 21370;
constexpr UINT IDS_SAVE_FRAME_DEPTH = 21371;
constexpr UINT IDS_SAVE_FRAME_FAILED = 21372;

// Strings of the address dialog.
constexpr UINT IDS_CANNOT_CONNECT = 21380;    // "Can't connect to the specified URL"
constexpr UINT IDS_CONNECTION_ERROR = 21381;  // its caption
// Why a streamed clip stopped playing.
constexpr UINT IDS_STREAM_FAILED = 21382;
constexpr UINT IDS_STREAM_CHANGED = 21383;
