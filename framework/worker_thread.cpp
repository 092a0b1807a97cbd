#include "framework/worker_thread.h"

#include "platform/window/window.h"

// What one run of the worker touches, shared between the owner and the thread, so that an
// abandoned worker never reaches into an object that is gone.
struct WorkerRun {
    explicit WorkerRun(std::shared_ptr<std::recursive_mutex> lock) : dataLock(std::move(lock)) {}
    std::atomic<int> state{WorkerThread::STATE_IDLE};
    std::atomic<bool> done{false};
    std::shared_ptr<std::recursive_mutex> dataLock;
};

namespace {

thread_local std::shared_ptr<WorkerRun> tCurrentRun;

void RunWorker(std::shared_ptr<WorkerRun> run, WorkerThread::Procedure procedure, void* argument)
{
    tCurrentRun = run;
    procedure(argument);
    int running = WorkerThread::STATE_RUNNING;
    run->state.compare_exchange_strong(running, WorkerThread::STATE_IDLE);
    run->done = true;
    WakeWaitingThreads();
    tCurrentRun.reset();
}

}  // namespace

WorkerThread::WorkerThread()
    : dataLock_(std::make_shared<std::recursive_mutex>()), run_(std::make_shared<WorkerRun>(dataLock_))
{
}

WorkerThread::~WorkerThread() { Stop(); }

bool WorkerThread::Start(Procedure procedure, void* argument, int /*priority: the host schedules fairly*/)
{
    Stop();
    run_->done = false;
    run_->state = STATE_RUNNING;
    try {
        thread_ = std::thread(RunWorker, run_, procedure, argument);
    } catch (const std::system_error&) {
        run_->state = STATE_IDLE;
        return false;
    }
    return true;
}

bool WorkerThread::Stop()
{
    if (!thread_.joinable()) return true;
    if (run_->state != STATE_IDLE) run_->state = STATE_STOP_REQUESTED;
    const std::shared_ptr<WorkerRun> run = run_;
    if (WaitServingSentMessages([run] { return run->done.load(); }, kStopWaitMs)) {
        thread_.join();
        run_->state = STATE_IDLE;
        return true;
    }
    // The abandoned run keeps its stop flag set for good; the next one starts afresh, under the
    // same lock.
    thread_.detach();
    run_ = std::make_shared<WorkerRun>(dataLock_);
    return false;
}

WorkerThread::State WorkerThread::GetState() const { return State(run_->state.load()); }

// On the worker's own thread the lock comes from its run, which outlives the owner's object.
WorkerThread::Lock::Lock(WorkerThread& worker)
    : mutex_(tCurrentRun ? tCurrentRun->dataLock : worker.dataLock_), guard_(*mutex_)
{
}

bool WorkerThread::StopRequested()
{
    return tCurrentRun && tCurrentRun->state == STATE_STOP_REQUESTED;
}
