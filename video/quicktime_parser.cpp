#include "video/quicktime_parser.h"

#include "video/codec_code.h"
#include "video/quicktime_atoms.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kMinimumRate = 4000;
constexpr uint32_t kMaximumRate = 192000;
constexpr int kMaximumChannels = 8;
// Apple's IMA ADPCM: packets of 64 samples in 34 bytes per channel.
constexpr uint32_t kImaFramesPerPacket = 64;
constexpr uint32_t kImaBytesPerChannelPacket = 34;
// A track without a time-to-sample table plays at this rate.
constexpr uint32_t kDefaultFramesPerSecond = 15;

// Track time to microseconds without overflow: a time near the 64-bit limit times a million
// would wrap.
int64_t Microseconds(int64_t time, uint32_t scale)
{
    const __int128 us = __int128(time) * 1000000 / scale;
    return us > INT64_MAX ? INT64_MAX : us < INT64_MIN ? INT64_MIN : int64_t(us);
}

const QuickTimeTrack* FirstTrack(const std::vector<QuickTimeTrack>& tracks, bool video)
{
    for (const QuickTimeTrack& track : tracks)
        if (video ? track.IsVideo() : track.IsSound()) return &track;
    return nullptr;
}

// Where each sample lies: chunk offsets plus the sizes of the samples before it in its chunk.
// Calls add(offset, size) in sample order until it answers false; a sample that would reach
// past the file's end ends the walk.
template <typename Add>
void WalkSamples(const QuickTimeTrack& track, int64_t fileSize, Add add)
{
    const std::vector<uint32_t> perChunk = track.SamplesPerChunk();
    uint32_t sample = 0;
    for (size_t chunk = 0; chunk < perChunk.size() && sample < track.sample_count; ++chunk) {
        int64_t offset = track.chunk_offsets[chunk];
        for (uint32_t k = 0; k < perChunk[chunk] && sample < track.sample_count; ++k, ++sample) {
            if (!track.constant_size && sample >= track.sizes.size()) return;
            const uint32_t size = track.constant_size ? track.constant_size : track.sizes[sample];
            if (offset < 0 || offset > fileSize || int64_t(size) > fileSize - offset || !add(offset, size)) return;
            offset += size;
        }
    }
}

// Frame times from the time-to-sample runs; frames past the table keep the last duration.
void TimeFrames(const QuickTimeTrack& track, ClipDescription& clip)
{
    int64_t time = 0;
    uint64_t duration = clip.time_scale / kDefaultFramesPerSecond;
    size_t run = 0;
    uint32_t usedInRun = 0;
    for (VideoFrameEntry& frame : clip.frames) {
        while (run < track.times.size() && usedInRun >= track.times[run].count) {
            ++run;
            usedInRun = 0;
        }
        if (run < track.times.size()) {
            duration = track.times[run].duration;
            ++usedInRun;
        }
        frame.time_us = Microseconds(time, clip.time_scale);
        time += int64_t(duration);
    }
}

void IndexVideo(const QuickTimeTrack& track, ClipDescription& clip, int64_t fileSize)
{
    clip.frames.reserve(std::min<size_t>(track.sample_count, 1u << 20));
    WalkSamples(track, fileSize, [&](int64_t offset, uint32_t size) {
        clip.frames.push_back({0, offset, size, 0});
        return true;
    });
    TimeFrames(track, clip);
    // Key frames carry the AVI index's key-frame flag; a track without a sync table has only
    // key frames.
    if (!track.has_sync_table) {
        for (VideoFrameEntry& frame : clip.frames) frame.flags |= kKeyFrameFlag;
        return;
    }
    for (uint32_t number : track.sync_samples)
        if (number >= 1 && number <= clip.frames.size()) clip.frames[number - 1].flags |= kKeyFrameFlag;
}

// Uncompressed sound in either byte order, 8 or 16 bits, and IMA ADPCM; other sound is not
// played and the clip plays silent.
bool PlayableSound(uint32_t code, int bits)
{
    if (code == CodecCode("IMA4")) return true;
    return (code == CodecCode("RAW ") || code == CodecCode("TWOS") || code == CodecCode("SOWT")) &&
           (bits == 8 || bits == 16);
}

