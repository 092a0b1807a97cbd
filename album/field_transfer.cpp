/*
 * Implements the gap and string steps of the field walk on top of Raw, plus three Raw back ends: a
 * buffered reader over a device file, a reader over bytes in memory, and a buffered writer that
 * sends bytes to a sink callback. Each reader compares a request with Remaining before it copies
 * anything, so a damaged length fails the read instead of running past the end. The writer's
 * failure flag sticks, so Finish reports any earlier failed write.
 */
#include "album/field_transfer.h"

#include "platform/fs/file_api.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBufferBytes = size_t(1) << 16;

}  // namespace

bool FieldTransfer::Gap(uint64_t count)
{
    uint8_t zeros[256] = {};
    // A gap longer than what is left fails at once: with 500 bytes left, a 1000-byte gap is
    // refused before anything is read.
    if (Reading() && count > Remaining()) return false;
    while (count > 0) {
        const size_t step = size_t(std::min<uint64_t>(count, sizeof zeros));
        if (!Raw(zeros, step)) return false;
        if (Reading()) std::memset(zeros, 0, step);
        count -= step;
    }
    return true;
}

bool FieldTransfer::String(std::u16string& text, size_t maxCharacters)
{
    // Writing sends this byte count, clamped so it fits 32 bits. Reading replaces it with the
    // count stored in the file.
    uint32_t bytes = uint32_t(std::min<size_t>(text.size(), UINT32_MAX / 2) * 2);
    if (!Reading() && text.size() > maxCharacters) return false;
    if (!Value(bytes)) return false;
    if (Reading()) {
        // These checks come before the assign, so a damaged length never allocates more than
        // maxCharacters units. With a limit of 259, a stored 600 bytes fails.
        if (bytes % 2 != 0 || bytes / 2 > maxCharacters || bytes > Remaining()) return false;
        text.assign(bytes / 2, u'\0');
    }
    for (char16_t& c : text) {
        uint16_t unit = uint16_t(c);
        if (!Value(unit)) return false;
        c = char16_t(unit);
    }
    return true;
}

FileFieldReader::FileFieldReader(HANDLE file, uint64_t size)
    : FieldTransfer(true), file_(file), size_(size), buffer_(kBufferBytes)
{
}

bool FileFieldReader::Raw(void* bytes, size_t count)
{
    auto* out = static_cast<uint8_t*>(bytes);
    if (count > Remaining()) return false;
    while (count > 0) {
        if (position_ == filled_) {
            DWORD done = 0;
            // A refill asks only for the bytes the file still owes, so consumed_ never passes
            // size_. A read that returns no bytes fails rather than looping.
            const DWORD want = DWORD(std::min<uint64_t>(buffer_.size(), Remaining()));
            if (!ReadFile(file_, buffer_.data(), want, &done, nullptr) || done == 0) return false;
            position_ = 0;
            filled_ = done;
        }
        const size_t step = std::min(count, filled_ - position_);
        std::memcpy(out, buffer_.data() + position_, step);
        position_ += step;
        consumed_ += step;
        out += step;
        count -= step;
    }
    return true;
}

bool MemoryFieldReader::Raw(void* bytes, size_t count)
{
    if (count > Remaining()) return false;
    std::memcpy(bytes, bytes_ + position_, count);
    position_ += count;
    return true;
}

BufferedFieldWriter::BufferedFieldWriter(Sink sink, void* context) : FieldTransfer(false), sink_(sink), context_(context)
{
    buffer_.reserve(kBufferBytes);
}

bool BufferedFieldWriter::Raw(void* bytes, size_t count)
{
    if (failed_) return false;
    const auto* in = static_cast<const uint8_t*>(bytes);
    // The buffered bytes go out first, so bytes reach the sink in call order.
    if (buffer_.size() + count > kBufferBytes && !Drain()) return false;
    // A block at least the buffer's size skips the buffer: 70000 bytes go straight to the sink
    // after the drain.
    if (count >= kBufferBytes) {
        failed_ = !sink_(context_, in, count);
        return !failed_;
    }
    buffer_.insert(buffer_.end(), in, in + count);
    return true;
}

bool BufferedFieldWriter::Drain()
{
    // The buffer is cleared even after a failure; failed_ then refuses every later Raw call.
    if (!buffer_.empty() && !failed_) failed_ = !sink_(context_, buffer_.data(), buffer_.size());
    buffer_.clear();
    return !failed_;
}

bool BufferedFieldWriter::Finish() { return Drain(); }
