// The back end without a desktop window: nothing to show, and waits that only end on a
// wake-up or a time-out.
#include "platform/display/display_backend.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

class HeadlessBackend : public DisplayBackend {
public:
    void Present(const uint16_t*, int, int, int, const RECT&) override {}
    void Poll() override {}
    void Wait(int timeoutMs) override
    {
        std::unique_lock<std::mutex> lock(lock_);
        if (!woken_) {
            if (timeoutMs < 0) wake_.wait(lock, [&] { return woken_; });
            else wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return woken_; });
        }
        woken_ = false;
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> lock(lock_);
        woken_ = true;
        wake_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool woken_ = false;
};

}  // namespace

DisplayBackend* CreateHeadlessBackend() { return new HeadlessBackend; }
