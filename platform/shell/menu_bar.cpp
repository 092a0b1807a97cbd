#include "platform/shell/menu_bar.h"

#include "platform/controls/common_controls.h"
#include "platform/display/screen.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/input_panel.h"
#include "platform/shell/popup_menu.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_look.h"
#include "platform/system/resources.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kMenuBarClass = u"NimbaloMenuBar";
constexpr const char16_t* kToolTipClass = u"NimbaloToolTip";
constexpr UINT_PTR kHoldTimer = 1;
constexpr int kTextPadding = 14;
constexpr int kSeparatorWidth = 6;
constexpr int kSipButtonWidth = 24;
constexpr int kMinToolWidth = 18;
constexpr int kMaxToolWidth = 24;
constexpr int kImageSize = 16;

struct TextButton {
    std::u16string label;
    UINT commandId = 0;
    int popupIndex = -1;
    RECT rect{};
};

struct ToolButton {
    TBBUTTON button{};
    RECT rect{};
};

struct MenuBar {
    HWND window = nullptr;
    HWND owner = nullptr;
    HMENU menu = nullptr;
    std::vector<TextButton> texts;
    std::vector<ToolButton> tools;
    HIMAGELIST images = nullptr;
    HIMAGELIST disabledImages = nullptr;  // the caller's; not destroyed here
    std::vector<std::u16string> tips;
    int openText = -1;     // text button whose menu is open
    int pressedTool = -1;  // tool button under the pen
    bool penInside = false;
    bool tipShown = false;
    HWND tipWindow = nullptr;
    RECT sipButton{};
};

std::map<HWND, MenuBar*>& Bars()
{
    static std::map<HWND, MenuBar*> bars;
    return bars;
}

MenuBar* BarOf(HWND hwnd)
{
    auto found = Bars().find(hwnd);
    return found == Bars().end() ? nullptr : found->second;
}

bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

ToolButton* FindTool(MenuBar& bar, int id)
{
    for (ToolButton& t : bar.tools)
        if (!(t.button.fsStyle & TBSTYLE_SEP) && t.button.idCommand == id) return &t;
    return nullptr;
}

void Layout(MenuBar& bar)
{
    HDC dc = GetDC(bar.window);
    HGDIOBJ oldFont = SelectObject(dc, GetShellFont(ShellFont::Bold));
    int x = 0;
    for (TextButton& t : bar.texts) {
        SIZE size{};
        GetTextExtentPoint32(dc, t.label.c_str(), int(t.label.size()), &size);
        t.rect = {x, 0, x + size.cx + kTextPadding, kMenuBarHeight};
        x = t.rect.right;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(bar.window, dc);

    const int width = ScreenWidth();
    const int sip = IsSipButtonShown() ? kSipButtonWidth : 0;
    bar.sipButton = sip ? RECT{width - sip, 0, width, kMenuBarHeight} : RECT{};
    int separators = 0, buttons = 0;
    for (const ToolButton& t : bar.tools) (t.button.fsStyle & TBSTYLE_SEP) ? ++separators : ++buttons;
    const int room = width - sip - x - 2 - separators * kSeparatorWidth;
    const int each = buttons ? std::clamp(room / buttons, kMinToolWidth, kMaxToolWidth) : 0;
    x += 2;
    for (ToolButton& t : bar.tools) {
        if (t.button.fsState & TBSTATE_HIDDEN) {
            t.rect = {};
            continue;
        }
        const int w = (t.button.fsStyle & TBSTYLE_SEP) ? kSeparatorWidth : each;
        t.rect = {x, 2, x + w, kMenuBarHeight - 2};
        x += w;
    }
}

void PaintGreyed(HDC dc, const RECT& r)
{
    // A fine haze of the bar's face over the image reads as "not now".
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left + ((y + r.left) & 1); x < r.right; x += 2) SetPixel(dc, x, y, kBarFace);
}

