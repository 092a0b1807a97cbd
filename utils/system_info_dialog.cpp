/*
 * Shows a modal, full-screen dialog of the device's figures. It has text lines for name, version,
 * processor and memory and card totals, and three owner-drawn bars for memory, storage card and
 * battery. OnInitDialog gathers the figures once, makes two fonts and fills the text lines. Each
 * WM_DRAWITEM then reaches DrawBar, which calls DrawMemory, DrawCard or DrawBattery by control id.
 * Two buttons start the control panel with an argument chosen by the button, and the GDI objects
 * made at start-up are deleted with the dialog.
 */
#include "utils/system_info_dialog.h"

#include "framework/full_screen_dialog.h"
#include "platform/controls/dialog_manager.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/system/process.h"
#include "platform/system/resources.h"
#include "platform/system/wide_format.h"
#include "resources/resource_ids.h"

#include <algorithm>

namespace {

// Control ids of the dialog template; kBatteryLabel is also one of the headings given the bold
// font.
constexpr int kDeviceName = 740, kVersion = 729, kProcessor = 730, kMemoryTotal = 735, kMemoryBar = 732;
constexpr int kCardTotal = 736, kCardBar = 734, kBatteryLabel = 738, kBatteryPercent = 737, kBatteryBar = 739;
constexpr int kBatterySettings = 743, kMemorySettings = 744;
constexpr int kHeadings[] = {741, 728, 731, 733, 738};
// String resource ids; DrawBattery counts on the battery status strings following IDS_BATTERY_HIGH
// in a run.
constexpr UINT IDS_BUILD = 400, IDS_FREE = 407, IDS_PROCESSOR = 410, IDS_UNKNOWN = 414, IDS_TOTAL = 486;
constexpr UINT IDS_STORAGE = 487, IDS_PROGRAM = 488, IDS_BATTERY_HIGH = 489, IDS_BATTERY_LIFE = 494;
constexpr UINT IDS_NOT_INSTALLED = 495;

// Layout in pixels: bars are 14 high, texts sit 2 inside the bar's edges, and lines below follow
// every 12.
constexpr int kBarHeight = 14;
constexpr int kBarTextInset = 2;
constexpr int kLineStep = 12;
constexpr int kMemoryBarOffset = 10;
// A negative height asks for a character height rather than a cell height.
constexpr int kFontHeight = -9;
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr double kBytesPerMb = 1024.0 * 1024.0;

// 1048576 bytes give 1.0.
double Megabytes(uint64_t bytes) { return double(bytes) / kBytesPerMb; }

// Maps the reported processor type to a label; any other type gives null, which SetTexts shows as
// unknown.
const char16_t* ProcessorName(DWORD type)
{
    switch (type) {
    case 403: return u"PPC 403";
    case 1824: return u"ARM720";
    case 2577: return u"STRONGARM";
    case 4000: return u"MIPS R4000";
    case 10003: return u"HITACHI SH3";
    case 10005: return u"HITACHI SH4";
    // The processors of the machines the program also runs on.
    case PROCESSOR_INTEL_PENTIUM: return u"PENTIUM";
    case PROCESSOR_AMD_X8664: return u"AMD64";
    default: return nullptr;
    }
}

void Fill(HDC dc, int left, int top, int right, COLORREF colour)
{
    // A zero or negative width draws nothing, so a split at 0 or 100 percent leaves one colour.
    if (right <= left) return;
    const RECT r{left, top, right, top + kBarHeight};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A bar segment: `percent` of it in the first colour from the left, the rest in the second.
void DrawSegment(HDC dc, int left, int right, int top, int percent, COLORREF first, COLORREF second)
{
    // The percentage is held to 0..100 first. Example: a segment from 10 to 110 at 30 percent
    // splits at 40.
    const int split = left + int(double(right - left) * 0.01 * std::clamp(percent, 0, 100));
    Fill(dc, left, top, split, first);
    Fill(dc, split, top, right, second);
}

void DrawLine(HDC dc, const std::u16string& text, const RECT& area, int top, UINT alignment)
{
    // Each line is kLineStep high, inset from the area's sides and kept to one line.
    RECT r{area.left + kBarTextInset, top, area.right - kBarTextInset, top + kLineStep};
    DrawText(dc, text.c_str(), int(text.size()), &r, alignment | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

SystemInfoDialog::SystemInfoDialog(HWND parent) : Dialog(IDD_SYSTEM_INFO, parent) {}

// Deletes the GDI objects made in OnInitDialog; ShowSystemInfo keeps the dialog on its stack, so
// this runs as it returns.
SystemInfoDialog::~SystemInfoDialog()
{
    DeleteObject(normalFont_);
    DeleteObject(boldFont_);
    DeleteObject(separator_);
}

// Loads a string resource of at most 127 characters; an id that fails to load gives an empty
// string.
std::u16string SystemInfoDialog::String(UINT id) const
{
    WCHAR text[128] = {};
    LoadString(instance_, id, text, 128);
    return text;
}

BOOL SystemInfoDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    figures_ = GatherSystemFigures();
    MakeFonts();
    separator_ = LoadBitmap(instance_, IDB_SEPARATOR);
    // The static control with the same id shows the bitmap, while the dialog keeps it and deletes
    // it in the destructor.
    SendDlgItemMessage(window_, IDB_SEPARATOR, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(separator_));
    for (int id : kHeadings) SetHeadingFont(GetDlgItem(window_, id));
    SetTexts();
    InitFullScreenDialog(window_, SHIDIF_SIPDOWN);
    // The bars are invalidated once the figures are in, so they are drawn from them.
    for (int id : {kMemoryBar, kCardBar, kBatteryBar}) InvalidateRect(GetDlgItem(window_, id), nullptr, TRUE);
    return TRUE;
}

void SystemInfoDialog::MakeFonts()
{
    LOGFONT font{};
    // The stock system font supplies the other font fields; if it cannot be read, the zeroed
    // fields get Tahoma as face.
    if (!GetObject(GetStockObject(SYSTEM_FONT), sizeof font, &font)) {
        const std::u16string_view face = u"Tahoma";
        std::copy(face.begin(), face.end(), font.lfFaceName);
    }
    font.lfHeight = kFontHeight;
    font.lfWeight = FW_NORMAL;
    normalFont_ = CreateFontIndirect(&font);
    font.lfWeight = FW_BOLD;
    boldFont_ = CreateFontIndirect(&font);
}

void SystemInfoDialog::SetTexts()
{
    SetDlgItemText(window_, kDeviceName, figures_.deviceName.c_str());
    // The system's own name stands before its version: the device tells what it runs.
    std::u16string version = FormatWide(u"%s %d.%02d", figures_.systemName.c_str(), int(figures_.majorVersion),
                                        int(figures_.minorVersion));
    // Example: "Linux", 4, 2 and build 1200 give "Linux 4.02" followed by the build string and
    // 1200 in brackets; a zero build adds nothing.
    if (figures_.build != 0) version += FormatWide(u" [%s %d]", String(IDS_BUILD).c_str(), int(figures_.build));
    SetDlgItemText(window_, kVersion, version.c_str());
    const char16_t* processor = ProcessorName(figures_.processorType);
    const std::u16string processorText =
        String(IDS_PROCESSOR) + u": " + (processor ? std::u16string(processor) : String(IDS_UNKNOWN));
    SetDlgItemText(window_, kProcessor, processorText.c_str());
    // The total adds store and program memory and truncates to whole MB.
    const std::u16string total = FormatWide(u"%s %dMB", String(IDS_TOTAL).c_str(), int(Megabytes(GrandTotal(figures_))));
    SetDlgItemText(window_, kMemoryTotal, total.c_str());
    // A card under 1 MB truncates to 0 and shows as not installed.
    const int cardMb = int(figures_.cardTotalMb);
    const std::u16string card =
        cardMb > 0 ? FormatWide(u"%s %dMB", String(IDS_TOTAL).c_str(), cardMb) : String(IDS_NOT_INSTALLED);
    SetDlgItemText(window_, kCardTotal, card.c_str());
    ShowBatteryLine();
}

// A battery that reports no usable percentage has no line; on mains power without any battery
// the line says so instead.
void SystemInfoDialog::ShowBatteryLine()
{
    const int percent = ShownBatteryPercent(figures_.power);
    // A percentage of 0 or more appears as text, and DrawBattery draws its bar.
    if (percent >= 0) {
        SetDlgItemText(window_, kBatteryPercent, FormatWide(u"%d%%", percent).c_str());
        return;
    }
    // From here the bar is hidden; only the no-battery case keeps the label with a text.
    ShowWindow(GetDlgItem(window_, kBatteryBar), SW_HIDE);
    if (figures_.power.BatteryFlag == BATTERY_FLAG_NO_BATTERY) {
        SetDlgItemText(window_, kBatteryPercent, u"AC, no battery");
        return;
    }
    ShowWindow(GetDlgItem(window_, kBatteryLabel), SW_HIDE);
    ShowWindow(GetDlgItem(window_, kBatteryPercent), SW_HIDE);
}

BOOL SystemInfoDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Only the two settings buttons are handled; every other command goes to Dialog.
    if (id != kBatterySettings && id != kMemorySettings) return Dialog::OnCommand(wParam, lParam);
    std::u16string arguments = id == kBatterySettings ? u"cplmain.cpl 3,0" : u"cplmain.cpl 4,0";
    PROCESS_INFORMATION information{};
    // A failed start is not reported, and TRUE is returned either way.
    CreateProcessW(u"CtlPnl.exe", arguments.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &information);
    return TRUE;
}

LRESULT SystemInfoDialog::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every WM_DRAWITEM is treated as a bar to draw.
    if (message == WM_DRAWITEM) {
        DrawBar(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return Dialog::WindowProcedure(message, wParam, lParam);
}

void SystemInfoDialog::DrawBar(const DRAWITEMSTRUCT* item)
{
    HDC dc = item->hDC;
    // Each bar starts on white, with transparent black text in the normal font; the font selected
    // before is put back at the end.
    FillRect(dc, &item->rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const HGDIOBJ previous = SelectObject(dc, normalFont_);
    switch (item->CtlID) {
    case kMemoryBar: DrawMemory(dc, item->rcItem); break;
    case kCardBar: DrawCard(dc, item->rcItem); break;
    case kBatteryBar: DrawBattery(dc, item->rcItem); break;
    default: break;
    }
    SelectObject(dc, previous);
}

void SystemInfoDialog::DrawFreeTexts(HDC dc, const RECT& area, int top, const std::u16string& left,
                                     const std::u16string& right)
{
    DrawLine(dc, left, area, top, DT_LEFT);
    if (right.empty()) return;
    SIZE leftSize{}, rightSize{};
    GetTextExtentPoint32(dc, left.c_str(), int(left.size()), &leftSize);
    GetTextExtentPoint32(dc, right.c_str(), int(right.size()), &rightSize);
    // Both texts share a line when they fit with three insets to spare; otherwise the right one
    // drops one line lower.
    const bool sideBySide = leftSize.cx + rightSize.cx + 3 * kBarTextInset < area.right - area.left;
    DrawLine(dc, right, area, sideBySide ? top : top + kLineStep, DT_RIGHT);
}

void SystemInfoDialog::DrawMemory(HDC dc, const RECT& area)
{
    const SystemFigures& f = figures_;
    const double grand = double(GrandTotal(f));
    SelectObject(dc, boldFont_);
    DrawLine(dc, String(IDS_STORAGE), area, area.top, DT_LEFT);
    DrawLine(dc, String(IDS_PROGRAM), area, area.top, DT_RIGHT);
    SelectObject(dc, normalFont_);
    const int barTop = area.top + kMemoryBarOffset;
    // The bar is split in proportion, with the store on the left and program memory on the right.
    // Example: 64 MB of each on a 200-pixel bar splits 100 pixels from its left.
    const int split = area.left + Percent(double(f.storeSize), grand) * (area.right - area.left) / 100;
    // The store shows free green from the left. Program memory shows used red from the split, so
    // red meets in the middle and green sits at both outer ends.
    DrawSegment(dc, area.left, split, barTop, Percent(double(f.storeFree), double(f.storeSize)), kGreen, kRed);
    DrawSegment(dc, split, area.right, barTop, 100 - Percent(double(f.physicalFree), double(f.physicalTotal)), kRed,
                kGreen);
    // Both percentages are of the grand total, not of each part.
    DrawLine(dc, FormatWide(u"%d%%", Percent(double(f.storeFree), grand)), area, barTop + kBarTextInset, DT_LEFT);
    DrawLine(dc, FormatWide(u"%d%%", Percent(double(f.physicalFree), grand)), area, barTop + kBarTextInset, DT_RIGHT);
    const std::u16string free = String(IDS_FREE);
    DrawFreeTexts(dc, area, barTop + kBarTextInset + kLineStep,
                  FormatWide(u"%.1fMB of %.1fMB %s", Megabytes(f.storeFree), Megabytes(f.storeSize), free.c_str()),
                  FormatWide(u"%.1fMB of %.1fMB %s", Megabytes(f.physicalFree), Megabytes(f.physicalTotal), free.c_str()));
}

void SystemInfoDialog::DrawCard(HDC dc, const RECT& area)
{
    const SystemFigures& f = figures_;
    // Without a card the area stays white.
    if (f.cardTotalMb <= 0) return;
    // Example: 30.5 MB free of 122 MB gives 25.
    const int percent = Percent(f.cardFreeMb, f.cardTotalMb);
    DrawSegment(dc, area.left, area.right, area.top, percent, kGreen, kRed);
    DrawLine(dc, FormatWide(u"%d%%", percent), area, area.top + kBarTextInset, DT_LEFT);
    DrawFreeTexts(dc, area, area.top + kBarTextInset + kLineStep,
                  FormatWide(u"%.1fMB of %.1fMB %s", double(f.cardFreeMb), double(f.cardTotalMb), String(IDS_FREE).c_str()),
                  u"");
}

void SystemInfoDialog::DrawBattery(HDC dc, const RECT& area)
{
    const int percent = ShownBatteryPercent(figures_.power);
    // The same rule as ShowBatteryLine, so a hidden bar draws nothing.
    if (percent < 0) return;
    DrawSegment(dc, area.left, area.right, area.top, percent, kGreen, kRed);
    // High, Low, Critical and Charging are strings 489 to 492, by the flag's bit.
    UINT status = IDS_BATTERY_HIGH + 4;
    switch (figures_.power.BatteryFlag) {
    case BATTERY_FLAG_HIGH: status = IDS_BATTERY_HIGH; break;
    case BATTERY_FLAG_LOW: status = IDS_BATTERY_HIGH + 1; break;
    case BATTERY_FLAG_CRITICAL: status = IDS_BATTERY_HIGH + 2; break;
    case BATTERY_FLAG_CHARGING: status = IDS_BATTERY_HIGH + 3; break;
    default: break;
    }
    DrawLine(dc, String(status), area, area.top + kBarTextInset, DT_LEFT);
    // The life line appears only when the time is known, as hh:mm:ss.
    if (figures_.power.BatteryLifeTime != BATTERY_LIFE_UNKNOWN)
        DrawLine(dc, String(IDS_BATTERY_LIFE) + u" " + LifeTimeText(figures_.power.BatteryLifeTime), area,
                 area.top + kBarTextInset + kLineStep, DT_LEFT);
}

void ShowSystemInfo(HWND owner)
{
    // Runs the dialog modally and returns when it closes.
    SystemInfoDialog dialog(owner);
    dialog.DoModal();
}
