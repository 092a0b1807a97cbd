/*
 * Serves an owner-data list control from a vector of FileItem. Fill reads the folder through
 * BeginFill and EndFill, and only then is the control's item count set. Display and cache-hint
 * requests resolve icons lazily, only for the rows asked about. Pen input is taken over while Alt
 * is up. Down starts a tap and a 400 ms hold timer, moving beyond 3 pixels cancels it, up reports
 * an activation, and the timer reports a hold. Each outcome goes to the parent as a WM_NOTIFY
 * carrying an NMFILELIST.
 */
#include "utils/file_list_view.h"

#include "framework/format_file_time.h"
#include "platform/gdi/gdi.h"
#include "utils/browse_rules.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT_PTR kHoldTimer = 999;
constexpr UINT kHoldMs = 400;
constexpr int kTapSlop = 3;  // pixels the pen may wander before a tap is void

// Cuts to the caller's buffer. With cchTextMax 8, a 12-character name gives its first 7 characters
// and a terminator.
void CopyText(std::u16string_view text, LVITEM& item)
{
    if (!item.pszText || item.cchTextMax <= 0) return;
    const size_t count = std::min(text.size(), size_t(item.cchTextMax - 1));
    std::copy_n(text.data(), count, item.pszText);
    item.pszText[count] = 0;
}

}  // namespace

bool FileListView::BeginFill(std::u16string_view folder, WIN32_FIND_DATAW* first, HANDLE* search, bool* readable)
{
    folder_ = folder;
    std::u16string pattern = folder_;
    // For example, "\Temp" becomes "\Temp\*" and an empty folder becomes "\*".
    if (pattern.empty() || pattern.back() != u'\\') pattern += u'\\';
    pattern += u'*';
    *readable = false;
    // Too long a pattern counts as unreadable, with the list left as Fill's Clear made it.
    if (pattern.size() >= size_t(MAX_PATH)) return false;
    *search = FindFirstFileW(pattern.c_str(), first);
    if (*search != INVALID_HANDLE_VALUE) return true;
    // Nothing matched: an empty folder, as opposed to one that is gone or out of reach.
    *readable = GetLastError() == ERROR_FILE_NOT_FOUND;
    SendMessage(window_, LVM_SETITEMCOUNT, 0, 0);
    return false;
}

void FileListView::EndFill(HANDLE search)
{
    FindClose(search);
    // Folders move ahead of files. Within each group the order returned by the find calls is kept.
    std::stable_partition(items_.begin(), items_.end(), [](const FileItem& item) { return item.IsFolder(); });
    SendMessage(window_, LVM_SETITEMCOUNT, WPARAM(items_.size()), 0);
}

void FileListView::Clear()
{
    // The control drops its rows before the vector empties, so its count never covers entries that
    // are gone.
    if (window_) SendMessage(window_, LVM_DELETEALLITEMS, 0, 0);
    items_.clear();
}

const FileItem* FileListView::Item(int index) const
{
    return index >= 0 && index < Count() ? &items_[size_t(index)] : nullptr;
}

void FileListView::OnCacheHint(const NMLVCACHEHINT* hint)
{
    // Clamped to the stored entries, so a hint reaching past the end resolves only what exists.
    const int last = std::min(hint->iTo, Count() - 1);
    for (int i = std::max(hint->iFrom, 0); i <= last; ++i) items_[size_t(i)].Resolve(folder_);
}

void FileListView::OnGetDispInfo(NMLVDISPINFO* info)
{
    LVITEM& out = info->item;
    if (out.iItem < 0 || out.iItem >= Count()) return;
    FileItem& item = items_[size_t(out.iItem)];
    item.Resolve(folder_);
    // -1 when the shell could not supply an icon.
    if (out.mask & LVIF_IMAGE) out.iImage = item.IconResolved() ? item.Icon() : -1;
    if ((out.mask & LVIF_STATE) && item.IconResolved() && item.Overlay() != FileItem::kNoOverlay)
        out.state = (out.state & ~LVIS_OVERLAYMASK) | INDEXTOOVERLAYMASK(item.Overlay());
    if (!(out.mask & LVIF_TEXT)) return;
    switch (out.iSubItem) {
    case 0: CopyText(item.Name(), out); break;
    case 1: CopyText(SizeText(item.Size(), item.IsFolder()), out); break;
    case 2: CopyText(FormatFileTime(item.WriteTime(), false), out); break;
    case 3: CopyText(item.TypeText(), out); break;
    default: CopyText({}, out); break;
    }
}

// Compares names exactly, from iStart to the end, and does not wrap back to the start.
int FileListView::OnFindItem(const NMLVFINDITEM* find) const
{
    if (!(find->lvfi.flags & LVFI_STRING) || !find->lvfi.psz) return -1;
    const std::u16string_view wanted(find->lvfi.psz);
    for (int i = std::max(find->iStart, 0); i < Count(); ++i)
        if (items_[size_t(i)].Name() == wanted) return i;
    return -1;
}

