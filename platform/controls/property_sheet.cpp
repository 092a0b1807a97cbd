// Property sheets: one modal dialog filling the screen above the menu bar, with the caption
// and OK and Cancel along the top, the pages in the middle and the tab control at the bottom.
#include "platform/controls/property_sheet.h"

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/input_panel.h"
#include "platform/shell/shell.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kCaptionRow = 24;
constexpr int kButtonWidth = 46;
constexpr int kButtonHeight = 18;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};

struct Sheet {
    PROPSHEETHEADER header{};
    std::vector<PROPSHEETPAGE> pages;
    std::vector<HWND> pageWindows;
    HWND window = nullptr;
    HWND tabs = nullptr;
    int current = -1;
};

Sheet* gSheet = nullptr;  // one sheet at a time: sheets are modal

LRESULT NotifyPage(Sheet& sheet, int index, int code)
{
    HWND page = sheet.pageWindows[size_t(index)];
    if (!page) return 0;
    PSHNOTIFY notify{{sheet.window, 0, code}, 0};
    return SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

RECT PageArea(HWND sheet)
{
    RECT r{};
    GetClientRect(sheet, &r);
    return {0, kCaptionRow, r.right, r.bottom - kTabHeight};
}

// `askLeave`: the page being left is asked first and may refuse.
void ShowPage(Sheet& sheet, int index, bool askLeave = true)
{
    if (index < 0 || index >= int(sheet.pageWindows.size())) return;
    if (sheet.current >= 0 && sheet.current != index) {
        if (askLeave && NotifyPage(sheet, sheet.current, PSN_KILLACTIVE)) {
            SendMessage(sheet.tabs, TCM_SETCURSEL, WPARAM(sheet.current), 0);
            return;
        }
        ShowWindow(sheet.pageWindows[size_t(sheet.current)], SW_HIDE);
    } else if (sheet.current == index) {
        return;
    }
    sheet.current = index;
    SendMessage(sheet.tabs, TCM_SETCURSEL, WPARAM(index), 0);
    NotifyPage(sheet, index, PSN_SETACTIVE);
    HWND page = sheet.pageWindows[size_t(index)];
    ShowWindow(page, SW_SHOW);
    SetFocus(page);
}

void Apply(Sheet& sheet)
{
    if (sheet.current >= 0 && NotifyPage(sheet, sheet.current, PSN_KILLACTIVE)) return;
    for (int i = 0; i < int(sheet.pageWindows.size()); ++i)
        if (NotifyPage(sheet, i, PSN_APPLY) == PSNRET_INVALID_NOCHANGEPAGE) {
            ShowPage(sheet, i);
            return;
        }
    EndDialog(sheet.window, 1);
}

void Cancel(Sheet& sheet)
{
    if (sheet.current >= 0 && NotifyPage(sheet, sheet.current, PSN_QUERYCANCEL)) return;
    for (int i = 0; i < int(sheet.pageWindows.size()); ++i) NotifyPage(sheet, i, PSN_RESET);
    EndDialog(sheet.window, 0);
}

HWND MakeButton(HWND sheet, const char16_t* text, int id, int x)
{
    HWND button = CreateWindowEx(0, WC_BUTTON, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x,
                                 (kCaptionRow - kButtonHeight) / 2, kButtonWidth, kButtonHeight, sheet,
                                 reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), 0);
    return button;
}

void PaintCaption(Sheet& sheet)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(sheet.window, &paint);
    RECT r{};
    GetClientRect(sheet.window, &r);
    RECT row{0, 0, r.right, kCaptionRow};
    FillRect(dc, &row, GetSysColorBrush(COLOR_STATIC));
    WCHAR caption[128] = {};
    LoadString(sheet.header.hInstance, sheet.header.pszCaption, caption, 128);
    LOGFONT bold{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof(bold), &bold);
    bold.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirect(&bold);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 255));
    RECT text{6, 0, r.right - 2 * kButtonWidth - 12, kCaptionRow};
    DrawText(dc, caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    HPEN line = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, line);
    MoveToEx(dc, 0, kCaptionRow - 1, nullptr);
    LineTo(dc, r.right, kCaptionRow - 1);
    SelectObject(dc, oldPen);
    DeleteObject(line);
    EndPaint(sheet.window, &paint);
}