void PaintTool(MenuBar& bar, HDC dc, int index)
{
    const ToolButton& t = bar.tools[size_t(index)];
    const BYTE state = t.button.fsState;
    if (t.button.fsStyle & TBSTYLE_SEP) {
        HPEN pen = CreatePen(PS_SOLID, 1, kBarLine);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        const int mid = (t.rect.left + t.rect.right) / 2;
        MoveToEx(dc, mid, t.rect.top + 3, nullptr);
        LineTo(dc, mid, t.rect.bottom - 3);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        return;
    }
    const bool enabled = state & TBSTATE_ENABLED;
    const bool down = (index == bar.pressedTool && bar.penInside) || (state & TBSTATE_CHECKED);
    RECT r = t.rect;
    if (down) {
        HBRUSH lit = CreateSolidBrush(state & TBSTATE_CHECKED ? RGB(200, 214, 236) : RGB(186, 196, 210));
        FillRect(dc, &r, lit);
        DeleteObject(lit);
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    }
    const int x = (r.left + r.right - kImageSize) / 2 + (down ? 1 : 0);
    const int y = (r.top + r.bottom - kImageSize) / 2 + (down ? 1 : 0);
    const RECT image{x, y, x + kImageSize, y + kImageSize};
    if (!enabled && bar.disabledImages && t.button.iBitmap < ImageList_GetImageCount(bar.disabledImages)) {
        ImageList_Draw(bar.disabledImages, t.button.iBitmap, dc, x, y, ILD_TRANSPARENT);
    } else {
        ImageList_Draw(bar.images, t.button.iBitmap, dc, x, y, ILD_TRANSPARENT);
        if (!enabled) PaintGreyed(dc, image);
    }
}

void PaintSipButton(MenuBar& bar, HDC dc)
{
    if (bar.sipButton.right <= bar.sipButton.left) return;
    RECT key{bar.sipButton.left + 4, 8, bar.sipButton.right - 4, 19};
    HBRUSH frame = CreateSolidBrush(RGB(60, 60, 60));
    FrameRect(dc, &key, frame);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            RECT dot{key.left + 2 + col * 4, key.top + 2 + row * 3, key.left + 4 + col * 4, key.top + 3 + row * 3};
            FillRect(dc, &dot, frame);
        }
    DeleteObject(frame);
}

void Paint(MenuBar& bar)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(bar.window, &paint);
    RECT client{};
    GetClientRect(bar.window, &client);
    FillGradient(dc, client, RGB(240, 242, 245), RGB(214, 219, 226));
    HPEN line = CreatePen(PS_SOLID, 1, kBarLine);
    HGDIOBJ oldPen = SelectObject(dc, line);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, client.right, 0);
    SelectObject(dc, oldPen);
    DeleteObject(line);

    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetShellFont(ShellFont::Bold));
    for (size_t i = 0; i < bar.texts.size(); ++i) {
        TextButton& t = bar.texts[i];
        RECT r = t.rect;
        if (int(i) == bar.openText) {
            HBRUSH highlight = CreateSolidBrush(kHighlight);
            FillRect(dc, &r, highlight);
            DeleteObject(highlight);
            SetTextColor(dc, kHighlightText);
        } else {
            SetTextColor(dc, kMenuText);
        }
        DrawText(dc, t.label.c_str(), int(t.label.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    for (size_t i = 0; i < bar.tools.size(); ++i)
        if (bar.tools[i].rect.right > bar.tools[i].rect.left) PaintTool(bar, dc, int(i));
    PaintSipButton(bar, dc);
    EndPaint(bar.window, &paint);
}

LRESULT ToolTipProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd, &paint);
        RECT r{};
        GetClientRect(hwnd, &r);
        HBRUSH back = CreateSolidBrush(kToolTipBack);
        FillRect(dc, &r, back);
        DeleteObject(back);
        HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
        FrameRect(dc, &r, frame);
        DeleteObject(frame);
        WCHAR text[64] = {};
        GetWindowText(hwnd, text, 64);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        HGDIOBJ oldFont = SelectObject(dc, GetShellFont(ShellFont::Normal));
        DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        EndPaint(hwnd, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void ShowToolTip(MenuBar& bar, int index)
{
    const size_t tipIndex = bar.texts.size() + size_t(index);
    if (tipIndex >= bar.tips.size() || bar.tips[tipIndex].empty()) return;
    const std::u16string& text = bar.tips[tipIndex];
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, GetShellFont(ShellFont::Normal));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    RECT bar_rect{};
    GetWindowRect(bar.window, &bar_rect);
    const RECT& button = bar.tools[size_t(index)].rect;
    const int width = size.cx + 10, height = 18;
    const int x = std::clamp<int>(bar_rect.left + (button.left + button.right - width) / 2, 0, ScreenWidth() - width);
    bar.tipWindow = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kToolTipClass, text.c_str(), WS_POPUP, x,
                                   bar_rect.top - height - 2, width, height, nullptr, nullptr, nullptr, nullptr);
    if (bar.tipWindow) ShowWindow(bar.tipWindow, SW_SHOWNA);
    bar.tipShown = true;
}

