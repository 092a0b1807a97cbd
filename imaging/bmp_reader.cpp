// Windows and OS/2 bitmaps: 40-byte or 12-byte headers, with or without the file header, at 1,
// 4, 8, 16, 24 and 32 bits per pixel, uncompressed or RLE8/RLE4.
#include "imaging/builtin_readers.h"
#include "imaging/codec_buffer.h"
#include "imaging/codec_state.h"
#include "imaging/image_reader.h"
#include "imaging/wide_text.h"
#include "platform/system/little_endian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
// Later header versions (52 … 124 bytes) start with the 40-byte header; anything longer than
// this is not a bitmap header.
constexpr uint32_t kLongestHeaderBytes = 4096;
// Files whose pixel data starts exactly here store 3-byte palette entries (a writer's quirk
// that the program has always honoured).
constexpr uint32_t kThreeBytePaletteOffset = 462;

// Each data byte of an RLE8 picture gives at most 127.5 pixel bytes (a run of 255 in two
// bytes), of an RLE4 picture half that.
constexpr int64_t kBestRle8Ratio = 128;
constexpr int64_t kBestRle4Ratio = 64;

struct BmpHeader {
    int32_t width = 0;
    int32_t height = 0;  // negative: rows stored top-down
    int bpp = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    uint32_t dataOffset = 0;  // from the start of the file header; 0 = right after the palette
    bool core = false;        // 12-byte OS/2 header: 3-byte palette entries
};

// Buffered bytes of the pixel data for the RLE decoders; -1 past the end.
class ByteSource {
public:
    explicit ByteSource(ImageFile& file) : file_(file) {}
    int Next()
    {
        if (pos_ == end_) {
            end_ = file_.Read(buffer_, sizeof buffer_);
            pos_ = 0;
            if (end_ == 0) return -1;
        }
        return buffer_[pos_++];
    }

private:
    ImageFile& file_;
    uint8_t buffer_[65536];
    size_t pos_ = 0;
    size_t end_ = 0;
};

class BmpReader final : public ImageReader {
public:
    int32_t Load(ImageFile& file, uint32_t flags) override;

private:
    int32_t ReadHeaders(ImageFile& file, int64_t start, BmpHeader& header);
    int ReadPalette(ImageFile& file, const BmpHeader& header, RGBQUAD palette[256]);
    bool ReadUncompressed(ImageFile& file, const BmpHeader& header);  // false: out of memory
    void DecodeRle(ImageFile& file, const BmpHeader& header);
};

int32_t BmpReader::ReadHeaders(ImageFile& file, int64_t start, BmpHeader& header)
{
    uint8_t fileHeader[kFileHeaderBytes];
    if (file.Read(fileHeader, sizeof fileHeader) != sizeof fileHeader) return IMGERR_READ;
    if (fileHeader[0] == 'B' && fileHeader[1] == 'M') {
        header.dataOffset = LoadLe32(fileHeader + 10);
    } else {
        header.dataOffset = 0;
        file.Seek(start);
    }
    // The header size says how much follows; a core header is only 12 bytes, and a small
    // OS/2 file may not even hold 40.
    uint8_t info[kInfoHeaderBytes] = {};
    if (file.Read(info, 4) != 4) return IMGERR_READ;
    const uint32_t size = LoadLe32(info);
    if (size == kCoreHeaderBytes) {
        if (file.Read(info + 4, 8) != 8) return IMGERR_READ;
        header.core = true;
        header.width = LoadLe16(info + 4);
        header.height = LoadLe16(info + 6);
        header.bpp = LoadLe16(info + 10);
        return IMGERR_OK;
    }
    if (file.Read(info + 4, kInfoHeaderBytes - 4) != kInfoHeaderBytes - 4) return IMGERR_READ;
    header.width = int32_t(LoadLe32(info + 4));
    header.height = int32_t(LoadLe32(info + 8));
    header.bpp = LoadLe16(info + 14);
    header.compression = LoadLe32(info + 16);
    header.coloursUsed = LoadLe32(info + 32);
    // The palette follows the whole header, whatever its version.
    if (size > kInfoHeaderBytes && size <= kLongestHeaderBytes) file.Skip(size - kInfoHeaderBytes);
    return IMGERR_OK;
}

