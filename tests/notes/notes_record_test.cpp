/*
 * Tests the binary notes record written by WriteNotesRecord and read by ReadNotesRecord. A 52-byte
 * header holds a 7-byte tag padded with zeros to 40 bytes, then three little-endian 32-bit values:
 * 100, the object count and the total length. Each object follows as a kind byte, a 16-bit payload
 * length, four 32-bit values and the payload. Helpers build notes of each kind, while
 * RecordBuilder writes bytes by hand so that counts and lengths can lie.
 */
#include "notes/note_line.h"
#include "notes/note_shape.h"
#include "notes/note_text.h"
#include "notes/notes_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<uint8_t> Written(const NoteList& notes)
{
    std::vector<uint8_t> out;
    EXPECT_TRUE(WriteNotesRecord(notes, out));
    return out;
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    // Little-endian read: the lowest byte comes first.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

std::unique_ptr<NoteObject> Rectangle(LONG x, LONG y, LONG w, LONG h)
{
    auto shape = std::make_unique<NoteShape>(NOTE_RECTANGLE, RGB(255, 0, 0), kNoColour, 3);
    shape->position = POINT{x, y};
    shape->size = SIZE{w, h};
    return shape;
}

std::unique_ptr<NoteObject> Text(std::u16string text)
{
    LOGFONT font{};
    font.lfHeight = 21;
    font.lfWeight = 700;
    std::memcpy(font.lfFaceName, u"DejaVu Sans", sizeof u"DejaVu Sans");
    auto note = std::make_unique<NoteText>(font, RGB(0, 0, 255), std::move(text));
    note->position = POINT{5, 6};
    return note;
}

std::unique_ptr<NoteLine> Line(size_t points)
{
    auto line = std::make_unique<NoteLine>(RGB(0, 128, 0), kNoColour, 2);
    for (size_t i = 0; i < points; ++i) line->points.push_back(POINT{LONG(i), LONG(i % 7)});
    line->Finish();
    return line;
}

NoteList AllKinds()
{
    NoteList notes;
    notes.push_back(Line(5));
    notes.push_back(Text(u"Hi"));
    notes.push_back(Rectangle(10, 20, 30, 40));
    auto ellipse = std::make_unique<NoteShape>(NOTE_ELLIPSE, 0, RGB(1, 2, 3), 9);
    ellipse->position = POINT{-4, 7};
    ellipse->size = SIZE{8, 9};
    notes.push_back(std::move(ellipse));
    return notes;
}

// A record written by hand, for lying counts.
struct RecordBuilder {
    std::vector<uint8_t> bytes;
    // bytes is declared before w, so it is built first and the writer can hold on to it.
    NoteWriter w{bytes};
    // Writes the 52-byte header with the chosen object count and 0 for the total length.
    explicit RecordBuilder(uint32_t count)
    {
        w.Bytes(reinterpret_cast<const uint8_t*>("RDrwObj"), 7);
        w.Zeros(33);
        w.U32(100);
        w.U32(count);
        w.U32(0);
    }
    // The 19-byte object header is 1 kind byte, 2 length bytes and four 32-bit values, here 1 to
    // 4.
    void Header(uint8_t kind, uint16_t payload)
    {
        w.U8(kind);
        w.U16(payload);
        for (int i = 0; i < 4; ++i) w.I32(i + 1);
    }
    // A shape's payload is three 32-bit fields, 12 bytes.
    void Shape(uint8_t kind = NOTE_RECTANGLE)
    {
        Header(kind, 12);
        w.I32(0);
        w.I32(-1);
        w.I32(2);
    }
};

}  // namespace

