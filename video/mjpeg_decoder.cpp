#include "video/mjpeg_decoder.h"

#include <cstring>

#include "video/libav_library.h"
#include "video/pixel_formats.h"

namespace {
constexpr size_t kScalerAlignment = 64;
}

bool MjpegDecoder::Open(int width, int height)
{
    Close();
    if (width <= 0 || height <= 0)
        return false;
    av_ = Libav();
    if (!av_)
        return false;
    const AVCodec* codec = av_->findDecoder(AV_CODEC_ID_MJPEG);
    context_ = codec ? av_->allocContext(codec) : nullptr;
    picture_ = av_->allocFrame();
    packet_ = av_->allocPacket();
    if (!context_ || !picture_ || !packet_) {
        Close();
        return false;
    }
    context_->width = width;
    context_->height = height;
    context_->thread_count = 1;
    if (av_->openContext(context_, codec, nullptr) < 0) {
        Close();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void MjpegDecoder::Close()
{
    if (av_) {
        av_->freeContext(&context_);
        av_->freeFrame(&picture_);
        av_->freePacket(&packet_);
        av_->freeScaler(scaler_);
        scaler_ = nullptr;
    }
    input_.clear();
    bgr_.clear();
}

namespace {

// JPEG pictures come in the full-range "J" formats, which the scaler wants named as their
// ordinary layout plus a full-range flag.
AVPixelFormat LayoutOf(AVPixelFormat format, bool& full_range)
{
    full_range = true;
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: full_range = false; return format;
    }
}

}  // namespace

bool MjpegDecoder::ConvertToBgr(const AVFrame& picture)
{
    bool full_range = false;
    const AVPixelFormat layout = LayoutOf(AVPixelFormat(picture.format), full_range);
    scaler_ = av_->cachedScaler(scaler_, width_, height_, layout, width_, height_, AV_PIX_FMT_BGR24, SWS_BICUBIC,
                                   nullptr, nullptr, nullptr);
    if (!scaler_)
        return false;
    const int* coefficients = av_->coefficients(SWS_CS_ITU601);
    av_->setColorspace(scaler_, coefficients, full_range ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
    // The scaler works in whole blocks of pixels: with rows packed tightly, some widths (38, 50,
    // 66...) come out wrong and the last row runs past the end. Its rows get an aligned stride
    // and room after the last one; Decode copies them out packed.
    bgr_stride_ = (size_t(width_) * 3 + kScalerAlignment - 1) / kScalerAlignment * kScalerAlignment;
    bgr_.resize(bgr_stride_ * (size_t(height_) + 1));
    uint8_t* planes[4] = {bgr_.data(), nullptr, nullptr, nullptr};
    int strides[4] = {int(bgr_stride_), 0, 0, 0};
    return av_->scale(scaler_, picture.data, picture.linesize, 0, height_, planes, strides) == height_;
}

bool MjpegDecoder::Decode(const uint8_t* data, size_t size, uint8_t* out, bool bgr24)
{
    if (!context_ || !data || size == 0 || size > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
        return false;
    input_.assign(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(input_.data(), data, size);
    packet_->data = input_.data();
    packet_->size = int(size);
    if (av_->sendPacket(context_, packet_) < 0)
        return false;
    av_->unrefFrame(picture_);
    if (av_->receiveFrame(context_, picture_) < 0)
        return false;
    // A picture of another size would not fit the frame buffer.
    if (picture_->width != width_ || picture_->height != height_ || !ConvertToBgr(*picture_))
        return false;
    const size_t row_bytes = size_t(width_) * 3;
    for (int row = 0; row < height_; ++row) {
        const uint8_t* src = bgr_.data() + row * bgr_stride_;
        if (bgr24) {
            std::memcpy(out + size_t(height_ - 1 - row) * row_bytes, src, row_bytes);
        } else {
            Bgr24RowTo565(src, reinterpret_cast<uint16_t*>(out) + size_t(row) * width_, width_);
        }
    }
    return true;
}
