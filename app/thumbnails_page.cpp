// The Thumbnails page: whether the strip shows, how it scrolls and labels, whether it follows
// the picture shown, and which side of the screen it takes.
#include "app/options_pages.h"

#include "platform/controls/controls.h"

namespace {

constexpr int IDC_HIDE_THUMBNAILS = 21225;
constexpr int kStripControls[] = {21226, 21227, 21228, 21229};

constexpr SettingsPage::CheckBinding kChecks[] = {
    {IDC_HIDE_THUMBNAILS, &SettingsBlock::prevHideBar},
    {21226, &SettingsBlock::prevVertScroller},
    {21227, &SettingsBlock::prevFileName},
    {21228, &SettingsBlock::prevSynchronice},
};
// "On the top side", "On the left side", "On the bottom side", "On the right side".
constexpr UINT kPositionLines[] = {21308, 21309, 21310, 21311};
constexpr SettingsPage::ComboBinding kCombos[] = {
    {21229, &SettingsBlock::prevPosition, kPositionLines, 4},
};
constexpr int kHeadings[] = {21262};

}  // namespace

ThumbnailsPage::ThumbnailsPage(SettingsBlock& settings) : SettingsPage(IDD_OPTIONS_THUMBNAILS, settings, {kChecks, kCombos, kHeadings}) {}

BOOL ThumbnailsPage::OnInitDialog()
{
    SettingsPage::OnInitDialog();
    EnableStripControls();
    return TRUE;
}

void ThumbnailsPage::OnControl(int control, WORD)
{
    if (control == IDC_HIDE_THUMBNAILS) EnableStripControls();
}

// A hidden strip has nothing to set.
void ThumbnailsPage::EnableStripControls()
{
    const BOOL shown = IsDlgButtonChecked(window_, IDC_HIDE_THUMBNAILS) != BST_CHECKED;
    for (int control : kStripControls) EnableWindow(GetDlgItem(window_, control), shown);
}
