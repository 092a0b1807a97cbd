#include "video/media_player_host.h"

#include "outside/media_player/media_player_api.h"
#include "platform/com/atl_host.h"
#include "platform/window/window.h"

#include <algorithm>
#include <atomic>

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

// The control in its windows: made at start, closed while another clip plays, made again
// for the next Windows Media clip.
struct HostedControl {
    HWND window = nullptr;
    HWND control = nullptr;
    HWND focusButton = nullptr;
    IUnknown* player = nullptr;
    IConnectionPoint* events = nullptr;
    DWORD cookie = 0;
};

struct Host {
    bool comStarted = false;
    // Set once the control was made at start; read by the readers on the loader's thread.
    std::atomic<bool> available{false};
    HINSTANCE instance = nullptr;
    HWND mainWindow = nullptr;
    HostedControl hosted;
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
    const HostedControl& hosted = host.hosted;
    if (!hosted.player || !hosted.window) return;
    LONG width = 0, height = 0;
    MediaPlayerMethodAt<MediaPlayerSizeFn>(hosted.player, MP_PICTURE_WIDTH)(hosted.player, &width);
    MediaPlayerMethodAt<MediaPlayerSizeFn>(hosted.player, MP_PICTURE_HEIGHT)(hosted.player, &height);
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
    MoveWindow(hosted.window, x, y, width, height, TRUE);
    MoveWindow(hosted.control, 0, 0, width, height, TRUE);
    MoveWindow(hosted.focusButton, 0, 0, width, height, FALSE);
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

bool RegisterHostClass(HINSTANCE instance)
{
    WNDCLASS existing{};
    if (GetClassInfo(instance, kHostClass, &existing)) return true;
    WNDCLASS wc{};
    wc.lpfnWndProc = HostWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kHostClass;
    return RegisterClass(&wc) != 0;
}

// Over the top-left of the main window once that exists; a hidden pop-up until then.
void PlaceHost(const Host& host)
{
    if (!host.mainWindow) return;
    SetWindowLong(host.hosted.window, GWL_STYLE, LONG(WS_CHILD | WS_CLIPCHILDREN));
    SetParent(host.hosted.window, host.mainWindow);
    MoveWindow(host.hosted.window, 0, 0, kHostWidth, kHostHeight, FALSE);
}

// Each step of making the control in its hidden host; false at the first that fails.
bool MakeControl(Host& host)
{
    HostedControl& hosted = host.hosted;
    hosted.window = CreateWindowEx(0, kHostClass, u"", WS_POPUP, 0, 0, kHostWidth, kHostHeight, nullptr, nullptr,
                                   host.instance, nullptr);
    if (!hosted.window) return false;
    PlaceHost(host);
    const std::u16string clsid = StringFromGUID(CLSID_MediaPlayer);
    hosted.control = CreateWindowEx(0, u"AtlAxWin", clsid.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, kControlSide,
                                    kControlSide, hosted.window, reinterpret_cast<HMENU>(uintptr_t(kControlId)),
                                    host.instance, nullptr);
    IUnknown* control = nullptr;
    if (!hosted.control || FAILED(AtlAxGetControl(hosted.control, &control))) return false;
    const HRESULT asked = control->QueryInterface(IID_MediaPlayer, reinterpret_cast<void**>(&hosted.player));
    control->Release();
    if (FAILED(asked)) return false;
    IConnectionPointContainer* container = nullptr;
    if (FAILED(hosted.player->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))))
        return false;
    const HRESULT found = container->FindConnectionPoint(IID_MediaPlayerEvents, &hosted.events);
    container->Release();
    if (FAILED(found) || FAILED(hosted.events->Advise(&host.sink, &hosted.cookie))) return false;
    // No controls, status bar, context menu or display of its own, and no start on opening.
    for (int position : {MP_ENABLE_CONTEXT_MENU, MP_SHOW_DISPLAY, MP_SHOW_STATUS_BAR, MP_AUTO_START, MP_SHOW_CONTROLS})
        if (FAILED(SetFlag(hosted.player, position, VARIANT_FALSE))) return false;
    // Hidden behind the control: it only keeps the keyboard away from it.
    hosted.focusButton = CreateWindowEx(0, u"BUTTON", u"", WS_CHILD | WS_DISABLED, 0, 0, 1, 1, hosted.window,
                                        reinterpret_cast<HMENU>(uintptr_t(kFocusButtonId)), host.instance, nullptr);
    return hosted.focusButton != nullptr;
}