void HideToolTip(MenuBar& bar)
{
    if (bar.tipWindow) DestroyWindow(bar.tipWindow);
    bar.tipWindow = nullptr;
}

void OpenTextButton(MenuBar& bar, int index)
{
    TextButton& t = bar.texts[size_t(index)];
    if (t.popupIndex < 0 || !bar.menu) {
        PostMessage(bar.owner, WM_COMMAND, MAKEWPARAM(t.commandId, 0), 0);
        return;
    }
    HMENU popup = GetSubMenu(bar.menu, t.popupIndex);
    if (!popup) return;
    bar.openText = index;
    InvalidateRect(bar.window, nullptr, FALSE);
    UpdateWindow(bar.window);
    RECT barRect{};
    GetWindowRect(bar.window, &barRect);
    const HWND self = bar.window;
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN, barRect.left + t.rect.left, barRect.top, 0, bar.owner, nullptr);
    if (MenuBar* still = BarOf(self)) {  // the command may have replaced the bar meanwhile
        still->openText = -1;
        InvalidateRect(self, nullptr, FALSE);
    }
}

void ToggleInputPanel()
{
    SIPINFO info{};
    info.cbSize = sizeof(info);
    SipGetInfo(&info);
    SipShowIM(info.fdwFlags & SIPF_ON ? SIPF_OFF : SIPF_ON);
}

void OnPenDown(MenuBar& bar, int x, int y)
{
    for (size_t i = 0; i < bar.texts.size(); ++i)
        if (Contains(bar.texts[i].rect, x, y)) return OpenTextButton(bar, int(i));
    if (Contains(bar.sipButton, x, y)) return ToggleInputPanel();
    for (size_t i = 0; i < bar.tools.size(); ++i) {
        const ToolButton& t = bar.tools[i];
        if (!Contains(t.rect, x, y) || (t.button.fsStyle & TBSTYLE_SEP) || !(t.button.fsState & TBSTATE_ENABLED)) continue;
        bar.pressedTool = int(i);
        bar.penInside = true;
        bar.tipShown = false;
        SetCapture(bar.window);
        SetTimer(bar.window, kHoldTimer, kToolTipDelayMs, nullptr);
        InvalidateRect(bar.window, &t.rect, FALSE);
        return;
    }
}

void OnPenMove(MenuBar& bar, int x, int y)
{
    if (bar.pressedTool < 0) return;
    const bool inside = Contains(bar.tools[size_t(bar.pressedTool)].rect, x, y);
    if (inside == bar.penInside) return;
    bar.penInside = inside;
    InvalidateRect(bar.window, &bar.tools[size_t(bar.pressedTool)].rect, FALSE);
}

