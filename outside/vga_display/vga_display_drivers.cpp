/*
 * Registers one display driver per kCards entry under that entry's driver library name. When a
 * driver opens, it binds the surface to an external monitor of the card's fixed size, and each
 * present call names that monitor back to the platform.
 */
#include "outside/vga_display/vga_display_drivers.h"

#include "platform/display/external_display.h"
#include "platform/gdi/gdi.h"

#include <string>

namespace {

struct Card {
    const char16_t* driver;
    const char* monitor;
    int width, height;
};

constexpr Card kCards[] = {
    {u"PresentertoGo.dll", "Margi VGA", 640, 480},
    {u"PCARDVGA.DLL", "Voyager VGA", 800, 600},
};

}  // namespace

void RegisterVgaDisplayDrivers()
{
    for (const Card& card : kCards) {
        RegisterDisplayDriver(card.driver, [card](DisplayDriverSurface& surface) {
            surface.target = ExternalDisplaySurface(card.monitor, card.width, card.height);
            // If the monitor cannot be opened, the driver fails before the surface gets a size or
            // a present callback.
            if (!surface.target) return false;
            surface.width = card.width;
            surface.height = card.height;
            const std::string monitor = card.monitor;
            surface.present = [monitor](const RECT&) { PresentExternalDisplay(monitor); };
            return true;
        });
    }
}
