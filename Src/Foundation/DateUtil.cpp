#include "Foundation/DateUtil.h"
#include "Foundation/CivilDays.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <wx/arrstr.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

struct ZoneOffset
{
    const char* name;
    int minutes; // offset from UTC
};

// Searched in this order, without regard to case.
const ZoneOffset s_parseZones[] = {
    {"GMT", 0},        {"UTC", 0},       {"WET", 0},        {"BST", 60},      {"WEST", 60},
    {"CET", 60},       {"CEST", 120},    {"EET", 120},      {"EEST", 180},    {"MSK", 180},
    {"MSKS", 240},     {"MSD", 240},     {"JST", 540},      {"AST", -240},    {"ADT", -180},
    {"BRT", -180},     {"EST", -300},    {"EDT", -240},     {"HAEC", -240},   {"CST", -360},
    {"CDT", -300},     {"MST", -420},    {"MDT", -360},     {"PST", -480},    {"PDT", -420},
    {"HST", -600},     {"AKST", -540},   {"AKDT", -480},    {"AT", -240},     {"ET", -300},
    {"CT", -360},      {"MT", -420},     {"PT", -480},      {"AKT", -540},    {"AWST", 480},
    {"A_WST", 480},    {"AWT", 480},     {"ACST", 570},     {"A_CST", 570},   {"AEST", 600},
    {"A_EST", 600},    {"A_ESST", 660},  {"SBT", 660},      {"NZST", 720},    {"NZDT", 780},
};

struct ZoneText
{
    const char* name;
    const char* offset;
};

// Exact, case-sensitive matches. This table differs from the parser's on
// purpose: it has NOVST and ICT, and gives HST as -0900.
const ZoneText s_offsetTexts[] = {
    {"GMT", "+0000"},   {"UTC", "+0000"},   {"WET", "+0000"},   {"BST", "+0100"},   {"WEST", "+0100"},
    {"CET", "+0100"},   {"CEST", "+0200"},  {"EET", "+0200"},   {"EEST", "+0300"},  {"MSK", "+0300"},
    {"MSKS", "+0400"},  {"MSD", "+0400"},   {"NOVST", "+0700"}, {"ICT", "+0700"},   {"AWST", "+0800"},
    {"A_WST", "+0800"}, {"AWT", "+0800"},   {"JST", "+0900"},   {"ACST", "+0930"},  {"A_CST", "+0930"},
    {"AEST", "+1000"},  {"A_EST", "+1000"}, {"A_ESST", "+1100"}, {"SBT", "+1100"},  {"NZST", "+1200"},
    {"NZDT", "+1300"},  {"ADT", "-0300"},   {"BRT", "-0300"},   {"AST", "-0400"},   {"EDT", "-0400"},
    {"HAEC", "-0400"},  {"AT", "-0400"},    {"EST", "-0500"},   {"CDT", "-0500"},   {"ET", "-0500"},
    {"CST", "-0600"},   {"MDT", "-0600"},   {"CT", "-0600"},    {"MST", "-0700"},   {"PDT", "-0700"},
    {"MT", "-0700"},    {"PST", "-0800"},   {"AKDT", "-0800"},  {"PT", "-0800"},    {"HST", "-0900"},
    {"AKST", "-0900"},  {"AKT", "-0900"},
};

const char* const s_summerEndings[] = {"DT", "WEST", "CEST", "EEST", "MSKS", "MSD", "A_ESST"};

const wxString s_invalidDate = "Invalid Date";

wxString stripZone(const wxString& text)
{
    wxString zone = wxReplace(wxReplace(text, L"(", L""), L")", L"");
    zone.Trim(true).Trim(false);
    return zone;
}

// Whether the last word of a date text looks like a zone that the date
// parser must not read itself: the toolkit's parser understands a few
// abbreviations and numeric offsets with meanings of its own, and this
// reader applies its own table to all of them.
bool isZoneCandidate(const wxString& word)
{
    const wxString zone = stripZone(word);
    if (zone.empty())
        return false;
    if (zone[0] == '+' || zone[0] == '-')
        return vlxIsSignedDigits(zone);
    bool hasLetter = false;
    for (wxUniChar c : zone) {
        if (wxIsalpha(c))
            hasLetter = true;
        else if (!wxIsdigit(c) && c != '_' && c != '+' && c != '-')
            return false;
    }
    const wxString upper = zone.Upper();
    return hasLetter && upper != "AM" && upper != "PM";
}

