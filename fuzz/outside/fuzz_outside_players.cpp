// Fuzz target: a file as the outside players open it — the MPEG engine's kinds and the mp4
// library's — its first frames decoded and a step past them, as playback and stepping ask.
#include "av_clip.h"
#include "fuzz/memory_file.h"

#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

// Both players' containers and codecs at once, so that each input is opened once: libavformat
// finds the same container for a file whichever player asks, and it decodes the stream to learn
// its size before either player's choice is made, so no pairing is left out.
const char* const kContainers[] = {"mpeg", "mpegvideo", "mp4", "m4v", "mov", nullptr};
const int kCodecs[] = {AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MPEG4, AV_CODEC_ID_H264, 0};
// A picture of up to a megapixel reaches every path a larger one does; a header declaring more
// would only make each input allocate and clear megabytes of decoder tables and frames.
constexpr int64_t kPixelBudget = int64_t(1) << 17;
// Some decoders size their tables by a header before they check it against the pixel budget, and
// containers size their indexes by the counts they declare, so libav's blocks get a ceiling too:
// a larger one is refused as memory running out, which they report as a damaged file.
constexpr size_t kBlockBudget = size_t(4) * kPixelBudget;
constexpr int kFramesTried = 4;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    av_max_alloc(kBlockBudget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = MemoryFileWith(data, size);
    if (path.empty()) return 0;
    AvClip clip;
    if (!clip.Open(path.c_str(), AvClipKinds{kContainers, kCodecs, kPixelBudget})) return 0;
    std::vector<uint16_t> frame(size_t(clip.Width()) * size_t(clip.Height()));
    for (int i = 0; i < kFramesTried && clip.DecodeNext(frame.data()) >= 0; ++i) {}
    // A step back would reopen the file, which is the open above again; a step forward decodes on.
    clip.SeekToFrame(kFramesTried + 1, frame.data());
    return 0;
}
