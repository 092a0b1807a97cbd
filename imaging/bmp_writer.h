// Writes a DibImage as a BMP file (file header, 40-byte header, palette, pixel rows), the layout
// the BMP reader reads back.
#pragma once

#include "imaging/dib_image.h"

#include <cstdint>
#include <vector>

enum class BmpWriteResult {
    Ok,
    UnsupportedDepth,  // only 1, 8 and 24 bits per pixel are written
    WriteFailed,       // the previous file, if any, is left as it was
};

// `path` is a device path (from a backslash) or a host path, as OpenImageFile takes them.
BmpWriteResult WriteBmpFile(const DibImage& image, const WCHAR* path);

// The complete file bytes WriteBmpFile would write; empty for an unsupported depth.
std::vector<uint8_t> EncodeBmp(const DibImage& image);
