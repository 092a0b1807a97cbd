#include "album/thumbnail_strip.h"

#include "album/frame_messages.h"
#include "album/loader_messages.h"
#include "framework/application.h"
#include "framework/error_box.h"
#include "platform/controls/scroll_bar.h"
#include "platform/display/script_runner.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/shell/menu.h"
#include "platform/shell/message_box.h"
#include "platform/shell/popup_menu.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char16_t* kStripClass = u"NIMBALO_THUMBNAIL_STRIP";
constexpr UINT_PTR kHoldTimer = 1;
constexpr UINT kHoldMs = 400;
constexpr UINT IDS_NO_LOADER_THREAD = 21335;
constexpr UINT IDR_STRIP_MENU = 8803;

// Commands of the strip's menu that need a tapped cell.
constexpr UINT kCellCommands[] = {ID_VIEW_IMAGE, ID_DELETE_IMAGE, ID_PROPERTIES, ID_MOVE_LEFT, ID_MOVE_RIGHT};

bool gExpanded = false;
bool gThreadFailureShown = false;

bool RegisterStripClass(HINSTANCE instance)
{
    WNDCLASS existing{};
    if (GetClassInfo(instance, kStripClass, &existing)) return true;
    WNDCLASS wc{};
    wc.lpfnWndProc = Window::SharedWindowProcedure;
    wc.hInstance = instance;
    wc.lpszClassName = kStripClass;
    return RegisterClass(&wc) != 0;
}

}  // namespace

ThumbnailStrip::ThumbnailStrip(ThumbnailLoader& loader) : loader_(loader) {}

ThumbnailStrip::~ThumbnailStrip()
{
    for (HBITMAP& picture : pictures_)
        if (picture) DeleteObject(picture);
}

BOOL ThumbnailStrip::CreateStrip(HWND parent, UINT id)
{
    HINSTANCE instance = Application::Instance();
    if (!RegisterStripClass(instance)) return FALSE;
    if (!Create(kStripClass, WS_CHILD | WS_CLIPCHILDREN, nullptr, instance, parent, id)) return FALSE;
    loader_.SetWindows(window_, loader_.ViewWindow());
    SetBusyProbe([this] { return loader_.IsRunning(); });
    return TRUE;
}

bool ThumbnailStrip::IsExpanded() { return gExpanded; }

void ThumbnailStrip::SetExpanded(bool expanded)
{
    gExpanded = expanded;
    InvalidateRect(window_, nullptr, FALSE);
}

void ThumbnailStrip::Attach(HWND frame)
{
    frame_ = frame;
    loader_.Stop();
    Layout(true);
    InvalidateRect(window_, nullptr, FALSE);
    StartLoader();
}

bool ThumbnailStrip::StartLoader()
{
    bool threadFailed = false;
    if (loader_.Start(&threadFailed)) return true;
    if (threadFailed && !gThreadFailureShown) {
        gThreadFailureShown = true;
        ErrorBox(frame_ ? frame_ : window_, nullptr, MB_ICONHAND, 0, IDS_NO_LOADER_THREAD);
    }
    return false;
}

void ThumbnailStrip::RequestLoad(int index)
{
    {
        // One being decoded is announced when it is done.
        WorkerThread::Lock lock(loader_.Thread());
        const ImageEntry* entry = List().At(index);
        if (!entry || (entry->loadState == LOAD_BUSY && loader_.IsRunning())) return;
    }
    if (loader_.PassToRunningLoader(index)) return;
    loader_.SetPriority(index);
    if (StartLoader()) return;
    loader_.SetPriority(-1);
    loader_.LoadEntry(index);
}

void ThumbnailStrip::ApplyMode(uint32_t bits)
{
    if (bits == mode_) return;
    if ((bits ^ mode_) & STRIP_VERTICAL) {
        if (scrollBar_) DestroyWindow(scrollBar_);
        scrollBar_ = nullptr;
        line_ = 0;
    }
    mode_ = bits;
    grid_.horizontal = !(bits & STRIP_VERTICAL);
    grid_.cellHeight = bits & STRIP_FILE_NAMES ? kCellHeightWithName : kCellHeight;
    Layout(true);
    UpdateWindow(window_);
}

