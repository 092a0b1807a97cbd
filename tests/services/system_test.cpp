#include "platform/fs/mount_table.h"
#include "platform/system/clock.h"
#include "platform/system/device_rand.h"
#include "platform/system/process.h"
#include "platform/system/system_info.h"

#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

fs::path Fresh(const std::string& name)
{
    fs::path folder = fs::temp_directory_path() / ("nimbalo-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

TEST(PowerStatus, ReadsTheHostsBatteryOrSaysThereIsNone)
{
    fs::path supply = Fresh("power");
    SetPowerSupplyFolder(supply.string());
    SYSTEM_POWER_STATUS_EX status;
    ASSERT_TRUE(GetSystemPowerStatusEx(&status, TRUE));
    EXPECT_EQ(status.ACLineStatus, AC_LINE_ONLINE);
    EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_NO_BATTERY);
    EXPECT_EQ(status.BatteryLifePercent, BATTERY_PERCENTAGE_UNKNOWN);

    Write(supply / "AC" / "type", "Mains");
    Write(supply / "AC" / "online", "0");
    Write(supply / "BAT0" / "type", "Battery");
    Write(supply / "BAT0" / "status", "Discharging");
    Write(supply / "BAT0" / "capacity", "57");
    Write(supply / "BAT0" / "energy_now", "20000000");
    Write(supply / "BAT0" / "power_now", "10000000");
    ASSERT_TRUE(GetSystemPowerStatusEx(&status, TRUE));
    EXPECT_EQ(status.ACLineStatus, AC_LINE_OFFLINE);
    EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_HIGH);
    EXPECT_EQ(status.BatteryLifePercent, 57);
    EXPECT_EQ(status.BatteryLifeTime, 7200u);

    Write(supply / "AC" / "online", "1");
    Write(supply / "BAT0" / "status", "Charging");
    Write(supply / "BAT0" / "capacity", "4");
    ASSERT_TRUE(GetSystemPowerStatusEx(&status, TRUE));
    EXPECT_EQ(status.ACLineStatus, AC_LINE_ONLINE);
    EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_CHARGING);
    EXPECT_EQ(status.BatteryLifeTime, BATTERY_LIFE_UNKNOWN);
    SetPowerSupplyFolder("/sys/class/power_supply");
    fs::remove_all(supply);
}

TEST(SystemInfo, DescribesTheHostHonestly)
{
    char16_t name[256] = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof name, name, 0));
    EXPECT_EQ(std::u16string(name).rfind(u"Nimbalo on ", 0), 0u);
    OSVERSIONINFOW version{};
    ASSERT_TRUE(GetVersionExW(&version));
    EXPECT_GE(version.dwMajorVersion, 2u);
    MEMORYSTATUS memory;
    GlobalMemoryStatus(&memory);
    EXPECT_GT(memory.dwTotalPhys, 64ull << 20);
    EXPECT_LE(memory.dwAvailPhys, memory.dwTotalPhys);
    STORE_INFORMATION store;
    ASSERT_TRUE(GetStoreInformation(&store));
    EXPECT_GT(store.dwStoreSize, 0u);
    EXPECT_LE(store.dwFreeSize, store.dwStoreSize);
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
}

TEST(DeviceRand, StaysWithinFifteenBitsAndRepeatsPerSeed)
{
    DeviceSrand(42);
    int first = DeviceRand();
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        int value = DeviceRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kDeviceRandMax);
        highest = std::max(highest, value);
    }
    EXPECT_GT(highest, 32000) << "the whole range is used";
    DeviceSrand(42);
    EXPECT_EQ(DeviceRand(), first);
}

TEST(Clock, ShortDateAndTimeFitTheirFields)
{
    setenv("LC_ALL", "C", 1);
    SYSTEMTIME t{2026, 3, 0, 9, 14, 5, 59, 0};
    char16_t text[32];
    ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, text, 20), 0);
    EXPECT_EQ(std::u16string(text), u"03/09/26");
    ASSERT_GT(GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, text, 9), 0);
    EXPECT_EQ(std::u16string(text), u"14:05");
    ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &t, u"dd'.'MM'.'yyyy", text, 32), 0);
    EXPECT_EQ(std::u16string(text), u"09.03.2026");
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, text, 3), 0);
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, nullptr, 0), 9);
    SYSTEMTIME bad{2026, 13, 0, 9, 0, 0, 0, 0};
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &bad, nullptr, text, 32), 0);
    unsetenv("LC_ALL");

    FILETIME utc = Uint64ToFileTime(133000000000000000ull), local, back;
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(CompareFileTime(&utc, &back), 0);

    // File-system dates out of the file time's reach are unknown rather than wrapped.
    EXPECT_EQ(FileTimeToUint64(FileTimeFromUnix(0, 0)), 116444736000000000ull);
    for (const time_t outside : {time_t(99999999999999), time_t(-14831769600), std::numeric_limits<time_t>::max(),
                                 std::numeric_limits<time_t>::min()})
        EXPECT_EQ(FileTimeToUint64(FileTimeFromUnix(outside, 999999999)), 0u) << outside;
}

TEST(HelperPrograms, HelpOpensTheDocumentInTheBrowserWithoutAShell)
{
    fs::path folder = Fresh("help");
    SetDeviceRoot((folder / "device").string());
    Write(folder / "device" / "Windows" / "Nimbalo.htm", "<html></html>");
    // The "browser" records its arguments; a shell would have run the $(...) in the name.
    fs::path record = folder / "args.txt";
    fs::path browser = folder / "browser.sh";
    Write(browser, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + record.string() + "'");
    fs::permissions(browser, fs::perms::owner_all);
    SetBrowserCommand({browser.string()});
    char16_t line[] = u"file:\\Windows\\Nimbalo.htm#menus";
    PROCESS_INFORMATION info;
    ASSERT_TRUE(CreateProcessW(u"PegHelp.exe", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    std::string got;
    std::getline(in, got);
    EXPECT_EQ(got, "file://" + (folder / "device" / "Windows" / "Nimbalo.htm").string() + "#menus");

    Write(folder / "device" / "Windows" / "$(touch pwned).htm", "x");
    char16_t tricky[] = u"PegHelp.exe file:\\Windows\\$(touch pwned).htm";
    ASSERT_TRUE(CreateProcessW(nullptr, tricky, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(folder / "pwned"));

    char16_t missing[] = u"file:\\Windows\\Missing.htm";
    EXPECT_FALSE(CreateProcessW(u"PegHelp.exe", missing, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    SetBrowserCommand({});
    EXPECT_FALSE(CreateProcessW(u"PegHelp.exe", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
        << "no browser: nothing happens";
    char16_t other[] = u"";
    EXPECT_FALSE(CreateProcessW(u"\\Windows\\calc.exe", other, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));

    static std::u16string seen;
    SetControlPanelHandler([](const std::u16string& arguments) { seen = arguments; return true; });
    char16_t battery[] = u"cplmain.cpl 3,0";
    EXPECT_TRUE(CreateProcessW(u"CtlPnl.exe", battery, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(seen, u"cplmain.cpl 3,0");
    SetControlPanelHandler(nullptr);
    fs::remove_all(folder);
}

}  // namespace
