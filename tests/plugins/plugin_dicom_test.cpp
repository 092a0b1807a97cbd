// DICOM files made during the test by GDCM's tools from samples the test chooses, in the common
// transfer syntaxes. Their pixels must be GDCM's own decompression of the file, windowed by the
// file's window centre and width (or its data range), and the window/level record must carry
// the file's sample layout, rescale, data range and default window.
#include "adjust/false_colour_palette.h"
#include "adjust/window_level.h"
#include "imaging/wide_text.h"
#include "tests/plugins/plugin_test_support.h"
#include "tests/imaging/image_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The sample format handed to gdcmimg. The window/level record must report the same values back.
struct Layout {
    int bitsAllocated;
    int bitsStored;
    int highBit;
    bool isSigned;
    int32_t lowest;   // the test's samples run from lowest to highest
    int32_t highest;
};

// Stored sample `index` of a frame in native order, as the layout puts it.
int32_t StoredValue(const std::vector<uint8_t>& frame, size_t index, const Layout& layout)
{
    // 8-bit layouts hold one byte per sample; the others hold two bytes, low byte first.
    uint32_t raw = layout.bitsAllocated == 8 ? frame[index] : frame[2 * index] | uint32_t(frame[2 * index + 1]) << 8;
    // The stored bits end at highBit. For example, 12 stored bits with high bit 11 give a shift of
    // 0 and a mask of 0xFFF.
    raw = (raw >> (layout.highBit + 1 - layout.bitsStored)) & ((1u << layout.bitsStored) - 1);
    // Sign extension: for the CT layout, raw 0xFC00 has bit 15 set and gives 64512 − 65536 =
    // −1024.
    if (layout.isSigned && (raw >> (layout.bitsStored - 1))) return int32_t(raw) - (1 << layout.bitsStored);
    return int32_t(raw);
}

constexpr int kWidth = 67;
constexpr int kHeight = 45;

// A smooth picture with a few extreme samples, written as the raw input of gdcmimg.
std::vector<uint8_t> MakeSamples(const Layout& layout)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // wave stays within 0..1, so every sample lies between lowest and highest.
            const double wave = 0.5 + 0.5 * std::sin(x / 6.0) * std::cos(y / 4.0);
            int32_t v = layout.lowest + int32_t(wave * (layout.highest - layout.lowest));
            // The first two samples are forced to the extremes, so the file's data range is
            // exactly lowest..highest; the tests compare this with dataMin and dataMax.
            if (x == 0 && y == 0) v = layout.lowest;
            if (x == 1 && y == 0) v = layout.highest;
            // Masking keeps the two's-complement bits of negative values: −1024 with 16 stored
            // bits becomes 0xFC00.
            const uint32_t stored = uint32_t(v) & ((1u << layout.bitsStored) - 1);
            // Shifted so that the top stored bit lands on highBit, mirroring StoredValue.
            const uint32_t placed = stored << (layout.highBit + 1 - layout.bitsStored);
            bytes.push_back(uint8_t(placed));
            if (layout.bitsAllocated == 16) bytes.push_back(uint8_t(placed >> 8));
        }
    }
    return bytes;
}

// One generated DICOM file: its layout, the header values to replace, and the transfer syntax to
// convert to.
struct DicomCase {
    const char* name;
    Layout layout;
    const char* tags;        // gdcmanon replacements
    const char* conversion;  // gdcmconv options that give the transfer syntax (and colours)
    bool inverted;           // MONOCHROME1
};

// Window centre 40\400 and width 400\1500 (two windows each), rescale intercept −1024 and slope 1.
// The backslash is doubled once for C++ and once for the shell.
constexpr const char* kCtTags = "--replace 0028,1050=40\\\\400 --replace 0028,1051=400\\\\1500 "
                                "--replace 0028,1052=-1024 --replace 0028,1053=1";
const Layout kCt{16, 16, 15, true, -1024, 3000};
const Layout kTwelveBits{16, 12, 11, false, 0, 4095};

