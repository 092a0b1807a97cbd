#include "video/media_player_host.h"

#include "outside/media_player/media_player_api.h"
#include "platform/com/atl_host.h"
#include "platform/window/window.h"

#include <algorithm>

namespace {

constexpr int kHostWidth = 240;
constexpr int kHostHeight = 320;
constexpr int kControlId = 1000;
constexpr int kControlSide = 50;
constexpr int kFocusButtonId = 1010;
constexpr char16_t kHostClass[] = u"NimbaloMediaHost";

// The control's events, answered on the user-interface thread that runs the control.
class EventSink final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_MediaPlayerEvents ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }  // lives as long as the host
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, WCHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, void*, UINT*) override;
};

struct Host {
    bool comStarted = false;
    HWND window = nullptr;
    HWND control = nullptr;
    HWND focusButton = nullptr;
    HWND mainWindow = nullptr;
    IUnknown* player = nullptr;
    IConnectionPoint* events = nullptr;
    DWORD cookie = 0;
    EventSink sink;
    bool loop = false;
};

Host& TheHost()
{
    static Host host;
    return host;
}

HRESULT SetFlag(IUnknown* player, int position, VARIANT_BOOL value)
{
    return MediaPlayerMethodAt<MediaPlayerFlagFn>(player, position)(player, value);
}

// Centred in the main window's client area (the top never above it); a picture wider than
// the screen is cut to its width at the left edge; an unknown size shrinks the host away.
void FitHostToPicture()
{
    Host& host = TheHost();
    if (!host.player || !host.window) return;
    LONG width = 0, height = 0;
    MediaPlayerMethodAt<MediaPlayerSizeFn>(host.player, MP_PICTURE_WIDTH)(host.player, &width);
    MediaPlayerMethodAt<MediaPlayerSizeFn>(host.player, MP_PICTURE_HEIGHT)(host.player, &height);
    RECT area{};
    if (host.mainWindow) GetClientRect(host.mainWindow, &area);
    int x = 0, y = 0;
    if (width <= 0 || height <= 0) {
        width = height = 1;
    } else {
        x = (area.right - area.left - width) / 2;
        y = std::max<int>(0, (area.bottom - area.top - height) / 2);
        if (width > kHostWidth) {
            width = kHostWidth;
            x = 0;
        }
    }
    MoveWindow(host.window, x, y, width, height, TRUE);
    MoveWindow(host.control, 0, 0, width, height, TRUE);
    MoveWindow(host.focusButton, 0, 0, width, height, FALSE);
}

HRESULT EventSink::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, void*, UINT*)
{
    switch (member) {
    case MP_EVENT_PICTURE_SIZE: FitHostToPicture(); return S_OK;
    case MP_EVENT_PLAY_STATE: {
        FitHostToPicture();
        const bool ended = parameters && parameters->cArgs == 1 && parameters->rgvarg[0].vt == VT_BOOL &&
                           parameters->rgvarg[0].boolVal == VARIANT_FALSE;
        if (ended && TheHost().loop) PlayInMediaPlayer();  // the clip repeats
        return S_OK;
    }
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

LRESULT HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) return 1;  // the control paints all of it
    return DefWindowProc(window, message, wParam, lParam);
}

