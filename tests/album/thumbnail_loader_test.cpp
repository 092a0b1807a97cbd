/*
 * Tests ThumbnailLoader against TestCodec, whose scripted file contents give each picture's size
 * or force a failure. Single loads through LoadEntry check the cached image, the thumbnail and the
 * first view state. They also check failure, abort, deletion and edits that happen in the middle
 * of a decode. Memory tests cover the no-cache option, ReclaimMemory and the cache budget. The
 * background tests start the worker with a grid and read back the order of decodes, recorded by
 * codec.onLoad under a mutex. Hooks that change the list during a decode take WorkerThread::Lock,
 * just as other threads must while the worker runs.
 */
#include "album/thumbnail_loader.h"

#include "adjust/window_level_state.h"
#include "imaging/image_error.h"
#include "platform/window/window.h"
#include "tests/album/album_test_support.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

class LoaderTest : public ::testing::Test {
protected:
    // Entries "0.tst" ... in \P, each a picture of `width` × 20 pixels.
    void MakeList(int count, int width = 100)
    {
        for (int i = 0; i < count; ++i) device.Touch("\\P\\" + Name(i), std::to_string(width) + " 20");
        ASSERT_EQ(list.Open(codecs, u"\\P", false), count);
    }
    // Padding to two digits keeps list order equal to i, and makes every name exactly the 6
    // characters that RecordLoads keeps.
    static std::string Name(int i) { return (i < 10 ? "0" : "") + std::to_string(i) + ".tst"; }

    TestDevice device;
    CodecRegistry codecs;
    TestCodec codec{codecs};
    ImageList list;
    ThumbnailLoader loader{list, codecs};
};

TEST_F(LoaderTest, ALoadCachesTheImageMakesTheThumbnailAndSetsTheFirstViewState)
{
    device.Touch("\\Photos\\x.jpg");
    const auto host = device.Host("\\Photos\\x.jpg");
    // A real 200 × 100 JPEG is generated with ImageMagick, so this test goes through the
    // registered JPEG codec instead of TestCodec.
    ASSERT_TRUE(Shell("convert -size 200x100 gradient:red-blue " + Quoted(host)));
    ASSERT_EQ(list.Open(codecs, u"\\Photos\\x.jpg", false), 1);
    loader.SetOptions({.autoZoomToFit = true, .landscapeMode = 2});
    EXPECT_TRUE(loader.LoadEntry(0));
    const ImageEntry& entry = *list.At(0);
    EXPECT_EQ(entry.loadState, LOAD_DONE);
    EXPECT_EQ(entry.loadError, 0);
    ASSERT_TRUE(entry.image);
    EXPECT_EQ(ImageWidth(entry.image->image), 200);
    EXPECT_EQ(entry.width, 200);
    EXPECT_EQ(entry.height, 100);
    EXPECT_EQ(entry.bitsPerPixel, 24);
    ASSERT_TRUE(entry.thumbnail);
    // The thumbnail keeps the 2:1 aspect at 50 × 25. Each 24-bit row of 150 bytes is padded to a
    // multiple of 4, giving 152 bytes per row.
    EXPECT_EQ(entry.thumbnail.Width(), 50);
    EXPECT_EQ(entry.thumbnail.Height(), 25);
    EXPECT_EQ(entry.thumbnail.Header().biBitCount, 24);
    EXPECT_EQ(entry.thumbnail.PixelBytes(), 152u * 25);
    EXPECT_FALSE(entry.formatDetail.empty());
    // autoZoomToFit sets VIEW_FIT and landscapeMode 2 sets VIEW_AUTO_ROTATE on an entry that had
    // no view state.
    EXPECT_EQ(entry.viewFlags, VIEW_FIT | VIEW_AUTO_ROTATE);
    EXPECT_EQ(entry.rotation, 0);
    EXPECT_EQ(entry.zoom, 1.0f);
}

