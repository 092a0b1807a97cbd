/*
 * Keeps the recent list in RecentUrls' fixed MAX_PATH slots, newest first, and the last entered
 * address in a function-local static.
 */
#include "net/recent_addresses.h"

#include "framework/streaming_settings.h"

#include <algorithm>

void RememberAddress(std::u16string_view address)
{
    if (address.empty()) return;
    auto& urls = RecentUrls();
    // Cut to MAX_PATH - 1 characters so the slot keeps a terminating zero.
    const std::u16string_view kept = address.substr(0, MAX_PATH - 1);
    int found = kRecentUrlCount - 1;  // a new address takes the oldest one's place
    for (int i = 0; i < kRecentUrlCount; ++i)
        if (kept == urls[i]) found = i;
    // Slots 0 … found-1 move down one: an address found in slot 2 shifts slots 0 and 1 into 1 and
    // 2.
    for (int i = found; i > 0; --i) std::copy(urls[i - 1], urls[i - 1] + MAX_PATH, urls[i]);
    std::fill(urls[0], urls[0] + MAX_PATH, u'\0');
    std::copy(kept.begin(), kept.end(), urls[0]);
}

std::u16string& LastEnteredAddress()
{
    static std::u16string address;
    return address;
}
