// Property sheets: a modal dialog holding one page dialog per tab, with OK and Cancel, that
// talks to its pages through WM_NOTIFY codes.
#pragma once

#include "platform/controls/dialog_manager.h"

struct PROPSHEETPAGE;
using PROPSHEETPAGE_CALLBACK = UINT (*)(HWND, UINT, PROPSHEETPAGE*);

// 40 bytes on the handheld; here the fields the program fills, in its order.
struct PROPSHEETPAGE {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    UINT pszTemplate;  // dialog template id
    LPCWSTR pszTitle;  // tab text when PSP_USETITLE; else the template's caption
    DLGPROC pfnDlgProc;
    LPARAM lParam;  // handed to the page as WM_INITDIALOG's lParam (a pointer to this record)
};
constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr DWORD PSP_PREMATURE = 0x0400;  // create the page together with the sheet

using PFNPROPSHEETCALLBACK = int (*)(HWND, UINT, LPARAM);

struct PROPSHEETHEADER {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    UINT pszCaption;  // string id
    UINT nPages;
    UINT nStartPage;
    PROPSHEETPAGE* ppsp;
    PFNPROPSHEETCALLBACK pfnCallback;
};
constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
constexpr DWORD PSH_USECALLBACK = 0x0100;
constexpr DWORD PSH_MAXIMIZE = 0x2000;

// Callback messages.
constexpr UINT PSCB_INITIALIZED = 1;
constexpr UINT PSCB_GETVERSION = 4;

// Notifications the sheet sends its pages (WM_NOTIFY, idFrom 0, hwndFrom = sheet).
constexpr int PSN_SETACTIVE = -200;
constexpr int PSN_KILLACTIVE = -201;
constexpr int PSN_APPLY = -202;
constexpr int PSN_RESET = -203;
constexpr int PSN_HELP = -205;
constexpr int PSN_QUERYCANCEL = -209;
// PSN_APPLY answers.
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

// The tab control of a sheet has this id.
constexpr int kPropertySheetTabId = 12320;

// Runs the sheet modally: 1 when closed with OK, 0 with Cancel, -1 when it could not be made.
intptr_t PropertySheet(const PROPSHEETHEADER* header);
// Messages to the sheet window.
constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
constexpr int PSBTN_OK = 1;
constexpr int PSBTN_CANCEL = 5;
