/*
 * Implements the AtlAxWin window class. On WM_CREATE a Host is allocated, stored in GWL_USERDATA
 * and asked to create the control whose class identifier is the window text. WM_PAINT and WM_TIMER
 * go to that Host, which draws the control's 5-6-5 picture and forwards ticks, and WM_NCDESTROY
 * detaches, releases and deletes it. AtlAxGetControl reads the same pointer back to hand the
 * control out.
 */
#include "platform/com/atl_host.h"

#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

#include <new>

namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr char16_t kHostClass[] = u"AtlAxWin";

// One per host window; the site lives exactly as long as the window.
class Host final : public IHostSite {
public:
    explicit Host(HWND window) : window_(window) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = iid == IID_IUnknown ? static_cast<IUnknown*>(this) : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    // Reference counts are not kept: the window owns the Host, so AddRef and Release always return
    // 1 and never delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Invalidate() override { return InvalidateRect(window_, nullptr, FALSE) ? S_OK : E_FAIL; }
    HRESULT SetTicker(UINT periodMs) override
    {
        // Calling SetTimer again with the same id replaces the period rather than adding a second
        // timer.
        if (periodMs == 0) KillTimer(window_, kTickTimer);
        else SetTimer(window_, kTickTimer, periodMs, nullptr);
        return S_OK;
    }

    bool Create(const WCHAR* classText)
    {
        CLSID clsid{};
        // If the text is not a braced class identifier, or the class cannot be created, control_
        // stays null.
        if (!CLSIDFromString(classText, &clsid) ||
            FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&control_))))
            return false;
        // A control without IHostedView is still kept, but nothing is drawn or ticked for it.
        if (SUCCEEDED(control_->QueryInterface(IID_IHostedView, reinterpret_cast<void**>(&view_)))) view_->SetSite(this);
        return true;
    }

    void Destroy()
    {
        // The timer is killed and the site cleared before releasing, so the control cannot call
        // back into a Host that is about to be deleted.
        KillTimer(window_, kTickTimer);
        if (view_) {
            view_->SetSite(nullptr);
            view_->Release();
        }
        if (control_) control_->Release();
        view_ = nullptr;
        control_ = nullptr;
    }

    IUnknown* Control() const { return control_; }

    void Tick() const
    {
        if (view_) view_->Tick();
    }

    void Paint(HDC dc) const
    {
        RECT client{};
        GetClientRect(window_, &client);
        const uint16_t* pixels = nullptr;
        int32_t width = 0, height = 0;
        // A missing or empty picture paints the client area black instead.
        if (!view_ || view_->GetPicture(&pixels, &width, &height) != S_OK || !pixels || width <= 0 || height <= 0) {
            PatBlt(dc, 0, 0, client.right, client.bottom, BLACKNESS);
            return;
        }
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width;
        // A negative height makes the bitmap top-down, matching the top-row-first layout of
        // GetPicture.
        info.header.biHeight = -height;  // top row first
        info.header.biPlanes = 1;
        info.header.biBitCount = 16;
        info.header.biCompression = BI_BITFIELDS;
        // The 5-6-5 masks: red is the top 5 bits, green the middle 6 and blue the low 5.
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
        // Stretched to the whole client area: a 160 × 120 picture in a 320 × 240 window is
        // doubled.
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, width, height, pixels,
                      reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    }

private:
    HWND window_;
    IUnknown* control_ = nullptr;
    IHostedView* view_ = nullptr;
};

Host* HostOf(HWND window) { return reinterpret_cast<Host*>(GetWindowLongPtr(window, GWL_USERDATA)); }

LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        auto* host = new (std::nothrow) Host(window);
        // Returning -1 from WM_CREATE makes the window's creation fail.
        if (!host) return -1;
        SetWindowLongPtr(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(host));
        // A class that cannot be created leaves an empty host, as the system's does.
        host->Create(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpszName);
        return 0;
    }
    case WM_TIMER:
        if (Host* host = HostOf(window); host && wParam == kTickTimer) host->Tick();
        return 0;
    // Erasing is skipped because both paint paths cover the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        if (Host* host = HostOf(window)) host->Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_NCDESTROY:
        if (Host* host = HostOf(window)) {
            host->Destroy();
            delete host;
            // Cleared so that a message arriving after the deletion finds no Host.
            SetWindowLongPtr(window, GWL_USERDATA, 0);
        }
        break;
    default: break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

BOOL AtlAxWinInit()
{
    WNDCLASS existing{};
    // An existing registration counts as success.
    if (GetClassInfo(nullptr, kHostClass, &existing)) return TRUE;
    WNDCLASS wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = kHostClass;
    return RegisterClass(&wc) != 0;
}

HRESULT AtlAxGetControl(HWND host, IUnknown** control)
{
    if (!control) return E_POINTER;
    *control = nullptr;
    Host* site = IsWindow(host) ? HostOf(host) : nullptr;
    if (!site || !site->Control()) return E_FAIL;
    // The caller gets its own reference and must Release it.
    site->Control()->AddRef();
    *control = site->Control();
    return S_OK;
}
