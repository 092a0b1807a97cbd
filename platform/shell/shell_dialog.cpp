// SHInitDialog: dialogs of this system fill the screen between the task bar and the menu bar.
#include "platform/shell/input_panel.h"
#include "platform/shell/shell.h"
#include "platform/window/window.h"

BOOL SHInitDialog(const SHINITDLGINFO* info)
{
    if (!info || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg)) return FALSE;
    if (info->dwFlags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
        const RECT visible = VisibleDesktopRect();
        SIPINFO sip{};
        sip.cbSize = sizeof(sip);
        SipGetInfo(&sip);
        int bottom = visible.bottom;
        const bool keepMenuBar = !(info->dwFlags & SHIDIF_FULLSCREENNOMENUBAR);
        if (keepMenuBar && !(sip.fdwFlags & SIPF_ON)) bottom -= kMenuBarHeight;
        MoveWindow(info->hDlg, visible.left, visible.top, visible.right - visible.left, bottom - visible.top, TRUE);
    }
    if (info->dwFlags & SHIDIF_SIPDOWN) SHSipPreference(info->hDlg, SIP_DOWN);
    return TRUE;
}
