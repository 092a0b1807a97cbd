// Scratch memory of a reader (file bytes, strip and line buffers), taken through the codec
// library's allocator hooks and given back when the buffer goes out of scope.
#pragma once

#include "imaging/allocator_hooks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

class CodecBuffer {
public:
    CodecBuffer() = default;
    enum Fill { kZeroed, kUninitialised };

    // Empty (data() null) when memory is short.
    explicit CodecBuffer(size_t size, Fill fill = kZeroed)
        : data_(static_cast<uint8_t*>(CodecAllocate(size ? size : 1)))
    {
        if (data_) {
            size_ = size;
            if (fill == kZeroed)
                std::memset(data_, 0, size);
        }
    }
    CodecBuffer(CodecBuffer&& other) noexcept { Swap(other); }
    CodecBuffer& operator=(CodecBuffer&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    CodecBuffer(const CodecBuffer&) = delete;
    CodecBuffer& operator=(const CodecBuffer&) = delete;
    ~CodecBuffer() { CodecFree(data_); }

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

    // Keeps only the first `size` bytes in view (the memory stays until the buffer goes).
    void Truncate(size_t size) { size_ = std::min(size_, size); }

private:
    void Swap(CodecBuffer& other)
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

class ImageFile;

// The file's bytes from `offset` to its end, read into a new buffer (empty, with a null
// data(), when memory is short). A file that delivers less than its size claims is cut short.
CodecBuffer ReadFileFrom(ImageFile& file, int64_t offset);
