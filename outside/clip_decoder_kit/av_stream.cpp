#include "av_stream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

bool AvStream::Open(const char* path, int mediaType, const Acceptance& accept)
{
    Close();
    if (!path) return false;
    // A web address whose server stops answering fails the read instead of holding the player
    // for good (files never wait).
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rw_timeout", "10000000", 0);
    const int opened = avformat_open_input(&format_, path, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(format_, nullptr) < 0) {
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
