/*
 * Tests DrawNotes without a window: pen messages go straight into PenInput, the resulting objects
 * are read back through Objects, and their bytes through SaveNotes, LoadNotes and an image entry's
 * note slots. Drawing prepares a drawing at a given scale and 24-bit depth, and Stroke feeds it
 * one down, move and up sequence. Collect and AlbumBytes write a whole ImageList through
 * TransferAlbum into memory, and a MemoryFieldReader reads those bytes back. Each test that checks
 * pen or colour results sets the transform or depth before sending ID_DRAW_ENTER.
 */
#include "album/album_file.h"
#include "album/field_transfer.h"
#include "album/image_list.h"
#include "notes/draw_notes.h"
#include "notes/note_line.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

namespace {

// Each move steps x by i % 50 and y by i / 50, so points fold into rows of 50. For 60 moves the
// last move is at offset (10, 1) and the pen lifts at from.y + 2.
void Stroke(DrawNotes& notes, POINT from, int moves)
{
    notes.PenInput(WM_LBUTTONDOWN, from);
    for (int i = 1; i <= moves; ++i) notes.PenInput(WM_MOUSEMOVE, POINT{from.x + i % 50, from.y + i / 50});
    notes.PenInput(WM_LBUTTONUP, POINT{from.x, from.y + moves / 50 + 1});
}

DrawNotes Drawing(float scale)
{
    DrawNotes notes;
    NoteTransform transform;
    transform.scale = scale;
    notes.SetTransform(transform);
    notes.SetPictureDepth(24);
    notes.DrawCommand(ID_DRAW_ENTER);
    return notes;
}

// Matches the writer's callback: it appends each chunk to the vector passed as context and always
// returns true, so the sink never fails the write.
bool Collect(void* context, const void* bytes, size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + count);
    return true;
}

std::vector<uint8_t> AlbumBytes(ImageList& list)
{
    std::vector<uint8_t> bytes;
    BufferedFieldWriter writer(Collect, &bytes);
    EXPECT_EQ(TransferAlbum(list, writer), 0);
    // Finish is checked before the vector is returned, so the caller sees whatever the writer had
    // flushed by then.
    EXPECT_TRUE(writer.Finish());
    return bytes;
}

}  // namespace

// At scale 2 a width of 3 view pixels becomes 1.5 picture pixels, and it is stored as 1.
TEST(DrawNotes, PenWidthIsKeptInPicturePixels)
{
    DrawNotes notes = Drawing(2.0f);
    notes.SetPenWidth(3);
    notes.DrawCommand(ID_DRAW_LINE);
    Stroke(notes, POINT{10, 10}, 5);
    ASSERT_EQ(notes.Objects().size(), 1u);
    EXPECT_EQ(static_cast<const NoteLine&>(*notes.Objects()[0]).penWidth, 1);
}

TEST(DrawNotes, OneBitPictureOffersBlackAndWhiteOnly)
{
    DrawNotes notes;
    // The red pen set before entering draw mode is replaced by black on a 1-bit picture, while the
    // fill stays kNoColour.
    notes.SetColours(RGB(255, 0, 0), kNoColour);
    notes.SetPictureDepth(1);
    notes.DrawCommand(ID_DRAW_ENTER);
    EXPECT_EQ(notes.PenColour(), RGB(0, 0, 0));
    EXPECT_EQ(notes.FillColour(), kNoColour);
}

TEST(DrawNotes, StrokeLongerThanOneRecordGoesOnInANewLine)
{
    DrawNotes notes = Drawing(1.0f);
    notes.DrawCommand(ID_DRAW_LINE);
    Stroke(notes, POINT{0, 0}, 9000);
    ASSERT_EQ(notes.Objects().size(), 2u);
    const auto& first = static_cast<const NoteLine&>(*notes.Objects()[0]);
    const auto& second = static_cast<const NoteLine&>(*notes.Objects()[1]);
    EXPECT_EQ(first.points.size(), NoteLine::kMaxPoints);
    // 1 down + 9000 moves + 1 up = 9002 points, plus the joint point that ends the first line and
    // starts the second, gives 9003.
    EXPECT_EQ(first.points.size() + second.points.size(), 9000u + 2u + 1u) << "down, moves, up, and the joint twice";
    // Points are stored relative to the line's position, so position plus point gives the picture
    // coordinate.
    const POINT end{first.points.back().x + first.position.x, first.points.back().y + first.position.y};
    const POINT start{second.points.front().x + second.position.x, second.points.front().y + second.position.y};
    EXPECT_EQ(end.x, start.x);
    EXPECT_EQ(end.y, start.y);
    std::vector<uint8_t> bytes;
    // SaveNotes must accept a stroke that was split across two lines.
    EXPECT_TRUE(notes.SaveNotes(bytes));
}

TEST(DrawNotes, StoringKeepsOldNotesWhenNoSlotIsFreeAndClearsTheSlotForAnEmptyDrawing)
{
    ImageEntry entry;
    // Kind 9 fills every slot, so no slot is free for the notes.
    for (NoteSlot& slot : entry.slots) {
        slot.kind = 9;
        slot.data = {1, 2, 3};
    }
    DrawNotes notes = Drawing(1.0f);
    notes.DrawCommand(ID_DRAW_RECTANGLE);
    Stroke(notes, POINT{5, 5}, 3);
    // Refusal leaves the foreign slots untouched; each still holds its 3 bytes.
    EXPECT_FALSE(notes.StoreInto(entry));
    for (const NoteSlot& slot : entry.slots) EXPECT_EQ(slot.data.size(), 3u);

    entry.slots[2].Clear();
    ASSERT_TRUE(notes.StoreInto(entry));
    ASSERT_NE(DrawNotesSlot(entry), nullptr);
    EXPECT_EQ(DrawNotesSlot(entry)->data.size(), 52u + 19u + 12u);

    // After Clear All, StoreInto still succeeds but frees slot 2 instead of storing empty notes.
    notes.DrawCommand(ID_DRAW_CLEAR_ALL);
    ASSERT_TRUE(notes.StoreInto(entry));
    EXPECT_EQ(DrawNotesSlot(entry), nullptr);
    EXPECT_TRUE(entry.slots[2].IsFree());
}

TEST(DrawNotes, NotesRoundTripThroughAnAlbumByteForByte)
{
    DrawNotes notes = Drawing(1.0f);
    notes.DrawCommand(ID_DRAW_LINE);
    Stroke(notes, POINT{3, 4}, 60);
    notes.DrawCommand(ID_DRAW_ELLIPSE);
    Stroke(notes, POINT{20, 30}, 10);
    ImageList list;
    ImageEntry* entry = list.Append(u"\\pictures\\a.bmp");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(notes.StoreInto(*entry));
    // The bytes are copied now, because the comparisons run after the album round trip.
    const std::vector<uint8_t> stored = DrawNotesSlot(*entry)->data;

    const std::vector<uint8_t> album = AlbumBytes(list);
    ImageList reopened;
    MemoryFieldReader reader(album.data(), album.size());
    ASSERT_EQ(TransferAlbum(reopened, reader), 0);
    ASSERT_EQ(reopened.Count(), 1);
    const NoteSlot* slot = DrawNotesSlot(*reopened.At(0));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->data, stored);

    DrawNotes shown;
    ASSERT_TRUE(shown.LoadNotes(nullptr, slot->data.data(), slot->data.size()));
    EXPECT_EQ(shown.Objects().size(), 2u);
    std::vector<uint8_t> again;
    ASSERT_TRUE(shown.SaveNotes(again));
    // Loading and saving again must reproduce the stored bytes exactly.
    EXPECT_EQ(again, stored);
}
