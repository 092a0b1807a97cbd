// The Layer III Huffman code books as data: codes and lengths of the pair tables and of the
// count1 quadruple table A (table B is a plain 4-bit code).
#pragma once

#include <cstdint>

struct HuffmanCode {
    uint16_t code;
    uint8_t length;
};

struct HuffmanCodeBook {
    int table;       // table number in the stream (1..15 small, 16 and 24 shared by linbits)
    int size;        // values per axis: x and y run 0..size-1
    const HuffmanCode* codes;  // size * size entries, x-major
};

constexpr int kPairCodeBookCount = 15;
extern const HuffmanCodeBook kPairCodeBooks[kPairCodeBookCount];
extern const HuffmanCode kQuadCodesA[16];
