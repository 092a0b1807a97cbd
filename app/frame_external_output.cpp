// The Output to VGA sub-menu: one of the two adapter cards' monitors at a time, and whether the
// handheld keeps showing clips drawn straight to the display while one is open.
#include "app/main_frame.h"
#include "app/private_messages.h"

void MainFrame::CommandVgaOutput(UINT id)
{
    if (id == ID_VGA_HANDHELD_DISPLAY) {
        view_.External().ToggleHandheldDisplay();
        // A clip playing now moves between the screen and the monitor at its next frame.
        InvalidateRect(view_.GetHandle(), nullptr, FALSE);
        return;
    }
    view_.External().Toggle(id == ID_VGA_MARGI ? VgaCard::Margi : VgaCard::Voyager);
    // A monitor just opened shows the picture at once.
    InvalidateRect(view_.GetHandle(), nullptr, FALSE);
}
