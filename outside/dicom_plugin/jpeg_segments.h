// A check of the JPEG and JPEG-LS streams inside compressed DICOM pixel data, made before GDCM
// decodes them: GDCM's JPEG decoders loop for ever when a marker segment claims more bytes than
// the stream holds (skipping it asks for bytes past the end again and again).
#pragma once

#include <cstddef>
#include <cstdint>

// False when a marker segment (or a marker's length) runs past the end of `data`. Anything that
// does not start as a JPEG stream passes; so does a stream whose end-of-image marker comes first.
bool JpegSegmentsFit(const uint8_t* data, size_t size);