// Parses a date and time; rest receives what follows them.
bool parseDateTime(const wxString& text, wxDateTime& value, wxString& rest)
{
    wxString::const_iterator end;
    if (!value.ParseDateTime(text, &end))
        return false;
    rest = wxString(end, text.end());
    return true;
}

// Minutes of a numeric zone text: "+HHMM" or "-HHMM" (also "+HMM"), or a
// signed hour count of one or two digits. False for longer numbers.
bool numericZoneMinutes(const wxString& zone, int& minutes)
{
    if (zone.empty()) {
        minutes = 0;
        return true;
    }
    const bool negative = zone[0] == '-';
    const wxString digits = (zone[0] == '+' || zone[0] == '-') ? zone.Mid(1) : zone;
    if (digits.empty() || digits.length() > 4)
        return false;
    const int number = wxGetAsInt(digits, 10, 0);
    const int value = digits.length() <= 2 ? number * 60 : (number / 100) * 60 + number % 100;
    minutes = negative ? -value : value;
    return true;
}

// ---------------------------------------------------------------------------
// Plain local dates without the toolkit's parser.
//
// Most dates handed to wxParseDate are "yyyy/mm/dd hh:mm:ss" as this program
// writes them. For those the toolkit's reader does no more than take the
// fields in that order and turn the local clock into an instant with
// mktime(), which re-reads the system time zone on every call. Here the
// fields are read directly and the instant of each local hour is kept per
// thread, so the zone is consulted once per distinct hour, not per date.

} // namespace

int64_t vlxDaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return int64_t(era) * 146097 + doe - 719468;
}

int vlxDaysInMonth(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    return days[m - 1];
}

namespace {

struct PlainDate
{
    int year, month, day, hour, minute, second;
};

// Reads exactly "yyyy/mm/dd hh:mm" or "yyyy/mm/dd hh:mm:ss" ('-' may stand
// for '/'; the hour may have one digit, as hand histories write it), every
// field in range. The toolkit reads such a text the same way
// (a first number above 31 is the year, then the month, then the day), so
// nothing else may be accepted here: any other text goes the toolkit's way.
bool readPlainDate(const wxString& text, PlainDate& date)
{
    const size_t n = text.length();
    if (n < 15 || n > 19 || n == 17)
        return false;
    const wxChar* s = text.wx_str();
    // h: the width of the hour, one or two digits.
    const size_t h = (n == 15 || n == 18) ? 1 : 2;
    const bool seconds = n >= 18;
    auto digits = [s](size_t at, size_t count, int& value) {
        value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (s[i] < wxT('0') || s[i] > wxT('9'))
                return false;
            value = value * 10 + int(s[i] - wxT('0'));
        }
        return true;
    };
    const wxChar dateMark = s[4];
    if ((dateMark != wxT('/') && dateMark != wxT('-')) || s[7] != dateMark || s[10] != wxT(' ')
        || s[11 + h] != wxT(':') || (seconds && s[14 + h] != wxT(':')))
        return false;
    date.second = 0;
    if (!digits(0, 4, date.year) || !digits(5, 2, date.month) || !digits(8, 2, date.day)
        || !digits(11, h, date.hour) || !digits(12 + h, 2, date.minute)
        || (seconds && !digits(15 + h, 2, date.second)))
        return false;
    // The toolkit hands years outside 1970..2037 to a calculation of its own
    // and special-cases the first day of 1970: those go its way.
    return date.year >= 1971 && date.year <= 2037 && date.month >= 1 && date.month <= 12 && date.day >= 1
           && date.day <= vlxDaysInMonth(date.year, date.month) && date.hour <= 23 && date.minute <= 59
           && date.second <= 59;
}

// What identifies the zone the C library last set up: tzset() changes these
// when TZ names another zone.
struct ZoneStamp
{
    const char* standardName = nullptr;
    const char* summerName = nullptr;
    long offset = 0;
    int daylightRule = 0;

