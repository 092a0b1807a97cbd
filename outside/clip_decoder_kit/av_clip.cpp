#include "av_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// Largest picture a player takes on: an ultra-HD frame, far above anything the handheld could
// show. A stream declaring more (a lying header, most often) is refused rather than decoded and
// converted at a cost of seconds a frame.
constexpr int kMaxSide = 4096;
constexpr int64_t kMaxPixels = int64_t(1) << 23;
// The scaler's rows start this many pixels apart at the least: it works in whole blocks of
// pixels, and with rows packed tightly some widths (38, 39, 50...) come out wrong.
constexpr size_t kScalerRowAlignment = 32;

bool Listed(const char* name, const char* const* names)
{
    for (; *names; ++names)
        if (std::strcmp(name, *names) == 0)
            return true;
    return false;
}

// libavformat names a demuxer by a comma-separated list ("mov,mp4,m4a,3gp,3g2,mj2").
bool ContainerAccepted(const char* demuxerNames, const char* const* accepted)
{
    const std::string names = demuxerNames;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find(',', start);
        if (end == std::string::npos)
            end = names.size();
        if (Listed(names.substr(start, end - start).c_str(), accepted))
            return true;
        start = end + 1;
    }
    return false;
}

bool CodecAccepted(int id, const int* accepted)
{
    for (; *accepted; ++accepted)
        if (*accepted == id)
            return true;
    return false;
}

}  // namespace

bool AvClip::Open(const char* path, const AvClipKinds& kinds)
{
    Close();
    kinds_ = kinds;
    const auto accept = [&kinds](const AVFormatContext& container, const AVCodec& codec) {
        return ContainerAccepted(container.iformat->name, kinds.containers) && CodecAccepted(codec.id, kinds.codecs);
    };
    if (!stream_.Open(path, AVMEDIA_TYPE_VIDEO, accept, kinds.decoderPixels)) return false;
    const AVStream& stream = stream_.Stream();
    width_ = stream.codecpar->width;
    height_ = stream.codecpar->height;
    const int64_t maxPixels = kinds.decoderPixels > 0 ? std::min(kinds.decoderPixels, kMaxPixels) : kMaxPixels;
    if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide ||
        int64_t(width_) * height_ > maxPixels) {
        Close();
        return false;
    }
    const AVRational rate = av_guess_frame_rate(const_cast<AVFormatContext*>(&stream_.Container()),
                                                const_cast<AVStream*>(&stream), nullptr);
    rate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    if (rate_ > 1000) rate_ = 25.0;
    const int64_t containerDuration = stream_.Container().duration;
    const double seconds = stream.duration > 0         ? double(stream.duration) * av_q2d(stream.time_base)
                           : containerDuration > 0 ? double(containerDuration) / AV_TIME_BASE
                                                   : 0;
    estimatedFrames_ = stream.nb_frames > 0 && stream.nb_frames < INT32_MAX ? int32_t(stream.nb_frames)
                                                                            : int32_t(std::lround(seconds * rate_));
    startPts_ = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
    next_ = 0;
    ended_ = false;
    return true;
}

AvClip::~AvClip()
{
    Close();
    sws_freeContext(scaler_);
}

void AvClip::Close()
{
    stream_.Close();
    width_ = height_ = 0;
    next_ = 0;
}

bool AvClip::Convert(const AVFrame& frame, uint16_t* out565)
{
    // A stream that changes size on the way is scaled to the size the clip opened with, so
    // the caller's buffer always fits.
    scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, AVPixelFormat(frame.format), width_, height_,
                                   AV_PIX_FMT_RGB565, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_)
        return false;
    // The scaler writes into ours, with aligned rows and room for its last row to run over; the
    // caller's buffer gets the picture alone, rows packed.
    const size_t stride = (size_t(width_) + kScalerRowAlignment - 1) / kScalerRowAlignment * kScalerRowAlignment;
    converted_.resize(stride * (size_t(height_) + 1));
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(converted_.data()), nullptr, nullptr, nullptr};
    int strides[4] = {int(stride * 2), 0, 0, 0};
    if (sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, planes, strides) != height_)
        return false;
    for (int row = 0; row < height_; ++row)
        std::copy_n(converted_.data() + size_t(row) * stride, width_, out565 + size_t(row) * width_);
    return true;
}

int64_t AvClip::DecodeNext(uint16_t* out565)
{
    if (!IsOpen() || ended_) return -1;
    for (;;) {
        const AVFrame* frame = stream_.NextFrame();
        if (!frame) {
            ended_ = true;
            return -1;
        }
        if (frame->width <= 0 || frame->height <= 0 || !Convert(*frame, out565)) continue;
        const int64_t pts = frame->best_effort_timestamp;
        int64_t timeMs = pts != AV_NOPTS_VALUE
                             ? av_rescale_q(pts - startPts_, stream_.Stream().time_base, AVRational{1, 1000})
                             : int64_t(std::llround(next_ * 1000.0 / rate_));
        ++next_;
        return timeMs < 0 ? 0 : timeMs;
    }
}

bool AvClip::Rewind()
{
    if (!IsOpen())
        return false;
    // Reopening is exact for every container, raw elementary streams included, where a seek to
    // the start is not.
    const std::string url = stream_.Container().url;
    return Open(url.c_str(), kinds_);
}

bool AvClip::SeekToFrame(int32_t frame, uint16_t* scratch565)
{
    if (frame < next_ && !Rewind())
        return false;
    while (next_ < frame)
        if (DecodeNext(scratch565) < 0)
            return false;
    return true;
}
