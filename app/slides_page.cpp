// The Slides page: the slide show's delay, direction, repeat and full screen, whether this page
// comes before every show, and the playback preload over HTTP.
#include "app/options_pages.h"

#include "framework/streaming_settings.h"
#include "platform/controls/controls.h"

#include <algorithm>

namespace {

constexpr int IDC_SLIDE_DELAY = 21200;
constexpr int IDC_HTTP_PRELOAD = 30002;
constexpr int kNumberDigits = 10;

constexpr SettingsPage::CheckBinding kChecks[] = {
    {21202, &SettingsBlock::slideRepeat},
    {21203, &SettingsBlock::slideInFullScreen},
    {21255, &SettingsBlock::wndOnStartSlides},
};
// "Forward", "Reverse", "Random".
constexpr UINT kDirectionLines[] = {21302, 21303, 21304};
constexpr SettingsPage::ComboBinding kCombos[] = {
    {21201, &SettingsBlock::slideDirection, kDirectionLines, 3},
};
constexpr int kHeadings[] = {21263, 21264, 30001};

}  // namespace

SlidesPage::SlidesPage(SettingsBlock& settings) : SettingsPage(IDD_OPTIONS_SLIDES, settings, {kChecks, kCombos, kHeadings}) {}

BOOL SlidesPage::OnInitDialog()
{
    SettingsPage::OnInitDialog();
    for (int edit : {IDC_SLIDE_DELAY, IDC_HTTP_PRELOAD})
        SendDlgItemMessage(window_, edit, EM_LIMITTEXT, kNumberDigits, 0);
    SetDlgItemInt(window_, IDC_SLIDE_DELAY, settings_.slideDelay, FALSE);
    SetDlgItemInt(window_, IDC_HTTP_PRELOAD, settings_.httpPreload, FALSE);
    return TRUE;
}

void SlidesPage::OnControl(int control, WORD code)
{
    if (code != EN_CHANGE) return;
    if (control == IDC_SLIDE_DELAY) {
        settings_.slideDelay = std::max<DWORD>(NumberIn(control), 1);
    } else if (control == IDC_HTTP_PRELOAD) {
        // The streaming code takes the preload at once, even if the sheet is then cancelled.
        settings_.httpPreload = ClampHttpPreload(NumberIn(control));
        PublishHttpPreload(settings_.httpPreload);
    }
}
