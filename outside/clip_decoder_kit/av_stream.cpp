#include "av_stream.h"

#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Files and pipes never keep a reader waiting on a peer; every other protocol libavformat knows
// (http, https, tcp...) talks to one.
bool NetworkAddress(const char* path)
{
    const char* protocol = avio_find_protocol_name(path);
    return protocol && std::strcmp(protocol, "file") != 0 && std::strcmp(protocol, "pipe") != 0;
}

// Reads the start of the file to learn its streams, decoding a little of each. The decoders it
// opens for that take the pixel budget too (0: none).
bool FindStreamInfo(AVFormatContext* format, int64_t maxPixels)
{
    if (maxPixels <= 0) return avformat_find_stream_info(format, nullptr) >= 0;
    std::vector<AVDictionary*> options(format->nb_streams, nullptr);
    for (AVDictionary*& streamOptions : options) av_dict_set_int(&streamOptions, "max_pixels", maxPixels, 0);
    const bool found = avformat_find_stream_info(format, options.data()) >= 0;
    for (AVDictionary*& streamOptions : options) av_dict_free(&streamOptions);
    return found;
}

}  // namespace

bool AvStream::Open(const char* path, int mediaType, const Acceptance& accept, int64_t maxPixels)
{
    Close();
    if (!path) return false;
    // A web address whose server stops answering fails the read instead of holding the player
    // for good. Files are opened without the option: they never wait, and libavformat looks an
    // option up by name through every container's own options before it reaches the protocol.
    AVDictionary* options = nullptr;
    if (NetworkAddress(path)) av_dict_set(&options, "rw_timeout", "10000000", 0);
    const int opened = avformat_open_input(&format_, path, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0 || !FindStreamInfo(format_, maxPixels)) {
        Close();
        return false;
    }
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(format_, AVMediaType(mediaType), -1, -1, &codec, 0);
    if (stream_ < 0 || !codec || !accept(*format_, *codec)) {
        Close();
        return false;
    }
    decoder_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!decoder_ || !packet_ || !frame_ || avcodec_parameters_to_context(decoder_, Stream().codecpar) < 0) {
        Close();
        return false;
    }
    decoder_->thread_count = 1;
    if (maxPixels > 0) decoder_->max_pixels = maxPixels;
    if (avcodec_open2(decoder_, codec, nullptr) < 0) {
        Close();
        return false;
    }
    draining_ = false;
    return true;
}

void AvStream::Close()
{
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
    stream_ = -1;
}

const AVStream& AvStream::Stream() const { return *format_->streams[stream_]; }

AVFrame* AvStream::NextFrame()
{
    if (!IsOpen()) return nullptr;
    av_frame_unref(frame_);
    for (;;) {
        if (avcodec_receive_frame(decoder_, frame_) == 0) return frame_;
        if (draining_) return nullptr;
        if (av_read_frame(format_, packet_) < 0) {
            // The end of the file: what the decoder still holds comes out first.
            draining_ = true;
            avcodec_send_packet(decoder_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_) avcodec_send_packet(decoder_, packet_);
        av_packet_unref(packet_);
    }
}
