#include "platform/controls/common_controls.h"

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterTabClass();
void RegisterDialogClass();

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
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    // The groups this system has so far are always there; list, tree, track and scroll bars
    // are registered with the same call as they are added.
    RegisterStandardControls();
    return TRUE;
}
