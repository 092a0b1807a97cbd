// One open stream of the wave-out device: its queue of buffers and the thread that plays them.
#pragma once

#include "platform/sound/sound_sink.h"
#include "platform/sound/wave_out.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class WaveOutStream {
public:
    WaveOutStream(const PcmFormat& format, std::unique_ptr<SoundSink> sink, WaveOutCallback callback,
                  DWORD_PTR instance, HWAVEOUT handle);
    ~WaveOutStream();  // stops the thread; call only with no buffer queued

    HWAVEOUT Handle() const { return handle_; }
    MMRESULT Write(WAVEHDR* header);
    bool HasQueuedBuffers();
    void Pause();
    void Restart();
    void Reset();
    uint64_t PlayedBytes() const { return sink_->ConsumedBytes(); }
    const PcmFormat& Format() const { return format_; }
    void Notify(UINT message, DWORD_PTR param);

private:
    void Run();
    void PlayNextChunk(std::unique_lock<std::mutex>& lock);
    void Finish(WAVEHDR* header, std::unique_lock<std::mutex>& lock);

    const PcmFormat format_;
    const std::unique_ptr<SoundSink> sink_;
    const WaveOutCallback callback_;
    const DWORD_PTR instance_;
    const HWAVEOUT handle_;
    size_t chunkBytes_;

    std::mutex mutex_;             // guards the queue, the flags below and every header access
    std::mutex sinkMutex_;         // serialises calls into the sink
    std::condition_variable wake_;
    std::deque<WAVEHDR*> queue_;
    size_t offset_ = 0;            // bytes of the front buffer already played
    uint64_t generation_ = 0;      // bumped by Reset so a chunk in flight is not credited
    bool paused_ = false;
    bool closing_ = false;
    std::vector<uint8_t> chunk_;
    std::thread thread_;
};

// Scales samples by the device's volume word (left in the low half, right in the high half).
void ApplyWaveVolume(uint8_t* data, size_t size, const PcmFormat& format, DWORD volume);
// The device's volume word.
DWORD WaveDeviceVolume();
