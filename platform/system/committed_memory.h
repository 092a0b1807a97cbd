// A large block of memory whose pages are all made present when it is allocated, for a buffer
// that is about to be filled whole. Touching fresh pages one at a time costs a fault each, which
// on some hosts adds up to tens of milliseconds for a few megabytes. The bytes start as zero.
#pragma once

#include <cstddef>
#include <cstdint>

class CommittedMemory {
public:
    CommittedMemory() = default;
    ~CommittedMemory();
    CommittedMemory(const CommittedMemory&) = delete;
    CommittedMemory& operator=(const CommittedMemory&) = delete;

    // Replaces the block with one of `size` bytes; false (and empty) when it cannot be had.
    bool Allocate(size_t size);

    uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    void Release();

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};
