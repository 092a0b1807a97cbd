// Dialog templates of the program, in dialog units of each template's font. The features that
// own the dialogs add their templates here as they land.
#include "resources/program_resources.h"

const std::vector<DialogTemplate>& ProgramDialogs()
{
    static const std::vector<DialogTemplate> dialogs;
    return dialogs;
}
