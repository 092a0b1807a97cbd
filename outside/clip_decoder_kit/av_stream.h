// One stream of a file, read through libavformat and decoded through libavcodec on one thread,
// frame by frame: what the picture and sound readers of the outside players are built on.
#pragma once

#include <cstdint>
#include <functional>

extern "C" {
struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
}

class AvStream {
public:
    // Whether a player takes the stream found: its container and its codec.
    using Acceptance = std::function<bool(const AVFormatContext& container, const AVCodec& codec)>;

    AvStream() = default;
    AvStream(const AvStream&) = delete;
    AvStream& operator=(const AvStream&) = delete;
    ~AvStream() { Close(); }

    // Opens the file's best stream of `mediaType` (an AVMediaType) that `accept` takes. With
    // `maxPixels` above 0, every decoder opened on the way (those that probe the streams too)
    // refuses pictures of more pixels, as it refuses damaged ones; 0 leaves libavcodec's limit.
    bool Open(const char* path, int mediaType, const Acceptance& accept, int64_t maxPixels = 0);
    void Close();
    bool IsOpen() const { return decoder_ != nullptr; }

    // The next decoded frame, held here until the next call; null once every frame is out (at
    // the end of the file, or at a read error that ends it). Damaged packets are skipped.
    AVFrame* NextFrame();

    const AVFormatContext& Container() const { return *format_; }
    const AVStream& Stream() const;
    const AVCodecContext& Decoder() const { return *decoder_; }

private:
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    bool draining_ = false;
};
