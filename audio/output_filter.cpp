#include "audio/output_filter.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/audio_result.h"

namespace {

struct OutputFilter {
    std::vector<int16_t> silence;
};

int Create(void** instance)
{
    *instance = new OutputFilter;
    return AUDIO_OK;
}

void Destroy(void* instance)
{
    delete static_cast<OutputFilter*>(instance);
}

// A high byte of 0x80 means -32768 .. -32513. Checked without an early exit so the loop runs
// on whole vectors.
bool HasExtremeNegative(const int16_t* samples, int count)
{
    bool found = false;
    for (int i = 0; i < count; ++i)
        found |= samples[i] < -32512;
    return found;
}

int Write(void* instance, AudioStage* next, const void* samples, int bytes)
{
    const int count = bytes / 2;
    if (!HasExtremeNegative(static_cast<const int16_t*>(samples), count))
        return AudioStageWrite(next, samples, bytes);
    auto* filter = static_cast<OutputFilter*>(instance);
    filter->silence.assign(size_t(count), 0);
    return AudioStageWrite(next, filter->silence.data(), count * 2);
}

}  // namespace

const AudioFilterModule kOutputFilter = {"Output Filter", Create, Destroy, Write, {nullptr, nullptr}};
