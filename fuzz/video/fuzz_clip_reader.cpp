// Fuzz target: a clip as the player opens it (AVI or QuickTime, told apart by their first bytes),
// its first frames decoded in both layouts and its sound track read across its start and end.
// The input lives in an anonymous in-memory file so the reader opens it like any file.
#include "fuzz/memory_file.h"
#include "platform/system/dynamic_library.h"
#include "video/clip_reader.h"
#include "video/clip_sound_track.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFramesTried = 4;
// A file of a few kilobytes may declare a frame of 12 megapixels, and clearing and decoding
// frames of that size took most of a run. Decoding takes the same paths at any size, so larger
// frames are only opened.
constexpr size_t kMostFrameBytes = size_t(4) << 20;
constexpr size_t kSoundBytes = 4096;

}  // namespace

// The player loads and frees the codecs library with every clip. libFuzzer keeps reading the
// library's coverage counters between inputs, so one reference is held for the whole run and
// the counters stay mapped.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LoadLibraryW(u"codecs.dll");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = MemoryFileWith(data, size);
    if (path.empty()) return 0;
    ClipReader reader;
    if (reader.Open(path) != CLIP_OK)
        return 0;
    const uint32_t frames = std::min<uint32_t>(reader.Description().FrameCount(), kFramesTried);
    for (bool bgr24 : {false, true}) {
        const size_t frameBytes = reader.FrameBytes(bgr24);
        if (frameBytes > kMostFrameBytes) continue;
        std::vector<uint8_t> out(frameBytes);
        for (uint32_t f = 0; f < frames; ++f) reader.DecodeFrame(f, out.data(), bgr24);
    }
    if (std::unique_ptr<ClipSoundTrack> track = OpenSoundTrack(reader, path)) {
        std::vector<uint8_t> sound(kSoundBytes);
        for (int64_t at : {int64_t(0), track->BytesAt(INT64_C(1) << 40), int64_t(size)}) track->Read(at, sound.data(), sound.size());
    }
    return 0;
}
