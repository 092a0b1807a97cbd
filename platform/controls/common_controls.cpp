#include "platform/controls/common_controls.h"

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterTabClass();
void RegisterDialogClass();
void RegisterScrollBarClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterTrackBarClass();
void RegisterListViewClass();
void RegisterTreeViewClass();

void RegisterStandardControls()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterDialogClass();
    RegisterTabClass();
    RegisterScrollBarClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterTrackBarClass();
    RegisterListViewClass();
    RegisterTreeViewClass();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    // Every class of every group is always there: the handheld's programs may create any of
    // them whether or not they asked for its group.
    RegisterStandardControls();
    return TRUE;
}
