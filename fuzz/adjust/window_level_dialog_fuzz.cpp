// The Adjust Colors dialog starts from a window/level record that image plug-ins fill and albums
// carry, which are outside input: any record, any stored choice and any histogram must give
// track bar spans, preview levels and a histogram chart without a division by zero, an
// overflow or a pixel written outside the canvas.
#include "adjust/dialogs/histogram_chart.h"
#include "adjust/dialogs/window_level_choice.h"
#include "adjust/false_colour_palette.h"
#include "fuzz/fuzz_input.h"

#include <cstdint>
#include <cstring>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t record[kWindowLevelStateSize] = {};
    const size_t recordBytes = size < sizeof(record) ? size : sizeof(record);
    std::memcpy(record, data, recordBytes);
    data += recordBytes;
    size -= recordBytes;
    WindowLevelState state;
    ParseWindowLevelState(record, sizeof(record), state);

    WindowLevelChoice stored;
    stored.centre = Take<int32_t>(data, size);
    stored.width = Take<int32_t>(data, size);
    stored.palette = Take<int32_t>(data, size);
    stored.negative = Take<uint8_t>(data, size) & 1;
    const WindowLevelSpans spans = SpansOf(state);
    if (spans.Span() < 0) __builtin_trap();
    const WindowLevelChoice choices[] = {InitialChoice(state), ClampedChoice(stored, spans),
                                         ClampedChoice(AutoChoice(state, stored), spans), OriginalChoice(state)};

    Histogram bins{};
    for (uint64_t& count : bins) count = Take<uint32_t>(data, size);
    const uint64_t maximum = FlattenPeaks(bins);
    const uint16_t height = 126 + Take<uint8_t>(data, size) % 100;

    // Every choice gets its levels and palette, but only the one the input picks is drawn: the
    // drawing, its text above all, is most of a run's cost, and every choice reaches the same
    // drawing code.
    static BackBuffer canvas;
    canvas.Create(240, 320);
    const size_t drawn = Take<uint8_t>(data, size) % std::size(choices);
    RGBQUAD palette[256];
    for (size_t i = 0; i < std::size(choices); ++i) {
        const WindowLevelChoice& choice = choices[i];
        const std::array<BYTE, 256> levels = PreviewLevels(state, choice);
        BuildFalseColourPalette(palette, choice.palette);
        if (i != drawn) continue;
        HistogramChart chart;
        chart.area = RECT{0, 126, 232, height};
        chart.bins = &bins;
        chart.maximum = maximum;
        chart.state = &state;
        chart.choice = choice;
        chart.levels = &levels;
        chart.palette = (choice.palette & 1) ? palette : nullptr;
        DrawHistogramChart(canvas, chart);
    }
    return 0;
}
