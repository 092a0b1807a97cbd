// The dialog manager: dialogs built from templates in dialog units, run modally (with their own
// message loop nested in the caller's) or modeless, with the default processing of dialog
// messages: focus on the first control, Return and Escape, the ids that end a dialog.
#pragma once

#include "platform/system/resources.h"
#include "platform/window/window.h"

// A dialog procedure returns nonzero when it handled the message. For WM_INITDIALOG,
// WM_CTLCOLOR* messages its return value is the message's result; for the others the result is
// what it stored with SetWindowLongPtr(dialog, DWL_MSGRESULT, value).
using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;

// Dialog template styles.
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CENTER = 0x0800;

// Dialog messages.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Runs a dialog modally; returns the EndDialog value, or -1 when the dialog could not be made.
intptr_t DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialog, HWND parent, DLGPROC proc,
                               LPARAM param);
intptr_t DialogBoxParam(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC proc, LPARAM param);
// Makes a modeless dialog; null when it could not be made.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* dialog, HWND parent, DLGPROC proc,
                               LPARAM param);
HWND CreateDialogParam(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC proc, LPARAM param);
// Ends a modal dialog with `result` (its loop returns it); for a modeless one only records it.
BOOL EndDialog(HWND dialog, intptr_t result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog units to pixels with the dialog's font.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// Whether a modal dialog's loop is running for the window.
bool IsModalDialog(HWND dialog);

// The two steps of a modal dialog, for the system's own dialogs (property sheets, message
// boxes): build it from a template, hidden (`asChild`: as a child window, for sheet pages), and
// run it.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate* dialog, HWND parent, DLGPROC proc,
                              LPARAM param, bool asChild);
intptr_t RunModalDialog(HWND dialog, HWND owner);

BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPWSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
