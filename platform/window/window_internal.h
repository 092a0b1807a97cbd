// The window manager's own records, shared by its files and the drawing code. Windows are
// created, changed and destroyed on their own thread; other threads only look handles up
// (under the table lock) to reach a window's queue.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/window/window.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct MessageQueue;

struct WindowClass {
    std::u16string name;
    ATOM atom = 0;
    WNDCLASS wc{};
};

struct WindowRecord {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    UINT_PTR childId = 0;
    HINSTANCE instance = nullptr;
    WindowRecord* parent = nullptr;  // the desktop for top-level windows
    WindowRecord* owner = nullptr;   // pop-ups created with a parent handle
    std::vector<WindowRecord*> children;  // front first
    RECT rect{};                    // in the parent's client coordinates
    std::u16string text;
    std::vector<uint8_t> extra;
    HFONT font = nullptr;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    RECT update{};  // client coordinates; empty when nothing is invalid
    bool updateErase = false;
    bool frameDirty = false;
    bool destroying = false;
    std::shared_ptr<MessageQueue> queue;
};

// ---- the table of windows (window_tree.cpp) -------------------------------------------------
std::recursive_mutex& WindowTableLock();
WindowRecord* FindWindowRecord(HWND hwnd);  // null for stale handles
WindowRecord* Desktop();
std::shared_ptr<MessageQueue> QueueOfWindow(HWND hwnd);
bool IsDescendant(const WindowRecord* ancestor, const WindowRecord* w);
// Front-to-back list of every window below `root` (depth first, parents before children).
void CollectWindows(WindowRecord* root, std::vector<WindowRecord*>& out);

// ---- geometry (window_geometry.cpp) ---------------------------------------------------------
RECT WindowScreenRect(const WindowRecord* w);
RECT ClientScreenRect(const WindowRecord* w);
RECT FrameInsets(const WindowRecord* w);  // left, top, right, bottom widths of border and caption
bool IsShown(const WindowRecord* w);      // the window and every ancestor visible
RectList VisibleRegion(const WindowRecord* w, bool wholeWindow);  // screen coordinates
uint64_t GeometryGeneration();
void BumpGeometryGeneration();
// Invalidates every window (and the desktop) under a screen rectangle, with erase.
void InvalidateScreenArea(const RECT& screenRect);
// Where the GDI draws for a window: visible region and the screen point of (0, 0).
bool WindowDrawArea(HWND hwnd, bool wholeWindow, RectList& visible, POINT& origin);

// ---- painting (window_paint.cpp) ------------------------------------------------------------
// A window of this thread that needs WM_PAINT (after painting frames and the desktop), or null.
HWND NextWindowToPaint(HWND filter);
void DrawNonClient(WindowRecord* w);

// ---- focus and activation (window_focus.cpp) ------------------------------------------------
void ActivateTopLevel(WindowRecord* top, WORD how);
void ForgetWindowState(WindowRecord* w);  // focus, activation, capture pointing into a dying window
WindowRecord* TopLevelOf(WindowRecord* w);

// ---- queues (message_queue.cpp) -------------------------------------------------------------
using Clock = std::chrono::steady_clock;
DWORD MessageClockMs();

struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    std::atomic<bool> done{false};
    std::shared_ptr<MessageQueue> sender;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    TIMERPROC proc;
    Clock::time_point due;
    UINT message = WM_TIMER;  // WM_SYSTIMER for the system's own (the caret's blink)
};

struct MessageQueue {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;  // this thread only
    bool quit = false;
    int quitCode = 0;
    bool alive = true;
    bool isDisplay = false;
    int handlingSent = 0;
    MSG last{};  // the message last retrieved
};

MessageQueue& CurrentQueue();
std::shared_ptr<MessageQueue> CurrentQueueShared();
// Queues an input message for the display thread (mouse moves replace a queued move).
void PostInput(const MSG& msg);
void RemoveWindowMessages(HWND hwnd);  // timers and hot keys of a destroyed window
LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Whether anything is waiting in the display thread's queue or screen; for scripted idling.
bool DisplayQueueBusy();

// Starts or replaces a timer that delivers `message` instead of WM_TIMER.
void SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, UINT message);

// ---- caret (caret.cpp) ----------------------------------------------------------------------
constexpr UINT_PTR kCaretBlinkTimer = 0xFFFF0001;
void BlinkCaret(HWND hwnd);
void HideCaretForPaint(HWND hwnd);
void RestoreCaretAfterPaint(HWND hwnd);
void ForgetCaret(HWND hwnd);

// ---- input (input.cpp) ----------------------------------------------------------------------
void ForgetHotKeys(HWND hwnd);

// ---- other programs (remote_window.cpp) -----------------------------------------------------
void PublishTopLevelClass(const std::u16string& className);
bool IsRemoteHandle(HWND hwnd);
BOOL PostRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL RaiseRemoteWindow(HWND hwnd);
BOOL IsRemoteWindowAlive(HWND hwnd);
// On the display thread: carries out a raise another copy asked for.
void ServeRemoteRaise();