void ReleaseControl(Host& host)
{
    HostedControl& hosted = host.hosted;
    if (hosted.events) {
        if (hosted.cookie) hosted.events->Unadvise(hosted.cookie);
        hosted.events->Release();
    }
    if (hosted.player) hosted.player->Release();
    if (hosted.window) DestroyWindow(hosted.window);  // releases the control with its AtlAxWin child
    hosted = HostedControl{};
    host.loop = false;
}

void TearDown(Host& host)
{
    ReleaseControl(host);
    host.available = false;
    host.instance = nullptr;
    host.mainWindow = nullptr;
    if (host.comStarted) CoUninitialize();
    host.comStarted = false;
}

// The control that was closed while another clip played is made again.
bool EnsureControl(Host& host)
{
    if (host.hosted.player) return true;
    if (!host.available) return false;
    if (MakeControl(host)) return true;
    ReleaseControl(host);
    return false;
}

}  // namespace

void StartMediaPlayerHost(HINSTANCE instance)
{
    Host& host = TheHost();
    if (host.comStarted) return;
    host.comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    host.instance = instance;
    if (!host.comStarted || !RegisterHostClass(instance) || !AtlAxWinInit() || !MakeControl(host)) {
        TearDown(host);
        return;
    }
    host.available = true;
    SetFocus(host.hosted.focusButton);
}

void AttachMediaPlayerHost(HWND mainWindow)
{
    Host& host = TheHost();
    if (!host.available || !mainWindow) return;
    host.mainWindow = mainWindow;
    if (host.hosted.window) PlaceHost(host);
}

void StopMediaPlayerHost() { TearDown(TheHost()); }

bool MediaPlayerAvailable() { return TheHost().available; }

HWND MediaPlayerHostWindow() { return TheHost().hosted.window; }

bool OpenInMediaPlayer(const std::u16string& clip)
{
    Host& host = TheHost();
    if (!EnsureControl(host)) return false;
    IUnknown* player = host.hosted.player;
    host.loop = false;
    MediaPlayerMethodAt<MediaPlayerActionFn>(player, MP_STOP)(player);
    MediaPlayerMethodAt<MediaPlayerLongFn>(player, MP_SET_POSITION)(player, 0);
    if (FAILED(MediaPlayerMethodAt<MediaPlayerTextFn>(player, MP_OPEN)(player, clip.c_str()))) return false;
    SetWindowPos(host.hosted.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(host.hosted.window, SW_SHOW);
    return true;
}

bool PlayInMediaPlayer()
{
    Host& host = TheHost();
    IUnknown* player = host.hosted.player;
    if (!player) return false;
    host.loop = true;
    return SUCCEEDED(MediaPlayerMethodAt<MediaPlayerActionFn>(player, MP_PLAY)(player));
}

void StopMediaPlayer()
{
    Host& host = TheHost();
    IUnknown* player = host.hosted.player;
    if (!player) return;
    host.loop = false;
    MediaPlayerMethodAt<MediaPlayerActionFn>(player, MP_STOP)(player);
}

void HideMediaPlayer()
{
    Host& host = TheHost();
    if (!host.hosted.window) return;
    StopMediaPlayer();
    ShowWindow(host.hosted.window, SW_HIDE);
}

void CloseMediaPlayer()
{
    Host& host = TheHost();
    if (!host.hosted.window) return;
    StopMediaPlayer();
    ReleaseControl(host);
}
