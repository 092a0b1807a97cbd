#include "video/avi_parser.h"

#include "platform/system/little_endian.h"
#include "video/codec_code.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t ID_RIFF = CodecCode("RIFF");
constexpr uint32_t ID_LIST = CodecCode("LIST");
constexpr uint32_t ID_HDRL = CodecCode("hdrl");
constexpr uint32_t ID_MOVI = CodecCode("movi");
constexpr uint32_t ID_IDX1 = CodecCode("idx1");
constexpr uint32_t ID_AVIH = CodecCode("avih");
constexpr uint32_t ID_STRL = CodecCode("strl");
constexpr uint32_t ID_STRH = CodecCode("strh");
constexpr uint32_t ID_STRF = CodecCode("strf");
constexpr uint32_t TYPE_VIDEO = CodecCode("vids");
constexpr uint32_t TYPE_SOUND = CodecCode("auds");
// The two letters after a chunk's stream number.
constexpr uint16_t KIND_DIB = 'd' | 'b' << 8;
constexpr uint16_t KIND_COMPRESSED = 'd' | 'c' << 8;
constexpr uint16_t KIND_INDEO = 'i' | 'v' << 8;
constexpr uint16_t KIND_WAVE = 'w' | 'b' << 8;

constexpr int64_t kMinimumFileSize = 13;
constexpr int64_t kChunkHeaderBytes = 8;
constexpr size_t kIndexEntryBytes = 16;
constexpr size_t kBitmapHeaderBytes = 40;
constexpr size_t kWaveFormatBytes = 16;
// The header list is a few kilobytes (plus reserved space); anything larger is not read whole.
constexpr size_t kMaxHeaderListBytes = 1 << 22;
constexpr uint32_t kDefaultMicrosecondsPerFrame = 1000000 / 15;


struct Chunk {
    uint32_t id = 0;
    int64_t data = 0;  // first byte after the header
    int64_t end = 0;   // end of the data, kept inside the parent
    int64_t next = 0;  // the following chunk (data padded to an even length)
};

// A chunk header read from bytes in memory or from the file, clamped to its parent's end.
Chunk MakeChunk(uint32_t id, uint32_t size, int64_t position, int64_t parent_end)
{
    Chunk c;
    c.id = id;
    c.data = position + kChunkHeaderBytes;
    c.end = std::min(c.data + int64_t(size), parent_end);
    c.next = std::min(c.data + int64_t(size) + (size & 1), parent_end);
    return c;
}

// Stream number from the two digits that start a data chunk's id, or -1.
int StreamOf(uint32_t id)
{
    const int tens = int(id & 0xFF) - '0';
    const int units = int((id >> 8) & 0xFF) - '0';
    if (tens < 0 || tens > 9 || units < 0 || units > 9)
        return -1;
    return tens * 10 + units;
}

class AviParser {
public:
    AviParser(ClipStream& in, ClipDescription& clip) : in_(in), clip_(clip) {}
    int Parse();

private:
    bool ReadChunk(int64_t position, int64_t parent_end, Chunk& chunk);
    void ParseHeaderList(const Chunk& list);
    void ParseStreamList(const uint8_t* data, size_t size, int stream);
    void ParseVideoFormat(const uint8_t* data, size_t size);
    void ParseSoundFormat(const uint8_t* data, size_t size);
    bool IndexFromIdx1();
    void IndexFromMovi(int64_t begin, int64_t end);
    void AddEntry(uint32_t id, uint32_t flags, int64_t chunk_position, uint32_t size);
    void FinishFormats();

    ClipStream& in_;
    ClipDescription& clip_;
    int64_t file_size_ = 0;
    int64_t movi_ = -1;
    Chunk idx1_;
    bool has_idx1_ = false;
    bool has_header_list_ = false;
    uint32_t total_frames_ = 0;
    uint32_t video_rate_ = 0;
    uint32_t video_scale_ = 0;
    int video_stream_ = -1;
    int sound_stream_ = -1;
    int64_t sound_position_ = 0;
};

bool AviParser::ReadChunk(int64_t position, int64_t parent_end, Chunk& chunk)
{
    uint8_t header[kChunkHeaderBytes];
    if (position + kChunkHeaderBytes > parent_end || !in_.ReadAt(position, header, sizeof header))
        return false;
    chunk = MakeChunk(LoadLe32(header), LoadLe32(header + 4), position, parent_end);
    return true;
}

