#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <cstdio>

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
    wxString zone = wxReplace(wxReplace(text, "(", ""), ")", "");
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

} // namespace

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

wxDateTime wxParseDate(const wxString& text, bool toUTC)
{
    wxDateTime value;
    wxString rest;
    bool parsed = false;

    // A zone word at the end is split off first, so that the toolkit's parser
    // only ever reads the date and the time.
    wxString trimmed(text);
    trimmed.Trim(true);
    const int lastBlank = wxFindReverse(trimmed, " ");
    if (lastBlank > 0 && isZoneCandidate(trimmed.Mid(lastBlank + 1))) {
        wxString prefixRest;
        if (parseDateTime(trimmed.Left(lastBlank), value, prefixRest)) {
            rest = prefixRest + trimmed.Mid(lastBlank);
            parsed = true;
        }
    }
    if (!parsed && !parseDateTime(text, value, rest))
        return wxDateTime();

    if (rest.empty())
        return toUTC ? value.ToUTC() : value;

    const wxString zone = stripZone(rest);
    int offsetMinutes = 0;
    int hours = 0;
    bool found = false;
    if (vlxIsSignedDigits(zone)) {
        found = numericZoneMinutes(zone, offsetMinutes);
    } else {
        for (const ZoneOffset& z : s_parseZones) {
            if (zone.IsSameAs(z.name, false)) {
                offsetMinutes = z.minutes;
                found = true;
                break;
            }
        }
        if (!found && zone.StartsWith("UTC")) {
            hours = wxGetAsInt(zone.Mid(3), 10, 0);
            found = true;
        }
    }
    if (!found)
        logMessage("ParseDate", "Warning: Time Zone '" + zone + "' not found.  Assuming GMT.");

    // The parsed clock read as UTC: move it by the zone.
    if (hours != 0)
        value += wxTimeSpan::Hours(hours);
    else
        value -= wxTimeSpan::Minutes(offsetMinutes);
    if (wxDSTinNonDSTLocale(value))
        value -= wxTimeSpan::Hours(1);
    return toUTC ? value : value.FromUTC();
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
