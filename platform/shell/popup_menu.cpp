#include "platform/shell/popup_menu.h"

#include "platform/display/screen.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell_look.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kPopupClass = u"NimbaloPopupMenu";
constexpr int kCheckColumn = 18;
constexpr int kArrowColumn = 16;
constexpr int kMinWidth = 80;
constexpr int kBorder = 2;

std::u16string WithoutMnemonic(const std::u16string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        if (text[i] == u'\t') break;
        out += text[i];
    }
    return out;
}

bool IsSeparator(const MenuItem& item) { return item.flags & MF_SEPARATOR; }
bool IsGreyed(const MenuItem& item) { return item.flags & (MF_GRAYED | MF_DISABLED); }

struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    RECT rect{};  // screen
    int hot = -1;
    std::vector<int> tops;  // each item's top, in the window
};

class MenuTracker {
public:
    MenuTracker(HWND owner, UINT flags) : owner_(owner), flags_(flags) {}

    bool Open(HMENU menu, int x, int y);
    void Run();
    UINT Chosen() const { return chosen_; }
    void Cancel() { done_ = true; }
    HWND InnermostWindow() const { return levels_.empty() ? nullptr : levels_.back().window; }
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool OpenLevel(HMENU menu, int indexInParent, int x, int y, UINT align, int avoidLeft);
    void CloseLevelsAfter(size_t keep);
    void Paint(HWND hwnd);
    // Level and item under a screen point; level -1 when outside every menu.
    std::pair<int, int> HitTest(POINT screen) const;
    void SetHot(size_t level, int item);
    void OnPen(POINT screen, bool down, bool up);
    bool OnKey(WPARAM key);
    void OpenSubMenu(size_t level, int item);
    void Choose(const MenuItem& item);

    HWND owner_;
    UINT flags_;
    std::vector<Level> levels_;
    bool done_ = false;
    UINT chosen_ = 0;
};

MenuTracker* gTracker = nullptr;

LRESULT PopupProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (gTracker) return gTracker->Handle(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterPopupClass()
{
    static bool registered = false;
    if (registered) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = PopupProcedure;
    wc.lpszClassName = kPopupClass;
    registered = RegisterClass(&wc) != 0;
}

bool MenuTracker::Open(HMENU menu, int x, int y)
{
    return OpenLevel(menu, 0, x, y, flags_, -1);
}

bool MenuTracker::OpenLevel(HMENU menu, int indexInParent, int x, int y, UINT align, int avoidLeft)
{
    if (!(flags_ & TPM_NONOTIFY) && owner_)
        SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(indexInParent, FALSE));
    if (done_ || menu->items.empty()) return false;

    Level level;
    level.menu = menu;
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, GetShellFont(ShellFont::Normal));
    int width = kMinWidth, height = kBorder;
    for (const MenuItem& item : menu->items) {
        level.tops.push_back(height);
        if (IsSeparator(item)) {
            height += kMenuSeparatorHeight;
            continue;
        }
        const std::u16string text = WithoutMnemonic(item.text);
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
        width = std::max<int>(width, size.cx + kCheckColumn + kArrowColumn + 2 * kBorder);
        height += kMenuItemHeight;
    }
    height += kBorder;
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);

    const int screenW = ScreenWidth(), screenH = ScreenHeight();
    width = std::min(width, screenW);
    height = std::min(height, screenH);
    if (align & TPM_RIGHTALIGN) x -= width;
    else if (align & TPM_CENTERALIGN) x -= width / 2;
    if (align & TPM_BOTTOMALIGN) y -= height;
    else if (align & TPM_VCENTERALIGN) y -= height / 2;
    if (x + width > screenW) x = avoidLeft >= 0 ? avoidLeft - width : screenW - width;
    x = std::clamp(x, 0, screenW - width);
    y = std::clamp(y, 0, screenH - height);
    level.rect = {x, y, x + width, y + height};

    RegisterPopupClass();
    level.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupClass, u"", WS_POPUP, x, y, width, height,
                                  nullptr, nullptr, nullptr, nullptr);
    if (!level.window) return false;
    levels_.push_back(level);
    ShowWindow(level.window, SW_SHOWNA);
    UpdateWindow(level.window);
    SetCapture(levels_.front().window);
    return true;
}

void MenuTracker::CloseLevelsAfter(size_t keep)
{
    while (levels_.size() > keep) {
        HWND window = levels_.back().window;
        levels_.pop_back();
        DestroyWindow(window);
    }
    if (!levels_.empty()) {
        SetCapture(levels_.front().window);
    }
}

