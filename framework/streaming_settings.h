// Settings the streaming code reads while it works: the playback preload and the four recent
// web addresses. The settings store fills them at start and saves them at shutdown; the
// address dialog and the link-file reader change them in between.
#pragma once

#include "platform/win_types.h"

constexpr int kRecentUrlCount = 4;
constexpr DWORD kMinimumHttpPreload = 100;
constexpr DWORD kMaximumHttpPreload = 10000;
constexpr DWORD kDefaultHttpPreload = 1000;

// Milliseconds of playback fetched before a streamed clip starts, 100 … 10000.
DWORD HttpPreloadMilliseconds();
void PublishHttpPreload(DWORD milliseconds);  // clamps into the range
DWORD ClampHttpPreload(DWORD milliseconds);

// Most recent first; each 260 characters, empty when unused. Used by the user-interface thread.
char16_t (&RecentUrls())[kRecentUrlCount][MAX_PATH];
