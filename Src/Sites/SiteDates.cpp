/*
 * Turns civil dates into day counts, and finds the Sundays on which summer time changes from the
 * weekday of a month's first or last day.
 */
#include "Sites/SiteDates.h"

namespace sitedates {

// Adding 11 keeps the sum positive before 1970 too: day 0 gives 11 % 7 = 4, day -1 gives 10 % 7 =
// 3.
int weekday(int year, int month, int day)
{
    // 1970-01-01 was a Thursday.
    return int((daysFromCivil(year, month, day) % 7 + 11) % 7);
}

int nthSunday(int year, int month, int n)
{
    // March 2024 begins on a Friday (5), so its second Sunday is 1 + 2 + 7 = 10.
    if (n > 0)
        return 1 + (7 - weekday(year, month, 1)) % 7 + 7 * (n - 1);
    const int last = daysInMonth(year, month);
    return last - weekday(year, month, last);
}

long long clockSeconds(int year, int month, int day, int hour, int minute, int second)
{
    return daysFromCivil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL + second;
}

SummerDays usSummerDays(int year)
{
    if (year >= 2007)
        return {3, nthSunday(year, 3, 2), 11, nthSunday(year, 11, 1)};
    if (year >= 1987)
        return {4, nthSunday(year, 4, 1), 10, nthSunday(year, 10, 0)};
    return {4, nthSunday(year, 4, 0), 10, nthSunday(year, 10, 0)};
}

SummerDays europeanSummerDays(int year)
{
    const int endMonth = year >= 1996 ? 10 : 9;
    return {3, nthSunday(year, 3, 0), endMonth, nthSunday(year, endMonth, 0)};
}

SummerClock summerClock(int year, const SummerDays& days, int hour)
{
    return {clockSeconds(year, days.beginMonth, days.beginDay, hour, 0),
            clockSeconds(year, days.endMonth, days.endDay, hour, 0)};
}

} // namespace sitedates