void FileListView::Report(int code, int item, POINT screenPoint)
{
    NMFILELIST info{};
    // Custom codes go out under the control's own id, as for any notification from this control.
    info.hdr = {window_, UINT_PTR(GetDlgCtrlID(window_)), code};
    info.item = item;
    info.point = screenPoint;
    SendMessage(GetParent(window_), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

void FileListView::SelectOnly(int index)
{
    LVITEM clear{};
    clear.stateMask = LVIS_SELECTED;
    // Index -1 clears selection from every item. A tap on empty space therefore leaves nothing
    // selected.
    SendMessage(window_, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&clear));
    if (index < 0) return;
    LVITEM mark{};
    mark.state = mark.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(window_, LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&mark));
    SendMessage(window_, LVM_ENSUREVISIBLE, WPARAM(index), FALSE);
}

void FileListView::PenDown(LPARAM lParam)
{
    // Cancels the hold timer of any earlier tap before starting this one.
    StopTap();
    tapPoint_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    LVHITTESTINFO hit{};
    hit.pt = tapPoint_;
    tapItem_ = int(SendMessage(window_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (tapItem_ >= 0) SetFocus(window_);
    SelectOnly(tapItem_);
    tapping_ = true;
    // Capture keeps the pen-up and moves coming here even if the pen leaves the list.
    SetCapture(window_);
    SetTimer(window_, kHoldTimer, kHoldMs, nullptr);
}

void FileListView::PenMove(LPARAM lParam)
{
    if (!tapping_) return;
    // Either axis may trip it. A move from (10,10) to (14,10) is 4 pixels, more than 3, so the tap
    // is void.
    if (std::abs(GET_X_LPARAM(lParam) - tapPoint_.x) > kTapSlop || std::abs(GET_Y_LPARAM(lParam) - tapPoint_.y) > kTapSlop)
        StopTap();
}

void FileListView::PenUp()
{
    // Read before StopTap clears it.
    const bool tapped = tapping_;
    StopTap();
    if (GetCapture() == window_) ReleaseCapture();
    // After a drift or a hold, the pen-up only releases the capture.
    if (!tapped) return;
    SelectOnly(tapItem_);
    POINT screen = tapPoint_;
    ClientToScreen(window_, &screen);
    // Sent even when the tap hit no entry, with item -1.
    Report(LIST_ACTIVATE, tapItem_, screen);
}

void FileListView::HoldTimer()
{
    if (!tapping_) return;
    // Killing the timer makes the hold fire once, and clearing tapping_ keeps the later pen-up
    // from also activating.
    StopTap();
    POINT screen = tapPoint_;
    ClientToScreen(window_, &screen);
    Report(LIST_HOLD, tapItem_, screen);
}

void FileListView::StopTap()
{
    tapping_ = false;
    KillTimer(window_, kHoldTimer);
}

LRESULT FileListView::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    // With Alt held the pen gets the list's own handling.
    const bool ownPen = GetKeyState(VK_MENU) >= 0;
    switch (message) {
    case WM_LBUTTONDOWN:
    // A double click counts as another pen-down, so two taps give two activations rather than a
    // double-click.
    case WM_LBUTTONDBLCLK:
        if (!ownPen) break;
        PenDown(lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (!tapping_) break;
        PenMove(lParam);
        return 0;
    case WM_LBUTTONUP:
        // A pen-up is also consumed while capture is still held after a hold or drift, so the
        // capture gets released.
        if (!tapping_ && GetCapture() != window_) break;
        PenUp();
        return 0;
    case WM_TIMER:
        if (wParam != kHoldTimer) break;
        HoldTimer();
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining capture. Losing it to any other window ends the tap.
        if (reinterpret_cast<HWND>(lParam) != window_) StopTap();
        break;
    case WM_KEYDOWN:
    case WM_CHAR: {
        // Moving through the list with the keys or typing a name selects as a tap would,
        // without activating.
        const int before = int(SendMessage(window_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
        const LRESULT result = Window::WindowProcedure(message, wParam, lParam);
        const int after = int(SendMessage(window_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
        if (after != before && after >= 0) {
            RECT r{LVIR_BOUNDS, 0, 0, 0};
            SendMessage(window_, LVM_GETITEMRECT, WPARAM(after), reinterpret_cast<LPARAM>(&r));
            POINT screen{r.left, r.top};
            ClientToScreen(window_, &screen);
            // The point reported is the top-left of the entry's bounds, in screen coordinates.
            Report(LIST_SELECT, after, screen);
        }
        return result;
    }
    case WM_SETFOCUS: {
        const LRESULT result = Window::WindowProcedure(message, wParam, lParam);
        // The parent gets a WM_COMMAND with the control's id and notification code 0 each time the
        // list gains focus.
        SendMessage(GetParent(window_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), 0), reinterpret_cast<LPARAM>(window_));
        return result;
    }
    default:
        break;
    }
    return Window::WindowProcedure(message, wParam, lParam);
}
