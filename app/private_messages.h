// The main window's private messages and the internal command ids they travel with.
#pragma once

#include "album/frame_messages.h"  // MSG_SHOW_MAIN and MSG_NAVIGATE, which the strip posts
#include "platform/win_types.h"

constexpr UINT MSG_SHOW_SPLASH = 32940;
constexpr UINT MSG_SET_MENUBAR = 32961;
constexpr UINT MSG_RECLAIM_MEMORY = 32962;
constexpr UINT MSG_ROTATE = 32963;
constexpr UINT MSG_OPEN_STORED_FILE = 32965;
constexpr UINT MSG_UPDATE_TOOLBAR = 32966;
constexpr UINT MSG_SPLITTER_RELAYOUT = 2935;

constexpr UINT MENUBAR_IMAGE = 21000;
constexpr UINT MENUBAR_VIDEO = 187;
constexpr UINT MENUBAR_DRAW = 197;
constexpr UINT MENUBAR_REBUILD = 0;

// Command ids the frame itself routes.
constexpr UINT ID_EXIT = 57665;
constexpr UINT ID_OPEN = 17026;
constexpr UINT ID_OPEN_URL = 17302;
constexpr UINT ID_ADD_IMAGES = 17022;
constexpr UINT ID_FULL_SCREEN = 17003;
constexpr UINT ID_PREVIOUS_IMAGE = 17001;
constexpr UINT ID_NEXT_IMAGE = 17002;
constexpr UINT ID_FIRST_IMAGE = 17005;
constexpr UINT ID_LAST_IMAGE = 17006;
constexpr UINT ID_ZOOM_FIRST = 17007;
constexpr UINT ID_ZOOM_LAST = 17015;
constexpr UINT ID_SLIDE_SHOW = 17004;
constexpr UINT ID_PLAY_VIDEO = 30060;
constexpr UINT ID_SHOW_HIDE_THUMBNAILS = 17039;
constexpr UINT ID_CONTRAST_BRIGHTNESS = 17303;
constexpr UINT ID_WINDOW_LEVEL = 30059;
constexpr UINT ID_START_VIDEO = 30090;
constexpr UINT ID_STOP_VIDEO = 30091;
constexpr UINT ID_LAST_FRAME = 30095;
constexpr UINT ID_SAVE_SCREENSHOT = 17304;
constexpr UINT ID_SAVE_CURRENT_VIEW = 17315;
constexpr UINT ID_SYSTEM_INFO = 17000;
constexpr UINT ID_RECORD_SOUND = 17027;
constexpr UINT ID_OPTIONS = 17020;
constexpr UINT ID_CLEANER = 17314;
constexpr UINT ID_VGA_MARGI = 17310;
constexpr UINT ID_VGA_VOYAGER = 17311;
constexpr UINT ID_VGA_HANDHELD_DISPLAY = 17312;

constexpr UINT TIMER_DELAYED_EXIT = 567;
