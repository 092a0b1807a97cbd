// PCX reader: the 128-byte header, run-length decoding, and the five plane layouts the format
// defines (1×1, 4×1 and 1×4 bits, 1×8 with an optional trailing palette, 3×8 true colour).
#include "imaging/builtin_readers.h"
#include "imaging/codec_buffer.h"
#include "imaging/codec_state.h"
#include "imaging/file_bytes.h"
#include "imaging/image_reader.h"
#include "imaging/wide_text.h"
#include "platform/system/little_endian.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kHeaderSize = 128;
constexpr int kPaletteMarker = 12;
constexpr size_t kTrailingPaletteSize = 768;
// Each data byte gives at most 31.5 values (a run of 63 in two bytes).
constexpr int64_t kBestRunRatio = 32;

struct PcxHeader {
    int version;
    bool rle;
    int bitsPerPlane;
    int planes;
    int width;
    int height;
    int bytesPerLine;  // per plane
    const uint8_t* egaPalette;  // 16 red, green, blue triples

    int Depth() const { return planes * bitsPerPlane; }
};

PcxHeader ParseHeader(const uint8_t* h)
{
    PcxHeader header{};
    header.version = h[1];
    header.rle = h[2] == 1;
    header.bitsPerPlane = h[3];
    header.width = LoadLe16(h + 8) - LoadLe16(h + 4) + 1;
    header.height = LoadLe16(h + 10) - LoadLe16(h + 6) + 1;
    header.egaPalette = h + 16;
    header.planes = h[65];
    header.bytesPerLine = LoadLe16(h + 66);
    return header;
}

bool IsDefinedLayout(const PcxHeader& h)
{
    const int p = h.planes, b = h.bitsPerPlane;
    return (p == 1 && (b == 1 || b == 4 || b == 8)) || (p == 4 && b == 1) || (p == 3 && b == 8);
}

// Run-length decoder over the pixel data: a byte of 192 or more repeats the next byte
// (byte & 63) times, anything else is one literal; past the end of the data every value is 0.
// A run may carry over from one call to the next.
class PcxRunDecoder {
public:
    explicit PcxRunDecoder(FileBytes& in) : in_(in) {}

    // Writes `count` values `step` bytes apart.
    void Fill(uint8_t* out, size_t count, size_t step)
    {
        while (count > 0) {
            if (runLeft_ == 0) {
                // Most bytes of a photograph are literals: take them without setting up a run.
                const int b = in_.Byte();
                if (b >= 0 && b < 0xC0) {
                    *out = uint8_t(b);
                    out += step;
                    --count;
                    continue;
                }
                StartRun(b);
            }
            size_t n = std::min<size_t>(count, runLeft_);
            runLeft_ -= int(n);
            count -= n;
            if (step == 1) {
                std::memset(out, runValue_, n);
                out += n;
            } else {
                for (; n > 0; --n, out += step)
                    *out = runValue_;
            }
        }
    }

    void Skip(size_t count)
    {
        while (count > 0) {
            if (runLeft_ == 0)
                StartRun(in_.Byte());
            const size_t n = std::min<size_t>(count, runLeft_);
            runLeft_ -= int(n);
            count -= n;
        }
    }

    // Drops what is left of the current run, so it does not spill into the next line.
    void EndLine()
    {
        if (runLeft_ != kEndless)
            runLeft_ = 0;
    }

    // True once only the endless zeros past the data are left: the rest of the image, which
    // starts out black, need not be written.
    bool DataEnded() { return runLeft_ == kEndless || (runLeft_ == 0 && in_.Peek() < 0); }

    FileBytes& Input() { return in_; }

private:
    // `b` is the byte that starts the run (-1 at the end of the data).
    void StartRun(int b)
    {
        // Runs of length 0 say nothing; step over them to the next run or literal.
        while (b >= 0xC0 && (b & 0x3F) == 0) {
            in_.Skip(1);
            b = in_.Byte();
        }
        if (b < 0) {
            // Past the end of the data every value is 0, as far as anyone asks.
            runLeft_ = kEndless;
            runValue_ = 0;
        } else if (b >= 0xC0) {
            runLeft_ = b & 0x3F;
            const int value = in_.Byte();
            runValue_ = uint8_t(value < 0 ? 0 : value);
        } else {
            runLeft_ = 1;
            runValue_ = uint8_t(b);
        }
    }

