// The Adjust Colors result kept with a list entry: its 32-byte slot, written into an album,
// read back, and applied when the picture is loaded again.
#include "adjust/dialogs/window_level_slot.h"
#include "album/album_file.h"
#include "album/image_entry.h"
#include "album/image_list.h"
#include "album/thumbnail_loader.h"
#include "imaging/codec_registry.h"
#include "imaging/image_error.h"
#include "tests/album/album_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowLevelSlot, TheChoiceGoesIntoTheWindowLevelSlotOrAFreeOne)
{
    ImageEntry entry;
    entry.slots[0] = {SLOT_DRAW_NOTES, 0, {1, 2, 3}};
    WindowLevelChoice choice;
    choice.centre = -300;
    choice.width = 1000;
    choice.palette = 6;
    choice.negative = true;
    ASSERT_TRUE(StoreWindowLevelChoice(entry, choice));
    EXPECT_EQ(entry.slots[0].data, (std::vector<uint8_t>{1, 2, 3})) << "the notes stay";
    EXPECT_EQ(entry.slots[1].kind, SLOT_WINDOW_LEVEL);
    const std::vector<uint8_t> expected = {0xD4, 0xFE, 0xFF, 0xFF, 0xE8, 3, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0,
                                           0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(entry.slots[1].data, expected);
    choice.negative = false;
    ASSERT_TRUE(StoreWindowLevelChoice(entry, choice));
    EXPECT_EQ(entry.slots[1].data[12], 0) << "the same slot, changed";
    EXPECT_TRUE(entry.slots[2].IsFree());

    ImageEntry full;
    for (NoteSlot& slot : full.slots) slot = {SLOT_DRAW_NOTES, 0, {9}};
    EXPECT_FALSE(StoreWindowLevelChoice(full, choice));
    for (const NoteSlot& slot : full.slots) EXPECT_EQ(slot.data, std::vector<uint8_t>{9});
}

TEST(WindowLevelSlot, AnAlbumKeepsItAndTheNextLoadAppliesIt)
{
    TestDevice device;
    device.MakeFolder("\\Scans");
    ASSERT_TRUE(Shell("convert -size 4x1 xc:'gray(50)' xc:'gray(100)' xc:'gray(150)' xc:'gray(200)' +append "
                      "\\( -size 1x256 gradient:black-white -rotate -90 \\) -append +dither -colors 256 -type Palette "
                      "-compress None BMP3:" + Quoted(device.Host("\\Scans\\stripes.bmp"))));
    ImageList list;
    list.baseFolder = u"\\Scans";
    ImageEntry* entry = list.Append(u"stripes.bmp");
    ASSERT_NE(entry, nullptr);
    WindowLevelChoice choice;
    choice.centre = 100;
    choice.width = 50;
    choice.palette = 0;
    choice.negative = true;
    ASSERT_TRUE(StoreWindowLevelChoice(*entry, choice));
    ASSERT_EQ(WriteAlbum(list, u"\\Scans\\scan.mab"), IMGERR_OK);

    ImageList back;
    ASSERT_EQ(OpenAlbum(back, u"\\Scans\\scan.mab"), IMGERR_OK);
    ASSERT_EQ(back.Count(), 1);
    CodecRegistry codecs;
    ThumbnailLoader loader(back, codecs);
    ASSERT_TRUE(loader.LoadEntry(0));
    const ImageEntry& loaded = *back.At(0);
    ASSERT_EQ(loaded.loadState, LOAD_DONE);
    const DibImage& image = loaded.image->image;
    const BYTE* top = ImageRow(image, ImageHeight(image) - 1);
    const RGBQUAD* palette = ImagePalette(image);
    // Four pixels of each grey; L 100, W 50, negative: 50 → 255, 100 → 127, 150 and 200 → 0.
    const int expected[4] = {255, 127, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(palette[top[4 * i]].rgbGreen, expected[i]) << i;
}

}  // namespace
