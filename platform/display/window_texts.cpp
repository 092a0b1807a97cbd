#include "platform/display/window_texts.h"

#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/system/wide_text.h"
#include "platform/window/window.h"

#include <fstream>
#include <string>

namespace {

std::u16string TextOf(HWND hwnd)
{
    std::u16string text(size_t(GetWindowTextLength(hwnd)) + 1, u'\0');
    text.resize(size_t(GetWindowText(hwnd, text.data(), int(text.size()))));
    return text;
}

int TextWidth(HWND hwnd, const std::u16string& text)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size.cx;
}

bool IsChecked(HWND hwnd)
{
    WCHAR className[16] = {};
    GetClassName(hwnd, className, 16);
    return std::u16string_view(className) == WC_BUTTON && SendMessage(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string Escaped(const std::u16string& text)
{
    std::string out;
    for (char c : WideToUtf8(text)) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c != '\r') out += c;
    }
    return out;
}

}  // namespace

bool SaveWindowTexts(const char* path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    EnumChildWindows(GetDesktopWindow(), [&](HWND hwnd) {
        const std::u16string text = TextOf(hwnd);
        const int id = GetDlgCtrlID(hwnd);
        if (!IsWindowVisible(hwnd) || (id == 0 && text.empty())) return TRUE;
        WCHAR className[64] = {};
        GetClassName(hwnd, className, 64);
        RECT r{};
        GetWindowRect(hwnd, &r);
        out << id << '\t' << WideToUtf8(className) << '\t' << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom
            << '\t' << TextWidth(hwnd, text) << '\t' << (IsWindowEnabled(hwnd) ? 1 : 0) << '\t' << (IsChecked(hwnd) ? 1 : 0)
            << '\t' << Escaped(text) << '\n';
        return TRUE;
    });
    return bool(out.flush());
}
