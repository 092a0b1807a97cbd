// Per-thread message queues: posted and sent messages, WM_PAINT and WM_TIMER made on demand,
// and waits that keep serving messages sent from other threads.
#include "platform/window/window_internal.h"

#include "platform/display/display_backend.h"
#include "platform/display/screen.h"
#include "platform/system/kernel_object.h"

#include <algorithm>
#include <atomic>

namespace {

// Every thread's queue. A detached thread that ends wakes the waiters through this list, and
// it may end while the process exits: the list is never destroyed, so that late wake-up does
// not read a freed vector.
struct QueueList {
    std::mutex lock;
    std::vector<std::weak_ptr<MessageQueue>> queues;
};

QueueList& Queues()
{
    static QueueList* list = new QueueList;
    return *list;
}
std::atomic<UINT_PTR> g_nextThreadTimer{0x7F00};

// Owns the thread's queue; when the thread ends, senders still waiting on it are released.
struct QueueHolder {
    std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
    QueueHolder()
    {
        QueueList& list = Queues();
        std::lock_guard<std::mutex> lock(list.lock);
        list.queues.push_back(queue);
    }
    ~QueueHolder()
    {
        std::deque<std::shared_ptr<SentMessage>> pending;
        {
            std::lock_guard<std::mutex> lock(queue->lock);
            queue->alive = false;
            pending.swap(queue->sent);
        }
        for (auto& sm : pending) {
            sm->done = true;
            std::lock_guard<std::mutex> lock(sm->sender->lock);
            sm->sender->wake.notify_all();
        }
    }
};

thread_local QueueHolder t_holder;
thread_local int t_inSend = 0;

const Clock::time_point g_start = Clock::now();

// The timers' clock: the real one, or a script's, which moves only when told.
std::atomic<bool> g_manualClock{false};
std::atomic<int64_t> g_manualMs{0};  // the manual clock's time since g_start

Clock::time_point TimerNow()
{
    if (!g_manualClock) return Clock::now();
    return g_start + std::chrono::milliseconds(g_manualMs.load());
}

void Notify(MessageQueue& q)
{
    q.wake.notify_all();
    if (q.isDisplay) WakeDisplay();
}

bool InRange(UINT message, UINT low, UINT high)
{
    if (low == 0 && high == 0) return true;
    return message >= low && message <= high;
}

bool ForWindow(HWND target, HWND filter)
{
    if (!filter) return true;
    if (target == filter) return true;
    return IsChild(filter, target);
}

void HandleSent(const std::shared_ptr<SentMessage>& sm)
{
    MessageQueue& q = CurrentQueue();
    ++q.handlingSent;
    ++t_inSend;
    sm->result = IsWindow(sm->hwnd) ? CallWindowProcedure(sm->hwnd, sm->message, sm->wParam, sm->lParam) : 0;
    --t_inSend;
    --q.handlingSent;
    sm->done = true;
    std::lock_guard<std::mutex> lock(sm->sender->lock);
    Notify(*sm->sender);
}

// Handles every message other threads have sent to this one.
void ServeSent(MessageQueue& q)
{
    for (;;) {
        std::shared_ptr<SentMessage> sm;
        {
            std::lock_guard<std::mutex> lock(q.lock);
            if (q.sent.empty()) return;
            sm = q.sent.front();
            q.sent.pop_front();
        }
        HandleSent(sm);
    }
}

// Waits, serving sent messages, until `ready` holds or the time is up. `lockFree` predicates
// are tested under the queue lock, so a wake-up between test and wait cannot be missed;
// others are tested outside it and looked at again every few milliseconds.
bool WaitCore(const std::function<bool()>& ready, DWORD timeoutMs, bool lockFree)
{
    MessageQueue& q = CurrentQueue();
    const bool forever = timeoutMs == 0xFFFFFFFF;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (;;) {
        ServeSent(q);
        if (!lockFree && ready()) return true;
        std::unique_lock<std::mutex> lock(q.lock);
        if (lockFree && ready()) return true;
        if (!q.sent.empty()) continue;
        const Clock::time_point now = Clock::now();
        if (!forever && now >= deadline) return false;
        auto slice = lockFree ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(5);
        if (!forever) slice = std::min(slice, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1));
        q.wake.wait_for(lock, slice);
    }
}

int64_t TimerClockMsUntilNext(MessageQueue& q)
{
    std::lock_guard<std::mutex> lock(q.lock);
    if (q.timers.empty()) return -1;
    Clock::time_point next = q.timers.front().due;
    for (const Timer& t : q.timers) next = std::min(next, t.due);
    // Rounded up: a timer a fraction of a millisecond away is not due yet.
    return std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(next - TimerNow()).count());
}

// How long a wait may last before a timer falls due; on the manual clock only a timer already
// due limits it, since the clock does not move while the thread waits.
int MillisecondsUntilNextTimer(MessageQueue& q)
{
    const int64_t ms = TimerClockMsUntilNext(q);
    if (ms < 0 || (g_manualClock && ms > 0)) return -1;
    return int(g_manualClock ? 0 : ms + 1);
}

