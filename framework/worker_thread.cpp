#include "framework/worker_thread.h"

#include <chrono>
#include <condition_variable>

// Everything a running worker touches lives here, shared between the owner and the thread, so
// that an abandoned worker never reaches into an object that is gone.
struct WorkerControl {
    std::atomic<int> state{WorkerThread::STATE_IDLE};
    std::recursive_mutex dataLock;
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
};

namespace {

thread_local std::shared_ptr<WorkerControl> tCurrentControl;

void RunWorker(std::shared_ptr<WorkerControl> control, WorkerThread::Procedure procedure, void* argument)
{
    tCurrentControl = control;
    procedure(argument);
    int running = WorkerThread::STATE_RUNNING;
    control->state.compare_exchange_strong(running, WorkerThread::STATE_IDLE);
    {
        std::lock_guard guard(control->doneLock);
        control->done = true;
    }
    control->doneSignal.notify_all();
    tCurrentControl.reset();
}

}  // namespace

WorkerThread::WorkerThread() : control_(std::make_shared<WorkerControl>()) {}

WorkerThread::~WorkerThread() { Stop(); }

bool WorkerThread::Start(Procedure procedure, void* argument, int /*priority: the host schedules fairly*/)
{
    Stop();
    control_->done = false;
    control_->state = STATE_RUNNING;
    try {
        thread_ = std::thread(RunWorker, control_, procedure, argument);
    } catch (const std::system_error&) {
        control_->state = STATE_IDLE;
        return false;
    }
    return true;
}

bool WorkerThread::Stop()
{
    if (!thread_.joinable()) return true;
    if (control_->state != STATE_IDLE) control_->state = STATE_STOP_REQUESTED;
    bool ended;
    {
        std::unique_lock guard(control_->doneLock);
        ended = control_->doneSignal.wait_for(guard, std::chrono::milliseconds(kStopWaitMs),
                                              [this] { return control_->done; });
    }
    if (ended) {
        thread_.join();
        control_->state = STATE_IDLE;
        return true;
    }
    // The worker keeps its control block (stop flag set for good, its own lock); the owner
    // continues with a fresh one.
    thread_.detach();
    control_ = std::make_shared<WorkerControl>();
    return false;
}

WorkerThread::State WorkerThread::GetState() const { return State(control_->state.load()); }

// On the worker's own thread the lock is always the worker's own, even after its owner has
// abandoned it and moved on to a fresh one.
WorkerThread::Lock::Lock(WorkerThread& worker)
    : control_(tCurrentControl ? tCurrentControl : worker.control_), guard_(control_->dataLock)
{
}

bool WorkerThread::StopRequested()
{
    return tCurrentControl && tCurrentControl->state == STATE_STOP_REQUESTED;
}
