// Runs scripts against a small window on the head-less screen, as the program's entry does.
#include "platform/display/screen.h"
#include "platform/display/script_runner.h"
#include "platform/gdi/gdi.h"
#include "platform/window/main_window.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::vector<UINT> g_input;
int g_timerTicks = 0;

// Draws a little of everything, so the screenshot shows shapes and text.
void PaintSampler(HWND hwnd, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    RECT title{0, 0, client.right, 26};
    FillRect(dc, &title, GetSysColorBrush(COLOR_HIGHLIGHT));
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawText(dc, u"Nimbalo", -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    DeleteObject(bold);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT body{8, 34, client.right - 8, 110};
    DrawText(dc, u"The quick brown fox jumps over the lazy dog. Tap to go on.", -1, &body, DT_WORDBREAK | DT_CENTER);
    HBRUSH red = CreateSolidBrush(RGB(220, 40, 40));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    Ellipse(dc, 20, 120, 100, 180);
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    RoundRect(dc, 130, 120, 220, 180, 16, 16);
    POINT triangle[3] = {{40, 260}, {90, 200}, {140, 260}};
    HBRUSH blue = CreateSolidBrush(RGB(40, 80, 220));
    SelectObject(dc, blue);
    Polygon(dc, triangle, 3);
    SelectObject(dc, oldBrush);
    DeleteObject(red);
    DeleteObject(blue);
    RECT button{150, 220, 220, 246};
    DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH);
    DrawText(dc, u"OK", -1, &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT check{150, 255, 163, 268};
    DrawFrameControl(dc, &check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    RECT focus{148, 218, 222, 248};
    DrawFocusRect(dc, &focus);
}

LRESULT Sampler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintSampler(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_TIMER: ++g_timerTicks; return 0;
    case WM_COMMAND: g_input.push_back(message + LOWORD(wParam)); return 0;
    case WM_CLOSE:
        g_input.push_back(message);
        PostQuitMessage(7);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_CHAR: g_input.push_back(message); return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::filesystem::path TempFile(const char* name)
{
    return std::filesystem::temp_directory_path() / (std::string("nimbalo_script_") + std::to_string(::getpid()) + "_" + name);
}

int RunScript(const std::string& text)
{
    const auto path = TempFile("steps.txt");
    std::ofstream(path) << text;
    std::string error;
    EXPECT_TRUE(StartScript(path.string(), error)) << error;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    std::filesystem::remove(path);
    return int(msg.wParam);
}

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        DisplayOptions options;
        options.headless = true;
        std::string error;
        ASSERT_TRUE(StartDisplay(options, error)) << error;
        WNDCLASS wc{};
        wc.lpfnWndProc = Sampler;
        wc.lpszClassName = u"Sampler";
        wc.hbrBackground = SysColorBrushValue(COLOR_WINDOW);
        RegisterClass(&wc);
        hwnd_ = CreateWindowEx(0, u"Sampler", nullptr, WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
        g_input.clear();
    }
    void TearDown() override
    {
        SetMainWindow(nullptr);
        DestroyWindow(hwnd_);
        StopDisplay();
    }
    HWND hwnd_ = nullptr;
};

TEST_F(ScriptRun, TapsKeysAndScreenshotsReachTheProgram)
{
    const auto shot = TempFile("shot.png");
    const std::string keep = std::string(NIMBALO_BIN_DIR) + "/../platform_sampler.png";
    EXPECT_EQ(RunScript("tap 50 50\nkey a\nidle\nshot " + shot.string() + "\nshot " + keep + "\n"), 0);
    EXPECT_EQ(g_input, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR}));
    FILE* f = std::fopen(shot.c_str(), "rb");
    ASSERT_TRUE(f);
    png_byte header[8] = {};
    EXPECT_EQ(std::fread(header, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(png_sig_cmp(header, 0, 8), 0);
    // The screenshot shows what the window drew: the title bar's highlight colour.
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 2, 2), RGB(0, 0, 132));
    ReleaseDC(nullptr, screen);
    std::filesystem::remove(shot);
}

TEST_F(ScriptRun, WaitLetsTimersRunAndDragMovesInSteps)
{
    SetTimer(hwnd_, 1, 20, nullptr);
    RunScript("wait 200\ndrag 10 10 30 10\n");
    EXPECT_GE(g_timerTicks, 2);
    ASSERT_GE(g_input.size(), 3u);
    EXPECT_EQ(g_input.front(), UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(g_input.back(), UINT(WM_LBUTTONUP));
    EXPECT_EQ(std::count(g_input.begin(), g_input.end(), UINT(WM_MOUSEMOVE)), 5);
}

TEST_F(ScriptRun, IdleWaitsForABusyLoader)
{
    int polls = 0;
    SetBusyProbe([&] { return ++polls < 5; });
    RunScript("idle\n");
    SetBusyProbe(nullptr);
    EXPECT_GE(polls, 5);
}

TEST_F(ScriptRun, CommandsAndTheEndGoToTheMainWindow)
{
    SetMainWindow(hwnd_);
    // The end of the script closes the main window, which ends the loop itself (code 7).
    EXPECT_EQ(RunScript("command 17003\n"), 7);
    EXPECT_EQ(g_input, (std::vector<UINT>{WM_COMMAND + 17003, WM_CLOSE}));
}

TEST_F(ScriptRun, AMissingScriptIsAnError)
{
    std::string error;
    EXPECT_FALSE(StartScript("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