// The sound chunks, each with the first sample frame it holds, cut to whole packets inside
// the file. Old-style tracks time every sample frame as one unit, and their chunk table counts
// sample frames; the others count packets, whose sizes the sample-size table gives.
void IndexSound(const QuickTimeTrack& track, ClipDescription& clip, int64_t fileSize)
{
    const SoundFormat& sound = clip.sound;
    const bool countsFrames = track.times.size() == 1 && track.times[0].duration == 1;
    const std::vector<uint32_t> perChunk = track.SamplesPerChunk();
    int64_t position = 0;
    uint64_t sample = 0;
    for (size_t chunk = 0; chunk < perChunk.size(); ++chunk) {
        const int64_t offset = track.chunk_offsets[chunk];
        const uint64_t n = perChunk[chunk];
        uint64_t bytes = 0;
        if (countsFrames) {
            bytes = (n + sound.frames_per_packet - 1) / sound.frames_per_packet * sound.block_align;
        } else if (track.constant_size) {
            bytes = n * track.constant_size;
        } else {
            for (uint64_t k = 0; k < n && sample + k < track.sizes.size(); ++k) bytes += track.sizes[sample + k];
        }
        sample += n;
        if (offset < 0 || offset >= fileSize) break;
        bytes = std::min<uint64_t>(bytes, uint64_t(fileSize - offset)) / sound.block_align * sound.block_align;
        if (bytes == 0 || bytes > UINT32_MAX) break;
        clip.sound_chunks.push_back({offset, uint32_t(bytes), position});
        position += countsFrames ? int64_t(n) : int64_t(bytes / sound.block_align * sound.frames_per_packet);
    }
}

void ReadSound(const QuickTimeTrack& track, ClipDescription& clip, int64_t fileSize)
{
    const QuickTimeSampleEntry& e = track.entry;
    SoundFormat& sound = clip.sound;
    std::memcpy(&sound.code, e.code, 4);  // kept for the note a silent clip gives
    const uint32_t code = UpperCaseCode(e.code);
    if (!PlayableSound(code, e.bits) || e.channels < 1 || e.channels > kMaximumChannels || e.rate < kMinimumRate ||
        e.rate > kMaximumRate)
        return;
    sound.channels = uint16_t(e.channels);
    sound.samples_per_second = e.rate;
    const bool ima = code == CodecCode("IMA4");
    sound.bits_per_sample = uint16_t(ima ? 16 : e.bits);
    sound.frames_per_packet = ima ? kImaFramesPerPacket : 1;
    sound.block_align = uint16_t(ima ? kImaBytesPerChannelPacket * e.channels : e.channels * e.bits / 8);
    try {
        IndexSound(track, clip, fileSize);
    } catch (const std::bad_alloc&) {
        clip.sound_chunks.clear();
    }
    clip.sound_present = !clip.sound_chunks.empty();
}

}  // namespace

void BuildQuickTimeSystemPalette(uint32_t palette[256])
{
    int i = 0;
    for (int r = 5; r >= 0; --r)
        for (int g = 5; g >= 0; --g)
            for (int b = 5; b >= 0; --b)
                if (r || g || b)
                    palette[i++] = uint32_t(r * 0x33) << 16 | uint32_t(g * 0x33) << 8 | uint32_t(b * 0x33);
    // Ramps use the sixteenths the cube leaves out: EE, DD, BB, AA, 88, 77, 55, 44, 22, 11.
    static const uint8_t ramp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    for (int shift : {16, 8, 0})
        for (uint8_t level : ramp)
            palette[i++] = uint32_t(level) << shift;
    for (uint8_t level : ramp)
        palette[i++] = uint32_t(level) * 0x010101u;
    palette[i] = 0;  // black closes the table at index 255
}

int ParseQuickTime(ClipStream& in, ClipDescription& clip)
{
    clip = ClipDescription{};
    std::vector<QuickTimeTrack> tracks;
    if (!ReadQuickTimeTracks(in, tracks)) return CLIP_CANNOT_READ;
    const QuickTimeTrack* video = FirstTrack(tracks, true);
    if (!video) return CLIP_CANNOT_READ;
    const QuickTimeSampleEntry& e = video->entry;
    clip.width = e.width > 0 ? e.width : video->header_width;
    clip.height = e.height > 0 ? e.height : video->header_height;
    clip.bits_per_pixel = e.depth;
    std::memcpy(clip.code, e.code, 4);
    if (clip.width <= 0 || clip.height <= 0 || video->time_scale == 0 || !e.code[0]) return CLIP_CANNOT_READ;
    clip.time_scale = video->time_scale;
    clip.video_present = true;
    if (clip.bits_per_pixel <= 8) {
        BuildQuickTimeSystemPalette(clip.palette.data());
        clip.has_palette = true;
    }
    try {
        IndexVideo(*video, clip, in.Size());
    } catch (const std::bad_alloc&) {
        clip = ClipDescription{};
        return CLIP_OUT_OF_MEMORY;
    }
    if (clip.frames.empty()) return CLIP_CANNOT_READ;
    if (const QuickTimeTrack* sound = FirstTrack(tracks, false)) ReadSound(*sound, clip, in.Size());
    return CLIP_OK;
}
