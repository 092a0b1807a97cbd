// The pages of an image's Properties sheet, in dialog units; the sheet places them between its
// caption row and its tabs.
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "resources/program_resources.h"

namespace {

constexpr DWORD kChild = WS_VISIBLE;
// Names and folders can be longer than any line: they end in "..." rather than being cut off.
constexpr DWORD kText = kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS;
constexpr DWORD kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kRadio = kChild | WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kEdit = kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;

DialogItemTemplate Label(const char16_t* text, short y) { return {WC_STATIC, text, 0, kText, 8, y, 44, 8}; }
DialogItemTemplate Value(UINT id, short y, const char16_t* text = u"") { return {WC_STATIC, text, id, kText, 52, y, 104, 8}; }

}  // namespace

DialogTemplate ImageInfoPageTemplate()
{
    return {21103, WS_CHILD | DS_SETFONT, 0, 0, 160, 138, u"Image info", u"MS Sans Serif", 8,
            {
                {WC_STATIC, u"", 21230, kText, 4, 2, 152, 9},
                {WC_STATIC, u"", 21237, kText, 4, 11, 152, 8},
                {WC_STATIC, u"Image info", 21256, kText, 4, 22, 152, 9},
                Label(u"Colors:", 32), Value(21232, 32),
                Label(u"Size:", 41), Value(21233, 41),
                Label(u"Zoom (%):", 50), Value(21243, 50),
                Label(u"Rotation:", 59), Value(21244, 59),
                Label(u"Memory:", 68), Value(21245, 68, u"0"),
                {WC_STATIC, u"File info", 21257, kText, 4, 80, 152, 9},
                Label(u"Folder:", 90), Value(21231, 90),
                Label(u"File:", 99), Value(21235, 99),
                Label(u"Time:", 108), Value(21234, 108),
                Label(u"Size:", 117), Value(21236, 117),
            }};
}

DialogTemplate FileInfoPageTemplate()
{
    return {21104, WS_CHILD | DS_SETFONT, 0, 0, 160, 138, u"File info", u"MS Sans Serif", 8,
            {
                {WC_STATIC, u"Slide show delay", 21258, kText, 4, 2, 152, 9},
                {WC_BUTTON, u"Use default delay from Options", 21247, kCheck, 8, 12, 148, 10},
                {WC_STATIC, u"Delay (sec):", 0, kText, 8, 25, 50, 8},
                {WC_EDIT, u"", 21238, kEdit | ES_NUMBER, 60, 23, 30, 12},
                {WC_BUTTON, u"Slide show with sound(s)", 21251, kCheck, 4, 40, 152, 10},
                {WC_BUTTON, u"Play the sound during all images", 21249, kRadio | WS_GROUP, 8, 52, 148, 10},
                {WC_EDIT, u"", 21239, kEdit, 16, 63, 118, 12},
                {WC_BUTTON, u"...", 21241, kButton, 136, 63, 20, 12},
                {WC_BUTTON, u"Play the sound with this image", 21250, kRadio, 8, 79, 148, 10},
                {WC_EDIT, u"", 21240, kEdit, 16, 90, 118, 12},
                {WC_BUTTON, u"...", 21242, kButton, 136, 90, 20, 12},
                {WC_BUTTON, u"Play sound in loop", 21246, kCheck, 8, 106, 148, 10},
            }};
}
