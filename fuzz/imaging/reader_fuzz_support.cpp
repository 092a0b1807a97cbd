#include "fuzz/imaging/reader_fuzz_support.h"

#include "imaging/allocator_hooks.h"
#include "imaging/builtin_codec.h"
#include "imaging/codec_registry.h"
#include "imaging/codec_state.h"
#include "imaging/image_error.h"
#include "imaging/image_file.h"
#include "imaging/wide_text.h"
#include "platform/gdi/gdi.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The fuzzed readers run on a small device: images above 128 K pixels and scratch blocks above
// 16 MiB cannot be had. Lying headers then cost a refusal instead of a huge zero-filled image,
// which keeps the runs fast and exercises the out-of-memory paths as well. Decoding is paid
// pixel by pixel, and once a corpus held pictures near half a megapixel, decoding them took
// most of each run of the JPEG and PCX targets; every path is reached at this size too.
constexpr int64_t kDevicePixels = int64_t(1) << 17;
// Its screen is tiny too. Fitting a picture to the screen (or twice its size) stretches it pixel
// by pixel into a copy of the box's size, and even at 30 × 40 that copy took most of each run of
// the PCX target; the fitting and reducing paths are the same for any box, and more pictures now
// take them.
constexpr int kScreenWidth = 12, kScreenHeight = 16;
constexpr size_t kDeviceBlock = size_t(16) << 20;
// Dithering works pixel by pixel; a 64 × 64 picture reaches every path of it.
constexpr int64_t kDitheredPixels = int64_t(1) << 12;
constexpr int kFurtherPages = 3;

void* SmallAllocate(size_t bytes, uintptr_t) { return bytes <= kDeviceBlock ? std::malloc(bytes) : nullptr; }
void SmallFree(void* memory, uintptr_t) { std::free(memory); }

// Pictures of 128 KB and more are kept from one run to the next. The address
// checker maps each such block afresh and unmaps it when freed, and mapping, faulting in and
// unmapping the picture cost more than decoding into it (the PhotoCD reader always makes one of
// 288 KB or 1.1 MB). A kept picture is cleared as a fresh one would be; reads past its end are
// still caught, only a use after the reader deleted it is not.
constexpr size_t kKeptPictureBytes = size_t(128) << 10;
constexpr size_t kKeptPictures = 2;

struct KeptPicture {
    HBITMAP bitmap = nullptr;
    DIBSECTION section{};
};
KeptPicture g_kept[kKeptPictures];

// Direct-colour pictures only: their memory is the whole of what a section holds.
bool Keepable(const BITMAPINFOHEADER& header)
{
    return header.biCompression == BI_RGB && header.biBitCount >= 16;
}

size_t PictureBytes(const DIBSECTION& section) { return size_t(section.dsBm.bmWidthBytes) * size_t(section.dsBm.bmHeight); }

HBITMAP TakeKeptPicture(const BITMAPINFOHEADER& wanted, void** bits)
{
    if (!Keepable(wanted)) return nullptr;
    for (KeptPicture& kept : g_kept) {
        const BITMAPINFOHEADER& header = kept.section.dsBmih;
        if (!kept.bitmap || header.biWidth != wanted.biWidth || header.biHeight != wanted.biHeight ||
            header.biBitCount != wanted.biBitCount)
            continue;
        const HBITMAP bitmap = std::exchange(kept.bitmap, nullptr);
        *bits = kept.section.dsBm.bmBits;
        std::memset(*bits, 0, PictureBytes(kept.section));
        return bitmap;
    }
    return nullptr;
}

BOOL KeepOrDeletePicture(HBITMAP bitmap, uintptr_t)
{
    DIBSECTION section{};
    const bool keepable = GetObject(bitmap, sizeof section, &section) == int(sizeof section) &&
                          Keepable(section.dsBmih) && PictureBytes(section) >= kKeptPictureBytes;
    for (KeptPicture& kept : g_kept) {
        if (!keepable || kept.bitmap) continue;
        kept = {bitmap, section};
        return TRUE;
    }
    return DeleteObject(bitmap);
}

HBITMAP SmallDibSection(HDC dc, const BITMAPINFO* info, void** bits, uintptr_t)
{
    const int64_t pixels = int64_t(info->bmiHeader.biWidth) * std::abs(int64_t(info->bmiHeader.biHeight));
    if (pixels > kDevicePixels) {
        *bits = nullptr;
        return nullptr;
    }
    if (const HBITMAP kept = TakeKeptPicture(info->bmiHeader, bits)) return kept;
    return CreateDIBSection(dc, info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Touches the first and last byte, so that a wrong size shows up under the address checker.
void TouchEdges(const DibImage& image)
{
    volatile uint8_t edge = image.bits[0];
    edge = image.bits[size_t(ImageStride(image)) * size_t(ImageHeight(image)) - 1];
    (void)edge;
}

// The input as a file whose reads end after its first `readable` bytes.
class CutFile final : public ImageFile {
public:
    CutFile(const uint8_t* data, size_t size, size_t readable)
        : bytes_({data, size < readable ? size : readable}), size_(int64_t(size)) {}
    size_t Read(void* buffer, size_t bytes) override { return bytes_.Read(buffer, bytes); }
    bool Seek(int64_t position) override { return bytes_.Seek(position); }
    int64_t Tell() const override { return bytes_.Tell(); }
    int64_t Size() const override { return size_; }

private:
    MemoryImageFile bytes_;
    int64_t size_;
};

void Dither(const DibImage& image)
{
    CodecRegistry registry;
    LoadedImage loaded;
    loaded.image = image;
    Dither12(registry, loaded);
}

}  // namespace

uint32_t FuzzLoadFlags(size_t choice)
{
    static const uint32_t kFlags[] = {0, LOADF_REDUCE, LOADF_FIT_SCREEN, LOADF_FIT_DOUBLE};
    return kFlags[choice % 4];
}

void FuzzBuiltinLoad(const char16_t* fileName, ImageFile& file, uint32_t flags)
{
    static const bool hooked = (SetAllocatorHooks(SmallAllocate, 0, SmallFree, SmallDibSection, KeepOrDeletePicture),
                                SetCodecScreenSize(kScreenWidth, kScreenHeight), true);
    (void)hooked;
    DibImage image;
    CopyWide(image.path, MAX_PATH, fileName);
    if (BuiltinCodecEntry()->RLoadImage(&file, &image, kHostKey, flags) != IMGERR_OK) return;
    TouchEdges(image);
    if (int64_t(ImageWidth(image)) * ImageHeight(image) <= kDitheredPixels) Dither(image);
    for (int page = 1; image.frameLoader && page < image.frameCount && page <= kFurtherPages; ++page) {
        file.Seek(0);
        if (image.frameLoader(file, image, page) == IMGERR_OK) TouchEdges(image);
    }
    ReleaseImage(image);
}

void FuzzBuiltinLoad(const char16_t* fileName, const uint8_t* data, size_t size, size_t readable)
{
    CutFile file(data, size, readable);
    FuzzBuiltinLoad(fileName, file, FuzzLoadFlags(size));
}
