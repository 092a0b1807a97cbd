// Fuzz target: a file as the outside players open it — the MPEG engine's kinds and the mp4
// library's — its first frames decoded, a step back and one past the end, as playback, looping
// and stepping ask.
#include "av_clip.h"
#include "fuzz/memory_file.h"

#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/log.h>
}

namespace {

const char* const kMpegContainers[] = {"mpeg", "mpegvideo", nullptr};
const int kMpegCodecs[] = {AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO, 0};
const char* const kMp4Containers[] = {"mp4", "m4v", "mov", nullptr};
const int kMp4Codecs[] = {AV_CODEC_ID_MPEG4, AV_CODEC_ID_H264, 0};
constexpr int kFramesTried = 4;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = MemoryFileWith(data, size);
    if (path.empty()) return 0;
    for (const AvClipKinds& kinds : {AvClipKinds{kMpegContainers, kMpegCodecs}, AvClipKinds{kMp4Containers, kMp4Codecs}}) {
        AvClip clip;
        if (!clip.Open(path.c_str(), kinds)) continue;
        std::vector<uint16_t> frame(size_t(clip.Width()) * size_t(clip.Height()));
        for (int i = 0; i < kFramesTried && clip.DecodeNext(frame.data()) >= 0; ++i) {}
        clip.SeekToFrame(1, frame.data());
        clip.SeekToFrame(kFramesTried + 1, frame.data());
    }
    return 0;
}
