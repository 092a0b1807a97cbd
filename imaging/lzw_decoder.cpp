#include "imaging/lzw_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the bit reader loads codes as little-endian words");

void LzwDecoder::Start(int minCodeSize, const uint8_t* data, size_t size)
{
    Start(minCodeSize);
    Feed(data, size, true);
}

void LzwDecoder::Feed(const uint8_t* data, size_t size, bool last)
{
    next_ = data;
    end_ = data + size;
    lastPiece_ = last;
    starved_ = false;
}

void LzwDecoder::Start(int minCodeSize)
{
    next_ = end_ = nullptr;
    lastPiece_ = false;
    starved_ = false;
    bits_ = 0;
    bitCount_ = 0;
    pendingStart_ = pendingSize_ = 0;
    finished_ = minCodeSize < kMinCodeSizeLow || minCodeSize > kMinCodeSizeHigh;
    if (finished_)
        return;
    minCodeSize_ = minCodeSize;
    clearCode_ = 1 << minCodeSize;
    endCode_ = clearCode_ + 1;
    for (int c = 0; c < clearCode_; ++c) {
        suffix_[c] = first_[c] = uint8_t(c);
        length_[c] = 1;
    }
    // The state right after a clear code; the stream may or may not start with one.
    codeSize_ = minCodeSize_ + 1;
    codeMask_ = (1 << codeSize_) - 1;
    freeSlot_ = clearCode_ + 2;
    previous_ = kNoCode;
}

size_t LzwDecoder::DrainPending(uint8_t* out, size_t count)
{
    const size_t n = std::min(count, pendingSize_);
    std::memcpy(out, pending_ + pendingStart_, n);
    pendingStart_ += n;
    pendingSize_ -= n;
    return n;
}

// Writes the string of `code` back to front, straight into `out` when it fits, otherwise via
// the pending buffer whose remainder the next call hands out first.
size_t LzwDecoder::EmitString(int code, uint8_t* out, size_t room)
{
    const size_t length = length_[code];
    uint8_t* target = length <= room ? out : pending_;
    uint8_t* p = target + length;
    do {
        *--p = suffix_[code];
        code = prefix_[code];
    } while (p > target);
    if (target == out)
        return length;
    std::memcpy(out, pending_, room);
    pendingStart_ = room;
    pendingSize_ = length - room;
    return room;
}

size_t LzwDecoder::Decode(uint8_t* out, size_t count)
{
    size_t done = DrainPending(out, count);
    if (finished_)
        return done;

    // The loop works on local copies of the decoder's state: stores into `out` could otherwise
    // alias any member, forcing it to be reloaded after every pixel.
    const uint8_t* next = next_;
    const uint8_t* const end = end_;
    uint64_t bits = bits_;
    int bitCount = bitCount_;
    int codeSize = codeSize_;
    int codeMask = codeMask_;
    int freeSlot = freeSlot_;
    int previous = previous_;
    const int clearCode = clearCode_;
    const int endCode = endCode_;
    bool finished = false;

    // The one place bits are taken from the input: past its end it yields no code, so a
    // truncated stream can only end the image early.
    auto readCode = [&]() -> int {
        if (bitCount < codeSize) {
            if (end - next >= 8) {
                // Top the bit buffer up to 56..63 bits with one unaligned load.
                uint64_t word;
                std::memcpy(&word, next, 8);
                bits |= word << bitCount;
                next += (63 - bitCount) >> 3;
                bitCount |= 56;
            } else {
                while (bitCount <= 56 && next < end) {
                    bits |= uint64_t(*next++) << bitCount;
                    bitCount += 8;
                }
                if (bitCount < codeSize)
                    return kNoCode;
            }
        }
        const int code = int(bits & uint64_t(codeMask));
        bits >>= codeSize;
        bitCount -= codeSize;
        return code;
    };

    while (done < count) {
        int code = readCode();
        if (code == kNoCode && !lastPiece_) {
            starved_ = true;  // the bits read so far stay in the buffer for the next piece
            break;
        }
        if (code == kNoCode || code == endCode) {
            finished = true;
            break;
        }
        if (code == clearCode) {
            codeSize = minCodeSize_ + 1;
            codeMask = (1 << codeSize) - 1;
            freeSlot = clearCode + 2;
            previous = kNoCode;
            continue;
        }
        if (previous == kNoCode) {
            // The first code after a clear is a literal; one that names no entry counts as 0.
            if (code >= freeSlot)
                code = 0;
            out[done++] = uint8_t(code);
            previous = code;
            continue;
        }
        if (code > freeSlot) {
            // Refers to an entry that cannot exist yet: the data are corrupt, keep what we have.
            finished = true;
            break;
        }
        if (freeSlot < kTableSize) {
            // The new entry is the previous string plus the first character of this one; for the
            // code being defined right now that character is the previous string's own first.
            const int slot = freeSlot;
            const uint8_t firstOfPrevious = first_[previous];
            prefix_[slot] = uint16_t(previous);
            first_[slot] = firstOfPrevious;
            suffix_[slot] = code == slot ? firstOfPrevious : first_[code];
            length_[slot] = uint16_t(length_[previous] + 1);
            ++freeSlot;
            if (freeSlot > codeMask && codeSize < kMaxCodeBits) {
                ++codeSize;
                codeMask = (1 << codeSize) - 1;
            }
        }
        if (code < clearCode)
            out[done++] = uint8_t(code);
        else
            done += EmitString(code, out + done, count - done);
        previous = code;
    }

    next_ = next;
    bits_ = bits;
    bitCount_ = bitCount;
    codeSize_ = codeSize;
    codeMask_ = codeMask;
    freeSlot_ = freeSlot;
    previous_ = previous;
    finished_ = finished;
    return done;
}
