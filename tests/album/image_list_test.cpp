/*
 * Tests ImageList against files made in a TestDevice. Each test opens folders, pictures, patterns
 * or added paths, then checks entry order, the current index, paths relative to the base folder,
 * sound pairing, sorting, moves, navigation, random picks and deletion. A few tests build an
 * ImageList or ImageEntry by hand to check titles, slots and link targets. Member order in the
 * fixture matters: device is built first, so the device root is set before any Open, and it is
 * destroyed last, after the list.
 */
#include "album/image_list.h"

#include "imaging/codec_registry.h"
#include "imaging/image_error.h"
#include "platform/shell/shell.h"
#include "platform/system/clock.h"
#include "platform/system/device_rand.h"
#include "tests/album/album_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Collects each entry's stored path: a bare name for files in the base folder, a full device path
// for files elsewhere.
std::vector<std::u16string> Paths(const ImageList& list)
{
    std::vector<std::u16string> paths;
    for (int i = 0; i < list.Count(); ++i) paths.push_back(list.At(i)->Path());
    return paths;
}

class ImageListTest : public ::testing::Test {
protected:
    TestDevice device;
    CodecRegistry codecs;
    ImageList list;
};

TEST_F(ImageListTest, OpeningAPictureOpensItsFolderSortedWithThePictureCurrent)
{
    // Only the picture files are kept, as the expectation shows: the hidden file, the text file,
    // the sound file and the folder named like a picture all drop out.
    for (const char* name : {"c.txt", "b.jpg", "D.GIF", "a.bmp", ".hidden.jpg", "notes.wav"})
        device.Touch(std::string("\\Pictures\\") + name);
    device.MakeFolder("\\Pictures\\sub.jpg");
    // Open returns the entry count and makes the opened picture current. D.GIF sorts after b.jpg,
    // so the name order ignores case.
    EXPECT_EQ(list.Open(codecs, u"\\Pictures\\b.jpg", false), 3);
    EXPECT_EQ(Paths(list), (std::vector<std::u16string>{u"a.bmp", u"b.jpg", u"D.GIF"}));
    EXPECT_EQ(list.currentIndex, 1);
    EXPECT_EQ(list.baseFolder, u"\\Pictures");
    EXPECT_EQ(list.WindowTitle(), u"b.jpg");
    // An index of -1 stands for the current entry.
    EXPECT_EQ(list.FullPath(-1), u"\\Pictures\\b.jpg");
    EXPECT_EQ(list.At(0)->viewFlags, VIEW_NOT_INITIALISED);
    // Touch's default content is one byte, "x".
    EXPECT_EQ(list.At(0)->fileSize, 1u);
    EXPECT_TRUE(list.albumPath.empty());
}

// A picture at the device's root: its folder is "\", so its full path still starts there.
TEST_F(ImageListTest, APictureAtTheRootKeepsTheRootInItsFullPath)
{
    device.Touch("\\a.bmp");
    device.Touch("\\b.jpg");
    EXPECT_EQ(list.Open(codecs, u"\\b.jpg", false), 2);
    EXPECT_EQ(list.baseFolder, u"\\");
    EXPECT_EQ(list.FullPath(-1), u"\\b.jpg");
    EXPECT_EQ(list.FullPath(0), u"\\a.bmp");
}

TEST_F(ImageListTest, FoldersAndPatternsOpenWithTheFirstEntryCurrent)
{
    for (const char* name : {"b.jpg", "a.jpg", "c.gif"}) device.Touch(std::string("\\Pictures\\") + name);
    EXPECT_EQ(list.Open(codecs, u"\\Pictures", false), 3);
    EXPECT_EQ(list.currentIndex, 0);
    // The folder match ignores case and a trailing backslash.
    EXPECT_EQ(list.Open(codecs, u"\\pictures\\", false), 3);
    EXPECT_EQ(list.Open(codecs, u"\\Pictures\\*.JPG", false), 2);
    EXPECT_EQ(Paths(list), (std::vector<std::u16string>{u"a.jpg", u"b.jpg"}));
    EXPECT_EQ(list.currentIndex, 0);
}

