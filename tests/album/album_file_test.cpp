#include "album/album_file.h"

#include "album/image_list.h"
#include "imaging/image_error.h"
#include "platform/fs/file_api.h"
#include "tests/album/album_test_support.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Every write past `bytes` fails while it lives: a card that fills up part way through a save.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_;
};

std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void FillThumbnail(ImageEntry& entry, int width, int height, uint8_t seed)
{
    entry.thumbnail = ThumbnailBitmap::Create(width, height);
    for (size_t i = 0; i < entry.thumbnail.PixelBytes(); ++i) entry.thumbnail.Pixels()[i] = uint8_t(seed + i * 7);
}

class AlbumFileTest : public ::testing::Test {
protected:
    // Two entries: one with everything an entry can carry, one bare.
    void MakeRichList()
    {
        list.albumFlags = SOUND_ALBUM | ALBUM_SOUND_LOOP | 0x100;
        list.baseFolder = u"\\Pictures";
        list.albumSound = u"\\Sounds\\theme.wav";
        ImageEntry& a = *list.Append(u"beach.jpg");
        a.SetSound(u"\\Sounds\\waves.wav");
        a.width = 1600, a.height = 1200, a.bitsPerPixel = 24, a.reserved9 = 5, a.slideDelay = 12;
        a.scrollX = -40, a.scrollY = 17, a.viewFlags = VIEW_FIT, a.zoom = 0.35f, a.rotation = -90;
        a.entryFlags = ENTRY_SOUND_LOOP, a.fileSize = 123456, a.fileTime = {0x89ABCDEF, 0x01D2A3B4};
        a.slots[0] = {SLOT_DRAW_NOTES, 0, {9, 8, 7, 6, 5}};
        a.slots[1] = {SLOT_WINDOW_LEVEL, 0, std::vector<uint8_t>(32, 3)};
        a.reservedTail[0] = 1, a.reservedTail[235] = 2;
        FillThumbnail(a, 50, 37, 11);
        list.Append(u"\\Other\\night.gif");
        list.currentIndex = 1;
    }
    std::u16string AlbumPath(const char* name = "trip.mab") { return u"\\Albums\\" + Wide(name); }

    TestDevice device;
    ImageList list;
};

TEST_F(AlbumFileTest, AnEmptyListIsTwentyThreeBytes)
{
    device.MakeFolder("\\Albums");
    ASSERT_EQ(WriteAlbum(list, AlbumPath()), IMGERR_OK);
    const std::vector<uint8_t> bytes = ReadAll(device.Host("\\Albums\\trip.mab"));
    const uint8_t expected[23] = {'R', 'A', 'B', ' ', '1', '0', '0'};
    ASSERT_EQ(bytes.size(), 23u);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 23), 0);
    EXPECT_EQ(list.albumPath, AlbumPath());
}

TEST_F(AlbumFileTest, AnEntryIsLaidOutFieldByField)
{
    device.MakeFolder("\\Albums");
    ImageEntry& e = *list.Append(u"ab.jpg");
    e.width = 0x01020304, e.slideDelay = 0x0506, e.viewFlags = VIEW_NOT_INITIALISED, e.zoom = 2.0f, e.rotation = 270;
    e.fileSize = 77, e.fileTime = {1, 2};
    e.slots[2] = {SLOT_WINDOW_LEVEL, 0, std::vector<uint8_t>(32, 0xEE)};
    ASSERT_EQ(WriteAlbum(list, AlbumPath()), IMGERR_OK);
    const std::vector<uint8_t> b = ReadAll(device.Host("\\Albums\\trip.mab"));
    ASSERT_EQ(b.size(), 23u + 4 + 12 + 4 + 332 + 32 + 4);
    EXPECT_EQ(Le32(b, 7), 1u);
    const size_t path = 23, state = path + 4 + 12 + 4;
    EXPECT_EQ(Le32(b, path), 12u);
    EXPECT_EQ(b[path + 4], 'a');
    EXPECT_EQ(b[path + 6], 'b');
    EXPECT_EQ(Le32(b, path + 16), 0u) << "no sound";
    EXPECT_EQ(Le32(b, state + 0), 0x01020304u);
    EXPECT_EQ(b[state + 10], 0x06);
    EXPECT_EQ(b[state + 11], 0x05);
    EXPECT_EQ(Le32(b, state + 20), 255u);
    EXPECT_EQ(Le32(b, state + 24), 0x40000000u) << "2.0 as a single-precision float";
    EXPECT_EQ(Le32(b, state + 28), 270u);
    EXPECT_EQ(Le32(b, state + 36), 77u);
    EXPECT_EQ(Le32(b, state + 40), 1u);
    EXPECT_EQ(Le32(b, state + 44), 2u);
    EXPECT_EQ(Le32(b, state + 48 + 24), 32u) << "slot 2's byte count";
    EXPECT_EQ(b[state + 48 + 28], SLOT_WINDOW_LEVEL);
    EXPECT_EQ(Le32(b, state + 48 + 32), 0u) << "no address in the file";
    EXPECT_EQ(b[state + 332], 0xEE);
    EXPECT_EQ(Le32(b, state + 332 + 32), 0u) << "no thumbnail";
}