void AviParser::ParseVideoFormat(const uint8_t* p, size_t size)
{
    if (size < kBitmapHeaderBytes)
        return;
    const uint32_t header_size = std::max<uint32_t>(LoadLe32(p), kBitmapHeaderBytes);
    clip_.width = int32_t(LoadLe32(p + 4));
    clip_.height = int32_t(LoadLe32(p + 8));
    clip_.bits_per_pixel = LoadLe16(p + 14);
    std::memcpy(clip_.code, p + 16, 4);
    // Only uncompressed bitmaps may be stored top-down, which a negative height says.
    if (LoadLe32(p + 16) == 0 && clip_.height < 0 && clip_.height != INT32_MIN) {
        clip_.height = -clip_.height;
        clip_.top_down = true;
    }
    const uint32_t colours_used = LoadLe32(p + 32);
    if (colours_used >= 1 && colours_used <= 256 && header_size <= size) {
        const size_t entries = std::min<size_t>(colours_used, (size - header_size) / 4);
        for (size_t i = 0; i < entries; ++i)
            clip_.palette[i] = LoadLe32(p + header_size + 4 * i) & 0x00FFFFFF;
        clip_.has_palette = entries > 0;
    }
    // Uncompressed rows are as long as the depth says: a depth no bitmap has leaves no video.
    const uint16_t depth = uint16_t(clip_.bits_per_pixel);
    const bool bitmap_depth = depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    clip_.video_present = clip_.width > 0 && clip_.height > 0 && (LoadLe32(p + 16) != 0 || bitmap_depth);
}

void AviParser::ParseSoundFormat(const uint8_t* p, size_t size)
{
    if (size < kWaveFormatBytes)
        return;
    SoundFormat& s = clip_.sound;
    s.code = LoadLe16(p);
    s.channels = LoadLe16(p + 2);
    s.samples_per_second = LoadLe32(p + 4);
    s.average_bytes_per_second = LoadLe32(p + 8);
    s.block_align = LoadLe16(p + 12);
    s.bits_per_sample = LoadLe16(p + 14);
    s.format_block.assign(p, p + size);
}

void AviParser::ParseStreamList(const uint8_t* data, size_t size, int stream)
{
    uint32_t type = 0;
    for (size_t pos = 0; pos + kChunkHeaderBytes <= size;) {
        const uint32_t id = LoadLe32(data + pos);
        const size_t length = std::min<size_t>(LoadLe32(data + pos + 4), size - pos - kChunkHeaderBytes);
        const uint8_t* body = data + pos + kChunkHeaderBytes;
        if (id == ID_STRH && length >= 28) {
            type = LoadLe32(body);
            if (type == TYPE_VIDEO && video_stream_ < 0) {
                video_scale_ = LoadLe32(body + 20);
                video_rate_ = LoadLe32(body + 24);
            }
        } else if (id == ID_STRF) {
            if (type == TYPE_VIDEO && video_stream_ < 0) {
                video_stream_ = stream;
                ParseVideoFormat(body, length);
            } else if (type == TYPE_SOUND && sound_stream_ < 0) {
                sound_stream_ = stream;
                ParseSoundFormat(body, length);
            }
        }
        pos += kChunkHeaderBytes + length + (length & 1);
    }
}

void AviParser::ParseHeaderList(const Chunk& list)
{
    const size_t size = size_t(std::min<int64_t>(list.end - list.data - 4, kMaxHeaderListBytes));
    std::vector<uint8_t> data(size);
    if (!in_.ReadAt(list.data + 4, data.data(), size))
        return;
    int stream = 0;
    for (size_t pos = 0; pos + kChunkHeaderBytes <= size;) {
        const uint32_t id = LoadLe32(&data[pos]);
        const size_t length = std::min<size_t>(LoadLe32(&data[pos + 4]), size - pos - kChunkHeaderBytes);
        const uint8_t* body = &data[pos + kChunkHeaderBytes];
        if (id == ID_AVIH && length >= 20) {
            clip_.microseconds_per_frame = LoadLe32(body);
            total_frames_ = LoadLe32(body + 16);
        } else if (id == ID_LIST && length >= 4 && LoadLe32(body) == ID_STRL) {
            ParseStreamList(body + 4, length - 4, stream++);
        }
        pos += kChunkHeaderBytes + length + (length & 1);
    }
}

void AviParser::AddEntry(uint32_t id, uint32_t flags, int64_t chunk_position, uint32_t size)
{
    const int stream = StreamOf(id);
    const uint16_t kind = uint16_t(id >> 16);
    const int64_t data = chunk_position + kChunkHeaderBytes;
    // An entry pointing outside the file is dropped rather than read later.
    if (stream < 0 || chunk_position < 0 || data + int64_t(size) > file_size_)
        return;
    const size_t cap = total_frames_ ? total_frames_ : std::numeric_limits<size_t>::max();
    if (stream == video_stream_ && (kind == KIND_DIB || kind == KIND_COMPRESSED || kind == KIND_INDEO)) {
        if (clip_.frames.size() < cap)
            clip_.frames.push_back({flags, data, size, 0});
    } else if (stream == sound_stream_ && kind == KIND_WAVE) {
        if (clip_.sound_chunks.size() < cap) {
            clip_.sound_chunks.push_back({data, size, sound_position_});
            sound_position_ += size;
        }
    }
}

