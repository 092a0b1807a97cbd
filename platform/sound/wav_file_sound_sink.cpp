// The test device: every sample played is recorded into a WAV file, which tests may read while
// it grows.
#include "platform/sound/real_time_pacer.h"
#include "platform/sound/sound_sink.h"
#include "platform/sound/wav_file.h"

#include <atomic>
#include <cstdio>

namespace {

class WavFileSoundSink : public SoundSink {
public:
    WavFileSoundSink(std::string path, double pace) : path_(std::move(path)), pacer_(pace) {}
    bool Open(const PcmFormat& format) override
    {
        pacer_.Start(format.BytesPerSecond());
        if (!writer_.Open(path_, format, WavFileWriter::Placement::AsItGrows)) {
            std::fprintf(stderr, "nimbalo: cannot write the sound file %s\n", path_.c_str());
            return false;
        }
        return true;
    }
    void Write(const uint8_t* data, size_t size) override
    {
        writer_.Append(data, size);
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
    const char* Name() const override { return "WAV file sound device"; }

private:
    std::string path_;
    RealTimePacer pacer_;
    WavFileWriter writer_;
    std::atomic<uint64_t> consumed_{0};
};

}  // namespace

std::unique_ptr<SoundSink> MakeWavFileSoundSink(const std::string& hostPath, double pace)
{
    return std::make_unique<WavFileSoundSink>(hostPath, pace);
}
