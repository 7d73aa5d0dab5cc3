#include "Sites/SiteDates.h"

namespace sitedates {

long long daysFromCivil(int year, int month, int day)
{
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yoe = year - era * 400;
    const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int weekday(int year, int month, int day)
{
    // 1970-01-01 was a Thursday.
    return int((daysFromCivil(year, month, day) % 7 + 11) % 7);
}

int daysInMonth(int year, int month)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return lengths[month - 1];
}

int nthSunday(int year, int month, int n)
{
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

} // namespace sitedates
