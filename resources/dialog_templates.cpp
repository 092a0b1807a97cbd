// Dialog templates of the program, in dialog units of each template's font. The features that
// own the dialogs add their templates here as they land.
#include "resources/program_resources.h"

#include "platform/window/window.h"

const std::vector<DialogTemplate>& ProgramDialogs()
{
    static const std::vector<DialogTemplate> dialogs = {
        // The colour palette: a bordered pop-up the palette code places and sizes in pixels.
        {607, WS_POPUP | WS_BORDER, 0, 0, 94, 60, u"", u"MS Sans Serif", 8, {}},
        ReorderDialogTemplate(),
    };
    return dialogs;
}
