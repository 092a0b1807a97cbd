// A file time as the user reads it: the locale's short date, optionally with the time of day.
#pragma once

#include "platform/system/clock.h"

#include <string>

// Empty for a zero time. Local time; the locale's short date (at most 19 characters) or
// "dd/mm/yy"; with the time of day a space and the locale's time without seconds (at most 8
// characters) or "hh:mm".
std::u16string FormatFileTime(const FILETIME& time, bool withTimeOfDay);
