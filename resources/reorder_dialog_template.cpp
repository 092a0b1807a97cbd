// Dialog 21256, "Reorder Thumbnails": the names of the list's entries, the buttons that move the
// selected one, the three sorts, OK and Cancel. The shell stretches it over the screen.
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/list_box.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

DialogTemplate ReorderDialogTemplate()
{
    constexpr DWORD kChild = WS_VISIBLE;
    constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
    return {IDD_REORDER, WS_POPUP | DS_SETFONT, 0, 0, 158, 167, u"Reorder Thumbnails", u"MS Sans Serif", 8,
            {
                {WC_STATIC, u"Reorder Thumbnails", 700, kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 2, 2, 123, 10},
                {WC_BUTTON, u"&Cancel", IDCANCEL, kButton, 127, 1, 30, 12},
                {WC_LISTBOX, u"", IDC_REORDER_NAMES, kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 2, 16, 92, 145},
                {WC_BUTTON, u"&Up", IDC_REORDER_UP, kButton, 97, 16, 59, 14},
                {WC_BUTTON, u"&Down", IDC_REORDER_DOWN, kButton, 97, 33, 59, 14},
                {WC_BUTTON, u"Sort By &Name", IDC_REORDER_BY_NAME, kButton, 97, 58, 59, 14},
                {WC_BUTTON, u"Sort By &Site", IDC_REORDER_BY_SIZE, kButton, 97, 75, 59, 14},
                {WC_BUTTON, u"Sort By &Date", IDC_REORDER_BY_DATE, kButton, 97, 92, 59, 14},
                {WC_BUTTON, u"OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 97, 117, 59, 14},
            }};
}
