#include "platform/thread/thread_api.h"

#include "platform/window/window.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Guards the state of every signalled object; waits are rare and short-lived in this program,
// and one lock makes waiting on several objects at once simple.
std::mutex signalLock;

class Waitable : public KernelObject {
public:
    bool IsWaitable() const override { return true; }
    // Both with signalLock held. Consume lets an auto-reset event release only one waiter.
    virtual bool Signalled() const = 0;
    virtual void Consume() {}
    bool Wait(DWORD milliseconds) override;
};

// Waits until `takeIfSignalled` (called with signalLock held) succeeds. The waiting thread
// keeps handling the messages other threads send to it: the threads it waits for often report
// to its windows with SendMessage, and would otherwise hang in the send until the time-out.
bool AwaitSignal(DWORD milliseconds, const std::function<bool()>& takeIfSignalled)
{
    return WaitServingSentMessages([&] {
        std::lock_guard lock(signalLock);
        return takeIfSignalled();
    }, milliseconds);
}

bool Waitable::Wait(DWORD milliseconds)
{
    return AwaitSignal(milliseconds, [this] {
        if (!Signalled())
            return false;
        Consume();
        return true;
    });
}

class ThreadObject : public Waitable {
public:
    ThreadObject(LPTHREAD_START_ROUTINE start, void* parameter) : start_(start), parameter_(parameter) {}
    bool Signalled() const override { return finished_; }

    void Launch(std::shared_ptr<ThreadObject> self)
    {
        std::lock_guard lock(signalLock);
        if (launched_)
            return;
        launched_ = true;
        // The thread keeps its own object alive, so closing the handle early is safe.
        std::thread([self] { self->Run(); }).detach();
    }

    void Run()
    {
        id_ = DWORD(syscall(SYS_gettid));
        ApplyPriority();
        DWORD code = start_(parameter_);
        {
            std::lock_guard lock(signalLock);
            exitCode_ = code;
            finished_ = true;
        }
        WakeWaitingThreads();  // with signalLock released
    }

    void SetPriority(int priority)
    {
        priority_ = priority;
        if (id_)
            ApplyPriority();
    }
    int Priority() const { return priority_; }
    DWORD ExitCode() const { return finished_ ? exitCode_ : STILL_ACTIVE; }
    DWORD Id() const { return id_; }

private:
    void ApplyPriority()
    {
        // Below normal maps onto the host's niceness; nice values can only go down for a user.
        int nice = priority_ > THREAD_PRIORITY_NORMAL ? (priority_ - THREAD_PRIORITY_NORMAL) * 4 : 0;
        setpriority(PRIO_PROCESS, id_, nice);
    }

    LPTHREAD_START_ROUTINE start_;
    void* parameter_;
    std::atomic<int> priority_{THREAD_PRIORITY_NORMAL};
    std::atomic<DWORD> id_{0};
    bool launched_ = false;
    bool finished_ = false;
    DWORD exitCode_ = 0;
};

class EventObject : public Waitable {
public:
    EventObject(bool manualReset, bool set) : manualReset_(manualReset), set_(set) {}
    bool Signalled() const override { return set_; }
    void Consume() override
    {
        if (!manualReset_)
            set_ = false;
    }
    void Set(bool set) { set_ = set; }

private:
    bool manualReset_;
    bool set_;
};

}  // namespace

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags, DWORD* threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<ThreadObject>(start, parameter);
    HANDLE handle = RegisterHandle(thread);
    if (!(flags & CREATE_SUSPENDED))
        thread->Launch(thread);
    if (threadId) {
        // The id is the host's thread id; wait the moment it takes to be known.
        for (int i = 0; i < 1000 && !thread->Id() && !(flags & CREATE_SUSPENDED); ++i)
            std::this_thread::yield();
        *threadId = thread->Id();
    }
    return handle;
}

DWORD ResumeThread(HANDLE handle)
{
    auto thread = LookupHandleAs<ThreadObject>(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return DWORD(-1);
    }
    thread->Launch(thread);
    return 1;
}

BOOL SetThreadPriority(HANDLE handle, int priority)
{
    auto thread = LookupHandleAs<ThreadObject>(handle);
    if (!thread || priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
        SetLastError(thread ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    thread->SetPriority(priority);
    return TRUE;
}

int GetThreadPriority(HANDLE handle)
{
    auto thread = LookupHandleAs<ThreadObject>(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return thread->Priority();
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode)
{
    auto thread = LookupHandleAs<ThreadObject>(handle);
    if (!thread || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(signalLock);
    *exitCode = thread->ExitCode();
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    return DWORD(syscall(SYS_gettid));
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(intptr_t(-2));
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    auto waitable = std::dynamic_pointer_cast<Waitable>(LookupHandle(object));
    if (!waitable) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return waitable->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds)
{
    std::vector<std::shared_ptr<Waitable>> waitables;
    for (DWORD i = 0; i < count; ++i) {
        auto waitable = std::dynamic_pointer_cast<Waitable>(LookupHandle(objects[i]));
        if (!waitable) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        waitables.push_back(std::move(waitable));
    }
    if (waitables.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    DWORD which = 0;
    const bool ready = AwaitSignal(milliseconds, [&] {
        if (waitAll) {
            for (auto& w : waitables)
                if (!w->Signalled())
                    return false;
            for (auto& w : waitables)
                w->Consume();
            return true;
        }
        for (DWORD i = 0; i < waitables.size(); ++i)
            if (waitables[i]->Signalled()) {
                which = i;
                waitables[i]->Consume();
                return true;
            }
        return false;
    });
    return ready ? WAIT_OBJECT_0 + which : WAIT_TIMEOUT;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    section->mutex = new std::recursive_mutex;
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    delete section->mutex;
    section->mutex = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    section->mutex->lock();
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section)
{
    return section->mutex->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    section->mutex->unlock();
}

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR)
{
    return RegisterHandle(std::make_shared<EventObject>(manualReset, initialState));
}

static BOOL SignalEvent(HANDLE handle, bool set)
{
    auto event = LookupHandleAs<EventObject>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard lock(signalLock);
        event->Set(set);
    }
    if (set)
        WakeWaitingThreads();  // with signalLock released
    return TRUE;
}

BOOL SetEvent(HANDLE event)
{
    return SignalEvent(event, true);
}

BOOL ResetEvent(HANDLE event)
{
    return SignalEvent(event, false);
}

LONG InterlockedIncrement(LONG volatile* value)
{
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(LONG volatile* value)
{
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(LONG volatile* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchangeAdd(LONG volatile* target, LONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

LONG InterlockedRead(LONG volatile* value)
{
    return __atomic_load_n(value, __ATOMIC_SEQ_CST);
}
