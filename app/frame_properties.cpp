// The properties of an entry: from the Image menu for the current one, from the strip's menu for
// the one tapped.
#include "album/properties_sheet.h"
#include "app/main_frame.h"

void MainFrame::CommandProperties(UINT) { ShowEntryProperties(list_.currentIndex); }

void MainFrame::ShowEntryProperties(int index)
{
    slideShow_.Stop();
    if (index < 0 || index >= list_.Count()) return;
    ShowProperties(window_, instance_, loader_, index, settings_.slideDelay);
}
