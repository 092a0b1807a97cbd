#include "video/rpza_decoder.h"

#include "video/byte_reader.h"
#include "video/frame_sink.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint8_t kChunkMarker = 0xE1;

// Opcode classes, the top three bits of an opcode byte; the low five give a block count - 1.
constexpr uint8_t kSkipBlocks = 0x80;
constexpr uint8_t kFillBlocks = 0xA0;
constexpr uint8_t kFourColourBlocks = 0xC0;
// A byte without the top bit starts a colour: with a second colour flagged by its top bit it
// is one four-colour block, otherwise one block of sixteen colours.
constexpr uint8_t kOneFourColourBlock = 0x20;
constexpr uint8_t kSixteenColourBlock = 0x00;

// Walks the frame block by block, left to right, wrapping to the next block row at the width.
struct BlockCursor {
    int x = 0, y = 0;
    int width, height;
    bool Valid() const { return y < height; }
    void Advance()
    {
        x += 4;
        if (x >= width) {
            x = 0;
            y += 4;
        }
    }
};

// The two middle colours of a four-colour block sit a third and two thirds of the way from B to A.
uint16_t Mix(uint16_t a, uint16_t b, int weight_a, int weight_b)
{
    uint16_t mixed = 0;
    for (int shift = 0; shift <= 10; shift += 5) {
        const int ca = (a >> shift) & 0x1F;
        const int cb = (b >> shift) & 0x1F;
        mixed |= uint16_t(((weight_a * ca + weight_b * cb) >> 6) << shift);
    }
    return mixed;
}

// Writes a 4 x 4 block given pixel by pixel; blocks on a right or bottom edge that is not a
// multiple of 4 lose the pixels outside the frame.
template <typename Sink, typename PixelOf>
void PaintBlock(const Sink& sink, const BlockCursor& at, PixelOf pixel)
{
    if (at.x + 4 <= sink.width && at.y + 4 <= sink.height) {
        for (int py = 0; py < 4; ++py)
            sink.Put4(at.x, at.y + py, pixel(0, py), pixel(1, py), pixel(2, py), pixel(3, py));
        return;
    }
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px)
            if (at.x + px < sink.width && at.y + py < sink.height)
                sink.Put(at.x + px, at.y + py, pixel(px, py));
}

template <typename Sink>
void Fill(const Sink& sink, const BlockCursor& at, typename Sink::Pixel colour)
{
    PaintBlock(sink, at, [colour](int, int) { return colour; });
}

// Four rows of four 2-bit indexes, the first pixel in the top bits.
template <typename Sink>
void FourColours(const Sink& sink, ByteReader& in, const BlockCursor& at, const typename Sink::Pixel colours[4])
{
    const uint8_t* rows = in.Read(4);
    if (!rows)
        return;
    PaintBlock(sink, at, [&](int px, int py) { return colours[(rows[py] >> (6 - 2 * px)) & 3]; });
}

template <typename Sink>
void SixteenColours(const Sink& sink, ByteReader& in, const BlockCursor& at, uint16_t first)
{
    const uint8_t* rest = in.Read(30);
    if (!rest)
        return;
    typename Sink::Pixel pixels[16];
    pixels[0] = Sink::From555(first);
    for (int i = 1; i < 16; ++i, rest += 2)
        pixels[i] = Sink::From555(uint16_t((rest[0] << 8 | rest[1]) & 0x7FFF));
    PaintBlock(sink, at, [&](int px, int py) { return pixels[py * 4 + px]; });
}

// 5-6-5 output gets its own painters: a block wholly inside the frame is four 8-byte row
// stores from one origin pointer; only edge blocks go pixel by pixel through PaintBlock.
uint16_t* WholeBlockOrigin(const Sink565& sink, const BlockCursor& at)
{
    if (at.x + 4 > sink.width || at.y + 4 > sink.height)
        return nullptr;
    return sink.frame + size_t(at.y) * sink.width + at.x;
}

inline void StoreRow(uint16_t* row, uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    const uint16_t pixels[4] = {a, b, c, d};
    std::memcpy(row, pixels, sizeof pixels);
}

void Fill(const Sink565& sink, const BlockCursor& at, uint16_t colour)
{
    uint16_t* row = WholeBlockOrigin(sink, at);
    if (!row)
        return PaintBlock(sink, at, [colour](int, int) { return colour; });
    for (int py = 0; py < 4; ++py, row += sink.width)
        StoreRow(row, colour, colour, colour, colour);
}

void FourColours(const Sink565& sink, ByteReader& in, const BlockCursor& at, const uint16_t colours[4])
{
    const uint8_t* rows = in.Read(4);
    if (!rows)
        return;
    uint16_t* row = WholeBlockOrigin(sink, at);
    if (!row)
        return PaintBlock(sink, at, [&](int px, int py) { return colours[(rows[py] >> (6 - 2 * px)) & 3]; });
    for (int py = 0; py < 4; ++py, row += sink.width) {
        const uint8_t bits = rows[py];
        StoreRow(row, colours[bits >> 6], colours[(bits >> 4) & 3], colours[(bits >> 2) & 3], colours[bits & 3]);
    }
}

