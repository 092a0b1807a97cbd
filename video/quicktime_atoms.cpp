#include "video/quicktime_atoms.h"

#include "platform/system/little_endian.h"
#include "video/codec_code.h"

#include <cstring>
#include <new>

namespace {

// A real movie has a handful of atoms at each level; a file of millions of tiny ones is not
// walked to its end.
constexpr int kMaxAtomsPerLevel = 4096;
// Tables larger than this are refused rather than read into memory.
constexpr int64_t kMaxTableBytes = int64_t(256) << 20;
constexpr size_t kTableHeaderBytes = 8;  // version, flags, entry count
constexpr size_t kVideoEntryBytes = 86;
constexpr size_t kSoundEntryBytes = 36;
constexpr size_t kSoundEntryV1Bytes = 52;
constexpr size_t kSoundEntryV2Bytes = 72;

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint64_t Be64(const uint8_t* p) { return uint64_t(Be32(p)) << 32 | Be32(p + 4); }

struct Atom {
    uint32_t type = 0;  // the four characters, packed as CodecCode packs them
    int64_t body = 0;
    int64_t end = 0;
};

using Bytes = std::vector<uint8_t>;

class MovieReader {
public:
    MovieReader(ClipStream& in, std::vector<QuickTimeTrack>& tracks) : in_(in), tracks_(tracks) {}

    bool Read()
    {
        bool found = false;
        const bool fits = Walk(0, in_.Size(), true, [&](const Atom& atom) {
            if (atom.type != CodecCode("moov") || found) return true;
            found = true;
            return Walk(atom.body, atom.end, false, [&](const Atom& child) {
                return child.type != CodecCode("trak") || ReadTrack(child);
            });
        });
        return fits && found;
    }

private:
    // Visits the atoms between begin and end; false when one does not fit or a visit fails.
    template <typename Visit>
    bool Walk(int64_t begin, int64_t end, bool topLevel, Visit visit)
    {
        int count = 0;
        for (int64_t at = begin; end - at >= 8 && count < kMaxAtomsPerLevel; ++count) {
            uint8_t header[16];
            if (!in_.ReadAt(at, header, 8)) return false;
            uint64_t size = Be32(header);
            Atom atom;
            atom.type = LoadLe32(header + 4);
            atom.body = at + 8;
            if (size == 1) {  // a 64-bit size follows
                if (end - at < 16 || !in_.ReadAt(at + 8, header + 8, 8)) return false;
                size = Be64(header + 8);
                atom.body += 8;
            } else if (size == 0) {  // to the end of the enclosing space
                size = uint64_t(end - at);
            }
            if (size < uint64_t(atom.body - at)) return false;
            // A top-level atom cut short by the end of the file (a clip cut in the middle) is
            // read as far as it goes; inside the movie every atom must fit its parent.
            if (size > uint64_t(end - at)) {
                if (!topLevel) return false;
                size = uint64_t(end - at);
            }
            atom.end = at + int64_t(size);
            if (!visit(atom)) return false;
            at = atom.end;
        }
        return true;
    }

