// The byte fields of a stored notes record: little-endian, no alignment. The reader is bounded
// by the bytes it was given and remembers an overrun, so a record that claims more than it holds
// is refused instead of read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class NoteReader {
public:
    NoteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    size_t Remaining() const { return size_ - pos_; }
    bool Failed() const { return failed_; }

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return int32_t(U32()); }
    // The next `n` bytes in place, or null (and a failure) when fewer are left.
    const uint8_t* Bytes(size_t n);

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

class NoteWriter {
public:
    explicit NoteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(uint32_t(v)); }
    void Bytes(const uint8_t* data, size_t n) { out_.insert(out_.end(), data, data + n); }
    void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    size_t Size() const { return out_.size(); }

private:
    std::vector<uint8_t>& out_;
};
