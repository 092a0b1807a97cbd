#include "audio/mpeg/layer3_huffman.h"

#include <algorithm>
#include <vector>

#include "audio/mpeg/layer3_huffman_tables.h"

namespace {

// Two-level lookup: the first kRootBits of a code index the root table; longer codes lead to
// a sub-table indexed by the bits that follow. An entry is either a leaf
// (length << 8 | x << 4 | y, length counted from the start of its level) or, with kLink set,
// a link (width << 16 | sub-table offset).
constexpr int kRootBits = 9;
constexpr uint32_t kLink = 0x80000000u;

struct PairLookup {
    std::vector<uint32_t> entries;  // root table first, sub-tables after it
    bool present = false;
};

PairLookup BuildLookup(const HuffmanCodeBook& book)
{
    PairLookup lookup;
    lookup.present = true;
    lookup.entries.assign(1u << kRootBits, 0);
    const int count = book.size * book.size;
    // Widest code below each root prefix, to size the sub-tables.
    std::vector<int> widest(1u << kRootBits, 0);
    for (int i = 0; i < count; ++i) {
        const HuffmanCode& c = book.codes[i];
        if (c.length > kRootBits) {
            const uint32_t prefix = c.code >> (c.length - kRootBits);
            widest[prefix] = std::max<int>(widest[prefix], c.length - kRootBits);
        }
    }
    for (uint32_t prefix = 0; prefix < widest.size(); ++prefix) {
        if (widest[prefix] == 0)
            continue;
        const uint32_t offset = uint32_t(lookup.entries.size());
        lookup.entries[prefix] = kLink | uint32_t(widest[prefix]) << 16 | offset;
        lookup.entries.resize(offset + (1u << widest[prefix]), 0);
    }
    for (int i = 0; i < count; ++i) {
        const HuffmanCode& c = book.codes[i];
        const uint32_t symbol = uint32_t(i / book.size) << 4 | uint32_t(i % book.size);
        if (c.length <= kRootBits) {
            const int spare = kRootBits - c.length;
            const uint32_t first = uint32_t(c.code) << spare;
            for (uint32_t k = 0; k < (1u << spare); ++k)
                lookup.entries[first + k] = uint32_t(c.length) << 8 | symbol;
        } else {
            const int rest = c.length - kRootBits;
            const uint32_t link = lookup.entries[c.code >> rest];
            const int width = int(link >> 16 & 0xFF);
            const uint32_t offset = link & 0xFFFF;
            const int spare = width - rest;
            const uint32_t first = (c.code & ((1u << rest) - 1)) << spare;
            for (uint32_t k = 0; k < (1u << spare); ++k)
                lookup.entries[offset + first + k] = uint32_t(rest) << 8 | symbol;
        }
    }
    return lookup;
}

struct PairTables {
    PairLookup byTable[32];
    int linbits[32] = {};
    PairTables()
    {
        // Tables 16..23 share the code book of 16, 24..31 that of 24; they differ in linbits.
        static const int kLinbits16[8] = {1, 2, 3, 4, 6, 8, 10, 13};
        static const int kLinbits24[8] = {4, 5, 6, 7, 8, 9, 11, 13};
        for (const HuffmanCodeBook& book : kPairCodeBooks)
            byTable[book.table] = BuildLookup(book);
        for (int i = 0; i < 8; ++i) {
            byTable[16 + i] = byTable[16];
            linbits[16 + i] = kLinbits16[i];
            byTable[24 + i] = byTable[24];
            linbits[24 + i] = kLinbits24[i];
        }
    }
};

const PairTables& Tables()
{
    static const PairTables tables;
    return tables;
}

// Count1 table A as a direct 6-bit lookup: length << 4 | vwxy.
struct QuadLookupA {
    uint8_t entries[64];
    QuadLookupA()
    {
        for (int value = 0; value < 16; ++value) {
            const HuffmanCode& c = kQuadCodesA[value];
            const int spare = 6 - c.length;
            for (int k = 0; k < (1 << spare); ++k)
                entries[(c.code << spare) + k] = uint8_t(c.length << 4 | value);
        }
    }
};

inline uint32_t DecodeSymbol(MpegBitReader& reader, const uint32_t* entries)
{
    uint32_t entry = entries[reader.Peek(kRootBits)];
    if (entry & kLink) {
        reader.Skip(kRootBits);
        const int width = int(entry >> 16 & 0xFF);
        entry = entries[(entry & 0xFFFF) + reader.Peek(width)];
    }
    reader.Skip(int(entry >> 8));
    return entry & 0xFF;
}

inline int WithSign(MpegBitReader& reader, int magnitude)
{
    if (magnitude == 0)
        return 0;
    return reader.ReadBit() ? -magnitude : magnitude;
}

}  // namespace

void DecodeHuffmanPairs(MpegBitReader& reader, int tableSelect, int pairCount, int* values)
{
    const PairTables& tables = Tables();
    const PairLookup& lookup = tables.byTable[tableSelect & 31];
    if (!lookup.present) {
        for (int i = 0; i < 2 * pairCount; ++i)
            values[i] = 0;
        return;
    }
    const uint32_t* entries = lookup.entries.data();
    const int linbits = tables.linbits[tableSelect & 31];
    for (int i = 0; i < pairCount; ++i) {
        const uint32_t symbol = DecodeSymbol(reader, entries);
        int x = int(symbol >> 4);
        int y = int(symbol & 15);
        if (linbits == 0) {
            // Both sign bits at once: x's first, then y's.
            const int count = (x != 0) + (y != 0);
            uint32_t signs = reader.Read(count) << (2 - count);
            if (x != 0) {
                x = (signs & 2) ? -x : x;
                signs <<= 1;
            }
            y = (signs & 2) ? -y : y;
        } else {
            if (x == 15)
                x += int(reader.Read(linbits));
            x = WithSign(reader, x);
            if (y == 15)
                y += int(reader.Read(linbits));
            y = WithSign(reader, y);
        }
        values[2 * i] = x;
        values[2 * i + 1] = y;
    }
}

int DecodeHuffmanQuads(MpegBitReader& reader, bool tableB, size_t endBit, int start, int* values)
{
    static const QuadLookupA lookupA;
    int index = start;
    while (index + 4 <= 576 && reader.Position() < endBit) {
        int vwxy;
        if (tableB) {
            vwxy = int(reader.Read(4)) ^ 15;
        } else {
            const uint8_t entry = lookupA.entries[reader.Peek(6)];
            reader.Skip(entry >> 4);
            vwxy = entry & 15;
        }
        // The sign bits of the non-zero values follow the code, in order.
        static const uint8_t kOnes[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        const int count = kOnes[vwxy];
        uint32_t signs = reader.Read(count) << (4 - count);
        int quad[4];
        for (int k = 0; k < 4; ++k) {
            if ((vwxy >> (3 - k)) & 1) {
                quad[k] = (signs & 8) ? -1 : 1;
                signs <<= 1;
            } else {
                quad[k] = 0;
            }
        }
        if (reader.Position() > endBit)
            break;
        for (int k = 0; k < 4; ++k)
            values[index + k] = quad[k];
        index += 4;
    }
    return index;
}
