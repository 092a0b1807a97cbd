#include "app/options_pages.h"

#include "platform/controls/controls.h"
#include "platform/system/resources.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kLineChars = 64;
constexpr int kNumberChars = 16;

}  // namespace

BOOL SettingsPage::OnInitDialog()
{
    PropertyPage::OnInitDialog();
    for (int heading : bindings_.headings) SetHeadingFont(GetDlgItem(window_, heading));
    for (const CheckBinding& check : bindings_.checks)
        CheckDlgButton(window_, check.control, settings_.*check.setting ? BST_CHECKED : BST_UNCHECKED);
    for (const ComboBinding& combo : bindings_.combos) {
        for (int i = 0; i < combo.lines; ++i) {
            WCHAR line[kLineChars] = {};
            LoadString(instance_, combo.strings[i], line, kLineChars);
            SendDlgItemMessage(window_, combo.control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        }
        // A stored index the list does not have shows the first line, as the setting's fix-up
        // will store it.
        const DWORD index = settings_.*combo.setting;
        SendDlgItemMessage(window_, combo.control, CB_SETCURSEL, index < DWORD(combo.lines) ? index : 0, 0);
    }
    return TRUE;
}

BOOL SettingsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int control = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    for (const CheckBinding& check : bindings_.checks)
        if (check.control == control && code == BN_CLICKED)
            settings_.*check.setting = IsDlgButtonChecked(window_, control) == BST_CHECKED ? 1 : 0;
    for (const ComboBinding& combo : bindings_.combos)
        if (combo.control == control && code == CBN_SELCHANGE) {
            const LRESULT index = SendDlgItemMessage(window_, control, CB_GETCURSEL, 0, 0);
            if (index >= 0 && index < combo.lines) settings_.*combo.setting = DWORD(index);
        }
    if (control != IDOK && control != IDCANCEL && control != IDCLOSE) OnControl(control, code);
    return PropertyPage::OnCommand(wParam, lParam);
}

LRESULT SettingsPage::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A page shown by its tab starts at its first field in the template's order, as Tab goes.
    if (message == WM_SETFOCUS) {
        if (HWND first = GetNextDlgTabItem(window_, nullptr, FALSE)) SetFocus(first);
        return TRUE;  // handled: the dialog manager's own choice is not made
    }
    return PropertyPage::WindowProcedure(message, wParam, lParam);
}

DWORD SettingsPage::NumberIn(int control) const
{
    WCHAR text[kNumberChars] = {};
    GetDlgItemText(window_, control, text, kNumberChars);
    // Digits up to the first other character; a number too large for the setting stays at its
    // largest value rather than wrapping to a small one.
    uint64_t value = 0;
    for (const WCHAR* c = text; *c >= u'0' && *c <= u'9'; ++c)
        value = std::min<uint64_t>(value * 10 + uint64_t(*c - u'0'), std::numeric_limits<DWORD>::max());
    return DWORD(value);
}