inline uint16_t Read565(const uint8_t* be555) { return Rgb555To565(uint16_t((be555[0] << 8 | be555[1]) & 0x7FFF)); }

// Sixteen big-endian 15-bit colours, row by row, to 5-6-5 rows of the block.
void StoreSixteen565(const uint8_t* words, uint16_t* row, int stride)
{
#if defined(__SSE2__)
    for (int half = 0; half < 2; ++half, words += 16) {
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
        c = _mm_and_si128(_mm_or_si128(_mm_slli_epi16(c, 8), _mm_srli_epi16(c, 8)), _mm_set1_epi16(0x7FFF));
        c = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(c, _mm_set1_epi16(0x7FE0)), 1), _mm_and_si128(c, _mm_set1_epi16(0x1F)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row), c);
        row += stride;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row), _mm_unpackhi_epi64(c, c));
        row += stride;
    }
#else
    for (int py = 0; py < 4; ++py, row += stride, words += 8)
        StoreRow(row, Read565(words), Read565(words + 2), Read565(words + 4), Read565(words + 6));
#endif
}

// `first` arrived as the two bytes just before the other fifteen colours, so the block's
// sixteen colours lie together in the frame from rest - 2.
void SixteenColours(const Sink565& sink, ByteReader& in, const BlockCursor& at, uint16_t first)
{
    const uint8_t* rest = in.Read(30);
    if (!rest)
        return;
    uint16_t* row = WholeBlockOrigin(sink, at);
    if (row)
        return StoreSixteen565(rest - 2, row, sink.width);
    uint16_t pixels[16];
    pixels[0] = Rgb555To565(first);
    for (int i = 1; i < 16; ++i)
        pixels[i] = Read565(rest + 2 * (i - 1));
    PaintBlock(sink, at, [&](int px, int py) { return pixels[py * 4 + px]; });
}

template <typename Sink>
bool DecodeBlocks(ByteReader in, const Sink& sink)
{
    BlockCursor at{0, 0, sink.width, sink.height};
    while (!in.AtEnd()) {
        uint8_t opcode = in.U8();
        int blocks = (opcode & 0x1F) + 1;
        uint16_t colour_a = 0;
        if (!(opcode & 0x80)) {
            colour_a = uint16_t((opcode << 8 | in.U8()) & 0x7FFF);
            opcode = (in.Peek() & 0x80) ? kOneFourColourBlock : kSixteenColourBlock;
            blocks = 1;
        }
        const uint8_t kind = opcode & 0xE0;
        if (kind == kFillBlocks || kind == kFourColourBlocks)
            colour_a = uint16_t(in.BE16() & 0x7FFF);
        typename Sink::Pixel colours[4];
        if (kind == kFourColourBlocks || kind == kOneFourColourBlock) {
            const uint16_t colour_b = uint16_t(in.BE16() & 0x7FFF);
            colours[0] = Sink::From555(colour_b);
            colours[1] = Sink::From555(Mix(colour_a, colour_b, 21, 43));
            colours[2] = Sink::From555(Mix(colour_a, colour_b, 43, 21));
            colours[3] = Sink::From555(colour_a);
        } else if (kind != kSkipBlocks && kind != kFillBlocks && kind != kSixteenColourBlock) {
            return false;  // 0x60 and 0xE0 are not defined
        }
        for (int i = 0; i < blocks; ++i) {
            if (!at.Valid() || in.Overrun())
                return false;  // more blocks than the frame has, or a cut-off frame
            if (kind == kFillBlocks)
                Fill(sink, at, Sink::From555(colour_a));
            else if (kind == kFourColourBlocks || kind == kOneFourColourBlock)
                FourColours(sink, in, at, colours);
            else if (kind == kSixteenColourBlock)
                SixteenColours(sink, in, at, colour_a);
            at.Advance();
        }
    }
    return !in.Overrun();
}

}  // namespace

bool DecodeRpza(const uint8_t* data, size_t size, uint8_t* out, int width, int height, bool bgr24)
{
    if (width <= 0 || height <= 0)
        return false;
    ByteReader in(data, size);
    if (in.U8() != kChunkMarker)
        return false;
    const uint32_t chunk_size = in.BE24();
    if (in.Overrun() || chunk_size < 4)
        return false;
    ByteReader blocks = in.Take(chunk_size - 4);
    if (bgr24)
        return DecodeBlocks(blocks, SinkBgr{out, width, height});
    return DecodeBlocks(blocks, Sink565{reinterpret_cast<uint16_t*>(out), width, height});
}
