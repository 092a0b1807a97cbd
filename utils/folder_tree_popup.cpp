/*
 * Shows a modal pop-up holding a tree view of the device's folders, opened along the current
 * folder, and reports the folder the user taps. OnInitDialog builds the tree with MakeTree.
 * ExpandAlongFolder then walks the current path one component at a time, filling and expanding
 * each matching item. FillChildren finds an item's folder through PathOf and brings its children
 * in step with the folders listed there. While open, the pop-up holds the mouse capture, so
 * PenDown sees every tap and either closes the pop-up, hands the tap to a scroll bar or chooses an
 * item; TreeHook calls ScrollEnded so capture returns after a handed-over scroll.
 */
#include "utils/folder_tree_popup.h"

#include "platform/controls/child_scroll_bar.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/scroll_bar.h"
#include "platform/fs/file_api.h"
#include "platform/system/resources.h"
#include "platform/system/wide_text.h"
#include "resources/resource_ids.h"
#include "utils/folder_button.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Control id of the tree view; OnNotify ignores notifications carrying any other id.
constexpr int kTreeId = 1;
constexpr int kScrollZone = 15;  // pixels along the right and bottom edges that belong to the bars

// One directory found by ListSubfolders; its attributes are kept so FillChildren can pick the
// storage-card icon.
struct Subfolder {
    std::u16string name;
    DWORD attributes;
};

// Returns the directories directly inside folder, without "." and "..", in the order the search
// yields them. The result is empty when the pattern would reach MAX_PATH or the search fails, so
// callers cannot tell an empty folder from an unreadable one. Example: "\\Windows" becomes the
// pattern "\\Windows\\*", while "\\" becomes "\\*".
std::vector<Subfolder> ListSubfolders(const std::u16string& folder)
{
    std::vector<Subfolder> found;
    std::u16string pattern = folder;
    if (pattern.back() != u'\\') pattern += u'\\';
    pattern += u'*';
    // The pattern must stay shorter than MAX_PATH so it fits with its terminator; a longer one
    // yields no subfolders at all.
    if (pattern.size() >= size_t(MAX_PATH)) return found;
    WIN32_FIND_DATAW data{};
    // The attribute test below still filters out any entry that is not a directory, whatever the
    // search limit lets through.
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &data, FindExSearchLimitToDirectories, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        const std::u16string_view name(data.cFileName);
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != u"." && name != u"..")
            found.push_back({std::u16string(name), data.dwFileAttributes});
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return found;
}

// Appends a name without doubling the root's backslash: "\\" and "Temp" give "\\Temp", while
// "\\Windows" and "Fonts" give "\\Windows\\Fonts".
std::u16string Joined(const std::u16string& folder, const std::u16string& name)
{
    return folder == u"\\" ? folder + name : folder + u"\\" + name;
}

// Lists the whole folder only to learn whether it has a subfolder; FillChildren uses the answer
// for each new item's expand button.
bool HasSubfolder(const std::u16string& folder) { return !ListSubfolders(folder).empty(); }

// Reads an item's label into a MAX_PATH buffer; if the message fails, the zeroed buffer gives an
// empty string.
std::u16string TextOf(HWND tree, HTREEITEM item)
{
    WCHAR text[MAX_PATH] = {};
    TVITEM info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = MAX_PATH;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

// Wraps TVM_GETNEXTITEM; relation picks root, child, next sibling, parent or caret, and the result
// is null when there is no such item.
HTREEITEM Next(HWND tree, UINT relation, HTREEITEM item)
{
    return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

}  // namespace

// Watches the tree for the end of a scroll its bar took over.
class FolderTreePopup::TreeHook : public Window {
public:
    // The hook keeps a reference to the pop-up, so it must not outlive it.
    explicit TreeHook(FolderTreePopup& popup) : popup_(popup) {}
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The tree handles the message first, so the scroll is complete before the pop-up takes
        // the capture back.
        const LRESULT result = Window::WindowProcedure(message, wParam, lParam);
        if ((message == WM_VSCROLL || message == WM_HSCROLL) && LOWORD(wParam) == SB_ENDSCROLL) popup_.ScrollEnded();
        return result;
    }
    // The hook is allocated in MakeTree and frees itself when the tree window gets its final
    // message.
    void OnFinalMessage() override { delete this; }

private:
    FolderTreePopup& popup_;
};

// Only stores its arguments; the tree is built once the dialog window exists, in OnInitDialog.
FolderTreePopup::FolderTreePopup(HWND button, std::u16string_view currentFolder, HIMAGELIST icons, HFONT font, RECT place)
    : Dialog(IDD_POPUP, button), folder_(currentFolder), icons_(icons), font_(font), place_(place)
{
}

