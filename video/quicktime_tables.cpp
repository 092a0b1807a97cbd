#include "video/quicktime_tables.h"

#include "platform/system/little_endian.h"
#include "video/codec_code.h"

#include <cstdint>

namespace {

constexpr int kMaxNesting = 16;

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint64_t Be64(const uint8_t* p) { return uint64_t(Be32(p)) << 32 | Be32(p + 4); }

bool IsContainer(uint32_t type)
{
    return type == CodecCode("moov") || type == CodecCode("trak") || type == CodecCode("mdia") ||
           type == CodecCode("minf") || type == CodecCode("stbl") || type == CodecCode("edts");
}

// Bytes each entry of a table atom takes, 0 for atoms that are no table.
uint64_t EntryBytes(uint32_t type, uint8_t version)
{
    if (type == CodecCode("stco") || type == CodecCode("stss")) return 4;
    if (type == CodecCode("co64") || type == CodecCode("stts") || type == CodecCode("ctts")) return 8;
    if (type == CodecCode("stsc")) return 12;
    if (type == CodecCode("stsd")) return 16;  // the smallest sample description
    if (type == CodecCode("elst")) return version == 1 ? 20 : 12;
    return 0;
}

class TableCheck {
public:
    explicit TableCheck(ClipStream& in) : in_(in) {}

    // The atoms from `begin` to `end`; false at the first that does not fit.
    bool Walk(int64_t begin, int64_t end, int depth)
    {
        if (depth > kMaxNesting) return false;
        for (int64_t at = begin; end - at >= 8;) {
            uint8_t header[16];
            if (!in_.ReadAt(at, header, 8)) return false;
            uint64_t size = Be32(header);
            const uint32_t type = LoadLe32(header + 4);  // the four characters, as CodecCode packs them
            int64_t body = at + 8;
            if (size == 1) {  // a 64-bit size follows
                if (end - at < 16 || !in_.ReadAt(at + 8, header + 8, 8)) return false;
                size = Be64(header + 8);
                body += 8;
            } else if (size == 0) {  // to the end of the enclosing space
                size = uint64_t(end - at);
            }
            if (size < uint64_t(body - at)) return false;
            // The library reads a top-level atom cut short by the end of the file as far as it
            // goes; inside, every atom must fit its parent.
            if (size > uint64_t(end - at)) {
                if (depth > 0) return false;
                size = uint64_t(end - at);
            }
            const int64_t atomEnd = at + int64_t(size);
            if (!Check(type, body, atomEnd, depth)) return false;
            at = atomEnd;
        }
        return true;
    }

private:
    bool Check(uint32_t type, int64_t body, int64_t end, int depth)
    {
        if (IsContainer(type)) return Walk(body, end, depth + 1);
        if (type == CodecCode("stsz")) return SampleSizesFit(body, end);
        uint8_t head[8];
        if (EntryBytes(type, 0) == 0) return true;
        if (end - body < 8 || !in_.ReadAt(body, head, 8)) return false;
        const uint64_t room = uint64_t(end - body - 8);
        return Be32(head + 4) <= room / EntryBytes(type, head[0]);
    }

    // A table of sizes, or one size for every sample, each sample then lying in the file.
    bool SampleSizesFit(int64_t body, int64_t end)
    {
        uint8_t head[12];
        if (end - body < 12 || !in_.ReadAt(body, head, 12)) return false;
        const uint64_t size = Be32(head + 4), count = Be32(head + 8);
        if (size != 0) return count <= uint64_t(in_.Size()) / size;
        return count <= uint64_t(end - body - 12) / 4;
    }

    ClipStream& in_;
};

}  // namespace

bool QuickTimeTablesFit(ClipStream& in)
{
    return TableCheck(in).Walk(0, in.Size(), 0);
}
