// Reads a QuickTime movie's tracks through libquicktime: video track 0 (size, code, depth,
// frame times, and where each frame lies in the file) and sound track 0 when it is "raw " or
// "ima4". The frames themselves are then read through the clip stream.
#pragma once

#include "net/clip_stream.h"
#include "video/clip_description.h"

// CLIP_OK, or CLIP_CANNOT_READ for a stream the container library cannot open, without video,
// or with a zero time scale.
int ParseQuickTime(ClipStream& in, ClipDescription& clip);

// The 256-colour system palette used for video of 8 bits per pixel or less: the 6 x 6 x 6
// colour cube from white down, then ramps of red, green, blue and grey, then black.
void BuildQuickTimeSystemPalette(uint32_t palette[256]);
