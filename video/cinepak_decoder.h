// Cinepak frames into a 24-bit work frame (blue, green, red; top row first). The decoder keeps
// its codebooks between frames, because inter frames only update some of their entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CinepakDecoder {
public:
    // Frames declaring more strips than this are refused, leaving the previous picture.
    static constexpr int kMaxStrips = 31;

    // (Re)creates the codebooks and a work frame for width x height pixels. False when memory
    // is short or the size is not positive.
    bool Allocate(int width, int height);

    // Decodes one frame into the work frame. With out565, every block painted there is also
    // painted into out565 (width x height 5-6-5 words, top row first) as the player's
    // conversion of the work frame would give it, so a buffer that showed the work frame keeps
    // showing it without converting the whole frame. False for a refused or truncated frame.
    bool DecodeFrame(const uint8_t* data, size_t size, uint16_t* out565 = nullptr);

    const uint8_t* WorkFrame() const { return work_.data(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // One codebook entry: the colours of a 2 x 2 block of pixels.
    struct Entry {
        uint8_t bgr[4][3];   // blue-green-red: top-left, top-right, bottom-left, bottom-right
        uint16_t rgb565[4];  // the same as 5-6-5 words, worked out once per codebook update
    };
    // A v1 entry also keeps its rows as a v1 block paints them: each pixel twice, top then bottom.
    struct V1Entry {
        Entry colours;
        uint8_t doubled[2][12];
        uint16_t doubled565[2][4];
    };
    struct Codebooks {
        V1Entry v1[256];  // one entry paints a whole 4 x 4 block, each pixel doubled
        Entry v4[256];    // four entries paint the four 2 x 2 quarters
    };

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> work_;
    std::vector<Codebooks> strips_;  // one pair of codebooks per strip
};