    static ZoneStamp current()
    {
        ZoneStamp z;
        z.standardName = tzname[0];
        z.summerName = tzname[1];
        z.offset = timezone;
        z.daylightRule = daylight;
        return z;
    }
    bool operator==(const ZoneStamp& o) const
    {
        return standardName == o.standardName && summerName == o.summerName && offset == o.offset
               && daylightRule == o.daylightRule;
    }
};

struct LocalHour
{
    int64_t hour = -1;   // hours since 1970-01-01 00:00 of the local clock
    time_t start = 0;    // the instant of its first second
    bool plain = false;  // every second of it maps to start + offset
};

// Four hours per set, so that hours whose numbers collide do not push each
// other out row after row.
const int kHourSets = 512;
const int kHourWays = 4;

struct HourCache
{
    ZoneStamp zone;
    LocalHour slots[kHourSets][kHourWays];
    unsigned char next[kHourSets] = {};

    void clear()
    {
        for (auto& set : slots)
            for (LocalHour& h : set)
                h = LocalHour();
    }
    LocalHour* find(int64_t key)
    {
        LocalHour* set = slots[size_t(key) & (kHourSets - 1)];
        for (int w = 0; w < kHourWays; ++w)
            if (set[w].hour == key)
                return &set[w];
        return nullptr;
    }
    LocalHour& victim(int64_t key)
    {
        const size_t index = size_t(key) & (kHourSets - 1);
        LocalHour& slot = slots[index][next[index]];
        next[index] = (next[index] + 1) % kHourWays;
        return slot;
    }
};

long utcOffsetAt(time_t t, int& dst)
{
    struct tm fields;
    if (!localtime_r(&t, &fields))
        return LONG_MIN;
    dst = fields.tm_isdst;
    return fields.tm_gmtoff;
}

// The instant of the local clock hh:00:00 when it is plain: it exists, occurs
// once, and the zone's offset is the same from two hours before to two hours
// after it. Near a change of offset (or outside the C library's range) the
// hour is not plain and its dates go the toolkit's way.
LocalHour localHour(const PlainDate& d, int64_t key)
{
    LocalHour result;
    result.hour = key;
    struct tm fields = {};
    fields.tm_year = d.year - 1900;
    fields.tm_mon = d.month - 1;
    fields.tm_mday = d.day;
    fields.tm_hour = d.hour;
    fields.tm_isdst = -1;
    const time_t start = mktime(&fields);
    if (start == time_t(-1) || fields.tm_year != d.year - 1900 || fields.tm_mon != d.month - 1
        || fields.tm_mday != d.day || fields.tm_hour != d.hour || fields.tm_min != 0 || fields.tm_sec != 0)
        return result;
    int dst = 0, otherDst = 0;
    const long offset = utcOffsetAt(start, dst);
    for (const time_t t : {start - 7200, start + 3599, start + 3600 + 7200}) {
        if (utcOffsetAt(t, otherDst) != offset || otherDst != dst)
            return result;
    }
    result.start = start;
    result.plain = true;
    return result;
}

// Made on a thread's first plain date, so that other threads carry only a
// pointer.
thread_local std::unique_ptr<HourCache> t_hours;

// The local date of a plain text, as the toolkit's reader gives it.
bool parsePlainLocalDate(const wxString& text, wxDateTime& value)
{
    PlainDate d;
    if (!readPlainDate(text, d))
        return false;
    if (!t_hours)
        t_hours.reset(new HourCache());
    HourCache& cache = *t_hours;
    const ZoneStamp zone = ZoneStamp::current();
    if (!(zone == cache.zone)) {
        cache.clear();
        cache.zone = zone;
    }
    const int64_t key = vlxDaysFromCivil(d.year, d.month, d.day) * 24 + d.hour;
    const LocalHour* found = cache.find(key);
    if (!found) {
        const LocalHour fresh = localHour(d, key);
        // mktime() sets the zone up afresh: if that changed it, what the
        // cache held was for the old zone.
        const ZoneStamp after = ZoneStamp::current();
        if (!(after == cache.zone)) {
            cache.clear();
            cache.zone = after;
        }
        LocalHour& slot = cache.victim(key);
        slot = fresh;
        found = &slot;
    }
    const LocalHour& slot = *found;
    if (!slot.plain)
        return false;
    value = wxDateTime(time_t(slot.start + d.minute * 60 + d.second));
    return true;
}

} // namespace

