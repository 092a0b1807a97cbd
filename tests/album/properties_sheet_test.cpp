// What the properties sheet shows of an entry and how its File info choices land in the entry
// and the list.
#include "album/properties_sheet.h"

#include "imaging/codec_registry.h"
#include "platform/fs/mount_table.h"
#include "platform/system/resources.h"
#include "resources/program_resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent test processes apart, and remove_all first clears
        // anything an earlier run with the same id left behind.
        base_ = fs::temp_directory_path() / ("nimbalo-properties-" + std::to_string(getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "Pictures");
        SetDeviceRoot(base_.string());
        // 2048 bytes of filler give the "2.00KB (2048 bytes)" and the non-empty time expected
        // below.
        std::ofstream(base_ / "Pictures" / "cat.jpg") << std::string(2048, 'x');
        RegisterProgramResources(nullptr);
        list_.baseFolder = u"\\Pictures";
    }
    void TearDown() override { fs::remove_all(base_); }

    fs::path base_;
    CodecRegistry codecs_;
    ImageList list_;
};

// The expected memory text is the pixel count times bytes per pixel: 640 × 480 × 24 / 8 = 921,600
// bytes, which is 921,600 / 1024 = 900.00K and 921,600 / 1,048,576 ≈ 0.88M. Zoom 0.5 is shown as
// the percentage 50.
TEST_F(PropertiesTest, ADecodedEntryShowsItsFormatSizeMemoryAndFile)
{
    ImageEntry& entry = *list_.Append(u"cat.jpg");
    entry.width = 640;
    entry.height = 480;
    entry.bitsPerPixel = 24;
    entry.zoom = 0.5f;
    entry.rotation = -90;
    entry.formatDetail = u"Progressive";
    entry.thumbnail = ThumbnailBitmap::Create(4, 4);
    const ImageInfoTexts texts = DescribeEntry(entry, list_, codecs_, nullptr);
    EXPECT_EQ(texts.formatName, u"Standard JPEG Format");
    EXPECT_EQ(texts.formatDetail, u"Progressive");
    EXPECT_EQ(texts.colours, u"24 bits per pixel");
    EXPECT_EQ(texts.size, u"640 x 480 pixels");
    EXPECT_EQ(texts.zoom, u"50");
    EXPECT_EQ(texts.rotation, u"-90");
    EXPECT_EQ(texts.memory, u"900.00K  (0.88M)");
    EXPECT_EQ(texts.folder, u"\\Pictures");
    EXPECT_EQ(texts.file, u"cat.jpg");
    EXPECT_EQ(texts.fileSize, u"2.00KB (2048 bytes)");
    EXPECT_FALSE(texts.time.empty());
}

// The entry has no size, depth or thumbnail and its file does not exist. The folder still comes
// from the entry's own path, while file size and time fall back to zero and empty.
TEST_F(PropertiesTest, AnEntryNeverDecodedOrWhoseFileWentShowsWhatIsKnown)
{
    ImageEntry& entry = *list_.Append(u"\\Pictures\\gone.xyz");
    // A negative zoom is shown as "0", not as a negative percentage.
    entry.zoom = -1.0f;
    const ImageInfoTexts texts = DescribeEntry(entry, list_, codecs_, nullptr);
    EXPECT_EQ(texts.formatName, u"Unknown Format Name");
    EXPECT_EQ(texts.formatDetail, u"<Image not loaded>");
    EXPECT_EQ(texts.colours, u"<Image not loaded>");
    EXPECT_EQ(texts.size, u"<Image not loaded>");
    EXPECT_EQ(texts.zoom, u"0");
    EXPECT_EQ(texts.rotation, u"0");
    EXPECT_EQ(texts.memory, u"0");
    EXPECT_EQ(texts.folder, u"\\Pictures");
    EXPECT_EQ(texts.fileSize, u"0.00KB (0 bytes)");
    EXPECT_EQ(texts.time, u"");

    // A name with wildcards from an album is no file, even where it matches one.
    const ImageInfoTexts pattern = DescribeEntry(*list_.Append(u"\\Pictures\\c*.jpg"), list_, codecs_, nullptr);
    EXPECT_EQ(pattern.fileSize, u"0.00KB (0 bytes)");
    EXPECT_EQ(pattern.time, u"");
}

// Album-wide sound bits live in list_.albumFlags and per-image loop in entry.entryFlags.
// ApplySlideSettings must move the loop bit to whichever of the two matches the chosen sound mode.
TEST_F(PropertiesTest, TheLoopBitGoesWithTheSoundModeAndNoSoundInAnyCaseIsNone)
{
    ImageEntry& entry = *list_.Append(u"cat.jpg");
    list_.albumFlags = ALBUM_SOUND_LOOP | SOUND_ALBUM | 0x100;  // other bits are kept
    SlideSettings settings;
    settings.soundMode = SOUND_PER_IMAGE;
    settings.loop = true;
    settings.delay = 2;
    settings.entrySound = u"\\Pictures\\cat.wav";
    ApplySlideSettings(settings, entry, list_);
    // Per-image mode clears SOUND_ALBUM and ALBUM_SOUND_LOOP from the album and puts the loop on
    // the entry as ENTRY_SOUND_LOOP.
    EXPECT_EQ(list_.albumFlags, SOUND_PER_IMAGE | 0x100);
    EXPECT_EQ(entry.entryFlags, ENTRY_SOUND_LOOP);
    EXPECT_EQ(entry.slideDelay, 2);
    EXPECT_EQ(entry.Sound(), u"\\Pictures\\cat.wav");

    settings.soundMode = SOUND_ALBUM;
    ApplySlideSettings(settings, entry, list_);
    // Going back to album mode moves the loop bit the other way and leaves the entry's flags at
    // zero.
    EXPECT_EQ(list_.albumFlags, SOUND_ALBUM | ALBUM_SOUND_LOOP | 0x100);
    EXPECT_EQ(entry.entryFlags, 0u);

    // Without sound both loop bits go; the paths stay as edited.
    settings.soundMode = SOUND_NONE;
    settings.albumSound = u"\\a.wav";
    ApplySlideSettings(settings, entry, list_);
    // Only the unrelated 0x100 bit survives, even though settings.loop is still true.
    EXPECT_EQ(list_.albumFlags, 0x100u);
    EXPECT_EQ(list_.albumSound, u"\\a.wav");

    // The "no sound" label matches whatever its letter case, and empty text also means no sound.
    // Any other text is taken as a path unchanged.
    EXPECT_EQ(SoundOfText(u"- NO SOUND -", u"- no sound -"), u"");
    EXPECT_EQ(SoundOfText(u"", u"- no sound -"), u"");
    EXPECT_EQ(SoundOfText(u"\\b.wav", u"- no sound -"), u"\\b.wav");
}

}  // namespace
