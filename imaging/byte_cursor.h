// A read position inside a block of bytes that never moves past its end. Readers that parse a
// file held in memory take every header field, table and data run through it, so a lying
// length can only come up short, never read outside the block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct ByteCursor {
    const uint8_t* pos;
    const uint8_t* end;

    ByteCursor(const uint8_t* data, size_t size) : pos(data), end(data + size) {}

    size_t Left() const { return size_t(end - pos); }
    bool AtEnd() const { return pos >= end; }

    // The next byte, or -1 at the end.
    int Byte() { return pos < end ? *pos++ : -1; }

    // Copies up to `count` bytes into `out` and returns how many there were.
    size_t Read(void* out, size_t count)
    {
        const size_t n = std::min(count, Left());
        std::memcpy(out, pos, n);
        pos += n;
        return n;
    }

    void Skip(size_t count) { pos += std::min(count, Left()); }
};

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
