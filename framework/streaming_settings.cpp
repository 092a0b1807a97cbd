#include "framework/streaming_settings.h"

#include <atomic>

namespace {
std::atomic<DWORD> preload{kDefaultHttpPreload};
char16_t recentUrls[kRecentUrlCount][MAX_PATH];
}

DWORD ClampHttpPreload(DWORD milliseconds)
{
    return milliseconds < kMinimumHttpPreload ? kMinimumHttpPreload
         : milliseconds > kMaximumHttpPreload ? kMaximumHttpPreload : milliseconds;
}

DWORD HttpPreloadMilliseconds()
{
    return preload.load();
}

void PublishHttpPreload(DWORD milliseconds)
{
    preload.store(ClampHttpPreload(milliseconds));
}

char16_t (&RecentUrls())[kRecentUrlCount][MAX_PATH]
{
    return recentUrls;
}
