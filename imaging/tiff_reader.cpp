// TIFF reader over libtiff: the file is reached through our own I/O procedures on the open
// image file (never memory-mapped), strips are decoded whole and turned into DIB rows, and the
// pages of a multi-page file become the image's frames.
#include "adjust/window_level_state.h"
#include "imaging/builtin_readers.h"
#include "imaging/codec_buffer.h"
#include "imaging/codec_state.h"
#include "imaging/image_reader.h"
#include "imaging/reader_load.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace {

// libtiff is given the open file itself as its client handle.
ImageFile& FileOf(thandle_t handle) { return *static_cast<ImageFile*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    return size > 0 ? tmsize_t(FileOf(handle).Read(buffer, size_t(size))) : 0;
}

// The file is open for reading only; nothing is ever written through it.
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    ImageFile& file = FileOf(handle);
    const int64_t base = whence == SEEK_CUR ? file.Tell() : whence == SEEK_END ? file.Size() : 0;
    const int64_t target = base + int64_t(offset);
    if (target < 0 || !file.Seek(target))
        return toff_t(-1);
    return toff_t(file.Tell());
}

// The load pipeline owns the file and closes it.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) { return toff_t(FileOf(handle).Size()); }

int NoMapProc(thandle_t, void**, toff_t*) { return 0; }
void NoUnmapProc(thandle_t, void*, toff_t) {}

// libtiff's complaints are not for the user: a failed load shows our own message.
int SilentHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The single allocation libtiff may make for one file; a strip or table beyond this is a lying
// header, not a picture this program could hold.
constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t(1) << 30;

// Codecs the reader decodes. LZW is refused on its own grounds; the other schemes libtiff may
// know (JPEG, Deflate, PixarLog, JBIG ...) are treated as not configured.
bool IsConfiguredCompression(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_NEXT:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_THUNDERSCAN:
    case COMPRESSION_SGILOG:
    case COMPRESSION_SGILOG24:
        return true;
    default:
        return false;
    }
}

// The most picture bytes one byte of strip data can make: none for uncompressed strips, 64 for
// PackBits (a run of 128 in two bytes). The fax codes and the others can code a blank line of
// any width in a few bits, so only a generous bound holds for them.
int64_t BestRatio(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    default: return int64_t(1) << 16;
    }
}

// Fax pages scanned at 204 × 98 dpi are stretched vertically to look right; a ratio beyond
// this is a broken header, not a fax.
constexpr int kMaxStretch = 16;

// What one page's tags say, read once before anything is created.
struct PageTags {
    uint32_t width = 0;
    uint32_t length = 0;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint32_t rowsPerStrip = 0;
    uint16_t photometric = 0xFFFF;  // absent: samples are used as they are
    uint16_t compression = COMPRESSION_NONE;
    uint16_t planar = PLANARCONFIG_CONTIG;
    float xResolution = 0;
    float yResolution = 0;
};

PageTags ReadPageTags(TIFF* tiff)
{
    PageTags t;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &t.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &t.length);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &t.bits);
    TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &t.rowsPerStrip);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &t.photometric);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &t.compression);
    TIFFGetField(tiff, TIFFTAG_PLANARCONFIG, &t.planar);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &t.xResolution);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &t.yResolution);
    if (t.bits == 0)
        t.bits = 8;
    // No strips, or one taller than the page, mean one strip holding the whole page.
    if (t.rowsPerStrip == 0 || t.rowsPerStrip > t.length)
        t.rowsPerStrip = t.length;
    return t;
}

int StretchOf(const PageTags& t)
{
    if (!(t.xResolution > 0 && t.yResolution > 0 && t.xResolution > t.yResolution))
        return 1;
    const double ratio = double(t.xResolution) / double(t.yResolution);
    return ratio <= kMaxStretch ? int(ratio) : 1;
}

// How samples become DIB pixels.
enum class PixelLayout {
    kCopy,          // 1, 2, 4 or 8 bits, one sample: rows copied as they are
    kGrey16,        // one 16-bit sample: its high byte as 8-bit grey
    kRgb,           // three 8-bit samples, red, green, blue
    kCmyk,          // four 8-bit inks
    kUnsupported,
};

