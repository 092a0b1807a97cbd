// Variable-code-size LZW decoder for GIF image data.
//
// The decoder reads codes least-significant bit first from one contiguous run of compressed
// bytes (the caller has already joined the data sub-blocks) and produces pixel indices on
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

    // Starts a new image: `minCodeSize` is the byte that precedes the image data, `data` and
    // `size` the joined sub-block payload, which must outlive the decoder's use.
    void Start(int minCodeSize, const uint8_t* data, size_t size);

    // Writes up to `count` pixel indices to `out` and returns how many were written. Fewer than
    // `count` means the stream has ended (end code, a code that refers to no entry yet, or the
    // data ran out); every later call returns 0.
    size_t Decode(uint8_t* out, size_t count);

private:
    static constexpr int kNoCode = -1;

    size_t EmitString(int code, uint8_t* out, size_t room);
    size_t DrainPending(uint8_t* out, size_t count);

    // Bit reader over the joined data.
    const uint8_t* next_ = nullptr;
    const uint8_t* end_ = nullptr;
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
