#include "platform/display/external_display.h"

#include "platform/display/display_backend.h"
#include "platform/display/screen.h"
#include "platform/gdi/dib_section.h"
#include "platform/gdi/gdi.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct Monitors {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<DibSection>> surfaces;  // kept for the whole run, like the hardware
    std::string lastDrawn;
};

Monitors& State()
{
    static Monitors monitors;
    return monitors;
}

}  // namespace

DibSection* ExternalDisplaySurface(const std::string& name, int width, int height)
{
    Monitors& m = State();
    std::lock_guard<std::mutex> lock(m.lock);
    std::unique_ptr<DibSection>& surface = m.surfaces[name];
    if (!surface) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        surface.reset(DibSectionFromHandle(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0)));
        if (surface) surface->stock = true;  // never deleted by a driver's DeleteObject
    }
    return surface.get();
}

void PresentExternalDisplay(const std::string& name)
{
    DibSection* surface = nullptr;
    {
        Monitors& m = State();
        std::lock_guard<std::mutex> lock(m.lock);
        const auto found = m.surfaces.find(name);
        if (found == m.surfaces.end() || !found->second) return;
        surface = found->second.get();
        m.lastDrawn = name;
    }
    PresentExternalPixels(name, surface->bits.data(), surface->stride, surface->header.biWidth,
                          -surface->header.biHeight);
}

bool SaveExternalDisplayPng(const char* path)
{
    DibSection* surface = nullptr;
    {
        Monitors& m = State();
        std::lock_guard<std::mutex> lock(m.lock);
        const auto found = m.surfaces.find(m.lastDrawn);
        if (found == m.surfaces.end() || !found->second) return false;
        surface = found->second.get();
    }
    return SaveBgrPng(path, surface->bits.data(), surface->stride, surface->header.biWidth, -surface->header.biHeight);
}
