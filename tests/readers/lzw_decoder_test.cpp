// The LZW decoder on hand-packed code streams: each case lists codes with the width the encoder
// side would use, so the table and code-size bookkeeping is checked independently of any file.
#include "imaging/lzw_decoder.h"
#include "tests/readers/lzw_code_packer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string DecodeAll(int minCodeSize, const std::vector<uint8_t>& data, size_t chunk = 7)
{
    LzwDecoder decoder;
    decoder.Start(minCodeSize, data.data(), data.size());
    std::string out;
    std::vector<uint8_t> buffer(chunk);
    for (;;) {
        const size_t n = decoder.Decode(buffer.data(), buffer.size());
        for (size_t i = 0; i < n; ++i)
            out.push_back(char('0' + buffer[i]));
        if (n < chunk)
            return out;
    }
}

struct StreamCase {
    const char* name;
    void (*build)(CodePacker&);
    std::string expected;
};

const StreamCase kStreams[] = {
    // 0 1 then code 6 = "01", then code 8 = KwKwK: previous "01" + its first char.
    {"literals and entries", [](CodePacker& p) { p.Clear(); p.Code(0); p.Code(1); p.Code(6); p.Code(8); p.End(); },
     "0101010"},
    {"a clear in the middle restarts the table",
     [](CodePacker& p) { p.Clear(); p.Code(2); p.Code(3); p.Clear(); p.Code(1); p.Code(6); p.End(); }, "23111"},
    {"repeated clears are skipped", [](CodePacker& p) { p.Clear(); p.Clear(); p.Clear(); p.Code(3); p.End(); }, "3"},
    {"a first code beyond the table counts as 0", [](CodePacker& p) { p.Clear(); p.Code(7); p.Code(1); p.End(); }, "01"},
    {"a code beyond the next free slot stops decoding",
     [](CodePacker& p) { p.Clear(); p.Code(1); p.Code(2); p.Code(3); p.Code(9); p.Code(1); p.End(); }, "123"},
    {"missing end code ends with the data", [](CodePacker& p) { p.Clear(); p.Code(1); p.Code(2); p.Code(3); }, "123"},
    {"end code right after a clear", [](CodePacker& p) { p.Clear(); p.End(); p.Code(1); }, ""},
    {"no leading clear", [](CodePacker& p) { p.Code(2); p.Code(2); p.Code(6); p.End(); }, "2222"},
};

TEST(LzwDecoder, DecodesHandPackedStreams)
{
    for (const StreamCase& c : kStreams) {
        CodePacker packer(2);
        c.build(packer);
        for (size_t chunk : {1, 3, 64})
            EXPECT_EQ(DecodeAll(2, packer.Bytes(), chunk), c.expected) << c.name << ", chunk " << chunk;
    }
}

TEST(LzwDecoder, FullTableKeepsTwelveBitCodesUntilClear)
{
    CodePacker packer(2);
    packer.Clear();
    const int codes = 4096 - 6 + 1;  // the first adds no entry; the rest fill slots 6..4095
    for (int i = 0; i < codes; ++i)
        packer.Code(1);
    packer.Code(4095);  // every entry is "11"; the table is full, so nothing new is defined
    packer.Code(4095);
    packer.Clear();
    packer.Code(2);
    packer.End();
    const std::string out = DecodeAll(2, packer.Bytes(), 500);
    EXPECT_EQ(out, std::string(codes, '1') + "1111" + "2");
}

TEST(LzwDecoder, RefusesMinimumCodeSizesOutsideTwoToNine)
{
    const std::vector<uint8_t> data(16, 0x55);
    for (int size : {0, 1, 10, 12, 13, 255}) {
        LzwDecoder decoder;
        decoder.Start(size, data.data(), data.size());
        uint8_t out[8];
        EXPECT_EQ(decoder.Decode(out, sizeof out), 0u) << size;
    }
    CodePacker packer(9);
    packer.Clear();
    packer.Code(300 % 256);
    packer.End();
    LzwDecoder decoder;
    const auto bytes = packer.Bytes();
    decoder.Start(9, bytes.data(), bytes.size());
    uint8_t out[4];
    ASSERT_EQ(decoder.Decode(out, sizeof out), 1u);
    EXPECT_EQ(out[0], 44);
}

TEST(LzwDecoder, LongStringSplitAcrossCallsKeepsItsTail)
{
    // Build "1" * n strings by chaining: each new entry is one longer than the one before.
    CodePacker packer(2);
    packer.Clear();
    packer.Code(1);
    for (int slot = 6; slot < 60; ++slot)
        packer.Code(slot);  // each the code being defined: previous string plus its first char
    packer.End();
    std::string expected = "1";
    for (int len = 2; len <= 55; ++len)
        expected += std::string(size_t(len), '1');
    EXPECT_EQ(DecodeAll(2, packer.Bytes(), 5), expected);
}

TEST(LzwDecoder, DataFedInPiecesDecodeAsOneRun)
{
    CodePacker packer(2);
    packer.Clear();
    packer.Code(1);
    for (int slot = 7; slot < 300; ++slot)
        packer.Code(slot % 7 == 0 ? 2 : slot - 1);  // a literal, or the entry being defined
    packer.End();
    const std::vector<uint8_t> bytes = packer.Bytes();
    const std::string whole = DecodeAll(2, bytes, 13);
    for (size_t pieceSize : {size_t(1), size_t(3), size_t(8), size_t(9)}) {
        SCOPED_TRACE(pieceSize);
        LzwDecoder decoder;
        decoder.Start(2);
        std::string out;
        size_t at = 0;
        uint8_t line[13];
        for (;;) {
            const size_t n = decoder.Decode(line, sizeof line);
            out.append(line, line + n);
            if (n == sizeof line) continue;
            if (!decoder.NeedsData()) break;
            const size_t piece = std::min(pieceSize, bytes.size() - at);
            decoder.Feed(bytes.data() + at, piece, at + piece == bytes.size());
            at += piece;
        }
        for (char& c : out) c = char('0' + c);
        EXPECT_EQ(out, whole);
    }
}

}  // namespace
