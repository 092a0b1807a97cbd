// The sound track of an open clip as the wave-out device plays it: PCM in the clip's own format
// for AVI, and 16-bit mono decoded from QuickTime's "raw ", "twos", "sowt" and "ima4". Positions are bytes of that PCM stream from the clip's start.
#pragma once

#include "platform/sound/wave_out.h"
#include "video/clip_reader.h"

#include <cstdint>
#include <memory>
#include <string>

class ClipSoundTrack {
public:
    virtual ~ClipSoundTrack() = default;

    const WAVEFORMATEX& Format() const { return format_; }
    uint32_t BytesPerSecond() const { return format_.nAvgBytesPerSec; }
    // The byte at which the sound due at `us` microseconds starts (whole sample frames).
    int64_t BytesAt(int64_t us) const;
    // Microseconds from the start to byte `position`.
    int64_t TimeUsOf(int64_t position) const;

    // Fills `out` with `bytes` bytes of the track from `position`; silence past its end. False
    // when the clip cannot be read there.
    virtual bool Read(int64_t position, uint8_t* out, size_t bytes) = 0;

protected:
    WAVEFORMATEX format_{};
};

// The playable sound of `reader`'s clip (opened from `path`, named in notes), or null: no sound track, or one
// in a format the player does not play, which is then named on the standard error.
std::unique_ptr<ClipSoundTrack> OpenSoundTrack(ClipReader& reader, const std::string& path);
