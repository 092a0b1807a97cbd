// A head-less screen and a plain owner window that records what the shell sends it.
#pragma once

#include "platform/display/screen.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct Received {
    UINT message;
    WPARAM wParam;
    bool popupOpen;  // whether a pop-up window was showing when the message arrived
};

extern std::vector<Received> gReceived;
extern std::function<void(UINT, WPARAM)> gOnMessage;

HWND MakeOwner();
// Pen down and up at a screen point, as the stylus would do it.
void Tap(int x, int y);

class HeadlessShell : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override { StopDisplay(); }
};
