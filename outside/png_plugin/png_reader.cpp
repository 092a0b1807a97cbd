// PNG pictures through libpng: every colour type and depth, interlaced or not. Grey and palette
// pictures become 8-bit images, colour ones 24-bit; 16-bit samples are scaled to 8 bits, and
// transparency (an alpha channel or a tRNS chunk) is laid over white, as the GIF reader does.
#include "imaging/codec_buffer.h"
#include "imaging/codec_state.h"
#include "imaging/wide_text.h"
#include "outside/image_plugin_kit/image_plugin_definition.h"
#include "outside/image_plugin_kit/over_white.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <string>

namespace {

const FormatRow kRows[] = {
    {u"Portable Network Graphics", u"png", u"png\0", 0},
    {nullptr, nullptr, nullptr, 0},
};

constexpr size_t kSignatureBytes = 8;

// Text, profiles and other side chunks are read whole; a chunk claiming more than this is not
// one a picture needs, and libpng would otherwise allocate whatever a damaged length says.
constexpr png_alloc_size_t kLargestSideChunk = png_alloc_size_t(8) << 20;

// The side chunks the picture does not need (all but the palette's transparency) are skipped
// unread. libpng's chunk limit does not cover text and some others: for a text chunk claiming
// 2 GB it would allocate and clear 2 GB before finding the file too short.
constexpr png_byte kUnusedSideChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int kUnusedSideChunkCount = int(sizeof kUnusedSideChunks / 5);

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void ReadFromFile(png_structp png, png_bytep data, size_t length)
{
    auto* file = static_cast<ImageFile*>(png_get_io_ptr(png));
    if (file->Read(data, length) != length) png_error(png, "truncated");
}

struct PngSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngSession() { png_destroy_read_struct(&png, &info, nullptr); }
};

// The rows libpng hands out after the transformations set up in SetUpTransforms.
struct RowLayout {
    int channels = 0;  // 1 grey or palette index, 2 grey + alpha, 3 blue green red, 4 with alpha
    bool interlaced = false;
    int bpp() const { return channels <= 2 ? 8 : 24; }
};

RowLayout SetUpTransforms(png_structp png, png_infop info)
{
    const int type = png_get_color_type(png, info);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) && type != PNG_COLOR_TYPE_PALETTE;
    png_set_scale_16(png);
    png_set_packing(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_expand_gray_1_2_4_to_8(png);
    if (transparent) png_set_tRNS_to_alpha(png);
    png_set_bgr(png);
    RowLayout layout;
    layout.interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    layout.channels = png_get_channels(png, info);
    return layout;
}

// The PLTE entries, each laid over white by its tRNS alpha.
int ReadPalette(png_structp png, png_infop info, RGBQUAD out[256])
{
    png_colorp colours = nullptr;
    int count = 0;
    if (!png_get_PLTE(png, info, &colours, &count) || count <= 0) return 0;
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
    count = std::min(count, 256);
    for (int i = 0; i < count; ++i) {
        const unsigned a = alpha && i < alphaCount ? alpha[i] : 255u;
        out[i] = RGBQUAD{OverWhite(colours[i].blue, a), OverWhite(colours[i].green, a), OverWhite(colours[i].red, a), 0};
    }
    return count;
}

std::u16string DescribeFormat(png_structp png, png_infop info)
{
    std::u16string text;
    switch (png_get_color_type(png, info)) {
    case PNG_COLOR_TYPE_GRAY: text = u"Greyscale"; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: text = u"Greyscale + alpha"; break;
    case PNG_COLOR_TYPE_PALETTE: text = u"Palette"; break;
    case PNG_COLOR_TYPE_RGB: text = u"RGB"; break;
    default: text = u"RGB + alpha"; break;
    }
    const int depth = png_get_bit_depth(png, info);
    text += u", ";
    if (depth >= 10) text.push_back(char16_t(u'0' + depth / 10));
    text.push_back(char16_t(u'0' + depth % 10));
    text += depth == 1 ? u" bit" : u" bits";
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) text += u", interlaced";
    return text;
}

class PngReader final : public ImageReader {
public:
    int32_t Load(ImageFile& file, uint32_t flags) override;

private:
    int32_t Decode(PngSession& session, ImageFile& file);
    int32_t DecodeRows(png_structp png, int width, int height, const RowLayout& layout);
    int32_t DecodeInterlaced(png_structp png, int width, int height, const RowLayout& layout);