void OnPenUp(MenuBar& bar, int x, int y)
{
    if (bar.pressedTool < 0) return;
    const int index = bar.pressedTool;
    bar.pressedTool = -1;
    KillTimer(bar.window, kHoldTimer);
    ReleaseCapture();
    HideToolTip(bar);
    ToolButton& t = bar.tools[size_t(index)];
    InvalidateRect(bar.window, &t.rect, FALSE);
    // Holding the pen asks what a button does; only a tap runs it.
    if (bar.tipShown || !Contains(t.rect, x, y)) return;
    if ((t.button.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
        for (ToolButton& other : bar.tools)
            if ((other.button.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) other.button.fsState &= BYTE(~TBSTATE_CHECKED);
        t.button.fsState |= TBSTATE_CHECKED;
        InvalidateRect(bar.window, nullptr, FALSE);
    } else if (t.button.fsStyle & TBSTYLE_CHECK) {
        t.button.fsState ^= TBSTATE_CHECKED;
    }
    PostMessage(bar.owner, WM_COMMAND, MAKEWPARAM(t.button.idCommand, 0), reinterpret_cast<LPARAM>(bar.window));
}

LRESULT SetButtonState(MenuBar& bar, int id, BYTE flag, bool on)
{
    ToolButton* t = FindTool(bar, id);
    if (!t) return FALSE;
    const BYTE updated = on ? BYTE(t->button.fsState | flag) : BYTE(t->button.fsState & ~flag);
    if (updated != t->button.fsState) {
        t->button.fsState = updated;
        InvalidateRect(bar.window, &t->rect, FALSE);
    }
    return TRUE;
}

LRESULT AddBitmap(MenuBar& bar, int count, const TBADDBITMAP* add)
{
    if (!add || count <= 0) return -1;
    HBITMAP bitmap = LoadBitmap(add->hInst, UINT(add->nID));
    if (!bitmap) return -1;
    if (!bar.images) bar.images = ImageList_Create(kImageSize, kImageSize, ILC_MASK, count, 4);
    const int first = ImageList_AddMasked(bar.images, bitmap, kToolImageMask);
    DeleteObject(bitmap);
    return first;
}

LRESULT BarMessage(MenuBar& bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TB_ENABLEBUTTON: return SetButtonState(bar, int(wParam), TBSTATE_ENABLED, LOWORD(uintptr_t(lParam)) != 0);
    case TB_CHECKBUTTON: return SetButtonState(bar, int(wParam), TBSTATE_CHECKED, LOWORD(uintptr_t(lParam)) != 0);
    case TB_ISBUTTONCHECKED: {
        ToolButton* t = FindTool(bar, int(wParam));
        return t ? (t->button.fsState & TBSTATE_CHECKED) != 0 : -1;
    }
    case TB_ISBUTTONENABLED: {
        ToolButton* t = FindTool(bar, int(wParam));
        return t ? (t->button.fsState & TBSTATE_ENABLED) != 0 : -1;
    }
    case TB_ADDBITMAP: return AddBitmap(bar, int(wParam), reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_ADDBUTTONS: {
        const auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
        for (WPARAM i = 0; buttons && i < wParam; ++i) bar.tools.push_back({buttons[i], {}});
        Layout(bar);
        InvalidateRect(bar.window, nullptr, FALSE);
        return TRUE;
    }
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        if (wParam >= bar.tools.size() || !out) return FALSE;
        *out = bar.tools[wParam].button;
        return TRUE;
    }
    case TB_BUTTONCOUNT: return LRESULT(bar.tools.size());
    case TB_CHANGEBITMAP: {
        ToolButton* t = FindTool(bar, int(wParam));
        if (!t) return FALSE;
        if (t->button.iBitmap != int(lParam)) {
            t->button.iBitmap = int(lParam);
            InvalidateRect(bar.window, &t->rect, FALSE);
        }
        return TRUE;
    }
    case TB_GETBITMAP: {
        ToolButton* t = FindTool(bar, int(wParam));
        return t ? t->button.iBitmap : -1;
    }
    case TB_SETDISABLEDIMAGELIST: {
        HIMAGELIST previous = bar.disabledImages;
        bar.disabledImages = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(bar.window, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TB_SETTOOLTIPS: {
        const auto* tips = reinterpret_cast<const LPCWSTR*>(lParam);
        bar.tips.clear();
        for (WPARAM i = 0; tips && i < wParam; ++i) bar.tips.push_back(tips[i] ? tips[i] : u"");
        return TRUE;
    }
    case SHCMBM_GETSUBMENU:
        for (const TextButton& t : bar.texts)
            if (t.commandId == UINT(lParam) && t.popupIndex >= 0) return reinterpret_cast<LRESULT>(GetSubMenu(bar.menu, t.popupIndex));
        return 0;
    default:
        return DefWindowProc(bar.window, message, wParam, lParam);
    }
}

LRESULT MenuBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MenuBar* bar = BarOf(hwnd);
    if (!bar) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(*bar);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnPenDown(*bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnPenMove(*bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnPenUp(*bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_TIMER:
        KillTimer(hwnd, kHoldTimer);
        if (bar->pressedTool >= 0 && bar->penInside) ShowToolTip(*bar, bar->pressedTool);
        return 0;
    case WM_SHOWWINDOW: {
        NMHDR header{hwnd, 0, wParam ? NMN_MENUBAR_SHOWN : NMN_MENUBAR_HIDDEN};
        if (bar->owner) SendMessage(bar->owner, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        return 0;
    }
    case WM_DESTROY:
        HideToolTip(*bar);
        return 0;
    case WM_NCDESTROY:
        DestroyMenu(bar->menu);
        ImageList_Destroy(bar->images);
        Bars().erase(hwnd);
        delete bar;
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return BarMessage(*bar, message, wParam, lParam);
    }
}

void RegisterClasses()
{
    static bool registered = false;
    if (registered) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = MenuBarProcedure;
    wc.lpszClassName = kMenuBarClass;
    RegisterClass(&wc);
    wc.lpfnWndProc = ToolTipProcedure;
    wc.lpszClassName = kToolTipClass;
    RegisterClass(&wc);
    registered = true;
}

}  // namespace

void RepaintMenuBars()
{
    for (auto& [hwnd, bar] : Bars()) {
        Layout(*bar);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

BOOL SHCreateMenuBar(SHMENUBARINFO* info)
{
    if (!info || !info->hwndParent) return FALSE;
    const MenuBarTemplate* resource = FindMenuBarResource(info->hInstRes, info->nToolBarId);
    if (!resource) return FALSE;
    RegisterClasses();
    if (HWND old = SHFindMenuBar(info->hwndParent)) DestroyWindow(old);

    auto* bar = new MenuBar;
    bar->owner = info->hwndParent;
    bar->menu = resource->menuId ? LoadMenu(info->hInstRes, resource->menuId) : nullptr;
    for (const MenuBarButtonTemplate& b : resource->buttons) {
        WCHAR label[64] = {};
        LoadString(info->hInstRes, b.stringId, label, 64);
        bar->texts.push_back({label, b.commandId, b.popupIndex, {}});
    }
    // Until the bar is in the table its window gets the default handling only. The owner's bar
    // is owned by it, so that it goes when the owner does.
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuBarClass, u"", WS_POPUP, 0,
                               ScreenHeight() - kMenuBarHeight, ScreenWidth(), kMenuBarHeight, info->hwndParent,
                               nullptr, info->hInstRes, nullptr);
    if (!hwnd) {
        DestroyMenu(bar->menu);
        delete bar;
        return FALSE;
    }
    bar->window = hwnd;
    Bars()[hwnd] = bar;
    Layout(*bar);
    ShowWindow(hwnd, SW_SHOWNA);
    info->hwndMB = hwnd;
    return TRUE;
}

HWND SHFindMenuBar(HWND owner)
{
    for (auto& [hwnd, bar] : Bars())
        if (bar->owner == owner) return hwnd;
    return nullptr;
}

int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int bitmapId, int images, int, int)
{
    TBADDBITMAP add{instance, UINT_PTR(bitmapId)};
    return int(SendMessage(bar, TB_ADDBITMAP, WPARAM(images), reinterpret_cast<LPARAM>(&add)));
}

BOOL CommandBar_AddButtons(HWND bar, UINT count, const TBBUTTON* buttons)
{
    return BOOL(SendMessage(bar, TB_ADDBUTTONS, count, reinterpret_cast<LPARAM>(buttons)));
}

BOOL CommandBar_AddToolTips(HWND bar, UINT count, LPCWSTR* tips)
{
    return BOOL(SendMessage(bar, TB_SETTOOLTIPS, count, reinterpret_cast<LPARAM>(tips)));
}

BOOL CommandBar_Show(HWND bar, BOOL show) { return ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE); }

void CommandBar_Destroy(HWND bar)
{
    if (IsWindow(bar)) DestroyWindow(bar);
}
