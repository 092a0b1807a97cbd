// A background thread with a stop request and a lock shared with the user-interface thread.
//
// The worker's procedure polls `StopRequested()` and returns soon after it turns true. Stop()
// waits at most four seconds, meanwhile handling the messages the worker sends to the waiting
// thread (a worker that reports its progress with SendMessage would otherwise hang in the send
// until the time-out). A worker that has not ended by then is abandoned rather than killed:
// killing a thread inside the codec library or the heap would corrupt them, and only the thread
// that holds a lock may release it. The lock is never exchanged either, so a worker abandoned
// inside its critical section still keeps the owner out until it leaves. An abandoned worker's
// stop flag stays set for good: the procedure must check `StopRequested()` after taking the lock
// before it touches shared data. A new Start runs with a fresh stop flag and the same lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class WorkerThread {
public:
    using Procedure = uint32_t (*)(void* argument);

    enum State : int { STATE_IDLE = 0, STATE_STOP_REQUESTED = 1, STATE_RUNNING = 2 };
    static constexpr int kDefaultPriority = 3;
    static constexpr int kStopWaitMs = 4000;

    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Stops a running thread first, then starts `procedure(argument)`. Priority 3 keeps the
    // default; others are a hint the host may ignore. Returns false when no thread could start.
    bool Start(Procedure procedure, void* argument, int priority = kDefaultPriority);
    // Requests the stop and waits up to four seconds; returns false when the worker had to be
    // abandoned.
    bool Stop();

    State GetState() const;
    bool IsRunning() const { return GetState() == STATE_RUNNING; }

    // The lock that guards the data the worker shares with its owner (recursive).
    class Lock {
    public:
        explicit Lock(WorkerThread& worker);
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::shared_ptr<std::recursive_mutex> mutex_;  // kept alive for an abandoned worker
        std::unique_lock<std::recursive_mutex> guard_;
    };

    // Called on the worker thread: true once its owner asked it to stop (or abandoned it).
    static bool StopRequested();

private:
    std::shared_ptr<std::recursive_mutex> dataLock_;
    std::shared_ptr<struct WorkerRun> run_;
    std::thread thread_;
};
