#include "platform/shell/shell.h"
#include "shell_fixture.h"

namespace {

// The start icon is the system's own mark in the bar's colours (white and blues), never a
// many-coloured logo.
TEST(TaskBar, TheStartIconIsDrawnInTheBarsColours)
{
    ASSERT_TRUE(StartShell(nullptr));
    HWND bar = GetTaskBarWindow();
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    int white = 0;
    for (int y = 0; y < kTaskBarHeight; ++y)
        for (int x = 0; x < 26; ++x) {
            const uint16_t p = ScreenPixels()[y * ScreenStride() + x];
            const int r = (p >> 11) << 3, g = ((p >> 5) & 63) << 2, b = (p & 31) << 3;
            EXPECT_TRUE(b >= r && b + 8 >= g) << "at " << x << "," << y << ": " << r << " " << g << " " << b;
            white += r > 240 && g > 240 && b > 240;
        }
    EXPECT_GT(white, 30) << "the mark shows";
    StopShell();
}

}  // namespace
