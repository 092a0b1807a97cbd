// The wave-out functions over the single sound device.
#include "platform/sound/wave_out.h"
#include "platform/sound/wave_out_stream.h"
#include "platform/system/wide_text.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr UINT kDeviceCount = 1;
constexpr uint32_t kMinimumRate = 4000;
constexpr uint32_t kMaximumRate = 192000;

// Handles are numbers that are never used twice, so a handle kept by another thread after a
// close can never reach a stream opened later; a call holds its stream for as long as it runs,
// so a close on one thread never frees a stream another thread is inside.
struct WaveDevice {
    std::mutex lock;
    std::map<uintptr_t, std::shared_ptr<WaveOutStream>> streams;  // at most one: a single client
    uintptr_t lastHandle = 0;
    std::atomic<DWORD> volume{0xFFFFFFFF};
};

// Never destroyed: streams and system sounds may still be playing while the process exits.
WaveDevice& Device()
{
    static WaveDevice* device = new WaveDevice;
    return *device;
}

std::shared_ptr<WaveOutStream> Find(HWAVEOUT handle)
{
    std::lock_guard lock(Device().lock);
    const auto found = Device().streams.find(reinterpret_cast<uintptr_t>(handle));
    return found == Device().streams.end() ? nullptr : found->second;
}

bool ReadFormat(const WAVEFORMATEX* format, PcmFormat* pcm)
{
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM)
        return false;
    pcm->rate = format->nSamplesPerSec;
    pcm->channels = format->nChannels;
    pcm->bits = format->wBitsPerSample;
    return (pcm->channels == 1 || pcm->channels == 2) && (pcm->bits == 8 || pcm->bits == 16) &&
           pcm->rate >= kMinimumRate && pcm->rate <= kMaximumRate &&
           format->nBlockAlign == pcm->BytesPerFrame() && format->nAvgBytesPerSec == pcm->BytesPerSecond();
}

bool ValidDevice(UINT deviceId)
{
    return deviceId == WAVE_MAPPER || deviceId < kDeviceCount;
}

}  // namespace

DWORD WaveDeviceVolume()
{
    return Device().volume.load();
}

UINT waveOutGetNumDevs()
{
    return kDeviceCount;
}

MMRESULT waveOutGetDevCaps(UINT deviceId, WAVEOUTCAPS* caps, UINT capsSize)
{
    if (!ValidDevice(deviceId))
        return MMSYSERR_BADDEVICEID;
    if (!caps || capsSize < sizeof(WAVEOUTCAPS))
        return MMSYSERR_INVALPARAM;
    *caps = {};
    caps->vDriverVersion = 0x0100;
    std::u16string name = Utf8ToWide(SelectedSoundDeviceName());
    size_t length = std::min<size_t>(name.size(), std::size(caps->szPname) - 1);
    std::copy_n(name.begin(), length, caps->szPname);
    caps->dwFormats = 0xFFF;  // every rate, both sizes, mono and stereo
    caps->wChannels = 2;
    caps->dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME | WAVECAPS_SAMPLEACCURATE;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(HWAVEOUT* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags)
{
    if (!ValidDevice(deviceId))
        return MMSYSERR_BADDEVICEID;
    PcmFormat pcm;
    if (!ReadFormat(format, &pcm))
        return WAVERR_BADFORMAT;
    if (flags & WAVE_FORMAT_QUERY)
        return MMSYSERR_NOERROR;
    DWORD callbackType = flags & 0x00070000;
    if (callbackType != CALLBACK_NULL && callbackType != CALLBACK_FUNCTION)
        return MMSYSERR_INVALFLAG;
    if (!handle)
        return MMSYSERR_INVALPARAM;
    auto& device = Device();
    std::lock_guard lock(device.lock);
    if (!device.streams.empty())
        return MMSYSERR_ALLOCATED;
    std::unique_ptr<SoundSink> sink = OpenSelectedSoundSink(pcm);
    if (!sink)
        return MMSYSERR_NODRIVER;
    auto* function = callbackType == CALLBACK_FUNCTION ? reinterpret_cast<WaveOutCallback>(callback) : nullptr;
    const HWAVEOUT opened = reinterpret_cast<HWAVEOUT>(++device.lastHandle);
    auto stream = std::make_shared<WaveOutStream>(pcm, std::move(sink), function, instance, opened);
    device.streams.emplace(device.lastHandle, stream);
    *handle = opened;
    stream->Notify(WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle)
{
    std::shared_ptr<WaveOutStream> stream = Find(handle);
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    if (stream->HasQueuedBuffers())
        return WAVERR_STILLPLAYING;
    {
        std::lock_guard lock(Device().lock);
        if (!Device().streams.erase(reinterpret_cast<uintptr_t>(handle)))
            return MMSYSERR_INVALHANDLE;  // closed meanwhile by another thread
    }
    stream->Notify(WOM_CLOSE, 0);
    // The stream ends here, or when a call still running on another thread lets go of it.
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT headerSize)
{
    if (!Find(handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || headerSize < sizeof(WAVEHDR) || (!header->lpData && header->dwBufferLength))
        return MMSYSERR_INVALPARAM;
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT headerSize)
{
    if (!Find(handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || headerSize < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (__atomic_load_n(&header->dwFlags, __ATOMIC_ACQUIRE) & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT headerSize)
{
    const std::shared_ptr<WaveOutStream> stream = Find(handle);
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    if (!header || headerSize < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    return stream->Write(header);
}

MMRESULT waveOutPause(HWAVEOUT handle)
{
    const std::shared_ptr<WaveOutStream> stream = Find(handle);
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    stream->Pause();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT handle)
{
    const std::shared_ptr<WaveOutStream> stream = Find(handle);
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    stream->Restart();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle)
{
    const std::shared_ptr<WaveOutStream> stream = Find(handle);
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    stream->Reset();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT handle, MMTIME* time, UINT timeSize)
{
    const std::shared_ptr<WaveOutStream> stream = Find(handle);
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    if (!time || timeSize < sizeof(MMTIME))
        return MMSYSERR_INVALPARAM;
    uint64_t bytes = stream->PlayedBytes();
    const PcmFormat& format = stream->Format();
    switch (time->wType) {
    case TIME_MS: time->u.ms = DWORD(bytes * 1000 / format.BytesPerSecond()); break;
    case TIME_SAMPLES: time->u.sample = DWORD(bytes / format.BytesPerFrame()); break;
    default:
        time->wType = TIME_BYTES;
        time->u.cb = DWORD(bytes);
        break;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT handle, DWORD* volume)
{
    if (handle && !Find(handle))
        return MMSYSERR_INVALHANDLE;
    if (!volume)
        return MMSYSERR_INVALPARAM;
    *volume = Device().volume.load();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume)
{
    if (handle && !Find(handle))
        return MMSYSERR_INVALHANDLE;
    Device().volume.store(volume);
    return MMSYSERR_NOERROR;
}
