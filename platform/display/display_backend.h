// The seam between the window manager and the screen's back end (SDL2 or head-less), chosen
// once by StartDisplay. Only the display thread polls and waits; any thread may wake it.
#pragma once

#include "platform/win_types.h"

#include <optional>
#include <string>

// Takes the desktop events that are already waiting and turns them into input.
void PollDisplayEvents();
// Blocks until an event, a wake-up or `timeoutMs` (negative: no limit). Scripted input runs
// here, when the display thread has nothing else to do.
void WaitDisplayEvents(int timeoutMs);
void WakeDisplay();

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual void Present(const uint16_t* pixels, int stride, int width, int height, const RECT& dirty) = 0;
    virtual void Poll() = 0;
    virtual void Wait(int timeoutMs) = 0;
    virtual void Wake() = 0;
    virtual void Raise() {}
    // An external monitor's picture (blue, green, red, rows from the top); a back end without
    // a desktop shows nothing.
    virtual void PresentExternal(const std::string&, const uint8_t*, int, int, int) {}
    // The desktop's clipboard, for back ends that have one.
    virtual bool SetClipboardText(const std::string&) { return false; }
    virtual std::optional<std::string> ClipboardText() { return std::nullopt; }
};

DisplayBackend* CreateSdlBackend(int width, int height, int scale, const char** failure);
DisplayBackend* CreateHeadlessBackend();

// Scripted input: called by WaitDisplayEvents before it blocks. Returns true when a step ran
// (the caller looks at its queue again); otherwise lowers *timeoutMs to when it wants to be
// asked again.
bool RunScriptStep(int* timeoutMs);
