#include "video/cinepak_decoder.h"

#include "video/byte_reader.h"
#include "video/pixel_formats.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace {

using Entry = CinepakDecoder::Entry;
using V1Entry = CinepakDecoder::V1Entry;
using Codebooks = CinepakDecoder::Codebooks;

// Chunk ids inside a strip. Bit 0 marks a selective update (flag words say which entries or
// blocks follow), bit 2 a grey codebook (four luma bytes, no chroma).
constexpr uint8_t kChunkV4First = 0x20, kChunkV4Last = 0x25;
constexpr uint8_t kChunkV1First = 0x22, kChunkV1Last = 0x27;
constexpr uint8_t kChunkVectorsFirst = 0x30, kChunkVectorsLast = 0x32;
constexpr size_t kStripHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 4;

uint8_t Clamp(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// Reads the 32-bit flag words of selective chunks one bit at a time, most significant first.
struct FlagBits {
    uint32_t flags = 0;
    uint32_t mask = 0;
    bool Next(ByteReader& in, bool& bit)
    {
        mask >>= 1;
        if (!mask) {
            if (in.Remaining() < 4)
                return false;
            flags = in.BE32();
            mask = 0x80000000u;
        }
        bit = (flags & mask) != 0;
        return true;
    }
};

// bytes: four luma values, then (unless grey) the signed u and v shared by the four pixels.
void ReadEntry(const uint8_t* bytes, bool grey, Entry& entry)
{
    const int u = grey ? 0 : int8_t(bytes[4]);
    const int v = grey ? 0 : int8_t(bytes[5]);
    const int to_blue = 2 * u, to_green = -(u / 2) - v, to_red = 2 * v;
    for (int k = 0; k < 4; ++k) {
        const int luma = bytes[k];
        const uint8_t blue = Clamp(luma + to_blue), green = Clamp(luma + to_green), red = Clamp(luma + to_red);
        entry.bgr[k][0] = blue;
        entry.bgr[k][1] = green;
        entry.bgr[k][2] = red;
        entry.rgb565[k] = Rgb565(red, green, blue);
    }
}

void ReadEntry(const uint8_t* bytes, bool grey, V1Entry& entry)
{
    ReadEntry(bytes, grey, entry.colours);
    for (int half = 0; half < 2; ++half) {
        const uint8_t* left = entry.colours.bgr[half * 2];
        const uint8_t* right = entry.colours.bgr[half * 2 + 1];
        const uint8_t doubled[12] = {left[0],  left[1],  left[2],  left[0],  left[1],  left[2],
                                     right[0], right[1], right[2], right[0], right[1], right[2]};
        std::memcpy(entry.doubled[half], doubled, 12);
        const uint16_t l565 = entry.colours.rgb565[half * 2], r565 = entry.colours.rgb565[half * 2 + 1];
        const uint16_t doubled565[4] = {l565, l565, r565, r565};
        std::memcpy(entry.doubled565[half], doubled565, 8);
    }
}

template <typename BookEntry>
void DecodeCodebook(ByteReader chunk, uint8_t id, BookEntry* book)
{
    const bool selective = id & 0x01;
    const bool grey = id & 0x04;
    const size_t entry_bytes = grey ? 4 : 6;
    FlagBits bits;
    for (int i = 0; i < 256; ++i) {
        if (selective) {
            bool present;
            if (!bits.Next(chunk, present))
                return;
            if (!present)
                continue;
        }
        const uint8_t* bytes = chunk.Read(entry_bytes);
        if (!bytes)
            return;
        ReadEntry(bytes, grey, book[i]);
    }
}

// The work frame and, when given, the 5-6-5 picture painted alongside it.
struct Frame {
    uint8_t* pixels;
    uint16_t* out565;
    int width;
    int height;
    uint8_t* At(int x, int y) const { return pixels + (size_t(y) * width + x) * 3; }
    uint16_t* At565(int x, int y) const { return out565 + size_t(y) * width + x; }
    bool Holds(int x, int y) const { return x + 4 <= width && y + 4 <= height; }
    void Put(int x, int y, const Entry& e, int k) const
    {
        if (x >= width || y >= height)
            return;
        std::memcpy(At(x, y), e.bgr[k], 3);
        if (out565)
            *At565(x, y) = e.rgb565[k];
    }
};

// A block on the right or bottom edge of a frame whose size is not a multiple of 4. colour
// gives the entry and which of its four pixels shows at (col, row) of the block.
template <typename ColourOf>
void PaintClipped(const Frame& f, int x, int y, ColourOf colour)
{
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const auto [entry, k] = colour(col, row);
            f.Put(x + col, y + row, *entry, k);
        }
}

