#include "platform/system/device_rand.h"

#include <atomic>

namespace {
// The classic linear congruential generator of C runtimes, which yields 15 bits per call.
std::atomic<unsigned> state{1};
}

void DeviceSrand(unsigned seed)
{
    state = seed;
}

int DeviceRand()
{
    unsigned next = state.load() * 1103515245u + 12345u;
    state = next;
    return int((next >> 16) & kDeviceRandMax);
}
