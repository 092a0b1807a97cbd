#include "video/rpza_decoder.h"

#include "video/byte_reader.h"
#include "video/frame_sink.h"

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

template <typename Sink>
void PutBlockPixel(const Sink& sink, const BlockCursor& at, int px, int py, uint16_t colour)
{
    const int x = at.x + px;
    const int y = at.y + py;
    if (x < sink.width && y < sink.height)
        sink.Put555(x, y, colour);
}

template <typename Sink>
void Fill(const Sink& sink, const BlockCursor& at, uint16_t colour)
{
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px)
            PutBlockPixel(sink, at, px, py, colour);
}

// Four rows of four 2-bit indexes, the first pixel in the top bits.
template <typename Sink>
void FourColours(const Sink& sink, ByteReader& in, const BlockCursor& at, const uint16_t colours[4])
{
    for (int py = 0; py < 4; ++py) {
        const uint8_t indexes = in.U8();
        for (int px = 0; px < 4; ++px)
            PutBlockPixel(sink, at, px, py, colours[(indexes >> (6 - 2 * px)) & 3]);
    }
}

template <typename Sink>
void SixteenColours(const Sink& sink, ByteReader& in, const BlockCursor& at, uint16_t first)
{
    for (int i = 0; i < 16; ++i)
        PutBlockPixel(sink, at, i & 3, i >> 2, i == 0 ? first : uint16_t(in.BE16() & 0x7FFF));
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
        uint16_t colours[4];
        if (kind == kFourColourBlocks || kind == kOneFourColourBlock) {
            const uint16_t colour_b = uint16_t(in.BE16() & 0x7FFF);
            colours[0] = colour_b;
            colours[1] = Mix(colour_a, colour_b, 21, 43);
            colours[2] = Mix(colour_a, colour_b, 43, 21);
            colours[3] = colour_a;
        } else if (kind != kSkipBlocks && kind != kFillBlocks && kind != kSixteenColourBlock) {
            return false;  // 0x60 and 0xE0 are not defined
        }
        for (int i = 0; i < blocks; ++i) {
            if (!at.Valid() || in.Overrun())
                return false;  // more blocks than the frame has, or a cut-off frame
            if (kind == kFillBlocks)
                Fill(sink, at, colour_a);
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
