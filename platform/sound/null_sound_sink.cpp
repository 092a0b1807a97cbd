// A device that listens to nothing: samples are consumed at real-time pace and discarded.
#include "platform/sound/real_time_pacer.h"
#include "platform/sound/sound_sink.h"

#include <atomic>

namespace {

class NullSoundSink : public SoundSink {
public:
    explicit NullSoundSink(double pace) : pacer_(pace) {}
    bool Open(const PcmFormat& format) override
    {
        pacer_.Start(format.BytesPerSecond());
        return true;
    }
    void Write(const uint8_t*, size_t size) override
    {
        pacer_.Consume(size);
        consumed_ += size;
    }
    uint64_t ConsumedBytes() override { return consumed_; }
    void SetPaused(bool paused) override { pacer_.SetPaused(paused); }
    void Flush() override
    {
        consumed_ = 0;
        pacer_.Restart();
    }
    const char* Name() const override { return "Null sound device"; }

private:
    RealTimePacer pacer_;
    std::atomic<uint64_t> consumed_{0};
};

}  // namespace

std::unique_ptr<SoundSink> MakeNullSoundSink(double pace)
{
    return std::make_unique<NullSoundSink>(pace);
}