void ThumbnailStrip::Layout(bool force)
{
    RECT client{};
    GetClientRect(window_, &client);
    int count = 0;
    {
        WorkerThread::Lock lock(loader_.Thread());
        count = List().Count();
    }
    StripGrid grid = grid_;
    grid.Compute(client.right, client.bottom, count);
    if (!force && grid.SameShape(grid_)) return;
    grid_ = grid;
    WorkerThread::Lock lock(loader_.Thread());
    PlaceScrollBar(std::max(List().currentIndex, 0));
    InvalidateRect(window_, nullptr, FALSE);
    UpdateLoaderGrid();
}

void ThumbnailStrip::PlaceScrollBar(int current)
{
    if (!grid_.Scrolls()) {
        if (scrollBar_) DestroyWindow(scrollBar_);
        scrollBar_ = nullptr;
        line_ = 0;
        return;
    }
    RECT client{};
    GetClientRect(window_, &client);
    const bool horizontal = grid_.horizontal;
    const RECT place = horizontal ? RECT{0, client.bottom - kStripScrollBarSize, client.right, client.bottom}
                                  : RECT{client.right - kStripScrollBarSize, 0, client.right, client.bottom};
    if (!scrollBar_) {
        line_ = grid_.LineOf(current);
        scrollBar_ = CreateWindow(WC_SCROLLBAR, u"", WS_CHILD | WS_VISIBLE | (horizontal ? SBS_HORZ : SBS_VERT),
                                  place.left, place.top, place.right - place.left, place.bottom - place.top, window_,
                                  reinterpret_cast<HMENU>(uintptr_t(kStripScrollBarId)), instance_, nullptr);
    } else {
        MoveWindow(scrollBar_, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    }
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, (horizontal ? grid_.columns : grid_.rows) - 1,
                    UINT(horizontal ? grid_.visibleColumns : grid_.visibleRows), line_, 0};
    line_ = SetScrollInfo(scrollBar_, SB_CTL, &info, TRUE);
}

void ThumbnailStrip::UpdateLoaderGrid()
{
    LoadGrid grid;
    grid.rows = grid_.rows;
    grid.columns = grid_.columns;
    grid.horizontal = grid_.horizontal;
    grid.visibleRows = grid_.visibleRows;
    grid.visibleColumns = grid_.visibleColumns;
    (grid_.horizontal ? grid.firstColumn : grid.firstRow) = line_;
    loader_.SetGrid(grid);
}

void ThumbnailStrip::SetLine(int line)
{
    if (!scrollBar_) return;
    line = SetScrollPos(scrollBar_, SB_CTL, line, TRUE), line = GetScrollPos(scrollBar_, SB_CTL);
    if (line == line_) return;
    line_ = line;
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
    UpdateLoaderGrid();
}

