// A file's bytes in memory as a seekable input stream, which is how GDCM reads. GDCM keeps
// reading a file that ends inside an element's value (the rest of the value is left as it
// was), so the stream remembers whether a value was cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>

class MemoryStreamBuffer final : public std::streambuf {
public:
    MemoryStreamBuffer(const uint8_t* data, size_t size);

    // Whether a read of more than a tag's or length's few bytes found the file ending first.
    bool ValueCutShort() const { return valueCutShort_; }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode mode) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override;
    std::streamsize xsgetn(char* out, std::streamsize count) override;

private:
    bool valueCutShort_ = false;
};
