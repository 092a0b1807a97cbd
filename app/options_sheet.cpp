#include "app/options_sheet.h"

#include "app/main_frame.h"
#include "app/options_pages.h"

OptionsSheet::OptionsSheet(const SettingsBlock& settings) : PropertySheetBase(IDS_OPTIONS_TITLE), copy_(settings) {}

void OptionsSheet::AddPages(bool slidesOnly)
{
    if (slidesOnly) {
        AddPage(new SlidesPage(copy_));
        return;
    }
    AddPage(new GeneralPage(copy_));
    AddPage(new SlidesPage(copy_));
    AddPage(new ThumbnailsPage(copy_));
}

bool ShowOptions(MainFrame& frame, bool slidesOnly)
{
    OptionsSheet sheet(frame.Settings());
    sheet.AddPages(slidesOnly);
    if (!sheet.DoModal(frame.GetHandle(), frame.GetInstance())) return false;
    frame.ApplyOptions(sheet.Copy());
    return true;
}
