// Reading a fuzzer's bytes as the fields of a record: each call takes the next value, and the
// input running out gives zero bytes, so every input is a complete record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <typename T>
T Take(const uint8_t*& data, size_t& size)
{
    T value{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}
