// The `codecs` library through its three exports, bound by name as the program binds them.
#include "codecs/codecs_api.h"
#include "net/clip_stream.h"
#include "tests/video/clip_fixture.h"
#include "video/avi_parser.h"
#include "platform/system/dynamic_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

using namespace clip_fixture;

// Memory as on a device that has little: a request beyond this many bytes fails. The library
// takes its memory through the same operators, so its own allocations fail too.
constexpr size_t kLargestAllocation = size_t(1) << 30;

// Requests above kLargestAllocation, 1 << 30 bytes, get nullptr and so std::bad_alloc. 1073741824
// bytes passes and one more byte throws.
void* operator new(size_t bytes)
{
    // A zero-byte request becomes a one-byte malloc, so even an empty new returns a distinct
    // non-null pointer.
    void* memory = bytes <= kLargestAllocation ? std::malloc(bytes ? bytes : 1) : nullptr;
    if (!memory)
        throw std::bad_alloc();
    return memory;
}
// The pair of the operator above; the compiler cannot see that these pointers came from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
// The sized form ignores the size and frees like the unsized one, so both delete paths match the
// malloc above.
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace {

// SetUp loads the library and resolves the three entry points by name. TearDown calls finish
// before FreeLibrary, because finish_ points into the loaded code.
class CodecsTest : public testing::Test {
protected:
    void SetUp() override
    {
        library_ = LoadLibraryW(u"codecs.dll");
        ASSERT_NE(library_, nullptr);
        init_ = GetProcAs<CodecsInitFn>(library_, "init");
        decode_ = GetProcAs<CodecsDecodeFn>(library_, "decode");
        finish_ = GetProcAs<CodecsFinishFn>(library_, "finish");
        // A fatal failure here skips the test body, but gtest still runs TearDown. This is why
        // TearDown checks each pointer before use.
        ASSERT_TRUE(init_ && decode_ && finish_);
    }
    void TearDown() override
    {
        if (finish_)
            finish_();
        if (library_)
            FreeLibrary(library_);
    }

    // The frames of an AVI clip that ffmpeg makes, as stored.
    std::vector<std::vector<uint8_t>> ClipFrames(const std::string& path)
    {
        ClipStream stream;
        ClipDescription clip;
        std::vector<std::vector<uint8_t>> frames;
        // If opening or parsing fails, the empty vector comes back and the callers' frame-count
        // assertions fail.
        if (!stream.OpenFile(path) || ParseAvi(stream, clip) != CLIP_OK)
            return frames;
        for (const VideoFrameEntry& f : clip.frames) {
            if (f.size == 0)
                continue;  // a dropped frame: the picture repeats
            // The vector is sized first, so data() points at f.size bytes for the read at the
            // frame's file offset.
            frames.emplace_back(f.size);
            stream.ReadAt(f.offset, frames.back().data(), f.size);
        }
        return frames;
    }

    HMODULE library_ = nullptr;
    CodecsInitFn init_ = nullptr;
    CodecsDecodeFn decode_ = nullptr;
    CodecsFinishFn finish_ = nullptr;
};

TEST_F(CodecsTest, OnlyTheThreeEntriesAreExported)
{
    // Neither the plain name nor the second symbol string resolves, so only init, decode and
    // finish are reachable.
    EXPECT_EQ(GetProcAddress(library_, "ConvertYuv420ToRgb565"), nullptr);
    EXPECT_EQ(GetProcAddress(library_, "_Z21ConvertYuv420ToRgb565RK12Yuv420PlanesiiPti"), nullptr);
}

TEST_F(CodecsTest, DecodeWithoutDecoderLeavesBufferAlone)
{
    std::vector<uint8_t> out(64, 0x5A);
    const uint8_t frame[8] = {0, 0, 1, 0xB6, 0, 0, 0, 0};
    // Decoding before any init reports CODECS_DECODE_NOT_OPEN. A 4 by 4 picture with flag 1 needs
    // 48 bytes, well inside the 64-byte buffer.
    EXPECT_EQ(decode_(frame, sizeof frame, out.data(), 4, 4, 1), CODECS_DECODE_NOT_OPEN);
    ASSERT_EQ(init_(CODECS_MP4V, 64, 48), CODECS_OK);
    EXPECT_EQ(finish_(), 0);
    EXPECT_EQ(finish_(), 0);  // harmless twice
    EXPECT_EQ(decode_(frame, sizeof frame, out.data(), 4, 4, 1), CODECS_DECODE_NOT_OPEN);
    // The buffer still holds its 0x5A fill, so neither refused decode wrote to it.
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0x5A));
}