BOOL FolderTreePopup::OnInitDialog()
{
    Dialog::OnInitDialog();
    // settingUp_ stays true while the tree is filled and selected, so the notifications this
    // causes are not taken as the user's. Without it, the initial selection would post
    // MSG_CLOSE_POPUP and close the pop-up at once.
    settingUp_ = true;
    MakeTree();
    ExpandAlongFolder();
    // The pop-up takes the screen rectangle it was given, and the tree then fills its whole client
    // area.
    MoveWindow(window_, place_.left, place_.top, place_.right - place_.left, place_.bottom - place_.top, FALSE);
    RECT client{};
    GetClientRect(window_, &client);
    MoveWindow(tree_, 0, 0, client.right, client.bottom, FALSE);
    SendMessage(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // TVGN_CARET with no item returns the selection that ExpandAlongFolder set; this scrolls it
    // into view.
    if (HTREEITEM selected = Next(tree_, TVGN_CARET, nullptr)) SendMessage(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(selected));
    SetFocus(tree_);
    settingUp_ = false;
    // Taps outside the tree must reach the pop-up, which closes on them.
    SetCapture(window_);
    // FALSE tells the dialog manager that focus was already set, so it stays on the tree.
    return FALSE;
}

void FolderTreePopup::MakeTree()
{
    // Created at 1 by 1 pixel; OnInitDialog sizes it once the pop-up has its final place.
    tree_ = CreateWindowEx(0, WC_TREEVIEW, nullptr,
                           WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0,
                           0, 1, 1, window_, reinterpret_cast<HMENU>(uintptr_t(kTreeId)), instance_, nullptr);
    SendMessage(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons_));
    SendMessage(tree_, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(icons_));
    // The hook subclasses the tree to report SB_ENDSCROLL back through ScrollEnded.
    hook_ = new TreeHook(*this);
    hook_->Attach(tree_);
    WCHAR device[64] = {};
    // The root's label comes from a string resource, at most 63 characters.
    LoadString(instance_, IDS_MY_DEVICE, device, 64);
    // The single root stands for the device itself, at depth 0, and is marked as having children
    // so it shows an expand button before it is filled.
    Insert(TVI_ROOT, device, kDeviceIcon, 0, true);
}

