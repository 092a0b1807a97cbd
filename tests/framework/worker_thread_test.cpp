#include "framework/worker_thread.h"

#include <gtest/gtest.h>

#include <chrono>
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

struct Stubborn {
    std::atomic<bool> release{false};
    std::atomic<bool> sawStop{false};
    std::atomic<bool> finished{false};
};

// Holds the lock and ignores the stop request until the test lets it go.
uint32_t HoldLockUntilReleased(void* argument)
{
    auto* s = static_cast<Stubborn*>(argument);
    while (!s->release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    s->sawStop = WorkerThread::StopRequested();
    s->finished = true;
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

TEST(WorkerThread, AStubbornWorkerIsAbandonedNotKilled)
{
    auto stubborn = std::make_shared<Stubborn>();
    {
        WorkerThread worker;
        ASSERT_TRUE(worker.Start(HoldLockUntilReleased, stubborn.get()));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(worker.Stop());
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3900));
        EXPECT_EQ(worker.GetState(), WorkerThread::STATE_IDLE);
        // The owner's lock is a fresh one, free at once.
        WorkerThread::Lock lock(worker);
    }
    stubborn->release = true;
    while (!stubborn->finished) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(stubborn->sawStop);
}