TEST_F(CodecsTest, UnknownCodeIsRefusedAndLeavesNoDecoder)
{
    ASSERT_EQ(init_(CODECS_MP4V, 64, 48), CODECS_OK);
    // A refused init after a successful one does not keep the earlier decoder: the decode below
    // finds none open.
    EXPECT_EQ(init_(0x44495643 /* "CVID" */, 64, 48), CODECS_INIT_UNKNOWN_CODEC);
    uint8_t out[16];
    const uint8_t frame[4] = {0, 0, 1, 0xB6};
    EXPECT_EQ(decode_(frame, sizeof frame, out, 2, 2, 0), CODECS_DECODE_NOT_OPEN);
}

// A C caller cannot catch an exception: memory running out inside the library is a rejected
// frame, never an exception thrown across the entry point.
TEST_F(CodecsTest, AFrameTooLargeForMemoryIsRejected)
{
    ASSERT_EQ(init_(CODECS_MP4V, 64, 48), CODECS_OK);
    const uint8_t frame[4] = {0, 0, 1, 0xB6};  // the length lies: nothing past these is read
    std::vector<uint8_t> out(64 * 48 * 3);
    // The declared length, 2^30 + 1 = 1073741825, still fits in int32_t. A buffer of that size
    // requested through operator new throws, and the entry point must report
    // CODECS_DECODE_REJECTED instead.
    EXPECT_EQ(decode_(frame, int32_t(kLargestAllocation + 1), out.data(), 64, 48, 1), CODECS_DECODE_REJECTED);
}

TEST_F(CodecsTest, EmptyFrameIsRejectedAndDecoderStaysOpen)
{
    const auto frames = ClipFrames(MakeClip("codecs_reject.avi", 64, 48, 1, "-c:v mpeg4 -vtag MP4V"));
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(init_(CODECS_MP4V, 64, 48), CODECS_OK);
    std::vector<uint8_t> out(64 * 48 * 3);
    // A zero length is refused, but the same frame at its real length still decodes, so the
    // refusal left the decoder open.
    EXPECT_EQ(decode_(frames[0].data(), 0, out.data(), 64, 48, 1), CODECS_DECODE_REJECTED);
    EXPECT_EQ(decode_(frames[0].data(), int32_t(frames[0].size()), out.data(), 64, 48, 1), CODECS_OK);
}

// Both layouts follow the fixed-point rule exactly, so they carry the same colours.
TEST_F(CodecsTest, BothLayoutsFollowTheFixedPointRule)
{
    for (const auto& [code, name, encode, w, h] :
         {std::tuple{CODECS_MP4V, "codecs_mpeg4.avi", "-c:v mpeg4 -vtag MP4V", 72, 48},
          std::tuple{CODECS_H263, "codecs_h263.avi", "-c:v h263", 176, 144}}) {
        const std::string path = MakeClip(name, w, h, 3, encode);
        const auto frames = ClipFrames(path);
        // Each reference picture is w*h*3/2 bytes: for 72x48, 3456 luma bytes plus two 864-byte
        // chroma planes make 5184.
        const auto reference = ReferenceFrames(path, "yuv420p", size_t(w) * h * 3 / 2);
        ASSERT_EQ(frames.size(), reference.size()) << name;
        std::vector<uint8_t> bgr(size_t(w) * h * 3), words(size_t(w) * h * 2);
        // Flag 1 asks for 3 bytes per pixel in bgr, flag 0 for 2-byte 5-6-5 words. Each layout
        // gets a fresh init, so frame 0 starts a new decoder.
        for (int flag : {1, 0}) {
            ASSERT_EQ(init_(code, w, h), CODECS_OK);
            for (size_t i = 0; i < frames.size(); ++i) {
                uint8_t* out = flag ? bgr.data() : words.data();
                ASSERT_EQ(decode_(frames[i].data(), int32_t(frames[i].size()), out, w, h, flag), CODECS_OK);
                std::vector<uint8_t> expected;
                ReferenceYuvToBgr(reference[i], w, h, expected);
                if (flag) {
                    // The 3-byte layout must equal the reference conversion byte for byte.
                    EXPECT_TRUE(expected == bgr) << name << " frame " << i;
                    continue;
                }
                bool same = true;
                for (size_t p = 0; p < size_t(w) * h && same; ++p) {
                    const uint8_t* e = &expected[3 * p];
                    // Packs the expected pixel into one word: e[2] in the top five bits, e[1] in
                    // the middle six, e[0] in the low five. For {0xFF, 0x80, 0x10} this gives
                    // 0x1000 | 0x0400 | 0x001F = 0x141F.
                    const uint16_t word = uint16_t((e[2] & 0xF8) << 8 | (e[1] & 0xFC) << 3 | e[0] >> 3);
                    // The word is stored low byte first. The loop stops at the first pixel that
                    // differs.
                    same = words[2 * p] == uint8_t(word) && words[2 * p + 1] == uint8_t(word >> 8);
                }
                EXPECT_TRUE(same) << name << " frame " << i << " (5-6-5)";
            }
        }
    }
}