    static constexpr int kEndless = std::numeric_limits<int>::max();

    FileBytes& in_;
    int runLeft_ = 0;
    uint8_t runValue_ = 0;
};


// Lines of the 1 × 1, 1 × 4 and 4 × 1 layouts: each decoded line is planes × bytes-per-line
// bytes, stored as they come (one plane) or merged bit by bit into 4-bit pixels (four planes).
void MergePlanes(const uint8_t* line, int bytesPerLine, int width, uint8_t* row)
{
    const int pixels = std::min(width, bytesPerLine * 8);
    for (int x = 0; x < pixels; ++x) {
        const int bit = 7 - (x & 7);
        int nibble = 0;
        for (int p = 0; p < 4; ++p)
            nibble |= ((line[p * bytesPerLine + x / 8] >> bit) & 1) << p;
        row[x / 2] |= uint8_t(x & 1 ? nibble : nibble << 4);
    }
}

// Steps through the lines of an 8-bit image: `width` values each, then the line's padding; a run
// never spills into the next line. The padding is what bytes-per-line says beyond the width
// (netpbm and ImageMagick write odd widths unpadded); when that field is too small to be true,
// one pad value for an odd width. With a null `rowOf` the data are only skipped, which is how
// the trailing palette is found before the image is made.
template <typename RowOf>
void Walk8BitLines(PcxRunDecoder& decoder, const PcxHeader& h, RowOf rowOf)
{
    const size_t padding = h.bytesPerLine >= h.width ? size_t(h.bytesPerLine - h.width) : size_t(h.width & 1);
    for (int line = 0; line < h.height && !decoder.DataEnded(); ++line) {
        if (uint8_t* row = rowOf(line))
            decoder.Fill(row, size_t(h.width), 1);
        else
            decoder.Skip(size_t(h.width));
        decoder.Skip(padding);
        decoder.EndLine();
    }
}

class PcxReader final : public ImageReader {
public:
    int32_t Load(ImageFile& file, uint32_t flags) override;

private:
    int32_t DecodePlanarLines(PcxRunDecoder& decoder, const PcxHeader& h);
    int32_t Decode8BitLines(PcxRunDecoder& decoder, const PcxHeader& h);
    int32_t DecodeTrueColourLines(PcxRunDecoder& decoder, const PcxHeader& h);
};

// The 256-colour palette that may follow the data of an 8-bit image: the marker byte 12, then
// 256 red, green, blue triples. It has to be known before the image is made, so the lines are
// first skipped over to find where the data end. Returns the entry count, 0 when there is none.
int TrailingPalette(FileBytes& data, const PcxHeader& h, RGBQUAD* palette)
{
    PcxRunDecoder decoder(data);
    Walk8BitLines(decoder, h, [](int) -> uint8_t* { return nullptr; });
    if (data.Byte() != kPaletteMarker)
        return 0;
    uint8_t rgb[kTrailingPaletteSize] = {};
    data.Read(rgb, kTrailingPaletteSize);
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBQUAD{rgb[i * 3 + 2], rgb[i * 3 + 1], rgb[i * 3], 0};
    return 256;
}

