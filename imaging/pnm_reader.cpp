// PNM reader: binary greymaps (P5) and pixmaps (P6) with samples of at most 8 bits. Any other
// magic is read like a greymap; sample values are used as they are, never rescaled.
#include "imaging/builtin_readers.h"
#include "imaging/codec_buffer.h"
#include "imaging/codec_state.h"
#include "imaging/image_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The header is short: four tokens of at most 998 characters in all.
constexpr size_t kMaxHeaderText = 998;
constexpr int kMaxSampleValue = 255;
// Larger sides are refused before anything is made: even a picture reduced while decoding needs a
// source row and a row map of that size.
constexpr int kMaxSide = 1 << 20;
// How much of the file the header is looked for in (comments do not count towards the limit
// of the tokens, so this is roomier than that).
constexpr size_t kHeaderWindow = 64 * 1024;

struct PnmHeader {
    bool pixmap = false;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    size_t dataOffset = 0;  // first byte after the one white-space character ending the max value
};

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal token as a positive count; anything else (signs, letters, overflow) is -1.
int ParseCount(const std::string& token)
{
    if (token.empty() || token.size() > 9)
        return -1;
    int value = 0;
    for (char c : token) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Collects the four header tokens from `text` (the file's first bytes), skipping white space and
// comments, which run from "#" to the end of the line wherever they stand.
bool ParseHeader(const uint8_t* text, size_t size, PnmHeader& header)
{
    std::string tokens[4];
    size_t total = 0;
    size_t i = 0;
    for (std::string& token : tokens) {
        for (;;) {
            while (i < size && IsSpace(text[i]))
                ++i;
            if (i < size && text[i] == '#') {
                while (i < size && text[i] != '\n' && text[i] != '\r')
                    ++i;
                continue;
            }
            break;
        }
        while (i < size && !IsSpace(text[i]) && text[i] != '#' && total < kMaxHeaderText) {
            token.push_back(char(text[i++]));
            ++total;
        }
        if (token.empty())
            return false;
    }
    // The data start after the single character that ends the max value; a comment there is
    // skipped to the end of its line first.
    if (i < size && text[i] == '#') {
        while (i < size && text[i] != '\n' && text[i] != '\r')
            ++i;
    }
    header.dataOffset = std::min(i + 1, size);
    header.pixmap = tokens[0] == "P6";
    header.width = ParseCount(tokens[1]);
    header.height = ParseCount(tokens[2]);
    header.maxValue = ParseCount(tokens[3]);
    return header.width > 0 && header.height > 0 && header.maxValue >= 1 && header.maxValue <= kMaxSampleValue;
}

// Pixmap rows arrive red, green, blue; the image keeps blue, green, red.
void SwapRedBlue(uint8_t* row, int width)
{
    for (int x = 0; x < width; ++x, row += 3)
        std::swap(row[0], row[2]);
}

class PnmReader final : public ImageReader {
public:
    int32_t Load(ImageFile& file, uint32_t flags) override;
};

int32_t PnmReader::Load(ImageFile& file, uint32_t)
{
    ClearAbort();
    PnmHeader header;
    {
        CodecBuffer text(kHeaderWindow, CodecBuffer::kUninitialised);
        if (!text)
            return IMGERR_NO_MEMORY;
        if (!file.Seek(0))
            return IMGERR_CORRUPT;
        const size_t got = file.Read(text.data(), text.size());
        if (!ParseHeader(text.data(), got, header))
            return IMGERR_CORRUPT;
    }
    if (header.width > kMaxSide || header.height > kMaxSide)
        return IMGERR_NO_MEMORY;
    // Samples are stored one byte each, uncompressed: the file must hold the picture it claims.
    const int64_t pictureBytes = int64_t(header.width) * header.height * (header.pixmap ? 3 : 1);
    if (!DataCanFill(file.Size() - int64_t(header.dataOffset), pictureBytes, 1))
        return IMGERR_CORRUPT;
    if (!ReaderCreateImage(*this, header.width, header.height, header.pixmap ? 24 : 8))
        return IMGERR_NO_MEMORY;
    if (!file.Seek(int64_t(header.dataOffset)))
        return IMGERR_CORRUPT;

    // Rows arrive top line first. A short file leaves the rows it lacks black: the image starts
    // out black, so decoding ends with the data.
    const size_t rowBytes = size_t(header.width) * (header.pixmap ? 3 : 1);
    for (int row = header.height - 1; row >= 0; --row) {
        if (LoadAborted())
            return IMGERR_ABORTED;
        uint8_t* buffer = RowBuffer(*this, row);
        const size_t got = file.Read(buffer, rowBytes);
        if (got < rowBytes)
            std::memset(buffer + got, 0, rowBytes - got);
        if (header.pixmap)
            SwapRedBlue(buffer, header.width);
        CommitRow(*this, row);
        if (got < rowBytes)
            break;
    }
    return IMGERR_OK;
}

}  // namespace

ImageReader* CreatePnmReader() { return new PnmReader; }