    // Decoding buffers belong to the reader: libpng leaves a failed decode by a long jump, which
    // would skip the destructors of locals.
    CodecBuffer scratch_;
};

int32_t PngReader::Load(ImageFile& file, uint32_t)
{
    ClearAbort();
    png_byte signature[kSignatureBytes];
    if (file.Read(signature, kSignatureBytes) != kSignatureBytes || png_sig_cmp(signature, 0, kSignatureBytes) != 0)
        return IMGERR_CORRUPT;
    PngSession session;
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!session.png) return IMGERR_NO_MEMORY;
    session.info = png_create_info_struct(session.png);
    if (!session.info) return IMGERR_NO_MEMORY;
    return Decode(session, file);
}

// Everything libpng may jump out of happens below the setjmp; only plain values live here.
int32_t PngReader::Decode(PngSession& session, ImageFile& file)
{
    png_structp png = session.png;
    png_infop info = session.info;
    if (setjmp(png_jmpbuf(png))) return IMGERR_CORRUPT;
    png_set_read_fn(png, &file, ReadFromFile);
    png_set_chunk_malloc_max(png, kLargestSideChunk);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedSideChunks, kUnusedSideChunkCount);
    png_set_sig_bytes(png, int(kSignatureBytes));
    png_read_info(png, info);
    const int width = int(png_get_image_width(png, info));
    const int height = int(png_get_image_height(png, info));
    WCHAR formatText[kFormatTextLength];
    CopyWide(formatText, kFormatTextLength, DescribeFormat(png, info));  // before the transformations
    RGBQUAD palette[256];
    const int paletteCount = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE ? ReadPalette(png, info, palette) : 0;
    const RowLayout layout = SetUpTransforms(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * size_t(layout.channels)) return IMGERR_CORRUPT;
    if (!ReaderCreateImage(*this, width, height, layout.bpp(), paletteCount ? palette : nullptr, paletteCount))
        return IMGERR_NO_MEMORY;
    std::copy_n(formatText, kFormatTextLength, image.formatText);
    const int32_t error = layout.interlaced ? DecodeInterlaced(png, width, height, layout)
                                            : DecodeRows(png, width, height, layout);
    if (error == IMGERR_OK) png_read_end(png, nullptr);
    return error;
}

int32_t PngReader::DecodeRows(png_structp png, int width, int height, const RowLayout& layout)
{
    const bool direct = layout.channels == 1 || layout.channels == 3;
    if (!direct) {
        scratch_ = CodecBuffer(size_t(width) * size_t(layout.channels), CodecBuffer::kUninitialised);
        if (!scratch_) return IMGERR_NO_MEMORY;
    }
    for (int y = 0; y < height; ++y) {
        if (LoadAborted()) return IMGERR_ABORTED;
        const int row = height - 1 - y;
        BYTE* target = RowBuffer(*this, row);
        if (direct) {
            png_read_row(png, target, nullptr);
        } else {
            png_read_row(png, scratch_.data(), nullptr);
            RowOverWhite(scratch_.data(), target, width, layout.channels);
        }
        CommitRow(*this, row);
    }
    return IMGERR_OK;
}

// Interlaced rows are only complete after the last pass, so the whole picture is decoded into
// a buffer first and handed to the image row by row afterwards.
int32_t PngReader::DecodeInterlaced(png_structp png, int width, int height, const RowLayout& layout)
{
    if (!ImageSizeAllowed(width, height, layout.bpp())) return IMGERR_NO_MEMORY;
    const size_t rowBytes = size_t(width) * size_t(layout.channels);
    scratch_ = CodecBuffer(rowBytes * size_t(height));
    if (!scratch_) return IMGERR_NO_MEMORY;
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            if (LoadAborted()) return IMGERR_ABORTED;
            png_read_row(png, scratch_.data() + size_t(y) * rowBytes, nullptr);
        }
    }
    for (int y = 0; y < height; ++y) {
        const int row = height - 1 - y;
        RowOverWhite(scratch_.data() + size_t(y) * rowBytes, RowBuffer(*this, row), width, layout.channels);
        CommitRow(*this, row);
    }
    return IMGERR_OK;
}

}  // namespace

const FormatRow* PluginFormatRows() { return kRows; }

ImageReader* CreatePluginReader() { return new (std::nothrow) PngReader; }
