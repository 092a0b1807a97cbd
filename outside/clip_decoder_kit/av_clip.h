// A video file read through libavformat and decoded through libavcodec into RGB 5-6-5 frames,
// top row first: what the outside players (the MPEG engine, the mp4 library, the media-player
// control) share. One decoding thread, as the handheld had; frames come in presentation order.
#pragma once

#include "av_stream.h"

#include <cstdint>
#include <vector>

extern "C" {
struct SwsContext;
}

// Which containers and codecs a player accepts; a file outside them does not open.
struct AvClipKinds {
    const char* const* containers = nullptr;  // libavformat's short names, ended by null
    const int* codecs = nullptr;              // AVCodecID values, ended by 0 (AV_CODEC_ID_NONE)
    int64_t decoderPixels = 0;                // largest picture taken on, when below the player's
                                              // own cap; 0: the cap alone
};

class AvClip {
public:
    AvClip() = default;
    AvClip(const AvClip&) = delete;
    AvClip& operator=(const AvClip&) = delete;
    ~AvClip();

    // Opens the file's first video stream of an accepted kind. False for an unreadable file,
    // a container or codec outside `kinds`, no video stream, or a size above the pixel cap.
    bool Open(const char* path, const AvClipKinds& kinds);
    void Close();
    bool IsOpen() const { return stream_.IsOpen(); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Frames a second (25 when the file does not say) and the frame count the duration
    // suggests (0 when unknown).
    double FrameRate() const { return rate_; }
    int32_t EstimatedFrames() const { return estimatedFrames_; }

    // Decodes the next frame into `out565` (Width() x Height() words). Its time in
    // milliseconds from the start of the clip, or -1 at the end of the clip or on an error
    // that ends it.
    int64_t DecodeNext(uint16_t* out565);
    // Back to the start: the next DecodeNext gives frame 0.
    bool Rewind();
    // Makes `frame` (0-based, by the frame rate) the next one DecodeNext gives: a seek to the
    // key frame before it, then decoding up to it.
    bool SeekToFrame(int32_t frame, uint16_t* scratch565);
    // Frames given since the start (the index of the next one).
    int32_t NextFrame() const { return next_; }

private:
    bool Convert(const AVFrame& frame, uint16_t* out565);

    AvClipKinds kinds_{};
    AvStream stream_;
    // Kept across Close and reopening: a clip of the same size and pixel format (the same clip
    // rewound, most often) reuses it, and making one costs the scaler's code generation.
    SwsContext* scaler_ = nullptr;
    std::vector<uint16_t> converted_;  // the scaler's output, with room for it to run over
    int width_ = 0;
    int height_ = 0;
    double rate_ = 25;
    int32_t estimatedFrames_ = 0;
    int32_t next_ = 0;
    int64_t startPts_ = 0;
    bool ended_ = false;
};
