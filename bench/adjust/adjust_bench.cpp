// The adjustment dialogs' costs while the pen drags a thumb: from the track bar's WM_HSCROLL to
// the repainted canvas (preview squares and histogram) of Adjust Colors and to the repainted
// preview of Set Contrast & Brightness, on a 2048 x 2048 8-bit picture; then the histogram of a
// 4000 x 3000 picture at 24 and 8 bits beside a memcpy of its pixels.
// usage: bench_adjust [REPEATS]
#include "adjust/dialogs/adjust_colors_dialog.h"
#include "adjust/dialogs/contrast_brightness_dialog.h"
#include "adjust/dialogs/histogram.h"
#include "bench/grainy_picture.h"
#include "bench/median_time.h"
#include "platform/display/screen.h"
#include "resources/program_resources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One thumb step: the track bar moves and tells its dialog, which repaints before returning.
double SliderStep(int repeats, HWND dialog, int sliderId, int low, int high)
{
    HWND slider = GetDlgItem(dialog, sliderId);
    return MedianMicroseconds(repeats, [&](int i) {
        const int position = low + i % (high - low);
        SendMessage(slider, TBM_SETPOS, TRUE, position);
        SendMessage(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
    });
}

}  // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(11, std::atoi(argv[1])) : 301;
    DisplayOptions options;
    options.headless = true;
    std::string error;
    if (!StartDisplay(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    RegisterProgramResources(nullptr);

    DibImage scan = MakeGrainyPicture(8, 2048, 2048);
    WindowLevelState state;
    state.paletteIndex = 2;
    auto* adjust = new AdjustColorsDlg(nullptr, scan, state);  // a modeless dialog deletes itself
    if (!adjust->CreateModeless()) return 1;
    ShowWindow(*adjust, SW_SHOW);
    UpdateWindow(*adjust);
    const double window = SliderStep(repeats, *adjust, 17514, 1, 255);
    const double level = SliderStep(repeats, *adjust, 17516, 0, 255);
    DestroyWindow(*adjust);
    auto* contrast = new ContrastBrightnessDlg(nullptr, scan);
    if (!contrast->CreateModeless()) return 1;
    ShowWindow(*contrast, SW_SHOW);
    UpdateWindow(*contrast);
    const double contrastStep = SliderStep(repeats, *contrast, 17361, -100, 100);
    DestroyWindow(*contrast);
    ReleaseImage(scan);
    std::printf("adjustment dialogs on a 2048 x 2048 8-bit picture, track bar step to repainted canvas, median of %d\n",
                repeats);
    std::printf("  Adjust Colors W step %8.1f us   L step %8.1f us   Contrast step %8.1f us   (aim: below 16000 us)\n",
                window, level, contrastStep);

    const int histogramRepeats = std::max(11, repeats / 10);
    std::printf("histogram of a 4000 x 3000 picture, median of %d\n", histogramRepeats);
    for (int depth : {24, 8}) {
        DibImage picture = MakeGrainyPicture(depth, 4000, 3000);
        const size_t bytes = size_t(ImageStride(picture)) * 3000;
        std::vector<BYTE> copy(bytes);
        const double memcpyTime = MedianMicroseconds(histogramRepeats, [&](int i) {
            picture.bits[size_t(i) % bytes] ^= 1;
            std::memcpy(copy.data(), picture.bits, bytes);
        });
        uint64_t sink = 0;
        const double histogramTime = MedianMicroseconds(histogramRepeats, [&](int) { sink += ComputeHistogram(picture)[7]; });
        std::printf("  %2d-bit: histogram %8.1f us   memcpy of its %zu bytes %8.1f us   ratio %.2f (aim: within 2)%s\n",
                    depth, histogramTime, bytes, memcpyTime, histogramTime / memcpyTime, sink == 1 ? " " : "");
        ReleaseImage(picture);
    }
    StopDisplay();
    return 0;
}