// One v1 entry paints a whole block, each of its pixels covering a 2 x 2 square.
void PaintV1(const Frame& f, int x, int y, const V1Entry& e)
{
    if (!f.Holds(x, y)) {
        return PaintClipped(f, x, y, [&e](int col, int row) {
            return std::pair<const Entry*, int>(&e.colours, (row >> 1) * 2 + (col >> 1));
        });
    }
    const size_t stride = size_t(f.width) * 3;
    uint8_t* p = f.At(x, y);
    std::memcpy(p, e.doubled[0], 12);
    std::memcpy(p + stride, e.doubled[0], 12);
    std::memcpy(p + 2 * stride, e.doubled[1], 12);
    std::memcpy(p + 3 * stride, e.doubled[1], 12);
    if (!f.out565)
        return;
    uint16_t* q = f.At565(x, y);
    std::memcpy(q, e.doubled565[0], 8);
    std::memcpy(q + f.width, e.doubled565[0], 8);
    std::memcpy(q + 2 * f.width, e.doubled565[1], 8);
    std::memcpy(q + 3 * f.width, e.doubled565[1], 8);
}

// Two pixels of left, then the same two of right (pixel pair first and first + 1): one
// 12-byte row of a v4 block, stored as 8 + 4 bytes. The 8-byte read of left runs 2 bytes past
// its pair, which stays inside the entry.
static_assert(offsetof(Entry, bgr) == 0 && sizeof(Entry) >= 14);
inline void StorePairs(uint8_t* p, const Entry& left, const Entry& right, int first)
{
    const uint8_t* l = reinterpret_cast<const uint8_t*>(&left) + 3 * first;
    const uint8_t* r = reinterpret_cast<const uint8_t*>(&right) + 3 * first;
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t head;
        uint16_t joint;
        uint32_t tail;
        std::memcpy(&head, l, 8);
        std::memcpy(&joint, r, 2);
        std::memcpy(&tail, r + 2, 4);
        head = (head & 0xFFFFFFFFFFFFull) | uint64_t(joint) << 48;
        std::memcpy(p, &head, 8);
        std::memcpy(p + 8, &tail, 4);
    } else {
        std::memcpy(p, l, 6);
        std::memcpy(p + 6, r, 6);
    }
}

// The same row of a v4 block in 5-6-5 words, as one 8-byte store.
inline void StorePairs565(uint16_t* q, const Entry& left, const Entry& right, int first)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t l, r;
        std::memcpy(&l, left.rgb565 + first, 4);
        std::memcpy(&r, right.rgb565 + first, 4);
        const uint64_t row = l | uint64_t(r) << 32;
        std::memcpy(q, &row, 8);
    } else {
        std::memcpy(q, left.rgb565 + first, 4);
        std::memcpy(q + 2, right.rgb565 + first, 4);
    }
}

// Four v4 entries paint the four 2 x 2 quarters of a block.
void PaintV4(const Frame& f, int x, int y, const Entry* const quarters[4])
{
    if (!f.Holds(x, y)) {
        return PaintClipped(f, x, y, [quarters](int col, int row) {
            return std::pair<const Entry*, int>(quarters[(row >> 1) * 2 + (col >> 1)], (row & 1) * 2 + (col & 1));
        });
    }
    const Entry& tl = *quarters[0];
    const Entry& tr = *quarters[1];
    const Entry& bl = *quarters[2];
    const Entry& br = *quarters[3];
    const size_t stride = size_t(f.width) * 3;
    uint8_t* p = f.At(x, y);
    StorePairs(p, tl, tr, 0);  // the entries' top two pixels, then their bottom two
    StorePairs(p + stride, tl, tr, 2);
    StorePairs(p + 2 * stride, bl, br, 0);
    StorePairs(p + 3 * stride, bl, br, 2);
    if (!f.out565)
        return;
    uint16_t* q = f.At565(x, y);
    const size_t w = size_t(f.width);
    StorePairs565(q, tl, tr, 0);
    StorePairs565(q + w, tl, tr, 2);
    StorePairs565(q + 2 * w, bl, br, 0);
    StorePairs565(q + 3 * w, bl, br, 2);
}

struct StripArea {
    int left, top, right, bottom;
};

