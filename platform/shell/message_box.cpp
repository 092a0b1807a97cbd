#include "platform/shell/message_box.h"

#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/display/screen.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/input_panel.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_look.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kCaptionHeight = 20;
constexpr int kMargin = 10;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 58;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 6;

struct Choice {
    int id;
    const char16_t* label;
};

std::vector<Choice> Choices(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"Abort"}, {IDRETRY, u"Retry"}, {IDIGNORE, u"Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"Yes"}, {IDNO, u"No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"Retry"}, {IDCANCEL, u"Cancel"}};
    default: return {{IDOK, u"OK"}};
    }
}

struct Box {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    RECT textRect{};
    HWND window = nullptr;
};

Box* gBox = nullptr;

void FillShape(HDC dc, COLORREF colour, const std::function<void()>& draw)
{
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    draw();
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void PaintIcon(HDC dc, UINT icon, int x, int y)
{
    const char16_t* glyph = u"";
    COLORREF ink = RGB(255, 255, 255);
    switch (icon) {
    case MB_ICONHAND:
        FillShape(dc, RGB(200, 36, 30), [&] { Ellipse(dc, x, y, x + kIconSize, y + kIconSize); });
        glyph = u"\u00d7";
        break;
    case MB_ICONQUESTION:
        FillShape(dc, RGB(30, 100, 200), [&] { Ellipse(dc, x, y, x + kIconSize, y + kIconSize); });
        glyph = u"?";
        break;
    case MB_ICONEXCLAMATION: {
        POINT corners[3] = {{x + kIconSize / 2, y + 1}, {x + kIconSize - 1, y + kIconSize - 2}, {x, y + kIconSize - 2}};
        FillShape(dc, RGB(240, 190, 20), [&] { Polygon(dc, corners, 3); });
        glyph = u"!";
        ink = RGB(0, 0, 0);
        break;
    }
    case MB_ICONASTERISK:
        FillShape(dc, RGB(30, 100, 200), [&] { Ellipse(dc, x, y, x + kIconSize, y + kIconSize); });
        glyph = u"i";
        break;
    default:
        return;
    }
    LOGFONT attributes{};
    attributes.lfHeight = -20;
    attributes.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirect(&attributes);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    RECT r{x, y + (icon == MB_ICONEXCLAMATION ? 4 : 0), x + kIconSize, y + kIconSize};
    DrawText(dc, glyph, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void Paint(Box& box, HWND hwnd)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT r{};
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_STATIC));
    RECT caption{0, 0, r.right, kCaptionHeight};
    FillGradient(dc, caption, RGB(40, 96, 180), RGB(24, 60, 130));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, GetShellFont(ShellFont::Bold));
    RECT captionText{kMargin / 2 + 2, 0, r.right - 4, kCaptionHeight};
    DrawText(dc, box.caption.c_str(), int(box.caption.size()), &captionText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, GetShellFont(ShellFont::Normal));
    SetTextColor(dc, RGB(0, 0, 0));
    RECT text = box.textRect;
    DrawText(dc, box.text.c_str(), int(box.text.size()), &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    PaintIcon(dc, box.type & MB_ICONMASK, kMargin, kCaptionHeight + kMargin);
    HBRUSH frame = CreateSolidBrush(RGB(40, 60, 100));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
    EndPaint(hwnd, &paint);
}

// Lays the box out in pixels: the text wraps at the box's width and decides its height.
void Build(Box& box, HWND hwnd)
{
    box.window = hwnd;
    const RECT visible = VisibleDesktopRect();
    const int width = std::min(ScreenWidth() - 16, 224);
    const bool hasIcon = (box.type & MB_ICONMASK) != 0;
    const int textLeft = hasIcon ? kMargin + kIconSize + kMargin : kMargin;
    RECT text{textLeft, kCaptionHeight + kMargin, width - kMargin, kCaptionHeight + kMargin};
    HDC dc = GetDC(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, GetShellFont(ShellFont::Normal));
    DrawText(dc, box.text.c_str(), int(box.text.size()), &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
    text.right = width - kMargin;
    const int maxText = (visible.bottom - visible.top) - kCaptionHeight - 3 * kMargin - kButtonHeight - 40;
    text.bottom = std::min<int>(text.bottom, text.top + maxText);
    box.textRect = text;
    const int contentBottom = std::max<int>(text.bottom, hasIcon ? kCaptionHeight + kMargin + kIconSize : 0);
    const int buttonsTop = contentBottom + kMargin + 2;
    const int height = buttonsTop + kButtonHeight + kMargin;
    MoveWindow(hwnd, (ScreenWidth() - width) / 2, visible.top + std::max(0, (visible.bottom - visible.top - height) / 2),
               width, height, FALSE);

    const std::vector<Choice> choices = Choices(box.type);
    const int total = int(choices.size()) * kButtonWidth + int(choices.size() - 1) * kButtonGap;
    int x = (width - total) / 2;
    const size_t defaultIndex = std::min<size_t>((box.type & MB_DEFMASK) >> 8, choices.size() - 1);
    for (size_t i = 0; i < choices.size(); ++i) {
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button = CreateWindowEx(0, WC_BUTTON, choices[i].label, style, x, buttonsTop, kButtonWidth, kButtonHeight,
                                     hwnd, reinterpret_cast<HMENU>(uintptr_t(choices[i].id)), nullptr, nullptr);
        SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetShellFont(ShellFont::Normal)), 0);
        x += kButtonWidth + kButtonGap;
    }
    SendMessage(hwnd, DM_SETDEFID, WPARAM(choices[defaultIndex].id), 0);
    SetFocus(GetDlgItem(hwnd, choices[defaultIndex].id));
}

int EscapeAnswer(UINT type)
{
    const std::vector<Choice> choices = Choices(type);
    for (const Choice& c : choices)
        if (c.id == IDCANCEL) return IDCANCEL;
    return choices.size() == 1 ? choices[0].id : 0;
}

LRESULT BoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) SetWindowLongPtr(hwnd, DWL_USER, lParam);
    Box* box = reinterpret_cast<Box*>(GetWindowLongPtr(hwnd, DWL_USER));
    if (!box) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        Build(*box, hwnd);
        return FALSE;  // Build put the focus on the default button
    case WM_PAINT:
        Paint(*box, hwnd);
        return TRUE;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // Escape and the close request map to the box's way out, if it has one.
        if (id == IDCANCEL && !GetDlgItem(hwnd, IDCANCEL)) id = EscapeAnswer(box->type);
        if (id && GetDlgItem(hwnd, id)) EndDialog(hwnd, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    Box box;
    box.text = text ? text : u"";
    box.caption = caption ? caption : u"Error";
    box.type = type;
    Box* outer = gBox;
    gBox = &box;
    static const DialogTemplate kBoxTemplate = {0, DS_SETFONT, 0, 0, 100, 60, u"", u"Tahoma", 8, {}};
    HWND window = CreateDialogFromTemplate(nullptr, &kBoxTemplate, owner, BoxProcedure, reinterpret_cast<LPARAM>(&box), false);
    int result = 0;
    if (window) {
        SetWindowLong(window, GWL_EXSTYLE, GetWindowLong(window, GWL_EXSTYLE) | LONG(WS_EX_TOPMOST));
        if (type & MB_ICONMASK) MessageBeep(type & MB_ICONMASK);
        result = int(RunModalDialog(window, owner && IsWindow(owner) ? owner : nullptr));
    }
    gBox = outer;
    return result;
}

HWND GetOpenMessageBox() { return gBox ? gBox->window : nullptr; }

std::u16string GetOpenMessageBoxText() { return gBox ? gBox->text : std::u16string(); }
