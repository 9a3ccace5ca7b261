// find's ages count calendar days: leap days and year ends fall where the
// calendar puts them.
#include "utilities/find_expression.h"

#include <gtest/gtest.h>

namespace {

struct DayGap {
    int fromYear, fromMonth, fromDay;
    int toYear, toMonth, toDay;
    std::int64_t days;
};

TEST(FindDayNumber, CountsCalendarDays) {
    const DayGap gaps[] = {
        {2024, 2, 28, 2024, 3, 1, 2},                                // a leap year's February
        {2023, 2, 28, 2023, 3, 1, 1},  {2000, 2, 28, 2000, 3, 1, 2}, // divisible by 400: leap
        {2100, 2, 28, 2100, 3, 1, 1},  // divisible by 100 only: not leap
        {2024, 12, 31, 2025, 1, 1, 1}, // a year end
        {2024, 1, 1, 2025, 1, 1, 366}, {1980, 1, 1, 2107, 12, 31, 46750},
    };
    for (const DayGap& gap : gaps) {
        EXPECT_EQ(FindDayNumber(gap.toYear, gap.toMonth, gap.toDay) -
                      FindDayNumber(gap.fromYear, gap.fromMonth, gap.fromDay),
                  gap.days)
            << gap.fromYear << "-" << gap.fromMonth << "-" << gap.fromDay << " to " << gap.toYear
            << "-" << gap.toMonth << "-" << gap.toDay;
    }
}

} // namespace