// The second test takes kCases[3], the CT file in JPEG-LS.
const DicomCase kCases[] = {
    {"16-bit CT, explicit little endian", kCt, kCtTags, "", false},
    {"16-bit CT, implicit little endian", kCt, kCtTags, "--implicit", false},
    {"16-bit CT, JPEG lossless", kCt, kCtTags, "--jpeg", false},
    {"16-bit CT, JPEG-LS", kCt, kCtTags, "--jpegls", false},
    {"16-bit CT, JPEG 2000", kCt, kCtTags, "--j2k", false},
    {"16-bit CT, RLE", kCt, kCtTags, "--rle", false},
    {"12-bit, file window", kTwelveBits, "--replace 0028,1050=2048 --replace 0028,1051=1000", "", false},
    {"12-bit, JPEG-LS", kTwelveBits, "--replace 0028,1050=2048 --replace 0028,1051=1000", "--jpegls", false},
    {"12-bit without a window uses the data range", kTwelveBits, "", "", false},
    {"8-bit MONOCHROME1 without a window", {8, 8, 7, false, 10, 200}, "--replace 0028,0004=MONOCHROME1", "", true},
};

struct Fixture {
    std::string file;
    std::vector<uint8_t> decoded;  // GDCM's decompression of the file's pixel data
};

// Pipeline: raw samples, then gdcmimg, then gdcmanon (or a plain copy when there are no tags),
// then gdcmconv to the case's syntax. The result is decompressed again and its pixel data element
// 7fe0,0010 is extracted as the reference. EXPECT lets a failing tool leave the reference short,
// which the caller's ASSERT_GE catches. The same file names are reused for every case.
Fixture MakeDicom(const TempFolder& folder, const DicomCase& c)
{
    const Layout& l = c.layout;
    const std::string raw = folder.Path("samples.raw"), plain = folder.Path("plain.dcm"),
                      tagged = folder.Path("tagged.dcm"), file = folder.Path("slice.dcm"),
                      check = folder.Path("check.dcm"), values = folder.Path("values.raw");
    WriteBytes(raw, MakeSamples(l));
    const std::string format = std::to_string(l.bitsAllocated) + "," + std::to_string(l.bitsStored) + "," +
                               std::to_string(l.highBit);
    EXPECT_TRUE(Shell("gdcmimg --depth " + std::to_string(l.bitsAllocated) + " --sign " + (l.isSigned ? "1" : "0") +
                        " --pf " + format + " --size " + std::to_string(kWidth) + "," + std::to_string(kHeight) +
                        " -i " + raw + " -o " + plain));
    EXPECT_TRUE(Shell(*c.tags ? "gdcmanon --dumb " + std::string(c.tags) + " -i " + plain + " -o " + tagged
                                : "cp " + plain + " " + tagged));
    EXPECT_TRUE(Shell("gdcmconv " + std::string(c.conversion) + " " + tagged + " " + file));
    EXPECT_TRUE(Shell("gdcmconv --raw " + file + " " + check + " && gdcmraw -t 7fe0,0010 -i " + check + " -o " + values));
    return Fixture{file, ReadBytes(values)};
}

// What the window of `state` makes of every decoded sample, top row first.
std::vector<uint8_t> Windowed(const std::vector<uint8_t>& decoded, const Layout& layout, WindowLevelState state,
                              bool inverted)
{
    // Thresholds must be computed before WindowMapValue is used. state is a copy, so the caller's
    // record stays untouched.
    ComputeThresholds(state);
    std::vector<uint8_t> levels;
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
        const uint8_t level = WindowMapValue(state, StoredValue(decoded, i, layout));
        // MONOCHROME1 shows low samples bright, so each level is mirrored.
        levels.push_back(inverted ? uint8_t(255 - level) : level);
    }
    return levels;
}

std::vector<uint8_t> GreyLevels(const RgbPicture& picture)
{
    std::vector<uint8_t> grey;
    // Keeps the first sample of each RGB triple.
    for (size_t i = 0; i < picture.rgb.size(); i += 3) grey.push_back(picture.rgb[i]);
    return grey;
}

