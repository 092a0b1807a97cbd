// Time as the handheld's system gives it: file times in 100-ns units since 1 January 1601 (UTC),
// calendar times broken down, a millisecond tick count, and the user's short date and time
// formats.
#pragma once

#include "platform/win_types.h"

#include <ctime>

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;      // 1..12
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

uint64_t FileTimeToUint64(const FILETIME& time);
FILETIME Uint64ToFileTime(uint64_t value);
// A host time (seconds and nanoseconds since 1970, UTC) as a file time.
FILETIME FileTimeFromUnix(time_t seconds, long nanoseconds);

LONG CompareFileTime(const FILETIME* a, const FILETIME* b);  // -1, 0 or 1
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);
BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out);
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out);
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
// Milliseconds since an arbitrary start; wraps after 49.7 days as the device's counter does.
DWORD GetTickCount();

using LCID = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr DWORD DATE_SHORTDATE = 0x0001;
constexpr DWORD DATE_LONGDATE = 0x0002;
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x0001;
constexpr DWORD TIME_NOSECONDS = 0x0002;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x0008;

// Formats a date (or the current local date when `time` is null) by the locale of the user's
// environment (LC_TIME). With a format text, only "d", "dd", "M", "MM", "yy", "yyyy" and quoted
// literals are understood. Returns the characters written including the terminating zero, or
// the size needed when `capacity` is 0; 0 with ERROR_INSUFFICIENT_BUFFER when it does not fit.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int capacity);
// The same for the time of day; TIME_NOSECONDS leaves the seconds out.
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int capacity);
