// What nimbalo-tool info prints for a video clip (AVI or QuickTime).
#pragma once

#include <string>

// True for a path the clip readers take (by extension).
bool IsClipPath(const std::string& path);

// Prints one tab-separated line: file, format name, width, height, bits per pixel, frame
// count, frame rate, codec, sound format. Returns a tool exit status.
int PrintClipInfo(const std::string& path);