PixelLayout LayoutOf(const PageTags& t)
{
    if (t.samples > 1 && t.planar != PLANARCONFIG_CONTIG)
        return PixelLayout::kUnsupported;
    if (t.photometric == PHOTOMETRIC_SEPARATED)
        return t.samples == 4 && t.bits == 8 ? PixelLayout::kCmyk : PixelLayout::kUnsupported;
    if (t.samples == 3 && t.bits == 8)
        return PixelLayout::kRgb;
    if (t.samples == 1 && (t.bits == 1 || t.bits == 2 || t.bits == 4 || t.bits == 8))
        return PixelLayout::kCopy;
    if (t.samples == 1 && t.bits == 16 && t.photometric != PHOTOMETRIC_PALETTE)
        return PixelLayout::kGrey16;
    return PixelLayout::kUnsupported;
}

// The palette of a page with at most 8 bits per sample; returns its entry count (0: none, the
// image gets the default palette of its depth).
int BuildPalette(TIFF* tiff, const PageTags& t, int bits, RGBQUAD* palette)
{
    const int size = bits < 9 ? 1 << bits : 0;
    if (size == 0)
        return 0;
    if (t.photometric == PHOTOMETRIC_MINISWHITE || t.photometric == PHOTOMETRIC_MINISBLACK) {
        const int stepValue = 255 / (size - 1);
        for (int i = 0; i < size; ++i) {
            const uint8_t v = uint8_t(i * stepValue);
            palette[i] = RGBQUAD{v, v, v, 0};
        }
        return size;
    }
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (t.photometric != PHOTOMETRIC_PALETTE || !TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue))
        return 0;
    // Colour maps are meant to hold 16-bit values; old writers put 8-bit ones there instead.
    bool sixteenBit = false;
    for (int i = 0; i < size; ++i)
        sixteenBit |= red[i] >= 256 || green[i] >= 256 || blue[i] >= 256;
    auto level = [sixteenBit](uint16_t v) { return uint8_t(sixteenBit ? uint32_t(v) * 255 / 65535 : v & 0xFF); };
    for (int i = 0; i < size; ++i)
        palette[i] = RGBQUAD{level(blue[i]), level(green[i]), level(red[i]), 0};
    return size;
}

