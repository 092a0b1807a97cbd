#include "utils/file_browser.h"

#include "framework/error_box.h"
#include "framework/full_screen_dialog.h"
#include "framework/join_path.h"
#include "framework/registry_key.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/file_info.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell.h"
#include "platform/system/resources.h"
#include "resources/resource_ids.h"
#include "utils/browse_file.h"
#include "utils/browse_rules.h"

namespace {

constexpr int kListId = 701;
constexpr int kUpId = 702;
constexpr int kNameId = 703;
constexpr int kFolderId = 704;
constexpr int kViewModeId = 705;
constexpr int kCancelId = 706;
constexpr int kSeparatorId = int(IDB_SEPARATOR);
constexpr int kFaceSize = 16;
constexpr LONG kListFontHeight = -9;

constexpr const char16_t* kSettingsKey = u"Software\\Quorvane";
constexpr const char16_t* kSettingsSubKey = u"OpenDlg";
constexpr const char16_t* kListViewModeValue = u"ListViewMode";

DWORD ReadListViewMode()
{
    RegistryKey key(kSettingsKey, HKEY_LOCAL_MACHINE);
    DWORD mode = 1;
    if (!key.Open(kSettingsSubKey, false) || !key.ReadNumber(kListViewModeValue, &mode) || mode > 1) mode = 1;
    return mode;
}

void WriteListViewMode(DWORD mode)
{
    RegistryKey key(kSettingsKey, HKEY_LOCAL_MACHINE);
    if (key.Open(kSettingsSubKey, true)) key.WriteNumber(kListViewModeValue, mode);
}

}  // namespace

FileBrowser::FileBrowser(const BrowseRequest& request) : Dialog(IDD_OPEN, request.owner), request_(request)
{
    instance_ = request.instance;
    listViewMode_ = ReadListViewMode();
    folderMode_ = request.flags & BROWSE_FOLDER;
    const StartPlace start = FindStartPlace(request.path ? std::u16string_view(request.path) : std::u16string_view());
    folder_ = start.folder;
    initialName_ = start.name;
}

// The dialog and its controls are gone by now, so their font and picture may go too.
FileBrowser::~FileBrowser()
{
    DeleteObject(listFont_);
    DeleteObject(separator_);
}

BOOL FileBrowser::OnInitDialog()
{
    Dialog::OnInitDialog();
    InsertColumns();
    list_.SubclassDlgItem(kListId, window_);
    folderButton_.SubclassDlgItem(kFolderId, window_);
    upFace_ = ImageList_LoadBitmap(instance_, IDB_UP_BUTTON, kFaceSize, 0, kToolImageMask);
    modeFaces_ = ImageList_Create(kFaceSize, kFaceSize, ILC_MASK, 2, 0);
    for (UINT face : {IDB_DETAILS_VIEW, IDB_LIST_VIEW}) {
        HBITMAP bitmap = LoadBitmap(instance_, face);
        ImageList_AddMasked(modeFaces_, bitmap, kToolImageMask);
        DeleteObject(bitmap);
    }
    separator_ = LoadBitmap(instance_, IDB_SEPARATOR);
    SendDlgItemMessage(window_, kSeparatorId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(separator_));
    MakeListFont();
    ApplyViewMode();
    if (request_.title) SetDlgItemText(window_, kDialogTitleId, request_.title);
    if (request_.confirmText) SetDlgItemText(window_, IDOK, request_.confirmText);
    SendDlgItemMessage(window_, kNameId, EM_LIMITTEXT, MAX_PATH - 1, 0);

    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    InitFullScreenDialog(window_, (request_.flags & BROWSE_KEEP_SIP) ? 0 : SHIDIF_SIPDOWN);
    Refresh();
    if (!initialName_.empty()) SetNameBox(initialName_);
    OnNameChanged();

    HWND list = GetDlgItem(window_, kListId);
    RECT client{}, placed{};
    GetClientRect(window_, &client);
    GetWindowRect(list, &placed);
    POINT top{placed.left, placed.top};
    ScreenToClient(window_, &top);
    MoveWindow(list, -1, top.y, client.right + 2, client.bottom - top.y + 1, TRUE);
    // The keys move through the files at once.
    SetFocus(list);
    return FALSE;
}

