// The shell: task bar at the top, menu bar at the bottom, full-screen requests, dialog
// initialisation and the information beep.
#pragma once

#include "platform/win_types.h"

// Heights of the task bar and the menu bar.
constexpr int kTaskBarHeight = 26;
constexpr int kMenuBarHeight = 26;

// Creates the task bar (call after StartDisplay, before the program's windows are made). It
// shows the start icon, the active window's title and a clock.
BOOL StartShell(HINSTANCE instance);
void StopShell();
HWND GetTaskBarWindow();

// SHFullScreen states; each pair hides or shows one piece of shell chrome.
constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
constexpr DWORD SHFS_HIDESTARTICON = 0x0020;
BOOL SHFullScreen(HWND hwnd, DWORD state);

bool IsTaskBarShown();
bool IsSipButtonShown();
bool IsStartIconShown();

// SHInitDialog: a dialog made to fill the screen above the menu bar.
struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
constexpr DWORD SHIDIM_FLAGS = 0x0001;
constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
constexpr DWORD SHIDIF_SIZEDLG = 0x0002;
constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;
BOOL SHInitDialog(const SHINITDLGINFO* info);

// System sounds for MessageBeep.
constexpr UINT MB_OK_SOUND = 0x00000000;
constexpr UINT MB_ICONHAND_SOUND = 0x00000010;
constexpr UINT MB_ICONASTERISK_SOUND = 0x00000040;  // the information beep
// A short tone through the desktop's sound device; silent head-less. Returns at once.
BOOL MessageBeep(UINT type);
// How many beeps were asked for since start-up (tests check that a beep happened).
int BeepCount();
