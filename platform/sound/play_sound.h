// System sound playback of WAV files: asynchronously, in a loop, and stop.
//
// A sound holds the wave-out device while it plays (the device has one client), so callers that
// want the device for themselves stop system sounds first with PlaySound(nullptr, nullptr, 0).
#pragma once

#include "platform/win_types.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;   // the name points at a whole WAV file in memory
constexpr DWORD SND_LOOP = 0x0008;     // with SND_ASYNC: repeat until stopped
constexpr DWORD SND_NOSTOP = 0x0010;   // fail instead of stopping a sound that is playing
constexpr DWORD SND_FILENAME = 0x00020000;

// Plays the WAV file named by a device path (or, with SND_MEMORY, the bytes it points to; their
// size is taken from the RIFF header). A null name stops the sound that is playing. Returns TRUE
// when the sound started (SND_ASYNC) or played to its end (SND_SYNC); FALSE for a missing or
// malformed file, an unsupported format or a busy device. The file is read whole when the call
// is made, so it may be deleted or replaced while it plays.
BOOL PlaySound(LPCWSTR name, HINSTANCE module, DWORD flags);

// True while a system sound holds the device.
bool IsSystemSoundPlaying();
