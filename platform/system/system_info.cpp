#include "platform/system/system_info.h"
#include "platform/fs/mount_table.h"
#include "platform/system/last_error.h"
#include "platform/system/wide_text.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

std::mutex powerLock;
std::string powerFolder = "/sys/class/power_supply";

std::string ReadLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool ReadNumber(const std::filesystem::path& file, int64_t* value)
{
    std::string text = ReadLine(file);
    if (text.empty())
        return false;
    char* end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == 0;
}

// "MemTotal:  16307896 kB" → bytes.
uint64_t MemInfoBytes(const std::string& key)
{
    std::ifstream in("/proc/meminfo");
    std::string name;
    uint64_t kilobytes = 0;
    std::string unit;
    while (in >> name >> kilobytes) {
        std::getline(in, unit);
        if (name == key + ":")
            return kilobytes * 1024;
    }
    return 0;
}

BOOL CopyText(const std::u16string& text, void* buffer, UINT size)
{
    size_t capacity = size / sizeof(char16_t);
    if (!buffer || capacity == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    size_t n = std::min(text.size(), capacity - 1);
    auto* out = static_cast<char16_t*>(buffer);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
    return TRUE;
}

// Remaining battery life in seconds from the energy (µWh) or charge (µAh) and the present
// draw; unknown while charging or when the host does not say.
DWORD LifeTime(const std::filesystem::path& battery)
{
    int64_t now = 0, rate = 0;
    if ((ReadNumber(battery / "energy_now", &now) && ReadNumber(battery / "power_now", &rate)) ||
        (ReadNumber(battery / "charge_now", &now) && ReadNumber(battery / "current_now", &rate))) {
        if (rate > 0 && now >= 0)
            return DWORD(now * 3600 / rate);
    }
    return BATTERY_LIFE_UNKNOWN;
}

}  // namespace

BOOL SystemParametersInfoW(UINT action, UINT size, void* buffer, UINT)
{
    if (action == SPI_GETOEMINFO) {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        return CopyText(Utf8ToWide(std::string("Nimbalo on ") + host), buffer, size);
    }
    if (action == SPI_GETPLATFORMTYPE)
        return CopyText(u"PocketPC", buffer, size);
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    utsname name{};
    uname(&name);
    unsigned major = 0, minor = 0, patch = 0;
    std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch);
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = patch;
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    CopyText(Utf8ToWide(std::string(name.sysname) + " " + name.release), info->szCSDVersion, sizeof info->szCSDVersion);
    return TRUE;
}

void GetSystemInfo(SYSTEM_INFO* info)
{
    *info = {};
    utsname name{};
    uname(&name);
    std::string machine = name.machine;
    if (machine == "x86_64")
        info->dwProcessorType = PROCESSOR_AMD_X8664;
    else if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86")
        info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
    else if (machine.rfind("arm", 0) == 0 || machine == "aarch64")
        info->dwProcessorType = PROCESSOR_ARM720;
    else if (machine.rfind("mips", 0) == 0)
        info->dwProcessorType = PROCESSOR_MIPS_R4000;
    info->dwPageSize = DWORD(sysconf(_SC_PAGESIZE));
    info->dwAllocationGranularity = info->dwPageSize;
    info->dwNumberOfProcessors = std::max(1u, std::thread::hardware_concurrency());
}

void GlobalMemoryStatus(MEMORYSTATUS* status)
{
    *status = {};
    status->dwLength = sizeof *status;
    status->dwTotalPhys = MemInfoBytes("MemTotal");
    status->dwAvailPhys = MemInfoBytes("MemAvailable");
    status->dwTotalPageFile = MemInfoBytes("SwapTotal");
    status->dwAvailPageFile = MemInfoBytes("SwapFree");
    status->dwTotalVirtual = status->dwTotalPhys + status->dwTotalPageFile;
    status->dwAvailVirtual = status->dwAvailPhys + status->dwAvailPageFile;
    if (status->dwTotalPhys)
        status->dwMemoryLoad = DWORD(100 - status->dwAvailPhys * 100 / status->dwTotalPhys);
}

BOOL GetStoreInformation(STORE_INFORMATION* info)
{
    struct statvfs fs;
    if (!info || statvfs(DeviceRootHostPath().c_str(), &fs) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwStoreSize = uint64_t(fs.f_blocks) * fs.f_frsize;
    info->dwFreeSize = uint64_t(fs.f_bavail) * fs.f_frsize;
    return TRUE;
}

void SetPowerSupplyFolder(const std::string& hostDir)
{
    std::lock_guard lock(powerLock);
    powerFolder = hostDir;
}

BOOL GetSystemPowerStatusEx(SYSTEM_POWER_STATUS_EX* status, BOOL)
{
    if (!status) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *status = {};
    status->BackupBatteryFlag = BATTERY_FLAG_UNKNOWN;
    status->BackupBatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
    status->BackupBatteryLifeTime = status->BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    status->BatteryLifeTime = status->BatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
    std::string folder;
    {
        std::lock_guard lock(powerLock);
        folder = powerFolder;
    }
    bool mainsSeen = false, mainsOnline = false, batterySeen = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string type = ReadLine(entry.path() / "type");
        int64_t value = 0;
        if (type == "Mains" || type == "USB") {
            mainsSeen = true;
            mainsOnline |= ReadNumber(entry.path() / "online", &value) && value == 1;
        } else if (type == "Battery" && !batterySeen) {
            if (ReadNumber(entry.path() / "present", &value) && value == 0)
                continue;
            batterySeen = true;
            std::string state = ReadLine(entry.path() / "status");
            int64_t percent = -1;
            bool known = ReadNumber(entry.path() / "capacity", &percent) && percent >= 0 && percent <= 100;
            status->BatteryLifePercent = known ? BYTE(percent) : BATTERY_PERCENTAGE_UNKNOWN;
            if (state == "Charging")
                status->BatteryFlag = BATTERY_FLAG_CHARGING;
            else if (!known)
                status->BatteryFlag = BATTERY_FLAG_UNKNOWN;
            else
                status->BatteryFlag = percent > 33 ? BATTERY_FLAG_HIGH : percent > 5 ? BATTERY_FLAG_LOW : BATTERY_FLAG_CRITICAL;
            if (state == "Discharging")
                status->BatteryLifeTime = LifeTime(entry.path());
            if (state == "Charging" || state == "Full" || state == "Not charging")
                mainsOnline = true;
        }
    }
    if (!batterySeen) {
        // A desktop: on mains, no battery to speak of.
        status->ACLineStatus = AC_LINE_ONLINE;
        status->BatteryFlag = BATTERY_FLAG_NO_BATTERY;
        status->BatteryLifePercent = BATTERY_PERCENTAGE_UNKNOWN;
        return TRUE;
    }
    status->ACLineStatus = mainsOnline ? AC_LINE_ONLINE : (mainsSeen ? AC_LINE_OFFLINE : AC_LINE_UNKNOWN);
    return TRUE;
}
