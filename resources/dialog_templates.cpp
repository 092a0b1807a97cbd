// Dialog templates of the program, in dialog units of each template's font. The features that
// own the dialogs add their templates here as they land.
#include "resources/program_resources.h"

#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/list_view.h"
#include "resources/resource_ids.h"

namespace {

// The open-file browser: title and Cancel, the name box and the confirm button, the folder
// button with Up and the view-mode button, the list of the folder; the shell then stretches it
// over the screen.
DialogTemplate OpenDialog()
{
    constexpr DWORD kChild = WS_VISIBLE;
    return {IDD_OPEN, WS_POPUP | DS_SETFONT, 0, 0, 158, 167, u"Open", u"MS Sans Serif", 8,
            {
                {WC_STATIC, u"Open file...", 700, kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 2, 2, 123, 10},
                {WC_BUTTON, u"&Cancel", 706, kChild | WS_TABSTOP | BS_PUSHBUTTON, 127, 1, 30, 12},
                {WC_STATIC, u"File(s):", 0, kChild | SS_LEFTNOWORDWRAP, 2, 17, 26, 8},
                {WC_EDIT, u"", 703, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 28, 16, 97, 12},
                {WC_BUTTON, u"&Open", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 127, 16, 30, 12},
                {WC_STATIC, u"Folder:", 0, kChild | SS_LEFTNOWORDWRAP, 2, 31, 26, 8},
                {WC_STATIC, u"", 704, kChild | WS_BORDER | SS_NOTIFY, 28, 30, 97, 12},
                {WC_BUTTON, u"Up", 702, kChild | BS_OWNERDRAW, 127, 29, 15, 12},
                {WC_BUTTON, u"D", 705, kChild | BS_OWNERDRAW, 142, 29, 15, 12},
                {WC_LISTVIEW, u"", 701,
                 kChild | WS_TABSTOP | WS_BORDER | LVS_LIST | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHAREIMAGELISTS |
                     LVS_NOCOLUMNHEADER,
                 0, 43, 158, 123},
                {WC_STATIC, u"", IDB_SEPARATOR, kChild | SS_BITMAP, 0, 14, 160, 1},
            }};
}

}  // namespace

const std::vector<DialogTemplate>& ProgramDialogs()
{
    static const std::vector<DialogTemplate> dialogs = {
        // A bordered pop-up that places and sizes itself in pixels: the colour palette and the
        // browser's folder tree.
        {IDD_POPUP, WS_POPUP | WS_BORDER, 0, 0, 90, 78, u"", u"MS Sans Serif", 8, {}},
        OpenDialog(),
        ReorderDialogTemplate(),
    };
    return dialogs;
}
