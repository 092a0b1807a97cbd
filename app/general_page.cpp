// The General page: how new pictures open, memory use, dithering and the view's background.
#include "app/options_pages.h"

#include "platform/controls/controls.h"

namespace {

constexpr int IDC_BACKGROUND_COLOUR = 21266;
constexpr int IDC_REDUCED_SIZE = 21255;

constexpr SettingsPage::CheckBinding kChecks[] = {
    {21204, &SettingsBlock::autoZoomToFit},
    {21254, &SettingsBlock::iPaqOptimization},
    {21252, &SettingsBlock::notLoadInBkg},
    {21253, &SettingsBlock::notCacheImage},
    {IDC_REDUCED_SIZE, &SettingsBlock::loadInReducedSize},
};
// "Portrait mode", "Landscape mode", "Auto landscape mode".
constexpr UINT kModeLines[] = {21340, 21339, 21341};
constexpr SettingsPage::ComboBinding kCombos[] = {
    {21248, &SettingsBlock::landscapeMode, kModeLines, 3},
};
constexpr int kHeadings[] = {21259, 21260, 21261, 21267};

}  // namespace

GeneralPage::GeneralPage(SettingsBlock& settings) : SettingsPage(IDD_OPTIONS_GENERAL, settings, {kChecks, kCombos, kHeadings}) {}

BOOL GeneralPage::OnInitDialog()
{
    SettingsPage::OnInitDialog();
    colour_.SetColour(settings_.bkgColor);
    colour_.SubclassDlgItem(IDC_BACKGROUND_COLOUR, window_);
    // Reduced-size loading is not offered; its check box stays in the page, hidden.
    ShowWindow(GetDlgItem(window_, IDC_REDUCED_SIZE), SW_HIDE);
    return TRUE;
}

BOOL GeneralPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The colour reaches the copy when the sheet's OK reaches the page.
    if (LOWORD(wParam) == IDOK) settings_.bkgColor = colour_.GetColour();
    return SettingsPage::OnCommand(wParam, lParam);
}
