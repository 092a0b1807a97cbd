// Albums (".mab"): the whole image list with each entry's view state, notes, sounds and
// thumbnails in one file, written and read by one routine that walks the same fields in either
// direction.
//
// A damaged album is refused with an error, never read past its end or into a buffer too
// small; saving writes a temporary file that replaces the old album only once it is complete,
// so a failed save never costs the album that was there.
#pragma once

#include <cstdint>
#include <string_view>

class FieldTransfer;
class ImageList;

constexpr char kAlbumMagic[] = "RAB 100";  // seven bytes, no terminator in the file
constexpr size_t kAlbumMagicBytes = 7;
constexpr size_t kEntryStateBlockBytes = 332;
constexpr size_t kThumbnailHeaderBytes = 44;  // the bitmap header and four zero bytes
// The least an entry takes: two empty strings, the state block and a zero thumbnail size.
constexpr uint64_t kSmallestEntryBytes = 4 + 4 + kEntryStateBlockBytes + 4;
constexpr size_t kAlbumStringCharacters = 259;

// Walks the album layout over `list` in the direction of `transfer`. Reading appends the
// album's entries to `list`. Returns 0 or an image error code.
int32_t TransferAlbum(ImageList& list, FieldTransfer& transfer);

// Reads the album at the device path `path`. Replacing, the list becomes the album (empty after
// a failure); adding, the album's entries are appended with paths made absolute where the
// album's folder differs from the list's. Returns 0 or an image error code.
int32_t OpenAlbum(ImageList& list, std::u16string_view path, bool add = false);

// Writes `list` as the album `path`; on success the list's album path becomes `path`. The list
// must not change meanwhile (hold the list lock). Returns 0 or an image error code.
int32_t WriteAlbum(ImageList& list, std::u16string_view path);
