// nimbalo-tool info FILE... — what the program's codecs make of each file, one line each.
#include "imaging/codec_registry.h"
#include "imaging/frame_source.h"
#include "imaging/image_error.h"
#include "imaging/plugin_loader.h"
#include "imaging/wide_text.h"
#include "tools/nimbalo-tool/clip_info.h"
#include "tools/nimbalo-tool/tool_command.h"

#include <cstdio>

namespace {

constexpr char16_t kUnknownFormatName[] = u"Unknown Format Name";

int32_t FrameCount(const DibImage& image)
{
    // A sound file is one picture; a clip has its video frames.
    if (!image.frameSource) return image.frameCount;
    return image.frameSource->ClipFrames() > 0 ? image.frameSource->ClipFrames() : 1;
}

int RunInfo(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::fprintf(stderr, "usage: nimbalo-tool info FILE...\n");
        return kToolUsage;
    }
    CodecRegistry registry;
    LoadPlugins(registry);
    int status = kToolOk;
    for (const std::string& name : args) {
        if (IsClipPath(name)) {
            if (PrintClipInfo(name) != kToolOk)
                status = kToolLoadFailed;
            continue;
        }
        const std::u16string path = Utf8ToWide(name);
        LoadedImage loaded;
        if (!LoadImageFile(registry, loaded, path.c_str(), 0)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), WideToUtf8(ImageErrorMessage(loaded.lastError)).c_str());
            status = kToolLoadFailed;
            ReleaseLoadedImage(loaded);
            continue;
        }
        const FormatRow* row = nullptr;
        FindCodec(registry, loaded.path, &row);
        const DibImage& image = loaded.image;
        std::printf("%s\t%s\t%d\t%d\t%d\t%d\t%s\n", name.c_str(),
                    WideToUtf8(row ? row->displayName : kUnknownFormatName).c_str(), ImageWidth(image),
                    ImageHeight(image), loaded.bitsPerPixel, FrameCount(image), WideToUtf8(image.formatText).c_str());
        ReleaseLoadedImage(loaded);
    }
    return status;
}

const ToolCommandRegistration kInfo({
    "info",
    "info FILE...",
    "one line per file, tab-separated: file, format name, width, height, bits per pixel, frame count,\n"
    "      format text (clips: frame rate, codec, sound format); or the program's error message for\n"
    "      that file (on stderr, exit status 1)",
    RunInfo,
});

}  // namespace
