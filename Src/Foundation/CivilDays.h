#pragma once

// Plain calendar arithmetic on civil dates (proleptic Gregorian calendar,
// months 1 to 12): the same answer under every time zone of the computer.

#include <cstdint>

// Days from 1970-01-01 to a civil date; negative before 1970.
int64_t vlxDaysFromCivil(int year, int month, int day);

// The days of a month of a year.
int vlxDaysInMonth(int year, int month);