TEST_F(ImageListTest, PathsThatNameNothingFailAndLeaveAnEmptyList)
{
    device.Touch("\\Pictures\\a.jpg");
    for (const char16_t* path : {u"a.jpg", u"\\Pictures\\missing.jpg", u"\\Nowhere\\b.jpg", u""}) {
        ASSERT_EQ(list.Open(codecs, u"\\Pictures\\a.jpg", false), 1);
        // Each failing path returns the negated error code and empties the list the previous Open
        // filled. The message copies the char16_t path into narrow chars, which reads correctly
        // only for ASCII.
        EXPECT_EQ(list.Open(codecs, path, false), -IMGERR_PATH) << std::string(path, path + std::char_traits<char16_t>::length(path));
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.WindowTitle(), u"Nimbalo");
    }
    // A pattern that matches nothing is an empty list, not an error.
    EXPECT_EQ(list.Open(codecs, u"\\Pictures\\*.gif", false), 0);
}

TEST_F(ImageListTest, AddingKeepsTheListAndStoresFullPathsFromOtherFolders)
{
    for (const char* name : {"\\Pictures\\b.jpg", "\\Pictures\\d.jpg", "\\Other\\a.jpg", "\\Other\\c.jpg"})
        device.Touch(name);
    ASSERT_EQ(list.Open(codecs, u"\\Pictures\\d.jpg", false), 2);
    // Adding keeps the list and slots the new entry into name order between b and d; it lies
    // outside the base folder, so its full path is stored.
    EXPECT_EQ(list.Open(codecs, u"\\Other\\c.jpg", true), 3);
    EXPECT_EQ(Paths(list), (std::vector<std::u16string>{u"b.jpg", u"\\Other\\c.jpg", u"d.jpg"}));
    EXPECT_EQ(list.currentIndex, 1) << "the added entry is current";
    EXPECT_EQ(list.FullPath(1), u"\\Other\\c.jpg");
    EXPECT_EQ(list.FullPath(2), u"\\Pictures\\d.jpg");
    // The pattern adds a.jpg and c.jpg again, giving 3 + 2 = 5; the base folder stays that of the
    // first Open.
    EXPECT_EQ(list.Open(codecs, u"\\Other\\*", true), 5);
    EXPECT_EQ(list.baseFolder, u"\\Pictures");
    EXPECT_EQ(list.At(list.currentIndex)->Path(), u"\\Other\\a.jpg") << "the first added entry is current";
}

TEST_F(ImageListTest, APictureWithASoundBesideItGetsItAndTheListTurnsToPerImageSounds)
{
    device.Touch("\\Pictures\\x.jpg");
    device.Touch("\\Pictures\\X.WAV");
    device.Touch("\\Pictures\\y.jpg");
    // Album sound flags set beforehand are replaced by SOUND_PER_IMAGE once a picture gets a
    // paired sound.
    list.albumFlags = ALBUM_SOUND_LOOP | SOUND_ALBUM;
    ASSERT_EQ(list.Open(codecs, u"\\Pictures\\x.jpg", false), 2);
    // The pairing ignores case: X.WAV is found for x.jpg, and the reported path uses the
    // lower-case name.
    EXPECT_EQ(list.At(0)->Sound(), u"\\Pictures\\x.wav");
    EXPECT_EQ(list.At(0)->SoundName(), u"x.wav");
    EXPECT_TRUE(list.At(1)->Sound().empty());
    EXPECT_EQ(list.albumFlags, SOUND_PER_IMAGE);
}

TEST_F(ImageListTest, SortsKeepTheCurrentEntryCurrent)
{
    struct File {
        const char* name;
        int bytes;
    };
    for (const File& f : {File{"b.jpg", 30}, File{"A.jpg", 10}, File{"c.jpg", 20}}) {
        device.Touch(std::string("\\P\\") + f.name, std::string(size_t(f.bytes), 'x'));
    }
    ASSERT_EQ(list.Open(codecs, u"\\P\\c.jpg", false), 3);
    // Times are assigned in name order A, b, c, so A is newest; SORT_BY_TIME yields c, b, A,
    // oldest first. Sizes 10, 30 and 20 sort as A, c, b.
    const uint64_t times[] = {3, 2, 1};  // A, b, c
    for (int i = 0; i < 3; ++i) list.At(i)->fileTime = Uint64ToFileTime(times[i]);
    struct Case {
        int kind;
        std::vector<std::u16string> order;
    };
    for (const Case& c : {Case{SORT_BY_TIME, {u"c.jpg", u"b.jpg", u"A.jpg"}},
                          Case{SORT_BY_SIZE, {u"A.jpg", u"c.jpg", u"b.jpg"}},
                          Case{SORT_BY_NAME, {u"A.jpg", u"b.jpg", u"c.jpg"}}}) {
        EXPECT_TRUE(list.Sort(c.kind));
        EXPECT_EQ(Paths(list), c.order) << "kind " << c.kind;
        // c.jpg stays current through every reorder, whatever its new index.
        EXPECT_EQ(list.Current()->Path(), u"c.jpg");
    }
    // An unknown sort kind returns false.
    EXPECT_FALSE(list.Sort(9));
}