int32_t PcxReader::Load(ImageFile& file, uint32_t flags)
{
    ClearAbort();
    uint8_t header[kHeaderSize];
    if (!file.Seek(0) || file.Read(header, kHeaderSize) < kHeaderSize || header[0] != 10)
        return IMGERR_CORRUPT;
    const PcxHeader h = ParseHeader(header);
    char text[kFormatTextLength];
    std::snprintf(text, sizeof text, "Ver.%d%s", h.version, h.rle ? " - RLE compression" : " - uncompressed");
    CopyWide(image.formatText, kFormatTextLength, Utf8ToWide(text));
    if (!IsDefinedLayout(h))
        return IMGERR_VERSION;
    if (h.width < 1 || h.height < 1)
        return IMGERR_CORRUPT;
    // Checked before the palette search below walks width × height values.
    if (!ImageSizeAllowed(h.width, h.height, h.Depth()))
        return IMGERR_NO_MEMORY;
    const int64_t pictureBytes = int64_t(h.planes) * std::max(h.bytesPerLine, (h.width * h.bitsPerPlane + 7) / 8) * h.height;
    if (!DataCanFill(file.Size() - int64_t(kHeaderSize), pictureBytes, kBestRunRatio))
        return IMGERR_CORRUPT;

    // Every file is run-length decoded, whatever its encoding byte says.
    FileBytes data(file, kHeaderSize);
    if (!data.Ok())
        return IMGERR_NO_MEMORY;
    RGBQUAD palette[256];
    int paletteCount = 0;
    if (h.Depth() == 4) {
        for (int i = 0; i < 16; ++i) {
            const uint8_t* c = h.egaPalette + i * 3;
            palette[i] = RGBQUAD{c[2], c[1], c[0], 0};
        }
        paletteCount = 16;
    } else if (h.Depth() == 8) {
        paletteCount = TrailingPalette(data, h, palette);  // none: the grey ramp stays
        data.Seek(kHeaderSize);
    }
    if (!CreateDib(image, h.Depth(), h.width, h.height, paletteCount ? palette : nullptr, paletteCount))
        return IMGERR_NO_MEMORY;
    if (LoadAborted())
        return IMGERR_ABORTED;

    PcxRunDecoder decoder(data);
    const int32_t result = h.Depth() == 8    ? Decode8BitLines(decoder, h)
                           : h.Depth() == 24 ? DecodeTrueColourLines(decoder, h)
                                             : DecodePlanarLines(decoder, h);
    if (result == IMGERR_OK && (flags & (LOADF_REDUCE | LOADF_FIT_SCREEN | LOADF_FIT_DOUBLE)))
        FitAfterLoad(*this);
    return result;
}

int32_t PcxReader::DecodePlanarLines(PcxRunDecoder& decoder, const PcxHeader& h)
{
    const size_t lineSize = size_t(h.planes) * size_t(h.bytesPerLine);
    CodecBuffer line(lineSize);
    if (!line)
        return IMGERR_NO_MEMORY;
    const size_t stride = size_t(ImageStride(image));
    for (int k = 0; k < h.height && !decoder.DataEnded(); ++k) {
        if (LoadAborted())
            return IMGERR_ABORTED;
        decoder.Fill(line.data(), lineSize, 1);
        uint8_t* row = ImageRow(image, h.height - 1 - k);
        if (h.planes == 4)
            MergePlanes(line.data(), h.bytesPerLine, h.width, row);
        else
            std::memcpy(row, line.data(), std::min(lineSize, stride));
    }
    return IMGERR_OK;
}

int32_t PcxReader::Decode8BitLines(PcxRunDecoder& decoder, const PcxHeader& h)
{
    bool aborted = false;
    Walk8BitLines(decoder, h, [&](int line) -> uint8_t* {
        aborted = aborted || LoadAborted();
        return aborted ? nullptr : ImageRow(image, h.height - 1 - line);
    });
    return aborted ? IMGERR_ABORTED : IMGERR_OK;
}

int32_t PcxReader::DecodeTrueColourLines(PcxRunDecoder& decoder, const PcxHeader& h)
{
    const size_t used = size_t(std::min(h.width, h.bytesPerLine));
    const size_t dropped = size_t(h.bytesPerLine) - used;
    for (int k = 0; k < h.height && !decoder.DataEnded(); ++k) {
        if (LoadAborted())
            return IMGERR_ABORTED;
        uint8_t* row = ImageRow(image, h.height - 1 - k);
        for (int plane = 0; plane < 3; ++plane) {
            // Planes come red, green, blue; the image keeps blue, green, red.
            decoder.Fill(row + (2 - plane), used, 3);
            decoder.Skip(dropped);
        }
    }
    return IMGERR_OK;
}

}  // namespace

ImageReader* CreatePcxReader() { return new PcxReader; }
