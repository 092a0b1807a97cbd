// Packs LZW codes least-significant bit first, growing the code width the way a GIF encoder
// does, so tests can write exact code streams by hand.
#pragma once

#include <cstdint>
#include <vector>

// Packs codes least-significant bit first, growing the width the way a GIF encoder does.
class CodePacker {
public:
    explicit CodePacker(int minCodeSize) : min_(minCodeSize) { Clear(); }

    void Clear()
    {
        Put(1 << min_);
        width_ = min_ + 1;
        free_ = (1 << min_) + 2;
        afterClear_ = true;
    }
    void End() { Put((1 << min_) + 1); }
    void Code(int code)
    {
        Put(code);
        if (afterClear_) {
            afterClear_ = false;
            return;
        }
        if (free_ < 4096) {
            ++free_;
            if (free_ == (1 << width_) && width_ < 12)
                ++width_;
        }
    }
    void Raw(int code, int width) { PutBits(code, width); }
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out = bytes_;
        if (bitCount_ > 0)
            out.push_back(uint8_t(acc_));
        return out;
    }

private:
    void Put(int code) { PutBits(code, width_ ? width_ : min_ + 1); }
    void PutBits(int code, int width)
    {
        acc_ |= uint32_t(code) << bitCount_;
        bitCount_ += width;
        while (bitCount_ >= 8) {
            bytes_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            bitCount_ -= 8;
        }
    }

    int min_;
    int width_ = 0;
    int free_ = 0;
    bool afterClear_ = true;
    uint32_t acc_ = 0;
    int bitCount_ = 0;
    std::vector<uint8_t> bytes_;
};