// Reads up to 256 entries; a longer palette is skipped, since no image holds more.
int BmpReader::ReadPalette(ImageFile& file, const BmpHeader& header, RGBQUAD palette[256])
{
    if (header.coloursUsed == 0) return 0;
    const bool threeByte = header.core || header.dataOffset == kThreeBytePaletteOffset;
    const size_t entryBytes = threeByte ? 3 : 4;
    const uint32_t kept = std::min<uint32_t>(header.coloursUsed, 256);
    uint8_t raw[256 * 4] = {};
    file.Read(raw, kept * entryBytes);  // a short palette leaves black entries
    for (uint32_t i = 0; i < kept; ++i)
        palette[i] = RGBQUAD{raw[i * entryBytes], raw[i * entryBytes + 1], raw[i * entryBytes + 2], 0};
    if (header.coloursUsed > kept) file.Skip(int64_t(header.coloursUsed - kept) * int64_t(entryBytes));
    return int(kept);
}

// Converts one file row of 16- or 32-bit pixels to blue, green, red.
void ConvertDeepRow(const uint8_t* in, uint8_t* out, int width, int bpp)
{
    if (bpp == 16) {
        for (int x = 0; x < width; ++x) {
            const unsigned v = LoadLe16(in + 2 * x);
            out[3 * x] = uint8_t((v & 0x1F) << 3);
            out[3 * x + 1] = uint8_t(((v >> 5) & 0x1F) << 3);
            out[3 * x + 2] = uint8_t(((v >> 10) & 0x1F) << 3);
        }
    } else {
        for (int x = 0; x < width; ++x) {
            out[3 * x] = in[4 * x];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x + 2];
        }
    }
}

bool BmpReader::ReadUncompressed(ImageFile& file, const BmpHeader& header)
{
    const int width = header.width;
    const int height = header.height < 0 ? -header.height : header.height;
    const bool deep = header.bpp == 16 || header.bpp == 32;
    // Rows are read at the file's own stride; deep rows go through a scratch row and are
    // converted into the 24-bit image row.
    const size_t fileStride = size_t(DibStride(width, header.bpp));
    CodecBuffer scratch(deep ? fileStride : 0, CodecBuffer::kUninitialised);
    if (deep && !scratch.data()) return false;
    for (int fileRow = 0; fileRow < height && !LoadAborted(); ++fileRow) {
        const int row = header.height < 0 ? height - 1 - fileRow : fileRow;
        uint8_t* target = RowBuffer(*this, row);
        if (!target) break;
        uint8_t* into = deep ? scratch.data() : target;
        const size_t got = file.Read(into, fileStride);
        if (got < fileStride) std::memset(into + got, 0, fileStride - got);
        if (deep) ConvertDeepRow(scratch.data(), target, width, header.bpp);
        CommitRow(*this, row);
        if (got < fileStride) break;  // the rest of the picture stays as created
    }
    return true;
}

