#include "imaging/file_bytes.h"

#include <algorithm>
#include <cstring>

FileBytes::FileBytes(ImageFile& file, int64_t position)
    : file_(file), buffer_(kPieceBytes, CodecBuffer::kUninitialised), piecePosition_(position)
{
}

bool FileBytes::Seek(int64_t position)
{
    if (position < 0) return false;
    piecePosition_ = position;
    next_ = filled_ = 0;
    return true;
}

bool FileBytes::Refill()
{
    if (!buffer_) return false;
    piecePosition_ += int64_t(filled_);
    next_ = filled_ = 0;
    if (!file_.Seek(piecePosition_)) return false;
    filled_ = file_.Read(buffer_.data(), buffer_.size());
    return filled_ > 0;
}

size_t FileBytes::Read(void* out, size_t count)
{
    auto* to = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < count) {
        if (next_ == filled_ && !Refill()) break;
        const size_t n = std::min(count - done, filled_ - next_);
        std::memcpy(to + done, buffer_.data() + next_, n);
        next_ += n;
        done += n;
    }
    return done;
}

void FileBytes::Skip(int64_t count)
{
    if (count <= 0) return;
    if (uint64_t(count) <= filled_ - next_) {
        next_ += size_t(count);
        return;
    }
    Seek(Position() + count);
}
