// GIF reader: block structure, colour tables, graphic control extensions and the first image,
// decoded by our LZW decoder straight into the image rows (de-interlaced on the way).
#include "imaging/builtin_readers.h"
#include "imaging/codec_buffer.h"
#include "imaging/codec_state.h"
#include "imaging/file_bytes.h"
#include "imaging/image_reader.h"
#include "imaging/lzw_decoder.h"
#include "imaging/wide_text.h"
#include "platform/system/little_endian.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr size_t kHeaderSize = 13;
constexpr size_t kDescriptorSize = 9;
constexpr int kMaxColours = 256;
// Image data are joined from their sub-blocks into pieces of about this size for the decoder.
constexpr size_t kDataPieceBytes = size_t(32) << 10;
constexpr size_t kSubBlockMax = 255;
// The most pixels one data byte can make: a 12-bit code names a string of up to 4,096 pixels.
constexpr int64_t kBestLzwRatio = 2731;

struct ColourTable {
    uint8_t rgb[kMaxColours * 3] = {};
    int size = 0;       // entries the flags announce: 2, 4, ... 256
    bool present = false;
};

bool IsGifSignature(const uint8_t* h)
{
    return (h[0] | 0x20) == 'g' && (h[1] | 0x20) == 'i' && (h[2] | 0x20) == 'f' && h[3] == '8';
}

void ReadColourTable(FileBytes& in, int flags, ColourTable& table)
{
    table.size = 2 << (flags & 7);
    if (flags & 0x80) {
        // A short table keeps zeros in the entries the file did not hold.
        std::fill(std::begin(table.rgb), std::end(table.rgb), 0);
        in.Read(table.rgb, size_t(table.size) * 3);
        table.present = true;
    }
}

// Palette entries the image is created with: the colour table (or a grey ramp when the file has
// none), transparent pixels shown as white.
int BuildPalette(const ColourTable& table, int transparent, RGBQUAD* palette)
{
    for (int i = 0; i < kMaxColours; ++i) {
        const uint8_t* c = table.rgb + i * 3;
        palette[i] = table.present ? RGBQUAD{c[2], c[1], c[0], 0} : RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    }
    int count = table.present ? table.size : kMaxColours;
    if (transparent < 0)
        return count;
    const RGBQUAD white{255, 255, 255, 0};
    bool hasWhite = false;
    for (int i = 0; i < count; ++i)
        hasWhite |= palette[i].rgbBlue == 255 && palette[i].rgbGreen == 255 && palette[i].rgbRed == 255;
    palette[transparent] = white;
    for (int i = count; i < kMaxColours; ++i)
        palette[i] = white;
    if (count == kMaxColours && !hasWhite)
        palette[kMaxColours - 1] = white;
    // A transparent index beyond the table still has to reach the image to show as white.
    return std::max(count, transparent + 1);
}

// Joins data sub-blocks into `out` (room for kDataPieceBytes + kSubBlockMax) until the piece is
// full or the blocks end; `ended` tells which. A missing terminator or a block cut short by the
// end of the file just ends the data.
size_t JoinSubBlocks(FileBytes& in, uint8_t* out, bool& ended)
{
    size_t joined = 0;
    while (joined < kDataPieceBytes) {
        const int size = in.Byte();
        if (size <= 0) {
            ended = true;
            return joined;
        }
        const size_t got = in.Read(out + joined, size_t(size));
        joined += got;
        if (got < size_t(size)) {
            ended = true;
            return joined;
        }
    }
    ended = false;
    return joined;
}

void SkipSubBlocks(FileBytes& in)
{
    for (int size; (size = in.Byte()) > 0;)
        in.Skip(size);
}

// Top-down line order of a GIF image: straight, or the four interlace passes 0/8, 4/8, 2/4, 1/2.
class LineOrder {
public:
    LineOrder(int height, bool interlaced) : height_(height), interlaced_(interlaced) {}

    // The next line to fill, or -1 once every line has had its turn.
    int Next()
    {
        if (!interlaced_)
            return line_ < height_ ? line_++ : -1;
        static constexpr int kStart[] = {0, 4, 2, 1};
        static constexpr int kStep[] = {8, 8, 4, 2};
        while (pass_ < 4) {
            if (line_ < height_) {
                const int line = line_;
                line_ += kStep[pass_];
                return line;
            }
            if (++pass_ < 4)
                line_ = kStart[pass_];
        }
        return -1;
    }

private:
    int height_;
    bool interlaced_;
    int line_ = 0;
    int pass_ = 0;
};


class GifReader final : public ImageReader {
public:
    int32_t Load(ImageFile& file, uint32_t flags) override;

private:
    int32_t ReadExtension(FileBytes& in);
    int32_t LoadImage(FileBytes& in, ColourTable& table, uint32_t flags);
    bool DecodeImageData(FileBytes& in, int width, int height, bool interlaced);
    size_t DecodeLine(FileBytes& in, uint8_t* line, size_t width);

