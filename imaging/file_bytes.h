// The bytes of an image file read front to back through one buffer, so a reader holds no more
// of the file than one piece whatever its size. Past the end of the file every read comes up
// short: Byte gives -1, Read fewer bytes, so a lying length can only end the data early.
#pragma once

#include "imaging/codec_buffer.h"
#include "imaging/image_file.h"

#include <cstddef>
#include <cstdint>

class FileBytes {
public:
    static constexpr size_t kPieceBytes = size_t(64) << 10;

    // Starts at `position`; Ok() is false when the buffer could not be had.
    FileBytes(ImageFile& file, int64_t position);
    bool Ok() const { return bool(buffer_); }

    int64_t Position() const { return piecePosition_ + int64_t(next_); }
    // What the file holds from here on.
    int64_t Left() const { return file_.Size() > Position() ? file_.Size() - Position() : 0; }
    bool Seek(int64_t position);

    int Byte()
    {
        if (next_ == filled_ && !Refill()) return -1;
        return buffer_.data()[next_++];
    }
    // The next byte without taking it, or -1 at the end.
    int Peek()
    {
        if (next_ == filled_ && !Refill()) return -1;
        return buffer_.data()[next_];
    }
    size_t Read(void* out, size_t count);
    void Skip(int64_t count);

private:
    bool Refill();

    ImageFile& file_;
    CodecBuffer buffer_;
    int64_t piecePosition_;  // file position of the buffer's first byte
    size_t next_ = 0;
    size_t filled_ = 0;
};
