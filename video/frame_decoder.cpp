/*
 * Wraps the frame decoders behind one interface, choosing a decoder once per clip from its
 * four-character code. Prepare must run before Decode; it releases the previous decoder and opens
 * the external codecs library or the MJPEG decoder when the code needs one. Decode then sends each
 * frame to the matching decoder. Cinepak keeps a work frame between frames, and for stills Video 1
 * keeps its own 5-6-5 picture, because both build on the frame before. Release frees all of this
 * and resets the state.
 */
#include "video/frame_decoder.h"

#include "video/codec_code.h"
#include "video/msvideo1_decoder.h"
#include "video/pixel_formats.h"
#include "video/qt_rle_decoder.h"
#include "video/rpza_decoder.h"
#include "video/uncompressed_decoder.h"

#include <cstring>
#include <new>

bool FrameDecoder::Prepare(const uint8_t code_bytes[4], int& width, int& height, int depth,
                           const uint32_t* palette32, const uint16_t* palette565)
{
    Release();
    // The pixel count is taken in 64 bits so a large width times height cannot overflow int before
    // it is checked against kMaxPixels.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
        return false;
    uint32_t code = CanonicalCode(UpperCaseCode(code_bytes));
    if (code == CODE_SVQ1 || code == CODE_H263 || code == CODE_MP4V) {
        // The codecs library may lower width and height, and the caller sees the lowered size
        // through the references.
        if (!codecs_.Load(code, width, height))
            return false;
    } else if (code == CODE_JPEG || code == CODE_MJPG) {
        if (!mjpeg_.Open(width, height))
            return false;
        // JPEG is folded into MJPG, so Decode and IntraOnly handle both codes in one case.
        code = CODE_MJPG;
    }
    code_ = code;
    width_ = width;
    height_ = height;
    depth_ = depth;
    has_palette_ = palette32 != nullptr;
    // A whole palette is copied, so palette32 must hold as many entries as palette32_.
    if (palette32)
        std::memcpy(palette32_.data(), palette32, sizeof palette32_);
    if (palette565)
        std::memcpy(palette565_.data(), palette565, sizeof palette565_);
    else if (palette32 && depth <= 8)
        for (int i = 0; i < 256; ++i)
            palette565_[i] = Palette32To565(palette32[i]);
    prepared_ = true;
    return true;
}

bool FrameDecoder::IntraOnly() const
{
    // These codes decode every frame without the frame before it.
    return code_ == CODE_UNCOMPRESSED || code_ == CODE_RAW || code_ == CODE_MJPG;
}

bool FrameDecoder::AllocateWorkFrame(size_t pixels)
{
    if (!prepared_ || code_ != CODE_CINEPAK)
        return true;
    // The caller's buffer must hold at least one whole frame.
    if (pixels < size_t(width_) * height_)
        return false;
    // A new work frame means no 5-6-5 buffer shows its contents any more.
    cinepak_shown_in_ = nullptr;
    return cinepak_.Allocate(width_, height_);
}

bool FrameDecoder::CouldFill(size_t bytes) const
{
    if (code_ != CODE_CINEPAK)
        return true;
    // This asks for at least one byte per 4x4 block; 320x240, for example, needs 4800.
    return size_t(width_ / 4) * size_t(height_ / 4) <= bytes;
}

bool FrameDecoder::DecodeCinepak(const uint8_t* frame, size_t length, uint8_t* out, bool bgr24)
{
    // A 5-6-5 buffer that already shows the work frame only needs the blocks this frame
    // paints; they go into it as they go into the work frame, failed frame or not.
    uint16_t* out565 = reinterpret_cast<uint16_t*>(out);
    if (!bgr24 && out565 == cinepak_shown_in_)
        return cinepak_.DecodeFrame(frame, length, out565);
    // From here the whole picture is redrawn from the work frame, so the remembered buffer no
    // longer counts.
    cinepak_shown_in_ = nullptr;
    if (!cinepak_.DecodeFrame(frame, length))
        return false;
    const uint8_t* work = cinepak_.WorkFrame();
    const size_t row_bytes = size_t(width_) * 3;
    for (int row = 0; row < height_; ++row) {
        const uint8_t* src = work + row * row_bytes;
        if (bgr24) {
            // Stills are written bottom row first, the reverse of the work frame's row order.
            std::memcpy(out + size_t(height_ - 1 - row) * row_bytes, src, row_bytes);
        } else {
            Bgr24RowTo565(src, out565 + size_t(row) * width_, width_);
        }
    }
    if (!bgr24)
        cinepak_shown_in_ = out565;
    return true;
}

