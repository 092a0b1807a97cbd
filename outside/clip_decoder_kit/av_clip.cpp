#include "av_clip.h"

#include <cmath>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// Largest picture a player takes on: far above any clip the handheld could show, and small
// enough that a lying header cannot ask for an absurd frame buffer.
constexpr int kMaxSide = 8192;
constexpr int64_t kMaxPixels = int64_t(1) << 26;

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
    if (!path || avformat_open_input(&format_, path, nullptr, nullptr) < 0)
        return false;
    if (!ContainerAccepted(format_->iformat->name, kinds.containers) || avformat_find_stream_info(format_, nullptr) < 0) {
        Close();
        return false;
    }
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec || !CodecAccepted(codec->id, kinds.codecs)) {
        Close();
        return false;
    }
    const AVStream* stream = format_->streams[stream_];
    const AVCodecParameters* parameters = stream->codecpar;
    width_ = parameters->width;
    height_ = parameters->height;
    if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide ||
        int64_t(width_) * height_ > kMaxPixels) {
        Close();
        return false;
    }
    decoder_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!decoder_ || !packet_ || !frame_ || avcodec_parameters_to_context(decoder_, parameters) < 0) {
        Close();
        return false;
    }
    decoder_->thread_count = 1;
    if (avcodec_open2(decoder_, codec, nullptr) < 0) {
        Close();
        return false;
    }
    const AVRational rate = av_guess_frame_rate(format_, const_cast<AVStream*>(stream), nullptr);
    rate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    if (rate_ > 1000)
        rate_ = 25.0;
    const double seconds = stream->duration > 0 ? double(stream->duration) * av_q2d(stream->time_base)
                           : format_->duration > 0 ? double(format_->duration) / AV_TIME_BASE
                                                   : 0;
    estimatedFrames_ = stream->nb_frames > 0 && stream->nb_frames < INT32_MAX ? int32_t(stream->nb_frames)
                                                                              : int32_t(std::lround(seconds * rate_));
    startPts_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    next_ = 0;
    draining_ = ended_ = false;
    return true;
}

void AvClip::Close()
{
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
    stream_ = -1;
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
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out565), nullptr, nullptr, nullptr};
    int strides[4] = {width_ * 2, 0, 0, 0};
    return sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, planes, strides) == height_;
}

bool AvClip::ReceiveInto(uint16_t* out565, int64_t& timeMs)
{
    if (avcodec_receive_frame(decoder_, frame_) < 0)
        return false;
    const bool converted = frame_->width > 0 && frame_->height > 0 && Convert(*frame_, out565);
    const int64_t pts = frame_->best_effort_timestamp;
    timeMs = pts != AV_NOPTS_VALUE
                 ? av_rescale_q(pts - startPts_, format_->streams[stream_]->time_base, AVRational{1, 1000})
                 : int64_t(std::llround(next_ * 1000.0 / rate_));
    if (timeMs < 0)
        timeMs = 0;
    av_frame_unref(frame_);
    return converted;
}

int64_t AvClip::DecodeNext(uint16_t* out565)
{
    if (!IsOpen() || ended_)
        return -1;
    int64_t timeMs = 0;
    for (;;) {
        if (ReceiveInto(out565, timeMs)) {
            ++next_;
            return timeMs;
        }
        if (draining_) {
            ended_ = true;  // every buffered frame is out
            return -1;
        }
        const int read = av_read_frame(format_, packet_);
        if (read < 0) {
            // The end of the file (or a read error that ends it): flush what the decoder holds.
            draining_ = true;
            avcodec_send_packet(decoder_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_)
            avcodec_send_packet(decoder_, packet_);  // a damaged packet is skipped, not fatal
        av_packet_unref(packet_);
    }
}

bool AvClip::Rewind()
{
    if (!IsOpen())
        return false;
    // Reopening is exact for every container, raw elementary streams included, where a seek to
    // the start is not.
    const std::string url = format_->url;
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
