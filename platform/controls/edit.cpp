// The "Edit" class, single line: typing, caret movement, selection with the pen, paste,
// read-only and number-only fields, a length limit, and the focus and change notifications.
#include "platform/controls/clipboard.h"
#include "platform/controls/control_support.h"
#include "platform/controls/dialog_manager.h"
#include "platform/shell/shell.h"

#include <algorithm>

namespace {

constexpr int kMargin = 2;

struct EditState {
    HFONT font = nullptr;
    std::u16string text;
    int caret = 0;
    int anchor = 0;      // the other end of the selection
    int firstShown = 0;  // first character in view
    int limit = kDefaultEditLimit;
    bool selecting = false;
};

DWORD Style(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }

std::u16string ShownText(HWND hwnd, const EditState& s)
{
    return (Style(hwnd) & ES_PASSWORD) ? std::u16string(s.text.size(), u'*') : s.text;
}

int TextWidth(HDC dc, const std::u16string& text, int from, int to)
{
    if (to <= from) return 0;
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str() + from, to - from, &size);
    return size.cx;
}

// Keeps the caret in view by moving the first shown character.
void ScrollToCaret(HWND hwnd, EditState& s, HDC dc)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    const int room = std::max<int>(r.right - 2 * kMargin, 1);
    const std::u16string shown = ShownText(hwnd, s);
    if (s.caret < s.firstShown) s.firstShown = s.caret;
    while (s.firstShown < s.caret && TextWidth(dc, shown, s.firstShown, s.caret) > room) ++s.firstShown;
}

void Refresh(HWND hwnd, EditState& s)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    ScrollToCaret(hwnd, s, dc);
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Paint(HWND hwnd, EditState& s)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT r{};
    GetClientRect(hwnd, &r);
    const bool readOnly = Style(hwnd) & ES_READONLY;
    const bool enabled = IsWindowEnabled(hwnd);
    HBRUSH back = readOnly || !enabled ? ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_STATIC)
                                       : ParentBrush(hwnd, dc, WM_CTLCOLOREDIT, COLOR_WINDOW);
    FillRect(dc, &r, back);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int top = (r.bottom - tm.tmHeight) / 2;
    const std::u16string shown = ShownText(hwnd, s);
    const bool focused = GetFocus() == hwnd;
    const int selStart = std::min(s.caret, s.anchor), selEnd = std::max(s.caret, s.anchor);
    if (focused && selEnd > selStart) {
        const int left = kMargin + TextWidth(dc, shown, s.firstShown, std::max(selStart, s.firstShown));
        const int right = kMargin + TextWidth(dc, shown, s.firstShown, selEnd);
        RECT sel{left, top, right, top + tm.tmHeight};
        HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
        FillRect(dc, &sel, highlight);
    }
    const int length = int(shown.size()) - s.firstShown;
    ExtTextOut(dc, kMargin, top, ETO_CLIPPED, &r, shown.c_str() + s.firstShown, UINT(std::max(length, 0)), nullptr);
    if (focused && selEnd > selStart) {
        // Selected characters are drawn again in the highlight's text colour.
        const COLORREF old = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        const int from = std::max(selStart, s.firstShown);
        const int left = kMargin + TextWidth(dc, shown, s.firstShown, from);
        RECT clip{left, 0, kMargin + TextWidth(dc, shown, s.firstShown, selEnd), r.bottom};
        ExtTextOut(dc, left, top, ETO_CLIPPED, &clip, shown.c_str() + from, UINT(selEnd - from), nullptr);
        SetTextColor(dc, old);
    }
    if (focused && !readOnly) {
        const int x = kMargin + TextWidth(dc, shown, s.firstShown, s.caret);
        RECT caret{x, top, x + 1, top + tm.tmHeight};
        FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &paint);
}

int PositionAt(HWND hwnd, EditState& s, int x)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(s.font));
    const std::u16string shown = ShownText(hwnd, s);
    int position = s.firstShown;
    while (position < int(shown.size())) {
        const int before = TextWidth(dc, shown, s.firstShown, position);
        const int after = TextWidth(dc, shown, s.firstShown, position + 1);
        if (kMargin + (before + after) / 2 > x) break;
        ++position;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
    return position;
}

// Keeps the window manager's copy of the text in step, so GetWindowText agrees.
void StoreText(HWND hwnd, EditState& s)
{
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
}

void Changed(HWND hwnd, EditState& s)
{
    StoreText(hwnd, s);
    Refresh(hwnd, s);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
}

bool Acceptable(HWND hwnd, char16_t c)
{
    return !(Style(hwnd) & ES_NUMBER) || (c >= u'0' && c <= u'9');
}

