// The one body of the image reader fuzz targets: the input is a whole file, loaded through the
// built-in codec entry the way the pipeline loads it, then every further page it offers (up to
// three) and, for small pictures, the dither. The input's size picks the load flags (full size,
// reduce, fit screen, fit double), so the reduction paths are fuzzed with unchanged files.
#pragma once

#include <cstddef>
#include <cstdint>

class ImageFile;

// `fileName`'s extension chooses the reader. The file keeps `size` as its size, but its reads
// end after `readable` bytes, as those of a file cut short after it was measured.
void FuzzBuiltinLoad(const char16_t* fileName, const uint8_t* data, size_t size, size_t readable = SIZE_MAX);

// The load flags the targets fuzz (full size, reduce, fit screen, fit double), by `choice` % 4.
uint32_t FuzzLoadFlags(size_t choice);

// The same for a file the target puts together itself, loaded with the given flags; further
// pages read it again from its start.
void FuzzBuiltinLoad(const char16_t* fileName, ImageFile& file, uint32_t flags);