void FileBrowser::InsertColumns()
{
    const struct {
        UINT text;
        int format;
    } columns[] = {{IDS_COLUMN_NAME, LVCFMT_LEFT}, {IDS_COLUMN_SIZE, LVCFMT_RIGHT}, {IDS_COLUMN_DATE, LVCFMT_RIGHT},
                   {IDS_COLUMN_TYPE, LVCFMT_LEFT}};
    HWND list = GetDlgItem(window_, kListId);
    for (int i = 0; i < 4; ++i) {
        WCHAR text[32] = {};
        LoadString(instance_, columns[i].text, text, 32);
        LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM, columns[i].format, columnWidths_[i], text, 0, i};
        SendMessage(list, LVM_INSERTCOLUMN, WPARAM(i), reinterpret_cast<LPARAM>(&column));
    }
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    // The shell's shared image lists: the list leaves them alive.
    SHFILEINFO info{};
    for (UINT size : {SHGFI_SMALLICON, SHGFI_LARGEICON}) {
        const uintptr_t images = SHGetFileInfo(u"\\", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                                               SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | size);
        SendMessage(list, LVM_SETIMAGELIST, size == SHGFI_SMALLICON ? LVSIL_SMALL : LVSIL_NORMAL, LPARAM(images));
    }
}

void FileBrowser::MakeListFont()
{
    LOGFONT attributes{};
    if (!GetObject(GetStockObject(SYSTEM_FONT), sizeof(attributes), &attributes)) {
        const std::u16string_view face = u"Tahoma";
        std::copy(face.begin(), face.end(), attributes.lfFaceName);
    }
    attributes.lfHeight = kListFontHeight;
    listFont_ = CreateFontIndirect(&attributes);
    SendDlgItemMessage(window_, kListId, WM_SETFONT, reinterpret_cast<WPARAM>(listFont_), TRUE);
    folderButton_.SetFont(listFont_);
}

void FileBrowser::ApplyViewMode()
{
    HWND list = GetDlgItem(window_, kListId);
    const DWORD style = DWORD(GetWindowLong(list, GWL_STYLE)) & ~LVS_TYPEMASK;
    SetWindowLong(list, GWL_STYLE, LONG(style | (listViewMode_ ? LVS_LIST : LVS_REPORT)));
    InvalidateRect(GetDlgItem(window_, kViewModeId), nullptr, FALSE);
}

std::u16string FileBrowser::NameBoxText() const
{
    WCHAR text[MAX_PATH] = {};
    GetDlgItemText(window_, kNameId, text, MAX_PATH);
    return text;
}

void FileBrowser::SetNameBox(const std::u16string& text) { SetDlgItemText(window_, kNameId, text.c_str()); }

void FileBrowser::Refresh()
{
    folderButton_.SetPath(folder_);
    if (!namePending_) {
        const bool star = (request_.flags & BROWSE_WILDCARDS) && (request_.flags & BROWSE_STAR_NAME);
        SetNameBox(star ? u"*.*" : u"");
    }
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const bool readable = list_.Fill(folder_, [this](const WIN32_FIND_DATAW& entry) {
        return IsListed(entry, request_.extensions, request_.flags);
    });
    SetCursor(previous);
    // A folder that cannot be read (gone, out of reach) lists nothing; the button shows the root.
    if (!readable) folderButton_.SetPath(u"\\");
}

void FileBrowser::SetFolder(const std::u16string& folder)
{
    // A folder whose path would not fit is not entered: a cut path would be another folder.
    if (folder.size() >= size_t(MAX_PATH)) {
        ErrorBox(window_, instance_, MB_ICONHAND, IDS_ERROR, IDS_PATH_NOT_FOUND);
        return;
    }
    folder_ = folder;
    Refresh();
}

