// Finding a running copy of the program: every top-level window class is published as a local
// socket in the user's runtime folder, and FindWindow connects to it.
#include "platform/window/window_internal.h"

bool IsRemoteHandle(HWND) { return false; }
BOOL PostRemoteMessage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
BOOL RaiseRemoteWindow(HWND) { return FALSE; }
BOOL IsRemoteWindowAlive(HWND) { return FALSE; }
void PublishTopLevelClass(const std::u16string&) {}
void AllowRemoteMessage(UINT) {}

HWND FindWindow(LPCWSTR className, LPCWSTR windowName)
{
    if (!className) return nullptr;
    for (Window* w : Desktop()->children) {
        if (w->destroying || !w->cls) continue;
        std::u16string a = w->cls->name, b = className;
        auto lower = [](std::u16string& s) {
            for (auto& c : s)
                if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        };
        lower(a);
        lower(b);
        if (a == b && (!windowName || w->text == windowName)) return w->handle;
    }
    return nullptr;
}
