// The pages of the Options sheet, in dialog units. The sheet places every page between its
// caption row and its tabs, so each template only needs to fit 160 x 138 units.
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "resources/program_resources.h"

namespace {

constexpr DWORD kChild = WS_VISIBLE;
constexpr DWORD kHeading = kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
constexpr DWORD kLabel = kChild | SS_LEFTNOWORDWRAP;
constexpr DWORD kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kList = kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL;
constexpr DWORD kNumber = kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER;
constexpr DWORD kPageStyle = WS_CHILD | DS_SETFONT;

DialogTemplate Page(UINT id, const char16_t* caption, std::vector<DialogItemTemplate> items)
{
    return {id, kPageStyle, 0, 0, 160, 138, caption, u"MS Sans Serif", 8, std::move(items)};
}

}  // namespace

DialogTemplate OptionsGeneralPage()
{
    return Page(21101, u"General",
                {
                    {WC_STATIC, u"Open image as", 21259, kHeading, 4, 4, 150, 9},
                    {WC_COMBOBOX, u"", 21248, kList, 10, 14, 110, 60},
                    {WC_BUTTON, u"Auto-zoom to fit window", 21204, kCheck, 10, 29, 146, 10},
                    {WC_STATIC, u"Memory save mode", 21260, kHeading, 4, 43, 150, 9},
                    {WC_BUTTON, u"Do not load images in background", 21252, kCheck, 10, 53, 146, 10},
                    {WC_BUTTON, u"Do not cache image in memory", 21253, kCheck, 10, 64, 146, 10},
                    {WC_BUTTON, u"Load large images in reduced size", 21255, WS_TABSTOP | BS_AUTOCHECKBOX, 10, 75, 146, 10},
                    {WC_STATIC, u"Dithering", 21261, kHeading, 4, 78, 150, 9},
                    {WC_BUTTON, u"Optimize for 12-bit displays", 21254, kCheck, 10, 88, 146, 10},
                    {WC_STATIC, u"Colors", 21267, kHeading, 4, 102, 150, 9},
                    {WC_STATIC, u"Background:", 0, kLabel, 10, 115, 50, 8},
                    {WC_BUTTON, u"", 21266, kChild | WS_TABSTOP | BS_OWNERDRAW, 62, 112, 30, 14},
                });
}

DialogTemplate OptionsSlidesPage()
{
    // The check boxes come first, so the page opens with one of them focused rather than an edit
    // that would raise the input panel over the tabs.
    return Page(21105, u"Slides",
                {
                    {WC_STATIC, u"Slide show settings", 21263, kHeading, 4, 4, 150, 9},
                    {WC_BUTTON, u"&Repeat forever", 21202, kCheck, 10, 45, 146, 10},
                    {WC_BUTTON, u"Start in full screen mode", 21203, kCheck, 10, 56, 146, 10},
                    {WC_STATIC, u"Before start", 21264, kHeading, 4, 70, 150, 9},
                    {WC_BUTTON, u"Show this settings before start of slide show", 21255, kCheck | BS_MULTILINE, 10, 80, 146, 19},
                    {WC_STATIC, u"Delay (sec):", 0, kLabel, 10, 16, 50, 8},
                    {WC_EDIT, u"", 21200, kNumber, 62, 14, 34, 12},
                    {WC_STATIC, u"Direction:", 0, kLabel, 10, 31, 50, 8},
                    {WC_COMBOBOX, u"", 21201, kList, 62, 29, 70, 50},
                    {WC_STATIC, u"HTTP Playback Settings", 30001, kHeading, 4, 103, 150, 9},
                    {WC_STATIC, u"Preload (ms):", 0, kLabel, 10, 115, 50, 8},
                    {WC_EDIT, u"", 30002, kNumber, 62, 113, 34, 12},
                });
}

DialogTemplate OptionsThumbnailsPage()
{
    return Page(21102, u"Thumbnails",
                {
                    {WC_STATIC, u"Settings", 21262, kHeading, 4, 4, 150, 9},
                    {WC_BUTTON, u"&Hide thumbnails", 21225, kCheck, 10, 15, 146, 10},
                    {WC_BUTTON, u"Use &vertical scroller", 21226, kCheck, 10, 26, 146, 10},
                    {WC_BUTTON, u"&Show file name", 21227, kCheck, 10, 37, 146, 10},
                    {WC_BUTTON, u"Synchronize icon with viewed image", 21228, kCheck | BS_MULTILINE, 10, 48, 146, 19},
                    {WC_STATIC, u"Position:", 0, kLabel, 10, 73, 40, 8},
                    {WC_COMBOBOX, u"", 21229, kList, 50, 71, 100, 60},
                });
}

// Eighteen file-type check boxes in two columns, made hidden: the page labels and shows as many
// as there are types.
DialogTemplate OptionsAssociationsPage()
{
    std::vector<DialogItemTemplate> items = {{WC_STATIC, u"File types", 21265, kHeading, 4, 2, 150, 9}};
    for (int i = 0; i < 18; ++i)
        items.push_back({WC_BUTTON, u"", UINT(21207 + i), WS_TABSTOP | BS_AUTOCHECKBOX, short(i < 9 ? 6 : 82),
                         short(11 + (i % 9) * 9), 74, 9});
    items.push_back({WC_STATIC, u"Select program which you like to use as the default viewer for checked files.", 0,
                     kChild | SS_LEFT, 4, 93, 152, 17});
    items.push_back({WC_COMBOBOX, u"", 21205, kList, 4, 111, 92, 50});
    items.push_back({WC_BUTTON, u"&Associate...", 21206, kChild | WS_TABSTOP | BS_PUSHBUTTON, 100, 110, 56, 13});
    return Page(21100, u"Associations", std::move(items));
}

DialogTemplate OptionsCleanerPage()
{
    constexpr DWORD kFolder = kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | WS_DISABLED;
    return Page(21150, u"Cleaner",
                {
                    {WC_STATIC, u"Select folders for cleaner:", 21158, kHeading, 4, 4, 150, 9},
                    {WC_BUTTON, u"", 21151, kCheck, 6, 17, 12, 10},
                    {WC_EDIT, u"", 21154, kFolder, 20, 16, 136, 12},
                    {WC_BUTTON, u"", 21152, kCheck, 6, 33, 12, 10},
                    {WC_EDIT, u"", 21155, kFolder, 20, 32, 136, 12},
                    {WC_BUTTON, u"", 21153, kCheck, 6, 49, 12, 10},
                    {WC_EDIT, u"", 21156, kFolder, 20, 48, 136, 12},
                    {WC_BUTTON, u"Autorun on program exit", 21157, kCheck, 6, 66, 150, 10},
                    {WC_STATIC,
                     u"Everything inside the checked folders is deleted: all files and all sub-folders. The folders "
                     u"themselves stay.",
                     0, kChild | SS_LEFT, 4, 82, 152, 34},
                });
}
