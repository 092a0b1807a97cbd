// Fuzz target: a file as the outside players open it — the MPEG engine's kinds and the mp4
// library's — its first frame decoded and a step to the next, as playback and stepping ask.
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
// A picture of up to the handheld's own screen, 320 x 240, reaches every path a larger one does.
// A larger budget costs more than it finds: under the address checker every block above 128 KB
// is mapped and cleared afresh, and at a megapixel the rate fell to about 700 executions a second.
constexpr int64_t kPixelBudget = 320 * 240;
// Some decoders size their tables by a header before they check it against the pixel budget, and
// containers size their indexes by the counts they declare, so libav's blocks get a ceiling too:
// a larger one is refused as memory running out, which they report as a damaged file.
constexpr size_t kBlockBudget = size_t(4) * kPixelBudget;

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
    // One clip for the run, as the mp4 library keeps one: its scaler is reused across inputs of
    // the same size and pixel format.
    static AvClip clip;
    if (!clip.Open(path.c_str(), AvClipKinds{kContainers, kCodecs, kPixelBudget})) return 0;
    std::vector<uint16_t> frame(size_t(clip.Width()) * size_t(clip.Height()));
    // The first frame and a step to the next, which meets the predicted frames too. A step back
    // would reopen the file, which is the open above again.
    if (clip.DecodeNext(frame.data()) >= 0) clip.SeekToFrame(2, frame.data());
    // Closed here, not by the next open, so that each input frees what it took.
    clip.Close();
    return 0;
}