bool FrameDecoder::DecodeMsVideo1Frame(const uint8_t* frame, size_t length, uint8_t* out, bool bgr24)
{
    const uint16_t* palette = has_palette_ ? palette565_.data() : nullptr;
    if (!bgr24)
        return DecodeMsVideo1(frame, length, depth_, palette, reinterpret_cast<uint16_t*>(out), width_, height_);
    // A still's buffer holds 24-bit pixels, which skipped blocks cannot build on, so Video 1's
    // own 5-6-5 picture is kept between frames and expanded from there.
    const size_t pixels = size_t(width_) * height_;
    try {
        // Resizing can fail on a large frame; that failure becomes a false result instead of an
        // exception.
        msvideo1_frame_.resize(pixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!DecodeMsVideo1(frame, length, depth_, palette, msvideo1_frame_.data(), width_, height_))
        return false;
    // The 5-6-5 pixels go into the start of `out` and are widened in place to 3 bytes each, so
    // `out` must hold width * height * 3 bytes.
    std::memcpy(out, msvideo1_frame_.data(), pixels * 2);
    Expand565ToBgrInPlace(out, pixels);
    ReverseRows(out, size_t(width_) * 3, height_);
    return true;
}

bool FrameDecoder::Decode(const uint8_t* frame, size_t length, uint8_t* out, bool bgr24)
{
    if (!prepared_ || !out)
        return false;
    const UncompressedFormat format{width_, height_, depth_, has_palette_ ? palette32_.data() : nullptr,
                                    has_palette_ ? palette565_.data() : nullptr, top_down_};
    switch (code_) {
    case CODE_UNCOMPRESSED: return DecodeUncompressedRows(format, frame, length, out, bgr24);
    case CODE_RAW: return DecodeRawArgb(format, frame, length, out, bgr24);
    // Apple Animation is decoded only at 24 bits; any other depth fails.
    case CODE_APPLE_ANIMATION: return depth_ == 24 && DecodeQtRle24(frame, length, out, width_, height_, bgr24);
    // Apple Video's colours are 15-bit whatever the container says: its own encoder declares 16
    // bits, ffmpeg's 24.
    case CODE_APPLE_VIDEO:
        return (depth_ == 16 || depth_ == 24) && DecodeRpza(frame, length, out, width_, height_, bgr24);
    case CODE_CINEPAK: return DecodeCinepak(frame, length, out, bgr24);
    case CODE_MS_VIDEO1: return DecodeMsVideo1Frame(frame, length, out, bgr24);
    case CODE_MJPG: return mjpeg_.Decode(frame, length, out, bgr24);
    case CODE_SVQ1:
    case CODE_H263:
    case CODE_MP4V: return codecs_.Decode(frame, length, out, width_, height_, bgr24);
    default: return false;
    }
}

void FrameDecoder::Release()
{
    codecs_.Unload();
    mjpeg_.Close();
    // Allocating a 0 by 0 work frame drops Cinepak's buffer.
    cinepak_.Allocate(0, 0);
    cinepak_shown_in_ = nullptr;
    msvideo1_frame_.clear();
    // shrink_to_fit releases the Video 1 copy's memory, not just its contents.
    msvideo1_frame_.shrink_to_fit();
    prepared_ = false;
    code_ = 0;
    width_ = height_ = depth_ = 0;
    has_palette_ = false;
    top_down_ = false;
}
