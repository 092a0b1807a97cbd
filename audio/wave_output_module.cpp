#include "audio/wave_output_module.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "audio/audio_result.h"
#include "platform/sound/wave_out.h"
#include "platform/system/wide_text.h"

namespace {

constexpr int kBufferBytes = 4096;
constexpr int kMaxBuffers = 32;
constexpr int kBusyRetries = 10;
constexpr auto kBusyWait = std::chrono::milliseconds(50);
constexpr auto kWatchdogPoll = std::chrono::milliseconds(100);
constexpr int kWatchdogPolls = 500;   // 50 s without the device giving a buffer back
constexpr char kDevicePrefix[] = "/dev/wave/";
constexpr size_t kDeviceNameLength = 11;
constexpr char kErrorCaption[] = "Windows Sound Error";

void StandardErrorBox(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

SoundErrorBox g_errorBox = StandardErrorBox;

void DriverError(const char* call, int code)
{
    char text[96];
    std::snprintf(text, sizeof text, "Driver Error\n%s [%d]", call, code);
    g_errorBox(text, kErrorCaption);
}

struct WaveBuffer {
    char data[kBufferBytes];
    WAVEHDR header;
    int fill;
    bool queued;
};

struct WaveOutput {
    AudioModuleHost host;
    UINT device = 0;           // 0..9, or WAVE_MAPPER
    HWAVEOUT handle = nullptr;
    std::atomic<HWAVEOUT> interruptHandle{nullptr};   // the handle as another thread may see it
    uint32_t capabilities = 0;
    WaveBuffer buffers[kMaxBuffers];
    int ringLength = 0;
    int current = 0;
    uint64_t written = 0;      // bytes taken from the engine since the device opened or was reset
    int rate = 0;
    int channels = 0;
    DWORD volume = 0xFFFFFFFF;  // left in the low 16 bits, right in the high 16 bits
    double balance = 0.5;
    bool muted = false;
    bool paused = false;
};

int Probe(const char* name)
{
    return (!*name || std::strncmp(name, "/dev/", 5) == 0) ? 0 : -1;
}

int Query(AudioModuleInfo* info, int flags)
{
    const int devices = int(waveOutGetNumDevs());
    if (flags & MODULE_QUERY_DEVICE_COUNT)
        info->deviceCount = devices;
    if (flags & MODULE_QUERY_DEVICE) {
        if (info->deviceIndex < 0 || info->deviceIndex >= devices || info->deviceIndex > 9)
            return AUDIO_ERR_INVALID_PARAMETER;
        std::snprintf(info->name, sizeof info->name, "%s%d", kDevicePrefix, info->deviceIndex);
        WAVEOUTCAPS caps{};
        if (waveOutGetDevCaps(UINT(info->deviceIndex), &caps, sizeof caps) == MMSYSERR_NOERROR)
            std::snprintf(info->description, sizeof info->description, "%s", WideToUtf8(caps.szPname).c_str());
    } else if (flags & MODULE_QUERY_MODULE) {
        std::snprintf(info->name, sizeof info->name, "%s", "WinCE Sound Driver Interface");
        std::snprintf(info->description, sizeof info->description, "%s", "Version 1.2");
    }
    return AUDIO_OK;
}

// "" is device 0; "/dev/wave/N" is device N and "/dev/wave/-" the wave mapper.
int ParseDeviceName(const char* name, UINT* device)
{
    if (!*name) {
        *device = 0;
        return AUDIO_OK;
    }
    if (std::strlen(name) != kDeviceNameLength || std::strncmp(name, kDevicePrefix, kDeviceNameLength - 1) != 0)
        return AUDIO_ERR_BAD_DEVICE_NAME;
    const char last = name[kDeviceNameLength - 1];
    if (last == '-')
        *device = WAVE_MAPPER;
    else if (last >= '0' && last <= '9')
        *device = UINT(last - '0');
    else
        return AUDIO_ERR_BAD_DEVICE_NAME;
    return AUDIO_OK;
}

int Create(const AudioModuleHost* host, const char* name, void** instance)
{
    UINT device = 0;
    const int result = ParseDeviceName(name ? name : "", &device);
    if (result != AUDIO_OK)
        return result;
    auto* output = new (std::nothrow) WaveOutput{};
    if (!output)
        return AUDIO_ERR_OUT_OF_MEMORY;
    output->host = *host;
    output->device = device;
    // Without readable capabilities every format is assumed.
    WAVEOUTCAPS caps{};
    if (waveOutGetDevCaps(device == WAVE_MAPPER ? 0 : device, &caps, sizeof caps) == MMSYSERR_NOERROR)
        output->capabilities = caps.dwFormats & (WAVE_FORMAT_1M16 | WAVE_FORMAT_2M16 | WAVE_FORMAT_4M16);
    else
        output->capabilities = 0xFFFFFFFF;
    *instance = output;
    return AUDIO_OK;
}

// Waits until the device has given the buffer back (the watchdog gives up after 50 s).
bool WaitForBuffer(WaveBuffer& buffer)
{
    if (!buffer.queued)
        return true;
    for (int poll = 0; !WaveHeaderIsDone(&buffer.header); ++poll) {
        if (poll == kWatchdogPolls) {
            DriverError("WatchDog Timeout", 0);
            return false;
        }
        std::this_thread::sleep_for(kWatchdogPoll);
    }
    buffer.queued = false;
    buffer.header.dwBufferLength = kBufferBytes;
    return true;
}

bool PrepareBuffer(WaveOutput* output, WaveBuffer& buffer)
{
    if (buffer.header.dwFlags & WHDR_PREPARED)
        return true;
    buffer.header = WAVEHDR{};
    buffer.header.lpData = buffer.data;
    buffer.header.dwBufferLength = kBufferBytes;
    const MMRESULT result = waveOutPrepareHeader(output->handle, &buffer.header, sizeof buffer.header);
    if (result != MMSYSERR_NOERROR) {
        DriverError("waveOutPrepareHeader", int(result));
        return false;
    }
    return true;
}

// Queues the current buffer with what it holds and moves on to the next one of the ring.
bool QueueCurrent(WaveOutput* output)
{
    WaveBuffer& buffer = output->buffers[output->current];
    if (!PrepareBuffer(output, buffer))
        return false;
    buffer.header.dwBufferLength = DWORD(buffer.fill);
    const MMRESULT result = waveOutWrite(output->handle, &buffer.header, sizeof buffer.header);
    if (result != MMSYSERR_NOERROR) {
        DriverError("waveOutWrite", int(result));
        return false;
    }
    buffer.queued = true;
    buffer.fill = 0;
    output->current = (output->current + 1) % output->ringLength;
    return true;
}

// Copies into the current buffer, first making sure the device no longer holds it.
bool CopyIntoCurrent(WaveOutput* output, const char* samples, int bytes)
{
    WaveBuffer& buffer = output->buffers[output->current];
    if (!WaitForBuffer(buffer))
        return false;
    std::memcpy(buffer.data + buffer.fill, samples, size_t(bytes));
    buffer.fill += bytes;
    return true;
}

int Write(void* instance, const void* samples, int bytes)
{
    auto* output = static_cast<WaveOutput*>(instance);
    if (!output->handle || bytes < 0)
        return -1;
    output->written += uint64_t(bytes);
    const char* data = static_cast<const char*>(samples);
    while (bytes > kBufferBytes - output->buffers[output->current].fill) {
        const int topUp = kBufferBytes - output->buffers[output->current].fill;
        if (!PrepareBuffer(output, output->buffers[output->current]) || !CopyIntoCurrent(output, data, topUp) ||
            !QueueCurrent(output))
            return -1;
        data += topUp;
        bytes -= topUp;
    }
    return CopyIntoCurrent(output, data, bytes) ? 0 : -1;
}

bool WaitForAllBuffers(WaveOutput* output)
{
    for (WaveBuffer& buffer : output->buffers)
        if (!WaitForBuffer(buffer))
            return false;
    return true;
}

int Drain(WaveOutput* output)
{
    if (!output->handle)
        return AUDIO_OK;
    if (output->paused) {
        waveOutRestart(output->handle);
        output->paused = false;
    }
    if (output->buffers[output->current].fill > 0 && !QueueCurrent(output))
        return -1;
    return WaitForAllBuffers(output) ? AUDIO_OK : -1;
}

void ResetDevice(WaveOutput* output)
{
    if (output->handle)
        waveOutReset(output->handle);
    output->written = 0;
    for (WaveBuffer& buffer : output->buffers) {
        buffer.fill = 0;
        buffer.queued = false;
    }
}

int CloseDevice(WaveOutput* output)
{
    if (!output->handle)
        return AUDIO_OK;
    int result = Drain(output);
    output->interruptHandle = nullptr;
    waveOutReset(output->handle);
    for (WaveBuffer& buffer : output->buffers) {
        if (!(buffer.header.dwFlags & WHDR_PREPARED))
            continue;
        const MMRESULT unprepared = waveOutUnprepareHeader(output->handle, &buffer.header, sizeof buffer.header);
        if (unprepared != MMSYSERR_NOERROR) {
            DriverError("waveOutUnprepareHeader", int(unprepared));
            result = -1;
        }
        buffer.header = WAVEHDR{};
    }
    waveOutClose(output->handle);
    output->handle = nullptr;
    output->rate = output->channels = 0;
    output->current = 0;
    output->written = 0;
    output->paused = false;
    for (WaveBuffer& buffer : output->buffers) {
        buffer.fill = 0;
        buffer.queued = false;
    }
    return result;
}

void ReadVolume(WaveOutput* output)
{
    DWORD volume = 0;
    if (waveOutGetVolume(output->handle, &volume) != MMSYSERR_NOERROR)
        return;
    output->volume = volume;
    const double left = volume & 0xFFFF;
    const double right = volume >> 16;
    output->balance = (left + right) > 0 ? right / (left + right) : 0.5;
}

int OpenFormat(WaveOutput* output, int rate, int channels)
{
    if (output->handle && output->rate == rate && output->channels == channels)
        return AUDIO_OK;
    CloseDevice(output);

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(channels);
    format.nSamplesPerSec = DWORD(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = WORD(2 * channels);
    format.nAvgBytesPerSec = DWORD(2 * rate * channels);
    // About one second of sound in 4096-byte buffers, at most 32.
    output->ringLength = std::clamp(rate * channels / 2048, 1, kMaxBuffers);

    MMRESULT result = MMSYSERR_ALLOCATED;
    for (int attempt = 0; attempt < kBusyRetries && result == MMSYSERR_ALLOCATED; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(kBusyWait);
        result = waveOutOpen(&output->handle, output->device, &format, 0, 0, CALLBACK_NULL);
    }
    switch (result) {
    case MMSYSERR_NOERROR:
        output->rate = rate;
        output->channels = channels;
        output->current = 0;
        output->written = 0;
        output->interruptHandle = output->handle;
        ReadVolume(output);
        return AUDIO_OK;
    case MMSYSERR_BADDEVICEID: output->handle = nullptr; return AUDIO_ERR_BAD_DEVICE_NAME;
    case MMSYSERR_ALLOCATED: output->handle = nullptr; return AUDIO_ERR_DEVICE_BUSY;
    case WAVERR_BADFORMAT: output->handle = nullptr; return AUDIO_ERR_FORMAT_UNSUPPORTED;
    default: {
        output->handle = nullptr;
        char text[48];
        std::snprintf(text, sizeof text, "Driver Error %x", unsigned(result));
        g_errorBox(text, kErrorCaption);
        return AUDIO_ERR_OPEN_FAILED;
    }
    }
}

int Open(void* instance, AudioFormat* chosen)
{
    auto* output = static_cast<WaveOutput*>(instance);
    static const int kSearch[6][2] = {{44100, 2}, {44100, 1}, {22050, 2}, {22050, 1}, {11025, 2}, {11025, 1}};
    for (const auto& [rate, channels] : kSearch) {
        const int result = OpenFormat(output, rate, channels);
        if (result == AUDIO_ERR_FORMAT_UNSUPPORTED)
            continue;
        if (result == AUDIO_OK) {
            chosen->sampleRate = rate;
            chosen->channels = channels;
            chosen->bitsPerSample = 16;
        }
        return result;
    }
    return AUDIO_ERR_FORMAT_UNSUPPORTED;
}

int Close(void* instance)
{
    return CloseDevice(static_cast<WaveOutput*>(instance));
}

void Destroy(void* instance)
{
    CloseDevice(static_cast<WaveOutput*>(instance));
    delete static_cast<WaveOutput*>(instance);
}

void ApplyVolume(WaveOutput* output, const AudioFormat& format)
{
    const double level = std::clamp(format.volume, 0, 100) * 655.35;
    const double left = level * (output->balance <= 0.5 ? 1.0 : 2.0 * (1.0 - output->balance));
    const double right = level * (output->balance >= 0.5 ? 1.0 : 2.0 * output->balance);
    output->volume = DWORD(left) | DWORD(right) << 16;
    if (output->handle && !output->muted)
        waveOutSetVolume(output->handle, output->volume);
}

int SetFormat(void* instance, const AudioFormat* format, uint32_t flags)
{
    auto* output = static_cast<WaveOutput*>(instance);
    if (flags & (OUTPUT_SET_RATE | OUTPUT_SET_CHANNELS)) {
        const int result = OpenFormat(output, format->sampleRate, format->channels);
        if (result != AUDIO_OK) {
            output->host.calls->reportError(output->host.engine, "internal error", "unsupported sampling frequency");
            return result;
        }
    }
    if (flags & OUTPUT_SET_BALANCE)
        output->balance = std::clamp(format->balance, 0, 100) / 100.0;
    if (flags & OUTPUT_SET_VOLUME)
        ApplyVolume(output, *format);
    if ((flags & OUTPUT_MUTE) && output->handle) {
        waveOutSetVolume(output->handle, 0);
        output->muted = true;
    }
    if ((flags & OUTPUT_UNMUTE) && output->handle) {
        waveOutSetVolume(output->handle, output->volume);
        output->muted = false;
    }
    if (flags & OUTPUT_RESET) {
        ResetDevice(output);
        Drain(output);
    }
    if ((flags & OUTPUT_PAUSE) && output->handle && !output->paused) {
        waveOutPause(output->handle);
        output->paused = true;
    }
    if ((flags & OUTPUT_RESUME) && output->handle && output->paused) {
        waveOutRestart(output->handle);
        output->paused = false;
    }
    if (flags & OUTPUT_DRAIN)
        return Drain(output);
    return AUDIO_OK;
}

uint32_t Capabilities(void* instance)
{
    return static_cast<WaveOutput*>(instance)->capabilities;
}

// The device's played position against what the engine wrote: the delay is what still sits in
// the ring and the device's own buffers.
int Position(WaveOutput* output, AudioOutputStatus* status)
{
    status->playedMs = status->delayMs = 0;
    if (!output->handle)
        return AUDIO_OK;
    MMTIME time{};
    time.wType = TIME_BYTES;
    if (waveOutGetPosition(output->handle, &time, sizeof time) != MMSYSERR_NOERROR)
        return AUDIO_ERR_INTERNAL;
    const uint64_t bytesPerSecond = uint64_t(output->rate) * output->channels * 2;
    // The device counts in 32 bits: the delay is the difference modulo 2^32.
    const uint64_t played = time.u.cb;
    const uint64_t behind = uint32_t(uint32_t(output->written) - time.u.cb);
    status->playedMs = int64_t(played * 1000 / bytesPerSecond);
    status->delayMs = int64_t(behind * 1000 / bytesPerSecond);
    return AUDIO_OK;
}

int Status(void* instance, AudioOutputStatus* status, uint32_t flags)
{
    auto* output = static_cast<WaveOutput*>(instance);
    if (flags & OUTPUT_STATUS_VOLUME) {
        const DWORD louder = std::max(output->volume & 0xFFFF, output->volume >> 16);
        status->volume = int(louder * 100 / 0xFFFF);
    }
    if (flags & OUTPUT_STATUS_BALANCE)
        status->balance = int(output->balance * 100 + 0.5);
    if (flags & OUTPUT_STATUS_POSITION)
        return Position(output, status);
    return AUDIO_OK;
}

int Pause(void* instance, bool pause)
{
    AudioFormat unused;
    return SetFormat(instance, &unused, pause ? OUTPUT_PAUSE : OUTPUT_RESUME);
}

int Message(void* instance, int message, void*)
{
    auto* output = static_cast<WaveOutput*>(instance);
    if (message != WAVE_OUTPUT_INTERRUPT)
        return AUDIO_ERR_INVALID_PARAMETER;
    // Marks every queued buffer done; the writer then finds its buffer free and moves on.
    if (HWAVEOUT handle = output->interruptHandle.load())
        waveOutReset(handle);
    return AUDIO_OK;
}

}  // namespace

void SetSoundErrorBox(SoundErrorBox box)
{
    g_errorBox = box ? box : StandardErrorBox;
}

const AudioOutputModule kWaveOutputModule = {
    AUDIO_MODULE_CLASS, Probe, Query, Create, Destroy, Open, Close, Write, nullptr,
    SetFormat, Capabilities, Status, Pause, Message,
};