// The vector chunk is read through a plain pointer: every read is checked against the end
// once, for the whole flag word or block index group it takes.
bool DecodeVectors(ByteReader chunk, uint8_t id, const Codebooks& books, const StripArea& area, const Frame& frame)
{
    const bool selective = id & 0x01;  // a flag bit per block: 0 keeps the previous picture
    const bool v1_only = id & 0x02;    // otherwise a flag bit per block chooses v1 or v4
    const size_t size = chunk.Remaining();
    const uint8_t* in = chunk.Read(size);
    const uint8_t* const end = in + size;
    uint32_t flags = 0;
    uint32_t mask = 0;
    // The next flag bit, most significant first from 32-bit words; false when none is left.
    auto next_flag = [&](bool& bit) {
        mask >>= 1;
        if (!mask) {
            if (end - in < 4)
                return false;
            flags = uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
            in += 4;
            mask = 0x80000000u;
        }
        bit = (flags & mask) != 0;
        return true;
    };
    for (int y = area.top; y < area.bottom; y += 4) {
        for (int x = area.left; x < area.right; x += 4) {
            bool bit = true;
            if (selective) {
                if (!next_flag(bit))
                    return false;
                if (!bit)
                    continue;
            }
            bool use_v4 = false;
            if (!v1_only && !next_flag(use_v4))
                return false;
            if (!use_v4) {
                if (end - in < 1)
                    return false;
                PaintV1(frame, x, y, books.v1[*in++]);
            } else {
                if (end - in < 4)
                    return false;
                const Entry* const quarters[4] = {&books.v4[in[0]], &books.v4[in[1]], &books.v4[in[2]], &books.v4[in[3]]};
                in += 4;
                PaintV4(frame, x, y, quarters);
            }
        }
    }
    return true;
}

bool DecodeStrip(ByteReader strip, Codebooks& books, const StripArea& area, const Frame& frame)
{
    while (strip.Remaining() >= kChunkHeaderBytes) {
        const uint8_t id = strip.U8();
        const uint32_t size = strip.BE24();
        if (size < kChunkHeaderBytes)
            return false;
        ByteReader chunk = strip.Take(size - kChunkHeaderBytes);
        if (id >= kChunkV4First && id <= kChunkV4Last && !(id & 0x02))
            DecodeCodebook(chunk, id, books.v4);
        else if (id >= kChunkV1First && id <= kChunkV1Last && (id & 0x02))
            DecodeCodebook(chunk, id, books.v1);
        else if (id >= kChunkVectorsFirst && id <= kChunkVectorsLast)
            return DecodeVectors(chunk, id, books, area, frame);
    }
    return true;
}

}  // namespace

bool CinepakDecoder::Allocate(int width, int height)
{
    width_ = height_ = 0;
    if (width <= 0 || height <= 0) {
        work_ = {};
        strips_ = {};
        return false;
    }
    try {
        work_.assign(size_t(width) * height * 3, 0);
    } catch (const std::bad_alloc&) {
        work_.clear();
        return false;
    }
    strips_.clear();  // the codebooks of a new clip start empty, made as its frames need them
    width_ = width;
    height_ = height;
    return true;
}

bool CinepakDecoder::DecodeFrame(const uint8_t* data, size_t size, uint16_t* out565)
{
    if (work_.empty())
        return false;
    ByteReader in(data, size);
    const uint8_t flags = in.U8();
    in.Skip(3 + 2 + 2);  // frame length, width, height: the clip's own size is used instead
    const int strip_count = in.BE16();
    if (in.Overrun() || strip_count > kMaxStrips)
        return false;
    // Each strip keeps its codebooks from frame to frame; a strip seen for the first time starts
    // from empty ones. Most clips have one or two strips of the 31 a frame may have.
    if (strips_.size() < size_t(strip_count)) {
        try {
            strips_.resize(size_t(strip_count));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // Bit 0 of the flags: every strip brings its own codebooks; otherwise a strip after the
    // first starts from the codebooks its predecessor ended with.
    const bool own_codebooks = flags & 0x01;
    const Frame frame{work_.data(), out565, width_, height_};
    int previous_bottom = 0;
    for (int i = 0; i < strip_count; ++i) {
        if (in.Remaining() < kStripHeaderBytes)
            return false;
        in.U8();  // strip kind: key or inter; the chunks say what to do
        const uint32_t strip_size = in.BE24();
        StripArea area{};
        area.top = in.BE16();
        area.left = in.BE16();
        area.bottom = in.BE16();
        area.right = in.BE16();
        if (strip_size < kStripHeaderBytes)
            return false;
        // A zero top means the strip is placed below the previous one, its bottom a height.
        if (area.top == 0) {
            area.top = previous_bottom;
            area.bottom += previous_bottom;
        }
        const int declared_bottom = area.bottom;
        // Rows below the frame cannot show, and a lying strip could make the block walk long;
        // the data of a strip ends with its vectors, so stopping early desynchronises nothing.
        area.bottom = std::min(area.bottom, (height_ + 3) & ~3);
        if (i > 0 && !own_codebooks)
            strips_[i] = strips_[i - 1];
        if (!DecodeStrip(in.Take(strip_size - kStripHeaderBytes), strips_[i], area, frame))
            return false;
        previous_bottom = declared_bottom;
    }
    return true;
}
