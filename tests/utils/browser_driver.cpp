/*
 * Runs a queue of test steps inside the browser's own modal loop by posting a private message to a
 * hidden 1×1 popup window whose procedure calls back into the driver that created it. A step
 * message is re-posted until the queue holds nothing but painting, timers or steps; then pending
 * paints are dispatched, the next step runs, and the step after it is posted. Start must be called
 * before the browser opens, since the browser's loop is what delivers these messages. The free
 * helpers find the browser as the active window holding the list control and reach its controls,
 * list and message boxes through window messages and injected pen and key input.
 */
#include "browser_driver.h"

#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/list_view.h"
#include "platform/display/screen.h"
#include "platform/shell/message_box.h"
#include "platform/window/input_events.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A private message in the application range, posted to the driver's window once for each step.
constexpr UINT kStep = WM_APP + 1;
constexpr int kListId = 701;
constexpr UINT_PTR kHoldTimer = 999;

// Looks only at the first waiting message, without removing it. An empty queue, or one led by
// painting, a timer or a step, counts as settled, so a step never waits on those.
bool Settled()
{
    MSG waiting{};
    if (!PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE)) return true;
    // Another driver's step does not count: two drivers would otherwise wait for each other.
    return waiting.message == WM_PAINT || waiting.message == WM_TIMER || waiting.message == WM_SYSTIMER ||
           waiting.message == kStep;
}

void PaintAll()
{
    MSG message{};
    while (PeekMessage(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&message);
}

}  // namespace

BrowserDriver::BrowserDriver()
{
    // The window class is registered once per process, and every driver shares it.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = Procedure;
        wc.lpszClassName = u"BrowserDriver";
        RegisterClass(&wc);
        registered = true;
    }
    // The driver's address goes in as the creation parameter so that WM_CREATE can store it. The
    // window has no WS_VISIBLE style and serves only as a target for the step messages.
    window_ = CreateWindowEx(0, u"BrowserDriver", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, this);
}

BrowserDriver::~BrowserDriver() { DestroyWindow(window_); }

BrowserDriver& BrowserDriver::Then(std::function<void()> step)
{
    // Steps run in the order they were added; returning the driver lets the calls chain.
    steps_.push_back(std::move(step));
    return *this;
}

// Only posts the first step. Nothing runs until a message loop, normally the browser's modal one,
// dispatches it.
void BrowserDriver::Start() { PostMessage(window_, kStep, 0, 0); }

