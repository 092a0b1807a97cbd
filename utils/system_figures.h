// The figures the System Info dialog shows, gathered from the device in one go, and the texts
// and bar shares made from them. Kept apart from the dialog so the rules can be checked with
// any figures, a battery that charges or a device without a card among them.
#pragma once

#include "platform/system/system_info.h"

#include <cstdint>
#include <string>

struct SystemFigures {
    std::u16string deviceName;
    std::u16string systemName;  // the host system's own name, "Linux" for example
    DWORD majorVersion = 0, minorVersion = 0, build = 0;
    DWORD processorType = 0;
    uint64_t storeSize = 0, storeFree = 0;        // bytes
    uint64_t physicalTotal = 0, physicalFree = 0;  // bytes
    float cardTotalMb = 0, cardFreeMb = 0;        // 0 without a card
    SYSTEM_POWER_STATUS_EX power{};
};

// Everything asked of the device now; what cannot be had stays 0 or empty.
SystemFigures GatherSystemFigures();

// The store and program memory together, the grand total the memory line shows.
uint64_t GrandTotal(const SystemFigures& figures);
// (int)(part ÷ whole × 100); 0 for an empty whole.
int Percent(double part, double whole);
// "1:02:05" for 3725 seconds as "01:02:05".
std::u16string LifeTimeText(DWORD seconds);
// The battery percentage shown, or -1 when the battery line is hidden (unknown or none). A
// charging battery shows 20, whatever it reports.
int ShownBatteryPercent(const SYSTEM_POWER_STATUS_EX& power);
