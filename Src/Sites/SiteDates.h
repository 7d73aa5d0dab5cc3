// The calendar helpers of the sites' parsers, one set for all of them. The
// clients write a hand's clock in the zone of their servers, often without
// saying whether summer time applied; the parsers decide it from the civil
// date by the rules of the zone's country for that year. Everything here is
// plain calendar arithmetic: the same answer under every time zone of the
// computer. Months run from 1 (January) to 12.
#pragma once

#include "Foundation/CivilDays.h"

namespace sitedates {

// Days from 1970-01-01 to a civil date (proleptic Gregorian calendar);
// negative before 1970.
inline long long daysFromCivil(int year, int month, int day)
{
    return vlxDaysFromCivil(year, month, day);
}

// The weekday of a civil date: 0 for Sunday to 6 for Saturday.
int weekday(int year, int month, int day);

inline int daysInMonth(int year, int month)
{
    return vlxDaysInMonth(year, month);
}

// The day of the month of the month's n-th Sunday (n >= 1), or of its last
// Sunday (n = 0).
int nthSunday(int year, int month, int n);

// The seconds from 1970-01-01 00:00 of a clock reading, counted as if the
// clock were universal time.
long long clockSeconds(int year, int month, int day, int hour, int minute, int second = 0);

// The civil days on which summer time began and ended in a year.
struct SummerDays
{
    int beginMonth;
    int beginDay;
    int endMonth;
    int endDay;
};

// The United States: from 2007 the second Sunday of March to the first
// Sunday of November; from 1987 the first Sunday of April to the last Sunday
// of October; before, the last Sunday of April to the last Sunday of
// October. The change is at 2:00 of the local clock.
SummerDays usSummerDays(int year);

// The European Union: the last Sunday of March to the last Sunday of October
// (of September before 1996). The change is at 1:00 universal time.
SummerDays europeanSummerDays(int year);

// The clock seconds (as clockSeconds counts them) at which a year's summer
// time began and ended: its first and last day at the hour of the change.
struct SummerClock
{
    long long begin;
    long long end;
};
SummerClock summerClock(int year, const SummerDays& days, int hour);

} // namespace sitedates