TEST_F(AlbumFileTest, EverythingComesBackFromTheFile)
{
    device.MakeFolder("\\Albums");
    MakeRichList();
    list.At(0)->slots[2] = {7, 0, {1, 2, 3}};  // a kind the format does not carry
    ASSERT_EQ(WriteAlbum(list, AlbumPath()), IMGERR_OK);
    ImageList back;
    ASSERT_EQ(OpenAlbum(back, AlbumPath()), IMGERR_OK);
    EXPECT_EQ(back.albumPath, AlbumPath());
    EXPECT_EQ(back.albumFlags, list.albumFlags);
    EXPECT_EQ(back.baseFolder, list.baseFolder);
    EXPECT_EQ(back.albumSound, list.albumSound);
    EXPECT_EQ(back.currentIndex, 0);
    ASSERT_EQ(back.Count(), 2);
    const ImageEntry &a = *back.At(0), &was = *list.At(0);
    EXPECT_EQ(a.Path(), u"beach.jpg");
    EXPECT_EQ(a.Sound(), u"\\Sounds\\waves.wav");
    EXPECT_EQ(a.width, 1600);
    EXPECT_EQ(a.height, 1200);
    EXPECT_EQ(a.bitsPerPixel, 24);
    EXPECT_EQ(a.reserved9, 5);
    EXPECT_EQ(a.slideDelay, 12);
    EXPECT_EQ(a.scrollX, -40);
    EXPECT_EQ(a.scrollY, 17);
    EXPECT_EQ(a.viewFlags, VIEW_FIT);
    EXPECT_EQ(a.zoom, 0.35f);
    EXPECT_EQ(a.rotation, -90);
    EXPECT_EQ(a.entryFlags, ENTRY_SOUND_LOOP);
    EXPECT_EQ(a.fileSize, 123456u);
    EXPECT_EQ(a.fileTime.dwLowDateTime, 0x89ABCDEFu);
    EXPECT_EQ(a.fileTime.dwHighDateTime, 0x01D2A3B4u);
    EXPECT_EQ(a.slots[0].kind, SLOT_DRAW_NOTES);
    EXPECT_EQ(a.slots[0].data, was.slots[0].data);
    EXPECT_EQ(a.slots[1].data, was.slots[1].data);
    EXPECT_TRUE(a.slots[2].IsFree()) << "an unknown kind comes back cleared";
    EXPECT_EQ(a.slots[2].kind, 0);
    EXPECT_EQ(a.reservedTail, was.reservedTail);
    EXPECT_EQ(a.loadState, LOAD_NONE);
    ASSERT_TRUE(a.thumbnail);
    EXPECT_EQ(a.thumbnail.Width(), 50);
    EXPECT_EQ(a.thumbnail.Height(), 37);
    ASSERT_EQ(a.thumbnail.PixelBytes(), was.thumbnail.PixelBytes());
    EXPECT_EQ(std::memcmp(a.thumbnail.Pixels(), was.thumbnail.Pixels(), a.thumbnail.PixelBytes()), 0);
    const ImageEntry& b = *back.At(1);
    EXPECT_EQ(b.Path(), u"\\Other\\night.gif");
    EXPECT_TRUE(b.Sound().empty());
    EXPECT_FALSE(b.thumbnail);
    EXPECT_EQ(b.zoom, 1.0f);
    // Writing what was read gives the same bytes.
    const std::vector<uint8_t> first = ReadAll(device.Host("\\Albums\\trip.mab"));
    back.At(0)->slots[2] = {7, 0, {1, 2, 3}};
    ASSERT_EQ(WriteAlbum(back, AlbumPath("again.mab")), IMGERR_OK);
    EXPECT_EQ(ReadAll(device.Host("\\Albums\\again.mab")), first);
}

