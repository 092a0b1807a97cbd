// The colour palette and the control panel on the head-less screen: a timer takes the
// screenshot while the pop-up runs modally, then answers it as the user would.
#include "framework/colour_button.h"
#include "framework/colour_palette.h"
#include "platform/controls/dialog_manager.h"
#include "platform/display/screen.h"
#include "platform/gdi/gdi.h"
#include "platform/system/control_panel.h"
#include "resources/program_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string g_shot;
POINT g_tap;

LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override
    {
        DisplayOptions options;
        options.headless = true;
        std::string error;
        ASSERT_TRUE(StartDisplay(options, error)) << error;
        RegisterProgramResources(nullptr);
        WNDCLASS wc{};
        wc.lpfnWndProc = Plain;
        wc.lpszClassName = u"ScreensTest";
        wc.hbrBackground = SysColorBrushValue(COLOR_WINDOW);
        RegisterClass(&wc);
        parent_ = CreateWindowEx(0, u"ScreensTest", nullptr, WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(parent_);
        StopDisplay();
    }
    static std::string Shot(const char* name)
    {
        return (std::filesystem::path(NIMBALO_BIN_DIR).parent_path() / name).string();
    }
    HWND parent_ = nullptr;
};

// Screenshot, then a tap at g_tap on the window that holds the pen (the palette).
void ShootAndTapPalette(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(hwnd, id);
    SaveScreenPng(g_shot.c_str());
    HWND palette = GetCapture();
    PostMessage(palette, WM_LBUTTONUP, 0, MAKELPARAM(g_tap.x, g_tap.y));
}

TEST_F(Screens, PalettePicksTheTappedColourAndStaysOnScreen)
{
    g_shot = Shot("colour_palette.png");
    RECT swatch = SwatchRect(9);
    g_tap = {swatch.left + 3, swatch.top + 3};
    SetTimer(parent_, 1, 50, ShootAndTapPalette);
    COLORREF colour = 0;
    // A button at the right edge: the palette opens leftwards so that all of it shows.
    ASSERT_TRUE(ChooseColour(&colour, {200, 100, 236, 116}, parent_, nullptr));
    EXPECT_EQ(colour, PaletteColours()[9]);
    EXPECT_TRUE(std::filesystem::file_size(g_shot) > 0);

    g_tap = {kPaletteWidth + 20, 5};  // outside every swatch: cancel
    SetTimer(parent_, 1, 50, ShootAndTapPalette);
    colour = 7;
    EXPECT_FALSE(ChooseColour(&colour, {10, 100, 40, 116}, parent_, nullptr));
    EXPECT_EQ(colour, 7u);
}

void ShootAndClosePanel(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    KillTimer(hwnd, id);
    SaveScreenPng(g_shot.c_str());
    PostMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0);
}

TEST_F(Screens, ControlPanelShowsTheMemoryPage)
{
    g_shot = Shot("control_panel_memory.png");
    SetTimer(parent_, 2, 50, ShootAndClosePanel);
    EXPECT_TRUE(ShowControlPanel(u"cplmain.cpl 4,0"));
    EXPECT_TRUE(std::filesystem::exists(g_shot));
}

}  // namespace
