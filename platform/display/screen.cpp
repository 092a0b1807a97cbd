/*
 * Keeps one process-wide logical screen: a 16-bit pixel buffer, the rectangle changed since the
 * last present, and the back end that shows it. ParseDisplayOptions fills DisplayOptions from
 * argv. StartDisplay then sizes the buffer, picks an SDL window or a head-less back end, and marks
 * the calling thread's queue as the display queue. Writers change pixels and call MarkScreenDirty,
 * and PresentScreen hands the gathered rectangle to the back end. The forwarding functions do
 * nothing, or report nothing, while no back end exists.
 */
#include "platform/display/screen.h"

#include "platform/display/display_backend.h"
#include "platform/gdi/region.h"
#include "platform/window/window_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int kMinSide = 16;
constexpr int kMaxSide = 4096;
constexpr int kMaxScale = 8;

struct ScreenState {
    int width = 240;
    int height = 320;
    int scale = 2;
    std::vector<uint16_t> pixels;
    std::mutex dirtyLock;
    RECT dirty{0, 0, 0, 0};
    std::unique_ptr<DisplayBackend> backend;
    bool headless = true;
};

// Built on first use, with the buffer filled at the default 240 × 320, so ScreenPixels gives valid
// memory even before StartDisplay resizes it.
ScreenState& State()
{
    static ScreenState state;
    if (state.pixels.empty()) state.pixels.assign(size_t(state.width) * state.height, 0);
    return state;
}

// Accepts only a whole decimal string from 0 to 100000. Empty text or any trailing character, as
// in "12px", fails and leaves value unchanged.
bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < 0 || v > 100000) return false;
    value = int(v);
    return true;
}

// Splits at the first 'x', or at 'X' when there is none, so "320x240" gives width 320 and height
// 240. Each side must then lie in 16 to 4096.
bool ParseSize(const char* text, int& width, int& height)
{
    const char* x = std::strchr(text, 'x');
    if (!x) x = std::strchr(text, 'X');
    if (!x) return false;
    const std::string w(text, size_t(x - text));
    return ParseInt(w.c_str(), width) && ParseInt(x + 1, height) && width >= kMinSide && height >= kMinSide &&
           width <= kMaxSide && height <= kMaxSide;
}

bool DesktopDisplayPresent()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

// Compacts argv in place: out starts at 1 to keep the program name, and each unrecognised argument
// is copied down in order. For "prog --scale 3 file", argc becomes 2 and argv holds prog, file,
// null. The value lambda consumes the next argument by advancing i, so an option's value is never
// read as an option itself.
bool ParseDisplayOptions(int& argc, char** argv, DisplayOptions& options, std::string& error)
{
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--screen") {
            const char* v = value("--screen");
            if (!v) return false;
            if (!ParseSize(v, options.width, options.height)) {
                error = std::string("bad --screen value '") + v + "' (WxH, each 16 to 4096)";
                return false;
            }
        } else if (arg == "--scale") {
            const char* v = value("--scale");
            if (!v) return false;
            if (!ParseInt(v, options.scale) || options.scale < 1 || options.scale > kMaxScale) {
                error = std::string("bad --scale value '") + v + "' (1 to 8)";
                return false;
            }
        } else if (arg == "--script") {
            const char* v = value("--script");
            if (!v) return false;
            options.scriptPath = v;
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    argv[argc] = nullptr;
    return true;
}

const char* DisplayOptionsUsage()
{
    return "  --screen WxH     logical screen size (default 240x320)\n"
           "  --scale N        zoom of the desktop window, 1 to 8 (default 2)\n"
           "  --headless       run without a desktop window\n"
           "  --script FILE    run scripted input (tap, hold, drag, key, text, wait, idle, shot, quit)\n";
}

bool StartDisplay(const DisplayOptions& options, std::string& error)
{
    ScreenState& s = State();
    s.width = options.width;
    s.height = options.height;
    s.scale = options.scale;
    s.pixels.assign(size_t(s.width) * s.height, 0);
    // The whole screen starts dirty so the first PresentScreen sends every pixel. The desktop
    // window's rect and pending update cover the same area.
    s.dirty = RECT{0, 0, s.width, s.height};
    Desktop()->rect = RECT{0, 0, s.width, s.height};
    Desktop()->update = Desktop()->rect;
    // Any previous back end is dropped first. headless stays true unless the SDL back end is
    // actually created, and every failure falls through to the head-less back end below.
    s.backend.reset();
    s.headless = true;
    if (!options.headless) {
        const char* failure = nullptr;
        if (!DesktopDisplayPresent()) failure = "no desktop display (DISPLAY and WAYLAND_DISPLAY are unset)";
        else s.backend.reset(CreateSdlBackend(s.width, s.height, s.scale, &failure));
        if (s.backend) s.headless = false;
        else std::fprintf(stderr, "nimbalo: %s; running head-less\n", failure ? failure : "no desktop display");
    }
    if (!s.backend) s.backend.reset(CreateHeadlessBackend());
    if (!s.backend) {
        error = "cannot start the display";
        return false;
    }
    CurrentQueue().isDisplay = true;
    return true;
}

void StopDisplay()
{
    CurrentQueue().isDisplay = false;
    State().backend.reset();
}

bool IsHeadless() { return State().headless; }
int ScreenScale() { return State().scale; }
int ScreenWidth() { return State().width; }
int ScreenHeight() { return State().height; }
uint16_t* ScreenPixels() { return State().pixels.data(); }
int ScreenStride() { return State().width; }

void MarkScreenDirty(const RECT& rect)
{
    ScreenState& s = State();
    // The lock lets several threads mark regions while the display thread presents. Each rectangle
    // is clipped to the screen before it joins the pending union.
    std::lock_guard<std::mutex> lock(s.dirtyLock);
    s.dirty = UnionRects(s.dirty, IntersectRects(rect, RECT{0, 0, s.width, s.height}));
}

void PresentScreen()
{
    ScreenState& s = State();
    RECT dirty;
    {
        std::lock_guard<std::mutex> lock(s.dirtyLock);
        dirty = s.dirty;
        s.dirty = RECT{0, 0, 0, 0};
    }
    if (s.backend && !IsRectEmptyValue(dirty)) s.backend->Present(s.pixels.data(), s.width, s.width, s.height, dirty);
}

void PresentExternalPixels(const std::string& name, const uint8_t* pixels, int stride, int width, int height)
{
    if (State().backend) State().backend->PresentExternal(name, pixels, stride, width, height);
}

void RaiseDisplayWindow()
{
    if (State().backend) State().backend->Raise();
}

bool SetDesktopClipboardText(const std::string& text)
{
    return State().backend && State().backend->SetClipboardText(text);
}

std::optional<std::string> DesktopClipboardText()
{
    return State().backend ? State().backend->ClipboardText() : std::nullopt;
}

void PollDisplayEvents()
{
    if (State().backend) State().backend->Poll();
}

void WaitDisplayEvents(int timeoutMs)
{
    // A script step runs first. When one ran, this call returns at once so the loop handles its
    // effects; otherwise the step may have shortened timeoutMs.
    if (RunScriptStep(&timeoutMs)) return;
    if (State().backend) State().backend->Wait(timeoutMs);
}

void WakeDisplay()
{
    if (State().backend) State().backend->Wake();
}
