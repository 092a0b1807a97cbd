#include "platform/system/control_panel.h"
#include "platform/controls/dialog_manager.h"
#include "platform/system/system_info.h"
#include "platform/system/wide_format.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

namespace {

constexpr int kFirstLineId = 100;
constexpr int kLineCount = 4;
constexpr double kMegabyte = 1024.0 * 1024.0;

bool IsPowerPage(const std::u16string& arguments)
{
    return arguments.find(u" 3") != std::u16string::npos;
}

bool IsMemoryPage(const std::u16string& arguments)
{
    return arguments.find(u" 4") != std::u16string::npos;
}

std::vector<std::u16string> PowerLines()
{
    SYSTEM_POWER_STATUS_EX power{};
    GetSystemPowerStatusEx(&power, TRUE);
    std::vector<std::u16string> lines;
    lines.push_back(power.ACLineStatus == AC_LINE_ONLINE ? u"Power source: AC" : u"Power source: battery");
    if (power.BatteryFlag == BATTERY_FLAG_NO_BATTERY) {
        lines.push_back(u"Main battery: none (AC, no battery)");
        return lines;
    }
    const char16_t* state = power.BatteryFlag == BATTERY_FLAG_CHARGING ? u"charging"
                          : power.BatteryFlag == BATTERY_FLAG_HIGH     ? u"high"
                          : power.BatteryFlag == BATTERY_FLAG_LOW      ? u"low"
                          : power.BatteryFlag == BATTERY_FLAG_CRITICAL ? u"critical" : u"unknown";
    if (power.BatteryLifePercent <= 100)
        lines.push_back(FormatWide(u"Main battery: %d%% (%s)", power.BatteryLifePercent, state));
    else
        lines.push_back(FormatWide(u"Main battery: %s", state));
    if (power.BatteryLifeTime != BATTERY_LIFE_UNKNOWN) {
        DWORD t = power.BatteryLifeTime;
        lines.push_back(FormatWide(u"Remaining: %02u:%02u:%02u", t / 3600, t / 60 % 60, t % 60));
    }
    return lines;
}

std::vector<std::u16string> MemoryLines()
{
    STORE_INFORMATION store{};
    GetStoreInformation(&store);
    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    return {
        FormatWide(u"Storage free: %.0f MB", store.dwFreeSize / kMegabyte),
        FormatWide(u"Storage total: %.0f MB", store.dwStoreSize / kMegabyte),
        FormatWide(u"Program free: %.0f MB", memory.dwAvailPhys / kMegabyte),
        FormatWide(u"Program total: %.0f MB", memory.dwTotalPhys / kMegabyte),
    };
}

LRESULT PanelProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto& lines = *reinterpret_cast<const std::vector<std::u16string>*>(lParam);
        for (int i = 0; i < kLineCount; ++i)
            SetDlgItemText(dialog, kFirstLineId + i, i < int(lines.size()) ? lines[size_t(i)].c_str() : u"");
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

DialogTemplate PanelTemplate(const char16_t* title)
{
    DialogTemplate page{0, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER, 0, 0, 112, 92, title,
                        u"MS Sans Serif", 8, {}};
    for (int i = 0; i < kLineCount; ++i)
        page.items.push_back({u"STATIC", u"", UINT(kFirstLineId + i), WS_CHILD | WS_VISIBLE, 6, short(6 + 14 * i), 100, 12});
    page.items.push_back({u"BUTTON", u"OK", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 31, 68, 50, 16});
    return page;
}

}  // namespace

std::vector<std::u16string> ControlPanelLines(const std::u16string& arguments)
{
    if (IsPowerPage(arguments))
        return PowerLines();
    if (IsMemoryPage(arguments))
        return MemoryLines();
    return {};
}

bool ShowControlPanel(const std::u16string& arguments)
{
    std::vector<std::u16string> lines = ControlPanelLines(arguments);
    if (lines.empty())
        return false;
    DialogTemplate page = PanelTemplate(IsPowerPage(arguments) ? u"Power" : u"Memory");
    return DialogBoxIndirectParam(nullptr, &page, GetActiveWindow(), &PanelProcedure,
                                  reinterpret_cast<LPARAM>(&lines)) != -1;
}