TEST_F(LoaderTest, TheLandscapeOptionTurnsNewEntriesButNotOnesWithAViewState)
{
    MakeList(2);
    loader.SetOptions({.landscapeMode = 1});
    list.At(1)->viewFlags = VIEW_FIT;
    list.At(1)->zoom = 2.5f;
    list.At(1)->rotation = 180;
    loader.LoadEntry(0);
    loader.LoadEntry(1);
    // Landscape mode 1 turns a fresh 100 × 20 entry by 90 degrees with no view flags. Entry 1
    // already had a view state, so it is left as it was.
    EXPECT_EQ(list.At(0)->rotation, 90);
    EXPECT_EQ(list.At(0)->viewFlags, 0u);
    EXPECT_EQ(list.At(1)->viewFlags, VIEW_FIT);
    EXPECT_EQ(list.At(1)->zoom, 2.5f);
    EXPECT_EQ(list.At(1)->rotation, 180);
}

TEST_F(LoaderTest, FailuresKeepTheirErrorAndAnAbortedLoadReturnsToNotLoaded)
{
    struct Case {
        const char* content;
        LoadState state;
        int32_t error;
    };
    // Each case reopens the list on a file whose content scripts the failure. A failed decode
    // keeps its error in LOAD_FAILED, while an aborted one returns to LOAD_NONE with error 0.
    for (const Case& c : {Case{"fail 8", LOAD_FAILED, IMGERR_CORRUPT}, Case{"fail 15", LOAD_NONE, 0}}) {
        device.Touch("\\Q\\a.tst", c.content);
        ASSERT_EQ(list.Open(codecs, u"\\Q\\a.tst", false), 1);
        EXPECT_TRUE(loader.LoadEntry(0));
        EXPECT_EQ(list.At(0)->loadState, c.state) << c.content;
        EXPECT_EQ(list.At(0)->loadError, c.error) << c.content;
        EXPECT_FALSE(list.At(0)->image);
        EXPECT_FALSE(list.At(0)->thumbnail);
    }
    // The file went away after the scan.
    std::filesystem::remove(device.Host("\\Q\\a.tst"));
    // LoadEntry still returns true when the file is missing; the failure is recorded on the entry
    // as IMGERR_OPEN.
    EXPECT_TRUE(loader.LoadEntry(0));
    EXPECT_EQ(list.At(0)->loadState, LOAD_FAILED);
    EXPECT_EQ(list.At(0)->loadError, IMGERR_OPEN);
    EXPECT_FALSE(loader.LoadEntry(5)) << "no such entry";
}

TEST_F(LoaderTest, ChangesMadeWhileAnEntryDecodesAreKept)
{
    MakeList(1);
    // The hook runs while the entry is LOAD_BUSY. Every field changed here must survive the loader
    // storing its result, so the loader cannot write back a copy taken before the decode.
    codec.onLoad = [&](const std::u16string&) {
        WorkerThread::Lock lock(loader.Thread());
        ImageEntry& entry = *list.At(0);
        EXPECT_EQ(entry.loadState, LOAD_BUSY);
        entry.SetSound(u"\\Sounds\\new.wav");
        entry.SetPath(u"renamed.tst");
        entry.rotation = 270;
        entry.viewFlags = VIEW_AUTO_ROTATE;
        entry.slideDelay = 9;
        entry.slots[0] = {SLOT_DRAW_NOTES, 0, {1, 2, 3}};
    };
    loader.SetOptions({.landscapeMode = 1});
    EXPECT_TRUE(loader.LoadEntry(0));
    const ImageEntry& entry = *list.At(0);
    EXPECT_EQ(entry.loadState, LOAD_DONE);
    EXPECT_TRUE(entry.thumbnail);
    EXPECT_EQ(entry.Sound(), u"\\Sounds\\new.wav");
    EXPECT_EQ(entry.Path(), u"renamed.tst");
    EXPECT_EQ(entry.rotation, 270);
    EXPECT_EQ(entry.viewFlags, VIEW_AUTO_ROTATE);
    EXPECT_EQ(entry.slideDelay, 9);
    EXPECT_EQ(entry.slots[0].ByteCount(), 3u);
}

