// The media-player control: Windows Media files (ASF with WMV video and its sound) played into
// its host's window. It has no window of its own: its host draws the picture it holds and ticks
// its clock; the sound goes to the system's wave-out device.
// Its main interface is a table of methods reached by position, as its host calls it.
#include "av_clip.h"
#include "control_sound.h"
#include "media_player_api.h"
#include "platform/com/atl_host.h"

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

// C linkage and default visibility let the host find the class factory by its name.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);

namespace {

const char* const kContainers[] = {"asf", nullptr};
const int kCodecs[] = {AV_CODEC_ID_WMV1, AV_CODEC_ID_WMV2, AV_CODEC_ID_WMV3, AV_CODEC_ID_VC1, AV_CODEC_ID_MSMPEG4V3, 0};
// Ticks come at twice the frame rate at most, so a frame is never shown much after its time.
constexpr UINT kShortestTickMs = 10;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Encodes each UTF-16 unit as one to three UTF-8 bytes, for example 0xE9 as C3 A9; a null BSTR
// yields an empty string.
std::string Narrow(BSTR text)
{
    std::string out;
    for (; text && *text; ++text) {
        const char32_t c = *text;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

class Control;

// The main interface's table: its first member, so the control's address is the interface's.
struct MainInterface {
    void* const* methods;
};

// An interface of the control besides its main one: its identity and lifetime are the control's.
template <typename Interface>
class Part : public Interface {
public:
    explicit Part(Control& owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

protected:
    Control& owner_;
};

class Connection final : public Part<IConnectionPoint> {
public:
    using Part::Part;
    HRESULT GetConnectionInterface(IID* iid) override
    {
        if (!iid) return E_POINTER;
        *iid = IID_MediaPlayerEvents;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // Keeps a single sink: a new Advise releases the previous one, and every connection gets
    // cookie 1, which is also the only cookie Unadvise accepts.
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override
    {
        if (!sink || !cookie) return E_POINTER;
        IDispatch* events = nullptr;
        if (FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&events)))) return E_NOINTERFACE;
        if (sink_) sink_->Release();
        sink_ = events;
        *cookie = 1;
        return S_OK;
    }
    HRESULT Unadvise(DWORD cookie) override
    {
        if (cookie != 1 || !sink_) return CONNECT_E_NOCONNECTION;
        sink_->Release();
        sink_ = nullptr;
        return S_OK;
    }
    HRESULT EnumConnections(void**) override { return E_NOTIMPL; }

    // Sends an event with one argument or none; the sink's result is ignored, and nothing happens
    // while no sink is advised.
    void Raise(DISPID event, VARIANT* argument) const
    {
        if (!sink_) return;
        DISPPARAMS parameters;
        parameters.rgvarg = argument;
        parameters.cArgs = argument ? 1 : 0;
        sink_->Invoke(event, IID_IUnknown, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
    }
    void Drop()
    {
        if (sink_) sink_->Release();
        sink_ = nullptr;
    }

private:
    IDispatch* sink_ = nullptr;
};

class Container final : public Part<IConnectionPointContainer> {
public:
    using Part::Part;
    HRESULT EnumConnectionPoints(void**) override { return E_NOTIMPL; }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
};

class View final : public Part<IHostedView> {
public:
    using Part::Part;
    HRESULT SetSite(IHostSite* site) override;
    HRESULT Tick() override;
    HRESULT GetPicture(const uint16_t** pixels, int32_t* width, int32_t* height) override;
};

// Holds the state behind all four interfaces. The main interface is a hand-built method table, the
// others are Part objects embedded as members, and every path funnels into these methods and Tick.
class Control {
public:
    Control();

    HRESULT QueryInterface(REFIID iid, void** object)
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        // IUnknown, IDispatch and the player interface all resolve to the same main_ table.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_MediaPlayer) *object = &main_;
        else if (iid == IID_IConnectionPointContainer) *object = static_cast<IConnectionPointContainer*>(&container_);
        else if (iid == IID_IConnectionPoint) *object = static_cast<IConnectionPoint*>(&connection_);
        else if (iid == IID_IHostedView) *object = static_cast<IHostedView*>(&view_);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() { return ++references_; }
    ULONG Release()
    {
        // The count starts at 1 for the creator, and the last Release deletes the control through
        // the private destructor.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT Open(BSTR name)
    {
        // Opening stops any playback first, and picture_ stays false until ShowFirstFrame decodes
        // a frame of the new clip.
        StopClock();
        picture_ = false;
        path_ = Narrow(name);
        if (!clip_.Open(path_.c_str(), AvClipKinds{kContainers, kCodecs})) return E_FAIL;
        try {
            // Holds one 16-bit pixel per picture position; if the allocation fails, the clip is
            // closed again and out of memory is reported instead of throwing into the host.
            frame_.assign(size_t(clip_.Width()) * size_t(clip_.Height()), 0);
        } catch (const std::bad_alloc&) {
            clip_.Close();
            return E_OUTOFMEMORY;
        }
        ShowFirstFrame();
        // Raised with no argument after the first frame is decoded, so the host can read the new
        // width and height.
        connection_.Raise(MP_EVENT_PICTURE_SIZE, nullptr);
        return S_OK;
    }
    HRESULT Play()
    {
        if (!clip_.IsOpen()) return E_FAIL;
        // A clip that has ended is rewound here, so Play after the end restarts it; a second Play
        // while already playing changes nothing.
        if (ended_) ShowFirstFrame();
        if (playing_) return S_OK;
        playing_ = true;
        // Playback always starts at the first frame here (Stop and the end go back to it).
        sound_.Start(path_.c_str());
        // The frame on show is due now; the clock counts from it.
        clockStartMs_ = NowMs() - shownMs_;
        // Example: 25 frames per second gives 1000 / 25 / 2 = 20 ms per tick; at 60 frames per
        // second the 8 ms result is raised to 10.
        const UINT period = UINT(1000.0 / clip_.FrameRate() / 2);
        if (site_) site_->SetTicker(period > kShortestTickMs ? period : kShortestTickMs);
        return S_OK;
    }
    HRESULT Stop()
    {
        StopClock();
        if (clip_.IsOpen()) ShowFirstFrame();
        return S_OK;
    }
    HRESULT Position(LONG milliseconds)
    {
        // Only a move to zero is supported: other positions return E_NOTIMPL, and zero with no
        // clip open succeeds without effect.
        if (milliseconds != 0 || !clip_.IsOpen()) return milliseconds == 0 ? S_OK : E_NOTIMPL;
        ShowFirstFrame();
        clockStartMs_ = NowMs();
        return S_OK;
    }
    HRESULT Size(LONG* value, bool width) const
    {
        if (!value) return E_POINTER;
        *value = !clip_.IsOpen() ? 0 : width ? clip_.Width() : clip_.Height();
        return S_OK;
    }

    void Tick()
    {
        if (!playing_) return;
        sound_.Feed();
        // Example: at elapsed 95 with frames due at 40, 80 and 120, three frames are decoded and
        // the loop stops after the one at 120; later ticks then decode nothing until elapsed
        // reaches 120.
        const int64_t elapsed = NowMs() - clockStartMs_;
        bool changed = false;
        // Frames whose time has passed are decoded; only the last of them is shown.
        while (playing_ && shownMs_ <= elapsed) {
            const int64_t time = clip_.DecodeNext(frame_.data());
            if (time < 0) {
                Ended();
                break;
            }
            shownMs_ = time;
            changed = true;
            if (time > elapsed) break;
        }
        // The host is asked to redraw only when a decode has replaced the held picture.
        if (changed && site_) site_->Invalidate();
    }
    HRESULT Picture(const uint16_t** pixels, int32_t* width, int32_t* height) const
    {
        if (!pixels || !width || !height) return E_POINTER;
        // S_FALSE, rather than an error, tells the host that no frame has been decoded yet.
        if (!picture_) return S_FALSE;
        *pixels = frame_.data();
        *width = clip_.Width();
        *height = clip_.Height();
        return S_OK;
    }
    HRESULT SetSite(IHostSite* site)
    {
        // The clock is stopped while the old site is still held, so that site's ticker is switched
        // off before the pointer is replaced.
        if (!site) StopClock();
        site_ = site;
        return S_OK;
    }

    // Of relies on main_ being the first member of a class with no virtual functions, so a pointer
    // to main_ is taken as the control's address.
    MainInterface main_;
    Container container_{*this};
    Connection connection_{*this};
    View view_{*this};

private:
    // Private, so the control is destroyed only through Release; dropping the sink here releases
    // the host's event interface.
    ~Control()
    {
        connection_.Drop();
    }

    void ShowFirstFrame()
    {
        ended_ = false;
        // A clip already at frame 0 is not rewound; picture_ is true only when the rewind, if one
        // is needed, and the decode both succeed.
        picture_ = (clip_.NextFrame() == 0 || clip_.Rewind()) && clip_.DecodeNext(frame_.data()) >= 0;
        shownMs_ = 0;
        if (site_) site_->Invalidate();
    }
    void StopClock()
    {
        playing_ = false;
        sound_.Stop();
        if (site_) site_->SetTicker(0);
    }
    void Ended()
    {
        StopClock();
        ended_ = true;
        VARIANT stillPlaying;
        stillPlaying.vt = VT_BOOL;
        stillPlaying.boolVal = VARIANT_FALSE;
        connection_.Raise(MP_EVENT_PLAY_STATE, &stillPlaying);
    }

    std::atomic<ULONG> references_{1};
    IHostSite* site_ = nullptr;
    std::string path_;
    AvClip clip_;
    ControlSound sound_;
    std::vector<uint16_t> frame_;
    bool picture_ = false;
    bool playing_ = false;
    bool ended_ = false;
    // shownMs_ is the time of the frame in frame_, measured from the clip's start; clockStartMs_
    // is the steady-clock instant that corresponds to time 0.
    int64_t shownMs_ = 0;
    int64_t clockStartMs_ = 0;
    VARIANT_BOOL flags_[5] = {};

    friend struct Methods;
};

Control& Of(IUnknown* main) { return *reinterpret_cast<Control*>(main); }

// The main interface's methods, each taking the interface as its first argument.
struct Methods {
    static HRESULT QueryInterface(IUnknown* self, REFIID iid, void** object) { return Of(self).QueryInterface(iid, object); }
    static ULONG AddRef(IUnknown* self) { return Of(self).AddRef(); }
    static ULONG Release(IUnknown* self) { return Of(self).Release(); }
    static HRESULT NotImplemented(IUnknown*) { return E_NOTIMPL; }
    static HRESULT Open(IUnknown* self, BSTR name) { return Of(self).Open(name); }
    static HRESULT Position(IUnknown* self, LONG ms) { return Of(self).Position(ms); }
    // Each of the five show and start properties is stored in its own flags_ entry; Index runs 0 …
    // 4 to match the array.
    template <int Index>
    static HRESULT Flag(IUnknown* self, VARIANT_BOOL value)
    {
        Of(self).flags_[Index] = value;
        return S_OK;
    }
    static HRESULT Width(IUnknown* self, LONG* value) { return Of(self).Size(value, true); }
    static HRESULT Height(IUnknown* self, LONG* value) { return Of(self).Size(value, false); }
    static HRESULT Play(IUnknown* self) { return Of(self).Play(); }
    static HRESULT Stop(IUnknown* self) { return Of(self).Stop(); }
};

template <typename Function>
void* Slot(Function function)
{
    return reinterpret_cast<void*>(function);
}

void* const* MainMethods()
{
    static void* table[MP_METHOD_COUNT] = {};
    // The table is filled once, by a static local initialiser; slots left unassigned answer
    // E_NOTIMPL, and the positions come from MediaPlayerMethod.
    static const bool filled = [] {
        for (void*& slot : table) slot = Slot(&Methods::NotImplemented);
        table[0] = Slot(&Methods::QueryInterface);
        table[1] = Slot(&Methods::AddRef);
        table[2] = Slot(&Methods::Release);
        table[MP_OPEN] = Slot(&Methods::Open);
        table[MP_SET_POSITION] = Slot(&Methods::Position);
        table[MP_SHOW_CONTROLS] = Slot(&Methods::Flag<0>);
        table[MP_SHOW_STATUS_BAR] = Slot(&Methods::Flag<1>);
        table[MP_ENABLE_CONTEXT_MENU] = Slot(&Methods::Flag<2>);
        table[MP_SHOW_DISPLAY] = Slot(&Methods::Flag<3>);
        table[MP_AUTO_START] = Slot(&Methods::Flag<4>);
        table[MP_PICTURE_WIDTH] = Slot(&Methods::Width);
        table[MP_PICTURE_HEIGHT] = Slot(&Methods::Height);
        table[MP_PLAY] = Slot(&Methods::Play);
        table[MP_STOP] = Slot(&Methods::Stop);
        return true;
    }();
    (void)filled;
    return table;
}

Control::Control() : main_{MainMethods()} {}

template <typename Interface>
HRESULT Part<Interface>::QueryInterface(REFIID iid, void** object)
{
    return owner_.QueryInterface(iid, object);
}
template <typename Interface>
ULONG Part<Interface>::AddRef()
{
    return owner_.AddRef();
}
template <typename Interface>
ULONG Part<Interface>::Release()
{
    return owner_.Release();
}

HRESULT Connection::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    return owner_.QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
}

HRESULT Container::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point) return E_POINTER;
    *point = nullptr;
    if (!(iid == IID_MediaPlayerEvents)) return CONNECT_E_NOCONNECTION;
    *point = &owner_.connection_;
    // The returned connection point is part of the control, so the control's count is raised.
    owner_.AddRef();
    return S_OK;
}

HRESULT View::SetSite(IHostSite* site) { return owner_.SetSite(site); }
HRESULT View::Tick()
{
    owner_.Tick();
    return S_OK;
}
HRESULT View::GetPicture(const uint16_t** pixels, int32_t* width, int32_t* height)
{
    return owner_.Picture(pixels, width, height);
}

class Factory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    // The factory is a single static object, so its reference counting does nothing.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Aggregation is refused.
        if (outer) return CLASS_E_CLASSNOTAVAILABLE;
        auto* control = new (std::nothrow) Control();
        if (!control) return E_OUTOFMEMORY;
        // QueryInterface adds a reference and Release drops the creator's one, so a success leaves
        // the caller holding the only reference and a failure deletes the control.
        const HRESULT hr = control->QueryInterface(iid, object);
        control->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    static Factory factory;
    if (!object) return E_POINTER;
    *object = nullptr;
    // Only the media-player class is served; the factory is handed out through its own
    // QueryInterface.
    if (!(clsid == CLSID_MediaPlayer)) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, object);
}
