// Grey DICOM samples and the window/level record: reading stored values out of a frame, filling
// the record's data fields from the file, and the table that turns stored values into the 256
// display levels of the loaded image.
//
// Units: the data range (minimum, maximum) is in stored values, as they are in the file; the
// window (centre, width, their defaults, the slider range) is in the file's output units, which
// the record's rescale intercept turns back into stored values when the thresholds are made. The
// record knows no slope, so a file with a slope other than 1 gets its window in stored values
// and a neutral rescale.
#pragma once

#include "adjust/window_level_state.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct GreySampleLayout {
    int bitsAllocated = 16;  // 8 or 16
    int bitsStored = 16;
    int highBit = 15;
    bool isSigned = false;
};

// True for a layout the reader can take apart: 8 or 16 bits allocated, 1 … allocated bits
// stored, and the high bit placing them inside the allocated bits.
bool GreyLayoutValid(const GreySampleLayout& layout);

// Stored value `index` of a frame (native byte order), masked to the stored bits and sign
// extended when the samples are signed.
int32_t ReadGreySample(const uint8_t* frame, size_t index, const GreySampleLayout& layout);

// What the file says about its window and rescale.
struct FileWindow {
    bool present = false;  // the file names a window centre and a positive width
    double centre = 0.0;
    double width = 0.0;
    double intercept = 0.0;
    double slope = 1.0;
};

// Fills the record's sample description, rescale, data range, default window (the file's, or
// the whole data range when it names none) and slider range.
void FillDataFields(WindowLevelState& state, const GreySampleLayout& layout, int32_t minimum, int32_t maximum,
                    const FileWindow& file);

// Display level of every stored value from `minimum` to `maximum`: raw records map the data
// range, records with a window use it, others the default window; then MONOCHROME1 pictures
// (`inverted`) and the record's negative switch invert the levels.
std::vector<uint8_t> BuildDisplayTable(const WindowLevelState& state, int32_t minimum, int32_t maximum, bool inverted);