TEST(DicomPlugin, GreyFilesLoadAtTheirOwnWindow)
{
    TempFolder folder;
    for (const DicomCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Fixture fixture = MakeDicom(folder, c);
        // Requires at least one whole frame of stored samples; anything less means a tool in
        // MakeDicom failed.
        ASSERT_GE(fixture.decoded.size(), size_t(kWidth) * kHeight * (c.layout.bitsAllocated / 8));

        WindowLevelState state;
        LoadedImage loaded;
        // Pointing windowLevel at state lets the plug-in fill the record while loading.
        loaded.image.windowLevel = &state;
        const std::u16string path = Utf8ToWide(fixture.file);
        ASSERT_TRUE(LoadImageFile(ProgramPlugins(), loaded, path.c_str(), 0)) << loaded.lastError;
        const RgbPicture picture = PictureOf(loaded.image);
        EXPECT_EQ(loaded.bitsPerPixel, 8);
        ReleaseLoadedImage(loaded);

        // The record: layout, rescale and data range of the file.
        EXPECT_EQ(state.bitsAllocated, c.layout.bitsAllocated);
        EXPECT_EQ(state.bitsStored, c.layout.bitsStored);
        EXPECT_EQ(state.highBit, c.layout.highBit);
        EXPECT_EQ(state.signedSamples, c.layout.isSigned ? 1 : 0);
        EXPECT_EQ(state.dataMin, c.layout.lowest);
        EXPECT_EQ(state.dataMax, c.layout.highest);
        EXPECT_EQ(state.applied, 1);
        EXPECT_EQ(state.width, 0);  // no window of the user's

        WindowLevelState expected;
        if (c.layout.isSigned) {  // the CT cases: the first of the file's two windows, in units after the intercept
            EXPECT_EQ(state.defaultCentre, 40);
            EXPECT_EQ(state.defaultWidth, 400);
            EXPECT_EQ(state.rescaleIntercept, -1024.0f);
            expected.rescaleIntercept = -1024.0f;
        } else if (std::string(c.tags).find("1050") != std::string::npos) {
            EXPECT_EQ(state.defaultCentre, 2048);
            EXPECT_EQ(state.defaultWidth, 1000);
        } else {
            // With no window in the file, the default comes from the data range. For 0..4095 this
            // gives centre lround(2047.5) = 2048 and width 4095; the MONOCHROME1 range 10..200
            // gives 105 and 190.
            EXPECT_EQ(state.defaultCentre, int32_t(std::lround((c.layout.lowest + c.layout.highest) / 2.0)));
            EXPECT_EQ(state.defaultWidth, c.layout.highest - c.layout.lowest);
        }
        // expected holds only the window, plus the intercept for CT; all other fields keep their
        // defaults.
        expected.centre = state.defaultCentre;
        expected.width = state.defaultWidth;
        EXPECT_EQ(GreyLevels(picture), Windowed(fixture.decoded, c.layout, expected, c.inverted));
    }
}

