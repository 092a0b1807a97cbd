// Variable-code-size LZW decoder for GIF image data.
//
// The decoder reads codes least-significant bit first from the compressed bytes (the data
// sub-blocks joined), handed to it in one run or piece by piece, and produces pixel indices on
// demand, a line at a time. A string longer than the room left in the caller's line is kept and
// handed out at the start of the next call, so lines can be written straight into the image.
#pragma once

#include <cstddef>
#include <cstdint>

class LzwDecoder {
public:
    static constexpr int kMaxCodeBits = 12;
    static constexpr int kTableSize = 1 << kMaxCodeBits;  // 4096 codes of at most 12 bits

    // Minimum code sizes the decoder accepts; anything else leaves it finished at once.
    static constexpr int kMinCodeSizeLow = 2;
    static constexpr int kMinCodeSizeHigh = 9;

    // Starts a new image: `minCodeSize` is the byte that precedes the image data. Its data come
    // through Feed.
    void Start(int minCodeSize);
    // Starts a new image whose whole joined payload is `data`, which must outlive the decoding.
    void Start(int minCodeSize, const uint8_t* data, size_t size);

    // The next piece of the payload, taking over from the last (which must be used up); `last`
    // when none follows. The piece must stay until the decoder asks for the next one.
    void Feed(const uint8_t* data, size_t size, bool last);
    // True when the decoder stopped because its piece ran out, not because the stream ended.
    bool NeedsData() const { return starved_; }

    // Writes up to `count` pixel indices to `out` and returns how many were written. Fewer than
    // `count` means the piece ran out (NeedsData) or the stream has ended (end code, a code that
    // refers to no entry yet, or the last piece ran out); after the end every call returns 0.
    size_t Decode(uint8_t* out, size_t count);

private:
    static constexpr int kNoCode = -1;

    size_t EmitString(int code, uint8_t* out, size_t room);
    size_t DrainPending(uint8_t* out, size_t count);

    // Bit reader over the joined data.
    const uint8_t* next_ = nullptr;
    const uint8_t* end_ = nullptr;
    bool lastPiece_ = true;
    bool starved_ = false;
    uint64_t bits_ = 0;
    int bitCount_ = 0;

    int minCodeSize_ = 0;
    int clearCode_ = 0;
    int endCode_ = 0;
    int codeSize_ = 0;
    int codeMask_ = 0;
    int freeSlot_ = 0;
    int previous_ = kNoCode;
    bool finished_ = true;

    // String table: code c stands for string(prefix_[c]) followed by suffix_[c]; length_ and
    // first_ let a string be written back to front straight into the caller's buffer.
    uint16_t prefix_[kTableSize];
    uint8_t suffix_[kTableSize];
    uint8_t first_[kTableSize];
    uint16_t length_[kTableSize];

    // The tail of a string that did not fit in the caller's last buffer (at most 4096 bytes,
    // the longest string a 12-bit table can hold).
    uint8_t pending_[kTableSize];
    size_t pendingStart_ = 0;
    size_t pendingSize_ = 0;
};
