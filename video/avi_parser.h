// Reads an AVI file's headers and index through a clip stream: the video format and palette,
// the sound format, and where every video frame and sound chunk lies. Sizes in the file are
// never trusted: every chunk is kept inside its parent and every index entry inside the file.
#pragma once

#include "net/clip_stream.h"
#include "video/clip_description.h"

// CLIP_OK, or CLIP_CANNOT_READ for a file that is not RIFF, too short, without "movi" or
// without video frames.
int ParseAvi(ClipStream& in, ClipDescription& clip);
