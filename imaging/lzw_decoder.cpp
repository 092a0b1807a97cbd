#include "imaging/lzw_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the bit reader loads codes as little-endian words");

void LzwDecoder::Start(int minCodeSize, const uint8_t* data, size_t size)
{
    next_ = data;
    end_ = data + size;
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
    Reset();
}

void LzwDecoder::Reset()
{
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

int LzwDecoder::ReadCode()
{
    if (bitCount_ < codeSize_) {
        if (end_ - next_ >= 8) {
            // Top the bit buffer up to 56..63 bits with one unaligned load.
            uint64_t word;
            std::memcpy(&word, next_, 8);
            bits_ |= word << bitCount_;
            next_ += (63 - bitCount_) >> 3;
            bitCount_ |= 56;
        } else {
            while (bitCount_ <= 56 && next_ < end_) {
                bits_ |= uint64_t(*next_++) << bitCount_;
                bitCount_ += 8;
            }
            if (bitCount_ < codeSize_)
                return kNoCode;
        }
    }
    const int code = int(bits_ & uint64_t(codeMask_));
    bits_ >>= codeSize_;
    bitCount_ -= codeSize_;
    return code;
}

size_t LzwDecoder::Decode(uint8_t* out, size_t count)
{
    size_t done = DrainPending(out, count);
    while (done < count && !finished_) {
        int code = ReadCode();
        if (code == kNoCode || code == endCode_) {
            finished_ = true;
            break;
        }
        if (code == clearCode_) {
            Reset();
            continue;
        }
        if (previous_ == kNoCode) {
            // The first code after a clear is a literal; one that names no entry counts as 0.
            if (code >= freeSlot_)
                code = 0;
            out[done++] = uint8_t(code);
            previous_ = code;
            continue;
        }
        if (code > freeSlot_) {
            // Refers to an entry that cannot exist yet: the data are corrupt, keep what we have.
            finished_ = true;
            break;
        }
        if (freeSlot_ < kTableSize) {
            // The new entry is the previous string plus the first character of this one; for the
            // code being defined right now that character is the previous string's own first.
            const int slot = freeSlot_;
            prefix_[slot] = uint16_t(previous_);
            first_[slot] = first_[previous_];
            suffix_[slot] = code == slot ? first_[previous_] : first_[code];
            length_[slot] = uint16_t(length_[previous_] + 1);
            ++freeSlot_;
            if (freeSlot_ > codeMask_ && codeSize_ < kMaxCodeBits) {
                ++codeSize_;
                codeMask_ = (1 << codeSize_) - 1;
            }
        }
        if (code < clearCode_)
            out[done++] = uint8_t(code);
        else
            done += EmitString(code, out + done, count - done);
        previous_ = code;
    }
    return done;
}
