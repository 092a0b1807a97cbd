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

bool HasExtremeNegative(const int16_t* samples, int count)
{
    for (int i = 0; i < count; ++i)
        if ((uint16_t(samples[i]) >> 8) == 0x80)
            return true;
    return false;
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