TEST_F(LoaderTest, AnEntryDeletedWhileItDecodesLeavesNothingBehind)
{
    MakeList(3);
    codec.onLoad = [&](const std::u16string&) {
        WorkerThread::Lock lock(loader.Thread());
        // The entry being decoded is removed mid-decode. The loader still returns true and must
        // leave no state or images on the two remaining entries.
        list.Delete(1);
    };
    EXPECT_TRUE(loader.LoadEntry(1));
    ASSERT_EQ(list.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list.At(i)->loadState, LOAD_NONE);
        EXPECT_FALSE(list.At(i)->thumbnail);
        EXPECT_FALSE(list.At(i)->image);
    }
}

TEST_F(LoaderTest, TheWindowLevelSlotReachesTheDecode)
{
    MakeList(1);
    const uint8_t slot[32] = {40, 0, 0, 0, 200, 0, 0, 0, 3, 0, 0, 0, 1};
    // Slot 1 carries the window-level bytes. The assertions below read them back from the decoded
    // image's windowLevel state, which shows the slot is applied during the decode.
    list.At(0)->slots[1] = {SLOT_WINDOW_LEVEL, 0, std::vector<uint8_t>(slot, slot + 32)};
    EXPECT_TRUE(loader.LoadEntry(0));
    const WindowLevelState& state = *list.At(0)->image->image.windowLevel;
    EXPECT_EQ(state.centre, 40);
    EXPECT_EQ(state.width, 200);
    EXPECT_EQ(state.paletteIndex, 3);
    EXPECT_EQ(state.negative, 1);
}

TEST_F(LoaderTest, WithoutCachingOnlyTheCurrentImageStaysDecoded)
{
    MakeList(3);
    list.currentIndex = 1;
    loader.LoadEntry(1);
    loader.LoadEntry(2);
    ASSERT_TRUE(list.At(2)->image);
    // Once caching is off, loading entry 0 keeps only its thumbnail and also frees entry 2's
    // cached image. The current entry 1 keeps its decoded image.
    loader.SetOptions({.notCacheImage = true});
    loader.LoadEntry(0);
    EXPECT_EQ(list.At(0)->loadState, LOAD_NONE);
    EXPECT_FALSE(list.At(0)->image);
    EXPECT_TRUE(list.At(0)->thumbnail);
    EXPECT_FALSE(list.At(2)->image) << "other cached images are freed";
    EXPECT_EQ(list.At(2)->loadState, LOAD_NONE);
    EXPECT_TRUE(list.At(2)->thumbnail);
    EXPECT_EQ(list.At(1)->loadState, LOAD_DONE);
    EXPECT_TRUE(list.At(1)->image);
}

TEST_F(LoaderTest, ReclaimingFreesTheLargestImagesFirstAndKeepsThumbnails)
{
    // Entry i is (i + 1) × 100 pixels wide and 100 tall, so entry 3 (400 wide) is the largest and
    // entry 2 (300 wide) the next.
    for (int i = 0; i < 4; ++i) device.Touch("\\P\\" + Name(i), std::to_string(100 * (i + 1)) + " 100");
    ASSERT_EQ(list.Open(codecs, u"\\P", false), 4);
    for (int i = 0; i < 4; ++i) loader.LoadEntry(i);
    list.currentIndex = 3;
    // 300 × 100 × 3 bytes and the overhead: exactly the third entry.
    EXPECT_TRUE(loader.ReclaimMemory(90000, -1, false));
    EXPECT_FALSE(list.At(2)->image);
    EXPECT_TRUE(list.At(2)->thumbnail);
    EXPECT_EQ(list.At(2)->loadState, LOAD_NONE);
    EXPECT_TRUE(list.At(1)->image);
    EXPECT_TRUE(list.At(3)->image) << "the current image is skipped";
    // Asking for 0 bytes with entry 0 excepted frees entry 1, while entry 0 stays. A freed entry's
    // estimate is the flat 1,048,576; a cached one is width × height × 3 + 1096 = 30,000 + 1096 =
    // 31,096 for entry 0.
    EXPECT_TRUE(loader.ReclaimMemory(0, 0, false));
    EXPECT_TRUE(list.At(0)->image) << "the excepted one stays";
    EXPECT_FALSE(list.At(1)->image);
    EXPECT_EQ(ThumbnailLoader::MemoryEstimate(*list.At(1)), 1048576u);
    EXPECT_EQ(ThumbnailLoader::MemoryEstimate(*list.At(0)), 300u * 100 + 1096);
}

