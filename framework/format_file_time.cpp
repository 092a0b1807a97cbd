#include "framework/format_file_time.h"
#include "platform/system/wide_format.h"

namespace {

constexpr int kDateCapacity = 20;  // 19 characters and the terminator
constexpr int kTimeCapacity = 9;   // 8 characters and the terminator

}  // namespace

std::u16string FormatFileTime(const FILETIME& time, bool withTimeOfDay)
{
    if (time.dwLowDateTime == 0 && time.dwHighDateTime == 0)
        return {};
    FILETIME local;
    SYSTEMTIME t;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &t))
        return {};
    char16_t text[kDateCapacity];
    std::u16string out;
    if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, text, kDateCapacity) > 0)
        out = text;
    else
        out = FormatWide(u"%02d/%02d/%02d", t.wDay, t.wMonth, t.wYear % 100);
    if (!withTimeOfDay)
        return out;
    if (GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, text, kTimeCapacity) > 0)
        return out + u" " + text;
    return out + FormatWide(u" %02d:%02d", t.wHour, t.wMinute);
}