POINT g_cursor{0, 0};

// Sleeps until something arrives for the queue or `timeoutMs` passes (-1: no limit). The
// display thread serves the display's events (and the script) meanwhile.
void WaitForInput(MessageQueue& q, int timeoutMs)
{
    if (q.isDisplay) {
        WaitDisplayEvents(timeoutMs);
        return;
    }
    std::unique_lock<std::mutex> lock(q.lock);
    if (!q.posted.empty() || !q.sent.empty() || q.quit) return;
    if (timeoutMs < 0) q.wake.wait(lock);
    else q.wake.wait_for(lock, std::chrono::milliseconds(timeoutMs));
}

bool Fetch(MSG* out, HWND filter, UINT low, UINT high, bool remove, bool wait)
{
    MessageQueue& q = CurrentQueue();
    for (;;) {
        ServeSent(q);
        if (q.isDisplay) {
            PollDisplayEvents();
            ServeRemoteRaise();
        }
        {
            std::lock_guard<std::mutex> lock(q.lock);
            for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
                if (!ForWindow(it->hwnd, filter) || !InRange(it->message, low, high)) continue;
                *out = *it;
                if (remove) q.posted.erase(it);
                q.last = *out;
                return true;
            }
            if (q.quit) {
                *out = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, MessageClockMs(), g_cursor};
                if (remove) q.quit = false;
                return true;
            }
        }
        if (InRange(WM_PAINT, low, high))
            if (HWND h = NextWindowToPaint(filter)) {
                *out = MSG{h, WM_PAINT, 0, 0, MessageClockMs(), g_cursor};
                q.last = *out;
                return true;
            }
        if (InRange(WM_TIMER, low, high) || InRange(WM_SYSTIMER, low, high)) {
            std::lock_guard<std::mutex> lock(q.lock);
            const Clock::time_point now = TimerNow();
            for (Timer& t : q.timers) {
                if (t.due > now || !ForWindow(t.hwnd, filter) || !InRange(t.message, low, high)) continue;
                *out = MSG{t.hwnd, t.message, t.id, reinterpret_cast<LPARAM>(t.proc), MessageClockMs(), g_cursor};
                if (remove) t.due = now + std::chrono::milliseconds(t.interval);
                q.last = *out;
                return true;
            }
        }
        if (q.isDisplay) PresentScreen();
        if (!wait) return false;
        WaitForInput(q, MillisecondsUntilNextTimer(q));
    }
}

bool PostTo(MessageQueue& q, const MSG& msg, bool coalesceMove)
{
    {
        std::lock_guard<std::mutex> lock(q.lock);
        if (!q.alive) return false;
        if (coalesceMove && !q.posted.empty() && q.posted.back().message == WM_MOUSEMOVE && q.posted.back().hwnd == msg.hwnd)
            q.posted.back() = msg;
        else
            q.posted.push_back(msg);
    }
    Notify(q);
    return true;
}

}  // namespace

DWORD MessageClockMs()
{
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start).count());
}

MessageQueue& CurrentQueue() { return *t_holder.queue; }
std::shared_ptr<MessageQueue> CurrentQueueShared() { return t_holder.queue; }

void PostInput(const MSG& msg)
{
    g_cursor = msg.pt;
    auto q = QueueOfWindow(msg.hwnd);
    if (q) PostTo(*q, msg, msg.message == WM_MOUSEMOVE);
}

void RemoveWindowMessages(HWND hwnd)
{
    auto q = QueueOfWindow(hwnd);
    if (!q) return;
    std::lock_guard<std::mutex> lock(q->lock);
    q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                    q->timers.end());
}

