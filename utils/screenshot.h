// Screenshots: the File menu's command arms the Action button once; the next press captures the
// whole screen, whatever program is in front, into the next numbered file of "My Documents".
#pragma once

#include "platform/win_types.h"

#include <string>

constexpr int kScreenshotHotKey = 30583;

// Explains what to do, then arms the Action button on `frame` for one capture.
void ArmScreenshot(HWND frame);
// The armed press: disarms the button, saves the screen as a 24-bit BMP and returns its device
// path; empty when nothing was saved (after the message saying so).
std::u16string CaptureScreenshot(HWND frame);
