// The Associations page: the file types as check boxes (albums first, then every format row of
// every codec), the viewer to make their default, and the Associate button that registers them.
#include "app/options_pages.h"

#include "imaging/codec_registry.h"
#include "platform/controls/controls.h"
#include "platform/shell/host_file_types.h"
#include "platform/shell/message_box.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/resources.h"
#include "utils/file_associations.h"

#include <vector>

namespace {

constexpr int IDC_FIRST_TYPE = 21207;
constexpr int kTypeBoxes = 18;
constexpr int IDC_VIEWER = 21205;
constexpr int IDC_ASSOCIATE = 21206;
constexpr int kHeadings[] = {21265};
constexpr UINT IDS_FORMATS = 21305, IDS_WERE_ASSOCIATED = 21306, IDS_ASSOCIATION = 21307;
constexpr int kLabelChars = 64;

std::u16string Text(HINSTANCE instance, UINT id)
{
    WCHAR text[kLabelChars] = {};
    LoadString(instance, id, text, kLabelChars);
    return text;
}

// "JPG,JPE,JPEG" for a row listing jpg, jpe and jpeg.
std::u16string RowLabel(const FormatRow& row)
{
    std::u16string label;
    for (const WCHAR* extension = row.extensions; *extension; extension += std::char_traits<char16_t>::length(extension) + 1) {
        if (!label.empty()) label += u',';
        for (const WCHAR* c = extension; *c; ++c) label += *c >= u'a' && *c <= u'z' ? char16_t(*c - u'a' + u'A') : *c;
    }
    return label;
}

std::vector<std::u16string> Pieces(const std::u16string& label)
{
    std::vector<std::u16string> pieces;
    size_t at = 0;
    while (at <= label.size()) {
        const size_t comma = std::min(label.find(u',', at), label.size());
        if (comma > at) pieces.push_back(label.substr(at, comma - at));
        at = comma + 1;
    }
    return pieces;
}

}  // namespace

AssociationsPage::AssociationsPage(SettingsBlock& settings, const CodecRegistry& codecs)
    : SettingsPage(IDD_OPTIONS_ASSOCIATIONS, settings, {{}, {}, kHeadings}), codecs_(codecs)
{
}

BOOL AssociationsPage::OnInitDialog()
{
    SettingsPage::OnInitDialog();
    for (const ViewerChoice& viewer : kViewers)
        SendDlgItemMessage(window_, IDC_VIEWER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(viewer.name));
    SendDlgItemMessage(window_, IDC_VIEWER, CB_SETCURSEL, VIEWER_NIMBALO, 0);
    std::vector<std::u16string> labels = {u"MAB"};
    for (const CodecEntry* codec : codecs_.entries)
        for (const FormatRow* row = codec->formats; row && row->extensions; ++row)
            if (row->displayName && row->displayName[0]) labels.push_back(RowLabel(*row));
    for (int i = 0; i < kTypeBoxes && i < int(labels.size()); ++i) {
        SetDlgItemText(window_, IDC_FIRST_TYPE + i, labels[size_t(i)].c_str());
        ShowWindow(GetDlgItem(window_, IDC_FIRST_TYPE + i), SW_SHOW);
    }
    EnableAssociate();
    return TRUE;
}

void AssociationsPage::OnControl(int control, WORD code)
{
    if (control >= IDC_FIRST_TYPE && control < IDC_FIRST_TYPE + kTypeBoxes && code == BN_CLICKED) EnableAssociate();
    if (control == IDC_VIEWER && code == CBN_SELCHANGE) {
        const ViewerChoice& viewer = kViewers[Viewer()];
        for (int id = IDC_FIRST_TYPE; id < IDC_FIRST_TYPE + kTypeBoxes; ++id)
            EnableWindow(GetDlgItem(window_, id), id >= viewer.firstCheck && id <= viewer.lastCheck);
    }
    if (control == IDC_ASSOCIATE && code == BN_CLICKED) Associate();
}

int AssociationsPage::Viewer() const
{
    const LRESULT index = SendDlgItemMessage(window_, IDC_VIEWER, CB_GETCURSEL, 0, 0);
    return index >= 0 && index < kViewerCount ? int(index) : VIEWER_NIMBALO;
}

void AssociationsPage::EnableAssociate()
{
    bool any = false;
    for (int id = IDC_FIRST_TYPE; id < IDC_FIRST_TYPE + kTypeBoxes; ++id)
        any = any || IsDlgButtonChecked(window_, id) == BST_CHECKED;
    EnableWindow(GetDlgItem(window_, IDC_ASSOCIATE), any);
}

void AssociationsPage::Associate()
{
    const int viewer = Viewer();
    const ViewerChoice& choice = kViewers[viewer];
    WCHAR program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::u16string report = Text(instance_, IDS_FORMATS) + u":\n";
    // The host desktop follows: the checked types become the program's there, the program's
    // unchecked ones (or all, for another viewer) are given up.
    std::vector<std::string> taken, released;
    int processed = 0;
    for (int id = choice.firstCheck; id <= choice.lastCheck; ++id) {
        HWND box = GetDlgItem(window_, id);
        if (!IsWindowVisible(box)) continue;
        WCHAR label[kLabelChars] = {};
        GetDlgItemText(window_, id, label, kLabelChars);
        const bool checked = IsDlgButtonChecked(window_, id) == BST_CHECKED;
        if (checked) report += u"    - ";
        for (const std::u16string& piece : Pieces(label)) {
            const std::string type = HostMimeType(piece);
            if (!type.empty()) (checked && viewer == VIEWER_NIMBALO ? taken : released).push_back(type);
            if (!checked) continue;
            report += piece + u", ";
            AssociateExtension(u"." + piece, viewer, program);
        }
        if (!checked) continue;
        if (report.size() >= 2 && report.compare(report.size() - 2, 2, u", ") == 0) report.resize(report.size() - 2);
        report += u"\n";
        ++processed;
    }
    if (viewer == VIEWER_NIMBALO && !taken.empty()) RegisterHostFileTypes(RunningProgramHostPath(), taken);
    std::erase_if(released, [&](const std::string& type) { return std::find(taken.begin(), taken.end(), type) != taken.end(); });
    if (!released.empty()) UnregisterHostFileTypes(released);
    if (processed == 0 || report.size() <= 10) return;
    report += u"\n" + Text(instance_, IDS_WERE_ASSOCIATED) + u"\n  \"" + choice.name + u"\"";
    MessageBox(window_, report.c_str(), Text(instance_, IDS_ASSOCIATION).c_str(), MB_OK);
}
