// The desktop back end: an SDL2 window titled "Nimbalo" showing the screen at an integer zoom.
// Only changed areas are copied to the window, and waiting blocks in SDL's event wait, so an
// idle program uses no processor time. The mouse is the stylus; F5 is the Action button.
#include "platform/display/display_backend.h"
#include "platform/window/input_events.h"
#include "platform/window/main_window.h"
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

// The host key that acts as the handheld's Action button.
constexpr SDL_Keycode kActionKey = SDLK_F5;

int VirtualKeyOf(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + int(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + int(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12 && key != kActionKey) return VK_F1 + int(key - SDLK_F1);
    switch (key) {
    case kActionKey:
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    default: return 0;
    }
}

// UTF-8 text from the keyboard to UTF-16 characters.
void InjectUtf8(const char* text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        char32_t c = *s;
        int extra = 0;
        if (c >= 0xF0) { c &= 0x07; extra = 3; }
        else if (c >= 0xE0) { c &= 0x0F; extra = 2; }
        else if (c >= 0xC0) { c &= 0x1F; extra = 1; }
        ++s;
        for (; extra > 0 && (*s & 0xC0) == 0x80; --extra, ++s) c = (c << 6) | (*s & 0x3F);
        if (c >= 0x10000) {
            InjectChar(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            InjectChar(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else if (c >= 0x20) {
            InjectChar(char16_t(c));
        }
    }
}

class SdlBackend : public DisplayBackend {
public:
    SdlBackend(int width, int height, int scale) : width_(width), height_(height), scale_(scale) {}
    ~SdlBackend() override
    {
        for (auto& [name, window] : externalWindows_) SDL_DestroyWindow(window);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const char** failure)
    {
        // The window's own framebuffer is all a 16-bit screen needs; asking for an accelerated
        // one starts a whole renderer (seconds on a machine without a GPU).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *failure = SDL_GetError();
            return false;
        }
        wakeEvent_ = SDL_RegisterEvents(1);
        window_ = SDL_CreateWindow("Nimbalo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_ * scale_,
                                   height_ * scale_, SDL_WINDOW_SHOWN);
        if (!window_ || wakeEvent_ == Uint32(-1)) {
            *failure = SDL_GetError();
            return false;
        }
        // Ignore events nobody uses, so they cannot wake the idle wait.
        SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);
        SDL_EventState(SDL_FINGERMOTION, SDL_IGNORE);
        return true;
    }

    void Present(const uint16_t* pixels, int stride, int width, int height, const RECT& dirty) override
    {
        pixels_ = pixels;
        stride_ = stride;
        (void)width;
        (void)height;
        Copy(dirty);
    }

    void Poll() override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Handle(event);
    }

    void Wait(int timeoutMs) override
    {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeoutMs < 0 ? -1 : timeoutMs)) {
            Handle(event);
            Poll();
        }
    }

    void Wake() override
    {
        SDL_Event event{};
        event.type = wakeEvent_;
        SDL_PushEvent(&event);
    }

    void Raise() override
    {
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }

    // Each external monitor gets a desktop window of its own size, made when first drawn on.
    void PresentExternal(const std::string& name, const uint8_t* pixels, int stride, int width, int height) override
    {
        SDL_Window*& window = externalWindows_[name];
        if (!window) {
            const std::string title = "Nimbalo - " + name + " " + std::to_string(width) + " x " + std::to_string(height);
            window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                      SDL_WINDOW_SHOWN);
            if (!window) return;
            SDL_RaiseWindow(window_);
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return;
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        const int rows = std::min(height, surface->h), columns = std::min(width, surface->w);
        for (int y = 0; y < rows; ++y) {
            const uint8_t* source = pixels + size_t(y) * size_t(stride);
            auto* row = reinterpret_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
            for (int x = 0; x < columns; ++x) {
                const Uint32 value = SDL_MapRGB(surface->format, source[3 * x + 2], source[3 * x + 1], source[3 * x]);
                std::memcpy(row + size_t(x) * surface->format->BytesPerPixel, &value, surface->format->BytesPerPixel);
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window);
    }

    bool SetClipboardText(const std::string& text) override { return SDL_SetClipboardText(text.c_str()) == 0; }

    std::optional<std::string> ClipboardText() override
    {
        if (!SDL_HasClipboardText()) return std::nullopt;
        char* text = SDL_GetClipboardText();
        if (!text) return std::nullopt;
        std::string result = text;
        SDL_free(text);
        return result;
    }

private:
    void Copy(const RECT& dirty)
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || !pixels_) return;
        const RECT r{std::max<LONG>(dirty.left, 0), std::max<LONG>(dirty.top, 0), std::min<LONG>(dirty.right, width_),
                     std::min<LONG>(dirty.bottom, height_)};
        if (r.right <= r.left || r.bottom <= r.top) return;
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        const SDL_PixelFormat* f = surface->format;
        for (int y = r.top; y < r.bottom; ++y) {
            const uint16_t* source = pixels_ + size_t(y) * stride_;
            for (int sy = 0; sy < scale_; ++sy) {
                const int ty = y * scale_ + sy;
                if (ty >= surface->h) break;
                auto* row = reinterpret_cast<uint8_t*>(surface->pixels) + size_t(ty) * surface->pitch;
                for (int x = r.left; x < r.right; ++x) {
                    const uint16_t p = source[x];
                    const Uint8 red = Uint8(((p >> 11) << 3) | (p >> 13));
                    const Uint8 green = Uint8((((p >> 5) & 63) << 2) | (((p >> 5) & 63) >> 4));
                    const Uint8 blue = Uint8(((p & 31) << 3) | ((p & 31) >> 2));
                    const Uint32 value = SDL_MapRGB(f, red, green, blue);
                    for (int sx = 0; sx < scale_; ++sx) {
                        const int tx = x * scale_ + sx;
                        if (tx >= surface->w) break;
                        if (f->BytesPerPixel == 4) reinterpret_cast<Uint32*>(row)[tx] = value;
                        else if (f->BytesPerPixel == 2) reinterpret_cast<Uint16*>(row)[tx] = Uint16(value);
                        else std::memcpy(row + tx * f->BytesPerPixel, &value, f->BytesPerPixel);
                    }
                }
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_Rect area{int(r.left) * scale_, int(r.top) * scale_, int(r.right - r.left) * scale_, int(r.bottom - r.top) * scale_};
        SDL_UpdateWindowSurfaceRects(window_, &area, 1);
    }

    void Handle(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) InjectPen(PenAction::Down, event.button.x / scale_, event.button.y / scale_);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.state & SDL_BUTTON_LMASK) InjectPen(PenAction::Move, event.motion.x / scale_, event.motion.y / scale_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) InjectPen(PenAction::Up, event.button.x / scale_, event.button.y / scale_);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            InjectKey(VirtualKeyOf(event.key.keysym.sym), event.type == SDL_KEYDOWN, event.key.repeat != 0);
            break;
        case SDL_TEXTINPUT: InjectUtf8(event.text.text); break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window_)) break;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                Copy(RECT{0, 0, width_, height_});
            // With an external monitor's window open, closing the main one is not the last
            // window closing, so SDL sends no quit of its own.
            if (event.window.event == SDL_WINDOWEVENT_CLOSE && !externalWindows_.empty()) RequestProgramClose();
            break;
        case SDL_QUIT:
            // Closing the desktop window ends the program the way the handheld's Exit does.
            RequestProgramClose();
            break;
        default: break;
        }
    }

    int width_, height_, scale_;
    SDL_Window* window_ = nullptr;
    std::map<std::string, SDL_Window*> externalWindows_;
    Uint32 wakeEvent_ = 0;
    const uint16_t* pixels_ = nullptr;
    int stride_ = 0;
};

}  // namespace

DisplayBackend* CreateSdlBackend(int width, int height, int scale, const char** failure)
{
    auto* backend = new SdlBackend(width, height, scale);
    if (!backend->Open(failure)) {
        delete backend;
        return nullptr;
    }
    return backend;
}
