// Damaged PNG, WebP and DICOM files get an error code, never a crash or a picture made of
// memory the file does not describe.
#include "tests/plugins/plugin_test_support.h"
#include "tests/imaging/image_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

// Returns the offset of the first occurrence of text, or 0 when it is absent.
size_t Find(const Bytes& bytes, const std::string& text)
{
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    return at == bytes.end() ? 0 : size_t(at - bytes.begin());
}

// Sets an unsigned short element of an explicit little-endian data set ("US", length 2).
void PutShortElement(Bytes& bytes, uint16_t group, uint16_t element, uint16_t value)
{
    // Element header in explicit little-endian form: group, then element, each low byte first,
    // then the VR "US" and a two-byte length of 2. The value follows at offset 8. If the header is
    // missing, ASSERT_NE fails the test but returns only from this helper.
    const Bytes tag{uint8_t(group), uint8_t(group >> 8), uint8_t(element), uint8_t(element >> 8), 'U', 'S', 2, 0};
    const auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(at, bytes.end());
    at[8] = uint8_t(value);
    at[9] = uint8_t(value >> 8);
}

// PNG stores its integers big-endian, most significant byte first; the caller must leave four
// bytes in range from at.
void PutBigEndian(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

// Reflected CRC-32 as PNG uses it. 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is XORed in only for odd values.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A recipe that spoils a valid file the test made, and whether the pipeline must answer with an
// error.
struct BadCase {
    const char* name;
    const char* source;  // the valid file the damage starts from
    std::function<void(Bytes&)> damage;
    bool refused = true;  // false: damage a decoder may show as a picture (never as a crash)
};

// Each case starts again from an unspoilt copy, so damages never add up.
const BadCase kCases[] = {
    {"png cut in the middle of its pixels", "good.png", [](Bytes& b) { b.resize(b.size() / 2); }},
    {"png cut after its header", "good.png", [](Bytes& b) { b.resize(40); }},
    {"png with a bad pixel-data checksum", "good.png", [](Bytes& b) { b[Find(b, "IDAT") + 20] ^= 0x55; }},
    {"png claiming 30000 × 30000 pixels", "good.png",
     [](Bytes& b) {
         // Width at 16 and height at 20 are IHDR's first fields, after the 8-byte signature and
         // the 8-byte chunk header. The CRC at 29 covers the 17 bytes of chunk type and data from
         // offset 12. Recomputing it leaves the size claim as the only fault.
         PutBigEndian(b, 16, 30000);
         PutBigEndian(b, 20, 30000);
         PutBigEndian(b, 29, Crc32(b.data() + 12, 17));
     }},
    {"png with a side chunk claiming 2 GB", "good.png",
     [](Bytes& b) {
         // Inserted at 33, right after the signature and the 25-byte IHDR chunk. The chunk's
         // length field claims far more than the few bytes behind it.
         const Bytes chunk{0x7A, 0x00, 0x00, 0x25, 't', 'E', 'X', 't', 'a', 0, 'b'};
         b.insert(b.begin() + 33, chunk.begin(), chunk.end());
     }},
    {"png one pixel wide and 300 million tall", "good.png",
     [](Bytes& b) {
         // Same IHDR rewrite as above with a fresh CRC. The total pixel count stays modest per row
         // but huge in height.
         PutBigEndian(b, 16, 1);
         PutBigEndian(b, 20, 300000000);
         PutBigEndian(b, 29, Crc32(b.data() + 12, 17));
     }},
    {"png claiming a zero width", "good.png",
     [](Bytes& b) {
         PutBigEndian(b, 16, 0);
         PutBigEndian(b, 29, Crc32(b.data() + 12, 17));
     }},
    {"interlaced png cut short", "interlaced.png", [](Bytes& b) { b.resize(b.size() * 3 / 4); }},
    {"webp cut in the middle", "good.webp", [](Bytes& b) { b.resize(b.size() / 2); }},
    {"webp with scrambled data", "good.webp",
     [](Bytes& b) {
         // Flips every seventh byte from offset 40 on and leaves the container headers intact. A
         // lossy decoder may still produce a picture, so the case is not required to fail.
         for (size_t i = 40; i < b.size(); i += 7) b[i] ^= 0xA5;
     },
     false},
    {"webp with a broken chunk header", "good.webp", [](Bytes& b) { b[12] = 'X'; }},
    {"webp claiming a larger file", "good.webp", [](Bytes& b) { b[4] = 0xFF, b[5] = 0xFF, b[6] = 0xFF; }, false},
    {"dicom cut in the middle of its pixels", "good.dcm", [](Bytes& b) { b.resize(b.size() - 2000); }},
    {"dicom pixel data longer than the file", "good.dcm",
     [](Bytes& b) {
         // The pixel data element ends the file: 67 × 45 two-byte samples preceded by its 4-byte
         // length. That length is overwritten, little-endian, with a value far beyond the file,
         // and then the file is also cut.
         const size_t at = b.size() - 67 * 45 * 2 - 4;
         b[at] = 0xF0, b[at + 1] = 0xFF, b[at + 2] = 0xFF, b[at + 3] = 0x7F;
         b.resize(b.size() - 500);
     }},
    {"dicom pixel data length past its end, every pixel there", "good.dcm",
     [](Bytes& b) {
         // Same oversized length, but every sample is still present, so only the declared length
         // runs past the end.
         const size_t at = b.size() - 67 * 45 * 2 - 4;
         b[at] = 0xF0, b[at + 1] = 0xFF, b[at + 2] = 0xFF, b[at + 3] = 0x7F;
     }},
    {"compressed dicom cut short", "good-jpegls.dcm", [](Bytes& b) { b.resize(b.size() - 300); }},
    // GDCM's JPEG decoder loops for ever on some streams with a segment running past their end,
    // so no such stream is decoded.
    {"jpeg dicom ending in a comment longer than its stream", "good-jpeg.dcm",
     [](Bytes& b) {
         const Bytes endOfImage{0xFF, 0xD9};
         // find_end finds the last end-of-image marker. The two bytes before it and the marker
         // itself become a comment marker whose length runs past the stream.
         const auto at = std::find_end(b.begin(), b.end(), endOfImage.begin(), endOfImage.end());
         ASSERT_NE(at, b.end());
         at[-2] = 0xFF, at[-1] = 0xFE, at[0] = 0x8F, at[1] = 0xD9;
     }},
    {"dicom with a wrong bits stored", "good.dcm", [](Bytes& b) { PutShortElement(b, 0x28, 0x101, 20); }},
    {"dicom with no bits stored", "good.dcm", [](Bytes& b) { PutShortElement(b, 0x28, 0x101, 0); }},
    {"dicom with a high bit below its bits", "good.dcm", [](Bytes& b) { PutShortElement(b, 0x28, 0x102, 3); }},
    {"dicom with more rows than pixels", "good.dcm", [](Bytes& b) { PutShortElement(b, 0x28, 0x10, 4000); }},
    {"dicom with 12 bits allocated", "good.dcm", [](Bytes& b) { PutShortElement(b, 0x28, 0x100, 12); }},
    {"empty dicom", "good.dcm", [](Bytes& b) { b.clear(); }},
    {"dicom of noise", "good.dcm", [](Bytes& b) { std::fill(b.begin() + 200, b.end(), 0xCD); }},
};

// For each case, the damaged bytes are written under a name that keeps the source's extension, so
// the same plug-in is chosen. The file is then loaded twice, with and without LOADF_REDUCE.
TEST(PluginBadInput, DamagedFilesAreRefused)
{
    TempFolder folder;
    const std::string raw = folder.Path("s.raw");
    // 67 × 45 16-bit samples of 0x11 bytes feed gdcmimg. The DICOM offsets above assume this same
    // size.
    WriteBytes(raw, Bytes(67 * 45 * 2, 0x11));
    const std::string good = folder.Path("good.dcm");
    // One shell chain builds every source. A failing tool stops the chain, and the ASSERT ends the
    // test before any case runs.
    ASSERT_TRUE(Shell("convert -seed 2 -size 120x80 plasma:fractal " + folder.Path("good.png") +
                        " && convert " + folder.Path("good.png") + " -interlace PNG " + folder.Path("interlaced.png") +
                        " && cwebp -quiet " + folder.Path("good.png") + " -o " + folder.Path("good.webp") +
                        " && gdcmimg --depth 16 --size 67,45 -i " + raw + " -o " + good +
                        " && gdcmconv --jpegls " + good + " " + folder.Path("good-jpegls.dcm") +
                        " && gdcmconv --jpeg " + good + " " + folder.Path("good-jpeg.dcm")));
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = ReadBytes(folder.Path(c.source));
        ASSERT_FALSE(bytes.empty());
        c.damage(bytes);
        const std::string source(c.source);
        // For example, "good.dcm" gives "bad.dcm". Every case overwrites the previous case's file.
        const std::string path = folder.Path("bad" + source.substr(source.rfind('.')));
        WriteBytes(path, bytes);
        for (const uint32_t flags : {0u, uint32_t(LOADF_REDUCE)}) {
            const PipelineLoad result = LoadThroughPipeline(ProgramPlugins(), path, flags);
            if (c.refused) {
                EXPECT_NE(result.error, IMGERR_OK);
            }
            // Even the cases that may decode must hand back an empty picture whenever they report
            // an error.
            if (result.error != IMGERR_OK) {
                EXPECT_TRUE(result.picture.rgb.empty());
            }
        }
    }
}

}  // namespace
