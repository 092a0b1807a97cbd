#include "video/quicktime_parser.h"

#include "video/codec_code.h"
#include "video/quicktime_tables.h"

#include <lqt/lqt.h>
#include <lqt/quicktime.h>

#include <cstring>
#include <memory>

namespace {

// The container library reports through a log callback; a clip that fails to open simply
// fails to load, so its messages are dropped.
void DropLog(lqt_log_level_t, const char*, const char*, void*) {}

struct QuickTimeCloser {
    void operator()(quicktime_t* file) const { quicktime_close(file); }
};
using QuickTimeFile = std::unique_ptr<quicktime_t, QuickTimeCloser>;

constexpr int kTrack = 0;

// Track time to microseconds without overflow: a time near the 64-bit limit times a million
// would wrap.
int64_t Microseconds(int64_t time, uint32_t scale)
{
    const __int128 us = __int128(time) * 1000000 / scale;
    return us > INT64_MAX ? INT64_MAX : us < INT64_MIN ? INT64_MIN : int64_t(us);
}

bool CodeOf(const char* text, uint8_t code[4])
{
    if (!text || std::strlen(text) < 4)
        return false;
    std::memcpy(code, text, 4);
    return true;
}

// Frame times and file positions from the track's tables.
bool IndexVideo(quicktime_t* file, ClipDescription& clip, int64_t file_size)
{
    const int64_t count = quicktime_video_length(file, kTrack);
    if (count <= 0)
        return false;
    clip.frames.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        const long size = quicktime_frame_size(file, long(i), kTrack);
        quicktime_set_video_position(file, i, kTrack);
        quicktime_read_frame_init(file, kTrack);  // moves to the frame's first byte
        const int64_t offset = quicktime_byte_position(file);
        quicktime_read_frame_end(file, kTrack);
        // A sample-size table that points outside the file ends the index there.
        if (size < 0 || offset < 0 || offset + size > file_size)
            break;
        const int64_t time = lqt_get_frame_time(file, kTrack, int(i));
        clip.frames.push_back({0, offset, uint32_t(size), Microseconds(time, clip.time_scale)});
    }
    return !clip.frames.empty();
}

// Key frames carry the AVI index's key-frame flag; a track without a sync table has only key
// frames.
void MarkKeyFrames(quicktime_t* file, ClipDescription& clip)
{
    const bool table = quicktime_has_keyframes(file, kTrack) != 0;
    for (size_t i = 0; i < clip.frames.size(); ++i)
        if (!table || quicktime_get_keyframe_before(file, long(i), kTrack) == long(i))
            clip.frames[i].flags |= kKeyFrameFlag;
}

void ReadSoundFormat(quicktime_t* file, ClipDescription& clip)
{
    if (quicktime_audio_tracks(file) <= 0)
        return;
    uint8_t code[4];
    if (!CodeOf(quicktime_audio_compressor(file, kTrack), code))
        return;
    std::memcpy(&clip.sound.code, code, 4);  // kept for the note a silent clip gives
    const uint32_t value = UpperCaseCode(code);
    // Uncompressed sound in either byte order and IMA ADPCM; other sound is not played and
    // the clip plays silent.
    if (value != CodecCode("RAW ") && value != CodecCode("TWOS") && value != CodecCode("SOWT") &&
        value != CodecCode("IMA4"))
        return;
    clip.sound.channels = uint16_t(quicktime_track_channels(file, kTrack));
    clip.sound.samples_per_second = uint32_t(quicktime_sample_rate(file, kTrack));
    clip.sound.bits_per_sample = uint16_t(quicktime_audio_bits(file, kTrack));
    clip.sound_present = clip.sound.channels > 0 && clip.sound.samples_per_second > 0;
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
    if (in.Error() || in.GetKind() != ClipStream::KIND_LOCAL_FILE || !QuickTimeTablesFit(in))
        return CLIP_CANNOT_READ;
    lqt_set_log_callback(DropLog, nullptr);  // codec look-ups log without a file
    QuickTimeFile file(lqt_open_read_with_log(in.LocalPath().c_str(), DropLog, nullptr));
    if (!file || quicktime_video_tracks(file.get()) <= 0)
        return CLIP_CANNOT_READ;
    quicktime_t* qt = file.get();
    clip.width = quicktime_video_width(qt, kTrack);
    clip.height = quicktime_video_height(qt, kTrack);
    clip.bits_per_pixel = quicktime_video_depth(qt, kTrack);
    const int scale = lqt_video_time_scale(qt, kTrack);
    if (clip.width <= 0 || clip.height <= 0 || scale <= 0 || !CodeOf(quicktime_video_compressor(qt, kTrack), clip.code))
        return CLIP_CANNOT_READ;
    clip.time_scale = uint32_t(scale);
    clip.video_present = true;
    if (clip.bits_per_pixel <= 8) {
        BuildQuickTimeSystemPalette(clip.palette.data());
        clip.has_palette = true;
    }
    try {
        if (!IndexVideo(qt, clip, in.Size()))
            return CLIP_CANNOT_READ;
    } catch (const std::bad_alloc&) {
        clip = ClipDescription{};
        return CLIP_OUT_OF_MEMORY;
    }
    MarkKeyFrames(qt, clip);
    ReadSoundFormat(qt, clip);
    return CLIP_OK;
}