void ThumbnailStrip::Scroll(WORD request)
{
    if (!scrollBar_) return;
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(scrollBar_, SB_CTL, &info);
    int line = line_;
    switch (request) {
    case SB_LINEUP: --line; break;
    case SB_LINEDOWN: ++line; break;
    case SB_PAGEUP: line -= int(info.nPage); break;
    case SB_PAGEDOWN: line += int(info.nPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: line = info.nTrackPos; break;
    case SB_TOP: line = info.nMin; break;
    case SB_BOTTOM: line = info.nMax; break;
    default: return;
    }
    SetLine(std::clamp(line, info.nMin, std::max(info.nMin, info.nMax - int(info.nPage) + 1)));
}

void ThumbnailStrip::EnsureVisible(int index)
{
    if (index < 0 || !grid_.rows || !grid_.columns) return;
    const int line = grid_.LineOf(index);
    const int shown = grid_.horizontal ? grid_.visibleColumns : grid_.visibleRows;
    if (line >= line_ && line < line_ + shown) return;
    SetLine(line);
}

bool ThumbnailStrip::InvalidateCell(int index)
{
    if (index < 0 || !grid_.rows || !grid_.columns) return false;
    const int row = grid_.RowOf(index), column = grid_.ColumnOf(index);
    const RECT cell = grid_.CellRect(row, column, line_);
    RECT client{};
    GetClientRect(window_, &client);
    if (IsRectEmptyValue(IntersectRects(cell, client))) return false;
    InvalidateRect(window_, &cell, FALSE);
    return true;
}

int ThumbnailStrip::HitTest(POINT point)
{
    if (!grid_.rows || !grid_.columns) return -1;
    const int column = grid_.horizontal ? line_ + (point.x - kCellGap) / grid_.ColumnPitch() : (point.x - kCellGap) / grid_.ColumnPitch();
    const int row = grid_.horizontal ? (point.y - kCellGap) / grid_.RowPitch() : line_ + (point.y - kCellGap) / grid_.RowPitch();
    if (point.x < kCellGap || point.y < kCellGap || row >= grid_.rows || column >= grid_.columns) return -1;
    const RECT cell = grid_.CellRect(row, column, line_);
    if (point.x > cell.right || point.y > cell.bottom) return -1;
    const int index = grid_.CellIndex(row, column);
    WorkerThread::Lock lock(loader_.Thread());
    return index < loader_.List().Count() ? index : -1;
}

void ThumbnailStrip::Select(int index)
{
    int previous = -1;
    {
        WorkerThread::Lock lock(loader_.Thread());
        if (index < 0 || index >= List().Count()) return;
        previous = List().currentIndex;
        List().currentIndex = index;
    }
    InvalidateCell(previous);
    InvalidateCell(index);
    if (frame_) PostMessage(frame_, MSG_NAVIGATE, NAV_STAY, 0);
}

LRESULT ThumbnailStrip::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Layout(true);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        Scroll(LOWORD(wParam));
        return 0;
    case MSG_STRIP_UPDATE_CELL:
        if (InvalidateCell(int(lParam))) UpdateWindow(window_);
        return 0;
    case WM_LBUTTONDOWN:
        penPoint_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        penCell_ = HitTest(penPoint_);
        holdTimerRunning_ = SetTimer(window_, kHoldTimer, kHoldMs, nullptr) != 0;
        return 0;
    case WM_TIMER:
        if (wParam == kHoldTimer) {
            KillTimer(window_, kHoldTimer);
            holdTimerRunning_ = false;
            ShowMenu();
        }
        return 0;
    case WM_LBUTTONUP:
        OnPenUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_DESTROY:
        KillTimer(window_, kHoldTimer);
        loader_.Stop();
        SetBusyProbe(nullptr);
        if (cellFont_) DeleteObject(cellFont_);
        cellFont_ = nullptr;
        scrollBar_ = nullptr;
        return Window::WindowProcedure(message, wParam, lParam);
    default:
        return Window::WindowProcedure(message, wParam, lParam);
    }
}

void ThumbnailStrip::OnPenUp(POINT point)
{
    const RECT& button = expandButton_;
    if (point.x >= button.left && point.x < button.right && point.y >= button.top && point.y < button.bottom) {
        KillTimer(window_, kHoldTimer);
        holdTimerRunning_ = false;
        if (frame_) PostMessage(frame_, WM_COMMAND, ID_EXPAND_STRIP, 0);
        return;
    }
    if (holdTimerRunning_) {
        KillTimer(window_, kHoldTimer);
        holdTimerRunning_ = false;
        if (penCell_ >= 0) Select(penCell_);
    }
    if (gExpanded && frame_) PostMessage(frame_, MSG_SHOW_MAIN, 0, 0);
}

void ThumbnailStrip::ShowMenu()
{
    HMENU menu = LoadMenu(instance_, IDR_STRIP_MENU);
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    if (!popup) {
        if (menu) DestroyMenu(menu);
        return;
    }
    for (int i = 0; commandState_ && i < GetMenuItemCount(popup); ++i) {
        const UINT id = GetMenuItemID(popup, i);
        if (id != 0 && id != 0xFFFFFFFF && commandState_(id) == 0) EnableMenuItem(popup, UINT(i), MF_BYPOSITION | MF_GRAYED);
    }
    if (penCell_ < 0)
        for (UINT id : kCellCommands) EnableMenuItem(popup, id, MF_BYCOMMAND | MF_GRAYED);
    POINT screen = penPoint_;
    ClientToScreen(window_, &screen);
    const int cell = penCell_;
    const UINT command = UINT(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, 0, window_, nullptr));
    DestroyMenu(menu);
    if (command && !StripCommand(command, cell) && frame_) SendMessage(frame_, WM_COMMAND, command, 0);
}
