#include "platform/system/clock.h"
#include "platform/system/last_error.h"
#include "platform/system/wide_text.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// 1 January 1970 in 100-ns units since 1 January 1601.
constexpr uint64_t kUnixEpoch = 116444736000000000ull;
constexpr uint64_t kTicksPerSecond = 10000000ull;

// Local time zone offset (seconds east of UTC) in effect at a UTC instant.
long OffsetAt(time_t utc)
{
    std::tm local{};
    localtime_r(&utc, &local);
    return local.tm_gmtoff;
}

bool ToTm(const SYSTEMTIME& s, std::tm* tm)
{
    if (s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 || s.wDay > 31 || s.wHour > 23 || s.wMinute > 59 ||
        s.wSecond > 59 || s.wMilliseconds > 999 || s.wYear < 1601 || s.wYear > 30827)
        return false;
    *tm = {};
    tm->tm_year = s.wYear - 1900;
    tm->tm_mon = s.wMonth - 1;
    tm->tm_mday = s.wDay;
    tm->tm_hour = s.wHour;
    tm->tm_min = s.wMinute;
    tm->tm_sec = s.wSecond;
    tm->tm_wday = s.wDayOfWeek;
    return true;
}

SYSTEMTIME FromTm(const std::tm& tm, unsigned milliseconds)
{
    return {WORD(tm.tm_year + 1900), WORD(tm.tm_mon + 1), WORD(tm.tm_wday), WORD(tm.tm_mday), WORD(tm.tm_hour),
            WORD(tm.tm_min), WORD(tm.tm_sec), WORD(milliseconds)};
}

SYSTEMTIME Now(bool local)
{
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    time_t seconds = time_t(ms / 1000);
    std::tm tm{};
    if (local)
        localtime_r(&seconds, &tm);
    else
        gmtime_r(&seconds, &tm);
    return FromTm(tm, unsigned(ms % 1000));
}

// strftime in the user's LC_TIME locale, whatever the program's own locale is.
std::string FormatInUserLocale(const char* format, const std::tm& tm)
{
    locale_t locale = newlocale(LC_TIME_MASK, "", nullptr);
    if (!locale)
        locale = newlocale(LC_TIME_MASK, "C", nullptr);
    char buffer[128];
    size_t n = strftime_l(buffer, sizeof buffer, format, &tm, locale);
    freelocale(locale);
    return std::string(buffer, n);
}

std::string UserTimeFormat()
{
    locale_t locale = newlocale(LC_TIME_MASK, "", nullptr);
    std::string format = locale ? nl_langinfo_l(T_FMT, locale) : "%H:%M:%S";
    if (locale)
        freelocale(locale);
    return format.empty() ? "%H:%M:%S" : format;
}

std::string WithoutSeconds(std::string format)
{
    for (const char* seconds : {":%S", ".%S", "%S"}) {
        size_t at = format.find(seconds);
        if (at != std::string::npos)
            format.erase(at, std::char_traits<char>::length(seconds));
    }
    // %T and %r carry seconds too.
    for (auto [whole, shorter] : {std::pair{"%T", "%H:%M"}, std::pair{"%r", "%I:%M %p"}}) {
        size_t at = format.find(whole);
        if (at != std::string::npos)
            format.replace(at, 2, shorter);
    }
    return format;
}

