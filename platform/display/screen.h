// The logical screen: one 16-bit RGB 5-6-5 surface (default 240 × 320) that every window draws
// into, presented by one back end chosen once at start-up: a desktop window through SDL2 at an
// integer zoom, or nothing at all (head-less, for tests and scripts).
#pragma once

#include "platform/win_types.h"

#include <optional>
#include <string>

struct DisplayOptions {
    int width = 240;
    int height = 320;
    int scale = 2;
    bool headless = false;
    std::string scriptPath;  // --script FILE: scripted input (see script_runner.h)
};

// Takes the display options (--screen WxH, --scale N, --headless, --script FILE) out of the
// argument list, leaving the others in order. Returns false with a message for a bad value.
bool ParseDisplayOptions(int& argc, char** argv, DisplayOptions& options, std::string& error);
// One line per display option, for the program's usage text.
const char* DisplayOptionsUsage();

// Creates the screen and its back end. Without a usable desktop display it says so on stderr
// and runs head-less. The calling thread becomes the display thread: its message queue is
// woken by the back end's events. Returns false with a message when even that fails.
bool StartDisplay(const DisplayOptions& options, std::string& error);
void StopDisplay();
bool IsHeadless();
int ScreenScale();

int ScreenWidth();
int ScreenHeight();
// The screen's pixels, row by row from the top, ScreenStride() 16-bit words apart. Writers
// must call MarkScreenDirty for what they changed.
uint16_t* ScreenPixels();
int ScreenStride();
void MarkScreenDirty(const RECT& rect);
// Shows what changed since the last call (the window manager calls it before waiting).
void PresentScreen();

// Saves the logical screen as a 24-bit PNG file. Returns false when the file cannot be written.
bool SaveScreenPng(const char* path);
// The same for 24-bit pixels stored blue, green, red, rows from the top `stride` bytes apart.
bool SaveBgrPng(const char* path, const uint8_t* pixels, int stride, int width, int height);
// Hands an external monitor's picture (as SaveBgrPng takes it) to the back end to show.
void PresentExternalPixels(const std::string& name, const uint8_t* pixels, int stride, int width, int height);

// Raises the desktop window above other programs' windows (single-instance hand-over).
void RaiseDisplayWindow();

// The desktop's clipboard text (UTF-8) while a desktop window is shown; head-less there is none
// (setting fails, reading gives nothing).
bool SetDesktopClipboardText(const std::string& text);
std::optional<std::string> DesktopClipboardText();
