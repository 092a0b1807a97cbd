/*
 * Turns a clip's stored sound into PCM bytes that the wave-out device can play. OpenSoundTrack
 * checks the clip's sound format and picks a track type, or returns null and may write a note to
 * standard error. AviSoundTrack copies the stored PCM chunks straight through. QuickTimeSoundTrack
 * decodes 4096-frame runs into 16-bit mono and keeps the last run so that neighbouring reads reuse
 * it. Both track types fill the output with silence first, so any byte no chunk supplies stays
 * silent.
 */
#include "video/clip_sound_track.h"

#include "video/codec_code.h"
#include "video/quicktime_sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr size_t kExtensibleSubFormat = 24;  // where the sub-format GUID starts in the block
constexpr uint32_t kMinimumRate = 4000;
constexpr uint32_t kMaximumRate = 192000;

// Block align and byte rate follow from the other fields. For example, 2 channels of 16 bits at
// 44100 Hz give 4 bytes a frame and 176400 bytes a second.
WAVEFORMATEX PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = uint16_t(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// AVI sound as stored: PCM chunks, read across chunk boundaries.
class AviSoundTrack final : public ClipSoundTrack {
public:
    AviSoundTrack(ClipReader& reader, const WAVEFORMATEX& format) : reader_(reader) { format_ = format; }

    bool Read(int64_t position, uint8_t* out, size_t bytes) override
    {
        // Silence is 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
        std::memset(out, format_.wBitsPerSample == 8 ? 0x80 : 0, bytes);
        const std::vector<SoundChunk>& chunks = reader_.Description().sound_chunks;
        // Chunk positions ascend, so upper_bound finds the first chunk that starts after
        // `position`, and the chunk before it is the one that can hold it. For example, with
        // chunks [0,1000) and [1000,2000), a read of 200 bytes at 900 takes 100 bytes from each.
        auto chunk = std::upper_bound(chunks.begin(), chunks.end(), position,
                                      [](int64_t p, const SoundChunk& c) { return p < c.position; });
        if (chunk != chunks.begin()) --chunk;
        for (size_t done = 0; done < bytes && chunk != chunks.end(); ++chunk) {
            const int64_t at = position + int64_t(done);
            // A chunk that does not hold the next needed byte adds nothing, so that byte stays
            // silent.
            if (at < chunk->position || at >= chunk->position + int64_t(chunk->size)) continue;
            const size_t take = std::min<size_t>(bytes - done, size_t(chunk->position + chunk->size - at));
            if (!reader_.Stream().ReadAt(chunk->offset + (at - chunk->position), out + done, take)) return false;
            done += take;
        }
        return true;
    }

private:
    ClipReader& reader_;
};

// QuickTime sound, decoded a run of packets at a time through the clip's stream.
class QuickTimeSoundTrack final : public ClipSoundTrack {
public:
    explicit QuickTimeSoundTrack(ClipReader& reader)
        : reader_(reader), sound_(reader.Description().sound), decoder_(sound_)
    {
        format_ = PcmFormat(1, sound_.samples_per_second, 16);
    }

    bool Read(int64_t position, uint8_t* out, size_t bytes) override
    {
        std::memset(out, 0, bytes);
        auto* mono = reinterpret_cast<int16_t*>(out);
        const std::vector<SoundChunk>& chunks = Chunks();
        // Each mono 16-bit sample frame is 2 bytes, so byte `position` is sample frame `position /
        // 2`. The chunk positions used here count sample frames.
        for (int64_t frame = position / 2, left = int64_t(bytes / 2); left > 0;) {
            auto chunk = std::upper_bound(chunks.begin(), chunks.end(), frame,
                                          [](int64_t f, const SoundChunk& c) { return f < c.position; });
            // A frame before the first chunk leaves the rest of the buffer silent.
            if (chunk == chunks.begin()) return true;
            --chunk;
            const int64_t into = frame - chunk->position;
            // For example, frame 15000 in a chunk that starts at 10000 is 5000 frames in: run 1,
            // offset 904.
            const int64_t unit = into / kUnitFrames;
            if (!DecodeUnit(size_t(chunk - chunks.begin()), unit)) return false;
            const int64_t from = into - unit * kUnitFrames;
            if (from >= int64_t(unit_.size())) return true;  // past the track's end: silence
            const int64_t take = std::min<int64_t>(left, int64_t(unit_.size()) - from);
            std::copy_n(unit_.begin() + from, take, mono);
            mono += take;
            frame += take;
            left -= take;
        }
        return true;
    }

private:
    // Sound is decoded in runs of this many sample frames (whole packets).
    static constexpr int64_t kUnitFrames = 4096;

    const std::vector<SoundChunk>& Chunks() const { return reader_.Description().sound_chunks; }

    bool DecodeUnit(size_t chunk, int64_t unit)
    {
        // The run decoded last is kept, so reads that fall in the same run do not decode again.
        if (chunk == unitChunk_ && unit == unitIndex_) return true;
        const SoundChunk& c = Chunks()[chunk];
        // If each packet holds 64 frames, a run is 64 packets. The last run of a chunk is cut at
        // the chunk's last whole packet.
        const int64_t packetsPerUnit = kUnitFrames / sound_.frames_per_packet;
        const int64_t packetsInChunk = c.size / sound_.block_align;
        const int64_t first = unit * packetsPerUnit;
        const int64_t packets = std::min(packetsPerUnit, packetsInChunk - first);
        if (packets <= 0) {
            // No packets are left at this run, so unit_ is empty and Read treats the rest as
            // silence.
            unit_.clear();
        } else {
            packet_bytes_.resize(size_t(packets) * sound_.block_align);
            if (!reader_.Stream().ReadAt(c.offset + first * sound_.block_align, packet_bytes_.data(), packet_bytes_.size()))
                return false;
            unit_.resize(size_t(packets) * sound_.frames_per_packet);
            // ADPCM state runs on from the unit before, in the same chunk or the one before.
            const bool continued = (chunk == unitChunk_ && unit == unitIndex_ + 1) || (chunk == unitChunk_ + 1 && unit == 0);
            decoder_.Decode(packet_bytes_.data(), size_t(packets), unit_.data(), continued);
        }
        unitChunk_ = chunk;
        unitIndex_ = unit;
        return true;
    }

    ClipReader& reader_;
    const SoundFormat& sound_;
    QuickTimeSoundDecoder decoder_;
    std::vector<uint8_t> packet_bytes_;
    std::vector<int16_t> unit_;
    size_t unitChunk_ = SIZE_MAX;
    int64_t unitIndex_ = -1;
};

// AVI: PCM, also in the extensible block, 8 or 16 bits, one or two channels.
bool PlayableAviFormat(const SoundFormat& s)
{
    // The extensible block counts as PCM when the first two bytes of its sub-format GUID hold the
    // PCM tag, stored low byte first.
    const bool extensiblePcm = s.code == kWaveFormatExtensible && s.format_block.size() >= kExtensibleSubFormat + 2 &&
                               s.format_block[kExtensibleSubFormat] == kWaveFormatPcm &&
                               s.format_block[kExtensibleSubFormat + 1] == 0;
    return (s.code == kWaveFormatPcm || extensiblePcm) && (s.bits_per_sample == 8 || s.bits_per_sample == 16) &&
           (s.channels == 1 || s.channels == 2) && s.samples_per_second >= kMinimumRate &&
           s.samples_per_second <= kMaximumRate;
}

void NoteSilence(const std::string& path, const char* why)
{
    std::fprintf(stderr, "nimbalo: %s: %s; the clip plays without sound\n", path.c_str(), why);
}

std::string CodeText(uint32_t code)
{
    // The code's four bytes are taken lowest first. A byte outside printable ASCII shows as '?',
    // and a zero byte ends the text early.
    char text[5] = {char(code), char(code >> 8), char(code >> 16), char(code >> 24), 0};
    for (char& c : text)
        if (c && (c < 32 || c > 126)) c = '?';
    return text;
}

}  // namespace

