// Numbered screenshot names, the stored part behind a turned view, the copy of that part that
// Save Current View writes, and the System Info figures against the host's own tools.
#include "device_tree.h"
#include "imaging/bmp_writer.h"
#include "imaging/image_file.h"
#include "utils/current_view_saver.h"
#include "utils/system_figures.h"
#include "utils/unique_file_name.h"
#include "view/view_geometry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Device paths use backslashes, and %03u gives three-digit numbers from 001.
constexpr const char16_t* kPattern = u"\\My Documents\\sshot%03u.bmp";

TEST(UniqueFileName, TakesTheFirstFreeNumberAndCreatesIt)
{
    DeviceTree tree;
    tree.File("My Documents/sshot001.bmp");
    tree.File("My Documents/sshot003.bmp");
    // A folder under the name counts as taken as well as any file.
    tree.Folder("My Documents/sshot002.bmp");
    // 001 and 003 are files and 002 is a folder, so 004 is the first free number. The call also
    // creates the file, so the next call gives 005.
    EXPECT_EQ(UniqueFileName(kPattern), u"\\My Documents\\sshot004.bmp");
    EXPECT_TRUE(std::filesystem::exists(tree.Host("My Documents/sshot004.bmp")));
    EXPECT_EQ(UniqueFileName(kPattern), u"\\My Documents\\sshot005.bmp");
    // 10 is File's default size, so an unchanged size shows that sshot003 was not rewritten.
    EXPECT_EQ(std::filesystem::file_size(tree.Host("My Documents/sshot003.bmp")), 10u) << "an existing file was touched";
}

TEST(UniqueFileName, EveryNumberTakenOrAMissingFolderGivesNoName)
{
    DeviceTree tree;
    // Every number from 1 to kUniqueFileNameLimit is taken by an empty file.
    for (unsigned n = 1; n <= kUniqueFileNameLimit; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "My Documents/sshot%03u.bmp", n);
        tree.File(name, 0);
    }
    EXPECT_EQ(UniqueFileName(kPattern), u"");
    EXPECT_EQ(UniqueFileName(u"\\No such folder\\sshot%03u.bmp"), u"");
}

TEST(StoredRectangle, EveryTurnFindsThePixelsShown)
{
    // A 40 × 30 picture; the view shows displayed columns 5 … 14 and rows 2 … 7.
    const SIZE stored{40, 30};
    // RECT is {left, top, right, bottom}, with right and bottom exclusive.
    const RECT shown{5, 2, 15, 8};
    struct Case {
        int32_t rotation;
        RECT expected;
    } cases[] = {
        {0, {5, 2, 15, 8}}, {90, {32, 5, 38, 15}}, {-270, {32, 5, 38, 15}},
        {180, {25, 22, 35, 28}}, {-180, {25, 22, 35, 28}},   {270, {2, 15, 8, 25}}, {-90, {2, 15, 8, 25}},
    };
    // For 90, the stored columns are 40 - 8 = 32 to 40 - 2 = 38 and the stored rows are the shown
    // columns 5 to 15. For 180, both axes are mirrored: 25 to 35 and 22 to 28. For 270, the
    // columns are the shown rows 2 to 8 and the rows are 30 - 15 = 15 to 30 - 5 = 25. A turn of
    // -270 equals 90, and -90 equals 270.
    for (const Case& c : cases) {
        const RECT r = StoredRectangle(shown, c.rotation, stored);
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.rotation;
    }
    // A rectangle reaching past the picture is cut to it.
    const RECT cut = StoredRectangle(RECT{-4, -4, 50, 50}, 90, stored);
    EXPECT_EQ((std::vector<LONG>{cut.left, cut.top, cut.right, cut.bottom}), (std::vector<LONG>{0, 0, 40, 30}));
}

// An image whose pixel at column x, row y (from the top) has the value (x + 7 y) & 255.
DibImage Numbered(int bitsPerPixel, int width, int height)
{
    DibImage image;
    EXPECT_TRUE(CreateDib(image, bitsPerPixel, width, height));
    for (int y = 0; y < height; ++y) {
        // DIB rows are stored bottom-up, so picture row y from the top is stored row height - 1 -
        // y.
        BYTE* row = ImageRow(image, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const BYTE v = BYTE(x + 7 * y);
            if (bitsPerPixel == 8) row[x] = v;
            if (bitsPerPixel == 24) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
            // A 1-bit pixel keeps only the value's low bit, with the leftmost pixel in each byte's
            // high bit.
            if (bitsPerPixel == 1 && (v & 1)) row[x / 8] |= BYTE(0x80 >> (x % 8));
        }
    }
    return image;
}