TEST_F(AlbumFileTest, TheImageListOpensAnAlbumByItsExtension)
{
    device.MakeFolder("\\Albums");
    MakeRichList();
    ASSERT_EQ(WriteAlbum(list, AlbumPath("Trip.mab")), IMGERR_OK);
    ImageList opened;
    CodecRegistry codecs;
    EXPECT_EQ(opened.Open(codecs, u"\\albums\\TRIP.MAB", false), 2);
    EXPECT_EQ(opened.currentIndex, 0);
    EXPECT_EQ(opened.baseFolder, u"\\Pictures");
    EXPECT_EQ(opened.WindowTitle(), u"TRIP[beach.jpg]");
    EXPECT_EQ(opened.FullPath(0), u"\\Pictures\\beach.jpg");
    // Added to a list of another folder, the album's bare names become full paths.
    device.Touch("\\Here\\a.jpg");
    ImageList here;
    ASSERT_EQ(here.Open(codecs, u"\\Here\\a.jpg", false), 1);
    EXPECT_EQ(here.Open(codecs, u"\\Albums\\Trip.mab", true), 3);
    EXPECT_EQ(here.baseFolder, u"\\Here");
    EXPECT_EQ(here.currentIndex, 1) << "the first added entry";
    EXPECT_EQ(here.FullPath(1), u"\\Pictures\\beach.jpg");
    EXPECT_EQ(here.FullPath(2), u"\\Other\\night.gif");
    EXPECT_TRUE(here.albumPath.empty());
}

TEST_F(AlbumFileTest, AnyOtherMagicIsAnotherVersion)
{
    device.MakeFolder("\\Albums");
    ASSERT_EQ(WriteAlbum(list, AlbumPath()), IMGERR_OK);
    const auto host = device.Host("\\Albums\\trip.mab");
    const std::vector<uint8_t> good = ReadAll(host);
    for (size_t i = 0; i < 7; ++i) {
        std::vector<uint8_t> bad = good;
        bad[i] ^= 0x01;
        WriteAll(host, bad);
        ImageList back;
        back.Append(u"old.jpg");
        EXPECT_EQ(OpenAlbum(back, AlbumPath()), IMGERR_VERSION) << i;
        EXPECT_EQ(back.Count(), 0);
    }
    EXPECT_EQ(OpenAlbum(list, AlbumPath("missing.mab")), IMGERR_OPEN);
}

TEST_F(AlbumFileTest, AnAlbumCutAnywhereIsRefusedWithItsError)
{
    device.MakeFolder("\\Albums");
    MakeRichList();
    FillThumbnail(*list.At(0), 3, 2, 1);  // every cut inside a large one is alike
    ASSERT_EQ(WriteAlbum(list, AlbumPath()), IMGERR_OK);
    const auto host = device.Host("\\Albums\\trip.mab");
    const std::vector<uint8_t> good = ReadAll(host);
    for (size_t size = 0; size < good.size(); ++size) {
        WriteAll(host, std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(size)));
        ImageList back;
        const int32_t error = OpenAlbum(back, AlbumPath());
        EXPECT_EQ(error, size < 7 ? IMGERR_VERSION : IMGERR_CORRUPT) << size;
        EXPECT_EQ(back.Count(), 0) << size;
    }
    // What was read before the damage stays with the list.
    WriteAll(host, std::vector<uint8_t>(good.begin(), good.end() - 1));
    ImageList back;
    EXPECT_EQ(OpenAlbum(back, AlbumPath()), IMGERR_CORRUPT);
    EXPECT_EQ(back.baseFolder, u"\\Pictures");
    EXPECT_EQ(back.albumFlags, list.albumFlags);
}

TEST_F(AlbumFileTest, LyingLengthsCountsAndHeadersAreRefused)
{
    device.MakeFolder("\\Albums");
    MakeRichList();
    list.Delete(1);
    ASSERT_EQ(WriteAlbum(list, AlbumPath()), IMGERR_OK);
    const auto host = device.Host("\\Albums\\trip.mab");
    const std::vector<uint8_t> good = ReadAll(host);
    // Offsets in this album: count 7, base folder length 15, then the entry.
    const size_t base = 15, sound = base + 4 + 18, path = sound + 4 + 34;
    const size_t entrySound = path + 4 + 18, state = entrySound + 4 + 34;
    const size_t notes = state + 332, thumbSize = notes + 5 + 32, header = thumbSize + 4;
    ASSERT_EQ(Le32(good, thumbSize), 44u + 152 * 37);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"entry count 2^31", 7, 0x80000000u},
        {"entry count one too many", 7, 2},
        {"base folder length odd", base, 17},
        {"base folder length 2^31", base, 0x80000000u},
        {"base folder of 260 characters", base, 520},
        {"path length past the end", path, 0xFFFFFFF0u},
        {"slot byte count 2^31", state + 48, 0x80000000u},
        {"slot byte count past the end", state + 48, uint32_t(good.size())},
        {"thumbnail size off by one", thumbSize, 44u + 152 * 37 + 1},
        {"thumbnail size 2^31", thumbSize, 0x80000000u},
        {"thumbnail header size", header, 12},
        {"thumbnail width 0", header + 4, 0},
        {"thumbnail width 2^30", header + 4, 0x40000000u},
        {"thumbnail height negative", header + 8, uint32_t(-37)},
        {"thumbnail depth 8", header + 14, 8},
        {"thumbnail compressed", header + 16, 1},
        {"thumbnail image size", header + 20, 152 * 37 - 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (std::string(c.what) == "thumbnail depth 8") bad[c.at] = uint8_t(c.value), bad[c.at + 1] = 0;
        else PutLe32(bad, c.at, c.value);
        WriteAll(host, bad);
        ImageList back;
        EXPECT_EQ(OpenAlbum(back, AlbumPath()), IMGERR_CORRUPT) << c.what;
        EXPECT_EQ(back.Count(), 0) << c.what;
    }
}

