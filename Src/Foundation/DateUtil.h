#pragma once

// Dates as display texts and the reader of dates with time-zone
// abbreviations. All are stateless and thread-safe.

#include <wx/datetime.h>
#include <wx/string.h>

// "%4d/%02d/%02d" in local time; "Invalid Date" for an invalid date.
wxString wxFormatDate(const wxDateTime& date);
// Local time by kind (compared without regard to case): "datetime"
// "yyyy/mm/dd hh:mm", "datetimes" with seconds, "datetimesm" with
// milliseconds, "date" as wxFormatDate; any other kind as "datetime".
wxString wxFormatDateTime(const wxDateTime& date, const wxString& kind);

// Reads a date and a time, optionally followed by a time-zone abbreviation
// (possibly in parentheses), "UTC" plus an hour count to add, or a numeric
// offset (+HHMM, -HH). Without a zone the time is local. The result is local
// time, or UTC with toUTC (as vlxUtcClock gives it); invalid when the text
// holds no date and time.
wxDateTime wxParseDate(const wxString& text, bool toUTC);
// The date whose local clock shows the UTC clock of the instant: the form in
// which hand dates are kept. Worked out from the zone in force now, so that
// it holds however often the zone changed while the program runs.
wxDateTime vlxUtcClock(const wxDateTime& instant);
// Whether wxParseDate knows a zone text (a numeric offset such as "+0100",
// a listed abbreviation, "UTC" and an hour count) instead of taking it for GMT.
bool vlxKnownTimeZone(const wxString& zone);
// Whether wxParseDate reads the text whole: a date and a time with nothing
// left over but a zone, and a date written year/month/day giving those very
// numbers (the toolkit would read "2009/1x/25" as part of a date and
// "2014/13/05" as 13 May).
bool vlxDateReadsWhole(const wxString& text);

// RFC 822 numeric zone text of an abbreviation ("CEST" gives "+0200"), exact
// case; "+0000" when not listed.
wxString vlxGetTimeZoneOffsetString(const wxString& abbreviation);

// Adds an hour to a summer-time zone's date that the local rules place out
// of daylight-saving time, and takes one off a standard zone's date that they
// place inside it.
void wxAdjustForDST(wxDateTime& date, const wxString& zone);

// A running time of milliseconds as "h:mm:ss" (1:02:03); negative as 0.
wxString wxFormatRunningTime(long long ms);

// Hook for taking an hour off in a locale without daylight saving: false.
bool wxDSTinNonDSTLocale(const wxDateTime& date);
