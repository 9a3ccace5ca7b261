// Dates and times in the DOS forms: the current date and time, and the packed
// date and time words of directory entries. Times are local time.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct DosDate {
    int year = 1980;   // in full
    int month = 1;     // 1-12
    int day = 1;       // 1-31
    int dayOfWeek = 0; // 0 for Sunday; given by DosGetDate only
};

struct DosTime {
    int hour = 0;       // 0-23
    int minute = 0;     // 0-59
    int second = 0;     // 0-59
    int hundredths = 0; // ignored when packing
};

DosDate DosGetDate();
DosTime DosGetTime();

// date = (year - 1980) << 9 | month << 5 | day; time = hour << 11 | minute << 5 |
// second / 2.
WORD PackDosDate(const DosDate& date);
WORD PackDosTime(const DosTime& time);
DosDate UnpackDosDate(WORD date);
DosTime UnpackDosTime(WORD time);

// The date and time words of a host time (seconds since the epoch); times
// before 1980 or after 2107, which the words cannot hold, are clamped.
void DosPackHostTime(std::int64_t seconds, WORD& date, WORD& time);
// The host time of date and time words.
std::int64_t DosHostTime(WORD date, WORD time);