LRESULT BrowserDriver::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Stores the driver pointer from the creation parameter in the window's user data, where the
    // step message reads it back.
    if (message == WM_CREATE) {
        SetWindowLongPtr(hwnd, GWL_USERDATA,
                         reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams));
        return 0;
    }
    if (message == kStep) {
        auto* driver = reinterpret_cast<BrowserDriver*>(GetWindowLongPtr(hwnd, GWL_USERDATA));
        // An unsettled queue sends the step to the back of the queue, behind whatever the last
        // step set off, so it is tried again once those messages have been handled.
        if (!Settled()) PostMessage(hwnd, kStep, 0, 0);
        else driver->Next();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void BrowserDriver::Next()
{
    // Pending paints are dispatched first, so a step, or a screenshot it takes, sees the windows
    // drawn.
    PaintAll();
    // The browser is recorded only at the first step, while the browser the test opened is the
    // active window.
    if (next_ == 0) browser_ = Browser();
    if (next_ < steps_.size()) {
        // The next step is posted after this one runs, so it lands in the queue behind the
        // messages this step set off. Once the last step has run, one more Next reaches the check
        // below.
        steps_[next_++]();
        PostMessage(window_, kStep, 0, 0);
        return;
    }
    // Only the browser this driver drove: another may be open by now.
    if (!browser_ || !IsWindow(browser_) || browser_ != Browser()) return;
    // Any open message box is cancelled before the browser and the failure is recorded, so a test
    // whose steps ran out still ends instead of staying in the modal loop.
    if (HWND box = GetOpenMessageBox()) SendMessage(box, WM_COMMAND, IDCANCEL, 0);
    ADD_FAILURE() << "the browser was still open after the last step";
    SendMessage(browser_, WM_COMMAND, IDCANCEL, 0);
}

HWND Browser()
{
    // The browser is recognised as the active window that has a child with the list's id; any
    // other active window yields null.
    HWND active = GetActiveWindow();
    return active && GetDlgItem(active, kListId) ? active : nullptr;
}

void TapAt(POINT screen)
{
    // A tap is a pen down and a pen up at the same screen point, sent through the platform's
    // injected input rather than as messages to a control.
    InjectPen(PenAction::Down, screen.x, screen.y);
    InjectPen(PenAction::Up, screen.x, screen.y);
}

void TapControl(int id)
{
    RECT r{};
    // Aims at the centre of the control's screen rectangle.
    GetWindowRect(GetDlgItem(Browser(), id), &r);
    TapAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

POINT EntryPoint(const std::u16string& name)
{
    HWND list = GetDlgItem(Browser(), kListId);
    LVFINDINFO find{LVFI_STRING, name.c_str(), 0, {}, 0};
    // A start index of -1 searches from the first item, and LVFI_STRING needs the whole label to
    // match. A name that is not listed yields -1.
    const int index = int(SendMessage(list, LVM_FINDITEM, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
    EXPECT_GE(index, 0) << "not listed";
    // Scrolling the item into view first keeps the returned point on screen.
    SendMessage(list, LVM_ENSUREVISIBLE, WPARAM(index), FALSE);
    // LVM_GETITEMRECT reads the wanted part from left; LVIR_LABEL asks for the text's rectangle in
    // the list's client coordinates.
    RECT r{LVIR_LABEL, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    // Four pixels inside the label's left edge, halfway down, lands on the text even for a short
    // name.
    POINT p{r.left + 4, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
}

void TapEntry(const std::u16string& name) { TapAt(EntryPoint(name)); }

void HoldEntry(const std::u16string& name)
{
    const POINT p = EntryPoint(name);
    InjectPen(PenAction::Down, p.x, p.y);
    MSG message{};
    while (PeekMessage(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE)) DispatchMessage(&message);
    SendMessage(GetDlgItem(Browser(), kListId), WM_TIMER, kHoldTimer, 0);
    InjectPen(PenAction::Up, p.x, p.y);
}

void TypeName(const std::u16string& text)
{
    // Selecting all and clearing empties the box, so an empty text leaves it empty. Each character
    // is then injected as a key would arrive, so the dialog sees the same edits as typing.
    HWND box = GetDlgItem(Browser(), 703);
    SetFocus(box);
    SendMessage(box, EM_SETSEL, 0, -1);
    SendMessage(box, WM_CLEAR, 0, 0);
    for (char16_t c : text) InjectChar(c);
}

std::u16string ControlText(int id)
{
    WCHAR text[MAX_PATH] = {};
    // Text longer than MAX_PATH - 1 characters is cut to fit the buffer.
    GetDlgItemText(Browser(), id, text, MAX_PATH);
    return text;
}

std::vector<std::u16string> Listed(int column)
{
    HWND browser = Browser();
    HWND list = GetDlgItem(browser, kListId);
    std::vector<std::u16string> names;
    const int count = int(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        WCHAR text[MAX_PATH] = {};
        // Each row's text is asked of the browser itself through the display-info notification,
        // the same way the list asks when it draws, so the values come from the browser's own
        // data.
        NMLVDISPINFO info{};
        info.hdr = {list, UINT_PTR(kListId), LVN_GETDISPINFO};
        info.item.mask = LVIF_TEXT;
        info.item.iItem = i;
        info.item.iSubItem = column;
        info.item.pszText = text;
        info.item.cchTextMax = MAX_PATH;
        SendMessage(browser, WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&info));
        // pszText is read back rather than the local buffer because the handler may point it at
        // text of its own.
        names.emplace_back(info.item.pszText);
    }
    return names;
}

std::u16string AnswerMessageBox(int button)
{
    HWND box = GetOpenMessageBox();
    EXPECT_NE(box, nullptr) << "no message box";
    if (!box) return {};
    // The text is read before the click, because the click closes the box.
    const std::u16string text = GetOpenMessageBoxText();
    SendMessage(GetDlgItem(box, button), BM_CLICK, 0, 0);
    return text;
}

void Shot(const std::string& name)
{
    const char* folder = std::getenv("NIMBALO_BROWSER_SHOTS");
    // Without the variable, no picture is taken.
    if (!folder) return;
    PaintAll();
    SaveScreenPng((std::string(folder) + "/" + name + ".png").c_str());
}