bool AviParser::IndexFromIdx1()
{
    const size_t count = size_t(idx1_.end - idx1_.data) / kIndexEntryBytes;
    std::vector<uint8_t> index(count * kIndexEntryBytes);
    if (count == 0 || !in_.ReadAt(idx1_.data, index.data(), index.size()))
        return false;
    // Offsets count from the "movi" list unless the first one already lies past it.
    int64_t base = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = &index[i * kIndexEntryBytes];
        const int stream = StreamOf(LoadLe32(e));
        if (stream >= 0 && (stream == video_stream_ || stream == sound_stream_)) {
            if (int64_t(LoadLe32(e + 8)) < movi_)
                base = movi_ + kChunkHeaderBytes;
            break;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = &index[i * kIndexEntryBytes];
        AddEntry(LoadLe32(e), LoadLe32(e + 4), base + int64_t(LoadLe32(e + 8)), LoadLe32(e + 12));
    }
    return !clip_.frames.empty();
}

void AviParser::IndexFromMovi(int64_t begin, int64_t end)
{
    Chunk chunk;
    for (int64_t pos = begin; ReadChunk(pos, end, chunk); pos = chunk.next) {
        if (chunk.id == ID_LIST) {
            chunk.next = chunk.data + 4;  // enter the nested list: skip only its type
            continue;
        }
        AddEntry(chunk.id, 0, pos, uint32_t(chunk.end - chunk.data));
    }
}

void AviParser::FinishFormats()
{
    if (!clip_.microseconds_per_frame)
        clip_.microseconds_per_frame = video_rate_ && video_scale_
                                           ? uint32_t(std::min<uint64_t>(uint64_t(video_scale_) * 1000000 / video_rate_,
                                                                         UINT32_MAX))
                                           : kDefaultMicrosecondsPerFrame;
    if (!clip_.microseconds_per_frame)
        clip_.microseconds_per_frame = kDefaultMicrosecondsPerFrame;
    const uint64_t bytes_per_frame =
        uint64_t(clip_.microseconds_per_frame) * clip_.sound.average_bytes_per_second / 1000000;
    clip_.sound_bytes_per_frame = uint32_t(std::min<uint64_t>(bytes_per_frame, UINT32_MAX));
    clip_.sound_present = sound_stream_ >= 0 && !clip_.sound.format_block.empty() && !clip_.sound_chunks.empty() &&
                          clip_.sound_bytes_per_frame > 0;
}

int AviParser::Parse()
{
    file_size_ = in_.Size();
    uint8_t riff[4];
    if (file_size_ < kMinimumFileSize || !in_.ReadAt(0, riff, 4) || LoadLe32(riff) != ID_RIFF)
        return CLIP_CANNOT_READ;
    Chunk chunk;
    Chunk movi;
    for (int64_t pos = 12; ReadChunk(pos, file_size_, chunk); pos = chunk.next) {
        uint8_t type[4] = {0, 0, 0, 0};
        if (chunk.id == ID_LIST && chunk.end - chunk.data >= 4 && in_.ReadAt(chunk.data, type, 4)) {
            if (LoadLe32(type) == ID_HDRL && !has_header_list_) {
                has_header_list_ = true;
                ParseHeaderList(chunk);
            } else if (LoadLe32(type) == ID_MOVI && movi_ < 0) {
                movi_ = pos;
                movi = chunk;
            }
        } else if (chunk.id == ID_IDX1 && !has_idx1_) {
            has_idx1_ = true;
            idx1_ = chunk;
        }
    }
    if (movi_ < 0 || !clip_.video_present)
        return CLIP_CANNOT_READ;
    // The index, when there is one, is what the file's writer meant; without it (or when it
    // names no usable frame) the "movi" list is walked chunk by chunk.
    if (!has_idx1_ || !IndexFromIdx1()) {
        clip_.frames.clear();
        clip_.sound_chunks.clear();
        sound_position_ = 0;
        IndexFromMovi(movi.data + 4, movi.end);
    }
    if (clip_.frames.empty())
        return CLIP_CANNOT_READ;
    FinishFormats();
    return CLIP_OK;
}

}  // namespace

int ParseAvi(ClipStream& in, ClipDescription& clip)
{
    clip = ClipDescription{};
    try {
        return AviParser(in, clip).Parse();
    } catch (const std::bad_alloc&) {
        clip = ClipDescription{};
        return CLIP_OUT_OF_MEMORY;
    }
}