TEST(CopyImagePart, CopiesTheStoredPartInEveryWrittenDepth)
{
    for (int depth : {8, 24}) {
        DibImage image = Numbered(depth, 40, 30), part;
        ASSERT_TRUE(CopyImagePart(image, RECT{5, 2, 15, 8}, part));
        EXPECT_EQ(ImageWidth(part), 10);
        EXPECT_EQ(ImageHeight(part), 6);
        // Part row 0 from the top is picture row 2; its first pixel picture column 5.
        const BYTE* top = ImageRow(part, ImageHeight(part) - 1);
        EXPECT_EQ(top[0], BYTE(5 + 7 * 2)) << depth;
        const BYTE* bottom = ImageRow(part, 0);
        // Part row 0 is the part's bottom row, picture row 2 + 6 - 1 = 7. Its last pixel is
        // picture column 14, at byte 9 for 8 bits and byte 27 for 24, with the value 14 + 49 = 63.
        EXPECT_EQ(bottom[(depth / 8) * 9], BYTE(14 + 7 * 7)) << depth;
        ReleaseImage(part);
        ReleaseImage(image);
    }
}

TEST(CopyImagePart, OneBitPartsWidenToWholeBytesAndOtherDepthsAreRefused)
{
    DibImage image = Numbered(1, 50, 20), part;
    // Visible from column 13: the part starts at column 8 and ends on a byte's end.
    ASSERT_TRUE(CopyImagePart(image, RECT{13, 0, 30, 20}, part));
    EXPECT_EQ(ImageWidth(part), 24);
    EXPECT_EQ(ImageRow(part, ImageHeight(part) - 1)[0], ImageRow(image, ImageHeight(image) - 1)[1]);
    ReleaseImage(part);
    // Rows of 50 pixels hold 8 bytes: never past them, whatever the rectangle says.
    ASSERT_TRUE(CopyImagePart(image, RECT{40, 0, 70, 20}, part));
    EXPECT_EQ(ImageWidth(part), 24);
    ReleaseImage(part);
    ReleaseImage(image);

    DibImage sixteen;
    ASSERT_TRUE(CreateDib(sixteen, 16, 10, 10));
    // A 16-bit picture is refused, and part is left with no bits.
    EXPECT_FALSE(CopyImagePart(sixteen, RECT{0, 0, 5, 5}, part));
    EXPECT_EQ(part.bits, nullptr);
    ReleaseImage(sixteen);
}

TEST(ProposedViewFileName, TheFirstFreeOfFrameNames)
{
    DeviceTree tree;
    tree.File("My Documents/a.jpg");
    // The first proposal adds ".frame.bmp" to the whole file name. Once that name is taken, "-1",
    // "-2" and so on are tried.
    EXPECT_EQ(ProposedViewFileName(u"\\My Documents\\a.jpg"), u"\\My Documents\\a.jpg.frame.bmp");
    tree.File("My Documents/a.jpg.frame.bmp");
    tree.File("My Documents/a.jpg.frame-1.bmp");
    EXPECT_EQ(ProposedViewFileName(u"\\My Documents\\a.jpg"), u"\\My Documents\\a.jpg.frame-2.bmp");
}

TEST(BmpWriter, DevicePathsGoThroughTheMountTable)
{
    DeviceTree tree;
    tree.Folder("My Documents");
    DibImage image = Numbered(24, 4, 3);
    ASSERT_EQ(WriteBmpFile(image, u"\\My Documents\\out.bmp"), BmpWriteResult::Ok);
    // The size is a 54-byte header plus 3 rows of 4 × 3 = 12 bytes; 12 is already a multiple of 4,
    // so the rows need no padding.
    EXPECT_EQ(std::filesystem::file_size(tree.Host("My Documents/out.bmp")), 54u + 3u * 12u);
    EXPECT_EQ(WriteBmpFile(image, u"\\No such folder\\out.bmp"), BmpWriteResult::WriteFailed);
    ReleaseImage(image);
}

// The number a shell command prints (0 when it fails).
uint64_t Number(const std::string& command)
{
    // strtoull reads the leading digits of the first line. A failed pipe, or a command that prints
    // nothing, gives 0.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return 0;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return read ? std::strtoull(line, nullptr, 10) : 0;
}

