// nimbalo-tool frames: decodes a clip's frames exactly as the player does and writes them as
// BMP files, or discards them (for timing the decoders).
#include "imaging/bmp_writer.h"
#include "imaging/wide_text.h"
#include "tools/nimbalo-tool/tool_command.h"
#include "video/clip_reader.h"
#include "video/clip_still.h"
#include "video/pixel_formats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct FramesOptions {
    std::string clip;
    std::string out_dir;
    uint32_t from = 0;
    uint32_t count = UINT32_MAX;
    bool rgb565 = false;
    bool discard = false;
};

bool ParseCount(const std::string& text, uint32_t& value)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end || v > UINT32_MAX)
        return false;
    value = uint32_t(v);
    return true;
}

bool ParseOptions(const std::vector<std::string>& args, FramesOptions& o)
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--rgb565")
            o.rgb565 = true;
        else if (args[i] == "--null")
            o.discard = true;
        else if (args[i] == "--from" && i + 1 < args.size())
            { if (!ParseCount(args[++i], o.from)) return false; }
        else if (args[i] == "--count" && i + 1 < args.size())
            { if (!ParseCount(args[++i], o.count)) return false; }
        else if (args[i].rfind("--", 0) == 0)
            return false;
        else
            positional.push_back(args[i]);
    }
    if (positional.size() != 2)
        return false;
    o.clip = positional[0];
    o.out_dir = positional[1];
    return true;
}

// The frame (24-bit, bottom row first) through the program's own BMP writer.
bool WriteFrame(const std::filesystem::path& path, const uint8_t* bgr, int width, int height)
{
    DibImage image;
    if (!FrameToImage(bgr, width, height, image))
        return false;
    const std::u16string name = Utf8ToWide(path.string());
    const bool written = WriteBmpFile(image, name.c_str()) == BmpWriteResult::Ok;
    ReleaseImage(image);
    return written;
}

// A playback frame (5-6-5, top row first) as the 24-bit still layout.
void PlaybackFrameToStill(const std::vector<uint8_t>& frame, std::vector<uint8_t>& still, int width, int height)
{
    const size_t pixels = size_t(width) * height;
    still.resize(pixels * 3);
    std::memcpy(still.data(), frame.data(), pixels * 2);
    Expand565ToBgrInPlace(still.data(), pixels);
    ReverseRows(still.data(), size_t(width) * 3, height);
}

int RunFrames(const std::vector<std::string>& args)
{
    FramesOptions o;
    if (!ParseOptions(args, o)) {
        std::fprintf(stderr, "usage: nimbalo-tool frames CLIP OUTDIR [--from N] [--count N] [--rgb565] [--null]\n");
        return kToolUsage;
    }
    ClipReader reader;
    if (reader.Open(o.clip) != CLIP_OK) {
        std::fprintf(stderr, "nimbalo-tool: cannot read clip '%s'\n", o.clip.c_str());
        return kToolLoadFailed;
    }
    const ClipDescription& clip = reader.Description();
    // Playback decodes to 5-6-5; written frames come from the 24-bit still path unless asked.
    const bool bgr24 = !o.discard && !o.rgb565;
    std::vector<uint8_t> frame(reader.FrameBytes(bgr24), 0);
    std::vector<uint8_t> still;
    if (!o.discard)
        std::filesystem::create_directories(o.out_dir);
    const uint64_t end = std::min<uint64_t>(uint64_t(o.from) + o.count, clip.FrameCount());
    int failures = 0;
    // Inter frames build on their predecessors, so decoding always starts at frame 0.
    for (uint32_t i = 0; i < end; ++i) {
        if (!reader.DecodeFrame(i, frame.data(), bgr24)) {
            std::fprintf(stderr, "nimbalo-tool: frame %u of '%s' does not decode\n", i, o.clip.c_str());
            ++failures;
            continue;
        }
        if (o.discard || i < o.from)
            continue;
        const uint8_t* pixels = frame.data();
        if (!bgr24) {
            PlaybackFrameToStill(frame, still, clip.width, clip.height);
            pixels = still.data();
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05u.bmp", i);
        if (!WriteFrame(std::filesystem::path(o.out_dir) / name, pixels, clip.width, clip.height)) {
            std::fprintf(stderr, "nimbalo-tool: cannot write %s\n", name);
            return kToolLoadFailed;
        }
    }
    return failures ? kToolLoadFailed : kToolOk;
}

const ToolCommandRegistration kFrames({"frames", "frames CLIP OUTDIR [--from N] [--count N] [--rgb565] [--null]",
                                       "decode a clip's video frames as the player does and write them as BMP files "
                                       "(--null discards them, for timing)",
                                       RunFrames});

}  // namespace
