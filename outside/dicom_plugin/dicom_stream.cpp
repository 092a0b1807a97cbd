#include "outside/dicom_plugin/dicom_stream.h"

#include <algorithm>
#include <cstring>

namespace {

// Tags, lengths and value representations are read in pieces of at most this many bytes; a
// clean file ends with such a read finding nothing.
constexpr std::streamsize kHeaderPieceBytes = 16;

}  // namespace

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

std::streamsize MemoryStreamBuffer::xsgetn(char* out, std::streamsize count)
{
    const std::streamsize available = std::min<std::streamsize>(count, egptr() - gptr());
    if (available > 0) std::memcpy(out, gptr(), size_t(available));
    setg(eback(), gptr() + available, egptr());
    if (available < count && count > kHeaderPieceBytes) valueCutShort_ = true;
    return available;
}
