// One file format walked in either direction: the same sequence of calls writes every field or
// reads it back, so the reader and the writer of a format can never drift apart. All numbers
// are little-endian; strings are UTF-16LE preceded by their length in bytes.
#pragma once

#include "platform/win_types.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class FieldTransfer {
public:
    explicit FieldTransfer(bool reading) : reading_(reading) {}
    virtual ~FieldTransfer() = default;
    FieldTransfer(const FieldTransfer&) = delete;
    FieldTransfer& operator=(const FieldTransfer&) = delete;

    bool Reading() const { return reading_; }
    // Moves `count` bytes between `bytes` and the file; false on a short read or a failed
    // write.
    virtual bool Raw(void* bytes, size_t count) = 0;
    // Reading: the bytes the file still holds. Writing: no limit.
    virtual uint64_t Remaining() const = 0;

    // Reading passes over `count` bytes; writing writes as many zero bytes.
    bool Gap(uint64_t count);

    template <typename T>
    bool Value(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        using Bits = std::conditional_t<sizeof(T) == 8, uint64_t,
                     std::conditional_t<sizeof(T) == 4, uint32_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
        uint8_t bytes[sizeof(T)];
        if (!reading_) {
            const Bits bits = std::bit_cast<Bits>(value);
            for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = uint8_t(bits >> (8 * i));
            return Raw(bytes, sizeof bytes);
        }
        if (!Raw(bytes, sizeof bytes)) return false;
        Bits bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) bits = Bits(bits | Bits(Bits(bytes[i]) << (8 * i)));
        value = std::bit_cast<T>(bits);
        return true;
    }

    // A string of at most `maxCharacters`. A stored length that is odd, longer than that or
    // longer than the rest of the file fails the read; a longer string fails the write.
    bool String(std::u16string& text, size_t maxCharacters);

private:
    bool reading_;
};

// Reads a device file through a buffer.
class FileFieldReader final : public FieldTransfer {
public:
    FileFieldReader(HANDLE file, uint64_t size);
    bool Raw(void* bytes, size_t count) override;
    uint64_t Remaining() const override { return size_ - consumed_; }

private:
    HANDLE file_;
    uint64_t size_;
    uint64_t consumed_ = 0;
    std::vector<uint8_t> buffer_;
    size_t position_ = 0;
    size_t filled_ = 0;
};

// Reads bytes in memory, which must outlive it.
class MemoryFieldReader final : public FieldTransfer {
public:
    MemoryFieldReader(const uint8_t* bytes, size_t size) : FieldTransfer(true), bytes_(bytes), size_(size) {}
    bool Raw(void* bytes, size_t count) override;
    uint64_t Remaining() const override { return size_ - position_; }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t position_ = 0;
};

// Writes through a buffer to `sink`, which reports whether every byte went out.
class BufferedFieldWriter final : public FieldTransfer {
public:
    using Sink = bool (*)(void* context, const void* bytes, size_t count);
    BufferedFieldWriter(Sink sink, void* context);
    bool Raw(void* bytes, size_t count) override;
    uint64_t Remaining() const override { return UINT64_MAX; }
    // Writes out what the buffer still holds; false when anything failed on the way.
    bool Finish();

private:
    bool Drain();

    Sink sink_;
    void* context_;
    std::vector<uint8_t> buffer_;
    bool failed_ = false;
};
