#include "app/options_sheet.h"

#include "app/main_frame.h"
#include "app/options_pages.h"

OptionsSheet::OptionsSheet(const SettingsBlock& settings) : PropertySheetBase(IDS_OPTIONS_TITLE), copy_(settings) {}

void OptionsSheet::AddPages(bool slidesOnly, const CodecRegistry& codecs)
{
    if (slidesOnly) {
        AddPage(new SlidesPage(copy_));
        return;
    }
    AddPage(new GeneralPage(copy_));
    AddPage(new SlidesPage(copy_));
    AddPage(new ThumbnailsPage(copy_));
    AddPage(new AssociationsPage(copy_, codecs));
    AddPage(new CleanerPage(copy_));
}

bool ShowOptions(MainFrame& frame, bool slidesOnly)
{
    OptionsSheet sheet(frame.Settings());
    sheet.AddPages(slidesOnly, frame.Codecs());
    if (!sheet.DoModal(frame.GetHandle(), frame.GetInstance())) return false;
    frame.ApplyOptions(sheet.Copy());
    return true;
}
