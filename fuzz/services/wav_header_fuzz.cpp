// WAV files come from anywhere: sound notes, albums, the user's folders.
#include "platform/sound/wav_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WavSound sound;
    if (!ParseWavFile(data, size, &sound))
        return 0;
    // The samples must lie inside the input and hold whole frames.
    if (sound.samples < data || sound.samples + sound.size > data + size || sound.size % sound.format.BytesPerFrame())
        std::abort();
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < sound.size; ++i)
        sum = uint8_t(sum + sound.samples[i]);
    return 0;
}