// RLE8 and RLE4 share their escapes; runs that would leave the row or the picture are dropped.
// Each row is built in RowBuffer and committed when the data moves to the next row, so the
// decoder also works while the image is being reduced.
void BmpReader::DecodeRle(ImageFile& file, const BmpHeader& header)
{
    const bool four = header.compression == BI_RLE4;
    const int width = header.width;
    const int height = header.height;
    const size_t rowBytes = size_t(DibStride(width, four ? 4 : 8));
    ByteSource in(file);
    int row = 0;
    int x = 0;
    uint8_t* line = RowBuffer(*this, row);
    std::memset(line, 0, rowBytes);

    auto put = [&](int value) {
        if (x >= width) return;
        if (four) line[x / 2] |= uint8_t((x & 1) ? (value & 0x0F) : (value & 0x0F) << 4);
        else line[x] = uint8_t(value);
        ++x;
    };
    auto nextRow = [&]() {
        CommitRow(*this, row);
        ++row;
        x = 0;
        line = row < height ? RowBuffer(*this, row) : nullptr;
        if (line) std::memset(line, 0, rowBytes);
        return line != nullptr && !LoadAborted();
    };

    for (;;) {
        const int count = in.Next();
        const int value = in.Next();
        if (count < 0 || value < 0) break;
        if (count > 0) {
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? value : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of row
            if (!nextRow()) return;
            continue;
        }
        if (value == 1 || value == 2) break;  // end of bitmap; a delta also ends decoding
        const int literalBytes = four ? (value + 1) / 2 : value;
        bool ended = false;
        for (int i = 0; i < literalBytes && !ended; ++i) {
            const int byte = in.Next();
            if (byte < 0) { ended = true; break; }
            if (four) {
                put(byte >> 4);
                if (2 * i + 1 < value) put(byte);
            } else {
                put(byte);
            }
        }
        if (ended) break;
        if (literalBytes & 1) in.Next();  // runs are padded to 16 bits
    }
    CommitRow(*this, row);
}

int32_t BmpReader::Load(ImageFile& file, uint32_t)
{
    ClearAbort();
    Release();
    const int64_t start = file.Tell();
    BmpHeader header;
    if (const int32_t error = ReadHeaders(file, start, header); error != IMGERR_OK) return error;

    const int bpp = header.bpp;
    const bool rle = header.compression == BI_RLE8 || header.compression == BI_RLE4;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return IMGERR_CORRUPT;
    // RLE data holds whole bottom-up pictures of its own depth only; anything else would have
    // the decoder write pixels of one size into rows of another.
    if (rle && (header.height < 0 || bpp != (header.compression == BI_RLE8 ? 8 : 4))) return IMGERR_CORRUPT;
    const int64_t height = header.height < 0 ? -int64_t(header.height) : header.height;
    const int imageBpp = bpp == 16 || bpp == 32 ? 24 : bpp;
    if (header.width <= 0 || height <= 0 || height > INT32_MAX) return IMGERR_CORRUPT;
    if (header.coloursUsed == 0 && bpp <= 8) header.coloursUsed = 1u << bpp;

    RGBQUAD palette[256] = {};
    const int paletteCount = ReadPalette(file, header, palette);
    if (header.dataOffset != 0) file.Seek(start + header.dataOffset);
    // The pixel cap applies to the image made, which a reduced load makes small; what the file
    // holds bounds how large a picture it can claim. A size past 64 bits fits in no file.
    const int64_t rowBytes = (int64_t(header.width) * bpp + 31) / 32 * 4;
    if (height > INT64_MAX / rowBytes) return IMGERR_CORRUPT;
    const int64_t pictureBytes = rowBytes * height;
    const int64_t ratio = !rle ? 1 : header.compression == BI_RLE8 ? kBestRle8Ratio : kBestRle4Ratio;
    if (!DataCanFill(file.Size() - file.Tell(), pictureBytes, ratio)) return IMGERR_CORRUPT;
    if (!ReaderCreateImage(*this, header.width, int(height), imageBpp, paletteCount ? palette : nullptr, paletteCount))
        return IMGERR_NO_MEMORY;

    if (header.compression == BI_RGB) {
        CopyWide(image.formatText, kFormatTextLength, u"Uncompressed");
        if (!ReadUncompressed(file, header)) return IMGERR_NO_MEMORY;
        if ((bpp == 16 || bpp == 32) && !LoadAborted()) FitAfterLoad(*this);
        return IMGERR_OK;
    }
    if (rle) {
        CopyWide(image.formatText, kFormatTextLength,
                 header.compression == BI_RLE8 ? u"RLE8 compression" : u"RLE4 compression");
        DecodeRle(file, header);
    }
    // Other compressions (bit fields) load as the blank image just created.
    if (!LoadAborted()) FitAfterLoad(*this);
    return IMGERR_OK;
}

}  // namespace

ImageReader* CreateBmpReader() { return new BmpReader; }
