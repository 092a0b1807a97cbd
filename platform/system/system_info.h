// What the device says about itself: its name, system version, processor, memory and store,
// and its power supply. The answers describe the host the program runs on, so the figures are
// true ones: the store is the file system holding the device root, the program memory is the
// host's physical memory, and the battery is the host's own (or none, on mains power).
#pragma once

#include "platform/win_types.h"

#include <string>

constexpr UINT SPI_GETOEMINFO = 258;
constexpr UINT SPI_GETPLATFORMTYPE = 257;
// Only the two queries above are answered (text into `buffer`, `size` in bytes).
BOOL SystemParametersInfoW(UINT action, UINT size, void* buffer, UINT winIni);

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
constexpr DWORD VER_PLATFORM_WIN32_CE = 3;
// The host kernel's version: major, minor and patch level as the build number.
BOOL GetVersionExW(OSVERSIONINFOW* info);

constexpr DWORD PROCESSOR_INTEL_386 = 386;
constexpr DWORD PROCESSOR_INTEL_PENTIUM = 586;
constexpr DWORD PROCESSOR_PPC_403 = 403;
constexpr DWORD PROCESSOR_ARM720 = 1824;
constexpr DWORD PROCESSOR_STRONGARM = 2577;
constexpr DWORD PROCESSOR_MIPS_R4000 = 4000;
constexpr DWORD PROCESSOR_HITACHI_SH3 = 10003;
constexpr DWORD PROCESSOR_HITACHI_SH4 = 10005;
constexpr DWORD PROCESSOR_AMD_X8664 = 8664;

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    void* lpMinimumApplicationAddress;
    void* lpMaximumApplicationAddress;
    uintptr_t dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;  // one of the PROCESSOR_ values for the host's processor family
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
void GetSystemInfo(SYSTEM_INFO* info);

// Sizes are 64-bit: a host's memory does not fit the handheld's 32-bit fields.
struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;  // percent in use
    uint64_t dwTotalPhys;
    uint64_t dwAvailPhys;
    uint64_t dwTotalPageFile;
    uint64_t dwAvailPageFile;
    uint64_t dwTotalVirtual;
    uint64_t dwAvailVirtual;
};
void GlobalMemoryStatus(MEMORYSTATUS* status);

struct STORE_INFORMATION {
    uint64_t dwStoreSize;
    uint64_t dwFreeSize;
};
BOOL GetStoreInformation(STORE_INFORMATION* info);

constexpr BYTE AC_LINE_OFFLINE = 0;
constexpr BYTE AC_LINE_ONLINE = 1;
constexpr BYTE AC_LINE_UNKNOWN = 255;
constexpr BYTE BATTERY_FLAG_HIGH = 1;
constexpr BYTE BATTERY_FLAG_LOW = 2;
constexpr BYTE BATTERY_FLAG_CRITICAL = 4;
constexpr BYTE BATTERY_FLAG_CHARGING = 8;
constexpr BYTE BATTERY_FLAG_NO_BATTERY = 128;
constexpr BYTE BATTERY_FLAG_UNKNOWN = 255;
constexpr BYTE BATTERY_PERCENTAGE_UNKNOWN = 255;
constexpr DWORD BATTERY_LIFE_UNKNOWN = 0xFFFFFFFF;

struct SYSTEM_POWER_STATUS_EX {
    BYTE ACLineStatus;
    BYTE BatteryFlag;
    BYTE BatteryLifePercent;
    BYTE Reserved1;
    DWORD BatteryLifeTime;      // seconds
    DWORD BatteryFullLifeTime;  // seconds
    BYTE Reserved2;
    BYTE BackupBatteryFlag;
    BYTE BackupBatteryLifePercent;
    BYTE Reserved3;
    DWORD BackupBatteryLifeTime;
    DWORD BackupBatteryFullLifeTime;
};
// Read afresh from the host's power-supply information each time. Without a battery: on AC,
// flag BATTERY_FLAG_NO_BATTERY, percentage unknown.
BOOL GetSystemPowerStatusEx(SYSTEM_POWER_STATUS_EX* status, BOOL update);
// Where the power-supply information is read from (/sys/class/power_supply); for tests.
void SetPowerSupplyFolder(const std::string& hostDir);
