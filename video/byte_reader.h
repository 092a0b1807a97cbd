// Reads a compressed frame byte by byte with the end check in one place: past the end it
// yields zeros and remembers the overrun, so a short frame turns into a refused frame rather
// than a read outside the buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    size_t Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ >= size_; }
    bool Overrun() const { return overrun_; }

    uint8_t U8()
    {
        if (pos_ >= size_) {
            overrun_ = true;
            return 0;
        }
        return data_[pos_++];
    }
    uint8_t Peek() const { return pos_ < size_ ? data_[pos_] : 0; }
    uint16_t BE16() { uint16_t hi = U8(); return uint16_t(hi << 8 | U8()); }
    uint16_t LE16() { uint16_t lo = U8(); return uint16_t(lo | U8() << 8); }
    uint32_t BE24() { uint32_t hi = BE16(); return hi << 8 | U8(); }
    uint32_t BE32() { uint32_t hi = BE16(); return hi << 16 | BE16(); }

    void Skip(size_t n)
    {
        if (n > Remaining()) {
            overrun_ = true;
            pos_ = size_;
        } else {
            pos_ += n;
        }
    }

    // The next n bytes in place, or null (and an overrun) when fewer are left.
    const uint8_t* Read(size_t n)
    {
        if (n > Remaining()) {
            overrun_ = true;
            pos_ = size_;
            return nullptr;
        }
        const uint8_t* at = data_ + pos_;
        pos_ += n;
        return at;
    }

    // The next n bytes (fewer when the frame ends first) as a reader of their own; this one
    // moves past them.
    ByteReader Take(size_t n)
    {
        const size_t count = std::min(n, Remaining());
        ByteReader part(data_ + pos_, count);
        pos_ += count;
        return part;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool overrun_ = false;
};