// The few picture elements a caller may give instead of the locale's format.
std::string ExpandPicture(std::u16string_view picture, const SYSTEMTIME& t)
{
    std::string out;
    size_t i = 0;
    auto run = [&](char16_t c) {
        size_t n = 0;
        while (i + n < picture.size() && picture[i + n] == c)
            ++n;
        return n;
    };
    char number[16];
    while (i < picture.size()) {
        char16_t c = picture[i];
        size_t n = run(c);
        if (c == u'\'') {
            size_t end = picture.find(u'\'', i + 1);
            if (end == std::u16string_view::npos)
                end = picture.size();
            out += WideToUtf8(picture.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        int value = -1, width = int(n);
        switch (c) {
        case u'd': value = t.wDay; break;
        case u'M': value = t.wMonth; break;
        case u'y': value = n <= 2 ? t.wYear % 100 : t.wYear; width = n <= 2 ? 2 : 4; break;
        case u'H': value = t.wHour; break;
        case u'h': value = t.wHour % 12 == 0 ? 12 : t.wHour % 12; break;
        case u'm': value = t.wMinute; break;
        case u's': value = t.wSecond; break;
        default: break;
        }
        if (value >= 0 && n <= 4) {
            std::snprintf(number, sizeof number, "%0*d", width > 2 ? width : (n >= 2 ? 2 : 1), value);
            out += number;
        } else {
            out += WideToUtf8(picture.substr(i, n));
        }
        i += n;
    }
    return out;
}

int CopyOut(const std::string& text, LPWSTR out, int capacity)
{
    std::u16string wide = Utf8ToWide(text);
    int needed = int(wide.size()) + 1;
    if (capacity == 0)
        return needed;
    if (!out || capacity < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(wide.begin(), wide.end(), out);
    out[wide.size()] = 0;
    return needed;
}

int FormatPart(const SYSTEMTIME* time, LPCWSTR picture, const char* localeFormat, LPWSTR out, int capacity)
{
    SYSTEMTIME t = time ? *time : Now(true);
    std::tm tm{};
    if (!ToTm(t, &tm)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string text = picture ? ExpandPicture(std::u16string_view(picture, WideLength(picture)), t)
                               : FormatInUserLocale(localeFormat, tm);
    return CopyOut(text, out, capacity);
}

}  // namespace

uint64_t FileTimeToUint64(const FILETIME& time)
{
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME Uint64ToFileTime(uint64_t value)
{
    return {DWORD(value), DWORD(value >> 32)};
}

FILETIME FileTimeFromUnix(time_t seconds, long nanoseconds)
{
    // File systems keep dates a file time cannot hold (before 1601, after 30827): those are
    // unknown, as a zero time.
    constexpr int64_t kFirstSecond = -int64_t(kUnixEpoch / kTicksPerSecond);
    constexpr int64_t kLastSecond = (INT64_MAX - int64_t(kUnixEpoch)) / int64_t(kTicksPerSecond) - 1;
    if (int64_t(seconds) < kFirstSecond || int64_t(seconds) > kLastSecond) return Uint64ToFileTime(0);
    int64_t ticks = int64_t(seconds) * int64_t(kTicksPerSecond) + nanoseconds / 100 + int64_t(kUnixEpoch);
    return Uint64ToFileTime(ticks < 0 ? 0 : uint64_t(ticks));
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    uint64_t x = FileTimeToUint64(*a), y = FileTimeToUint64(*b);
    return x < y ? -1 : x > y ? 1 : 0;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local)
{
    uint64_t value = FileTimeToUint64(*utc);
    time_t seconds = time_t((int64_t(value) - int64_t(kUnixEpoch)) / int64_t(kTicksPerSecond));
    *local = Uint64ToFileTime(value + uint64_t(int64_t(OffsetAt(seconds)) * int64_t(kTicksPerSecond)));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc)
{
    uint64_t value = FileTimeToUint64(*local);
    time_t guess = time_t((int64_t(value) - int64_t(kUnixEpoch)) / int64_t(kTicksPerSecond));
    long offset = OffsetAt(guess - OffsetAt(guess));
    *utc = Uint64ToFileTime(value - uint64_t(int64_t(offset) * int64_t(kTicksPerSecond)));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out)
{
    uint64_t value = FileTimeToUint64(*time);
    if (value >= 0x8000000000000000ull) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t sinceUnix = int64_t(value) - int64_t(kUnixEpoch);
    int64_t seconds = sinceUnix / int64_t(kTicksPerSecond);
    int64_t rest = sinceUnix % int64_t(kTicksPerSecond);
    if (rest < 0) {
        rest += kTicksPerSecond;
        --seconds;
    }
    time_t t = time_t(seconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm))
        return FALSE;
    *out = FromTm(tm, unsigned(rest / 10000));
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out)
{
    std::tm tm{};
    if (!ToTm(*time, &tm)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    time_t seconds = timegm(&tm);
    *out = FileTimeFromUnix(seconds, long(time->wMilliseconds) * 1000000);
    return TRUE;
}

void GetLocalTime(SYSTEMTIME* time)
{
    *time = Now(true);
}

void GetSystemTime(SYSTEMTIME* time)
{
    *time = Now(false);
}

DWORD GetTickCount()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

int GetDateFormatW(LCID, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int capacity)
{
    return FormatPart(time, format, (flags & DATE_LONGDATE) ? "%A, %e %B %Y" : "%x", out, capacity);
}

int GetTimeFormatW(LCID, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int capacity)
{
    std::string localeFormat = UserTimeFormat();
    if (flags & TIME_FORCE24HOURFORMAT)
        localeFormat = "%H:%M:%S";
    if (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS))
        localeFormat = WithoutSeconds(localeFormat);
    return FormatPart(time, format, localeFormat.c_str(), out, capacity);
}
