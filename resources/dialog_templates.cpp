// Dialog templates of the program, in dialog units of each template's font. The features that
// own the dialogs add their templates here as they land.
#include "resources/program_resources.h"

#include "platform/controls/combo_box.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/list_view.h"
#include "resources/resource_ids.h"

namespace {

// The open-file browser: title and Cancel, the name box and the confirm button, the folder
// button with Up and the view-mode button, the list of the folder; the shell then stretches it
// over the screen.
DialogTemplate OpenDialog()
{
    constexpr DWORD kChild = WS_VISIBLE;
    return {IDD_OPEN, WS_POPUP | DS_SETFONT, 0, 0, 158, 167, u"Open", u"MS Sans Serif", 8,
            {
                {WC_STATIC, u"Open file...", 700, kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 2, 2, 123, 10},
                {WC_BUTTON, u"&Cancel", 706, kChild | WS_TABSTOP | BS_PUSHBUTTON, 127, 1, 30, 12},
                {WC_STATIC, u"File(s):", 0, kChild | SS_LEFTNOWORDWRAP, 2, 17, 26, 8},
                {WC_EDIT, u"", 703, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 28, 16, 97, 12},
                {WC_BUTTON, u"&Open", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 127, 16, 30, 12},
                {WC_STATIC, u"Folder:", 0, kChild | SS_LEFTNOWORDWRAP, 2, 31, 26, 8},
                {WC_STATIC, u"", 704, kChild | WS_BORDER | SS_NOTIFY, 28, 30, 97, 12},
                {WC_BUTTON, u"Up", 702, kChild | BS_OWNERDRAW, 127, 29, 15, 12},
                {WC_BUTTON, u"D", 705, kChild | BS_OWNERDRAW, 142, 29, 15, 12},
                {WC_LISTVIEW, u"", 701,
                 kChild | WS_TABSTOP | WS_BORDER | LVS_LIST | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHAREIMAGELISTS |
                     LVS_NOCOLUMNHEADER,
                 0, 43, 158, 123},
                {WC_STATIC, u"", IDB_SEPARATOR, kChild | SS_BITMAP, 0, 14, 160, 1},
            }};
}

// System Info: a bold heading and its figure on each line, under memory, card and battery the
// owner-drawn bars; the control panel's two pages at the bottom.
DialogTemplate SystemInfoDialog()
{
    constexpr DWORD kChild = WS_VISIBLE;
    constexpr DWORD kText = kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
    constexpr DWORD kBar = kChild | SS_OWNERDRAW;
    return {IDD_SYSTEM_INFO, WS_POPUP | DS_SETFONT, 0, 0, 158, 167, u"System Info", u"MS Sans Serif", 8,
            {
                {WC_STATIC, u"System Info", 700, kText, 2, 2, 123, 10},
                {WC_BUTTON, u"OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 127, 1, 30, 12},
                {WC_STATIC, u"", IDB_SEPARATOR, kChild | SS_BITMAP, 0, 14, 160, 1},
                {WC_STATIC, u"Device name:", 741, kText, 2, 17, 64, 8},
                {WC_STATIC, u"", 740, kText, 66, 17, 91, 8},
                {WC_STATIC, u"Device system:", 728, kText, 2, 26, 64, 8},
                {WC_STATIC, u"", 729, kText, 66, 26, 91, 8},
                {WC_STATIC, u"", 730, kText, 66, 34, 91, 8},
                {WC_STATIC, u"Main memory:", 731, kText, 2, 45, 64, 8},
                {WC_STATIC, u"", 735, kText, 66, 45, 91, 8},
                {WC_STATIC, u"", 732, kBar, 2, 54, 154, 29},
                {WC_STATIC, u"Storage card:", 733, kText, 2, 85, 64, 8},
                {WC_STATIC, u"", 736, kText, 66, 85, 91, 8},
                {WC_STATIC, u"", 734, kBar, 2, 94, 154, 16},
                {WC_STATIC, u"Main battery:", 738, kText, 2, 112, 64, 8},
                {WC_STATIC, u"", 737, kText, 66, 112, 91, 8},
                {WC_STATIC, u"", 739, kBar, 2, 121, 154, 16},
                {WC_BUTTON, u"&Battery settings", 743, kChild | WS_TABSTOP | BS_PUSHBUTTON, 2, 139, 76, 13},
                {WC_BUTTON, u"&Memory settings", 744, kChild | WS_TABSTOP | BS_PUSHBUTTON, 80, 139, 76, 13},
            }};
}

// "Set Contrast & Brightness": each track bar under its caption and value, the preview of the
// picture before and after, and the buttons along the bottom.
DialogTemplate ContrastBrightnessDialog()
{
    constexpr DWORD kChild = WS_VISIBLE;
    constexpr DWORD kSlider = kChild | WS_TABSTOP | TBS_AUTOTICKS;
    return {IDD_CONTRAST_BRIGHTNESS, WS_POPUP | DS_SETFONT, 0, 0, 160, 153, u"Set Contrast & Brightness",
            u"MS Sans Serif", 8,
            {
                {WC_STATIC, u"Set Contrast & Brightness", 700, kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 2, 2, 150, 10},
                {WC_STATIC, u"Contrast:", 0, kChild | SS_LEFTNOWORDWRAP, 4, 15, 60, 8},
                {WC_STATIC, u"0 %", 17363, kChild | SS_RIGHT, 106, 15, 50, 8},
                {TRACKBAR_CLASS, u"", 17361, kSlider, 2, 23, 156, 14},
                {WC_STATIC, u"Brightness:", 0, kChild | SS_LEFTNOWORDWRAP, 4, 39, 60, 8},
                {WC_STATIC, u"0 %", 17364, kChild | SS_RIGHT, 106, 39, 50, 8},
                {TRACKBAR_CLASS, u"", 17362, kSlider, 2, 47, 156, 14},
                {WC_STATIC, u"Preview", 17365, kChild | SS_OWNERDRAW, 1, 64, 157, 68},
                {WC_BUTTON, u"Original", 17366, kChild | WS_TABSTOP | BS_PUSHBUTTON, 2, 136, 46, 12},
                {WC_BUTTON, u"OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 70, 136, 40, 12},
                {WC_BUTTON, u"Cancel", IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, 114, 136, 42, 12},
            }};
}

// "Adjust Colors...": Auto, OK and Close beside the title, the canvas with the two preview squares
// and the histogram, the window width and level track bars with their values, and the palette,
// Negative and Original along the bottom. The W track bar comes first, so it has the focus and
// the keys move it at once; Tab goes on in the order of the rows.
DialogTemplate AdjustColorsDialog()
{
    constexpr DWORD kChild = WS_VISIBLE;
    constexpr DWORD kSlider = kChild | WS_TABSTOP | TBS_NOTICKS;
    constexpr DWORD kValue = kChild | WS_BORDER | ES_READONLY | ES_RIGHT;
    return {IDD_ADJUST_COLORS, WS_POPUP | DS_SETFONT, 0, 0, 160, 153, u"Adjust Colors...", u"MS Sans Serif", 8,
            {
                {WC_STATIC, u"Histogram", 8813, kChild | SS_OWNERDRAW, 1, 14, 155, 98},
                {WC_STATIC, u"W:", 0, kChild | SS_LEFTNOWORDWRAP, 2, 115, 11, 8},
                {TRACKBAR_CLASS, u"", 17514, kSlider, 13, 113, 113, 12},
                {WC_EDIT, u"", 17515, kValue, 127, 114, 31, 10},
                {WC_STATIC, u"L:", 0, kChild | SS_LEFTNOWORDWRAP, 2, 128, 11, 8},
                {TRACKBAR_CLASS, u"", 17516, kSlider, 13, 126, 113, 12},
                {WC_EDIT, u"", 17517, kValue, 127, 127, 31, 10},
                {WC_COMBOBOX, u"", 8816, kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 1, 139, 56, 80},
                {WC_BUTTON, u"&Negative", 8815, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 58, 140, 46, 10},
                {WC_BUTTON, u"Original", 8814, kChild | WS_TABSTOP | BS_PUSHBUTTON, 106, 139, 52, 12},
                {WC_STATIC, u"Adjust Colors...", 700, kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 1, 2, 63, 10},
                {WC_BUTTON, u"Auto", 8818, kChild | WS_TABSTOP | BS_PUSHBUTTON, 65, 1, 23, 12},
                {WC_BUTTON, u"&OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 1, 29, 12},
                {WC_BUTTON, u"&Close", IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, 121, 1, 37, 12},
            }};
}

// "Draw Text": the face, size and style lists and the text of a text note, OK and Cancel beside
// the title.
DialogTemplate DrawTextDialogTemplate()
{
    constexpr DWORD kChild = WS_VISIBLE;
    constexpr DWORD kList = kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL;
    constexpr DWORD kLabel = kChild | SS_LEFTNOWORDWRAP;
    return {9012, WS_POPUP | DS_SETFONT, 0, 0, 160, 153, u"Draw Text", u"MS Sans Serif", 8,
            {
                {WC_STATIC, u"Draw Text", 700, kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 2, 2, 80, 10},
                {WC_BUTTON, u"OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 86, 1, 34, 12},
                {WC_BUTTON, u"Cancel", IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, 122, 1, 36, 12},
                {WC_STATIC, u"", IDB_SEPARATOR, kChild | SS_BITMAP, 0, 14, 160, 1},
                {WC_STATIC, u"Font:", 0, kLabel, 4, 20, 24, 8},
                {WC_COMBOBOX, u"", 9019, kList | CBS_SORT, 30, 18, 126, 90},
                {WC_STATIC, u"Size:", 0, kLabel, 4, 35, 24, 8},
                {WC_COMBOBOX, u"", 9020, kList, 30, 33, 40, 90},
                {WC_STATIC, u"Style:", 0, kLabel, 76, 35, 24, 8},
                {WC_COMBOBOX, u"", 9022, kList, 100, 33, 56, 60},
                {WC_STATIC, u"Text:", 0, kLabel, 4, 50, 24, 8},
                {WC_EDIT, u"", 9023, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 4, 60, 152, 14},
            }};
}

}  // namespace

// "Enter URL to open": the address, typed or chosen from the recent ones, and the buttons
// under it.
DialogTemplate AddressDialog()
{
    constexpr DWORD kChild = WS_VISIBLE;
    constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
    return {IDD_ADDRESS, WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME | DS_CENTER, 0, 0, 135, 90,
            u"Enter URL to open", u"MS Sans Serif", 8,
            {
                {WC_STATIC, u"Address of the clip:", 0, kChild | SS_LEFTNOWORDWRAP, 4, 6, 127, 8},
                {WC_COMBOBOX, u"", 17351, kChild | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 4, 17, 127, 60},
                {WC_BUTTON, u"Paste", 17352, kButton, 4, 36, 40, 14},
                {WC_BUTTON, u"OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 46, 56, 40, 14},
                {WC_BUTTON, u"Cancel", IDCANCEL, kButton, 91, 56, 40, 14},
            }};
}

const std::vector<DialogTemplate>& ProgramDialogs()
{
    static const std::vector<DialogTemplate> dialogs = {
        // A bordered pop-up that places and sizes itself in pixels: the colour palette and the
        // browser's folder tree.
        {IDD_POPUP, WS_POPUP | WS_BORDER, 0, 0, 90, 78, u"", u"MS Sans Serif", 8, {}},
        OpenDialog(),
        SystemInfoDialog(),
        ContrastBrightnessDialog(),
        AdjustColorsDialog(),
        ReorderDialogTemplate(),
        AddressDialog(),
        DrawTextDialogTemplate(),
        // Draw mode's colour choice and pen widths: bordered pop-ups that place and size
        // themselves in pixels.
        {9013, WS_POPUP | WS_BORDER, 0, 0, 90, 78, u"", u"MS Sans Serif", 8,
         {
             {WC_BUTTON, u"&Pen", 9014, WS_VISIBLE | BS_AUTORADIOBUTTON, 1, 1, 50, 9},
             {WC_BUTTON, u"&Background", 9015, WS_VISIBLE | BS_AUTORADIOBUTTON, 1, 12, 50, 9},
         }},
        {197, WS_POPUP | WS_BORDER, 0, 0, 60, 70, u"Pen width", u"MS Sans Serif", 8, {}},
        OptionsGeneralPage(),
        OptionsSlidesPage(),
        OptionsThumbnailsPage(),
        OptionsAssociationsPage(),
        OptionsCleanerPage(),
        ImageInfoPageTemplate(),
        FileInfoPageTemplate(),
    };
    return dialogs;
}