// Adds one child under parent in alphabetical place (TVI_SORT). lParam carries the depth, which
// FillChildren reads from the parent to give new children depth + 1. cChildren only decides
// whether an expand button shows; it adds no items.
HTREEITEM FolderTreePopup::Insert(HTREEITEM parent, const std::u16string& name, int icon, LPARAM depth, bool hasChildren)
{
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_SORT;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
    insert.item.pszText = const_cast<WCHAR*>(name.c_str());
    insert.item.iImage = insert.item.iSelectedImage = icon;
    insert.item.cChildren = hasChildren ? 1 : 0;
    insert.item.lParam = depth;
    return reinterpret_cast<HTREEITEM>(SendMessage(tree_, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Opens the tree along folder_ and selects the deepest item that matches. Each component is
// matched, ignoring case, against the children of the item reached so far, and that item is filled
// and expanded first. Example: "\\Storage Card\\Photos" fills the root, finds "Storage Card", then
// finds "Photos" and selects it; if "Photos" is gone, "Storage Card" stays selected.
void FolderTreePopup::ExpandAlongFolder()
{
    HTREEITEM item = Next(tree_, TVGN_ROOT, nullptr);
    // asked is true because the root is not expanded yet and would otherwise get no new children.
    FillChildren(item, true);
    SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    size_t start = 0;
    while (start < folder_.size()) {
        size_t end = folder_.find(u'\\', start);
        if (end == std::u16string::npos) end = folder_.size();
        const std::u16string component = folder_.substr(start, end - start);
        start = end + 1;
        // The leading backslash and doubled ones give empty components, which are skipped.
        if (component.empty()) continue;
        HTREEITEM child = Next(tree_, TVGN_CHILD, item);
        while (child && !EqualNoCase(TextOf(tree_, child), component)) child = Next(tree_, TVGN_NEXT, child);
        // A component with no matching item ends the walk, and the item matched last is the one
        // selected.
        if (!child) break;
        item = child;
        FillChildren(item, true);
        // Sent while settingUp_ is true, so OnNotify does not fill the item a second time.
        SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    }
    SendMessage(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

// Builds a device path by climbing through the parents and collecting their labels. The root is
// left out, because its label is the device's name and not a folder. The root or null gives "\\";
// an item "Fonts" under "Windows" under the root gives "\\Windows\\Fonts".
std::u16string FolderTreePopup::PathOf(HTREEITEM item) const
{
    std::vector<std::u16string> names;
    for (HTREEITEM at = item; at && Next(tree_, TVGN_PARENT, at); at = Next(tree_, TVGN_PARENT, at))
        names.push_back(TextOf(tree_, at));
    std::u16string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) path += u"\\" + *name;
    return path.empty() ? u"\\" : path;
}

// Brings an item's children in step with its folder: gone folders leave, remaining ones are
// brought in step themselves, and new ones come in (sorted) where the item is open or the fill
// was asked for.
void FolderTreePopup::FillChildren(HTREEITEM item, bool asked)
{
    const std::u16string path = PathOf(item);
    std::vector<Subfolder> subfolders = ListSubfolders(path);
    // present[i] marks the subfolders that already have an item, so only the others are inserted
    // below.
    std::vector<bool> present(subfolders.size(), false);
    for (HTREEITEM child = Next(tree_, TVGN_CHILD, item); child;) {
        // The sibling is read before the child may be deleted.
        HTREEITEM next = Next(tree_, TVGN_NEXT, child);
        const std::u16string name = TextOf(tree_, child);
        // Names are compared case included, unlike in ExpandAlongFolder. A folder renamed only in
        // case therefore loses its item, and gets a new one where new items come in.
        auto found = std::find_if(subfolders.begin(), subfolders.end(), [&](const Subfolder& s) { return s.name == name; });
        if (found == subfolders.end()) {
            SendMessage(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
        } else {
            present[size_t(found - subfolders.begin())] = true;
            // With asked false, the recursion refreshes the whole subtree but adds new items only
            // under children that are expanded.
            FillChildren(child, false);
        }
        child = next;
    }
    TVITEM info{};
    info.mask = TVIF_STATE | TVIF_PARAM;
    info.hItem = item;
    info.stateMask = TVIS_EXPANDED;
    // Reads the expanded state and the depth kept in lParam in one call.
    SendMessage(tree_, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info));
    // TVN_ITEMEXPANDING arrives before the item counts as expanded, so OnNotify passes asked true
    // to get the children in.
    if ((info.state & TVIS_EXPANDED) || asked) {
        for (size_t i = 0; i < subfolders.size(); ++i) {
            if (present[i]) continue;
            const bool card = subfolders[i].attributes & FILE_ATTRIBUTE_STORAGE_CARD;
            const std::u16string childPath = Joined(path, subfolders[i].name);
            // HasSubfolder lists each new child's folder too, so filling reads the disk once for
            // the item and once per new child.
            Insert(item, subfolders[i].name, card ? kStorageCardIcon : kFolderIconKind, info.lParam + 1, HasSubfolder(childPath));
        }
    }
    TVITEM mark{};
    mark.mask = TVIF_CHILDREN;
    mark.hItem = item;
    // The expand button follows what the disk holds, even where no children were inserted, so a
    // closed folder still shows that it can be opened.
    mark.cChildren = subfolders.empty() ? 0 : 1;
    SendMessage(tree_, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&mark));
}

// An expand by the user fills the item first, and a selection change by the user closes the
// pop-up. Other notifications return FALSE, unhandled.
BOOL FolderTreePopup::OnNotify(int id, NMHDR* header, LRESULT* result)
{
    if (id != kTreeId) return FALSE;
    const auto* change = reinterpret_cast<const NMTREEVIEW*>(header);
    if (header->code == TVN_ITEMEXPANDING) {
        // Only the expansion of a closed item fills it; a collapse, and expansions during set-up,
        // do not.
        if (!settingUp_ && change->action == TVE_EXPAND && !(change->itemNew.state & TVIS_EXPANDED))
            FillChildren(change->itemNew.hItem, true);
        *result = FALSE;
        return TRUE;
    }
    if (header->code == TVN_SELCHANGED && !settingUp_) {
        // Posting defers Close until the tree has returned from the notification; the message
        // carries the new and the old item, as Close takes them.
        PostMessage(window_, MSG_CLOSE_POPUP, reinterpret_cast<WPARAM>(change->itemNew.hItem),
                    reinterpret_cast<LPARAM>(change->itemOld.hItem));
        return TRUE;
    }
    return FALSE;
}

// Hands a tap within the bars' zone to the bar under it; the bar keeps the pen until its
// pen-up, and its end of scroll brings the pen back.
bool FolderTreePopup::HandToScrollBar(POINT screen)
{
    RECT tree{};
    GetWindowRect(tree_, &tree);
    const DWORD style = DWORD(GetWindowLong(tree_, GWL_STYLE));
    // Example: with a vertical bar and the tree's right edge at x 240, taps from x 225 on count as
    // the bar's.
    const bool vertical = (style & WS_VSCROLL) && screen.x >= tree.right - kScrollZone;
    const bool horizontal = (style & WS_HSCROLL) && screen.y >= tree.bottom - kScrollZone;
    if (!vertical && !horizontal) return false;
    HWND bar = WindowFromPoint(screen);
    if (!bar || GetParent(bar) != tree_) return true;  // the zone, but not on a bar: the tree's corner
    POINT at = screen;
    ScreenToClient(bar, &at);
    // Remembered so that moves and the pen-up still reaching the pop-up go to the same bar, until
    // TreeHook reports the end of the scroll.
    scrollingBar_ = bar;
    // PenDown has already released the capture, so the bar is free to take the pen.
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    return true;
}

// The rest of a handed-over tap may still come here (the pen was quicker than the hand-over):
// it goes on to the bar.
void FolderTreePopup::PassToScrollingBar(UINT message, LPARAM lParam)
{
    // lParam holds pop-up client coordinates, which are mapped into the bar's own.
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    MapWindowPoints(window_, scrollingBar_, &at, 1);
    // Moves carry MK_LBUTTON because the pen is still down; the pen-up carries no keys.
    SendMessage(scrollingBar_, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

// Handles a press that reached the pop-up while it held the capture. A tap outside the pop-up or
// off any item closes it. A tap in the bar zone goes to a scroll bar, and a tap on an item chooses
// it. A tap on an item's button opens or closes that item, after which the capture is taken back.
void FolderTreePopup::PenDown(LPARAM lParam)
{
    ReleaseCapture();
    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window_, &screen);
    RECT popup{};
    GetWindowRect(window_, &popup);
    // Right and bottom edges are exclusive, as in window rectangles.
    if (screen.x < popup.left || screen.x >= popup.right || screen.y < popup.top || screen.y >= popup.bottom) {
        Close(nullptr, nullptr);
        return;
    }
    if (HandToScrollBar(screen)) return;
    TVHITTESTINFO hit{};
    hit.pt = screen;
    ScreenToClient(tree_, &hit.pt);
    SendMessage(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.hItem && (hit.flags & TVHT_ONITEM)) {
        // The current selection is passed as before, so tapping the folder already selected closes
        // without a choice.
        Close(hit.hItem, Next(tree_, TVGN_CARET, nullptr));
    } else if (hit.hItem && (hit.flags & TVHT_ONITEMBUTTON)) {
        // The press is replayed to the tree, which toggles the item; capture returns afterwards so
        // later taps still reach PenDown.
        SendMessage(tree_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
        SetCapture(window_);
    } else {
        Close(nullptr, nullptr);
    }
}

// Ends with IDCANCEL when nothing was tapped or the tapped item was already selected. Otherwise it
// ends with IDOK, after reading chosenPath_ and chosenIcon_ from the item while the tree still
// exists.
void FolderTreePopup::Close(HTREEITEM tapped, HTREEITEM before)
{
    if (GetCapture() == window_) ReleaseCapture();
    if (!tapped || tapped == before) {
        EndDialog(IDCANCEL);
        return;
    }
    chosenPath_ = PathOf(tapped);
    TVITEM info{};
    info.mask = TVIF_IMAGE;
    info.hItem = tapped;
    SendMessage(tree_, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info));
    // The image index is what ChosenIconKind reports: the icon kind that Insert gave the item.
    chosenIcon_ = info.iImage;
    EndDialog(IDOK);
}

void FolderTreePopup::ScrollEnded()
{
    scrollingBar_ = nullptr;
    // The capture is taken back only while the pop-up is still a running modal dialog.
    if (IsModalDialog(window_)) SetCapture(window_);
}

// Press, move and pen-up messages reach it while it holds the capture, and each is consumed here
// instead of going on to Dialog.
LRESULT FolderTreePopup::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    // A double tap is handled as a fresh press.
    case WM_LBUTTONDBLCLK:
        PenDown(lParam);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        // Without a handed-over bar, moves and pen-ups are dropped; IsWindow skips a bar that no
        // longer exists.
        if (scrollingBar_ && IsWindow(scrollingBar_)) PassToScrollingBar(message, lParam);
        return 0;
    case MSG_CLOSE_POPUP:
        Close(reinterpret_cast<HTREEITEM>(wParam), reinterpret_cast<HTREEITEM>(lParam));
        return 0;
    case WM_DESTROY:
        // No capture is left with the pop-up as it is destroyed.
        if (GetCapture() == window_) ReleaseCapture();
        break;
    default:
        break;
    }
    return Dialog::WindowProcedure(message, wParam, lParam);
}
