/*
 * Reads and writes the stored drawing. The 52-byte header holds 7 magic bytes, 33 zero bytes, then
 * version, count and total length. Each object follows as a 19-byte header and its payload.
 * Reading builds each object with MakeNoteObject and parses it with its ReadPayload, confined to
 * that payload. Writing sizes everything first, so nothing is emitted that the 16- and 32-bit
 * length fields cannot describe.
 */
#include "notes/notes_record.h"

#include <cstring>

namespace {

constexpr char kMagic[7] = {'R', 'D', 'r', 'w', 'O', 'b', 'j'};
constexpr size_t kMagicPadding = 33;
constexpr uint32_t kVersion = 100;
constexpr size_t kMaxPayload = 0xFFFF;

}  // namespace

bool ReadNotesRecord(const uint8_t* data, size_t size, NoteList& out)
{
    out.clear();
    NoteReader in(data, size);
    const uint8_t* magic = in.Bytes(sizeof kMagic);
    if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
    in.Bytes(kMagicPadding);
    in.U32();  // version, not examined
    const uint32_t count = in.U32();
    in.U32();  // total length, not examined: the records themselves say where each ends
    if (in.Failed()) return false;
    // A stored count larger than the records present ends the loop once fewer than 19 bytes
    // remain.
    for (uint32_t i = 0; i < count && in.Remaining() >= kNoteRecordHeaderSize; ++i) {
        const uint8_t kind = in.U8();
        const uint16_t payloadLength = in.U16();
        const POINT position{in.I32(), in.I32()};
        const SIZE extent{in.I32(), in.I32()};
        // The payload is taken before the kind is checked, so an unknown kind is stepped over by
        // its stated length.
        const uint8_t* payload = in.Bytes(payloadLength);
        if (!payload) break;
        std::unique_ptr<NoteObject> object = MakeNoteObject(kind);
        if (!object) continue;
        object->position = position;
        object->size = extent;
        // A reader limited to this payload means a payload parser that reads too far fails instead
        // of running into the next record.
        NoteReader payloadReader(payload, payloadLength);
        // A payload that does not parse drops only this object, and reading goes on with the next
        // record.
        if (!object->ReadPayload(payloadReader)) continue;
        out.push_back(std::move(object));
    }
    return true;
}

bool WriteNotesRecord(const NoteList& notes, std::vector<uint8_t>& out)
{
    if (notes.empty()) {
        out.clear();
        return true;
    }
    size_t total = kNotesHeaderSize;
    for (const auto& object : notes) {
        const size_t payload = object->PayloadLength();
        // The length field is 16 bits. A text of 32710 units needs 116 + 65420 = 65536 bytes and
        // is refused.
        if (payload > kMaxPayload) return false;
        total += kNoteRecordHeaderSize + payload;
    }
    // The total length field is 32 bits.
    if (total > UINT32_MAX) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(total);
    NoteWriter w(bytes);
    w.Bytes(reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic);
    w.Zeros(kMagicPadding);
    w.U32(kVersion);
    w.U32(uint32_t(notes.size()));
    w.U32(uint32_t(total));
    for (const auto& object : notes) {
        w.U8(object->Kind());
        w.U16(uint16_t(object->PayloadLength()));
        w.I32(object->position.x);
        w.I32(object->position.y);
        w.I32(object->size.cx);
        w.I32(object->size.cy);
        object->WritePayload(w);
    }
    // `out` is assigned only here, so every earlier failure leaves it unchanged.
    out = std::move(bytes);
    return true;
}
