// The engine's input module that reads a file ("Input From File"), through a 32 KB buffer.
#pragma once

#include "audio/audio_module.h"

extern const AudioInputModule kFileInputModule;