// Replaces the selection with `insert`, cut to what the limit allows; false when nothing of a
// non-empty insert fitted or a character was refused.
bool ReplaceSelection(HWND hwnd, EditState& s, std::u16string insert)
{
    const DWORD style = Style(hwnd);
    for (char16_t& c : insert) {
        if (style & ES_UPPERCASE && c >= u'a' && c <= u'z') c = char16_t(c - 32);
        if (style & ES_LOWERCASE && c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    }
    if (!std::all_of(insert.begin(), insert.end(), [&](char16_t c) { return Acceptable(hwnd, c); })) return false;
    const int start = std::min(s.caret, s.anchor), end = std::max(s.caret, s.anchor);
    const int room = s.limit - (int(s.text.size()) - (end - start));
    bool fitted = true;
    if (int(insert.size()) > room) {
        insert.resize(size_t(std::max(room, 0)));
        fitted = false;
        NotifyParent(hwnd, EN_MAXTEXT);
    }
    s.text.replace(size_t(start), size_t(end - start), insert);
    s.caret = s.anchor = start + int(insert.size());
    Changed(hwnd, s);
    return fitted;
}

void DeleteSelectionOr(HWND hwnd, EditState& s, int direction)
{
    if (s.caret == s.anchor) {
        if (direction < 0 && s.caret == 0) return;
        if (direction > 0 && s.caret >= int(s.text.size())) return;
        s.anchor = s.caret + direction;
    }
    ReplaceSelection(hwnd, s, u"");
}

void Paste(HWND hwnd, EditState& s)
{
    if (Style(hwnd) & ES_READONLY) return;
    std::u16string text = GetClipboardText();
    // One line: a paste stops at the first line break.
    text = text.substr(0, text.find_first_of(u"\r\n"));
    if (!ReplaceSelection(hwnd, s, text)) MessageBeep(0);
}

void Copy(const EditState& s)
{
    const int start = std::min(s.caret, s.anchor), end = std::max(s.caret, s.anchor);
    if (end > start) SetClipboardText(s.text.substr(size_t(start), size_t(end - start)));
}

void OnChar(HWND hwnd, EditState& s, char16_t c)
{
    const bool readOnly = Style(hwnd) & ES_READONLY;
    switch (c) {
    case 1:  // Ctrl+A
        s.anchor = 0;
        s.caret = int(s.text.size());
        Refresh(hwnd, s);
        return;
    case 3:  // Ctrl+C
        Copy(s);
        return;
    case 22:  // Ctrl+V
        Paste(hwnd, s);
        return;
    case 24:  // Ctrl+X
        if (readOnly) return;
        Copy(s);
        ReplaceSelection(hwnd, s, u"");
        return;
    case 8:
        if (!readOnly) DeleteSelectionOr(hwnd, s, -1);
        return;
    default:
        break;
    }
    if (c < 32) return;
    if (readOnly || !ReplaceSelection(hwnd, s, std::u16string(1, c))) MessageBeep(0);
}

void OnKey(HWND hwnd, EditState& s, WPARAM key)
{
    const bool extend = GetKeyState(VK_SHIFT) < 0;
    const int length = int(s.text.size());
    switch (key) {
    case VK_LEFT: s.caret = std::max(0, s.caret - 1); break;
    case VK_RIGHT: s.caret = std::min(length, s.caret + 1); break;
    case VK_HOME: s.caret = 0; break;
    case VK_END: s.caret = length; break;
    case VK_DELETE:
        if (!(Style(hwnd) & ES_READONLY)) DeleteSelectionOr(hwnd, s, 1);
        return;
    default:
        return;
    }
    if (!extend) s.anchor = s.caret;
    Refresh(hwnd, s);
}

LRESULT SetText(HWND hwnd, EditState& s, LPCWSTR text)
{
    s.text = text ? text : u"";
    s.caret = s.anchor = s.firstShown = 0;
    StoreText(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
    return TRUE;
}

LRESULT GetText(const EditState& s, WPARAM size, LPARAM buffer)
{
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    if (!out || size == 0) return 0;
    const size_t count = std::min(s.text.size(), size_t(size) - 1);
    std::copy_n(s.text.data(), count, out);
    out[count] = 0;
    return LRESULT(count);
}

LRESULT EditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditState& s = EnsureControlState<EditState>(hwnd);
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        if (create && create->lpszName) s.text = create->lpszName;
        return 0;
    }
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        return StoreControlFont(hwnd, s.font, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SETTEXT:
        return SetText(hwnd, s, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
        return GetText(s, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return LRESULT(s.text.size());
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd) SetFocus(hwnd);
        s.caret = s.anchor = PositionAt(hwnd, s, GET_X_LPARAM(lParam));
        s.selecting = true;
        SetCapture(hwnd);
        Refresh(hwnd, s);
        return 0;
    case WM_LBUTTONDBLCLK:
        s.anchor = 0;
        s.caret = int(s.text.size());
        Refresh(hwnd, s);
        return 0;
    case WM_MOUSEMOVE:
        if (s.selecting) {
            const int position = PositionAt(hwnd, s, GET_X_LPARAM(lParam));
            if (position != s.caret) {
                s.caret = position;
                Refresh(hwnd, s);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (s.selecting) {
            s.selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CHAR:
        OnChar(hwnd, s, char16_t(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKey(hwnd, s, wParam);
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_PASTE:
        Paste(hwnd, s);
        return 0;
    case WM_COPY:
        Copy(s);
        return 0;
    case WM_CUT:
        OnChar(hwnd, s, 24);
        return 0;
    case WM_CLEAR:
        if (!(Style(hwnd) & ES_READONLY)) ReplaceSelection(hwnd, s, u"");
        return 0;
    case EM_GETSEL: {
        const int start = std::min(s.caret, s.anchor), end = std::max(s.caret, s.anchor);
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(start);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(end);
        return MAKELRESULT(start, end);
    }
    case EM_SETSEL: {
        const int length = int(s.text.size());
        int start = int(intptr_t(wParam)), end = int(lParam);
        if (start < 0) start = end = s.caret;  // -1: no selection, caret stays
        if (end < 0 || end > length) end = length;
        s.anchor = std::clamp(start, 0, length);
        s.caret = std::clamp(end, 0, length);
        Refresh(hwnd, s);
        return 0;
    }
    case EM_REPLACESEL:
        ReplaceSelection(hwnd, s, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
        return 0;
    case EM_LIMITTEXT:
        s.limit = wParam ? int(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return s.limit;
    case EM_SETREADONLY: {
        const DWORD style = Style(hwnd);
        SetWindowLong(hwnd, GWL_STYLE, LONG(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case WM_NCDESTROY:
        FreeControlState<EditState>(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterEditClass() { RegisterControlClass(WC_EDIT, EditProcedure); }
