// Albums (".mab"): the whole image list with each entry's view state, notes, sounds and
// thumbnails in one file, written and read by one routine that walks the same fields in either
// direction.
#pragma once

#include <cstdint>
#include <string_view>

class ImageList;

// Reads the album at the device path `path` into `list` (which it replaces). Returns 0 or an
// image error code.
int32_t OpenAlbum(ImageList& list, std::u16string_view path);
