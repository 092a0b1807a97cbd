#include "platform/sound/wave_out_stream.h"

#include <algorithm>

namespace {

// Buffers are fed to the sink in slices of about this length, so a pause or reset takes effect
// within one slice.
constexpr uint32_t kSliceMilliseconds = 10;

void PublishFlags(WAVEHDR* header, DWORD flags)
{
    __atomic_store_n(&header->dwFlags, flags, __ATOMIC_RELEASE);
}

}  // namespace

void ApplyWaveVolume(uint8_t* data, size_t size, const PcmFormat& format, DWORD volume)
{
    if (volume == 0xFFFFFFFF)
        return;
    const uint32_t levels[2] = {volume & 0xFFFF, format.channels == 2 ? volume >> 16 : volume & 0xFFFF};
    size_t sampleBytes = format.bits / 8;
    for (size_t i = 0, channel = 0; i + sampleBytes <= size; i += sampleBytes, channel ^= (format.channels - 1)) {
        uint32_t level = levels[channel];
        if (format.bits == 8) {
            int v = int(data[i]) - 128;
            data[i] = uint8_t(128 + v * int64_t(level) / 0xFFFF);
        } else {
            int16_t v = int16_t(data[i] | (data[i + 1] << 8));
            int16_t scaled = int16_t(v * int64_t(level) / 0xFFFF);
            data[i] = uint8_t(scaled);
            data[i + 1] = uint8_t(uint16_t(scaled) >> 8);
        }
    }
}

WaveOutStream::WaveOutStream(const PcmFormat& format, std::unique_ptr<SoundSink> sink, WaveOutCallback callback,
                             DWORD_PTR instance, HWAVEOUT handle)
    : format_(format), sink_(std::move(sink)), callback_(callback), instance_(instance), handle_(handle)
{
    uint32_t frame = format.BytesPerFrame();
    chunkBytes_ = std::max<size_t>(frame, format.BytesPerSecond() / (1000 / kSliceMilliseconds) / frame * frame);
    thread_ = std::thread([this] { Run(); });
}

WaveOutStream::~WaveOutStream()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void WaveOutStream::Notify(UINT message, DWORD_PTR param)
{
    if (callback_)
        callback_(Handle(), message, instance_, param, 0);
}

MMRESULT WaveOutStream::Write(WAVEHDR* header)
{
    {
        std::lock_guard lock(mutex_);
        DWORD flags = header->dwFlags;
        if (!(flags & WHDR_PREPARED))
            return WAVERR_UNPREPARED;
        if (flags & WHDR_INQUEUE)
            return WAVERR_STILLPLAYING;
        PublishFlags(header, (flags & ~WHDR_DONE) | WHDR_INQUEUE);
        queue_.push_back(header);
    }
    wake_.notify_all();
    return MMSYSERR_NOERROR;
}

bool WaveOutStream::HasQueuedBuffers()
{
    std::lock_guard lock(mutex_);
    return !queue_.empty();
}

void WaveOutStream::Pause()
{
    {
        std::lock_guard lock(mutex_);
        paused_ = true;
    }
    std::lock_guard sinkLock(sinkMutex_);
    sink_->SetPaused(true);
}

void WaveOutStream::Restart()
{
    {
        std::lock_guard sinkLock(sinkMutex_);
        sink_->SetPaused(false);
    }
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
    }
    wake_.notify_all();
}

void WaveOutStream::Reset()
{
    std::deque<WAVEHDR*> dropped;
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        offset_ = 0;
        dropped.swap(queue_);
        for (WAVEHDR* header : dropped)
            PublishFlags(header, (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE);
    }
    {
        std::lock_guard sinkLock(sinkMutex_);
        sink_->Flush();
    }
    for (WAVEHDR* header : dropped)
        Notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(header));
}

void WaveOutStream::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || (!paused_ && !queue_.empty()); });
        if (closing_)
            return;
        PlayNextChunk(lock);
    }
}

void WaveOutStream::PlayNextChunk(std::unique_lock<std::mutex>& lock)
{
    WAVEHDR* header = queue_.front();
    size_t length = header->dwBufferLength;
    size_t size = std::min(chunkBytes_, length - std::min(offset_, length));
    // Copy while the buffer is certainly ours: once the lock is released the caller may reset
    // and free it.
    chunk_.assign(header->lpData + offset_, header->lpData + offset_ + size);
    uint64_t generation = generation_;
    // The last buffer of the queue counts as done only once it has been heard, so a caller that
    // closes the device then does not cut off the end of its sound.
    bool endsQueue = offset_ + size >= length && queue_.size() == 1;
    lock.unlock();
    ApplyWaveVolume(chunk_.data(), size, format_, WaveDeviceVolume());
    {
        std::lock_guard sinkLock(sinkMutex_);
        if (size)
            sink_->Write(chunk_.data(), size);
        if (endsQueue)
            sink_->Drain();
    }
    lock.lock();
    if (generation != generation_)
        return;
    offset_ += size;
    if (offset_ >= length)
        Finish(header, lock);
}

void WaveOutStream::Finish(WAVEHDR* header, std::unique_lock<std::mutex>& lock)
{
    offset_ = 0;
    queue_.pop_front();
    PublishFlags(header, (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE);
    if (callback_) {
        lock.unlock();
        Notify(WOM_DONE, reinterpret_cast<DWORD_PTR>(header));
        lock.lock();
    }
}
