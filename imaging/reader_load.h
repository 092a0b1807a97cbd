// Runs one reader over an open file the way a codec's load function does: the reader works on
// its own image with the caller's window/level record and path, the record is applied once, and
// on success the finished image moves over to the caller. Shared by the built-in codec library
// and image plug-ins built on the same reader machinery.
#pragma once

#include "imaging/dib_image.h"

#include <cstdint>

class ImageFile;
class ImageReader;

// Loads `file` through `reader` into `image` (empty, carrying the window/level pointer and the
// path to use). On failure `image` is left empty with its window/level pointer. Returns the
// reader's image error code.
int32_t LoadThroughReader(ImageReader& reader, ImageFile& file, DibImage& image, uint32_t flags);

// Applies the image's window/level record to its pixels unless it was applied already or the
// caller wants raw data; marks it applied.
void ApplyWindowLevelOnce(DibImage& image);
