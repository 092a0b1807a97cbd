// A head-less screen and a full-screen parent window that records what its controls tell it;
// pen and keys go in through the platform's input, as the stylus and keyboard would send them.
#pragma once

#include "platform/controls/controls.h"
#include "platform/display/screen.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct Report {
    UINT message;  // WM_COMMAND, WM_HSCROLL, WM_VSCROLL or WM_NOTIFY
    int id;        // control id (WM_COMMAND, WM_NOTIFY)
    int code;      // notification or scroll code
    int position;  // high word of a scroll report
    HWND from;
};

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Make(const char16_t* className, DWORD style, int x, int y, int width, int height, int id,
              const char16_t* text = nullptr);
    // Reports of one kind (WM_COMMAND ...), in order.
    std::vector<Report> Reports(UINT message) const;
    std::vector<int> Codes(UINT message) const;
    void Forget() { reports_.clear(); }

    HWND parent_ = nullptr;
    std::vector<Report> reports_;
    // Answers WM_NOTIFY for the parent when set (owner data, refusals).
    std::function<LRESULT(NMHDR*)> answer_;
};

// Dispatches everything waiting (posted input, paints), without waiting for timers.
void Pump();
// Pen steps in screen coordinates; each is dispatched before the call returns.
void Tap(int x, int y);
void Drag(int x1, int y1, int x2, int y2);
void PenDown(int x, int y);
void PenUp(int x, int y);
void PressKey(int vk);
// The screen point of a control's client point.
POINT OnScreen(HWND hwnd, int x, int y);
