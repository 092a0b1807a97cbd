// The Cleaner page: the three folders, whether each one is cleaned, and the run at every exit.
#include "app/options_pages.h"

#include "platform/controls/controls.h"
#include "platform/shell/message_box.h"

#include <algorithm>

namespace {

constexpr int IDC_FIRST_CHECK = 21151;   // 21151-21153, the edit of each is its id + 3
constexpr int kEditOffset = 3;
constexpr int IDC_AUTORUN = 21157;
constexpr int kHeadings[] = {21158};
constexpr const char16_t* kAutorunWarning =
    u"WARNING!\rThis option forces program to delete ALL files and ALL subfolders in the selected folders WITHOUT "
    u"confirmation on EACH program exit!";

}  // namespace

CleanerPage::CleanerPage(SettingsBlock& settings) : SettingsPage(IDD_OPTIONS_CLEANER, settings, {{}, {}, kHeadings}) {}

BOOL CleanerPage::OnInitDialog()
{
    SettingsPage::OnInitDialog();
    for (int i = 0; i < 3; ++i) {
        const int check = IDC_FIRST_CHECK + i, edit = check + kEditOffset;
        SendDlgItemMessage(window_, edit, EM_LIMITTEXT, MAX_PATH - 1, 0);
        SetDlgItemText(window_, edit, settings_.cleanerFolder[i]);
        CheckDlgButton(window_, check, settings_.cleanerCheck[i] ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(window_, edit), settings_.cleanerCheck[i] != 0);
    }
    CheckDlgButton(window_, IDC_AUTORUN, settings_.cleanerAutoOnExit ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CleanerPage::OnControl(int control, WORD code)
{
    const int folder = control - IDC_FIRST_CHECK;
    if (folder >= 0 && folder < 3 && code == BN_CLICKED) {
        const bool checked = IsDlgButtonChecked(window_, control) == BST_CHECKED;
        settings_.cleanerCheck[folder] = checked ? 1 : 0;
        EnableWindow(GetDlgItem(window_, control + kEditOffset), checked);
    } else if (folder >= kEditOffset && folder < kEditOffset + 3 && code == EN_CHANGE) {
        GetDlgItemText(window_, control, settings_.cleanerFolder[folder - kEditOffset], MAX_PATH);
    } else if (control == IDC_AUTORUN && code == BN_CLICKED) {
        const bool checked = IsDlgButtonChecked(window_, control) == BST_CHECKED;
        settings_.cleanerAutoOnExit = checked ? 1 : 0;
        if (checked) MessageBox(window_, kAutorunWarning, u"WARNING!", MB_OK | MB_ICONEXCLAMATION);
    }
}
