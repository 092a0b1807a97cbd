// The tab control: a row of tabs, on top or (TCS_BOTTOM) along the bottom edge. A tap on
// another tab asks the parent (TCN_SELCHANGING, nonzero refuses) and then tells it
// (TCN_SELCHANGE).
#include "platform/controls/control_support.h"

#include <algorithm>
#include <vector>

namespace {

// The whole padding is added to a tab's text width, and DT_CENTER splits it between the two sides.
// kTightPadding is the narrower fallback for when the row does not fit.
constexpr int kTabPadding = 12;
constexpr int kTightPadding = 6;
// A floor for the fitted face's height, so shrinking stops here even if the row still overflows.
constexpr int kSmallestFontHeight = 8;

// Layout fills rect in client coordinates. Painting, hit tests and TCM_GETITEMRECT read it, and it
// is stale until the next Layout.
struct Tab {
    std::u16string text;
    LPARAM param = 0;
    RECT rect{};
};

// current is -1 only while there are no tabs. An insert into an empty control makes it 0, and
// TCM_DELETEALLITEMS sets it back to -1.
struct TabState {
    HFONT font = nullptr;
    HFONT fitted = nullptr;  // a smaller face, made when the tabs do not fit the width otherwise
    std::vector<Tab> tabs;
    int current = -1;
};

bool AtBottom(HWND hwnd) { return GetWindowLong(hwnd, GWL_STYLE) & TCS_BOTTOM; }

// The fitted face wins whenever FitTabs made one, so Paint draws in the same face Layout measured
// with.
HFONT TabFont(const TabState& s) { return s.fitted ? s.fitted : ControlFont(s.font); }

// Sums the text widths in whatever font is selected into dc. Padding is not included.
int TextWidths(HDC dc, const TabState& s)
{
    int total = 0;
    for (const Tab& tab : s.tabs) {
        SIZE size{};
        GetTextExtentPoint32(dc, tab.text.c_str(), int(tab.text.size()), &size);
        total += size.cx;
    }
    return total;
}

// Every tab stays in view: when the row is wider than the control, the padding narrows, and then
// the face shrinks in proportion (down to a size still read easily).
int FitTabs(HDC dc, TabState& s, int width)
{
    // The earlier fitted face is dropped and widths are taken in the full face, so each call works
    // from the full size rather than shrinking an already shrunk face.
    if (s.fitted) DeleteObject(s.fitted);
    s.fitted = nullptr;
    SelectObject(dc, ControlFont(s.font));
    const int count = int(s.tabs.size());
    const int text = TextWidths(dc, s);
    if (count == 0 || text + count * kTabPadding <= width) return kTabPadding;
    if (text + count * kTightPadding <= width) return kTightPadding;
    LOGFONT face{};
    GetObject(ControlFont(s.font), sizeof face, &face);
    // The height scales by the width left for text over the text's full width. With width 296, 5
    // tabs, text 300 and lfHeight -13, the result is 13 × (296 − 30) / 300 = 11.
    const int height = std::abs(face.lfHeight) * (width - count * kTightPadding) / text;
    face.lfHeight = -std::max(height, kSmallestFontHeight);
    s.fitted = CreateFontIndirect(&face);
    // The fitted face stays selected so the caller's next measurements use it. Layout restores its
    // own saved font afterwards.
    SelectObject(dc, s.fitted);
    return kTightPadding;
}

// Recomputes every tab rect from the current client size, style and font. It runs before each
// paint, click and TCM_GETITEMRECT, so it also recreates the fitted face each time.
void Layout(HWND hwnd, TabState& s)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    HDC dc = GetDC(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    // Two pixels of margin on each side: tabs start at x = 2 and must fit in the width less 4.
    const int padding = FitTabs(dc, s, int(client.right) - 4);
    int x = 2;
    const bool bottom = AtBottom(hwnd);
    // With TCS_BOTTOM the tabs hang from the top edge at y = 0. Otherwise they end at the bottom
    // edge, starting kTabHeight above it, or at 0 in a shorter control.
    const int top = bottom ? 0 : std::max<int>(client.bottom - kTabHeight, 0);
    for (Tab& tab : s.tabs) {
        SIZE size{};
        GetTextExtentPoint32(dc, tab.text.c_str(), int(tab.text.size()), &size);
        tab.rect = {x, top, x + size.cx + padding, top + kTabHeight};
        x = tab.rect.right;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
}

void Paint(HWND hwnd, TabState& s)
{
    Layout(hwnd, s);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const bool bottom = AtBottom(hwnd);
    // The line the tabs hang from; the current tab breaks through it.
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    // The hang line is drawn before the tabs, so the current tab's white fill, which covers that
    // row, paints over it.
    HGDIOBJ oldPen = SelectObject(dc, bottom ? shadow : light);
    const int edge = bottom ? 0 : client.bottom - 1;
    MoveToEx(dc, 0, edge, nullptr);
    LineTo(dc, client.right, edge);
    HGDIOBJ oldFont = SelectObject(dc, TabFont(s));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < s.tabs.size(); ++i) {
        const Tab& tab = s.tabs[i];
        const bool current = int(i) == s.current;
        RECT r = tab.rect;
        // Other tabs give up 2 pixels on the side away from the line, so the current tab stands
        // taller.
        if (!current) {
            if (bottom) r.bottom -= 2;
            else r.top += 2;
        }
        if (current) {
            HBRUSH face = CreateSolidBrush(RGB(255, 255, 255));
            RECT fill = r;
            FillRect(dc, &fill, face);
            DeleteObject(face);
        }
        const int outer = bottom ? r.bottom - 1 : r.top;
        // inner is the end of the side lines nearest the hang line. For the current tab it reaches
        // one pixel further, so its sides join the gap it breaks in the line.
        const int inner = bottom ? (current ? r.top : r.top + 1) : (current ? r.bottom : r.bottom - 1);
        SelectObject(dc, light);
        MoveToEx(dc, r.left, inner, nullptr);
        LineTo(dc, r.left, outer);
        SelectObject(dc, shadow);
        LineTo(dc, r.right - 1, outer);
        LineTo(dc, r.right - 1, inner);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawText(dc, tab.text.c_str(), int(tab.text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    DeleteObject(shadow);
    DeleteObject(light);
    EndPaint(hwnd, &paint);
}

// Returns the parent's answer, which Select reads for TCN_SELCHANGING.
LRESULT Notify(HWND hwnd, int code)
{
    NMHDR header{hwnd, UINT_PTR(GetDlgCtrlID(hwnd)), code};
    return SendMessage(GetParent(hwnd), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// Ignores the current tab and any out-of-range index. current changes before TCN_SELCHANGE is
// sent, so a parent asking TCM_GETCURSEL then sees the new tab.
void Select(HWND hwnd, TabState& s, int index)
{
    if (index == s.current || index < 0 || index >= int(s.tabs.size())) return;
    if (Notify(hwnd, TCN_SELCHANGING)) return;
    s.current = index;
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, TCN_SELCHANGE);
}

LRESULT TabProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TabState& s = EnsureControlState<TabState>(hwnd);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        return StoreControlFont(hwnd, s.font, wParam, lParam);
    case WM_LBUTTONDOWN: {
        // Rects are laid out afresh so the test matches the current size and font. Tabs never
        // overlap, so at most one can match.
        Layout(hwnd, s);
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        for (size_t i = 0; i < s.tabs.size(); ++i) {
            const RECT& r = s.tabs[i].rect;
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) Select(hwnd, s, int(i));
        }
        return 0;
    }
    case TCM_GETITEMCOUNT:
        return LRESULT(s.tabs.size());
    case TCM_INSERTITEM: {
        const auto* item = reinterpret_cast<const TCITEM*>(lParam);
        if (!item) return -1;
        Tab tab;
        if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
        if (item->mask & TCIF_PARAM) tab.param = item->lParam;
        // An index past the end appends. The returned value is where the tab actually went.
        const size_t at = std::min<size_t>(wParam, s.tabs.size());
        s.tabs.insert(s.tabs.begin() + long(at), tab);
        // An insert at or before the current tab shifts its index so the same tab stays current:
        // with current 2, an insert at 1 makes it 3.
        if (s.current < 0) s.current = 0;
        else if (int(at) <= s.current && s.tabs.size() > 1) ++s.current;
        InvalidateRect(hwnd, nullptr, FALSE);
        return LRESULT(at);
    }
    case TCM_GETITEM: {
        auto* item = reinterpret_cast<TCITEM*>(lParam);
        if (!item || wParam >= s.tabs.size()) return FALSE;
        const Tab& tab = s.tabs[wParam];
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            // Copies at most cchTextMax − 1 characters and always ends with a zero. With
            // cchTextMax 4, "Settings" comes back as "Set".
            const size_t count = std::min(tab.text.size(), size_t(item->cchTextMax - 1));
            std::copy_n(tab.text.data(), count, item->pszText);
            item->pszText[count] = 0;
        }
        if (item->mask & TCIF_PARAM) item->lParam = tab.param;
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s.tabs.clear();
        s.current = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case TCM_GETCURSEL:
        return s.current;
    case TCM_SETCURSEL: {
        const int previous = s.current;
        // Sends no notifications, and returns the previous index even when the new one is out of
        // range and ignored.
        if (int(wParam) >= 0 && wParam < s.tabs.size()) {
            s.current = int(wParam);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return previous;
    }
    case TCM_GETITEMRECT: {
        Layout(hwnd, s);
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out || wParam >= s.tabs.size()) return FALSE;
        *out = s.tabs[wParam].rect;
        return TRUE;
    }
    case WM_NCDESTROY:
        // The fitted face belongs to the control, so it is deleted before the state holding its
        // handle is freed.
        if (s.fitted) DeleteObject(s.fitted);
        FreeControlState<TabState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterTabClass() { RegisterControlClass(WC_TABCONTROL, TabProcedure); }