TEST(SystemFigures, MatchFreeAndDf)
{
    DeviceTree tree;
    const SystemFigures figures = GatherSystemFigures();
    // In the output of `free -b`, the Mem: row has the total in column 2 and the available memory
    // in column 7.
    EXPECT_EQ(figures.physicalTotal, Number("free -b | awk '/^Mem:/ {print $2}'"));
    // Available memory moves while the tests run.
    const double available = double(Number("free -b | awk '/^Mem:/ {print $7}'"));
    EXPECT_NEAR(double(figures.physicalFree), available, available * 0.1);
    const std::string root = tree.Host("").string();
    // df reports on the file system that holds the device root, and `tail -1` drops its header
    // line.
    EXPECT_EQ(figures.storeSize, Number("df -B1 --output=size '" + root + "' | tail -1"));
    const double free = double(Number("df -B1 --output=avail '" + root + "' | tail -1"));
    // Free space may change while the tests run, so 5% is allowed.
    EXPECT_NEAR(double(figures.storeFree), free, free * 0.05);
}

TEST(SystemFigures, BatteryRulesAndTheLifeTime)
{
    SYSTEM_POWER_STATUS_EX power{};
    power.BatteryLifePercent = 80;
    power.BatteryFlag = BATTERY_FLAG_HIGH;
    // A battery that is not charging shows its own percentage.
    EXPECT_EQ(ShownBatteryPercent(power), 80);
    power.BatteryFlag = BATTERY_FLAG_CHARGING;
    // While charging, 80 is shown as 20.
    EXPECT_EQ(ShownBatteryPercent(power), 20);
    power.BatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
    EXPECT_EQ(ShownBatteryPercent(power), -1);
    // Both the unknown marker and 0 are shown as -1.
    power.BatteryLifePercent = 0;
    EXPECT_EQ(ShownBatteryPercent(power), -1);
    // 3725 s is 1 h, 2 min and 5 s.
    EXPECT_EQ(LifeTimeText(3725), u"01:02:05");
    // The percentage is truncated (1/3 gives 33), and a total of 0 gives 0 instead of dividing.
    EXPECT_EQ(Percent(1, 3), 33);
    EXPECT_EQ(Percent(5, 0), 0);
}

// A host power-supply folder with one battery.
class FakeBattery {
public:
    // Writes a sysfs-style battery folder under a private device tree. The energy of 37 250 000
    // over a power of 36 000 000 is 1.0347 h, which is 3725 s and the 01:02:05 checked below.
    FakeBattery(const std::string& status, int capacity)
    {
        const std::filesystem::path battery = tree_.Host("power/BAT0");
        std::filesystem::create_directories(battery);
        const std::pair<const char*, std::string> files[] = {
            {"type", "Battery"}, {"present", "1"}, {"status", status}, {"capacity", std::to_string(capacity)},
            {"energy_now", "37250000"}, {"power_now", "36000000"}};
        for (const auto& [name, value] : files) std::ofstream(battery / name) << value << "\n";
        SetPowerSupplyFolder(tree_.Host("power").string());
    }
    // Puts the real power-supply folder back before tree_ deletes the fake one.
    ~FakeBattery() { SetPowerSupplyFolder("/sys/class/power_supply"); }

private:
    DeviceTree tree_;
};

TEST(SystemFigures, TheHostsBatteryOrItsAbsence)
{
    {
        FakeBattery battery("Discharging", 80);
        const SystemFigures figures = GatherSystemFigures();
        EXPECT_EQ(ShownBatteryPercent(figures.power), 80);
        EXPECT_EQ(LifeTimeText(figures.power.BatteryLifeTime), u"01:02:05");
    }
    {
        FakeBattery battery("Charging", 90);
        EXPECT_EQ(ShownBatteryPercent(GatherSystemFigures().power), 20);
    }
    DeviceTree tree;
    // A folder that does not exist stands for a host with no battery. The real folder is set back
    // right after the figures are gathered, before any check.
    SetPowerSupplyFolder(tree.Host("no such folder").string());
    const SystemFigures none = GatherSystemFigures();
    SetPowerSupplyFolder("/sys/class/power_supply");
    EXPECT_EQ(none.power.BatteryFlag, BATTERY_FLAG_NO_BATTERY);
    EXPECT_EQ(ShownBatteryPercent(none.power), -1);
}

}  // namespace
