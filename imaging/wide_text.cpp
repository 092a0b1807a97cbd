#include "imaging/wide_text.h"

#include <algorithm>

void CopyWide(WCHAR* destination, size_t capacity, std::u16string_view source)
{
    if (!destination || capacity == 0) return;
    const size_t n = std::min(source.size(), capacity - 1);
    std::copy_n(source.data(), n, destination);
    destination[n] = 0;
}
