// The lower part of the Adjust Colors canvas: the histogram along the L track bar's span, the
// window shaded around it, the transfer line, the centre and the span's ends.
#pragma once

#include "adjust/dialogs/histogram.h"
#include "adjust/dialogs/window_level_choice.h"
#include "view/back_buffer.h"

struct HistogramChart {
    RECT area{};                      // in the canvas
    const Histogram* bins = nullptr;  // flattened
    uint64_t maximum = 0;             // the bar scale; 0 draws no bars
    const WindowLevelState* state = nullptr;
    WindowLevelChoice choice;
    const std::array<BYTE, 256>* levels = nullptr;  // PreviewLevels of the choice
    const RGBQUAD* palette = nullptr;  // the colours of 8-bit pictures; null: grey levels
};

void DrawHistogramChart(BackBuffer& canvas, const HistogramChart& chart);
