// The misbehaving test plug-ins (fake_plugin.cpp): which one a library is, and the flaws the
// liar can be asked for by the first byte of the file it loads.
#pragma once

#include <cstdint>

// Which library is being built (FAKE_PLUGIN is one of these).
#define FAKE_PLUGIN_Liar 1         // answers loads with flawed pictures
#define FAKE_PLUGIN_OldVersion 2   // RGetVersion answers 100
#define FAKE_PLUGIN_NoLoad 3       // lacks RLoadImage
#define FAKE_PLUGIN_BrokenTable 4  // a format row without a display name
#define FAKE_PLUGIN_Minimal 5      // only the required exports

enum class LiarFlaw : uint8_t {
    kNone,               // an honest 8 × 4 24-bit picture
    kImageSize,          // header image size one row's worth too large
    kWidth,              // header wider than the DIB section
    kTopDown,            // negative height
    kForeignPixels,      // pixel pointer not the DIB section's memory
    kNoBitmap,           // success without a bitmap
    kFrameSource,        // a frame source only the program's readers may make
    kNoFrames,           // frame count 0
    kDepth,              // 7 bits per pixel
    kMovedRecord,        // success, but the window/level pointer, path and format text overwritten
    kFailsKeepingImage,  // error 11 with the picture still allocated
    kNoImage,            // success with nothing
};