TEST(NotesRecord, OneRectangleTakes83BytesWithItsHeader)
{
    NoteList notes;
    notes.push_back(Rectangle(1, 2, 3, 4));
    const std::vector<uint8_t> bytes = Written(notes);
    // 52 header bytes + 19 object-header bytes + 12 payload bytes = 83, the same number written as
    // the total at offset 48.
    ASSERT_EQ(bytes.size(), 83u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RDrwObj", 7), 0);
    for (size_t i = 7; i < 40; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(U32At(bytes, 40), 100u);
    EXPECT_EQ(U32At(bytes, 44), 1u);
    EXPECT_EQ(U32At(bytes, 48), 83u);
    EXPECT_EQ(bytes[52], NOTE_RECTANGLE);
    EXPECT_EQ(bytes[53] | bytes[54] << 8, 12);
}

TEST(NotesRecord, TextHiHasA120BytePayload)
{
    NoteList notes;
    notes.push_back(Text(u"Hi"));
    const std::vector<uint8_t> bytes = Written(notes);
    ASSERT_EQ(bytes.size(), 52u + 19u + 120u);
    // Text payload is 112 fixed bytes, a 4-byte character count and 2 bytes per character: 112 + 4
    // + 2 × 2 = 120.
    EXPECT_EQ(bytes[53] | bytes[54] << 8, 120);
}

TEST(NotesRecord, EmptyDrawingIsNoData)
{
    std::vector<uint8_t> bytes{1, 2, 3};
    // No notes writes no bytes at all, clearing what the output held, and still succeeds.
    EXPECT_TRUE(WriteNotesRecord(NoteList{}, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(NotesRecord, EveryKindRoundTripsByteForByte)
{
    const std::vector<uint8_t> bytes = Written(AllKinds());
    NoteList read;
    ASSERT_TRUE(ReadNotesRecord(bytes.data(), bytes.size(), read));
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0]->Kind(), NOTE_LINE);
    EXPECT_EQ(static_cast<NoteLine&>(*read[0]).points.size(), 5u);
    EXPECT_EQ(static_cast<NoteText&>(*read[1]).text, u"Hi");
    EXPECT_EQ(std::u16string(static_cast<NoteText&>(*read[1]).font.lfFaceName), u"DejaVu Sans");
    EXPECT_EQ(read[2]->position.y, 20);
    EXPECT_EQ(static_cast<NoteShape&>(*read[3]).fillColour, RGB(1, 2, 3));
    // Writing what was read must give back exactly the first bytes, so no field is lost or changed
    // on the way.
    EXPECT_EQ(Written(read), bytes);
}

TEST(NotesRecord, OnePointLineIsKeptButNeverHit)
{
    NoteList notes;
    notes.push_back(Line(1));
    const std::vector<uint8_t> bytes = Written(notes);
    NoteList read;
    ASSERT_TRUE(ReadNotesRecord(bytes.data(), bytes.size(), read));
    ASSERT_EQ(read.size(), 1u);
    // A one-point stroke has no segment, so no pen can hit it.
    EXPECT_FALSE(read[0]->HitTest(POINT{0, 0}, NoteTransform{}));
}

TEST(NotesRecord, NotADrawingIsRefused)
{
    // Empty data, a short tag, a wrong tag byte and a correct tag with its header cut short.
    const std::vector<std::vector<uint8_t>> cases = {
        {}, {'R', 'D', 'r', 'w'}, {'R', 'D', 'r', 'w', 'O', 'b', 'x', 0, 0, 0},
        {'R', 'D', 'r', 'w', 'O', 'b', 'j', 0, 0, 0},  // header cut short
    };
    for (const auto& bytes : cases) {
        NoteList read;
        read.push_back(Line(2));
        EXPECT_FALSE(ReadNotesRecord(bytes.data(), bytes.size(), read));
        // A failed read empties the list, even though it held a stroke before.
        EXPECT_TRUE(read.empty());
    }
}

TEST(NotesRecord, LyingCountsSkipOrEndWithoutReadingPastTheData)
{
    struct Case {
        const char* name;
        void (*build)(RecordBuilder&);
        size_t kept;
    };
    // The header claims a million objects, so reading has to stop at the end of the data, still
    // succeed, and keep only the well-formed shape in each case. 0x20000000 points of 8 bytes make
    // 2^32, which is 0 in 32-bit arithmetic. A record whose counts overrun its payload is skipped
    // by its length.
    const Case cases[] = {
        {"object count beyond the records", [](RecordBuilder& b) { b.Shape(); }, 1},
        {"point count beyond its payload",
         [](RecordBuilder& b) {
             b.Header(NOTE_LINE, 24);
             b.w.I32(0), b.w.I32(-1), b.w.I32(1), b.w.U32(0x20000000), b.w.I32(1), b.w.I32(2);
             b.Shape();
         },
         1},
        {"character count beyond its payload",
         [](RecordBuilder& b) {
             b.Header(NOTE_TEXT, 118);
             b.w.Zeros(112);
             b.w.U32(10000);
             b.w.U16('A');
             b.Shape(NOTE_ELLIPSE);
         },
         1},
        {"payload shorter than its fields",
         [](RecordBuilder& b) {
             b.Header(NOTE_RECTANGLE, 4);
             b.w.I32(0);
             b.Shape();
         },
         1},
        {"payload length beyond the data",
         [](RecordBuilder& b) {
             b.Shape();
             b.Header(NOTE_RECTANGLE, 60000);
             b.w.Zeros(12);
         },
         1},
        {"unknown kind stepped over",
         [](RecordBuilder& b) {
             b.Header(9, 3);
             b.w.Zeros(3);
             b.Shape();
         },
         1},
        {"record header cut short",
         [](RecordBuilder& b) {
             b.Shape();
             b.w.Zeros(10);
         },
         1},
    };
    for (const Case& c : cases) {
        RecordBuilder builder(1000000);
        c.build(builder);
        NoteList read;
        EXPECT_TRUE(ReadNotesRecord(builder.bytes.data(), builder.bytes.size(), read)) << c.name;
        EXPECT_EQ(read.size(), c.kept) << c.name;
    }
}

TEST(NotesRecord, FaceNameWithoutEndIsEndedOnReading)
{
    RecordBuilder b(1);
    // The 112 fixed bytes are 28 zeros, 64 bytes of face name and 20 zeros; here the name fills
    // all 32 characters with no ending zero.
    b.Header(NOTE_TEXT, 118);
    b.w.Zeros(28);
    for (int i = 0; i < 32; ++i) b.w.U16('x');
    b.w.Zeros(20);
    b.w.U32(1);
    b.w.U16('A');
    NoteList read;
    ASSERT_TRUE(ReadNotesRecord(b.bytes.data(), b.bytes.size(), read));
    ASSERT_EQ(read.size(), 1u);
    // Reading ends the name in its last slot, leaving 31 characters.
    EXPECT_EQ(std::u16string(static_cast<NoteText&>(*read[0]).font.lfFaceName).size(), 31u);
}

TEST(NotesRecord, LineTooLongForItsLengthFieldIsRefusedNotWrapped)
{
    NoteList notes;
    notes.push_back(Line(NoteLine::kMaxPoints));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteNotesRecord(notes, bytes));
    NoteList read;
    ASSERT_TRUE(ReadNotesRecord(bytes.data(), bytes.size(), read));
    EXPECT_EQ(static_cast<NoteLine&>(*read[0]).points.size(), NoteLine::kMaxPoints);

    notes.push_back(Line(NoteLine::kMaxPoints + 1));
    std::vector<uint8_t> kept{7};
    // One point too many makes the whole write fail, and the output keeps its old bytes.
    EXPECT_FALSE(WriteNotesRecord(notes, kept));
    EXPECT_EQ(kept, std::vector<uint8_t>{7});
}