TEST_F(CodecsTest, NarrowStreamFillsTopLeftAreaOfSameShape)
{
    const std::string path = MakeClip("codecs_narrow.avi", 160, 120, 1, "-c:v mpeg4 -vtag MP4V");
    const auto frames = ClipFrames(path);
    const auto reference = ReferenceFrames(path, "yuv420p", 160 * 120 * 3 / 2);
    ASSERT_EQ(frames.size(), 1u);
    // init takes the buffer's 320x240 size, not the stream's 160x120.
    ASSERT_EQ(init_(CODECS_MP4V, 320, 240), CODECS_OK);
    std::vector<uint8_t> out(320 * 240 * 3, 0xAB);
    ASSERT_EQ(decode_(frames[0].data(), int32_t(frames[0].size()), out.data(), 320, 240, 1), CODECS_OK);
    std::vector<uint8_t> expected;
    ReferenceYuvToBgr(reference[0], 160, 120, expected);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Output is indexed at a 320-pixel stride and the reference at 160. Pixel (10,5) sits
            // at byte 4830 in out and byte 2430 in expected.
            const uint8_t* got = &out[(size_t(y) * 320 + x) * 3];
            if (x < 160 && y < 120) {
                ASSERT_EQ(0, std::memcmp(got, &expected[(size_t(y) * 160 + x) * 3], 3)) << x << "," << y;
            } else {
                // Everything outside the 160x120 corner keeps its 0xAB fill.
                ASSERT_TRUE(got[0] == 0xAB && got[1] == 0xAB && got[2] == 0xAB) << x << "," << y;
            }
        }
    }
}

TEST_F(CodecsTest, FrameWithoutPictureLeavesBufferAlone)
{
    // With B-frames the decoder holds the first picture back until the next one arrives.
    const auto frames = ClipFrames(MakeClip("codecs_delayed.avi", 64, 48, 3, "-c:v mpeg4 -bf 1 -vtag MP4V"));
    ASSERT_GE(frames.size(), 1u);
    ASSERT_EQ(init_(CODECS_MP4V, 64, 48), CODECS_OK);
    // 64*48*2 = 6144 bytes for 5-6-5 words, filled with 0x77 so any write shows.
    std::vector<uint8_t> out(64 * 48 * 2, 0x77);
    EXPECT_EQ(decode_(frames[0].data(), int32_t(frames[0].size()), out.data(), 64, 48, 0), CODECS_OK);
    EXPECT_EQ(out, std::vector<uint8_t>(64 * 48 * 2, 0x77));
}

TEST_F(CodecsTest, SecondInitReplacesOpenDecoder)
{
    const auto frames = ClipFrames(MakeClip("codecs_replace.avi", 176, 144, 1, "-c:v h263"));
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(init_(CODECS_MP4V, 64, 48), CODECS_OK);
    // The second init, at another code and size, must take over from the first.
    ASSERT_EQ(init_(CODECS_H263, 176, 144), CODECS_OK);
    std::vector<uint8_t> out(176 * 144 * 2, 0);
    EXPECT_EQ(decode_(frames[0].data(), int32_t(frames[0].size()), out.data(), 176, 144, 0), CODECS_OK);
    // The check is only that the H.263 decode wrote something into the zeroed buffer.
    EXPECT_NE(out, std::vector<uint8_t>(176 * 144 * 2, 0));
}

TEST_F(CodecsTest, SorensonFramesGoThroughTheIntermediatePicture)
{
    const std::string path = MakeClip("codecs_svq1.mov", 64, 48, 2, "-c:v svq1");
    // An empty path means the clip could not be made.
    ASSERT_FALSE(path.empty());
    // ffmpeg's own 4:1:0 to 4:2:0 resampling differs from the library's, hence a PSNR bound.
    const auto reference = ReferenceFrames(path, "yuv420p", 64 * 48 * 3 / 2);
    // The QuickTime reader is not needed to get at the frames: ffmpeg re-wraps them in AVI.
    const std::string avi = (ScratchFolder() / "codecs_svq1.avi").string();
    // Stream copy re-wraps the frames without re-encoding them. system returning 0 means the
    // conversion succeeded.
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -i '" + path + "' -c:v copy -vtag SVQ1 '" + avi + "'").c_str()), 0);
    const auto frames = ClipFrames(avi);
    ASSERT_EQ(frames.size(), reference.size());
    ASSERT_EQ(init_(CODECS_SVQ1, 64, 48), CODECS_OK);
    std::vector<uint8_t> out(64 * 48 * 3);
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(decode_(frames[i].data(), int32_t(frames[i].size()), out.data(), 64, 48, 1), CODECS_OK);
        std::vector<uint8_t> expected;
        ReferenceYuvToBgr(reference[i], 64, 48, expected);
        // Each frame must come within 30 dB PSNR of the reference, not match it exactly.
        EXPECT_GE(Psnr(expected, out), 30.0) << "frame " << i;
    }
}

}  // namespace
