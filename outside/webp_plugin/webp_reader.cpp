// WebP pictures through libwebp: lossy, lossless and with alpha, which is laid over white. An
// animation shows its first frame. Every picture becomes a 24-bit image.
#include "imaging/codec_buffer.h"
#include "imaging/codec_state.h"
#include "imaging/wide_text.h"
#include "outside/image_plugin_kit/image_plugin_definition.h"
#include "outside/image_plugin_kit/over_white.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// One format, listed with its extension. The all-null row marks the end of the table.
const FormatRow kRows[] = {
    {u"WebP Image Format", u"webp", u"webp\0", 0},
    {nullptr, nullptr, nullptr, 0},
};

// The file is handed to the decoder in slices, so that an abort is noticed between them.
constexpr size_t kSliceBytes = size_t(1) << 18;

// Frees the incremental decoder on every return path, including the early error returns.
struct IncrementalDecoder {
    WebPIDecoder* decoder = nullptr;
    ~IncrementalDecoder() { WebPIDelete(decoder); }
};

// Frees the animation decoder, and with it the canvas it hands out, when DecodeFirstFrame returns.
struct AnimationDecoder {
    WebPAnimDecoder* decoder = nullptr;
    ~AnimationDecoder() { WebPAnimDecoderDelete(decoder); }
};

// Animation is checked first. Otherwise features.format 2 means lossless and anything else lossy,
// each with or without alpha.
const char16_t* DescribeFormat(const WebPBitstreamFeatures& features)
{
    if (features.has_animation) return u"Animation";
    const bool lossless = features.format == 2;
    if (features.has_alpha) return lossless ? u"Lossless + alpha" : u"Lossy + alpha";
    return lossless ? u"Lossless" : u"Lossy";
}

class WebpReader final : public ImageReader {
public:
    int32_t Load(ImageFile& file, uint32_t flags) override;

private:
    int32_t DecodeStill(const CodecBuffer& data, int channels);
    int32_t DecodeFirstFrame(const CodecBuffer& data);
    int32_t StoreRows(const BYTE* pixels, int channels);

    int width_ = 0;
    int height_ = 0;
};

// Reads the whole file, takes the size and kind from its header and creates a 24-bit image of that
// size. It then decodes either the first animation frame or the still picture. Alpha is decoded as
// a fourth channel so that StoreRows can lay it over white.
int32_t WebpReader::Load(ImageFile& file, uint32_t)
{
    ClearAbort();
    const CodecBuffer data = ReadFileFrom(file, 0);
    if (!data) return IMGERR_NO_MEMORY;
    WebPBitstreamFeatures features;
    // Any header libwebp cannot parse is reported as corrupt.
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) return IMGERR_CORRUPT;
    width_ = features.width;
    height_ = features.height;
    if (!ReaderCreateImage(*this, width_, height_, 24)) return IMGERR_NO_MEMORY;
    CopyWide(image.formatText, kFormatTextLength, DescribeFormat(features));
    if (features.has_animation) return DecodeFirstFrame(data);
    return DecodeStill(data, features.has_alpha ? 4 : 3);
}

int32_t WebpReader::DecodeStill(const CodecBuffer& data, int channels)
{
    // The limit is checked at 32 bits per pixel, so it is the same whether the buffer has 3 or 4
    // channels.
    if (!ImageSizeAllowed(width_, height_, 32)) return IMGERR_NO_MEMORY;
    // Example: 1000 pixels wide with alpha gives a 4000-byte stride and 4000 × height bytes of
    // output.
    const size_t stride = size_t(width_) * size_t(channels);
    CodecBuffer pixels(stride * size_t(height_), CodecBuffer::kUninitialised);
    if (!pixels) return IMGERR_NO_MEMORY;
    IncrementalDecoder incremental;
    // The decoder writes straight into pixels in BGR or BGRA order.
    incremental.decoder = WebPINewRGB(channels == 4 ? MODE_BGRA : MODE_BGR, pixels.data(), pixels.size(), int(stride));
    if (!incremental.decoder) return IMGERR_NO_MEMORY;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    // Feeds the file 256 KiB at a time while libwebp answers SUSPENDED. OK or an error ends the
    // loop early, and a file that runs out while still SUSPENDED is reported as corrupt.
    for (size_t offset = 0; offset < data.size() && status == VP8_STATUS_SUSPENDED; offset += kSliceBytes) {
        if (LoadAborted()) return IMGERR_ABORTED;
        status = WebPIAppend(incremental.decoder, data.data() + offset, std::min(kSliceBytes, data.size() - offset));
    }
    if (status != VP8_STATUS_OK) return status == VP8_STATUS_OUT_OF_MEMORY ? IMGERR_NO_MEMORY : IMGERR_CORRUPT;
    return StoreRows(pixels.data(), channels);
}

int32_t WebpReader::DecodeFirstFrame(const CodecBuffer& data)
{
    // The animation decoder clears two 32-bit canvases of the declared size before it reads a
    // frame, whatever size of picture was asked for.
    if (!ImageSizeAllowed(width_, height_, 32)) return IMGERR_NO_MEMORY;
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return IMGERR_INTERNAL;
    options.color_mode = MODE_BGRA;
    // No worker threads, so decoding stays on the loading thread.
    options.use_threads = 0;
    const WebPData input{data.data(), data.size()};
    AnimationDecoder animation;
    animation.decoder = WebPAnimDecoderNew(&input, &options);
    WebPAnimInfo info;
    if (!animation.decoder || !WebPAnimDecoderGetInfo(animation.decoder, &info)) return IMGERR_CORRUPT;
    // The canvas must match the size the image was created with, since StoreRows reads width_ ×
    // height_ pixels from it.
    if (int64_t(info.canvas_width) != width_ || int64_t(info.canvas_height) != height_) return IMGERR_CORRUPT;
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    // Only the first frame is taken. The canvas belongs to the decoder and is read before the
    // decoder is deleted.
    if (!WebPAnimDecoderGetNext(animation.decoder, &canvas, &timestamp) || !canvas) return IMGERR_CORRUPT;
    return StoreRows(canvas, 4);
}

// Decoded rows run from the top; the image's memory rows from the bottom.
int32_t WebpReader::StoreRows(const BYTE* pixels, int channels)
{
    const size_t stride = size_t(width_) * size_t(channels);
    for (int y = 0; y < height_; ++y) {
        if (LoadAborted()) return IMGERR_ABORTED;
        // Example: with a height of 480, decoded row 0 goes to memory row 479.
        const int row = height_ - 1 - y;
        // channels tells RowOverWhite whether there is an alpha byte to blend against white.
        RowOverWhite(pixels + size_t(y) * stride, RowBuffer(*this, row), width_, channels);
        CommitRow(*this, row);
    }
    return IMGERR_OK;
}

}  // namespace

const FormatRow* PluginFormatRows() { return kRows; }

// Null if the allocation fails.
ImageReader* CreatePluginReader() { return new (std::nothrow) WebpReader; }
