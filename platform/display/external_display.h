// External monitors, as the VGA adapters' display drivers reach them: each a 24-bit picture of
// its own size that lives until the program ends. The SDL back end shows each in a desktop
// window of its own; head-less runs keep them in memory, and scripts can save the one last
// drawn on (the script step `vgashot FILE.png`).
#pragma once

#include <string>

struct DibSection;

// The monitor `name` at `width` × `height` (made black on first use; later calls give the same
// one). Null when memory is short.
DibSection* ExternalDisplaySurface(const std::string& name, int width, int height);
// Shows what was drawn on the monitor.
void PresentExternalDisplay(const std::string& name);
// Saves the monitor last drawn on as a PNG file; false when there is none or it cannot be written.
bool SaveExternalDisplayPng(const char* path);
