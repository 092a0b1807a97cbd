#include "outside/dicom_plugin/dicom_stream.h"

MemoryStreamBuffer::MemoryStreamBuffer(const uint8_t* data, size_t size)
{
    // The buffer is only ever read; streambuf's interface just has no const variant.
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
    setg(begin, begin, begin + size);
}

MemoryStreamBuffer::pos_type MemoryStreamBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                         std::ios_base::openmode mode)
{
    if (!(mode & std::ios_base::in)) return pos_type(off_type(-1));
    const off_type size = egptr() - eback();
    off_type position = offset;
    if (direction == std::ios_base::cur) position += gptr() - eback();
    else if (direction == std::ios_base::end) position += size;
    if (position < 0 || position > size) return pos_type(off_type(-1));
    setg(eback(), eback() + position, egptr());
    return pos_type(position);
}

MemoryStreamBuffer::pos_type MemoryStreamBuffer::seekpos(pos_type position, std::ios_base::openmode mode)
{
    return seekoff(off_type(position), std::ios_base::beg, mode);
}