wxDateTime vlxUtcClock(const wxDateTime& instant)
{
    if (!instant.IsValid())
        return instant;
    // The toolkit's own conversion keeps the zone offset it found first,
    // which is wrong once the zone changed. The instant moved back by the
    // zone's offset shows the UTC clock; near a change of the offset, the
    // offset of the moved instant is the one that counts.
    const long long millis = instant.GetValue().GetValue();
    const time_t seconds = time_t(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
    int dst = 0;
    long shift = utcOffsetAt(seconds, dst);
    if (shift == LONG_MIN)
        return instant.ToUTC();
    const long there = utcOffsetAt(seconds - shift, dst);
    if (there != LONG_MIN)
        shift = there;
    return instant - wxTimeSpan::Seconds(shift);
}

wxString wxFormatDate(const wxDateTime& date)
{
    if (!date.IsValid())
        return s_invalidDate;
    const wxDateTime::Tm tm = date.GetTm();
    return wxString::Format("%4d/%02d/%02d", tm.year, tm.mon + 1, tm.mday);
}

wxString wxFormatDateTime(const wxDateTime& date, const wxString& kind)
{
    // Every date cell of a report passes here: the kinds are compared with
    // texts made once and the digits written into one small buffer.
    static const wxString kindDate = "date";
    static const wxString kindSeconds = "datetimes";
    static const wxString kindMillis = "datetimesm";
    if (!date.IsValid())
        return s_invalidDate;
    if (kind.IsSameAs(kindDate, false))
        return wxFormatDate(date);
    const wxDateTime::Tm tm = date.GetTm();
    const int year = tm.year, month = tm.mon + 1, day = tm.mday, hour = tm.hour, minute = tm.min;
    char text[80];
    int length;
    if (kind.IsSameAs(kindSeconds, false))
        length = std::snprintf(text, sizeof text, "%4d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute,
                               int(tm.sec));
    else if (kind.IsSameAs(kindMillis, false))
        length = std::snprintf(text, sizeof text, "%4d/%02d/%02d %02d:%02d:%02d.%03d", year, month, day, hour,
                               minute, int(tm.sec), int(tm.msec));
    else
        length = std::snprintf(text, sizeof text, "%4d/%02d/%02d %02d:%02d", year, month, day, hour, minute);
    return wxString::FromAscii(text, size_t(length));
}

namespace {

// The offset of a zone text that wxParseDate reads: a numeric offset, a
// listed abbreviation, or "UTC" and an hour count; false for any other text.
// An ASCII zone text equals the name ignoring case; compared in place, as
// every hand's zone is looked up in the whole table.
// The names are capitals and "_" (none holds an "I", which a Turkish
// locale lowers otherwise): ASCII's own case folding is the locale's for
// them, without a call per character.
bool sameAsciiNoCase(const wxString& zone, const char* name)
{
    const size_t n = zone.length();
    if (std::strlen(name) != n)
        return false;
    const wxStringCharType* chars = zone.wx_str();
    const auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (size_t i = 0; i < n; ++i)
        if (lower(unsigned(chars[i])) != lower((unsigned char)name[i]))
            return false;
    return true;
}

// A text that begins with a year, a month and a day ("2009-13-45",
// "2009/02/30") names that day only when the toolkit read those very
// numbers: it takes the month 13 and the day 45 for some day of another
// year. Texts of other forms are not checked here.
bool daysAsWritten(const wxString& text, const wxDateTime& value)
{
    const size_t n = text.length();
    size_t i = 0;
    int fields[3] = {0, 0, 0};
    wxUniChar mark = 0;
    for (int f = 0; f < 3; ++f) {
        const size_t start = i;
        while (i < n && text[i] >= '0' && text[i] <= '9' && i - start < 4)
            fields[f] = fields[f] * 10 + int(text[i++].GetValue() - '0');
        const size_t digits = i - start;
        if (f == 0 ? digits != 4 : digits < 1 || digits > 2)
            return true;
        if (f < 2) {
            if (i >= n || (text[i] != '-' && text[i] != '/') || (f == 1 && text[i] != mark))
                return true;
            mark = text[i++];
        } else if (i < n && text[i] >= '0' && text[i] <= '9') {
            return true;
        }
    }
    const wxDateTime::Tm tm = value.GetTm();
    return tm.year == fields[0] && tm.mon + 1 == fields[1] && tm.mday == fields[2];
}

bool zoneOffset(const wxString& zone, int& offsetMinutes, int& hours)
{
    if (vlxIsSignedDigits(zone))
        return numericZoneMinutes(zone, offsetMinutes);
    bool ascii = true;
    for (wxUniChar c : zone)
        ascii = ascii && c.IsAscii();
    for (const ZoneOffset& z : s_parseZones) {
        if (ascii ? sameAsciiNoCase(zone, z.name) : zone.IsSameAs(z.name, false)) {
            offsetMinutes = z.minutes;
            return true;
        }
    }
    if (zone.StartsWith("UTC")) {
        hours = wxGetAsInt(zone.Mid(3), 10, 0);
        return true;
    }
    return false;
}

} // namespace

bool vlxKnownTimeZone(const wxString& zone)
{
    int minutes = 0, hours = 0;
    return zoneOffset(zone, minutes, hours);
}

namespace {

// The clock read from a date text, taken as the clock of its zone: moved to
// UTC by the zone's offset (GMT, with a warning, for a zone not known).
wxDateTime inZone(wxDateTime value, const wxString& zone, bool toUTC)
{
    int offsetMinutes = 0;
    int hours = 0;
    const bool found = zoneOffset(zone, offsetMinutes, hours);
    if (!found)
        logMessage("ParseDate", "Warning: Time Zone '" + zone + "' not found.  Assuming GMT.");

    // The parsed clock read as UTC: move it by the zone.
    if (hours != 0)
        value += wxTimeSpan::Hours(hours);
    else
        value -= wxTimeSpan::Minutes(offsetMinutes);
    if (wxDSTinNonDSTLocale(value))
        value -= wxTimeSpan::Hours(1);
    if (toUTC)
        return value;
    // The instant whose UTC clock the value's local clock shows, by the
    // offset the zone in force now has at that moment (the toolkit's
    // FromUTC keeps the offset it found first and takes every summer shift
    // for one hour).
    const long long millis = value.GetValue().GetValue();
    const time_t seconds = time_t(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
    int dst = 0;
    const long shift = utcOffsetAt(seconds, dst);
    return shift == LONG_MIN ? value.FromUTC() : value + wxTimeSpan::Seconds(shift);
}

// The form in which most hand histories write their dates: a plain date
// (see readPlainDate), one blank and a zone word of ASCII letters only
// ("2024/03/15 10:20:30 ET"). Such a word is always a zone candidate
// (unless it is AM or PM), and the plain reader gives the very numbers
// written, so the general way would come to the same result through copies,
// splits and a second reading of the day. Gives the word's position; false
// for any other text and for a date the plain reader leaves to the toolkit,
// which then go the general way.
bool readZonedPlainDate(const wxString& text, wxDateTime& value, size_t& zoneAt)
{
    const wxChar* s = text.wx_str();
    const size_t n = text.length();
    size_t at = n;
    while (at > 0 && ((s[at - 1] >= wxT('a') && s[at - 1] <= wxT('z')) || (s[at - 1] >= wxT('A') && s[at - 1] <= wxT('Z'))))
        --at;
    if (at == n || at < 2 || s[at - 1] != wxT(' '))
        return false;
    if (n - at == 2 && (s[at + 1] == wxT('M') || s[at + 1] == wxT('m'))
        && (s[at] == wxT('A') || s[at] == wxT('a') || s[at] == wxT('P') || s[at] == wxT('p')))
        return false;
    if (!parsePlainLocalDate(text.Left(at - 1), value))
        return false;
    zoneAt = at;
    return true;
}

} // namespace

wxDateTime wxParseDate(const wxString& text, bool toUTC)
{
    wxDateTime value;
    if (parsePlainLocalDate(text, value))
        return toUTC ? vlxUtcClock(value) : value;
    size_t zoneAt = 0;
    if (readZonedPlainDate(text, value, zoneAt))
        return inZone(value, text.Mid(zoneAt), toUTC);

    wxString rest;
    bool parsed = false;

    // A zone word at the end is split off first, so that the toolkit's parser
    // only ever reads the date and the time.
    wxString trimmed(text);
    trimmed.Trim(true);
    const int lastBlank = wxFindReverse(trimmed, " ");
    if (lastBlank > 0 && isZoneCandidate(trimmed.Mid(lastBlank + 1))) {
        wxString prefixRest;
        const wxString prefix = trimmed.Left(lastBlank);
        // A plain date before the zone is read as the toolkit reads it,
        // without setting up the local zone again.
        if (parsePlainLocalDate(prefix, value) || parseDateTime(prefix, value, prefixRest)) {
            rest = prefixRest + trimmed.Mid(lastBlank);
            parsed = true;
        }
    }
    if (!parsed && !parseDateTime(text, value, rest))
        return wxDateTime();
    if (!daysAsWritten(trimmed, value))
        return wxDateTime();

    if (rest.empty())
        return toUTC ? vlxUtcClock(value) : value;
    return inZone(value, stripZone(rest), toUTC);
}

bool vlxDateReadsWhole(const wxString& text)
{
    wxString trimmed(text);
    trimmed.Trim(true).Trim(false);
    // The plain form, every field in range, is read whole by the toolkit as
    // written (see readPlainDate): hand histories write every date so, and
    // the toolkit's reader costs more than the rest of a header line.
    PlainDate plain;
    if (readPlainDate(trimmed, plain))
        return true;
    wxDateTime value;
    size_t zoneAt = 0;
    if (readZonedPlainDate(trimmed, value, zoneAt))
        return true;
    wxString rest;
    bool whole = false;
    // A plain date (the text, or the text before a zone word) is read whole
    // by the plain local reader, as by the toolkit, without setting up the
    // local zone again for every hand.
    const int lastBlank = wxFindReverse(trimmed, " ");
    const bool zoneWord = lastBlank > 0 && isZoneCandidate(trimmed.Mid(lastBlank + 1));
    if (zoneWord && parsePlainLocalDate(trimmed.Left(lastBlank), value))
        whole = true;
    else if (zoneWord && parseDateTime(trimmed.Left(lastBlank), value, rest))
        whole = stripZone(rest).empty();
    else if (parsePlainLocalDate(trimmed, value))
        whole = true;
    else if (parseDateTime(trimmed, value, rest))
        whole = stripZone(rest).empty();
    if (!whole || !value.IsValid())
        return false;

    // A year/month/day field must be read as written.
    for (const wxString& word : wxSplit(trimmed, ' ', '\0')) {
        const wxArrayString parts = wxSplit(word, '/', '\0');
        if (parts.size() != 3 || parts[0].length() != 4 || !vlxIsSignedDigits(parts[0]) || parts[0][0] == '-')
            continue;
        long year = 0, month = 0, day = 0;
        if (!parts[0].ToLong(&year) || !parts[1].ToLong(&month) || !parts[2].ToLong(&day))
            return false;
        const wxDateTime::Tm tm = value.GetTm();
        return tm.year == year && tm.mon + 1 == month && tm.mday == day;
    }
    return true;
}

wxString vlxGetTimeZoneOffsetString(const wxString& abbreviation)
{
    for (const ZoneText& z : s_offsetTexts)
        if (abbreviation == z.name)
            return z.offset;
    return "+0000";
}

void wxAdjustForDST(wxDateTime& date, const wxString& zone)
{
    const int dst = date.IsDST(wxDateTime::Country_Default);
    bool summerZone = false;
    for (const char* ending : s_summerEndings)
        if (zone.EndsWith(ending))
            summerZone = true;
    if (summerZone && dst == 0)
        date += wxTimeSpan::Hours(1);
    else if (!summerZone && dst != 0)
        date -= wxTimeSpan::Hours(1);
}

bool wxDSTinNonDSTLocale(const wxDateTime&)
{
    return false;
}

wxString wxFormatRunningTime(long long ms)
{
    if (ms < 0)
        ms = 0;
    return wxString::Format("%d:%02d:%02d", int(ms / 3600000), int((ms % 3600000) / 60000), int((ms % 60000) / 1000));
}
