// nimbalo-tool convert IN OUT.bmp [...] — loads a picture through the load pipeline exactly as
// the program does and writes the result with the program's BMP writer.
#include "adjust/window_level_state.h"
#include "imaging/bmp_writer.h"
#include "imaging/codec_registry.h"
#include "imaging/codec_state.h"
#include "imaging/image_error.h"
#include "imaging/plugin_loader.h"
#include "imaging/wide_text.h"
#include "tools/nimbalo-tool/tool_command.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct ConvertOptions {
    std::string input;
    std::string output;
    uint32_t flags = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    bool dither12 = false;
    int frame = -1;
    bool adjusted = false;  // a window, palette or negative was asked for
    WindowLevelState windowLevel;
};

bool ParseInt(const std::string& text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || parsed < 0 || parsed > 1 << 20) return false;
    value = int(parsed);
    return true;
}

bool ParseSigned(const std::string& text, int32_t& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || parsed < -(1L << 30) || parsed > 1L << 30) return false;
    value = int32_t(parsed);
    return true;
}

// "--window L,W": the window centre and width, as the Adjust Colors dialog stores them.
bool ParseWindow(const std::string& text, WindowLevelState& state)
{
    const size_t comma = text.find(',');
    return comma != std::string::npos && ParseSigned(text.substr(0, comma), state.centre) &&
           ParseSigned(text.substr(comma + 1), state.width) && state.width > 0;
}

bool ParsePalette(const std::string& text, WindowLevelState& state)
{
    int index = 0;
    if (!ParseInt(text, index) || index > 7) return false;
    state.paletteIndex = index;
    return true;
}

bool ParseScreen(const std::string& text, int& width, int& height)
{
    const size_t x = text.find('x');
    return x != std::string::npos && ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) &&
           width > 0 && height > 0;
}

bool ParseOptions(const std::vector<std::string>& args, ConvertOptions& options)
{
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--reduce") options.flags |= LOADF_REDUCE;
        else if (a == "--fit-screen") options.flags |= LOADF_FIT_SCREEN;
        else if (a == "--fit-double") options.flags |= LOADF_FIT_DOUBLE;
        else if (a == "--dither12") options.dither12 = true;
        else if (a == "--screen" && hasValue) { if (!ParseScreen(args[++i], options.screenWidth, options.screenHeight)) return false; }
        else if (a == "--frame" && hasValue) { if (!ParseInt(args[++i], options.frame)) return false; }
        else if (a == "--window" && hasValue) { if (!ParseWindow(args[++i], options.windowLevel)) return false; options.adjusted = true; }
        else if (a == "--palette" && hasValue) { if (!ParsePalette(args[++i], options.windowLevel)) return false; options.adjusted = true; }
        else if (a == "--negative") { options.windowLevel.negative = 1; options.adjusted = true; }
        else if (a.size() > 1 && a[0] == '-') return false;
        else files.push_back(a);
    }
    if (files.size() != 2) return false;
    options.input = files[0];
    options.output = files[1];
    return true;
}

bool IsBlackAndWhite(const DibImage& image)
{
    const RGBQUAD* p = ImagePalette(image);
    return p[0].rgbRed == 0 && p[0].rgbGreen == 0 && p[0].rgbBlue == 0 && p[1].rgbRed == 255 && p[1].rgbGreen == 255 &&
           p[1].rgbBlue == 255;
}

// The writer keeps to the depths the program saves (1, 8, 24 bits) and writes 1-bit pictures in
// black and white; anything else, and a 1-bit picture of two other colours, is written as its
// 24-bit copy, so the file shows what was loaded.
BmpWriteResult WriteAnyDepth(const DibImage& image, const std::u16string& path)
{
    if (ImageBitsPerPixel(image) != 1 || IsBlackAndWhite(image)) {
        const BmpWriteResult result = WriteBmpFile(image, path.c_str());
        if (result != BmpWriteResult::UnsupportedDepth) return result;
    }
    DibImage copy;
    if (!ScaleToBox(image, nullptr, copy)) return BmpWriteResult::WriteFailed;
    const BmpWriteResult copied = WriteBmpFile(copy, path.c_str());
    ReleaseImage(copy);
    return copied;
}

int Fail(const std::string& name, int32_t error)
{
    std::fprintf(stderr, "%s: %s\n", name.c_str(), WideToUtf8(ImageErrorMessage(error)).c_str());
    return kToolLoadFailed;
}

int RunConvert(const std::vector<std::string>& args)
{
    ConvertOptions options;
    if (!ParseOptions(args, options)) {
        std::fprintf(stderr, "usage: nimbalo-tool convert IN OUT.bmp [--reduce | --fit-screen | --fit-double]"
                             " [--screen WxH] [--dither12] [--frame N] [--window L,W] [--palette N] [--negative]\n");
        return kToolUsage;
    }
    if (options.screenWidth) SetCodecScreenSize(options.screenWidth, options.screenHeight);
    CodecRegistry registry;
    LoadPlugins(registry);
    LoadedImage loaded;
    if (options.adjusted) loaded.image.windowLevel = &options.windowLevel;
    const std::u16string input = Utf8ToWide(options.input);
    int status = kToolOk;
    if (!LoadImageFile(registry, loaded, input.c_str(), options.flags)) {
        status = Fail(options.input, loaded.lastError);
    } else if (options.frame >= 0 && options.frame != 0) {
        if (const int32_t error = LoadImageFrame(loaded, options.frame); error != IMGERR_OK)
            status = Fail(options.input, error);
    }
    if (status == kToolOk) {
        if (options.dither12) Dither12(registry, loaded);
        if (WriteAnyDepth(loaded.image, Utf8ToWide(options.output)) != BmpWriteResult::Ok) {
            std::fprintf(stderr, "%s: cannot write the file\n", options.output.c_str());
            status = kToolLoadFailed;
        }
    }
    ReleaseLoadedImage(loaded);
    return status;
}

const ToolCommandRegistration kConvert({
    "convert",
    "convert IN OUT.bmp [--reduce | --fit-screen | --fit-double] [--screen WxH] [--dither12] [--frame N]\n"
    "      [--window L,W] [--palette N] [--negative]",
    "loads IN as the program does and writes it as a BMP file (1, 8 or 24 bits; other depths, and\n"
    "      1-bit pictures in colours other than black and white, as 24 bits). --reduce: load large\n"
    "      images in reduced size; --fit-screen / --fit-double: reduce to the screen box (factor 1 /\n"
    "      2); --screen: screen size (default 240x320); --dither12: optimise for 12-bit displays;\n"
    "      --frame N: page N of a multi-page image (0 = first); --window L,W: window centre and\n"
    "      width, --palette N: false-colour palette 0-7 (8-bit images), --negative: the\n"
    "      window/level settings the Adjust Colors dialog would store",
    RunConvert,
});

}  // namespace
