#include "video/clip_sound_track.h"

#include "video/codec_code.h"

#include <lqt/lqt.h>
#include <lqt/quicktime.h>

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
constexpr int kTrack = 0;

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
        std::memset(out, format_.wBitsPerSample == 8 ? 0x80 : 0, bytes);
        const std::vector<SoundChunk>& chunks = reader_.Description().sound_chunks;
        auto chunk = std::upper_bound(chunks.begin(), chunks.end(), position,
                                      [](int64_t p, const SoundChunk& c) { return p < c.position; });
        if (chunk != chunks.begin()) --chunk;
        for (size_t done = 0; done < bytes && chunk != chunks.end(); ++chunk) {
            const int64_t at = position + int64_t(done);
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

void DropLog(lqt_log_level_t, const char*, const char*, void*) {}

// QuickTime sound decoded by the container library, all channels mixed into one.
class QuickTimeSoundTrack final : public ClipSoundTrack {
public:
    ~QuickTimeSoundTrack() override
    {
        if (file_) quicktime_close(file_);
    }

    bool Open(const std::string& hostPath)
    {
        file_ = lqt_open_read_with_log(hostPath.c_str(), DropLog, nullptr);
        if (!file_ || quicktime_audio_tracks(file_) <= 0 || !quicktime_supported_audio(file_, kTrack)) return false;
        const int channels = quicktime_track_channels(file_, kTrack);
        const long rate = quicktime_sample_rate(file_, kTrack);
        if (channels <= 0 || channels > 8 || rate < long(kMinimumRate) || rate > long(kMaximumRate)) return false;
        channels_ = channels;
        length_ = quicktime_audio_length(file_, kTrack);
        format_ = PcmFormat(1, uint32_t(rate), 16);
        return true;
    }

    bool Read(int64_t position, uint8_t* out, size_t bytes) override
    {
        std::memset(out, 0, bytes);
        int64_t sample = position / 2;
        const int64_t count = std::min<int64_t>(int64_t(bytes / 2), std::max<int64_t>(0, length_ - sample));
        if (count <= 0) return true;
        planes_.resize(size_t(channels_));
        for (std::vector<int16_t>& plane : planes_) plane.assign(size_t(count), 0);
        std::vector<int16_t*> pointers;
        for (std::vector<int16_t>& plane : planes_) pointers.push_back(plane.data());
        if (sample != next_ && quicktime_set_audio_position(file_, sample, kTrack) != 0) return false;
        lqt_decode_audio_track(file_, pointers.data(), nullptr, long(count), kTrack);
        next_ = sample + count;
        auto* mono = reinterpret_cast<int16_t*>(out);
        for (int64_t i = 0; i < count; ++i) {
            int32_t sum = 0;
            for (const std::vector<int16_t>& plane : planes_) sum += plane[size_t(i)];
            mono[i] = int16_t(sum / channels_);
        }
        return true;
    }

private:
    quicktime_t* file_ = nullptr;
    int channels_ = 0;
    int64_t length_ = 0;
    int64_t next_ = 0;  // where the library's decoder stands
    std::vector<std::vector<int16_t>> planes_;
};

// AVI: PCM, also in the extensible block, 8 or 16 bits, one or two channels.
bool PlayableAviFormat(const SoundFormat& s)
{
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
    char text[5] = {char(code), char(code >> 8), char(code >> 16), char(code >> 24), 0};
    for (char& c : text)
        if (c && (c < 32 || c > 126)) c = '?';
    return text;
}

}  // namespace

int64_t ClipSoundTrack::BytesAt(int64_t us) const
{
    using Wide = unsigned __int128;
    const Wide bytes = Wide(std::max<int64_t>(us, 0)) * format_.nAvgBytesPerSec / 1000000;
    const uint64_t align = std::max<uint16_t>(format_.nBlockAlign, 1);
    return int64_t(uint64_t(bytes) / align * align);
}

int64_t ClipSoundTrack::TimeUsOf(int64_t position) const
{
    return int64_t(__int128(position) * 1000000 / std::max<uint32_t>(format_.nAvgBytesPerSec, 1));
}

std::unique_ptr<ClipSoundTrack> OpenSoundTrack(ClipReader& reader, const std::string& path)
{
    const ClipDescription& clip = reader.Description();
    ClipContainer container;
    if (!ContainerOf(path, container)) return nullptr;
    if (container == ClipContainer::Avi) {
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
        return std::make_unique<AviSoundTrack>(reader, PcmFormat(s.channels, s.samples_per_second, s.bits_per_sample));
    }
    if (clip.sound.code == 0) return nullptr;
    if (!clip.sound_present) {
        NoteSilence(path, ("sound in format '" + CodeText(clip.sound.code) + "' is not played").c_str());
        return nullptr;
    }
    auto track = std::make_unique<QuickTimeSoundTrack>();
    if (!track->Open(reader.Stream().LocalPath())) {
        NoteSilence(path, "the sound track cannot be decoded");
        return nullptr;
    }
    return track;
}
