// Reads a QuickTime movie's atoms through a clip stream: for each track its kind, time scale,
// first sample description and sample tables (time-to-sample, sample-to-chunk, sizes, chunk
// offsets, sync samples). Nothing in the file is trusted: every atom must lie inside its parent
// and inside the file, every table's entries inside its atom, and the number of atoms looked at
// is bounded, so a crafted file costs little time and memory.
#pragma once

#include "net/clip_stream.h"

#include <cstdint>
#include <vector>

struct QuickTimeTimeRun {
    uint32_t count = 0;     // samples in the run
    uint32_t duration = 0;  // each sample's duration, in the track's time scale
};

struct QuickTimeChunkRun {
    uint32_t first_chunk = 0;  // 1-based, as stored
    uint32_t samples = 0;      // samples in each chunk of the run
};

// The fields of a track's first sample description that the readers use.
struct QuickTimeSampleEntry {
    uint8_t code[4] = {0, 0, 0, 0};
    // Video
    int width = 0;
    int height = 0;
    int depth = 0;  // of the first description that gives one
    // Sound
    int channels = 0;
    int bits = 0;
    uint32_t rate = 0;  // samples per second, whole
    int version = 0;
    uint32_t frames_per_packet = 0;  // version 1 and 2 descriptions
    uint32_t bytes_per_frame = 0;    // version 1: one packet of all channels
};

struct QuickTimeTrack {
    uint32_t handler = 0;  // "vide", "soun", … packed as CodecCode packs them
    uint32_t time_scale = 0;
    int header_width = 0;   // from the track header, whole pixels
    int header_height = 0;
    QuickTimeSampleEntry entry;
    std::vector<QuickTimeTimeRun> times;
    std::vector<QuickTimeChunkRun> chunks;
    uint32_t constant_size = 0;  // every sample's size, or 0 when `sizes` holds them
    uint32_t sample_count = 0;
    std::vector<uint32_t> sizes;
    std::vector<int64_t> chunk_offsets;
    bool has_sync_table = false;
    std::vector<uint32_t> sync_samples;  // 1-based sample numbers

    bool IsVideo() const;
    bool IsSound() const;
    // Samples in each chunk, from the sample-to-chunk runs.
    std::vector<uint32_t> SamplesPerChunk() const;
};

// The tracks of the movie in file order. False when the stream holds no readable movie atom
// (or a table runs outside its atom); true with the tracks found otherwise.
bool ReadQuickTimeTracks(ClipStream& in, std::vector<QuickTimeTrack>& tracks);
