// A file's bytes in memory as a seekable input stream, which is how GDCM reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>

class MemoryStreamBuffer final : public std::streambuf {
public:
    MemoryStreamBuffer(const uint8_t* data, size_t size);

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode mode) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override;
};