bool BuildPages(Sheet& sheet)
{
    const RECT area = PageArea(sheet.window);
    for (size_t i = 0; i < sheet.pages.size(); ++i) {
        PROPSHEETPAGE& page = sheet.pages[i];
        const DialogTemplate* t = FindDialogResource(page.hInstance, page.pszTemplate);
        HWND window = CreateDialogFromTemplate(page.hInstance, t, sheet.window, page.pfnDlgProc,
                                               reinterpret_cast<LPARAM>(&page), true);
        if (!window) return false;
        MoveWindow(window, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
        ShowWindow(window, SW_HIDE);
        sheet.pageWindows.push_back(window);
        WCHAR title[64] = {};
        if ((page.dwFlags & PSP_USETITLE) && page.pszTitle) std::char_traits<char16_t>::copy(title, page.pszTitle, std::min<size_t>(63, std::char_traits<char16_t>::length(page.pszTitle)));
        else if (t) std::char_traits<char16_t>::copy(title, t->caption, std::min<size_t>(63, std::char_traits<char16_t>::length(t->caption)));
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = title;
        SendMessage(sheet.tabs, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
    }
    return true;
}

LRESULT SheetProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Sheet* sheet = gSheet;
    if (!sheet) return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        sheet->window = hwnd;
        if (sheet->header.dwFlags & PSH_MAXIMIZE) {
            SHINITDLGINFO init{SHIDIM_FLAGS, hwnd, SHIDIF_SIZEDLGFULLSCREEN};
            SHInitDialog(&init);
        }
        RECT r{};
        GetClientRect(hwnd, &r);
        MakeButton(hwnd, u"OK", IDOK, r.right - 2 * kButtonWidth - 6);
        MakeButton(hwnd, u"Cancel", IDCANCEL, r.right - kButtonWidth - 3);
        sheet->tabs = CreateWindowEx(0, WC_TABCONTROL, u"", WS_CHILD | WS_VISIBLE, 0, r.bottom - kTabHeight, r.right,
                                     kTabHeight, hwnd, reinterpret_cast<HMENU>(uintptr_t(kPropertySheetTabId)),
                                     nullptr, nullptr);
        SendMessage(sheet->tabs, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), 0);
        if (!BuildPages(*sheet)) {
            EndDialog(hwnd, -1);
            return FALSE;
        }
        if ((sheet->header.dwFlags & PSH_USECALLBACK) && sheet->header.pfnCallback)
            sheet->header.pfnCallback(hwnd, PSCB_INITIALIZED, 0);
        ShowPage(*sheet, std::min<int>(int(sheet->header.nStartPage), int(sheet->pageWindows.size()) - 1));
        return FALSE;
    }
    case WM_PAINT:
        PaintCaption(*sheet);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) Apply(*sheet);
        else if (LOWORD(wParam) == IDCANCEL) Cancel(*sheet);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->hwndFrom != sheet->tabs) return FALSE;
        if (header->code == TCN_SELCHANGING) {
            // The page being left may refuse (its fields do not check out).
            const bool refuse = sheet->current >= 0 && NotifyPage(*sheet, sheet->current, PSN_KILLACTIVE);
            SetWindowLongPtr(hwnd, DWL_MSGRESULT, refuse);
            return TRUE;
        }
        if (header->code == TCN_SELCHANGE) ShowPage(*sheet, int(SendMessage(sheet->tabs, TCM_GETCURSEL, 0, 0)), false);
        return TRUE;
    }
    case WM_HELP:
        if (sheet->current >= 0) NotifyPage(*sheet, sheet->current, PSN_HELP);
        return TRUE;
    case PSM_SETCURSEL:
        ShowPage(*sheet, int(wParam));
        return TRUE;
    case PSM_GETCURRENTPAGEHWND:
        SetWindowLongPtr(hwnd, DWL_MSGRESULT,
                         sheet->current >= 0 ? reinterpret_cast<LONG_PTR>(sheet->pageWindows[size_t(sheet->current)]) : 0);
        return TRUE;
    case PSM_PRESSBUTTON:
        if (int(wParam) == PSBTN_OK) Apply(*sheet);
        else if (int(wParam) == PSBTN_CANCEL) Cancel(*sheet);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

intptr_t PropertySheet(const PROPSHEETHEADER* header)
{
    if (!header || gSheet || !(header->dwFlags & PSH_PROPSHEETPAGE) || !header->ppsp || header->nPages == 0) return -1;
    if (header->pfnCallback && (header->dwFlags & PSH_USECALLBACK)) header->pfnCallback(nullptr, PSCB_GETVERSION, 0);
    Sheet sheet;
    sheet.header = *header;
    sheet.pages.assign(header->ppsp, header->ppsp + header->nPages);
    gSheet = &sheet;
    static const DialogTemplate kSheetTemplate = {0, DS_SETFONT, 0, 0, 160, 180, u"", u"Tahoma", 8, {}};
    HWND window = CreateDialogFromTemplate(header->hInstance, &kSheetTemplate, header->hwndParent, SheetProcedure, 0, false);
    const intptr_t result = window ? RunModalDialog(window, header->hwndParent) : -1;
    gSheet = nullptr;
    return result;
}