TEST_F(ImageListTest, MovesSwapNeighboursAndBeepAtTheEnds)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) device.Touch(std::string("\\P\\") + name);
    ASSERT_EQ(list.Open(codecs, u"\\P\\b.jpg", false), 3);
    const int beeps = BeepCount();
    // Moving the first entry left or the last one right fails, beeps once each and keeps the
    // order.
    EXPECT_FALSE(list.Sort(SORT_MOVE_LEFT, 0));
    EXPECT_FALSE(list.Sort(SORT_MOVE_RIGHT, 2));
    EXPECT_EQ(BeepCount(), beeps + 2);
    EXPECT_EQ(Paths(list), (std::vector<std::u16string>{u"a.jpg", u"b.jpg", u"c.jpg"}));
    // Moving index 1 left swaps it with index 0, and the current index follows b.jpg from 1 to 0.
    // Moving index 1 right then swaps a.jpg with c.jpg and leaves b.jpg current at 0.
    EXPECT_TRUE(list.Sort(SORT_MOVE_LEFT, 1));
    EXPECT_EQ(Paths(list), (std::vector<std::u16string>{u"b.jpg", u"a.jpg", u"c.jpg"}));
    EXPECT_EQ(list.currentIndex, 0) << "the moved current entry stays current";
    EXPECT_TRUE(list.Sort(SORT_MOVE_RIGHT, 1));
    EXPECT_EQ(Paths(list), (std::vector<std::u16string>{u"b.jpg", u"c.jpg", u"a.jpg"}));
    EXPECT_EQ(list.currentIndex, 0);
}

TEST_F(ImageListTest, NavigationStopsAtTheEndsUnlessItWraps)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) device.Touch(std::string("\\P\\") + name);
    ASSERT_EQ(list.Open(codecs, u"\\P\\c.jpg", false), 3);
    struct Step {
        int code;
        int index;
        bool end;
    };
    // Each step starts where the previous one left off. For example, at index 2 NAV_NEXT stays and
    // reports the end, while NAV_NEXT | NAV_WRAP goes to 0.
    const Step steps[] = {
        {NAV_NEXT, 2, true},     {NAV_NEXT | NAV_WRAP, 0, false}, {NAV_PREVIOUS, 0, true},
        {NAV_PREVIOUS | NAV_WRAP, 2, false}, {NAV_FIRST, 0, false}, {NAV_NEXT, 1, false},
        {NAV_STAY, 1, false},    {NAV_LAST, 2, false},           {NAV_PREVIOUS, 1, false},
    };
    for (const Step& s : steps) {
        // `end` starts opposite to the expected value, so each check proves Navigate wrote it.
        bool end = !s.end;
        const ImageEntry* entry = list.Navigate(s.code, &end);
        EXPECT_EQ(list.currentIndex, s.index) << "code " << s.code;
        EXPECT_EQ(entry, list.At(s.index));
        EXPECT_EQ(end, s.end) << "code " << s.code;
    }
    // 17 is clamped to the last index, 2.
    list.currentIndex = 17;
    EXPECT_EQ(list.Navigate(NAV_STAY), list.At(2)) << "an index out of range is clamped";
    ImageList empty;
    EXPECT_EQ(empty.Navigate(NAV_NEXT), nullptr);
}

TEST_F(ImageListTest, RandomNeverStaysPutUnlessThereIsNowhereElse)
{
    for (int i = 0; i < 5; ++i) device.Touch("\\P\\" + std::to_string(i) + ".jpg");
    ASSERT_EQ(list.Open(codecs, u"\\P", false), 5);
    for (int i = 0; i < 50; ++i) {
        const int before = list.currentIndex;
        ASSERT_NE(list.Navigate(NAV_RANDOM), nullptr);
        EXPECT_NE(list.currentIndex, before);
    }
    // Deleting from the highest index down keeps the lower indexes naming the intended entries;
    // only the entry first at index 3 remains.
    list.Delete(4), list.Delete(2), list.Delete(1), list.Delete(0);
    EXPECT_EQ(list.Navigate(NAV_RANDOM), list.At(0)) << "a one-entry list keeps its entry";
}

