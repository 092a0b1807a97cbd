// The in-memory image every part of the program shares: a bottom-up DIB section with its header
// block and palette, plus the little the rest of the program needs to know about it.
#pragma once

#include "platform/gdi/dib_section.h"
#include "platform/win_types.h"

#include <cstdint>

class ImageFile;
struct CodecEntry;
struct FrameSource;
struct WindowLevelState;
struct DibImage;

// Load flags passed with every load.
constexpr uint32_t LOADF_REDUCE = 0x2;       // large images in reduced size (factor 2, then 1)
constexpr uint32_t LOADF_FIT_SCREEN = 0x4;   // reduce to the screen box, factor 1
constexpr uint32_t LOADF_FIT_DOUBLE = 0x8;   // reduce to the screen box, factor 2 (beats 0x4)
constexpr uint32_t LOADF_NO_REDUCE = 0x10;   // never fall back to a reduced image
constexpr uint32_t LOADF_ADJUST_RELOAD = 0x100;  // the Adjust Colors reload; readers ignore it

// Loads frame `index` of a multi-page image into `image`; returns an image error code.
using FrameLoader = int32_t (*)(ImageFile& file, DibImage& image, int32_t index);

constexpr int kFormatTextLength = 64;

struct DibImage {
    FrameLoader frameLoader = nullptr;      // null for single-frame images
    BITMAPINFO* header = nullptr;           // header followed by the palette; null when empty
    FrameSource* frameSource = nullptr;     // owned; set by the media readers only
    WindowLevelState* windowLevel = nullptr;  // not owned; survives ReleaseImage
    HBITMAP bitmap = nullptr;
    BYTE* bits = nullptr;                   // the DIB section's pixel memory
    uint32_t spare = 0;
    int32_t frameCount = 1;
    WCHAR path[MAX_PATH] = {};
    WCHAR formatText[kFormatTextLength] = {};
};

struct LoadedImage {
    DibImage image;
    CodecEntry* codec = nullptr;  // the entry that loaded the image and must free it
    WCHAR path[MAX_PATH] = {};
    int32_t bitsPerPixel = 0;
    int32_t lastError = 0;
    uint32_t loadFlags = 0;  // the load's flags, which its further pages keep
};

// Larger pictures are refused before any allocation, so a lying header gets an error code
// (the limit in force is MaxImagePixels in codec_state.h).
constexpr int64_t kMaxImagePixels = int64_t(1) << 28;

// True for a size and depth an image may be created with: positive sizes, a DIB depth, at most
// MaxImagePixels() pixels and pixel memory addressable in 32 bits.
bool ImageSizeAllowed(int64_t width, int64_t height, int bitsPerPixel);

// Accessors of the header block; all are safe on an empty image (0 / null).
int ImageWidth(const DibImage& image);
int ImageHeight(const DibImage& image);
int ImageBitsPerPixel(const DibImage& image);
int ImageStride(const DibImage& image);
RGBQUAD* ImagePalette(const DibImage& image);  // null above 8 bits
int ImagePaletteSize(const DibImage& image);   // entries the header block holds
BYTE* ImageRow(const DibImage& image, int row); // memory row (0 = bottom line); null outside

// Creates the header block and DIB section. Frees nothing (release first). A palette applies to
// depths up to 8 and at most 2^bpp of its entries are used; without one the default palette is
// written. On failure the image is left empty and false is returned.
bool CreateDib(DibImage& image, int bitsPerPixel, int width, int height,
               const RGBQUAD* palette = nullptr, int paletteCount = 0);

// Frees the frame source, header block and bitmap and returns the image to empty; the
// window/level pointer and the path stay.
void ReleaseImage(DibImage& image);

// Forgets the image's pixel data without freeing it (after its ownership moved elsewhere).
void ResetImage(DibImage& image);

// Makes `copy` (which must be empty) a new 24-bit image holding `source` stretched to fit `box`
// (or at its own size when there is no box or it already fits). False, with `copy` empty, when
// the copy cannot be made; the source is never touched.
bool ScaleToBox(const DibImage& source, const SIZE* box, DibImage& copy);

// The size to which a width × height picture is scaled so that it covers the screen box
// (screen size × factor) in either orientation.
SIZE ScreenBox(int width, int height, int factor);