TEST_F(LoaderTest, OutOfMemoryFreesOtherImagesAndRetries)
{
    MakeList(3);
    loader.LoadEntry(0);
    loader.LoadEntry(1);
    list.currentIndex = 2;
    device.Touch("\\P\\02.tst", "fail 1");
    EXPECT_FALSE(loader.LoadEntry(2)) << "nothing more could be freed";
    // Two of the loads are the earlier ones for entries 0 and 1. Entry 2 was tried once, its
    // neighbours' images were freed, it was tried again, and then the loader gave up.
    EXPECT_EQ(codec.loads, 4) << "tried again after freeing, then given up";
    EXPECT_EQ(list.At(2)->loadState, LOAD_FAILED);
    EXPECT_EQ(list.At(2)->loadError, IMGERR_NO_MEMORY);
    EXPECT_FALSE(list.At(0)->image);
    EXPECT_FALSE(list.At(1)->image);
    EXPECT_TRUE(list.At(1)->thumbnail);
}

class BackgroundLoaderTest : public LoaderTest {
protected:
    std::vector<std::u16string> LoadedInOrder()
    {
        // The worker may send messages to this thread, so they are served while waiting. The mutex
        // guards order because onLoad runs on the worker thread.
        EXPECT_TRUE(WaitServingSentMessages([&] { return !loader.IsRunning(); }, 20000));
        std::lock_guard guard(lock);
        return order;
    }
    void RecordLoads()
    {
        codec.onLoad = [&](const std::u16string& path) {
            std::lock_guard guard(lock);
            order.push_back(path.substr(path.size() - 6));
        };
    }
    std::mutex lock;
    std::vector<std::u16string> order;
};

TEST_F(BackgroundLoaderTest, VisibleCellsComeFirstThenTheGridInOrder)
{
    MakeList(30);
    RecordLoads();
    // One row of 30 columns scrolled to column 10, eight of them on screen.
    loader.SetGrid({.rows = 1, .columns = 30, .firstRow = 0, .firstColumn = 10, .visibleRows = 1, .visibleColumns = 8});
    ASSERT_TRUE(loader.Start());
    const std::vector<std::u16string> loaded = LoadedInOrder();
    ASSERT_EQ(loaded.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        // The eight visible columns 10–17 come first, then the rest of the grid in index order,
        // skipping what is done: 0–9, then 18–29.
        const int expected = i < 8 ? 10 + i : i < 18 ? i - 8 : i;
        EXPECT_EQ(loaded[size_t(i)], Wide(Name(expected))) << "load " << i;
    }
    for (int i = 0; i < 30; ++i) EXPECT_EQ(list.At(i)->loadState, LOAD_DONE);
}

