#include "TestSupport.h"
#include "ZoneGuard.h"

#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"

#include <cstdlib>
#include <ctime>

namespace {

const char* const kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// The wall-clock fields of a date in the local zone.
wxString fields(const wxDateTime& d)
{
    return d.IsValid() ? d.Format("%Y-%m-%d %H:%M:%S") : wxString("invalid");
}

wxDateTime localTime(int y, int mon, int d, int h, int min, int s = 0, int ms = 0)
{
    return wxDateTime(d, (wxDateTime::Month)(mon - 1), y, h, min, s, ms);
}

// Calls check(tz, day, minute) for every step-th minute of the days the
// local clock changes, in Berlin and in a zone that changes at midnight,
// with that zone set.
template <class Check>
void onClockChangeDays(int step, Check check)
{
    struct Zone { const char* tz; const char* days[2]; };
    const Zone zones[] = {
        {kBerlin, {"2014/03/30", "2014/10/26"}},
        {"BRT3BRST,M10.3.0/0,M2.3.0/0", {"2014/10/19", "2014/02/15"}},
    };
    for (const Zone& z : zones) {
        ZoneGuard zone(z.tz);
        for (const char* day : z.days)
            for (int minute = 0; minute < 24 * 60; minute += step)
                check(z.tz, day, minute);
    }
}

} // namespace

