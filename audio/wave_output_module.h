// The engine's output module over the platform's wave-out device ("WinCE Sound Driver
// Interface"): a ring of 4096-byte buffers filled with the engine's samples, each full one
// queued to the device, and reused only once the device has given it back.
#pragma once

#include "audio/audio_module.h"

extern const AudioOutputModule kWaveOutputModule;

// Message of the module's message operation: stop the device at once so that a write blocked
// waiting for a buffer returns. The only call that may come from another thread while the
// engine's worker is writing.
constexpr int WAVE_OUTPUT_INTERRUPT = 0x101;

// Driver errors are shown to the user in a message box titled "Windows Sound Error". The
// program installs its message box here; until then the text goes to the standard error.
using SoundErrorBox = void (*)(const char* text, const char* caption);
void SetSoundErrorBox(SoundErrorBox box);
