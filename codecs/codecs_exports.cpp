// The library's three exports over one libavcodec decoder held in module state.
#include "codecs/codecs_api.h"
#include "codecs/pixel_budget.h"
#include "codecs/yuv_to_rgb.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#define CODECS_EXPORT extern "C" __attribute__((visibility("default")))

CODECS_EXPORT int32_t init(int32_t fourcc, int32_t width, int32_t height);
CODECS_EXPORT int32_t decode(const uint8_t* data, int32_t length, uint8_t* out, int32_t out_w, int32_t out_h,
                             int32_t flag);
CODECS_EXPORT int32_t finish();

namespace {

// How far past a row's end the scaler may write, in bytes: its widest block, and then some.
constexpr size_t kScalerOverrun = 64;

AVCodecContext* g_decoder = nullptr;
int64_t g_pixel_budget = 0;

AVCodecID DecoderFor(int32_t fourcc)
{
    switch (fourcc) {
    case CODECS_SVQ1: return AV_CODEC_ID_SVQ1;
    case CODECS_H263: return AV_CODEC_ID_H263;
    case CODECS_MP4V: return AV_CODEC_ID_MPEG4;
    default: return AV_CODEC_ID_NONE;
    }
}

struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Feeds one frame and takes the newest picture it yields. Returns 1 with a picture, 0 without,
// or the decode failure code.
int32_t DecodeOne(const uint8_t* data, int32_t length, AVFrame* picture)
{
    if (!data || length <= 0)
        return CODECS_DECODE_REJECTED;
    // libavcodec's bit readers may look a little past the end of the input, so it gets a
    // zero-padded copy rather than the caller's exactly sized buffer.
    std::vector<uint8_t> padded(size_t(length) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(padded.data(), data, size_t(length));
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet)
        return CODECS_DECODE_REJECTED;
    packet->data = padded.data();
    packet->size = length;
    if (avcodec_send_packet(g_decoder, packet.get()) < 0)
        return CODECS_DECODE_REJECTED;
    FramePtr next(av_frame_alloc());
    if (!next)
        return CODECS_DECODE_REJECTED;
    int32_t got = 0;
    for (;;) {
        const int r = avcodec_receive_frame(g_decoder, next.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return got;
        if (r < 0)
            return got ? got : CODECS_DECODE_REJECTED;
        av_frame_unref(picture);
        av_frame_move_ref(picture, next.get());
        got = 1;
    }
}

Yuv420Planes PlanesOf(uint8_t* const data[], const int strides[])
{
    return {data[0], data[1], data[2], strides[0], strides[1], strides[2]};
}

void ConvertArea(const Yuv420Planes& planes, int width, int rows, uint8_t* out, int32_t out_w, int32_t flag)
{
    if (flag)
        ConvertYuv420ToBgr24(planes, width, rows, out, out_w * 3);
    else
        ConvertYuv420ToRgb565(planes, width, rows, reinterpret_cast<uint16_t*>(out), out_w);
}

// Decoders that do not deliver 4:2:0 (Sorenson's 4:1:0) go through a temporary 4:2:0 picture.
int32_t ConvertThrough420(const AVFrame& picture, int width, int rows, uint8_t* out, int32_t out_w, int32_t out_h,
                          int32_t flag)
{
    const int chroma_w = (out_w + 1) / 2;
    const int chroma_h = (out_h + 1) / 2;
    // The scaler writes rows in whole blocks of pixels, so each plane's last row can run past
    // its end: every plane is followed by room for that, so it neither spoils the next plane
    // nor writes past the buffer.
    const size_t luma_size = size_t(out_w) * out_h + kScalerOverrun;
    const size_t chroma_size = size_t(chroma_w) * chroma_h + kScalerOverrun;
    std::vector<uint8_t> temp;
    try {
        temp.resize(luma_size + 2 * chroma_size);
    } catch (...) {
        return CODECS_DECODE_TO_420_FAILED;
    }
    uint8_t* planes[4] = {temp.data(), temp.data() + luma_size, temp.data() + luma_size + chroma_size, nullptr};
    int strides[4] = {out_w, chroma_w, chroma_w, 0};
    std::unique_ptr<SwsContext, ScalerDeleter> scaler(sws_getContext(width, rows, AVPixelFormat(picture.format), width,
                                                                     rows, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr,
                                                                     nullptr, nullptr));
    if (!scaler || sws_scale(scaler.get(), picture.data, picture.linesize, 0, rows, planes, strides) != rows)
        return CODECS_DECODE_TO_420_FAILED;
    ConvertArea(PlanesOf(planes, strides), width, rows, out, out_w, flag);
    return CODECS_OK;
}

int32_t DecodeInto(const uint8_t* data, int32_t length, uint8_t* out, int32_t out_w, int32_t out_h, int32_t flag)
{
    if (!g_decoder)
        return CODECS_DECODE_NOT_OPEN;
    FramePtr picture(av_frame_alloc());
    if (!picture)
        return CODECS_DECODE_REJECTED;
    const int32_t got = DecodeOne(data, length, picture.get());
    if (got <= 0)
        return got;
    if (!out || out_w <= 0 || out_h <= 0)
        return CODECS_DECODE_DIRECT_FAILED;

    // A stream narrower than the output fills a top-left area of the same shape; the height
    // comes from the output, so it is cut to the rows the picture really has.
    int area_w = out_w;
    int area_h = out_h;
    if (picture->width < out_w) {
        area_w = picture->width;
        area_h = int(int64_t(out_h) * picture->width / out_w) & ~1;
    }
    const int rows = std::min(area_h, picture->height);
    if (area_w <= 0 || rows <= 0)
        return CODECS_OK;

    const AVPixelFormat format = AVPixelFormat(picture->format);
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
        ConvertArea(PlanesOf(picture->data, picture->linesize), area_w, rows, out, out_w, flag);
        return CODECS_OK;
    }
    return ConvertThrough420(*picture, area_w, rows, out, out_w, out_h, flag);
}

}  // namespace

void SetCodecsPixelBudget(int64_t pixels)
{
    g_pixel_budget = pixels;
}

int32_t init(int32_t fourcc, int32_t width, int32_t height)
{
    finish();
    // FFmpeg 5 registers its decoders statically, so there is no global set-up left to run.
    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    if (!context)
        return CODECS_INIT_NO_CONTEXT;
    g_decoder = context;
    const AVCodec* codec = avcodec_find_decoder(DecoderFor(fourcc));
    if (DecoderFor(fourcc) == AV_CODEC_ID_NONE) {
        finish();
        return CODECS_INIT_UNKNOWN_CODEC;
    }
    context->width = width;
    context->height = height;
    context->thread_count = 1;
    if (g_pixel_budget > 0)
        context->max_pixels = g_pixel_budget;
    if (!codec || avcodec_open2(context, codec, nullptr) < 0) {
        finish();
        return CODECS_INIT_OPEN_FAILED;
    }
    return CODECS_OK;
}

int32_t decode(const uint8_t* data, int32_t length, uint8_t* out, int32_t out_w, int32_t out_h, int32_t flag)
{
    // No exception may leave a C entry point: memory running out is a frame that does not decode.
    try {
        return DecodeInto(data, length, out, out_w, out_h, flag);
    } catch (const std::bad_alloc&) {
        return CODECS_DECODE_REJECTED;
    }
}

int32_t finish()
{
    if (g_decoder)
        avcodec_free_context(&g_decoder);
    g_decoder = nullptr;
    return 0;
}