TEST(DateUtil, FormatKinds)
{
    ZoneGuard zone(kBerlin);
    const wxDateTime d = localTime(2014, 7, 30, 9, 5, 7, 42);
    struct Case { const char* kind; const char* expected; };
    const Case cases[] = {
        {"datetimesm", "2014/07/30 09:05:07.042"},
        {"datetimes", "2014/07/30 09:05:07"},
        {"datetime", "2014/07/30 09:05"},
        {"date", "2014/07/30"},
        {"DateTimeS", "2014/07/30 09:05:07"},
        {"other", "2014/07/30 09:05"},
        {"", "2014/07/30 09:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxFormatDateTime(d, c.kind), c.expected) << c.kind;
    EXPECT_EQ(wxFormatDate(d), "2014/07/30");
    EXPECT_EQ(wxFormatDate(wxDateTime()), "Invalid Date");
    EXPECT_EQ(wxFormatDateTime(wxDateTime(), "date"), "Invalid Date");
    EXPECT_EQ(wxFormatDateTime(localTime(987, 1, 2, 3, 4), "datetime"), " 987/01/02 03:04");
}

TEST(DateUtil, ParseZonesToUtc)
{
    struct Case { const char* text; const char* utc; };
    const Case cases[] = {
        {"2014/07/30 20:00 EST", "2014-07-31 01:00:00"},
        {"2014/07/30 20:00 (EST)", "2014-07-31 01:00:00"},
        {"2014/07/30 20:00 est", "2014-07-31 01:00:00"},
        {"2014/07/30 20:00 Cest", "2014-07-30 18:00:00"},
        {"2014/07/30 20:00 a_Wst", "2014-07-30 12:00:00"},
        // A listed name with more after it is no zone of the list.
        {"2014/07/30 20:00 ESTE", "2014-07-30 20:00:00"},
        {"2014/07/30 20:00 XYZ", "2014-07-30 20:00:00"},
        {"2014/07/30 20:00 UTC+2", "2014-07-30 22:00:00"},
        {"2014/07/30 20:00 UTC-5", "2014-07-30 15:00:00"},
        {"2014/07/30 20:00:15 ET", "2014-07-31 01:00:15"},
        {"2014/07/30 20:00 CEST", "2014-07-30 18:00:00"},
        {"2014/07/30 20:00 ACST", "2014-07-30 10:30:00"},
        {"2014/07/30 20:00 HST", "2014-07-31 06:00:00"},
        {"2014/07/30 20:00 GMT", "2014-07-30 20:00:00"},
        {"2014/07/30 20:00 +0200", "2014-07-30 18:00:00"},
        {"2014/07/30 20:00 -0530", "2014-07-31 01:30:00"},
        {"Tue, 29 Jul 2014 10:00:00 +0200", "2014-07-29 08:00:00"},
        {"30 Jul 2014 08:00:05 PM PDT", "2014-07-31 03:00:05"},
        {"2014/07/30 20:00 ", "2014-07-30 20:00:00"},
    };
    // Local time is Berlin, so a result that stayed local would show.
    ZoneGuard zone(kBerlin);
    for (const Case& c : cases)
        EXPECT_EQ(fields(wxParseDate(c.text, true)), c.utc) << c.text;
}

TEST(DateUtil, UnknownZoneIsLoggedAndReadAsGmt)
{
    ApplicationOptions::setLoggingOverride(true);
    vlxLog::restart();
    const wxDateTime d = wxParseDate("2014/01/30 20:00 XYZ", true);
    ApplicationOptions::setLoggingOverride(false);
    vlxLog::restart();
    EXPECT_EQ(fields(d), "2014-01-30 20:00:00");
    const std::string log = vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string());
    EXPECT_NE(log.find("[ParseDate] Warning: Time Zone 'XYZ' not found.  Assuming GMT.\r\n"), std::string::npos) << log;
}

TEST(DateUtil, ParseLocalResults)
{
    ZoneGuard zone(kBerlin);
    // No zone: the text is local time.
    EXPECT_EQ(fields(wxParseDate("2014/07/30 20:00", false)), "2014-07-30 20:00:00");
    EXPECT_EQ(fields(wxParseDate("2014/07/30 20:00", true)), "2014-07-30 18:00:00");
    EXPECT_EQ(fields(wxParseDate("2014/01/30 20:00", true)), "2014-01-30 19:00:00");
    // A zone: the same instant in local time (summer +2, winter +1).
    EXPECT_EQ(fields(wxParseDate("2014/07/30 20:00 EST", false)), "2014-07-31 03:00:00");
    EXPECT_EQ(fields(wxParseDate("2014/01/30 20:00 EST", false)), "2014-01-31 02:00:00");
    // A single trailing blank means UTC.
    EXPECT_EQ(fields(wxParseDate("2014/07/30 20:00 ", false)), "2014-07-30 22:00:00");

    for (const char* bad : {"", "no date", "2014/07/30", "20:00"})
        EXPECT_FALSE(wxParseDate(bad, false).IsValid()) << bad;
}

// Hand-history dates are taken only when the reader reads them whole: the
// toolkit alone reads a part of "2009/1x/25" and takes "2009/13/05" as 13 May.
TEST(DateUtil, DatesReadWholeOrNotAtAll)
{
    struct Case
    {
        const char* text;
        bool whole;
    } cases[] = {
        {"2009/11/25 6:21:05 ET", true},
        {"2008/10/10  10:10:10 (ET)", true},
        {"2017/01/01 17:36:54", true},
        {"2012-02-29 9:05", true},
        {"2011/02/29 09:05:00", false},
        {"2014/07/31 24:00:00", false},
        {"Wed, July 21, 2010 15:13 ET", true},
        {"2009/0\xC3\x87/25 6:21:05 ET", false},
        {"2009/1x/25 6:21:05 ET", false},
        {"2009/13/05 6:21:05 ET", false},
        {"2009/02/30 10:00:00 ET", false},
        {"2009/11/25 6:61:05 ET", false},
        {"2009/11/25 6:21:05 and more ET", false},
        {"2009/11/25", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vlxDateReadsWhole(wxString::FromUTF8(c.text)), c.whole) << c.text;
}

// A zone text moves the date to the local clock of the zone in force when it
// is read, whatever zone the program saw first, and by a summer shift of
// half an hour where the zone has one.
TEST(DateUtil, ZonedDatesReadInTheZoneInForceNow)
{
    {
        ZoneGuard first("UTC0");
        EXPECT_EQ(fields(wxParseDate("2014/07/30 20:00 EST", false)), "2014-07-31 01:00:00");
    }
    struct Case { const char* tz; const char* text; const char* local; };
    const Case cases[] = {
        {kBerlin, "2014/07/30 20:00 EST", "2014-07-31 03:00:00"},
        {kBerlin, "2014/01/30 20:00 EST", "2014-01-31 02:00:00"},
        {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", "2014/01/30 20:00 EST", "2014-01-31 12:00:00"},
        {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", "2014/07/30 20:00 EST", "2014-07-31 11:30:00"},
    };
    for (const Case& c : cases) {
        ZoneGuard zone(c.tz);
        EXPECT_EQ(fields(wxParseDate(c.text, false)), c.local) << c.tz << " " << c.text;
    }
}

TEST(DateUtil, ParseRoundTripsFormattedDates)
{
    ZoneGuard zone(kBerlin);
    const wxDateTime d = localTime(2014, 11, 3, 7, 8, 9);
    EXPECT_EQ(wxParseDate(wxFormatDateTime(d, "datetimes"), false), d);
}

TEST(DateUtil, OffsetStrings)
{
    struct Case { const char* zone; const char* offset; };
    const Case cases[] = {
        {"CEST", "+0200"}, {"cest", "+0000"}, {"XYZ", "+0000"}, {"HST", "-0900"}, {"ICT", "+0700"},
        {"NOVST", "+0700"}, {"ACST", "+0930"}, {"NZDT", "+1300"}, {"AKDT", "-0800"}, {"ET", "-0500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vlxGetTimeZoneOffsetString(c.zone), c.offset) << c.zone;
}

TEST(DateUtil, AdjustForDst)
{
    ZoneGuard zone(kBerlin);
    struct Case { wxDateTime date; const char* zone; int shiftHours; };
    const wxDateTime summer = localTime(2014, 7, 30, 12, 0);
    const wxDateTime winter = localTime(2014, 1, 30, 12, 0);
    const Case cases[] = {
        {summer, "EDT", 0}, {winter, "EDT", 1}, {summer, "EST", -1}, {winter, "EST", 0},
        {winter, "CEST", 1}, {summer, "A_ESST", 0}, {summer, "XYZ", -1}, {winter, "XYZ", 0},
    };
    for (const Case& c : cases) {
        wxDateTime d = c.date;
        wxAdjustForDST(d, c.zone);
        EXPECT_EQ((d - c.date).GetHours(), c.shiftHours) << c.zone << " " << fields(c.date);
    }
    EXPECT_FALSE(wxDSTinNonDSTLocale(summer));
}

// A local "yyyy/mm/dd hh:mm[:ss]" is read without the toolkit's parser; the
// instant must be the one the toolkit gives, in every kind of zone and
// across the changes to and from summer time.
TEST(DateUtil, PlainLocalDatesMatchTheToolkit)
{
    struct Zone { const char* tz; const char* days[3]; };
    const Zone zones[] = {
        {"UTC0", {"2014/03/30", "2014/10/26", "2016/02/29"}},
        {kBerlin, {"2014/03/30", "2014/10/26", "2014/12/31"}},
        // Half-hour summer time south of the equator.
        {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", {"2014/10/05", "2014/04/06", "2014/07/01"}},
        // Changes at midnight.
        {"BRT3BRST,M10.3.0/0,M2.3.0/0", {"2014/10/19", "2014/02/16", "2014/02/15"}},
    };
    for (const Zone& z : zones) {
        ZoneGuard zone(z.tz);
        for (const char* day : z.days) {
            for (int minute = 0; minute < 24 * 60; minute += 7) {
                for (const char* form : {"%s %02d:%02d:%02d", "%s %02d:%02d", "%s %d:%02d:%02d", "%s %d:%02d"}) {
                    const wxString text = wxString::Format(form, day, minute / 60, minute % 60, minute % 60);
                    wxDateTime expected;
                    wxString::const_iterator end;
                    ASSERT_TRUE(expected.ParseDateTime(text, &end)) << text;
                    const wxDateTime parsed = wxParseDate(text, false);
                    ASSERT_TRUE(parsed.IsValid()) << text;
                    EXPECT_EQ(parsed.GetValue(), expected.GetValue()) << z.tz << " " << text;
                }
            }
        }
    }
}

// A hand's date is taken when it is read whole, with or without a zone word:
// on the days the clock changes, in a zone that changes at midnight too, the
// answer is the toolkit's (the text read to its end, the day as written).
TEST(DateUtil, DatesReadWholeAsTheToolkitReadsThemWhenClocksChange)
{
    onClockChangeDays(11, [](const char* tz, const char* day, int minute) {
        const wxString clock = wxString::Format("%s %d:%02d:%02d", day, minute / 60, minute % 60, minute % 60);
        wxDateTime read;
        wxString::const_iterator end;
        bool expected = read.ParseDateTime(clock, &end) && end == clock.end();
        const wxDateTime::Tm tm = read.GetTm();
        expected = expected && wxString::Format("%04d/%02d/%02d", tm.year, tm.mon + 1, tm.mday) == day;
        for (const char* zoneWord : {"", " ET", " (CET)"})
            EXPECT_EQ(vlxDateReadsWhole(clock + zoneWord), expected) << tz << " " << clock << zoneWord;
    });
}

// A zone word written bare ("... 10:20:30 ET", the hand histories' form)
// gives the instant the same word in parentheses gives, on every clock of
// the days the local clock changes and for both results, local and UTC.
TEST(DateUtil, BareZoneWordsReadAsZonesInParentheses)
{
    onClockChangeDays(13, [](const char* tz, const char* day, int minute) {
        for (const char* form : {"%s %d:%02d:%02d", "%s %02d:%02d"}) {
            const wxString clock = wxString::Format(form, day, minute / 60, minute % 60, minute % 60);
            for (const char* word : {"ET", "cet", "UTC", "NZDT", "A"}) {
                for (bool toUTC : {false, true}) {
                    const wxDateTime bare = wxParseDate(clock + " " + word, toUTC);
                    const wxDateTime enclosed = wxParseDate(clock + " (" + word + ")", toUTC);
                    ASSERT_TRUE(enclosed.IsValid()) << clock << " " << word;
                    EXPECT_EQ(bare.GetValue(), enclosed.GetValue()) << tz << " " << clock << " " << word;
                }
            }
        }
    });
    // PM is no zone: the clock is read in twelve hours.
    ZoneGuard zone(kBerlin);
    EXPECT_EQ(fields(wxParseDate("2014/07/30 08:00:05 PM", false)), "2014-07-30 20:00:05");
}

TEST(DateUtil, PlainLocalDateEdges)
{
    ZoneGuard zone(kBerlin);
    struct Case { const char* text; const char* local; };
    const Case cases[] = {
        {"2014-07-30 20:00:15", "2014-07-30 20:00:15"},
        {"2016/02/29 23:59:59", "2016-02-29 23:59:59"},
        {"1971/01/01 00:00", "1971-01-01 00:00:00"},
        {"2037/12/31 23:59", "2037-12-31 23:59:00"},
        // Outside the plain form: the toolkit's reading.
        {"1969/12/31 23:00", "1969-12-31 23:00:00"},
        {"2014/7/30 20:00", "2014-07-30 20:00:00"},
        {"2014/07/30  20:00", "2014-07-30 20:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fields(wxParseDate(c.text, false)), c.local) << c.text;
}
