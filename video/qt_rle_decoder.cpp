#include "video/qt_rle_decoder.h"

#include "video/byte_reader.h"
#include "video/frame_sink.h"

namespace {

// Frame header: 32-bit size, 16-bit flags; flag 0x0008 says only a band of lines changes and
// is followed by its first line and line count (each with two unused bytes after it).
constexpr size_t kMinimalFrame = 8;
constexpr uint16_t kPartialFrame = 0x0008;
constexpr int8_t kEndOfLine = -1;

template <typename Sink>
bool DecodeLine(ByteReader& in, const Sink& sink, int y)
{
    // Skip counts are stored plus one.
    int x = int(in.U8()) - 1;
    for (;;) {
        if (x < 0 || in.Overrun())
            return false;
        const int8_t code = int8_t(in.U8());
        if (code == kEndOfLine)
            return !in.Overrun();
        if (code == 0) {
            x += int(in.U8()) - 1;
        } else if (code < 0) {
            const int run = -code;
            const uint8_t r = in.U8(), g = in.U8(), b = in.U8();
            if (in.Overrun() || x + run > sink.width)
                return false;
            for (int i = 0; i < run; ++i)
                sink.PutRgb(x++, y, r, g, b);
        } else {
            if (x + code > sink.width || in.Remaining() < size_t(code) * 3)
                return false;
            for (int i = 0; i < code; ++i) {
                const uint8_t r = in.U8(), g = in.U8(), b = in.U8();
                sink.PutRgb(x++, y, r, g, b);
            }
        }
    }
}

template <typename Sink>
bool DecodeLines(ByteReader& in, const Sink& sink)
{
    const uint16_t flags = in.BE16();
    int first_line = 0;
    int lines = sink.height;
    if (flags & kPartialFrame) {
        first_line = in.BE16();
        in.Skip(2);
        lines = in.BE16();
        in.Skip(2);
    }
    if (in.Overrun() || first_line + lines > sink.height)
        return false;
    for (int y = first_line; y < first_line + lines; ++y)
        if (!DecodeLine(in, sink, y))
            return false;
    return true;
}

}  // namespace

bool DecodeQtRle24(const uint8_t* data, size_t size, uint8_t* out, int width, int height, bool bgr24)
{
    if (width <= 0 || height <= 0)
        return false;
    // A frame this small changes nothing: the picture repeats.
    if (!data || size < kMinimalFrame)
        return true;
    ByteReader in(data, size);
    const uint32_t chunk_size = in.BE32();
    ByteReader frame = in.Take(chunk_size >= 4 ? chunk_size - 4 : 0);
    if (bgr24)
        return DecodeLines(frame, SinkBgr{out, width, height});
    return DecodeLines(frame, Sink565{reinterpret_cast<uint16_t*>(out), width, height});
}
