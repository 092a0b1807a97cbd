// Fuzzes the PCD reader. An image pac is at least 98 KB, but the reader looks only at its size,
// the first 128 bytes and the rows of the base image, so the input holds just those and the
// harness lays them out as the file: copying, mutating and hashing whole pacs took half of each
// run. Input: one byte choosing the load flags (bits 0-1, used when bit 4 is clear) and the
// file's size (bits 2-3: the small pac, the large one, or three more bytes giving the size), the
// 128 bytes of the head, then the rows.
#include "fuzz/fuzz_input.h"
#include "fuzz/imaging/reader_fuzz_support.h"
#include "imaging/image_file.h"

#include <algorithm>
#include <cstring>

namespace {

// The file's size alone chooses the layout: the small image pac, or the large base image.
constexpr size_t kSmallPacSize = 98304;
constexpr size_t kLargePacSize = 0x30000 + 768 * 3 * 256;
constexpr size_t kSmallDataOffset = 0xB800, kLargeDataOffset = 0x30000;
constexpr size_t kSmallWidth = 384, kLargeWidth = 768;
constexpr size_t kHeadSize = 128;
// The reader converts every pair of rows the file holds in the same way, and most of a run went
// into converting rows: the file's reads end after this many row pairs.
constexpr size_t kRowPairBudget = 8;

// The head at the start, the rows where the base image starts, zeros between them, and reads
// ending where the rows (or the file's size) end.
class PacFile final : public ImageFile {
public:
    PacFile(size_t size, const uint8_t* head, size_t headBytes, size_t dataOffset, const uint8_t* rows, size_t rowBytes)
        : size_(size), head_(head), headBytes_(headBytes), dataOffset_(dataOffset), rows_(rows), rowBytes_(rowBytes)
    {
    }

    size_t Read(void* buffer, size_t bytes) override
    {
        const size_t end = std::min(size_, rowBytes_ ? dataOffset_ + rowBytes_ : headBytes_);
        const size_t n = position_ < end ? std::min(bytes, end - position_) : 0;
        auto* out = static_cast<uint8_t*>(buffer);
        std::memset(out, 0, n);
        CopyPiece(out, n, 0, head_, headBytes_);
        CopyPiece(out, n, dataOffset_, rows_, rowBytes_);
        position_ += n;
        return n;
    }
    bool Seek(int64_t position) override
    {
        if (position < 0 || uint64_t(position) > size_) return false;
        position_ = size_t(position);
        return true;
    }
    int64_t Tell() const override { return int64_t(position_); }
    int64_t Size() const override { return int64_t(size_); }

private:
    // Copies the part of the piece at `offset` that falls into the `n` bytes read at the position.
    void CopyPiece(uint8_t* out, size_t n, size_t offset, const uint8_t* piece, size_t pieceBytes) const
    {
        const size_t from = std::max(position_, offset), to = std::min(position_ + n, offset + pieceBytes);
        if (from < to) std::memcpy(out + (from - position_), piece + (from - offset), to - from);
    }

    size_t size_;
    const uint8_t* head_;
    size_t headBytes_;
    size_t dataOffset_;
    const uint8_t* rows_;
    size_t rowBytes_;
    size_t position_ = 0;
};

// Half the inputs get the small pac: the large base image's 1.2 MB picture, mapped and cleared
// afresh for every input, costs several times the small one's.
size_t FileSize(int choice, const uint8_t*& data, size_t& size)
{
    if (choice <= 1) return kSmallPacSize;
    if (choice == 2) return kLargePacSize;
    uint8_t given[3];
    for (uint8_t& byte : given) byte = Take<uint8_t>(data, size);
    return size_t(given[0]) | size_t(given[1]) << 8 | size_t(given[2]) << 16;
}

// Three inputs in eight are fitted or reduced. Every fit of this reader's 24-bit picture takes
// the same stretch, and with the dither of the small result that follows it took half of each
// run; the rows' decoding, which differs from input to input, now gets most of the time.
size_t FlagChoice(uint8_t choice) { return (choice & 0x10) ? 0 : choice & 3; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t choice = Take<uint8_t>(data, size);
    const size_t fileSize = FileSize((choice >> 2) & 3, data, size);
    const size_t headBytes = std::min(size, kHeadSize);
    const uint8_t* head = data;
    data += headBytes;
    size -= headBytes;
    const bool small = fileSize == kSmallPacSize;
    const size_t rowBytes = std::min(size, kRowPairBudget * 3 * (small ? kSmallWidth : kLargeWidth));
    PacFile file(fileSize, head, headBytes, small ? kSmallDataOffset : kLargeDataOffset, data, rowBytes);
    FuzzBuiltinLoad(u"fuzz.pcd", file, FuzzLoadFlags(FlagChoice(choice)));
    return 0;
}