void MenuTracker::Paint(HWND hwnd)
{
    auto found = std::find_if(levels_.begin(), levels_.end(), [hwnd](const Level& l) { return l.window == hwnd; });
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    if (found != levels_.end()) {
        const Level& level = *found;
        RECT client{};
        GetClientRect(hwnd, &client);
        HBRUSH back = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &client, back);
        DeleteObject(back);
        HBRUSH frame = CreateSolidBrush(RGB(80, 88, 100));
        FrameRect(dc, &client, frame);
        DeleteObject(frame);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ oldFont = SelectObject(dc, GetShellFont(ShellFont::Normal));
        for (size_t i = 0; i < level.menu->items.size(); ++i) {
            const MenuItem& item = level.menu->items[i];
            const int top = level.tops[i];
            if (IsSeparator(item)) {
                HPEN pen = CreatePen(PS_SOLID, 1, kBarLine);
                HGDIOBJ oldPen = SelectObject(dc, pen);
                MoveToEx(dc, kBorder + 4, top + kMenuSeparatorHeight / 2, nullptr);
                LineTo(dc, client.right - kBorder - 4, top + kMenuSeparatorHeight / 2);
                SelectObject(dc, oldPen);
                DeleteObject(pen);
                continue;
            }
            RECT row{kBorder, top, client.right - kBorder, top + kMenuItemHeight};
            const bool hot = int(i) == level.hot;
            if (hot) {
                HBRUSH highlight = CreateSolidBrush(kHighlight);
                FillRect(dc, &row, highlight);
                DeleteObject(highlight);
            }
            const COLORREF ink = IsGreyed(item) ? kGreyText : hot ? kHighlightText : kMenuText;
            SetTextColor(dc, ink);
            if (item.flags & MF_CHECKED) {
                // A tick: two strokes, two pixels thick.
                HPEN pen = CreatePen(PS_SOLID, 1, ink);
                HGDIOBJ oldPen = SelectObject(dc, pen);
                const int cx = row.left + 5, cy = top + kMenuItemHeight / 2;
                for (int t = 0; t < 2; ++t) {
                    MoveToEx(dc, cx, cy - 1 + t, nullptr);
                    LineTo(dc, cx + 3, cy + 2 + t);
                    LineTo(dc, cx + 9, cy - 4 + t);
                }
                SelectObject(dc, oldPen);
                DeleteObject(pen);
            }
            const std::u16string text = WithoutMnemonic(item.text);
            RECT textRect{row.left + kCheckColumn, top, row.right - kArrowColumn, top + kMenuItemHeight};
            DrawText(dc, text.c_str(), int(text.size()), &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            if (item.popup) {
                HBRUSH arrow = CreateSolidBrush(ink);
                HPEN none = static_cast<HPEN>(GetStockObject(NULL_PEN));
                HGDIOBJ oldBrush = SelectObject(dc, arrow), oldPen = SelectObject(dc, none);
                const int ax = row.right - 10, ay = top + kMenuItemHeight / 2;
                POINT tip[3] = {{ax, ay - 4}, {ax + 4, ay}, {ax, ay + 4}};
                Polygon(dc, tip, 3);
                SelectObject(dc, oldBrush);
                SelectObject(dc, oldPen);
                DeleteObject(arrow);
            }
        }
        SelectObject(dc, oldFont);
    }
    EndPaint(hwnd, &paint);
}

std::pair<int, int> MenuTracker::HitTest(POINT screen) const
{
    for (int l = int(levels_.size()) - 1; l >= 0; --l) {
        const Level& level = levels_[size_t(l)];
        const RECT& r = level.rect;
        if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) continue;
        const int y = screen.y - r.top;
        for (size_t i = 0; i < level.menu->items.size(); ++i) {
            const int height = IsSeparator(level.menu->items[i]) ? kMenuSeparatorHeight : kMenuItemHeight;
            if (y >= level.tops[i] && y < level.tops[i] + height) return {l, int(i)};
        }
        return {l, -1};
    }
    return {-1, -1};
}

void MenuTracker::SetHot(size_t level, int item)
{
    Level& l = levels_[level];
    if (item >= 0 && IsSeparator(l.menu->items[size_t(item)])) item = -1;
    if (l.hot == item) return;
    l.hot = item;
    InvalidateRect(l.window, nullptr, FALSE);
}

