/*
 * Converts between the host clock and the DOS date and time forms. LocalTime wraps localtime_r so
 * every conversion works in local time. DosGetDate and DosGetTime read the current clock. The Pack
 * and Unpack pairs move fields in and out of the 16-bit words. DosPackHostTime and DosHostTime
 * join those words to host seconds, going through a broken-down tm each way.
 */
#include "platform/host/dos_clock.h"

#include <ctime>
#include <sys/time.h>

namespace {

// localtime_r fills the caller's tm rather than shared static storage; if it fails, the zeroed tm
// is returned.
std::tm LocalTime(std::time_t seconds) {
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

} // namespace

DosDate DosGetDate() {
    std::tm now = LocalTime(std::time(nullptr));
    // tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
    return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_wday};
}

DosTime DosGetTime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm parts = LocalTime(now.tv_sec);
    // tv_usec runs 0-999999; dividing by 10000 gives hundredths 0-99, e.g. 456789 gives 45.
    return {parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(now.tv_usec / 10000)};
}

WORD PackDosDate(const DosDate& date) {
    // The year keeps 7 bits, offsets 0-127 from 1980; month 3, day 15 fill the low bits as 3<<5|15
    // = 111.
    return static_cast<WORD>(((date.year - 1980) & 0x7F) << 9 | (date.month & 0x0F) << 5 |
                             (date.day & 0x1F));
}

WORD PackDosTime(const DosTime& time) {
    // Seconds are halved to fit 5 bits, so 59 packs as 29 and unpacks as 58.
    return static_cast<WORD>((time.hour & 0x1F) << 11 | (time.minute & 0x3F) << 5 |
                             ((time.second / 2) & 0x1F));
}

DosDate UnpackDosDate(WORD date) {
    // A WORD shifted right by 9 has only 7 bits left, so the year needs no mask; the day of the
    // week is not stored and comes back 0.
    return {1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, 0};
}

DosTime UnpackDosTime(WORD time) {
    return {time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2, 0};
}

void DosPackHostTime(std::int64_t seconds, WORD& date, WORD& time) {
    std::tm parts = LocalTime(static_cast<std::time_t>(seconds));
    int year = parts.tm_year + 1900;
    // 2107 is 1980+127, the largest 7-bit offset, and 23:59:58 is the latest time the halved
    // seconds can hold.
    if (year < 1980) {
        date = PackDosDate({1980, 1, 1, 0});
        time = 0;
    } else if (year > 2107) {
        date = PackDosDate({2107, 12, 31, 0});
        time = PackDosTime({23, 59, 58, 0});
    } else {
        date = PackDosDate({year, parts.tm_mon + 1, parts.tm_mday, 0});
        time = PackDosTime({parts.tm_hour, parts.tm_min, parts.tm_sec, 0});
    }
}

std::int64_t DosHostTime(WORD date, WORD time) {
    DosDate day = UnpackDosDate(date);
    DosTime clock = UnpackDosTime(time);
    std::tm parts{};
    parts.tm_year = day.year - 1900;
    parts.tm_mon = day.month - 1;
    parts.tm_mday = day.day;
    parts.tm_hour = clock.hour;
    parts.tm_min = clock.minute;
    parts.tm_sec = clock.second;
    // -1 lets mktime decide whether daylight saving applies to that local time; a time mktime
    // cannot represent comes back as -1.
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}
