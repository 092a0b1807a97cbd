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
    if (!stream_.Open(path, AVMEDIA_TYPE_AUDIO, [](const AVFormatContext&, const AVCodec&) { return true; }))
        return false;
    const AVCodecContext& decoder = stream_.Decoder();
    if (decoder.sample_rate <= 0 || decoder.sample_rate > kMaxRate || decoder.ch_layout.nb_channels <= 0) {
        Close();
        return false;
    }
    channels_ = std::min(decoder.ch_layout.nb_channels, 2);
    rate_ = decoder.sample_rate;
    return true;
}

void AvSound::Close()
{
    stream_.Close();
    channels_ = rate_ = 0;
}

bool AvSound::DecodeNext(std::vector<int16_t>& samples)
{
    const AVFrame* frame = stream_.NextFrame();
    if (!frame) return false;
    const int all = frame->ch_layout.nb_channels;
    // A frame whose layout changed on the way keeps the channels the track opened with.
    if (all >= channels_) {
        for (int i = 0; i < frame->nb_samples; ++i)
            for (int c = 0; c < channels_; ++c) samples.push_back(SampleAt(*frame, c, i, all));
    }
    return true;
}
