#include "framework/dialog.h"

#include "framework/application.h"
#include "platform/controls/dialog_manager.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/input_panel.h"

namespace {

// The system's DLGPROC and WNDPROC have one shape here, so the shared window procedure serves
// as every dialog's procedure.
DLGPROC SharedDialogProcedure() { return &Window::SharedWindowProcedure; }

}  // namespace

Dialog::Dialog(UINT templateId, HWND parent) : parent_(parent), templateId_(templateId) { isDialog_ = TRUE; }

Dialog::~Dialog() = default;

void Dialog::OnFinalMessage()
{
    if (modeless_) delete this;
}

LRESULT Dialog::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // The input panel goes down first: ending a modeless dialog deletes this object, so
        // nothing may run on it afterwards.
        SHSipPreference(window_, SIP_DOWN);
        EndDialog(IDCANCEL);
        return 0;
    case WM_CTLCOLORSTATIC:
        if (title_ && reinterpret_cast<HWND>(lParam) == title_) {
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_STATIC));
        }
        break;
    default:
        break;
    }
    return Window::WindowProcedure(message, wParam, lParam);
}

BOOL Dialog::OnCommand(WPARAM wParam, LPARAM)
{
    const int id = LOWORD(wParam);
    if (id != IDOK && id != IDCANCEL && id != IDCLOSE) return FALSE;
    EndDialog(id);
    return TRUE;
}

BOOL Dialog::OnInitDialog()
{
    title_ = GetDlgItem(window_, kDialogTitleId);
    return TRUE;
}

intptr_t Dialog::DoModal()
{
    modeless_ = FALSE;
    if (!instance_) instance_ = Application::Instance();
    const DialogTemplate* dialog = FindDialogResource(instance_, templateId_);
    if (!dialog) return -1;
    return DialogBoxIndirectParam(instance_, dialog, parent_, SharedDialogProcedure(), reinterpret_cast<LPARAM>(this));
}

BOOL Dialog::CreateModeless()
{
    modeless_ = TRUE;
    if (!instance_) instance_ = Application::Instance();
    const DialogTemplate* dialog = FindDialogResource(instance_, templateId_);
    if (!dialog) return FALSE;
    return CreateDialogIndirectParam(instance_, dialog, parent_, SharedDialogProcedure(),
                                     reinterpret_cast<LPARAM>(this)) != nullptr;
}

BOOL Dialog::EndDialog(int code)
{
    if (!window_) return FALSE;
    if (modeless_) return DestroyWindow(window_);
    return ::EndDialog(window_, code);
}