void FileBrowser::OnListEvent(int code, int index)
{
    const FileItem* item = list_.Item(index);
    if (!item) {
        if (!namePending_) SetNameBox(u"");
        return;
    }
    if (!item->IsFolder()) {
        if (folderMode_) return;
        namePending_ = false;
        SetNameBox(std::u16string(item->Name()));
        if (code == LIST_ACTIVATE) PostMessage(window_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    }
    if (code == LIST_ACTIVATE) {
        SetFolder(JoinPath(folder_, item->Name()));
        return;
    }
    namePending_ = false;
    SetNameBox(u"");
}

void FileBrowser::GoUp()
{
    folder_ = ParentFolder(folder_);
    if (!namePending_) SetNameBox(u"");
    Refresh();
}

void FileBrowser::OnNameChanged()
{
    if (request_.flags & BROWSE_NEED_NAME) EnableWindow(GetDlgItem(window_, IDOK), !NameBoxText().empty());
}

void FileBrowser::Confirm()
{
    const Candidate candidate = CheckCandidate(folder_, NameBoxText(), request_.extensions, request_.flags);
    if (candidate.refusal) {
        ErrorBox(window_, instance_, MB_ICONHAND, IDS_ERROR, candidate.refusal);
        return;
    }
    if (candidate.confirmOverwrite &&
        ErrorBox(window_, instance_, MB_YESNO | MB_ICONEXCLAMATION, IDS_WARNING, IDS_CONFIRM_OVERWRITE) != IDYES)
        return;
    std::copy(candidate.path.begin(), candidate.path.end(), request_.path);
    request_.path[candidate.path.size()] = 0;
    EndDialog(IDOK);
}

BOOL FileBrowser::OnCommand(WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDOK:
        Confirm();
        return TRUE;
    case IDCANCEL:
    case kCancelId:
        EndDialog(IDCANCEL);
        return TRUE;
    case kUpId:
        if (HIWORD(wParam) == BN_CLICKED) GoUp();
        return TRUE;
    case kViewModeId:
        if (HIWORD(wParam) == BN_CLICKED) {
            listViewMode_ = listViewMode_ ? 0 : 1;
            ApplyViewMode();
        }
        return TRUE;
    case kNameId:
        if (HIWORD(wParam) == EN_CHANGE) {
            namePending_ = false;
            OnNameChanged();
        }
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL FileBrowser::OnNotify(int id, NMHDR* header, LRESULT* result)
{
    if (id != kListId) return FALSE;
    switch (header->code) {
    case LVN_GETDISPINFO:
        list_.OnGetDispInfo(reinterpret_cast<NMLVDISPINFO*>(header));
        return TRUE;
    case LVN_ODCACHEHINT:
        list_.OnCacheHint(reinterpret_cast<const NMLVCACHEHINT*>(header));
        return TRUE;
    case LVN_ODFINDITEM:
        // A dialog answers through its message result.
        SetWindowLongPtr(window_, DWL_MSGRESULT, list_.OnFindItem(reinterpret_cast<const NMLVFINDITEM*>(header)));
        *result = TRUE;
        return TRUE;
    case LIST_ACTIVATE:
    case LIST_HOLD:
    case LIST_SELECT:
        OnListEvent(header->code, reinterpret_cast<const NMFILELIST*>(header)->item);
        return TRUE;
    default:
        return FALSE;
    }
}

// Up and the view-mode button: a push-button frame with the face centred, moved a pixel right
// and down while pressed.
void FileBrowser::DrawButtonFace(const DRAWITEMSTRUCT* item)
{
    RECT r = item->rcItem;
    const bool pressed = item->itemState & ODS_SELECTED;
    FillRect(item->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawFrameControl(item->hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    const int shift = pressed ? 1 : 0;
    const int x = (r.left + r.right - kFaceSize) / 2 + shift, y = (r.top + r.bottom - kFaceSize) / 2 + shift;
    if (item->CtlID == UINT(kUpId)) ImageList_Draw(upFace_, 0, item->hDC, x, y, ILD_NORMAL);
    else ImageList_Draw(modeFaces_, listViewMode_ ? 1 : 0, item->hDC, x, y, ILD_NORMAL);
}

void FileBrowser::OnDestroy()
{
    WriteListViewMode(listViewMode_);
    list_.Clear();
    ImageList_Destroy(upFace_);
    ImageList_Destroy(modeFaces_);
    upFace_ = modeFaces_ = nullptr;
}

LRESULT FileBrowser::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawButtonFace(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case MSG_SET_FOLDER:
        if (wParam) SetFolder(reinterpret_cast<const char16_t*>(wParam));
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        break;
    default:
        break;
    }
    return Dialog::WindowProcedure(message, wParam, lParam);
}
