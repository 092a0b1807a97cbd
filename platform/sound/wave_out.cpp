// The wave-out functions over the single sound device.
#include "platform/sound/wave_out.h"
#include "platform/sound/wave_out_stream.h"
#include "platform/system/wide_text.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace {

constexpr UINT kDeviceCount = 1;
constexpr uint32_t kMinimumRate = 4000;
constexpr uint32_t kMaximumRate = 192000;

struct WaveDevice {
    std::mutex lock;
    std::set<WaveOutStream*> streams;  // at most one: the device has a single client
    std::atomic<DWORD> volume{0xFFFFFFFF};
};

// Never destroyed: streams and system sounds may still be playing while the process exits.
WaveDevice& Device()
{
    static WaveDevice* device = new WaveDevice;
    return *device;
}

WaveOutStream* Find(HWAVEOUT handle)
{
    auto* stream = reinterpret_cast<WaveOutStream*>(handle);
    std::lock_guard lock(Device().lock);
    return Device().streams.count(stream) ? stream : nullptr;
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
    auto* stream = new WaveOutStream(pcm, std::move(sink), function, instance);
    device.streams.insert(stream);
    *handle = stream->Handle();
    stream->Notify(WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle)
{
    WaveOutStream* stream = Find(handle);
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    if (stream->HasQueuedBuffers())
        return WAVERR_STILLPLAYING;
    {
        std::lock_guard lock(Device().lock);
        Device().streams.erase(stream);
    }
    stream->Notify(WOM_CLOSE, 0);
    delete stream;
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
    WaveOutStream* stream = Find(handle);
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    if (!header || headerSize < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    return stream->Write(header);
}

MMRESULT waveOutPause(HWAVEOUT handle)
{
    WaveOutStream* stream = Find(handle);
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    stream->Pause();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT handle)
{
    WaveOutStream* stream = Find(handle);
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    stream->Restart();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle)
{
    WaveOutStream* stream = Find(handle);
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    stream->Reset();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT handle, MMTIME* time, UINT timeSize)
{
    WaveOutStream* stream = Find(handle);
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