// Each step of the set-up; false at the first that fails.
bool SetUp(HINSTANCE instance, Host& host)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = HostWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kHostClass;
    WNDCLASS existing{};
    if (!GetClassInfo(instance, kHostClass, &existing) && !RegisterClass(&wc)) return false;
    if (!AtlAxWinInit()) return false;
    host.window = CreateWindowEx(0, kHostClass, u"", WS_POPUP, 0, 0, kHostWidth, kHostHeight, nullptr, nullptr,
                                 instance, nullptr);
    if (!host.window) return false;
    const std::u16string clsid = StringFromGUID(CLSID_MediaPlayer);
    host.control = CreateWindowEx(0, u"AtlAxWin", clsid.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, kControlSide,
                                  kControlSide, host.window, reinterpret_cast<HMENU>(uintptr_t(kControlId)),
                                  instance, nullptr);
    IUnknown* control = nullptr;
    if (!host.control || FAILED(AtlAxGetControl(host.control, &control))) return false;
    const HRESULT asked = control->QueryInterface(IID_MediaPlayer, reinterpret_cast<void**>(&host.player));
    control->Release();
    if (FAILED(asked)) return false;
    IConnectionPointContainer* container = nullptr;
    if (FAILED(host.player->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
        return false;
    const HRESULT found = container->FindConnectionPoint(IID_MediaPlayerEvents, &host.events);
    container->Release();
    if (FAILED(found) || FAILED(host.events->Advise(&host.sink, &host.cookie))) return false;
    // No controls, status bar, context menu or display of its own, and no start on opening.
    for (int position : {MP_ENABLE_CONTEXT_MENU, MP_SHOW_DISPLAY, MP_SHOW_STATUS_BAR, MP_AUTO_START, MP_SHOW_CONTROLS})
        if (FAILED(SetFlag(host.player, position, VARIANT_FALSE))) return false;
    // Hidden behind nothing: it only keeps the keyboard away from the control.
    host.focusButton = CreateWindowEx(0, u"BUTTON", u"", WS_CHILD | WS_DISABLED, 0, 0, 1, 1, host.window,
                                      reinterpret_cast<HMENU>(uintptr_t(kFocusButtonId)), instance, nullptr);
    return host.focusButton != nullptr;
}

void TearDown(Host& host)
{
    if (host.events) {
        if (host.cookie) host.events->Unadvise(host.cookie);
        host.events->Release();
    }
    if (host.player) host.player->Release();
    if (host.window) DestroyWindow(host.window);  // releases the control with its AtlAxWin child
    const bool comStarted = host.comStarted;
    host = Host{};
    if (comStarted) CoUninitialize();
}

}  // namespace

void StartMediaPlayerHost(HINSTANCE instance)
{
    Host& host = TheHost();
    if (host.comStarted) return;
    host.comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (!host.comStarted || !SetUp(instance, host)) TearDown(host);
}

void AttachMediaPlayerHost(HWND mainWindow)
{
    Host& host = TheHost();
    if (!host.window || !mainWindow) return;
    host.mainWindow = mainWindow;
    SetWindowLong(host.window, GWL_STYLE, LONG(WS_CHILD | WS_CLIPCHILDREN));
    SetParent(host.window, mainWindow);
    MoveWindow(host.window, 0, 0, kHostWidth, kHostHeight, FALSE);
}

void StopMediaPlayerHost() { TearDown(TheHost()); }

bool MediaPlayerAvailable() { return TheHost().player != nullptr; }

HWND MediaPlayerHostWindow() { return TheHost().window; }

bool OpenInMediaPlayer(const std::u16string& clip)
{
    Host& host = TheHost();
    if (!host.player) return false;
    host.loop = false;
    MediaPlayerMethodAt<MediaPlayerActionFn>(host.player, MP_STOP)(host.player);
    MediaPlayerMethodAt<MediaPlayerLongFn>(host.player, MP_SET_POSITION)(host.player, 0);
    if (FAILED(MediaPlayerMethodAt<MediaPlayerTextFn>(host.player, MP_OPEN)(host.player, clip.c_str()))) return false;
    SetWindowPos(host.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(host.window, SW_SHOW);
    return true;
}

bool PlayInMediaPlayer()
{
    Host& host = TheHost();
    if (!host.player) return false;
    host.loop = true;
    return SUCCEEDED(MediaPlayerMethodAt<MediaPlayerActionFn>(host.player, MP_PLAY)(host.player));
}

void StopMediaPlayer()
{
    Host& host = TheHost();
    if (!host.player) return;
    host.loop = false;
    MediaPlayerMethodAt<MediaPlayerActionFn>(host.player, MP_STOP)(host.player);
}

void HideMediaPlayer()
{
    Host& host = TheHost();
    if (!host.window) return;
    StopMediaPlayer();
    ShowWindow(host.window, SW_HIDE);
}
