// What a container reader learns about a clip when it opens it: the video format, the sound
// format, and the index of video frames and sound chunks.
#pragma once

#include "imaging/image_error.h"

#include <array>
#include <cstdint>
#include <vector>

// Results of opening a clip: the image load error codes the load pipeline shows.
constexpr int CLIP_OK = IMGERR_OK;
constexpr int CLIP_OUT_OF_MEMORY = IMGERR_NO_MEMORY;
constexpr int CLIP_CANNOT_READ = IMGERR_CORRUPT;

// A frame that decodes without the frames before it.
constexpr uint32_t kKeyFrameFlag = 0x10;

struct VideoFrameEntry {
    uint32_t flags = 0;   // AVI index flags (kKeyFrameFlag; QuickTime sets it from its sync table)
    int64_t offset = 0;   // where the frame's bytes start in the file
    uint32_t size = 0;    // its length in bytes
    int64_t time_us = 0;  // QuickTime: when it is due, from the time-to-sample table
};

struct SoundChunk {
    int64_t offset = 0;    // where the chunk's bytes start
    uint32_t size = 0;
    int64_t position = 0;  // AVI: sound byte position at which the chunk starts; QuickTime: first sample frame
};

struct SoundFormat {
    uint32_t code = 0;  // AVI: the wave format tag; QuickTime: the four-character compression
    uint16_t channels = 0;
    uint32_t samples_per_second = 0;
    uint32_t average_bytes_per_second = 0;
    uint16_t block_align = 0;        // bytes of one packet of all channels
    uint32_t frames_per_packet = 1;  // QuickTime: 64 for IMA ADPCM, 1 for uncompressed sound
    uint16_t bits_per_sample = 0;
    std::vector<uint8_t> format_block;  // AVI: the stream's format block as stored
};

struct ClipDescription {
    bool sound_present = false;
    bool video_present = false;
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
    bool top_down = false;  // uncompressed AVI rows stored top first (negative bitmap height)
    uint8_t code[4] = {0, 0, 0, 0};
    bool has_palette = false;
    std::array<uint32_t, 256> palette{};  // blue in the lowest byte
    uint32_t microseconds_per_frame = 0;  // AVI only; QuickTime uses per-frame times
    uint32_t time_scale = 0;              // QuickTime: units per second of the frame times
    SoundFormat sound;
    uint32_t sound_bytes_per_frame = 0;   // AVI
    std::vector<VideoFrameEntry> frames;
    std::vector<SoundChunk> sound_chunks;

    uint32_t FrameCount() const { return uint32_t(frames.size()); }
    uint32_t LargestFrame() const
    {
        uint32_t largest = 0;
        for (const VideoFrameEntry& f : frames)
            largest = f.size > largest ? f.size : largest;
        return largest;
    }
    // Frames per second for display; 0 when the clip gives no rate.
    double FrameRate() const;
};
