// System sounds: a WAV file read whole, played on its own thread through the wave-out device.
#include "platform/sound/play_sound.h"
#include "platform/fs/mount_table.h"
#include "platform/sound/wav_file.h"
#include "platform/sound/wave_out.h"
#include "platform/system/wide_text.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Sounds bigger than this are refused rather than read into memory (about 3 minutes of CD audio).
constexpr size_t kMaximumSoundFile = 32u << 20;
constexpr size_t kBufferBytes = 16384;
constexpr int kBufferCount = 4;

class SystemSound {
public:
    SystemSound(std::vector<uint8_t> file, WavSound sound, bool loop)
        : file_(std::move(file)), sound_(sound), loop_(loop) {}
    ~SystemSound() { Stop(); }

    MMRESULT Open()
    {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = sound_.format.channels;
        format.nSamplesPerSec = sound_.format.rate;
        format.nAvgBytesPerSec = sound_.format.BytesPerSecond();
        format.nBlockAlign = uint16_t(sound_.format.BytesPerFrame());
        format.wBitsPerSample = sound_.format.bits;
        return waveOutOpen(&device_, 0, &format, reinterpret_cast<DWORD_PTR>(&BufferDone),
                           reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    }

    void Start() { thread_ = std::thread([this] { Play(); }); }
    void PlayHere() { Play(); }

    void Stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    bool Finished() const { return finished_; }

private:
    static void BufferDone(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
    {
        if (message != WOM_DONE)
            return;
        auto* self = reinterpret_cast<SystemSound*>(instance);
        { std::lock_guard lock(self->mutex_); }
        self->wake_.notify_all();
    }

    // Fills a header with the next slice of the sound; false at the end (unless looping).
    bool Fill(WAVEHDR& header)
    {
        if (position_ >= sound_.size) {
            if (!loop_ || sound_.size == 0)
                return false;
            position_ = 0;
        }
        size_t size = std::min(kBufferBytes, sound_.size - position_);
        header.lpData = const_cast<char*>(reinterpret_cast<const char*>(sound_.samples + position_));
        header.dwBufferLength = DWORD(size);
        position_ += size;
        return true;
    }

    void Play()
    {
        WAVEHDR headers[kBufferCount] = {};
        int queued = 0;
        std::unique_lock lock(mutex_);
        for (auto& header : headers) {
            if (!Fill(header))
                break;
            waveOutPrepareHeader(device_, &header, sizeof header);
            waveOutWrite(device_, &header, sizeof header);
            ++queued;
        }
        while (queued > 0 && !stopping_) {
            wake_.wait(lock, [&] {
                if (stopping_)
                    return true;
                for (auto& header : headers)
                    if (header.dwBufferLength && WaveHeaderIsDone(&header))
                        return true;
                return false;
            });
            for (auto& header : headers) {
                if (stopping_ || !header.dwBufferLength || !WaveHeaderIsDone(&header))
                    continue;
                header.dwBufferLength = 0;
                --queued;
                if (Fill(header)) {
                    waveOutWrite(device_, &header, sizeof header);
                    ++queued;
                }
            }
        }
        lock.unlock();
        waveOutReset(device_);
        for (auto& header : headers)
            waveOutUnprepareHeader(device_, &header, sizeof header);
        waveOutClose(device_);
        finished_ = true;
    }

    std::vector<uint8_t> file_;
    WavSound sound_;
    bool loop_;
    size_t position_ = 0;
    HWAVEOUT device_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// Kept for the life of the process: a sound still playing at exit must not be torn down
// while the device beneath it is destroyed.
std::mutex& currentLock = *new std::mutex;
std::unique_ptr<SystemSound>& current = *new std::unique_ptr<SystemSound>;

void StopCurrent()
{
    std::unique_ptr<SystemSound> sound;
    {
        std::lock_guard lock(currentLock);
        sound.swap(current);
    }
    if (sound)
        sound->Stop();
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    std::streamoff size = in.tellg();
    if (size < 0 || size_t(size) > kMaximumSoundFile)
        return false;
    bytes->resize(size_t(size));
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(bytes->data()), size));
}

bool LoadSound(LPCWSTR name, DWORD flags, std::vector<uint8_t>* bytes)
{
    if (flags & SND_MEMORY) {
        auto* data = reinterpret_cast<const uint8_t*>(name);
        size_t size = RiffFileSize(data);
        if (size == 0 || size > kMaximumSoundFile)
            return false;
        bytes->assign(data, data + size);
        return true;
    }
    auto host = DevicePathToHost(std::u16string_view(name, WideLength(name)));
    return host && ReadWholeFile(*host, bytes);
}

}  // namespace

BOOL PlaySound(LPCWSTR name, HINSTANCE, DWORD flags)
{
    if (!name) {
        StopCurrent();
        return TRUE;
    }
    if (flags & SND_NOSTOP) {
        std::lock_guard lock(currentLock);
        if (current && !current->Finished())
            return FALSE;
    }
    StopCurrent();
    std::vector<uint8_t> bytes;
    WavSound wav;
    if (!LoadSound(name, flags, &bytes) || !ParseWavFile(bytes.data(), bytes.size(), &wav))
        return FALSE;
    bool async = (flags & SND_ASYNC) != 0;
    auto sound = std::make_unique<SystemSound>(std::move(bytes), wav, async && (flags & SND_LOOP));
    if (sound->Open() != MMSYSERR_NOERROR)
        return FALSE;
    if (!async) {
        sound->PlayHere();
        return TRUE;
    }
    sound->Start();
    std::lock_guard lock(currentLock);
    current = std::move(sound);
    return TRUE;
}

bool IsSystemSoundPlaying()
{
    std::lock_guard lock(currentLock);
    return current && !current->Finished();
}
