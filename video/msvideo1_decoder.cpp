#include "video/msvideo1_decoder.h"

#include "video/byte_reader.h"
#include "video/pixel_formats.h"

namespace {

struct Context {
    ByteReader in;
    int depth;
    const uint16_t* palette;
    uint16_t* frame;
    int width;
};

uint16_t ReadColour(Context& c)
{
    return c.depth == 8 ? c.palette[c.in.U8()] : Rgb555To565(c.in.LE16());
}

// Block pixels come bottom row first (the format codes bitmaps bottom-up), left to right;
// flag bit 0 belongs to the first pixel and a set bit picks the first colour of its pair.
// With eight colours each 2 x 2 quarter has its own pair.
void PaintBlock(const Context& c, int x, int top, uint16_t flags, const uint16_t* colours, bool quarters)
{
    for (int py = 0; py < 4; ++py) {
        uint16_t* row = c.frame + size_t(top + 3 - py) * c.width + x;
        for (int px = 0; px < 4; ++px) {
            const int pair = quarters ? ((py & 2) << 1) + (px & 2) : 0;
            row[px] = colours[pair + ((flags & 1) ^ 1)];
            flags >>= 1;
        }
    }
}

void FillBlock(const Context& c, int x, int top, uint16_t colour)
{
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px)
            c.frame[size_t(top + py) * c.width + x + px] = colour;
}

// One block's code and colours. Returns the number of blocks to skip after this one, or -1
// when the block is cut off.
int DecodeBlock(Context& c, int x, int top)
{
    if (c.in.Remaining() < 2)
        return -1;
    const uint8_t a = c.in.U8();
    const uint8_t b = c.in.U8();
    if ((b & 0xFC) == 0x84)
        return ((b - 0x84) << 8) + a - 1;  // this block is the first one skipped
    uint16_t colours[8];
    const uint16_t flags = uint16_t(b << 8 | a);
    if (b < 0x80) {
        const size_t colour_bytes = c.depth == 8 ? 1 : 2;
        if (c.in.Remaining() < 2 * colour_bytes)
            return -1;
        bool quarters;
        if (c.depth == 8) {
            colours[0] = ReadColour(c);
            colours[1] = ReadColour(c);
            quarters = false;
        } else {
            const uint16_t first = c.in.LE16();
            colours[0] = Rgb555To565(first);
            colours[1] = ReadColour(c);
            quarters = first & 0x8000;
        }
        if (quarters) {
            if (c.in.Remaining() < 6 * colour_bytes)
                return -1;
            for (int i = 2; i < 8; ++i)
                colours[i] = ReadColour(c);
        }
        PaintBlock(c, x, top, flags, colours, quarters);
    } else if (c.depth == 8 && b >= 0x90) {
        if (c.in.Remaining() < 8)
            return -1;
        for (uint16_t& colour : colours)
            colour = ReadColour(c);
        PaintBlock(c, x, top, flags, colours, true);
    } else {
        FillBlock(c, x, top, c.depth == 8 ? c.palette[a] : Rgb555To565(flags));
    }
    return 0;
}

}  // namespace

bool DecodeMsVideo1(const uint8_t* data, size_t size, int depth, const uint16_t* palette565, uint16_t* frame,
                    int width, int height)
{
    if ((depth != 8 && depth != 16) || (depth == 8 && !palette565) || width <= 0 || height <= 0)
        return false;
    Context c{ByteReader(data, size), depth, palette565, frame, width};
    const int blocks_wide = width / 4;
    const int blocks_high = height / 4;
    int skip = 0;
    // Block rows go upwards from the lowest one.
    for (int by = blocks_high - 1; by >= 0; --by) {
        for (int bx = 0; bx < blocks_wide; ++bx) {
            if (skip > 0) {
                --skip;
                continue;
            }
            if (c.in.AtEnd())
                return true;  // the rest of the frame is unchanged
            skip = DecodeBlock(c, bx * 4, by * 4);
            if (skip < 0)
                return false;
        }
    }
    return true;
}