    bool Body(const Atom& atom, Bytes& out)
    {
        const int64_t length = atom.end - atom.body;
        if (length > kMaxTableBytes) return false;
        try {
            out.resize(size_t(length));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return length == 0 || in_.ReadAt(atom.body, out.data(), out.size());
    }

    // The entry count of a table, checked against the bytes its atom holds.
    static bool TableCount(const Bytes& body, size_t entryBytes, uint32_t& count, size_t headerBytes = kTableHeaderBytes)
    {
        if (body.size() < headerBytes) return false;
        count = Be32(body.data() + headerBytes - 4);
        return count <= (body.size() - headerBytes) / entryBytes;
    }

    bool ReadTrack(const Atom& trak)
    {
        QuickTimeTrack track;
        const bool read = Walk(trak.body, trak.end, false, [&](const Atom& atom) {
            if (atom.type == CodecCode("tkhd")) return ReadTrackHeader(atom, track);
            if (atom.type == CodecCode("mdia")) return ReadMedia(atom, track);
            return true;
        });
        if (!read) return false;
        try {
            tracks_.push_back(std::move(track));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    bool ReadTrackHeader(const Atom& atom, QuickTimeTrack& track)
    {
        Bytes body;
        if (!Body(atom, body) || body.empty()) return false;
        const size_t width = body[0] == 1 ? 88 : 76;  // after the times, layer, volume and matrix
        if (body.size() >= width + 8) {
            track.header_width = int(Be32(&body[width]) >> 16);
            track.header_height = int(Be32(&body[width + 4]) >> 16);
        }
        return true;
    }

    bool ReadMedia(const Atom& mdia, QuickTimeTrack& track)
    {
        return Walk(mdia.body, mdia.end, false, [&](const Atom& atom) {
            Bytes body;
            if (atom.type == CodecCode("mdhd")) {
                if (!Body(atom, body) || body.empty()) return false;
                const size_t scale = body[0] == 1 ? 20 : 12;
                if (body.size() < scale + 4) return false;
                track.time_scale = Be32(&body[scale]);
            } else if (atom.type == CodecCode("hdlr")) {
                if (!Body(atom, body) || body.size() < 12) return false;
                track.handler = LoadLe32(&body[8]);
            } else if (atom.type == CodecCode("minf")) {
                return ReadMediaInformation(atom, track);
            }
            return true;
        });
    }

    bool ReadMediaInformation(const Atom& minf, QuickTimeTrack& track)
    {
        return Walk(minf.body, minf.end, false, [&](const Atom& atom) {
            // The media header says what the track is when the handler does not.
            if (atom.type == CodecCode("vmhd") && !track.handler) track.handler = CodecCode("vide");
            if (atom.type == CodecCode("smhd") && !track.handler) track.handler = CodecCode("soun");
            if (atom.type != CodecCode("stbl")) return true;
            return Walk(atom.body, atom.end, false, [&](const Atom& table) { return ReadTable(table, track); });
        });
    }

    bool ReadTable(const Atom& atom, QuickTimeTrack& track)
    {
        const uint32_t type = atom.type;
        if (type != CodecCode("stsd") && type != CodecCode("stts") && type != CodecCode("stsc") &&
            type != CodecCode("stsz") && type != CodecCode("stco") && type != CodecCode("co64") &&
            type != CodecCode("stss"))
            return true;
        Bytes body;
        if (!Body(atom, body)) return false;
        uint32_t count = 0;
        try {
            if (type == CodecCode("stsd")) return ReadDescriptions(body, track.entry);
            if (type == CodecCode("stts")) {
                if (!TableCount(body, 8, count)) return false;
                track.times.resize(count);
                for (uint32_t i = 0; i < count; ++i)
                    track.times[i] = {Be32(&body[8 + 8 * i]), Be32(&body[12 + 8 * i])};
            } else if (type == CodecCode("stsc")) {
                if (!TableCount(body, 12, count)) return false;
                track.chunks.resize(count);
                for (uint32_t i = 0; i < count; ++i)
                    track.chunks[i] = {Be32(&body[8 + 12 * i]), Be32(&body[12 + 12 * i])};
            } else if (type == CodecCode("stsz")) {
                if (body.size() < 12) return false;
                track.constant_size = Be32(&body[4]);
                track.sample_count = Be32(&body[8]);
                // One size for every frame: the file must be able to hold them all. A sound
                // track's count is only used as far as the file goes, so a cut clip still plays.
                if (track.constant_size != 0 && !track.IsSound() &&
                    track.sample_count > uint64_t(in_.Size()) / track.constant_size)
                    return false;
                if (track.constant_size == 0) {
                    if (!TableCount(body, 4, count, 12)) return false;
                    track.sizes.resize(count);
                    for (uint32_t i = 0; i < count; ++i) track.sizes[i] = Be32(&body[12 + 4 * i]);
                }
            } else if (type == CodecCode("stco") || type == CodecCode("co64")) {
                const size_t entry = type == CodecCode("co64") ? 8 : 4;
                if (!TableCount(body, entry, count)) return false;
                track.chunk_offsets.resize(count);
                for (uint32_t i = 0; i < count; ++i) {
                    const uint8_t* p = &body[8 + entry * i];
                    track.chunk_offsets[i] = entry == 8 ? int64_t(Be64(p) & INT64_MAX) : int64_t(Be32(p));
                }
            } else {
                if (!TableCount(body, 4, count)) return false;
                track.has_sync_table = true;
                track.sync_samples.resize(count);
                for (uint32_t i = 0; i < count; ++i) track.sync_samples[i] = Be32(&body[8 + 4 * i]);
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // The first description's code and formats; the depth of the first one that has one.
    static bool ReadDescriptions(const Bytes& body, QuickTimeSampleEntry& entry)
    {
        uint32_t count = 0;
        if (!TableCount(body, 16, count)) return false;
        size_t at = kTableHeaderBytes;
        for (uint32_t i = 0; i < count && body.size() - at >= 8; ++i) {
            const size_t size = Be32(&body[at]);
            if (size < 8 || size > body.size() - at) return false;
            const uint8_t* d = &body[at];
            if (i == 0) {
                std::memcpy(entry.code, d + 4, 4);
                if (size >= kVideoEntryBytes) {
                    entry.width = Be16(d + 32);
                    entry.height = Be16(d + 34);
                }
                ReadSoundEntry(d, size, entry);
            }
            if (entry.depth == 0 && size >= kVideoEntryBytes) entry.depth = Be16(d + 82);
            at += size;
        }
        return true;
    }

    // Sound fields, by the description's version: 16.16 rate in versions 0 and 1, packet sizes
    // in version 1, a floating-point rate and 32-bit counts in version 2.
    static void ReadSoundEntry(const uint8_t* d, size_t size, QuickTimeSampleEntry& entry)
    {
        if (size < kSoundEntryBytes) return;
        entry.version = Be16(d + 16);
        if (entry.version == 2) {
            if (size < kSoundEntryV2Bytes) return;
            double rate;
            const uint64_t bits = Be64(d + 40);
            std::memcpy(&rate, &bits, sizeof rate);
            entry.rate = rate >= 1 && rate < 1e7 ? uint32_t(rate) : 0;
            entry.channels = int(Be32(d + 48) & 0xFFFF);
            entry.bits = int(Be32(d + 56) & 0xFFFF);
            entry.bytes_per_frame = Be32(d + 64);
            entry.frames_per_packet = Be32(d + 68);
            return;
        }
        entry.channels = Be16(d + 24);
        entry.bits = Be16(d + 26);
        entry.rate = Be32(d + 32) >> 16;
        if (entry.version == 1 && size >= kSoundEntryV1Bytes) {
            entry.frames_per_packet = Be32(d + 36);
            entry.bytes_per_frame = Be32(d + 44);
        }
    }

    ClipStream& in_;
    std::vector<QuickTimeTrack>& tracks_;
};

}  // namespace

bool QuickTimeTrack::IsVideo() const { return handler == CodecCode("vide"); }
bool QuickTimeTrack::IsSound() const { return handler == CodecCode("soun"); }

std::vector<uint32_t> QuickTimeTrack::SamplesPerChunk() const
{
    std::vector<uint32_t> counts(chunk_offsets.size(), 0);
    for (size_t run = 0; run < chunks.size(); ++run) {
        // Runs go forward through the chunks; a run that steps back ends the table.
        if (run > 0 && chunks[run].first_chunk <= chunks[run - 1].first_chunk) break;
        const uint64_t first = chunks[run].first_chunk;
        const bool followed = run + 1 < chunks.size() && chunks[run + 1].first_chunk > first;
        const uint64_t last = followed ? chunks[run + 1].first_chunk : counts.size() + 1;
        for (uint64_t chunk = first; chunk < last && chunk >= 1 && chunk <= counts.size(); ++chunk)
            counts[chunk - 1] = chunks[run].samples;
    }
    return counts;
}

bool ReadQuickTimeTracks(ClipStream& in, std::vector<QuickTimeTrack>& tracks)
{
    tracks.clear();
    return !in.Error() && MovieReader(in, tracks).Read();
}