TEST_F(BackgroundLoaderTest, TheUsersChoiceIsLoadedNextAndAFailedEntryIsNotRetried)
{
    MakeList(12);
    device.Touch("\\P\\" + Name(4), "fail 8");
    RecordLoads();
    const auto record = codec.onLoad;
    codec.onLoad = [&](const std::u16string& path) {
        record(path);
        // Choosing entry 9 during the first decode calls that decode off. Entry 9 is loaded next,
        // then entry 0 again, which makes 13 decodes for 12 entries.
        if (order.size() == 1) loader.SetPriority(9);
    };
    // Two rows in a vertical strip: cells are numbered row by row.
    loader.SetGrid({.rows = 6, .columns = 2, .visibleRows = 2, .visibleColumns = 2, .horizontal = false});
    ASSERT_TRUE(loader.Start());
    const std::vector<std::u16string> loaded = LoadedInOrder();
    // The choice calls the first load off; that entry is loaded again after it.
    ASSERT_EQ(loaded.size(), 13u);
    EXPECT_EQ(loaded[0], Wide(Name(0)));
    EXPECT_EQ(loaded[1], Wide(Name(9)));
    EXPECT_EQ(loaded[2], Wide(Name(0)));
    EXPECT_EQ(loaded[3], Wide(Name(1)));
    EXPECT_EQ(list.At(4)->loadState, LOAD_FAILED);
    // A second start loads nothing more: entry 4 stays LOAD_FAILED and is not retried, so the
    // recorded order is still 13 long.
    ASSERT_TRUE(loader.Start());
    EXPECT_EQ(LoadedInOrder().size(), 13u) << "nothing is left to load, the failure is not retried";
}

TEST_F(BackgroundLoaderTest, StoppingPutsTheEntryInProgressBack)
{
    MakeList(3);
    std::atomic<bool> inDecode{false};
    std::atomic<bool> release{false};
    codec.onLoad = [&](const std::u16string&) {
        // The decode spins until the test releases it or the worker is asked to stop, so Stop is
        // issued while a decode is certainly in progress.
        inDecode = true;
        while (!release && !WorkerThread::StopRequested()) std::this_thread::yield();
    };
    loader.SetGrid({.rows = 1, .columns = 3, .visibleRows = 1, .visibleColumns = 3});
    ASSERT_TRUE(loader.Start());
    ASSERT_TRUE(WaitServingSentMessages([&] { return inDecode.load(); }, 20000));
    loader.Stop();
    EXPECT_FALSE(loader.IsRunning());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.At(i)->loadState, LOAD_NONE) << i;
        EXPECT_FALSE(list.At(i)->image);
    }
    release = true;
}

TEST_F(BackgroundLoaderTest, NothingRunsWhenBackgroundLoadingIsOff)
{
    MakeList(2);
    loader.SetGrid({.rows = 1, .columns = 2, .visibleRows = 1, .visibleColumns = 2});
    loader.SetOptions({.notLoadInBkg = true});
    bool threadFailed = true;
    // With background loading off, Start returns false without reporting a thread failure, and
    // nothing is decoded.
    EXPECT_FALSE(loader.Start(&threadFailed));
    EXPECT_FALSE(threadFailed);
    EXPECT_EQ(codec.loads, 0);
}

}  // namespace

namespace {

TEST_F(LoaderTest, CachedImagesStayWithinTheirBudget)
{
    // Each entry costs 200 × 20 × 3 = 12,000 bytes plus 1096 of overhead, 13,096 in all. The cache
    // may pass the 60,000-byte budget by at most one entry, since the image just decoded is always
    // kept.
    MakeList(12, 200);  // 200 x 20 x 3 bytes and the overhead: 13,096 bytes each
    list.currentIndex = 11;
    loader.SetOptions({.imageCacheBytes = 60000});
    for (int i = 0; i < 12; ++i) {
        loader.LoadEntry(i);
        uint64_t cached = 0;
        for (int j = 0; j < list.Count(); ++j)
            if (list.At(j)->image) cached += ThumbnailLoader::MemoryEstimate(*list.At(j));
        EXPECT_LE(cached, 60000u + 13096u) << "after " << i;
        EXPECT_TRUE(list.At(i)->image) << "the entry just decoded is kept";
        EXPECT_TRUE(list.At(i)->thumbnail);
    }
}

}  // namespace
