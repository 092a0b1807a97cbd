// The program's own output filter ("Output Filter"): passes blocks of 16-bit samples on, but
// silences a whole block when any sample's high byte is 0x80 (-32768 .. -32513), the kind of
// value a damaged frame tends to produce.
#pragma once

#include "audio/audio_module.h"

extern const AudioFilterModule kOutputFilter;
