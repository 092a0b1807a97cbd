#include "tools/nimbalo-tool/clip_info.h"

#include "imaging/image_error.h"
#include "imaging/wide_text.h"
#include "tools/nimbalo-tool/tool_command.h"
#include "video/clip_reader.h"

#include <cstdio>

namespace {

std::string CodeText(const uint8_t code[4])
{
    if (!code[0] && !code[1] && !code[2] && !code[3])
        return "uncompressed";
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += (code[i] >= 32 && code[i] < 127) ? char(code[i]) : '?';
    return "'" + text + "'";
}

std::string SoundText(const ClipDescription& clip, ClipContainer container)
{
    if (!clip.sound_present)
        return "no sound";
    const SoundFormat& s = clip.sound;
    char text[96];
    if (container == ClipContainer::Avi) {
        std::snprintf(text, sizeof text, "wave format 0x%04X, %u ch, %u Hz, %u bit", unsigned(s.code), s.channels,
                      s.samples_per_second, s.bits_per_sample);
    } else {
        const uint8_t code[4] = {uint8_t(s.code), uint8_t(s.code >> 8), uint8_t(s.code >> 16), uint8_t(s.code >> 24)};
        std::snprintf(text, sizeof text, "%s, %u ch, %u Hz, %u bit", CodeText(code).c_str(), s.channels,
                      s.samples_per_second, s.bits_per_sample);
    }
    return text;
}

}  // namespace

bool IsClipPath(const std::string& path)
{
    ClipContainer container;
    return ContainerFromExtension(path, container);
}

int PrintClipInfo(const std::string& path)
{
    ClipContainer container;
    ClipReader reader;
    const int result = ContainerOf(path, container) ? reader.Open(path) : IMGERR_CORRUPT;
    if (result != CLIP_OK) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), WideToUtf8(ImageErrorMessage(result)).c_str());
        return kToolLoadFailed;
    }
    const ClipDescription& clip = reader.Description();
    std::printf("%s\t%s\t%d\t%d\t%d\t%u\t%.3f fps\t%s\t%s\n", path.c_str(),
                container == ClipContainer::Avi ? "AVI Video" : "QuickTime Video", clip.width, clip.height,
                clip.bits_per_pixel, clip.FrameCount(), clip.FrameRate(), CodeText(clip.code).c_str(),
                SoundText(clip, container).c_str());
    return kToolOk;
}