bool DisplayQueueBusy()
{
    MessageQueue& q = CurrentQueue();
    std::lock_guard<std::mutex> lock(q.lock);
    return !q.posted.empty() || !q.sent.empty();
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsRemoteHandle(hwnd)) return 0;
    auto target = QueueOfWindow(hwnd);
    if (!target) return 0;
    if (target.get() == &CurrentQueue()) return CallWindowProcedure(hwnd, message, wParam, lParam);
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->message = message;
    sm->wParam = wParam;
    sm->lParam = lParam;
    sm->sender = CurrentQueueShared();
    {
        std::lock_guard<std::mutex> lock(target->lock);
        if (!target->alive) return 0;
        target->sent.push_back(sm);
    }
    Notify(*target);
    WaitCore([&] { return sm->done.load(); }, 0xFFFFFFFF, true);
    return sm->result;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsRemoteHandle(hwnd)) return PostRemoteMessage(hwnd, message, wParam, lParam);
    const MSG msg{hwnd, message, wParam, lParam, MessageClockMs(), g_cursor};
    if (!hwnd) return PostTo(CurrentQueue(), msg, false) ? TRUE : FALSE;
    if (hwnd == HWND_BROADCAST) {
        for (WindowRecord* w : Desktop()->children) PostMessage(w->handle, message, wParam, lParam);
        return TRUE;
    }
    auto q = QueueOfWindow(hwnd);
    if (!q || hwnd == GetDesktopWindow()) return FALSE;
    return PostTo(*q, msg, false) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode)
{
    MessageQueue& q = CurrentQueue();
    {
        std::lock_guard<std::mutex> lock(q.lock);
        q.quit = true;
        q.quitCode = exitCode;
    }
    Notify(q);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg) return FALSE;
    Fetch(msg, hwnd, filterMin, filterMax, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    MSG scratch;
    return Fetch(msg ? msg : &scratch, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    // Characters of printable keys arrive as text; the control keys make theirs here.
    const int vk = int(msg->wParam);
    if (vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_BACK && vk != VK_TAB) return TRUE;
    MessageQueue& q = CurrentQueue();
    {
        std::lock_guard<std::mutex> lock(q.lock);
        q.posted.push_front(MSG{msg->hwnd, WM_CHAR, WPARAM(vk), msg->lParam, msg->time, msg->pt});
    }
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg || !msg->hwnd) {
        if (msg && msg->message == WM_TIMER && msg->lParam)
            reinterpret_cast<TIMERPROC>(msg->lParam)(nullptr, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!IsWindow(msg->hwnd)) return 0;
    return CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage()
{
    MSG msg;
    if (Fetch(&msg, nullptr, 0, 0, false, false)) return TRUE;
    MessageQueue& q = CurrentQueue();
    if (q.isDisplay) {
        WaitDisplayEvents(MillisecondsUntilNextTimer(q));
        return TRUE;
    }
    std::unique_lock<std::mutex> lock(q.lock);
    const int timeout = MillisecondsUntilNextTimer(q);
    if (q.posted.empty() && q.sent.empty() && !q.quit) {
        if (timeout < 0) q.wake.wait(lock);
        else q.wake.wait_for(lock, std::chrono::milliseconds(timeout));
    }
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD timeoutMs, DWORD)
{
    if (count != 0) return WAIT_FAILED;
    MessageQueue& q = CurrentQueue();
    const bool forever = timeoutMs == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (;;) {
        MSG msg;
        if (Fetch(&msg, nullptr, 0, 0, false, false)) return WAIT_OBJECT_0;
        const Clock::time_point now = Clock::now();
        if (!forever && now >= deadline) return WAIT_TIMEOUT;
        int timeout = MillisecondsUntilNextTimer(q);
        if (!forever) {
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        WaitForInput(q, timeout);
    }
}

DWORD GetMessagePos()
{
    const MSG& m = CurrentQueue().last;
    return DWORD(MAKELPARAM(m.pt.x, m.pt.y));
}

LONG GetMessageTime() { return LONG(CurrentQueue().last.time); }

BOOL InSendMessage() { return t_inSend > 0 ? TRUE : FALSE; }

bool WaitServingSentMessages(const std::function<bool()>& ready, DWORD timeoutMs)
{
    return WaitCore(ready, timeoutMs, false);
}

void WakeWaitingThreads()
{
    std::vector<std::shared_ptr<MessageQueue>> live;
    {
        QueueList& list = Queues();
        std::lock_guard<std::mutex> lock(list.lock);
        std::erase_if(list.queues, [](auto& w) { return w.expired(); });
        for (auto& w : list.queues)
            if (auto q = w.lock()) live.push_back(q);
    }
    for (auto& q : live) {
        std::lock_guard<std::mutex> lock(q->lock);
        q->wake.notify_all();
    }
}

namespace {

UINT_PTR StartTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc, UINT message)
{
    std::shared_ptr<MessageQueue> q = hwnd ? QueueOfWindow(hwnd) : CurrentQueueShared();
    if (!q) return 0;
    if (!hwnd) id = ++g_nextThreadTimer;
    const UINT interval = std::max<UINT>(elapseMs, 10);
    std::lock_guard<std::mutex> lock(q->lock);
    Timer fresh{hwnd, id, interval, proc, TimerNow() + std::chrono::milliseconds(interval), message};
    auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it != q->timers.end()) *it = fresh;
    else q->timers.push_back(fresh);
    q->wake.notify_all();
    if (q->isDisplay) WakeDisplay();
    return id ? id : 1;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    return StartTimer(hwnd, id, elapseMs, proc, WM_TIMER);
}

void SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, UINT message)
{
    StartTimer(hwnd, id, elapseMs, nullptr, message);
}

void UseManualTimerClock()
{
    if (g_manualClock) return;
    g_manualMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start).count();
    g_manualClock = true;
}

void AdvanceTimerClock(int ms)
{
    g_manualMs += std::max(ms, 0);
    WakeWaitingThreads();
    WakeDisplay();
}

int64_t NextTimerDueMs() { return TimerClockMsUntilNext(CurrentQueue()); }

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    std::shared_ptr<MessageQueue> q = hwnd ? QueueOfWindow(hwnd) : CurrentQueueShared();
    if (!q) return FALSE;
    std::lock_guard<std::mutex> lock(q->lock);
    auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end()) return FALSE;
    q->timers.erase(it);
    // A WM_TIMER already taken out but not yet dispatched is harmless; none is queued.
    return TRUE;
}
