#include "framework/worker_thread.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

uint32_t PollUntilStopped(void* argument)
{
    auto* loops = static_cast<std::atomic<int>*>(argument);
    while (!WorkerThread::StopRequested()) {
        ++*loops;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// Takes the lock, says so, and stays inside its critical section, deaf to the stop request,
// until the test lets it go.
struct Stubborn {
    WorkerThread* worker = nullptr;
    std::mutex lock;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    bool sawStop = false;
    bool finished = false;

    template <class Condition>
    void WaitFor(Condition condition)
    {
        std::unique_lock guard(lock);
        changed.wait(guard, condition);
    }
    // Notifies under the lock: once the test has seen `finished` it may free this object.
    void Set(bool Stubborn::*flag, bool value)
    {
        std::lock_guard guard(lock);
        this->*flag = value;
        changed.notify_all();
    }
};

uint32_t HoldLockUntilReleased(void* argument)
{
    auto* s = static_cast<Stubborn*>(argument);
    {
        WorkerThread::Lock inCriticalSection(*s->worker);
        s->Set(&Stubborn::inside, true);
        s->WaitFor([s] { return s->release; });
        s->sawStop = WorkerThread::StopRequested();
        s->Set(&Stubborn::inside, false);
    }
    s->Set(&Stubborn::finished, true);
    return 0;
}

HWND g_window = nullptr;
int g_progressReports = 0;

LRESULT CountProgress(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER) return ++g_progressReports;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Reports to the window once more when asked to stop, as a loader tells of its last picture.
uint32_t ReportWhenStopped(void*)
{
    while (!WorkerThread::StopRequested()) std::this_thread::yield();
    SendMessage(g_window, WM_USER, 0, 0);
    return 0;
}

}  // namespace

TEST(WorkerThread, StopEndsAPollingWorker)
{
    std::atomic<int> loops{0};
    WorkerThread worker;
    ASSERT_TRUE(worker.Start(PollUntilStopped, &loops));
    EXPECT_EQ(worker.GetState(), WorkerThread::STATE_RUNNING);
    while (loops == 0) std::this_thread::yield();
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.GetState(), WorkerThread::STATE_IDLE);
    EXPECT_TRUE(worker.Stop());  // stopping twice is harmless
}

TEST(WorkerThread, StopServesWhatTheWorkerSendsMeanwhile)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = CountProgress;
    wc.lpszClassName = u"WorkerTestClass";
    RegisterClass(&wc);
    g_window = CreateWindowEx(0, u"WorkerTestClass", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(g_window, nullptr);
    WorkerThread worker;
    ASSERT_TRUE(worker.Start(ReportWhenStopped, nullptr));
    EXPECT_TRUE(worker.Stop()) << "the worker ended instead of hanging in its send";
    EXPECT_EQ(g_progressReports, 1);
    DestroyWindow(g_window);
}

TEST(WorkerThread, AnAbandonedWorkerKeepsTheOwnerOutOfItsCriticalSection)
{
    auto stubborn = std::make_shared<Stubborn>();
    {
        WorkerThread worker;
        stubborn->worker = &worker;
        ASSERT_TRUE(worker.Start(HoldLockUntilReleased, stubborn.get()));
        stubborn->WaitFor([&] { return stubborn->inside; });
        EXPECT_FALSE(worker.Stop());
        EXPECT_EQ(worker.GetState(), WorkerThread::STATE_IDLE);

        // The owner asks for the lock while the abandoned worker is still inside: it must wait
        // until the worker leaves, never share the data with it.
        std::atomic<bool> ownerIn{false}, workerWasInside{false};
        std::thread owner([&] {
            WorkerThread::Lock lock(worker);
            std::lock_guard guard(stubborn->lock);
            workerWasInside = stubborn->inside;
            ownerIn = true;
        });
        // Give a wrongly free lock the time to be taken before the worker is let go.
        WaitServingSentMessages([&] { return ownerIn.load(); }, 200);
        stubborn->Set(&Stubborn::release, true);
        owner.join();
        EXPECT_FALSE(workerWasInside);
    }
    stubborn->WaitFor([&] { return stubborn->finished; });
    EXPECT_TRUE(stubborn->sawStop) << "an abandoned worker keeps seeing its stop request";
}