    int transparentIndex_ = -1;  // set by a graphic control extension, kept for later images
    CodecBuffer piece_;          // the image data's current piece, sub-blocks joined
    bool dataEnded_ = false;
    LzwDecoder decoder_;
};

int32_t GifReader::Load(ImageFile& file, uint32_t flags)
{
    ClearAbort();
    FileBytes in(file, 0);
    piece_ = CodecBuffer(kDataPieceBytes + kSubBlockMax, CodecBuffer::kUninitialised);
    if (!in.Ok() || !piece_)
        return IMGERR_NO_MEMORY;
    uint8_t header[kHeaderSize];
    if (in.Read(header, kHeaderSize) < kHeaderSize || !IsGifSignature(header))
        return IMGERR_VERSION;
    const char version[] = {'V', 'e', 'r', '.', '8', char(header[4]), char(header[5]), 0};
    CopyWide(image.formatText, kFormatTextLength, Utf8ToWide(std::string(version) + " - LZW compression"));

    ColourTable table;
    ReadColourTable(in, header[10], table);
    for (;;) {
        const int block = in.Byte();
        if (block < 0)
            break;
        if (LoadAborted())
            return IMGERR_ABORTED;
        if (block == '!') {
            const int32_t status = ReadExtension(in);
            if (status != IMGERR_OK)
                return status;
        } else if (block == ',') {
            // Only the first image is shown: an animation stops at its first frame, and nothing
            // after its data is read, so stray bytes there cannot replace it.
            return LoadImage(in, table, flags);
        } else {
            break;  // the trailer, or a byte that starts no block
        }
    }
    // A file without any image has nothing to show.
    return IMGERR_CORRUPT;
}

int32_t GifReader::ReadExtension(FileBytes& in)
{
    const int label = in.Byte();
    if (label < 0)
        return IMGERR_CORRUPT;
    if (label == 0xF9) {
        uint8_t control[4];
        if (in.Byte() != 4 || in.Read(control, 4) < 4)
            return IMGERR_CORRUPT;
        if (control[0] & 1)
            transparentIndex_ = control[3];
    }
    SkipSubBlocks(in);
    return IMGERR_OK;
}

int32_t GifReader::LoadImage(FileBytes& in, ColourTable& table, uint32_t flags)
{
    uint8_t descriptor[kDescriptorSize];
    if (in.Read(descriptor, kDescriptorSize) < kDescriptorSize)
        return IMGERR_CORRUPT;
    const int width = LoadLe16(descriptor + 4);
    const int height = LoadLe16(descriptor + 6);
    const int packed = descriptor[8];
    if (width == 0 || height == 0)
        return IMGERR_CORRUPT;
    if (packed & 0x80)
        ReadColourTable(in, packed, table);
    if (!DataCanFill(in.Left(), int64_t(width) * height, kBestLzwRatio))
        return IMGERR_CORRUPT;

    RGBQUAD palette[kMaxColours];
    const int count = BuildPalette(table, transparentIndex_, palette);
    if (!CreateDib(image, 8, width, height, palette, count))
        return IMGERR_NO_MEMORY;
    if (!DecodeImageData(in, width, height, (packed & 0x40) != 0))
        return IMGERR_ABORTED;
    if (flags & (LOADF_REDUCE | LOADF_FIT_SCREEN | LOADF_FIT_DOUBLE))
        FitAfterLoad(*this);
    return IMGERR_OK;
}

// Decodes the image data that follow a descriptor straight into the image rows, top line first.
// Errors in the data only end decoding early: lines never reached keep palette index 0.
bool GifReader::DecodeImageData(FileBytes& in, int width, int height, bool interlaced)
{
    decoder_.Start(in.Byte());
    dataEnded_ = false;
    LineOrder order(height, interlaced);
    for (int line; (line = order.Next()) >= 0;) {
        if (LoadAborted())
            return false;
        if (DecodeLine(in, ImageRow(image, height - 1 - line), size_t(width)) < size_t(width))
            break;
    }
    return true;
}

// One line, with as many pieces of data as it takes.
size_t GifReader::DecodeLine(FileBytes& in, uint8_t* line, size_t width)
{
    size_t done = decoder_.Decode(line, width);
    while (done < width && decoder_.NeedsData()) {
        const size_t size = JoinSubBlocks(in, piece_.data(), dataEnded_);
        decoder_.Feed(piece_.data(), size, dataEnded_);
        done += decoder_.Decode(line + done, width - done);
    }
    return done;
}

}  // namespace

ImageReader* CreateGifReader() { return new GifReader; }
