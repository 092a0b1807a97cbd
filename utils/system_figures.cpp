/*
 * Collects the device's name, system version, processor, memory, storage card and power status
 * into one SystemFigures value. It also turns parts of that value into the numbers and texts the
 * System Info dialog shows. A failed query leaves its fields at their defaults, except power,
 * which is set to the unknown values.
 */
#include "utils/system_figures.h"

#include "platform/fs/file_api.h"
#include "platform/system/wide_format.h"

namespace {

// Shown instead of the reported percentage while the battery charges.
constexpr int kChargingPercent = 20;
constexpr double kBytesPerMb = 1024.0 * 1024.0;

// The first folder of the root that is a storage card, or empty.
std::u16string StorageCardFolder()
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(u"\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    std::u16string folder;
    do {
        // A root directory that also carries the temporary attribute is taken as a storage card;
        // the first one found is used.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (found.dwFileAttributes & FILE_ATTRIBUTE_TEMPORARY)) {
            folder = u"\\" + std::u16string(found.cFileName);
            break;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return folder;
}

}  // namespace

SystemFigures GatherSystemFigures()
{
    SystemFigures figures;
    WCHAR text[256] = {};
    if (SystemParametersInfoW(SPI_GETOEMINFO, sizeof text, text, 0)) figures.deviceName = text;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExW(&version)) {
        figures.majorVersion = version.dwMajorVersion;
        figures.minorVersion = version.dwMinorVersion;
        figures.build = version.dwBuildNumber;
        const std::u16string described = version.szCSDVersion;
        // Keeps the first word of szCSDVersion, or all of it when it has no space.
        figures.systemName = described.substr(0, described.find(u' '));
    }
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    figures.processorType = system.dwProcessorType;
    STORE_INFORMATION store{};
    if (GetStoreInformation(&store)) {
        figures.storeSize = store.dwStoreSize;
        figures.storeFree = store.dwFreeSize;
    }
    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    figures.physicalTotal = memory.dwTotalPhys;
    figures.physicalFree = memory.dwAvailPhys;
    const std::u16string card = StorageCardFolder();
    ULARGE_INTEGER free{}, total{}, totalFree{};
    if (!card.empty() && GetDiskFreeSpaceExW(card.c_str(), &free, &total, &totalFree)) {
        // Sizes become megabytes as floats: 536870912 bytes gives 512.0.
        figures.cardTotalMb = float(double(total.QuadPart) / kBytesPerMb);
        figures.cardFreeMb = float(double(free.QuadPart) / kBytesPerMb);
    }
    // On failure, the unknown markers make ShownBatteryPercent hide the battery line, and no life
    // time is drawn.
    if (!GetSystemPowerStatusEx(&figures.power, TRUE)) {
        figures.power.ACLineStatus = AC_LINE_UNKNOWN;
        figures.power.BatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
        figures.power.BatteryLifeTime = BATTERY_LIFE_UNKNOWN;
    }
    return figures;
}

uint64_t GrandTotal(const SystemFigures& figures) { return figures.storeSize + figures.physicalTotal; }

// Truncates toward zero: 3 of 8 gives 37.
int Percent(double part, double whole) { return whole > 0 ? int(part / whole * 100.0) : 0; }

std::u16string LifeTimeText(DWORD seconds)
{
    // Hours do not wrap at 24, so 90000 seconds gives "25:00:00".
    return FormatWide(u"%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
}

int ShownBatteryPercent(const SYSTEM_POWER_STATUS_EX& power)
{
    // Zero and anything above 100, the unknown value included, hide the line.
    if (power.BatteryLifePercent < 1 || power.BatteryLifePercent > 100) return -1;
    return power.BatteryFlag == BATTERY_FLAG_CHARGING ? kChargingPercent : power.BatteryLifePercent;
}
