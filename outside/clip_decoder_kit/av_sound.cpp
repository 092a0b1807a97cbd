#include "av_sound.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// The sound device takes rates up to this; anything above is a lying header.
constexpr int kMaxRate = 192000;

int16_t Clamped(float sample)
{
    return int16_t(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

// One sample of channel `channel` at `index`, whatever the decoder's layout, as 16 bits.
int16_t SampleAt(const AVFrame& frame, int channel, int index, int channels)
{
    const auto format = AVSampleFormat(frame.format);
    const bool planar = av_sample_fmt_is_planar(format);
    const uint8_t* data = planar ? frame.extended_data[channel] : frame.extended_data[0];
    const int at = planar ? index : index * channels + channel;
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(data)[at];
    case AV_SAMPLE_FMT_S32: return int16_t(reinterpret_cast<const int32_t*>(data)[at] >> 16);
    case AV_SAMPLE_FMT_FLT: return Clamped(reinterpret_cast<const float*>(data)[at]);
    case AV_SAMPLE_FMT_DBL: return Clamped(float(reinterpret_cast<const double*>(data)[at]));
    case AV_SAMPLE_FMT_U8: return int16_t((int(data[at]) - 128) << 8);
    default: return 0;
    }
}

}  // namespace

bool AvSound::Open(const char* path)
{
    Close();
    if (!path || avformat_open_input(&format_, path, nullptr, nullptr) < 0 || avformat_find_stream_info(format_, nullptr) < 0) {
        Close();
        return false;
    }
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) {
        Close();
        return false;
    }
    decoder_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!decoder_ || !packet_ || !frame_ ||
        avcodec_parameters_to_context(decoder_, format_->streams[stream_]->codecpar) < 0) {
        Close();
        return false;
    }
    decoder_->thread_count = 1;
    if (avcodec_open2(decoder_, codec, nullptr) < 0 || decoder_->sample_rate <= 0 || decoder_->sample_rate > kMaxRate ||
        decoder_->ch_layout.nb_channels <= 0) {
        Close();
        return false;
    }
    channels_ = std::min(decoder_->ch_layout.nb_channels, 2);
    rate_ = decoder_->sample_rate;
    draining_ = false;
    return true;
}

void AvSound::Close()
{
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
    stream_ = -1;
    channels_ = rate_ = 0;
}

bool AvSound::ReceiveInto(std::vector<int16_t>& samples)
{
    if (avcodec_receive_frame(decoder_, frame_) < 0) return false;
    const int all = frame_->ch_layout.nb_channels;
    // A frame whose layout changed on the way keeps the channels the track opened with.
    if (all >= channels_) {
        for (int i = 0; i < frame_->nb_samples; ++i)
            for (int c = 0; c < channels_; ++c) samples.push_back(SampleAt(*frame_, c, i, all));
    }
    av_frame_unref(frame_);
    return true;
}

bool AvSound::DecodeNext(std::vector<int16_t>& samples)
{
    if (!IsOpen()) return false;
    for (;;) {
        if (ReceiveInto(samples)) return true;
        if (draining_) return false;
        if (av_read_frame(format_, packet_) < 0) {
            draining_ = true;
            avcodec_send_packet(decoder_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_) avcodec_send_packet(decoder_, packet_);
        av_packet_unref(packet_);
    }
}