void MenuTracker::OpenSubMenu(size_t level, int item)
{
    CloseLevelsAfter(level + 1);
    const MenuItem& entry = levels_[level].menu->items[size_t(item)];
    if (!entry.popup || IsGreyed(entry)) return;
    const RECT& parent = levels_[level].rect;
    OpenLevel(entry.popup, item, parent.right - 3, parent.top + levels_[level].tops[size_t(item)] - kBorder,
              TPM_LEFTALIGN | TPM_TOPALIGN, parent.left + 3);
}

void MenuTracker::Choose(const MenuItem& item)
{
    if (IsGreyed(item) || item.popup || IsSeparator(item)) return;
    chosen_ = item.id;
    done_ = true;
}

void MenuTracker::OnPen(POINT screen, bool down, bool up)
{
    const auto [level, item] = HitTest(screen);
    if (level < 0) {
        // Only a new tap outside closes the menus: the pen that opened them may still be lifting.
        if (down) Cancel();
        else if (!levels_.empty() && !levels_.back().menu->items.empty()) SetHot(levels_.size() - 1, -1);
        return;
    }
    SetHot(size_t(level), item);
    if (item < 0) return;
    const MenuItem& entry = levels_[size_t(level)].menu->items[size_t(item)];
    if (entry.popup) {
        if (size_t(level) + 1 == levels_.size() || levels_[size_t(level) + 1].menu != entry.popup)
            OpenSubMenu(size_t(level), item);
    } else {
        CloseLevelsAfter(size_t(level) + 1);
        if (up) Choose(entry);
    }
}

bool MenuTracker::OnKey(WPARAM key)
{
    if (levels_.empty()) return false;
    Level& level = levels_.back();
    const int count = int(level.menu->items.size());
    auto step = [&](int direction) {
        int i = level.hot;
        for (int n = 0; n < count; ++n) {
            i = (i + direction + count) % count;
            if (!IsSeparator(level.menu->items[size_t(i)])) break;
        }
        SetHot(levels_.size() - 1, i);
    };
    switch (key) {
    case VK_ESCAPE:
        if (levels_.size() > 1) CloseLevelsAfter(levels_.size() - 1);
        else Cancel();
        return true;
    case VK_UP: step(-1); return true;
    case VK_DOWN: step(1); return true;
    case VK_LEFT:
        if (levels_.size() > 1) CloseLevelsAfter(levels_.size() - 1);
        return true;
    case VK_RIGHT:
    case VK_RETURN:
        if (level.hot >= 0) {
            const MenuItem& entry = level.menu->items[size_t(level.hot)];
            if (entry.popup) OpenSubMenu(levels_.size() - 1, level.hot);
            else if (key == VK_RETURN) Choose(entry);
        }
        return true;
    default:
        return true;  // keys do not reach the program while a menu is open
    }
}

LRESULT MenuTracker::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &point);
        OnPen(point, message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK, message == WM_LBUTTONUP);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Someone else took the pen (a dialog, another program): the menus go.
        if (!levels_.empty() && reinterpret_cast<HWND>(lParam) != levels_.front().window &&
            std::none_of(levels_.begin(), levels_.end(), [&](const Level& l) { return l.window == reinterpret_cast<HWND>(lParam); }))
            Cancel();
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void MenuTracker::Run()
{
    MSG message{};
    while (!done_ && !levels_.empty()) {
        if (!GetMessage(&message, nullptr, 0, 0)) {
            PostQuitMessage(int(message.wParam));  // the outer loop must see it too
            break;
        }
        if (message.message == WM_KEYDOWN && OnKey(message.wParam)) continue;
        if (message.message == WM_CHAR || message.message == WM_KEYUP) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
        if (owner_ && !IsWindow(owner_)) Cancel();
    }
    if (GetCapture() == (levels_.empty() ? nullptr : levels_.front().window)) ReleaseCapture();
    CloseLevelsAfter(0);
}

}  // namespace

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*)
{
    if (!menu || gTracker) return FALSE;
    MenuTracker tracker(owner, flags);
    gTracker = &tracker;
    if (tracker.Open(menu, x, y)) tracker.Run();
    else tracker.Cancel();
    gTracker = nullptr;
    const UINT chosen = tracker.Chosen();
    if (flags & TPM_RETURNCMD) return BOOL(chosen);
    if (chosen && owner) PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

HWND GetOpenPopupMenu() { return gTracker ? gTracker->InnermostWindow() : nullptr; }

void EndMenu()
{
    if (gTracker) gTracker->Cancel();
}
