#include "platform/system/clock.h"
#include "platform/system/dynamic_library.h"
#include "platform/thread/thread_api.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

TEST(Threads, RunWaitAndReportTheirExitCode)
{
    static std::atomic<int> ran{0};
    auto body = [](void* parameter) -> DWORD {
        Sleep(30);
        ran += *static_cast<int*>(parameter);
        return 7;
    };
    int amount = 5;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, body, &amount, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);
    DWORD code = 0;
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 4000), WAIT_OBJECT_0);
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(ran.load(), 5);
    CloseHandle(thread);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
}

TEST(Threads, AbandonedThreadOutlivesItsHandle)
{
    static std::atomic<bool> finished{false};
    HANDLE thread = CreateThread(nullptr, 0, [](void*) -> DWORD { Sleep(100); finished = true; return 0; }, nullptr, 0, nullptr);
    DWORD start = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    EXPECT_LT(GetTickCount() - start, 90u) << "the time-out is honoured";
    CloseHandle(thread);
    for (int i = 0; i < 100 && !finished; ++i)
        Sleep(10);
    EXPECT_TRUE(finished);
}

TEST(Threads, AWaitStillHandlesWhatTheAwaitedThreadSends)
{
    static int reports = 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return message == WM_USER ? ++reports : DefWindowProc(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = u"ThreadTestClass";
    RegisterClass(&wc);
    static HWND window = CreateWindowEx(0, u"ThreadTestClass", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    auto reporter = [](void*) -> DWORD { return DWORD(SendMessage(window, WM_USER, 0, 0)); };
    HANDLE threads[] = {CreateThread(nullptr, 0, reporter, nullptr, 0, nullptr),
                        CreateThread(nullptr, 0, reporter, nullptr, 0, nullptr)};
    EXPECT_EQ(WaitForSingleObject(threads[0], 4000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, threads, TRUE, 4000), WAIT_OBJECT_0);
    EXPECT_EQ(reports, 2);
    for (HANDLE thread : threads)
        CloseHandle(thread);
    DestroyWindow(window);
}

TEST(Threads, CriticalSectionIsRecursiveAndExclusive)
{
    static CRITICAL_SECTION section;
    static LONG counter = 0;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    HANDLE other = CreateThread(nullptr, 0, [](void*) -> DWORD {
        BOOL got = TryEnterCriticalSection(&section);
        if (got)
            LeaveCriticalSection(&section);
        return got;
    }, nullptr, 0, nullptr);
    WaitForSingleObject(other, INFINITE);
    DWORD code = 1;
    GetExitCodeThread(other, &code);
    EXPECT_EQ(code, 0u) << "held by this thread";
    CloseHandle(other);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);

    HANDLE workers[4];
    for (auto& w : workers)
        w = CreateThread(nullptr, 0, [](void*) -> DWORD {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&section);
                LONG seen = counter;
                counter = seen + 1;
                LeaveCriticalSection(&section);
            }
            return 0;
        }, nullptr, 0, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(4, workers, TRUE, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(counter, 40000);
    for (auto& w : workers)
        CloseHandle(w);
    DeleteCriticalSection(&section);
}

TEST(Threads, EventsAndAtomics)
{
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT) << "auto-reset";
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "stays set";
    HANDLE both[2] = {automatic, manual};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    ResetEvent(manual);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10), WAIT_TIMEOUT);
    CloseHandle(manual);
    CloseHandle(automatic);

    LONG word = 5;
    EXPECT_EQ(InterlockedIncrement(&word), 6);
    EXPECT_EQ(InterlockedDecrement(&word), 5);
    EXPECT_EQ(InterlockedExchange(&word, 9), 5);
    EXPECT_EQ(InterlockedCompareExchange(&word, 1, 8), 9) << "no exchange when different";
    EXPECT_EQ(InterlockedCompareExchange(&word, 1, 9), 9);
    EXPECT_EQ(InterlockedRead(&word), 1);
    EXPECT_EQ(InterlockedExchangeAdd(&word, 10), 1);
    EXPECT_EQ(word, 11);
}

TEST(Libraries, LoadByDeviceNameBindAndFree)
{
    HMODULE lib = LoadLibraryW(u"NimbaloTestLibrary.dll");
    ASSERT_NE(lib, nullptr) << "libNimbaloTestLibrary.so next to the program";
    auto add = GetProcAs<int (*)(int, int)>(lib, "add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_NE(GetProcAddressW(lib, u"add"), nullptr);
    EXPECT_EQ(GetProcAddress(lib, "missing"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    char16_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(lib, path, MAX_PATH), 0u);
    EXPECT_EQ(std::u16string(path), u"\\Program Files\\Nimbalo\\NimbaloTestLibrary.dll");
    HMODULE again = LoadLibraryW(path);
    EXPECT_EQ(again, lib);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_TRUE(FreeLibrary(lib));
    EXPECT_EQ(LoadLibraryW(u"NoSuchThing.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    EXPECT_EQ(std::u16string(path).rfind(u"\\Program Files\\Nimbalo\\", 0), 0u);
}

}  // namespace
