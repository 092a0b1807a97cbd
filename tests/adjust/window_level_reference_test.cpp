// Window/level applied by the load pipeline to 8-bit (and a 24-bit) pictures made by ImageMagick, compared
// pixel for pixel with the same mapping computed by ImageMagick's -fx; every palette at a known
// window; the negative.
#include "adjust/false_colour_palette.h"
#include "adjust/window_level_state.h"
#include "tests/imaging/image_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Window {
    int centre, width;
    bool negative;
};

// The display level of each pixel under `w`, by ImageMagick: the pixel's grey level (the
// luminance of its palette colour, truncated), then the window, then the negative.
std::string ReferenceExpression(const Window& w)
{
    const int low = int(w.centre - w.width * 0.5), high = int(w.width * 0.5 + w.centre);
    const std::string scale = std::to_string(256.0 / w.width);
    const std::string lowText = "(" + std::to_string(low) + ")";
    const std::string level = "(x<" + lowText + " ? 0 : (x>=" + std::to_string(high) + " ? 255 : floor((x-" + lowText +
                              ")*" + scale + ")))";
    return "x=floor((299*round(r*255)+587*round(g*255)+114*round(b*255))/1000); " +
           (w.negative ? "(255-" + level + ")/255" : level + "/255");
}

RgbPicture Loaded(const std::filesystem::path& path, const Window& w, int palette)
{
    WindowLevelState state;
    state.centre = w.centre;
    state.width = w.width;
    state.negative = w.negative;
    state.paletteIndex = palette;
    LoadResult result;
    result.loaded.image.windowLevel = &state;
    LoadFile(result, path);
    EXPECT_EQ(result.error, 0) << path;
    return PictureOf(result.loaded.image);
}

TEST(WindowLevelReference, EightBitPicturesMatchImageMagicksMapping)
{
    TempFolder folder;
    const std::string pictures[][2] = {
        {"ramp.bmp", "-size 40x256 gradient:black-white -rotate 90 -type Palette"},
        {"grain.bmp", "-seed 3 -size 61x37 xc:gray +noise Random -colorspace Gray -type Palette"},
        {"rose.bmp", "rose: -colors 200 -type Palette"},  // colours: levels come from the palette
        {"grain24.bmp", "-seed 4 -size 33x20 xc:gray +noise Random -colorspace Gray -type Grayscale"},  // 24 bits
    };
    const Window windows[] = {{128, 256, false}, {100, 50, false}, {90, 64, true}, {200, 32, false}, {128, 512, true}};
    for (const auto& [name, arguments] : pictures) {
        const auto bmp = folder / name;
        ASSERT_TRUE(Shell("convert " + arguments + " BMP3:'" + bmp.string() + "'")) << name;
        for (const Window& w : windows) {
            SCOPED_TRACE(std::string(name) + " L " + std::to_string(w.centre) + " W " + std::to_string(w.width));
            const auto reference = folder / "reference.ppm";
            ASSERT_TRUE(Shell("convert '" + bmp.string() + "' -fx '" + ReferenceExpression(w) + "' -depth 8 ppm:'" +
                              reference.string() + "'"));
            EXPECT_EQ(MaxDifference(Loaded(bmp, w, 0), ReadPpm(reference)), 0);
        }
    }
}

TEST(WindowLevelReference, EveryPaletteAtAKnownWindow)
{
    // An 8-bit ramp of every grey: ImageMagick keeps all 256 when its quantiser does not dither.
    TempFolder folder;
    const auto ramp24 = folder / "ramp24.bmp", ramp = folder / "ramp.bmp";
    ASSERT_TRUE(Shell("convert -size 1x256 gradient:black-white -rotate -90 -type Grayscale BMP3:'" + ramp24.string() + "'"));
    ASSERT_TRUE(Shell("convert '" + ramp24.string() + "' +dither -colors 256 -type Palette -compress None BMP3:'" +
                      ramp.string() + "'"));
    const RgbPicture greys = DecodeWithImageMagick(ramp);
    ASSERT_EQ(greys.width, 256);
    for (int x = 0; x < 256; ++x) ASSERT_EQ(greys.rgb[size_t(x) * 3], x);

    for (int index = 0; index < kFalseColourPaletteCount; ++index) {
        SCOPED_TRACE(index);
        RGBQUAD palette[256];
        BuildFalseColourPalette(palette, index);
        // L 64, W 128: 0 stays black, 64 goes to level 128, 128 and above to 255.
        const RgbPicture picture = Loaded(ramp, {64, 128, false}, index);
        ASSERT_EQ(picture.width, 256);
        for (int v = 0; v < 256; ++v) {
            const RGBQUAD& expected = palette[v >= 128 ? 255 : v * 2];
            ASSERT_EQ(picture.rgb[size_t(v) * 3], expected.rgbRed) << v;
            ASSERT_EQ(picture.rgb[size_t(v) * 3 + 1], expected.rgbGreen) << v;
            ASSERT_EQ(picture.rgb[size_t(v) * 3 + 2], expected.rgbBlue) << v;
        }
    }
    // Colours the palettes are known by, at the window that changes nothing.
    struct Spot {
        int palette, value, red, green, blue;
    };
    const Spot spots[] = {{2, 64, 127, 0, 0}, {2, 160, 255, 64, 0}, {6, 255, 71, 191, 0}, {7, 255, 255, 0, 0}, {0, 77, 77, 77, 77}};
    for (const Spot& s : spots) {
        const RgbPicture picture = Loaded(ramp, {128, 256, false}, s.palette);
        ASSERT_EQ(picture.width, 256);
        const uint8_t* p = &picture.rgb[size_t(s.value) * 3];
        EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{s.red, s.green, s.blue}))
            << "palette " << s.palette << " value " << s.value;
    }
}

}  // namespace