TEST_F(AlbumFileTest, ViewStateTheViewCannotUseIsReset)
{
    device.MakeFolder("\\Albums");
    struct Case {
        float zoom;
        int32_t rotation;
        int32_t width;
        float zoomBack;
        int32_t rotationBack;
        uint32_t flagsBack;
    };
    const Case cases[] = {
        {NAN, 90, 10, 1.0f, 90, VIEW_FIT},    {-2.0f, 45, -5, 1.0f, 0, VIEW_FIT},
        {0.0f, 360, 0, 1.0f, 0, VIEW_FIT},    {INFINITY, -270, 3, 1.0f, -270, VIEW_FIT},
        {0.5f, 180, 7, 0.5f, 180, 0},
    };
    for (const Case& c : cases) {
        ImageList one;
        ImageEntry& e = *one.Append(u"a.jpg");
        e.zoom = c.zoom, e.rotation = c.rotation, e.width = c.width;
        ASSERT_EQ(WriteAlbum(one, AlbumPath()), IMGERR_OK);
        ImageList back;
        ASSERT_EQ(OpenAlbum(back, AlbumPath()), IMGERR_OK);
        EXPECT_EQ(back.At(0)->zoom, c.zoomBack);
        EXPECT_EQ(back.At(0)->rotation, c.rotationBack);
        EXPECT_EQ(back.At(0)->viewFlags, c.flagsBack);
        EXPECT_EQ(back.At(0)->width, std::max(c.width, 0));
    }
}

TEST_F(AlbumFileTest, AFailedSaveKeepsTheOldAlbum)
{
    device.MakeFolder("\\Albums");
    list.Append(u"old.jpg");
    ASSERT_EQ(WriteAlbum(list, AlbumPath()), IMGERR_OK);
    const auto host = device.Host("\\Albums\\trip.mab");
    const std::vector<uint8_t> old = ReadAll(host);
    ImageList big;
    for (int i = 0; i < 40; ++i) FillThumbnail(*big.Append(u"p" + Wide(std::to_string(i)) + u".jpg"), 50, 50, uint8_t(i));
    {
        FileSizeLimit limit(64 * 1024);  // the card fills up half way
        EXPECT_EQ(WriteAlbum(big, AlbumPath()), IMGERR_WRITE);
    }
    EXPECT_EQ(ReadAll(host), old);
    EXPECT_TRUE(big.albumPath.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(host.parent_path()), fs::directory_iterator{}), 1)
        << "no temporary file is left behind";
    // A folder that cannot be written to cannot even start a save (the administrator may write
    // anywhere).
    if (geteuid() != 0) {
        fs::permissions(host.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(WriteAlbum(big, AlbumPath()), IMGERR_CREATE);
        fs::permissions(host.parent_path(), fs::perms::owner_all);
        EXPECT_EQ(ReadAll(host), old);
    }
    // A string the format cannot hold fails the save instead of being cut.
    big.At(0)->SetSound(std::u16string(300, u'x'));
    EXPECT_EQ(WriteAlbum(big, AlbumPath()), IMGERR_WRITE);
    EXPECT_EQ(ReadAll(host), old);
}

TEST_F(AlbumFileTest, AReadOnlyAlbumIsSavedOver)
{
    device.MakeFolder("\\Albums");
    ASSERT_EQ(WriteAlbum(list, AlbumPath()), IMGERR_OK);
    ASSERT_TRUE(SetFileAttributesW(AlbumPath().c_str(), FILE_ATTRIBUTE_READONLY));
    list.Append(u"new.jpg");
    EXPECT_EQ(WriteAlbum(list, AlbumPath()), IMGERR_OK);
    ImageList back;
    ASSERT_EQ(OpenAlbum(back, AlbumPath()), IMGERR_OK);
    EXPECT_EQ(back.Count(), 1);
}

}  // namespace
