/*
 * Backs ControlTest with four pieces: a head-less screen added once as a global gtest environment;
 * a parent window class whose procedure appends WM_COMMAND, scroll and WM_NOTIFY messages to the
 * running test's reports_ and lets answer_ reply to notifications; creation of controls; and pen
 * and key helpers that inject input and then dispatch all that is queued. SetUp points the two
 * globals at the running test's members. TearDown clears them only after the parent and its
 * children are destroyed, so later messages go to DefWindowProc unrecorded.
 */
#include "control_fixture.h"

#include "tests/framework/test_screen.h"

#include "platform/gdi/gdi.h"
#include "platform/window/input_events.h"

namespace {

const ::testing::Environment* const gScreen = ::testing::AddGlobalTestEnvironment(new HeadlessScreen);

std::vector<Report>* gReports = nullptr;
std::function<LRESULT(NMHDR*)>* gAnswer = nullptr;

LRESULT ParentProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (gReports) {
        switch (message) {
        case WM_COMMAND:
            gReports->push_back({message, LOWORD(wParam), HIWORD(wParam), 0, reinterpret_cast<HWND>(lParam)});
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // A scroll report takes the bar control's id, the scroll code from the low word and
            // the position from the high word read as signed 16-bit.
            gReports->push_back({message, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam),
                                 int16_t(HIWORD(wParam)), reinterpret_cast<HWND>(lParam)});
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            gReports->push_back({message, int(header->idFrom), header->code, 0, header->hwndFrom});
            // When answer_ holds a function, its result is the reply to WM_NOTIFY instead of
            // DefWindowProc's.
            if (gAnswer && *gAnswer) return (*gAnswer)(header);
            break;
        }
        default:
            break;
        }
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void ControlTest::SetUp()
{
    RegisterStandardControls();
    // The class is registered by the first SetUp only. Later tests reuse it.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProcedure;
        wc.hbrBackground = SysColorBrushValue(COLOR_STATIC);
        wc.lpszClassName = u"ControlTestParent";
        RegisterClass(&wc);
        registered = true;
    }
    gReports = &reports_;
    gAnswer = &answer_;
    // A borderless pop-up at 0,0 the size of the screen, so its client points are screen points.
    parent_ = CreateWindowEx(0, u"ControlTestParent", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, ScreenWidth(), ScreenHeight(),
                             nullptr, nullptr, nullptr, nullptr);
    Pump();
}

void ControlTest::TearDown()
{
    DestroyWindow(parent_);
    // Messages from destruction are dispatched while the globals still point at this test.
    Pump();
    gReports = nullptr;
    gAnswer = nullptr;
}

HWND ControlTest::Make(const char16_t* className, DWORD style, int x, int y, int width, int height, int id,
                       const char16_t* text)
{
    HWND control = CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent_,
                                  reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    Pump();
    return control;
}

std::vector<Report> ControlTest::Reports(UINT message) const
{
    std::vector<Report> out;
    for (const Report& r : reports_)
        if (r.message == message) out.push_back(r);
    return out;
}

std::vector<int> ControlTest::Codes(UINT message) const
{
    std::vector<int> out;
    for (const Report& r : Reports(message)) out.push_back(r.code);
    return out;
}

void Pump()
{
    MSG message{};
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

void PenDown(int x, int y)
{
    InjectPen(PenAction::Down, x, y);
    Pump();
}

void PenUp(int x, int y)
{
    InjectPen(PenAction::Up, x, y);
    Pump();
}

void Tap(int x, int y)
{
    PenDown(x, y);
    PenUp(x, y);
}

void Drag(int x1, int y1, int x2, int y2)
{
    PenDown(x1, y1);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        // Eight moves, each i/8 of the way with integer division. From x 0 to 100 the moves go to
        // 12, 25, 37, 50, 62, 75, 87 and 100, so the last move ends at the target.
        InjectPen(PenAction::Move, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
        Pump();
    }
    PenUp(x2, y2);
}

void PressKey(int vk)
{
    InjectKey(vk, true, false);
    InjectKey(vk, false, false);
    Pump();
}

POINT OnScreen(HWND hwnd, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}
