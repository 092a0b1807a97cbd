// The window/level record every loaded image carries: data range, the window (centre and width)
// mapping data values onto 256 display levels, the false-colour palette and the negative switch.
// Its 352-byte byte layout is shared with image plug-ins, so it is only ever moved in or out
// through SerializeWindowLevelState / ParseWindowLevelState, never as a raw struct.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kWindowLevelStateSize = 352;
constexpr int kNoFalseColourPalette = -1;

struct WindowLevelState {
    int16_t bitsAllocated = 8;
    int16_t bitsStored = 8;
    int16_t highBit = 7;
    int16_t signedSamples = 0;
    uint8_t reserved8[6] = {};
    int16_t samplesPerPixel = 1;
    uint8_t reserved16[4] = {};
    uint8_t negative = 0;
    uint8_t applied = 0;  // the settings are already in the pixel data
    uint8_t raw = 0;      // caller wants the data unwindowed
    uint8_t reserved23 = 0;
    uint8_t valueTable[256] = {};  // display level of each palette entry of an 8-bit image
    float rescaleIntercept = 0.0f;
    float rescaleSlope = 1.0f;
    float windowScale = 0.0f;
    int32_t dataMin = 0;
    int32_t dataMax = 255;
    int32_t centre = 0;  // L
    int32_t width = 0;   // W; 0 = no window
    int32_t defaultCentre = 128;
    int32_t defaultWidth = 256;
    int32_t invertedGrey = 0;
    int32_t reserved320 = 1;
    int32_t sliderLow = 0;
    int32_t sliderHigh = 255;
    int32_t lowThreshold = 0;
    int32_t highThreshold = 0;
    int32_t reserved340 = 0;
    int32_t reserved344 = 0;
    int32_t paletteIndex = kNoFalseColourPalette;
};

// Writes the record in its little-endian 352-byte layout.
void SerializeWindowLevelState(const WindowLevelState& state, uint8_t out[kWindowLevelStateSize]);

// Reads a record from its 352-byte layout; false (and `state` untouched) when `size` is short.
bool ParseWindowLevelState(const uint8_t* bytes, size_t size, WindowLevelState& state);
