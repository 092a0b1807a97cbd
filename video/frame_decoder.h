// Turns one compressed video frame into the player's frame buffer: RGB 5-6-5 words with the top
// row first for playback, or blue-green-red bytes with the bottom row first for stills. One clip
// at a time: Prepare, any number of Decode calls, Release.
#pragma once

#include "video/cinepak_decoder.h"
#include "video/codecs_bridge.h"
#include "video/mjpeg_decoder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class FrameDecoder {
public:
    // Larger frames are refused before anything is allocated for them.
    static constexpr int64_t kMaxPixels = int64_t(1) << 28;

    FrameDecoder() = default;
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;
    ~FrameDecoder() { Release(); }

    // Binds the codec for the clip. The `codecs` library may lower width and height. For 8-bit
    // sources without a 5-6-5 palette one is built from the 32-bit palette.
    bool Prepare(const uint8_t code[4], int& width, int& height, int depth, const uint32_t* palette32,
                 const uint16_t* palette565);

    // Cinepak's codebooks and 24-bit work frame; nothing for other codecs.
    bool AllocateWorkFrame(size_t pixels);

    // Whether a frame of `bytes` bytes could paint the whole picture once, as a clip's first
    // frame must. Cinepak spends at least one byte on every 4 x 4 block of a key frame, so a
    // clip whose largest frame is smaller than that declares a size it never fills (and would
    // have its work frame allocated for nothing). The other codecs allocate nothing up front.
    bool CouldFill(size_t bytes) const;

    // out holds width x height pixels of 2 bytes (3 with bgr24). Blocks a frame leaves alone
    // keep the buffer's contents, so consecutive frames go into the same buffer.
    bool Decode(const uint8_t* frame, size_t length, uint8_t* out, bool bgr24);

    void Release();

    // Uncompressed bitmaps of negative height store their rows top first.
    void SetTopDownRows(bool top_down) { top_down_ = top_down; }

    uint32_t ActiveCode() const { return code_; }
    // False when the clip's decoder was taken by another clip since Prepare (the `codecs`
    // library holds one decoder for the process); Prepare again before decoding.
    bool Intact() const { return !prepared_ || !codecs_.IsLoaded() || codecs_.OwnsDecoder(); }
    // Codecs whose every frame decodes without the frames before it.
    bool IntraOnly() const;
    bool IsPrepared() const { return prepared_; }
    size_t OutputBytes(bool bgr24) const { return size_t(width_) * height_ * (bgr24 ? 3 : 2); }

private:
    bool DecodeCinepak(const uint8_t* frame, size_t length, uint8_t* out, bool bgr24);
    bool DecodeMsVideo1Frame(const uint8_t* frame, size_t length, uint8_t* out, bool bgr24);

    bool prepared_ = false;
    uint32_t code_ = 0;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 0;
    bool has_palette_ = false;
    bool top_down_ = false;
    std::array<uint32_t, 256> palette32_{};
    std::array<uint16_t, 256> palette565_{};
    CinepakDecoder cinepak_;
    uint16_t* cinepak_shown_in_ = nullptr;  // the 5-6-5 buffer last given the whole work frame
    MjpegDecoder mjpeg_;
    CodecsBridge codecs_;
    std::vector<uint16_t> msvideo1_frame_;  // keeps Video 1's previous picture for 24-bit output
};
