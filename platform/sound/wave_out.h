// The wave-out device: one sound output that plays queued PCM buffers at the device's pace.
//
// There is a single device and it has a single client at a time: while a stream (or PlaySound)
// holds it, another waveOutOpen answers MMSYSERR_ALLOCATED ("busy") so callers can retry.
// Buffers are queued with their headers; the device thread sets WHDR_DONE in a header's flags
// when the buffer has been handed to the sound hardware, and, when the stream was opened with a
// callback, calls it with WOM_DONE. Callers that poll read the flags with WaveHeaderIsDone.
#pragma once

#include "platform/win_types.h"

struct HWAVEOUT__;
using HWAVEOUT = HWAVEOUT__*;
using MMRESULT = UINT;
using DWORD_PTR = uintptr_t;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;  // the device is busy with another client
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr UINT WAVE_MAPPER = UINT(-1);
constexpr WORD WAVE_FORMAT_PCM = 1;

// waveOutOpen flags.
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
constexpr DWORD WAVE_FORMAT_QUERY = 0x00000001;

// Messages to the callback.
constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;

// Header flags.
constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_BEGINLOOP = 0x04;
constexpr DWORD WHDR_ENDLOOP = 0x08;
constexpr DWORD WHDR_INQUEUE = 0x10;

// Format bits of WAVEOUTCAPS::dwFormats: rate 1 = 11,025, 2 = 22,050, 4 = 44,100 Hz;
// M/S mono/stereo; 08/16 bits.
constexpr DWORD WAVE_FORMAT_1M08 = 0x001, WAVE_FORMAT_1S08 = 0x002, WAVE_FORMAT_1M16 = 0x004,
                WAVE_FORMAT_1S16 = 0x008, WAVE_FORMAT_2M08 = 0x010, WAVE_FORMAT_2S08 = 0x020,
                WAVE_FORMAT_2M16 = 0x040, WAVE_FORMAT_2S16 = 0x080, WAVE_FORMAT_4M08 = 0x100,
                WAVE_FORMAT_4S08 = 0x200, WAVE_FORMAT_4M16 = 0x400, WAVE_FORMAT_4S16 = 0x800;

constexpr DWORD WAVECAPS_VOLUME = 0x0004;
constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;
constexpr DWORD WAVECAPS_SAMPLEACCURATE = 0x0020;

// TIME_MS, TIME_SAMPLES and TIME_BYTES are answered; anything else is answered in bytes.
constexpr UINT TIME_MS = 0x0001;
constexpr UINT TIME_SAMPLES = 0x0002;
constexpr UINT TIME_BYTES = 0x0004;

// The 18-byte format block as sound files and clips store it (the in-memory layout is padded;
// readers fill it field by field).
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct WAVEHDR {
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

struct WAVEOUTCAPS {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    WCHAR szPname[32];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};

struct MMTIME {
    UINT wType;
    union {
        DWORD ms;
        DWORD sample;
        DWORD cb;
    } u;
};

// Callback of CALLBACK_FUNCTION streams: (stream, WOM_*, instance, header for WOM_DONE, 0).
// It runs on the device thread and must not call back into waveOut functions of that stream.
using WaveOutCallback = void (*)(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

UINT waveOutGetNumDevs();
MMRESULT waveOutGetDevCaps(UINT deviceId, WAVEOUTCAPS* caps, UINT capsSize);
// Formats: PCM, 8 or 16 bits, 1 or 2 channels, 4,000 to 192,000 Hz, consistent block alignment.
MMRESULT waveOutOpen(HWAVEOUT* stream, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutClose(HWAVEOUT stream);  // WAVERR_STILLPLAYING while buffers are queued
MMRESULT waveOutPrepareHeader(HWAVEOUT stream, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutUnprepareHeader(HWAVEOUT stream, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutWrite(HWAVEOUT stream, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutPause(HWAVEOUT stream);
MMRESULT waveOutRestart(HWAVEOUT stream);
// Stops playback, marks every queued buffer done and sets the position back to 0. When it
// returns, the device no longer touches any buffer it was given.
MMRESULT waveOutReset(HWAVEOUT stream);
// Played position since the open or the last reset.
MMRESULT waveOutGetPosition(HWAVEOUT stream, MMTIME* time, UINT timeSize);
// Volume word: left channel in the low 16 bits, right in the high 16 bits. The handle may also
// be a device id cast to HWAVEOUT (0); the level is kept by the device across opens.
MMRESULT waveOutGetVolume(HWAVEOUT stream, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT stream, DWORD volume);

// Reads a header's flags as the device thread last published them.
inline bool WaveHeaderIsDone(const WAVEHDR* header)
{
    return (__atomic_load_n(&header->dwFlags, __ATOMIC_ACQUIRE) & WHDR_DONE) != 0;
}
