#include "framework/full_screen_dialog.h"
#include "platform/shell/shell.h"

BOOL InitFullScreenDialog(HWND dialog, DWORD flags)
{
    SHINITDLGINFO info{SHIDIM_FLAGS, dialog, flags | SHIDIF_SIZEDLGFULLSCREEN};
    return SHInitDialog(&info);
}
