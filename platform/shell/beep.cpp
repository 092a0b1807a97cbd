// MessageBeep: a short tone of its own on the desktop, nothing head-less. It sounds beside the
// wave-out device, so a beep never disturbs a clip or a sound that plays.
#include "platform/shell/shell.h"

#include "platform/display/screen.h"
#include "platform/sound/sound_backend.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 22050;
std::atomic<int> gBeeps{0};

// Two short notes with soft edges: high and rising for information, low for errors.
std::vector<int16_t> Tone(UINT type)
{
    const bool error = type == MB_ICONHAND_SOUND;
    const double notes[2] = {error ? 330.0 : 880.0, error ? 262.0 : 1175.0};
    const int noteSamples = kRate * 70 / 1000;
    std::vector<int16_t> samples;
    for (double frequency : notes)
        for (int i = 0; i < noteSamples; ++i) {
            const double edge = std::min(1.0, std::min(i, noteSamples - i) / (kRate * 0.008));
            samples.push_back(int16_t(9000 * edge * std::sin(2 * M_PI * frequency * i / kRate)));
        }
    return samples;
}

}  // namespace

BOOL MessageBeep(UINT type)
{
    ++gBeeps;
    if (!IsHeadless()) PlaySystemSound(Tone(type), kRate);
    return TRUE;
}

int BeepCount() { return gBeeps; }
