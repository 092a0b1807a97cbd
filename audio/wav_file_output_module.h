// An output module that writes the engine's samples into a WAV file instead of a sound device,
// for nimbalo-tool, tests and benchmarks. The file is written under a temporary name and
// renamed into place when the output is closed, so a failure never leaves a half-written file.
#pragma once

#include "audio/audio_module.h"

extern const AudioOutputModule kWavFileOutputModule;

// Message of the module's message operation: give up the file being written (nothing is
// renamed into place at close).
constexpr int WAV_OUTPUT_DISCARD = 0x201;