int64_t ClipSoundTrack::BytesAt(int64_t us) const
{
    using Wide = unsigned __int128;
    // The product is taken in 128 bits so it cannot overflow, and negative times count as 0. The
    // result is rounded down to whole sample frames: at 176400 bytes a second and 4-byte frames,
    // 1000 us gives 176.4, which becomes 176.
    const Wide bytes = Wide(std::max<int64_t>(us, 0)) * format_.nAvgBytesPerSec / 1000000;
    const uint64_t align = std::max<uint16_t>(format_.nBlockAlign, 1);
    return int64_t(uint64_t(bytes) / align * align);
}

int64_t ClipSoundTrack::TimeUsOf(int64_t position) const
{
    // This is the inverse of BytesAt, truncated toward zero. A byte rate of 0 is treated as 1 to
    // avoid dividing by zero.
    return int64_t(__int128(position) * 1000000 / std::max<uint32_t>(format_.nAvgBytesPerSec, 1));
}

std::unique_ptr<ClipSoundTrack> OpenSoundTrack(ClipReader& reader, const std::string& path)
{
    const ClipDescription& clip = reader.Description();
    if (reader.Container() == ClipContainer::Avi) {
        // The AVI has no sound stream, so the clip plays silent without a note.
        if (clip.sound.format_block.empty()) return nullptr;
        const SoundFormat& s = clip.sound;
        if (!PlayableAviFormat(s)) {
            char why[96];
            std::snprintf(why, sizeof why, "sound in format 0x%04X, %u bits, %u channels is not played", unsigned(s.code),
                          unsigned(s.bits_per_sample), unsigned(s.channels));
            NoteSilence(path, why);
            return nullptr;
        }
        if (!clip.sound_present) return nullptr;  // a sound stream without a single chunk
        // The format is rebuilt as plain PCM, so extensible-block sound reaches the device as
        // ordinary PCM.
        return std::make_unique<AviSoundTrack>(reader, PcmFormat(s.channels, s.samples_per_second, s.bits_per_sample));
    }
    if (clip.sound.code == 0) return nullptr;
    if (!clip.sound_present) {
        // QuickTime sound that is declared but not present is named by its four-character code.
        NoteSilence(path, ("sound in format '" + CodeText(clip.sound.code) + "' is not played").c_str());
        return nullptr;
    }
    return std::make_unique<QuickTimeSoundTrack>(reader);
}
