// Big-endian bit reader over one byte range. Reads past the end give zero bits: a corrupt
// length inside a frame turns into silence or wrong samples, never a read outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class MpegBitReader {
public:
    MpegBitReader(const uint8_t* data, size_t bytes) : data_(data), bytes_(bytes) {}

    // At most 25 bits at a time (one 32-bit load less the bit offset inside the first byte).
    uint32_t Peek(int bits) const
    {
        if (bits == 0)
            return 0;
        const size_t byte = position_ >> 3;
        if (byte + 8 <= bytes_) {   // the common case: one 64-bit load
            uint64_t wide;
            std::memcpy(&wide, data_ + byte, 8);
            wide = __builtin_bswap64(wide);
            return uint32_t((wide << (position_ & 7)) >> (64 - bits));
        }
        uint32_t word;
        if (byte + 4 <= bytes_) {
            word = uint32_t(data_[byte]) << 24 | uint32_t(data_[byte + 1]) << 16 |
                   uint32_t(data_[byte + 2]) << 8 | data_[byte + 3];
        } else {
            word = 0;
            for (size_t i = 0; i < 4; ++i)
                word = word << 8 | (byte + i < bytes_ ? data_[byte + i] : 0u);
        }
        return (word << (position_ & 7)) >> (32 - bits);
    }
    void Skip(int bits) { position_ += size_t(bits); }
    uint32_t Read(int bits)
    {
        const uint32_t value = Peek(bits);
        position_ += size_t(bits);
        return value;
    }
    bool ReadBit() { return Read(1) != 0; }

    size_t Position() const { return position_; }
    void SetPosition(size_t bits) { position_ = bits; }
    size_t SizeInBits() const { return bytes_ * 8; }

private:
    const uint8_t* data_;
    size_t bytes_;
    size_t position_ = 0;
};