TEST(DicomPlugin, TheUsersWindowPaletteAndRawRequestAreHonoured)
{
    TempFolder folder;
    // The CT file in JPEG-LS, so the intercept −1024 applies.
    const Fixture fixture = MakeDicom(folder, kCases[3]);
    const std::u16string path = Utf8ToWide(fixture.file);

    // A window of the user's with a false-colour palette and the negative.
    WindowLevelState state;
    state.centre = 300;
    state.width = 800;
    state.paletteIndex = 2;
    state.negative = 1;
    LoadedImage loaded;
    loaded.image.windowLevel = &state;
    ASSERT_TRUE(LoadImageFile(ProgramPlugins(), loaded, path.c_str(), 0));
    RGBQUAD hotIron[256] = {};
    BuildFalseColourPalette(hotIron, 2);
    // The plug-in's palette must equal the false-colour palette built directly for index 2.
    const RGBQUAD* palette = ImagePalette(loaded.image);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(0, std::memcmp(palette, hotIron, sizeof hotIron));
    WindowLevelState expected;
    expected.centre = 300;
    expected.width = 800;
    expected.rescaleIntercept = -1024.0f;
    // The negative flag inverts the levels, as MONOCHROME1 does.
    std::vector<uint8_t> levels = Windowed(fixture.decoded, kCt, expected, /*inverted=*/true);
    std::vector<uint8_t> indices;
    // The DIB is bottom-up, so row kHeight − 1 − y is the y-th row from the top. The first kWidth
    // bytes of each row are palette indices.
    for (int y = 0; y < kHeight; ++y)
        indices.insert(indices.end(), ImageRow(loaded.image, kHeight - 1 - y), ImageRow(loaded.image, kHeight - 1 - y) + kWidth);
    EXPECT_EQ(indices, levels);
    ReleaseLoadedImage(loaded);

    // Raw: the data range spread over the 256 levels, nothing applied.
    WindowLevelState raw;
    raw.raw = 1;
    raw.paletteIndex = 2;
    // loaded is reused after ReleaseLoadedImage, with a fresh record.
    loaded.image.windowLevel = &raw;
    ASSERT_TRUE(LoadImageFile(ProgramPlugins(), loaded, path.c_str(), 0));
    EXPECT_EQ(raw.applied, 0);
    // In raw mode only the data range matters: −1024..3000 is spread over the 256 levels.
    WindowLevelState range;
    range.raw = 1;
    range.dataMin = kCt.lowest;
    range.dataMax = kCt.highest;
    EXPECT_EQ(GreyLevels(PictureOf(loaded.image)), Windowed(fixture.decoded, kCt, range, false));
    ReleaseLoadedImage(loaded);
}

TEST(DicomPlugin, ColourFilesLoadToGdcmsColours)
{
    TempFolder folder;
    const std::string source = folder.Path("src.ppm"), rgb = folder.Path("rgb.dcm");
    ASSERT_TRUE(Shell("convert -seed 3 -size 57x33 plasma:fractal -depth 8 " + source));
    ASSERT_TRUE(Shell("gdcmimg -i " + source + " -o " + rgb));
    // Each case converts the RGB file, and toRgb brings GDCM's decompression back to interleaved
    // RGB for the reference.
    const struct {
        const char* name;
        const char* conversion;  // from the RGB file
        const char* toRgb;       // GDCM's way back to interleaved RGB samples, after decompression
    } cases[] = {
        {"RGB", "", ""},
        {"RGB in planes", "--raw --planar-configuration 1", "--raw --planar-configuration 0"},
        {"YBR_FULL", "-P YBR_FULL", "-P RGB"},
        {"JPEG baseline", "--jpeg --lossy", ""},
        {"JPEG 2000", "--j2k", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.Path("c.dcm"), plain = folder.Path("plain.dcm"), check = folder.Path("check.dcm"),
                          values = folder.Path("v.raw");
        ASSERT_TRUE(Shell("gdcmconv " + std::string(c.conversion) + " " + rgb + " " + file));
        ASSERT_TRUE(Shell("gdcmconv --raw " + file + " " + plain + " && gdcmconv " + c.toRgb + " " + plain + " " +
                            check + " && gdcmraw -t 7fe0,0010 -i " + check + " -o " + values));
        const PipelineLoad result = LoadThroughPipeline(ProgramPlugins(), file);
        ASSERT_EQ(result.error, IMGERR_OK);
        EXPECT_EQ(result.bitsPerPixel, 24);
        std::vector<uint8_t> expected = ReadBytes(values);
        // 57 × 33 × 3 = 5643 bytes is odd, so the element carries one padding byte, which is
        // dropped before comparing.
        expected.resize(result.picture.rgb.size());  // the element is padded to an even length
        EXPECT_EQ(result.picture.rgb, expected);
    }
}

}  // namespace
