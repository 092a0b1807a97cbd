#include "imaging/codec_buffer.h"

#include "imaging/image_file.h"

CodecBuffer ReadFileFrom(ImageFile& file, int64_t offset)
{
    const int64_t size = file.Size();
    const int64_t wanted = size > offset ? size - offset : 0;
    if (uint64_t(wanted) > SIZE_MAX / 2 || !file.Seek(offset))
        return CodecBuffer();
    CodecBuffer buffer(size_t(wanted), CodecBuffer::kUninitialised);
    if (buffer)
        buffer.Truncate(file.Read(buffer.data(), size_t(wanted)));
    return buffer;
}
