// Indexes a QuickTime movie read through a clip stream: the first video track (size, code,
// depth, frame times, key frames, and where each frame lies in the file) and the first sound
// track when it is uncompressed or IMA ADPCM (where each chunk lies, and its first sample).
#pragma once

#include "net/clip_stream.h"
#include "video/clip_description.h"

// CLIP_OK, or CLIP_CANNOT_READ for a stream without a readable movie atom, without video
// frames, or with a zero time scale.
int ParseQuickTime(ClipStream& in, ClipDescription& clip);

// The 256-colour system palette used for video of 8 bits per pixel or less: the 6 x 6 x 6
// colour cube from white down, then ramps of red, green, blue and grey, then black.
void BuildQuickTimeSystemPalette(uint32_t palette[256]);
