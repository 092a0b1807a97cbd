// Threads, critical sections, events, atomic words, waits and sleeping.
//
// A thread's handle can be waited on and closed; closing it does not stop the thread. There is
// deliberately no way to kill a thread: one that does not stop in time is abandoned (its owner
// stops sharing state with it) and ends on its own.
#pragma once

#include "platform/system/kernel_object.h"
#include "platform/system/last_error.h"
#include "platform/win_types.h"

#include <mutex>

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

constexpr DWORD CREATE_SUSPENDED = 0x4;
constexpr DWORD STILL_ACTIVE = 259;

// Priorities 0 (highest, time-critical) to 7 (idle); 3 is the normal priority.
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 1;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
constexpr int THREAD_PRIORITY_NORMAL = 3;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
constexpr int THREAD_PRIORITY_LOWEST = 5;
constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
constexpr int THREAD_PRIORITY_IDLE = 7;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags,
                    DWORD* threadId);
DWORD ResumeThread(HANDLE thread);  // starts a thread made with CREATE_SUSPENDED
// The host lowers a thread's share of the processor for priorities below normal; raising it
// above normal needs rights a user seldom has, so those are recorded and otherwise run normal.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);  // STILL_ACTIVE while it runs
DWORD GetCurrentThreadId();
// The calling thread's own handle value, for comparisons; it needs no closing.
HANDLE GetCurrentThread();

// Threads end with WAIT_OBJECT_0; events when set. WAIT_TIMEOUT after `milliseconds`. While
// waiting, the thread still handles the messages other threads send to its windows, so a
// thread that reports to the waiter with SendMessage cannot hold the wait up.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);
void Sleep(DWORD milliseconds);

// Recursive: the owning thread may enter again; it must leave as often as it entered.
struct CRITICAL_SECTION {
    std::recursive_mutex* mutex = nullptr;
};
void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

// Manual-reset events stay set until reset; auto-reset events release one waiter and reset.
HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Sequentially consistent operations on aligned 32-bit words shared between threads.
LONG InterlockedIncrement(LONG volatile* value);
LONG InterlockedDecrement(LONG volatile* value);
LONG InterlockedExchange(LONG volatile* target, LONG value);
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value);
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);
// A plain read of such a word, ordered with the operations above.
LONG InterlockedRead(LONG volatile* value);
