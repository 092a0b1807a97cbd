#include "framework/property_sheet.h"

#include <vector>

namespace {

constexpr DWORD TCS_BOTTOM_STYLE = 0x0002;
constexpr int kVersionAnswer = 524;

// The sheet being run; the system's callback carries no pointer of ours.
PropertySheetBase* gRunningSheet = nullptr;

void SendPageCommand(HWND page, WORD id)
{
    SendMessage(page, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

LRESULT SetResult(HWND page, LRESULT result)
{
    SetWindowLongPtr(page, DWL_MSGRESULT, result);
    return TRUE;
}

}  // namespace

LRESULT PropertyPage::PageProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* descriptor = reinterpret_cast<PROPSHEETPAGE*>(lParam);
        auto* page = reinterpret_cast<PropertyPage*>(descriptor->lParam);
        page->window_ = hwnd;
        SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(page));
        return page->OnInitDialog();
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        switch (header->code) {
        case PSN_QUERYCANCEL:
            SendPageCommand(hwnd, IDCANCEL);
            return SetResult(hwnd, 0);
        case PSN_HELP:
            SendPageCommand(hwnd, ID_PAGE_HELP);
            return SetResult(hwnd, 0);
        case PSN_APPLY: {
            // The page's own answer decides; a routed WM_COMMAND always yields 0, so ask it directly.
            auto* page = static_cast<PropertyPage*>(FromHandle(hwnd));
            const BOOL accepted = page && page->OnCommand(MAKEWPARAM(IDOK, 0), 0);
            return SetResult(hwnd, accepted ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
        }
        case PSN_SETACTIVE:
            SendMessage(hwnd, MSG_PAGE_ACTIVATED, 0, 0);
            return SetResult(hwnd, 0);
        default:
            break;
        }
    }
    return SharedWindowProcedure(hwnd, message, wParam, lParam);
}

BOOL PropertyPage::OnCommand(WPARAM wParam, LPARAM)
{
    const int id = LOWORD(wParam);
    return id == IDOK || id == IDCANCEL || id == IDCLOSE;
}

void PropertySheetBase::AddPage(PropertyPage* page) { pages_.Add(page); }

int PropertySheetBase::SheetCallback(HWND sheet, UINT message, LPARAM)
{
    if (message == PSCB_INITIALIZED) {
        HWND tabs = GetDlgItem(sheet, kPropertySheetTabId);
        if (tabs) SetWindowLong(tabs, GWL_STYLE, GetWindowLong(tabs, GWL_STYLE) | LONG(TCS_BOTTOM_STYLE));
        if (gRunningSheet) gRunningSheet->sheet_ = sheet;
        return 0;
    }
    if (message == PSCB_GETVERSION) return kVersionAnswer;
    return 0;
}

bool PropertySheetBase::DoModal(HWND parent, HINSTANCE instance)
{
    std::vector<PROPSHEETPAGE> descriptors(size_t(pages_.Count()));
    for (int i = 0; i < pages_.Count(); ++i) {
        PROPSHEETPAGE& d = descriptors[size_t(i)];
        d.dwSize = 40;
        d.dwFlags = PSP_PREMATURE;
        d.hInstance = instance;
        d.pfnDlgProc = &PropertyPage::PageProcedure;
        d.lParam = reinterpret_cast<LPARAM>(GetPage(i));
        d.pszTemplate = GetPage(i)->GetTemplateId();
    }
    PROPSHEETHEADER header{};
    header.dwSize = 40;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_MAXIMIZE;
    header.hwndParent = parent;
    header.hInstance = instance;
    header.pszCaption = captionId_;
    header.nPages = UINT(descriptors.size());
    header.ppsp = descriptors.data();
    header.pfnCallback = &SheetCallback;
    gRunningSheet = this;
    const intptr_t result = PropertySheet(&header);
    gRunningSheet = nullptr;
    sheet_ = nullptr;
    if (parent) SetForegroundWindow(parent);
    return result == 1;
}