// One source row into one DIB row.
void ConvertRow(PixelLayout layout, bool whiteIsZero, const uint8_t* in, size_t inBytes, uint32_t width,
                uint8_t* out, size_t outBytes)
{
    switch (layout) {
    case PixelLayout::kRgb:
        for (uint32_t x = 0; x < width; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        return;
    case PixelLayout::kCmyk:
        // No ink is white; each ink takes its share of what the black ink leaves.
        for (uint32_t x = 0; x < width; ++x, in += 4, out += 3) {
            const uint32_t k = 255 - in[3];
            out[0] = uint8_t(k * (255 - in[2]) / 255);
            out[1] = uint8_t(k * (255 - in[1]) / 255);
            out[2] = uint8_t(k * (255 - in[0]) / 255);
        }
        return;
    case PixelLayout::kGrey16:
        // libtiff hands 16-bit samples over in the machine's byte order.
        for (uint32_t x = 0; x < width; ++x, in += 2) {
            uint16_t sample;
            std::memcpy(&sample, in, 2);
            out[x] = uint8_t(whiteIsZero ? ~(sample >> 8) : sample >> 8);
        }
        return;
    case PixelLayout::kCopy: {
        const size_t n = std::min(inBytes, outBytes);
        if (whiteIsZero) {
            for (size_t i = 0; i < n; ++i)
                out[i] = uint8_t(~in[i]);
        } else {
            std::memcpy(out, in, n);
        }
        return;
    }
    case PixelLayout::kUnsupported:
        return;
    }
}

class TiffReader final : public ImageReader {
public:
    ~TiffReader() override { Release(); }
    int32_t Load(ImageFile& file, uint32_t flags) override;
    void Release() override;

    // The frame loader of multi-page images: decodes page `index` into `image`.
    static int32_t LoadPage(ImageFile& file, DibImage& image, int32_t index);

private:
    int32_t Open(ImageFile& file);
    int32_t GoToPage(int page);
    int32_t DecodePage();
    int32_t DecodeStrips(const PageTags& t, PixelLayout layout, int stretch);
    int CountPages();

    TIFF* tiff_ = nullptr;
    bool open_ = false;
    int page_ = 0;
    int pageCount_ = 0;  // 0 until counted
};

void TiffReader::Release()
{
    ImageReader::Release();
    if (open_) {
        TIFFClose(tiff_);
        tiff_ = nullptr;
        open_ = false;
        page_ = 0;
        pageCount_ = 0;
    }
}

int32_t TiffReader::Open(ImageFile& file)
{
    if (open_)
        Release();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return IMGERR_NO_MEMORY;
    TIFFOpenOptionsSetErrorHandlerExtR(options, SilentHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, SilentHandler, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibtiffAllocation);
    file.Seek(0);
    tiff_ = TIFFClientOpenExt("", "r", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, NoMapProc,
                              NoUnmapProc, options);
    TIFFOpenOptionsFree(options);
    if (!tiff_)
        return IMGERR_CORRUPT;
    open_ = true;
    page_ = 0;
    return IMGERR_OK;
}

int32_t TiffReader::GoToPage(int page)
{
    if (!open_)
        return IMGERR_NOT_OPEN;
    if (!TIFFSetDirectory(tiff_, 0))
        return IMGERR_CORRUPT;
    for (page_ = 0; page_ < page; ++page_) {
        if (!TIFFReadDirectory(tiff_))
            return IMGERR_CORRUPT;
    }
    return IMGERR_OK;
}

int TiffReader::CountPages()
{
    if (pageCount_ == 0)
        pageCount_ = int(std::min<tdir_t>(TIFFNumberOfDirectories(tiff_), INT32_MAX));
    return pageCount_;
}

int32_t TiffReader::DecodePage()
{
    const PageTags t = ReadPageTags(tiff_);
    if (t.compression == COMPRESSION_LZW) {
        Release();
        return IMGERR_LZW;
    }
    if (t.photometric == PHOTOMETRIC_MASK || t.photometric == PHOTOMETRIC_LOGL ||
        t.photometric == PHOTOMETRIC_LOGLUV)
        return IMGERR_COMPRESSION;
    if (!IsConfiguredCompression(t.compression))
        return IMGERR_CORRUPT;
    const PixelLayout layout = LayoutOf(t);
    const int sourceBits = t.samples * t.bits;
    if (layout == PixelLayout::kUnsupported)
        return sourceBits > 24 ? IMGERR_VERSION : IMGERR_COMPRESSION;

    const int64_t pictureBytes = (int64_t(t.width) * sourceBits + 7) / 8 * t.length;
    if (!DataCanFill(FileOf(TIFFClientdata(tiff_)).Size(), pictureBytes, BestRatio(t.compression)))
        return IMGERR_CORRUPT;
    const int bits = layout == PixelLayout::kCmyk ? 24 : layout == PixelLayout::kGrey16 ? 8 : sourceBits;
    RGBQUAD palette[256];
    const int paletteCount = BuildPalette(tiff_, t, bits, palette);
    const int stretch = StretchOf(t);
    const int64_t height = int64_t(t.length) * stretch;
    // The image's own release would close the file, so only the base part is released here.
    ImageReader::Release();
    if (t.width > INT32_MAX || height > INT32_MAX ||
        !CreateDib(image, bits, int(t.width), int(height), paletteCount ? palette : nullptr, paletteCount))
        return IMGERR_NO_MEMORY;
    if (stretch > 1) {
        image.header->bmiHeader.biXPelsPerMeter = LONG(t.xResolution);
        image.header->bmiHeader.biYPelsPerMeter = LONG(t.yResolution);
    }
    const int32_t result = DecodeStrips(t, layout, stretch);
    if (result == IMGERR_OK && !LoadAborted() &&
        (CurrentLoadFlags() & (LOADF_REDUCE | LOADF_FIT_SCREEN | LOADF_FIT_DOUBLE)))
        FitAfterLoad(*this);
    return result;
}

// Reads the page strip by strip, writing its rows from the top of the image down, each repeated
// `stretch` times.
int32_t TiffReader::DecodeStrips(const PageTags& t, PixelLayout layout, int stretch)
{
    const tmsize_t stripSize = TIFFStripSize(tiff_);
    if (stripSize <= 0)
        return IMGERR_CORRUPT;
    CodecBuffer strip{size_t(stripSize)};
    if (!strip)
        return IMGERR_NO_MEMORY;
    const size_t rowBytes = (size_t(t.width) * t.bits * t.samples + 7) / 8;
    const size_t stride = size_t(ImageStride(image));
    const bool whiteIsZero = t.photometric == PHOTOMETRIC_MINISWHITE;
    const int height = ImageHeight(image);
    for (uint32_t row = 0; row < t.length; row += t.rowsPerStrip) {
        const tmsize_t got =
            TIFFReadEncodedStrip(tiff_, TIFFComputeStrip(tiff_, row, 0), strip.data(), stripSize);
        if (got < 0)
            return IMGERR_CORRUPT;
        // Only rows the strip really holds are converted.
        const uint32_t rows = uint32_t(std::min<uint64_t>({t.rowsPerStrip, t.length - row, uint64_t(got) / rowBytes}));
        for (uint32_t r = 0; r < rows; ++r) {
            const uint8_t* in = strip.data() + size_t(r) * rowBytes;
            const int top = height - 1 - int((row + r) * uint64_t(stretch));
            uint8_t* out = ImageRow(image, top);
            ConvertRow(layout, whiteIsZero, in, rowBytes, t.width, out, stride);
            for (int copy = 1; copy < stretch; ++copy)
                std::memcpy(ImageRow(image, top - copy), out, stride);
        }
    }
    return IMGERR_OK;
}

int32_t TiffReader::Load(ImageFile& file, uint32_t)
{
    ClearAbort();
    const int32_t opened = Open(file);
    if (opened != IMGERR_OK)
        return opened;
    const int32_t result = DecodePage();
    if (open_) {
        image.frameCount = CountPages();
        if (image.frameCount > 1)
            image.frameLoader = LoadPage;
    }
    return result;
}

int32_t TiffReader::LoadPage(ImageFile& file, DibImage& target, int32_t index)
{
    ClearAbort();
    TiffReader reader;
    reader.image.windowLevel = target.windowLevel;  // an 8-bit page takes the false-colour palette
    int32_t result = reader.Open(file);
    if (result != IMGERR_OK)
        return result;
    if (index < 0 || index >= reader.CountPages())
        return IMGERR_NO_FRAME;
    result = reader.GoToPage(index);
    if (result == IMGERR_OK)
        result = reader.DecodePage();
    reader.image.windowLevel = nullptr;
    if (result != IMGERR_OK)
        return result;
    // The page's pixels are new: the settings go into them as into the first page's.
    if (target.windowLevel) target.windowLevel->applied = 0;
    reader.image.windowLevel = target.windowLevel;
    ApplyWindowLevelOnce(reader.image);
    // The page's pixels replace the target's; its frame count, loader, path and format text stay.
    DibImage kept = target;
    ReleaseImage(target);
    target.frameLoader = kept.frameLoader;
    target.frameCount = kept.frameCount;
    std::memcpy(target.formatText, kept.formatText, sizeof target.formatText);
    target.header = reader.image.header;
    target.bitmap = reader.image.bitmap;
    target.bits = reader.image.bits;
    ResetImage(reader.image);
    return IMGERR_OK;
}

}  // namespace

ImageReader* CreateTiffReader() { return new TiffReader; }
