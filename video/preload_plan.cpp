#include "video/preload_plan.h"

#include <algorithm>

namespace {

// Sound is fetched this many frames ahead of the picture, as the sound queue plays ahead.
constexpr uint32_t kSoundLeadFrames = 16;

// When each sound chunk starts, in microseconds of the clip; empty without playable timing.
std::vector<int64_t> SoundChunkTimes(const ClipDescription& clip)
{
    std::vector<int64_t> times;
    const bool quickTime = clip.microseconds_per_frame == 0;
    const uint64_t unitsPerSecond = quickTime ? clip.sound.samples_per_second : clip.sound.average_bytes_per_second;
    if (unitsPerSecond == 0) return times;
    for (const SoundChunk& chunk : clip.sound_chunks)
        times.push_back(int64_t(__int128(chunk.position) * 1000000 / int64_t(unitsPerSecond)));
    return times;
}

class Planner {
public:
    Planner(const RemoteFile& file) : file_(file), taken_(size_t(file.BlockCount()), false) {}

    void Add(int64_t offset, uint32_t size)
    {
        if (size == 0 || offset < 0 || offset >= file_.Size()) return;
        const int64_t last = std::min(offset + int64_t(size), file_.Size()) - 1;
        for (int64_t b = offset / RemoteFile::kBlockBytes; b <= last / RemoteFile::kBlockBytes; ++b) {
            if (taken_[size_t(b)] || file_.HasBlock(b)) continue;
            taken_[size_t(b)] = true;
            group_.blocks.push_back(b);
        }
    }

    void Close(uint32_t frames)
    {
        if (group_.blocks.empty() && !groups_.empty()) {
            groups_.back().frames += frames;
        } else {
            group_.frames = frames;
            groups_.push_back(std::move(group_));
        }
        group_ = PreloadGroup{};
    }

    std::vector<PreloadGroup> Take() { return std::move(groups_); }

private:
    const RemoteFile& file_;
    std::vector<bool> taken_;
    PreloadGroup group_;
    std::vector<PreloadGroup> groups_;
};

}  // namespace

std::vector<PreloadGroup> PlanPreload(const ClipDescription& clip, const ClipTimeline& timeline,
                                      const RemoteFile& file, uint32_t preloadMs)
{
    Planner planner(file);
    const uint32_t count = clip.FrameCount();
    const std::vector<int64_t> soundTimes = SoundChunkTimes(clip);
    size_t nextChunk = 0;
    for (uint32_t first = 0; first < count;) {
        const uint32_t last = std::max(first, timeline.FrameAt(timeline.FrameTimeUs(first) + int64_t(preloadMs) * 1000));
        for (uint32_t f = first; f <= last; ++f) planner.Add(clip.frames[f].offset, clip.frames[f].size);
        const int64_t soundEnd = timeline.FrameTimeUs(std::min(last + kSoundLeadFrames, count - 1) + 1);
        for (; nextChunk < soundTimes.size() && soundTimes[nextChunk] < soundEnd; ++nextChunk)
            planner.Add(clip.sound_chunks[nextChunk].offset, clip.sound_chunks[nextChunk].size);
        planner.Close(last - first + 1);
        first = last + 1;
    }
    return planner.Take();
}