TEST(RandomEntryIndex, EveryDrawLandsInTheListAndEveryEntryIsAsLikely)
{
    for (int count : {1, 2, 5, 7, 1000}) {
        std::vector<int> hits(size_t(count), 0);
        // Every possible draw is mapped. A spread of at most one hit between the busiest and the
        // idlest index means no entry is favoured, e.g. for 7 entries.
        for (int draw = 0; draw <= kDeviceRandMax; ++draw) {
            const int index = RandomEntryIndex(draw, count);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, count) << "draw " << draw << " of " << count;
            ++hits[size_t(index)];
        }
        const auto [fewest, most] = std::minmax_element(hits.begin(), hits.end());
        EXPECT_LE(*most - *fewest, 1) << count;
    }
}

TEST_F(ImageListTest, DeletingFollowsTheCurrentEntry)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) device.Touch(std::string("\\P\\") + name);
    ASSERT_EQ(list.Open(codecs, u"\\P\\c.jpg", false), 3);
    // Deleting an entry before the current one shifts the index down, so c.jpg stays current at
    // index 1.
    list.Delete(0);
    EXPECT_EQ(list.Current()->Path(), u"c.jpg");
    list.Delete(1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Navigate(NAV_STAY)->Path(), u"b.jpg") << "the remaining entry is shown";
    list.Delete(0);
    // An index past the end changes nothing; the count stays 0.
    list.Delete(5);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.WindowTitle(), u"Nimbalo");
    EXPECT_TRUE(device.Host("\\P\\a.jpg").has_filename() && std::filesystem::exists(device.Host("\\P\\a.jpg")))
        << "deleting an entry leaves its file alone";
}

TEST(WindowTitle, AnAlbumNamesItselfAndTheEntryInBrackets)
{
    ImageList list;
    // Without an album, the title is the current entry's name.
    list.Append(u"beach.jpg");
    list.currentIndex = 0;
    EXPECT_EQ(list.WindowTitle(), u"beach.jpg");
    list.albumPath = u"\\Albums\\Trip.mab";
    // With an album, the title is the album's base name followed by the entry in brackets; a link
    // target replaces the entry's name there and in FullPath when asked for.
    EXPECT_EQ(list.WindowTitle(), u"Trip[beach.jpg]");
    list.At(0)->linkTarget = u"\\Web\\clip.mpg";
    EXPECT_EQ(list.WindowTitle(), u"Trip[clip.mpg]");
    EXPECT_EQ(list.FullPath(0, true), u"\\Web\\clip.mpg");
    EXPECT_EQ(list.FullPath(0, false), u"beach.jpg");
}

TEST(ImageEntry, SlotsAreFoundByKindElseTheFirstFreeOne)
{
    ImageEntry entry;
    EXPECT_EQ(entry.zoom, 1.0f);
    EXPECT_EQ(entry.FindSlot(SLOT_WINDOW_LEVEL), &entry.slots[0]);
    entry.slots[0] = {SLOT_DRAW_NOTES, 0, {1, 2}};
    entry.slots[2] = {SLOT_WINDOW_LEVEL, 0, std::vector<uint8_t>(32)};
    EXPECT_EQ(entry.FindSlot(SLOT_WINDOW_LEVEL), &entry.slots[2]);
    EXPECT_EQ(entry.FindSlot(SLOT_DRAW_NOTES), &entry.slots[0]);
    // With slots 0 and 2 taken, a kind not yet present gets the first free one, slot 1.
    EXPECT_EQ(entry.FindSlot(7), &entry.slots[1]);
    entry.slots[1] = {7, 0, {1}};
    entry.slots[3] = {7, 0, {1}};
    // With slots 0 to 3 all held by other kinds, kind 9 finds nothing.
    EXPECT_EQ(entry.FindSlot(9), nullptr);
}

TEST(ImageEntry, ALinkFileTakesThePendingWebAddress)
{
    ImageEntry entry;
    SetPendingLinkTarget(u"http://example.org/clip.mpg");
    // The pending target is taken only by the ".URL" path, not by the picture. It is cleared at
    // the end so later tests do not inherit it.
    entry.SetPath(u"photo.jpg");
    EXPECT_TRUE(entry.linkTarget.empty());
    entry.SetPath(u"\\My Documents\\temp.URL");
    EXPECT_EQ(entry.linkTarget, u"http://example.org/clip.mpg");
    EXPECT_EQ(entry.Name(), u"temp.URL");
    SetPendingLinkTarget(u"");
}

}  // namespace
