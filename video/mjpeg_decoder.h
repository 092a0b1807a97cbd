// Motion JPEG frames through libavcodec's decoder (bound on first use), converted to
// blue-green-red by its companion scaler and then into the requested output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct LibavFunctions;

class MjpegDecoder {
public:
    MjpegDecoder() = default;
    MjpegDecoder(const MjpegDecoder&) = delete;
    MjpegDecoder& operator=(const MjpegDecoder&) = delete;
    ~MjpegDecoder() { Close(); }

    bool Open(int width, int height);
    void Close();
    bool IsOpen() const { return context_ != nullptr; }

    // False unless the JPEG decodes to exactly the clip's width and height.
    bool Decode(const uint8_t* data, size_t size, uint8_t* out, bool bgr24);

private:
    bool ConvertToBgr(const AVFrame& picture);

    const LibavFunctions* av_ = nullptr;
    AVCodecContext* context_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> input_;  // the frame with libavcodec's zero padding after it
    std::vector<uint8_t> bgr_;    // the converted frame, top row first
    size_t bgr_stride_ = 0;       // bytes from one row of bgr_ to the next
};
