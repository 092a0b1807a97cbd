// LoadImageFile, LoadImageFrame and LoadMediaFrame: what the caller's LoadedImage holds after
// success and failure, and the window/level settings applied once after a load.
#include "adjust/window_level_state.h"
#include "imaging/bmp_writer.h"
#include "imaging/wide_text.h"
#include "tests/imaging/image_test_support.h"

#include <gtest/gtest.h>

namespace {

// An 8-bit grey BMP whose pixels are 0, 50, 100, 150 (one row).
std::filesystem::path GreyRamp(const TempFolder& folder, int bpp = 8)
{
    DibImage image;
    EXPECT_TRUE(CreateDib(image, bpp, 4, 1));
    const BYTE values[4] = {0, 50, 100, 150};
    BYTE* row = ImageRow(image, 0);
    if (bpp == 8) std::copy_n(values, 4, row);
    else for (int x = 0; x < 4; ++x) std::fill_n(row + 3 * x, 3, values[x]);
    const auto path = folder / ("ramp" + std::to_string(bpp) + ".bmp");
    EXPECT_EQ(WriteBmpFile(image, Utf8ToWide(path.string()).c_str()), BmpWriteResult::Ok);
    ReleaseImage(image);
    return path;
}

std::vector<int> FirstChannel(const DibImage& image)
{
    std::vector<int> values;
    const int step = ImageBitsPerPixel(image) / 8;
    for (int x = 0; x < ImageWidth(image); ++x) values.push_back(ImageRow(image, 0)[x * step]);
    return values;
}

TEST(LoadImageFile, FailuresLeaveAnEmptyImageWithTheCallersWindowLevel)
{
    TempFolder folder;
    WriteBytes(folder / "broken.bmp", {'B', 'M', 1, 2});
    WriteBytes(folder / "noextension", {1, 2, 3});
    WriteBytes(folder / "unknown.xyz", {1, 2, 3});
    struct Case {
        const char* name;
        int32_t error;
    };
    const Case cases[] = {
        {"missing.bmp", IMGERR_OPEN},
        {"broken.bmp", IMGERR_READ},
        {"noextension", IMGERR_NO_READER},
        {"unknown.xyz", IMGERR_NO_READER},
    };
    WindowLevelState state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadResult result;
        result.loaded.image.windowLevel = &state;
        LoadFile(result, GreyRamp(folder));
        ASSERT_EQ(result.error, IMGERR_OK);
        LoadFile(result, folder / c.name);  // replaces the good image
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.loaded.image.header, nullptr);
        EXPECT_EQ(result.loaded.image.bits, nullptr);
        EXPECT_EQ(result.loaded.bitsPerPixel, 0);
        EXPECT_EQ(result.loaded.image.windowLevel, &state);
    }
}

TEST(LoadImageFile, ReloadsTheStoredPathWhenGivenNone)
{
    TempFolder folder;
    LoadResult result;
    LoadFile(result, GreyRamp(folder));
    ASSERT_EQ(result.error, IMGERR_OK);
    ASSERT_TRUE(LoadImageFile(result.registry, result.loaded, nullptr, 0));
    EXPECT_EQ(FirstChannel(result.loaded.image), (std::vector<int>{0, 50, 100, 150}));
    EXPECT_EQ(result.loaded.codec, result.registry.entries[0]);
}

TEST(LoadImageFile, WindowLevelIsAppliedOnceAfterTheLoad)
{
    TempFolder folder;
    struct Case {
        const char* name;
        int bpp;
        int centre, width, palette;
        bool negative, raw, alreadyApplied;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"new entry: unchanged", 8, 0, 0, -1, false, false, false, {0, 50, 100, 150}},
        {"8-bit without palette ignores the negative", 8, 0, 0, -1, true, false, false, {0, 50, 100, 150}},
        {"8-bit Grayscale negative", 8, 0, 0, 0, true, false, false, {255, 205, 155, 105}},
        {"8-bit with an index of no palette stays as it is", 8, 100, 50, -2, true, false, false, {0, 50, 100, 150}},
        {"8-bit with an index past the palettes stays as it is", 8, 100, 50, 8, true, false, false, {0, 50, 100, 150}},
        {"8-bit window L 100 W 50", 8, 100, 50, 0, false, false, false, {0, 0, 128, 255}},
        {"24-bit window L 100 W 50", 24, 100, 50, -1, false, false, false, {0, 0, 128, 255}},
        {"24-bit negative without window", 24, 0, 0, -1, true, false, false, {255, 205, 155, 105}},
        {"raw data is left alone", 24, 100, 50, -1, true, true, false, {0, 50, 100, 150}},
        {"already applied is left alone", 24, 100, 50, -1, true, false, true, {0, 50, 100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowLevelState state;
        state.centre = c.centre;
        state.width = c.width;
        state.paletteIndex = c.palette;
        state.negative = c.negative;
        state.raw = c.raw;
        state.applied = c.alreadyApplied;
        LoadResult result;
        result.loaded.image.windowLevel = &state;
        LoadFile(result, GreyRamp(folder, c.bpp));
        ASSERT_EQ(result.error, IMGERR_OK);
        EXPECT_EQ(FirstChannel(result.loaded.image), c.expected);
        EXPECT_EQ(state.applied, c.raw ? 0 : 1);
    }
}

int32_t CountingFrameLoader(ImageFile&, DibImage& image, int32_t index)
{
    image.spare = uint32_t(index) + 100;
    return IMGERR_OK;
}

TEST(LoadImageFrame, IndexChecksAndTheFrameLoader)
{
    TempFolder folder;
    LoadResult result;
    LoadFile(result, GreyRamp(folder));
    ASSERT_EQ(result.error, IMGERR_OK);
    EXPECT_EQ(LoadImageFrame(result.loaded, 0), IMGERR_NO_FRAME);  // single-frame image
    result.loaded.image.frameLoader = CountingFrameLoader;
    result.loaded.image.frameCount = 3;
    EXPECT_EQ(LoadImageFrame(result.loaded, 2), IMGERR_OK);
    EXPECT_EQ(result.loaded.image.spare, 102u);
    EXPECT_EQ(LoadImageFrame(result.loaded, -1), IMGERR_NO_FRAME);
    // Index equal to the count: refused before the file is opened, even when it is gone.
    CopyWide(result.loaded.path, MAX_PATH, u"/nonexistent/x.tif");
    EXPECT_EQ(LoadImageFrame(result.loaded, 3), IMGERR_NO_FRAME);
    EXPECT_EQ(LoadImageFrame(result.loaded, 1), IMGERR_OPEN);

    MemoryImageFile none({});
    EXPECT_EQ(LoadMediaFrame(result.loaded, none, 1), IMGERR_OK);  // not a clip
}

}  // namespace
