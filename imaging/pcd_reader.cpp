// PhotoCD reader: the base image of an image pac, luminance rows with half-resolution chroma,
// converted to 24-bit colour.
#include "imaging/builtin_readers.h"
#include "imaging/codec_buffer.h"
#include "imaging/codec_state.h"
#include "imaging/image_reader.h"

#include <cmath>

namespace {

// A file of exactly this size holds the 384 × 256 base image at 0xB800; every other size is
// read as the 768 × 512 base image at 0x30000.
constexpr int64_t kSmallPacSize = 98304;
constexpr int64_t kSmallDataOffset = 0xB800;
constexpr int64_t kLargeDataOffset = 0x30000;
constexpr int kOrientationByte = 72;
constexpr int kTopDownOrientation = 8;

// The conversion's three terms for every possible sample, so that the per-pixel work is three
// look-ups and a sum; the sum is formed in the same order and precision as the formula itself.
struct YccTables {
    double lumaTerm[256];
    double redC2[256], redC1[256];
    double greenC2[256], greenC1[256];
    double blueC1[256], blueC2[256];

    YccTables()
    {
        for (int v = 0; v < 256; ++v) {
            lumaTerm[v] = 1.4074880 * v;
            redC2[v] = 1.3230336 * (v - 137);
            redC1[v] = 0.0000256 * (v - 156);
            greenC2[v] = -0.6739200 * (v - 137);
            greenC1[v] = -0.3954176 * (v - 156);
            blueC1[v] = 2.0360448 * (v - 156);
            blueC2[v] = 0.0000256 * (v - 137);
        }
    }
};

uint8_t RoundToByte(double value)
{
    const double rounded = std::floor(value + 0.5);
    return uint8_t(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

// One luminance row with its chroma row (C1 in the first half, C2 in the second, each sample
// shared by two columns) into blue, green, red pixels.
void ConvertRow(const YccTables& t, const uint8_t* luma, const uint8_t* chroma, int width, uint8_t* out)
{
    const uint8_t* c2Row = chroma + width / 2;
    for (int x = 0; x < width; ++x, out += 3) {
        const double y = t.lumaTerm[luma[x]];
        const int c1 = chroma[x / 2], c2 = c2Row[x / 2];
        out[0] = RoundToByte(y + t.blueC1[c1] + t.blueC2[c2]);
        out[1] = RoundToByte(y + t.greenC2[c2] + t.greenC1[c1]);
        out[2] = RoundToByte(y + t.redC2[c2] + t.redC1[c1]);
    }
}

class PcdReader final : public ImageReader {
public:
    int32_t Load(ImageFile& file, uint32_t flags) override;
};

int32_t PcdReader::Load(ImageFile& file, uint32_t flags)
{
    ClearAbort();
    const int64_t size = file.Size();
    const bool small = size == kSmallPacSize;
    const int width = small ? 384 : 768;
    const int height = small ? 256 : 512;
    const int64_t dataOffset = small ? kSmallDataOffset : kLargeDataOffset;
    // A file that ends before the base image starts holds no picture at all.
    if (size <= dataOffset)
        return IMGERR_CORRUPT;
    if (!CreateDib(image, 24, width, height))
        return IMGERR_NO_MEMORY;

    uint8_t head[128] = {};
    file.Seek(0);
    file.Read(head, sizeof head);
    const bool topDown = (head[kOrientationByte] & 0x3F) == kTopDownOrientation;

    // Two luminance rows, then their shared chroma row.
    CodecBuffer rows(size_t(width) * 3);
    if (!rows)
        return IMGERR_NO_MEMORY;
    const uint8_t* luma1 = rows.data();
    const uint8_t* luma2 = luma1 + width;
    const uint8_t* chroma = luma2 + width;
    static const YccTables tables;
    file.Seek(dataOffset);
    for (int pair = 0; pair < height / 2; ++pair) {
        if (LoadAborted())
            return IMGERR_ABORTED;
        // Rows the file is too short for stay black.
        if (file.Read(rows.data(), rows.size()) < rows.size())
            break;
        const int first = topDown ? height - 1 - 2 * pair : 2 * pair;
        const int second = topDown ? first - 1 : first + 1;
        ConvertRow(tables, luma1, chroma, width, ImageRow(image, first));
        ConvertRow(tables, luma2, chroma, width, ImageRow(image, second));
    }
    if (flags & (LOADF_REDUCE | LOADF_FIT_SCREEN | LOADF_FIT_DOUBLE))
        FitAfterLoad(*this);
    return IMGERR_OK;
}

}  // namespace

ImageReader* CreatePcdReader() { return new PcdReader; }
