// The settings forms the sites share: the preferred seat, the one folder,
// the built-in seat points and the client's own seat preference.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "Foundation/Options.h"
#include "Sites/SiteOptions.h"
#include "Sites/SitePoints.h"

namespace {

using SiteOptionsSettings = FreshSettings;

// The same group name goes to SiteOptionsGroup and to Options, so a test can write a setting
// through one and read it through the other.
const wxString kGroup = "Site.OptionsTest";

// Stands for a site's own search for its folder. The fixed answer makes it plain in the results
// whether the search was used.
wxString detectedFolder()
{
    return "/detected";
}

} // namespace

TEST_F(SiteOptionsSettings, APreferredSeatReadsAsANumberAndNoneIsStoredEmpty)
{
    const SiteOptionsGroup site(kGroup);
    const struct
    {
        const char* stored;
        int seat;
    } reads[] = {{"", 0}, {"3", 3}, {"2.5", 2}, {"x", 0}, {"-1", -1}};
    // Reading takes the whole part at the front, 2 from "2.5", and gives 0 for text. A negative
    // number comes through as it is, so callers cannot take the result for a valid seat unchecked.
    for (const auto& c : reads) {
        Options::setString(kGroup, "Preferred.6", c.stored);
        EXPECT_EQ(site.preferredSeat(6), c.seat) << c.stored;
    }
    site.preferredSeat(6, 4);
    EXPECT_EQ(Options::getString(kGroup, "Preferred.6", "?"), "4");
    // The key may be a table size or a text such as "1.6"; either way it is appended to
    // "Preferred.".
    site.preferredSeat("1.6", 5);
    EXPECT_EQ(Options::getString(kGroup, "Preferred.1.6", ""), "5");
    // No preference is the empty value, never a stored "0".
    site.preferredSeat("1.6", 0);
    EXPECT_EQ(Options::getString(kGroup, "Preferred.1.6", ""), "");
    EXPECT_EQ(site.preferredSeat("1.6"), 0);
}

TEST_F(SiteOptionsSettings, OneFolderIsDetectedOnlyWhileNoneIsStored)
{
    const SiteOptionsGroup site(kGroup);
    // A "-", with or without the semicolon, records that the user wants no folder. It reads as
    // none and also keeps the detection from stepping in, while a stored path is used as it
    // stands.
    const struct
    {
        const char* stored;
        const char* withDetection;
        const char* without;
    } cases[] = {
        {"", "/detected", ""},
        {"-", "", ""},
        {"-;", "", ""},
        {"/mine", "/mine", "/mine"},
    };
    for (const auto& c : cases) {
        Options::setString(kGroup, "HandHistoryDirectory", c.stored);
        EXPECT_EQ(site.oneFolder(&detectedFolder), c.withDetection) << c.stored;
        EXPECT_EQ(site.oneFolder(), c.without) << c.stored;
    }
    // Clearing the folder writes the "-" mark; a bare empty value would bring "/detected" back at
    // the next read.
    site.storeOneFolder("");
    EXPECT_EQ(Options::getString(kGroup, "HandHistoryDirectory", "?"), "-");
    EXPECT_EQ(site.oneFolder(&detectedFolder), "");
}

TEST(SiteOptions, BuiltInPointsOfAnUnlistedSizeAreTheOtherSizesList)
{
    // A listed size gives its own points. For 9 seats, which neither list holds, the optional last
    // argument decides, and without it there are no points.
    const SeatPointsOfSize sizes[] = {{2, "1,1|2,2"}, {6, "6,6"}};
    EXPECT_EQ(builtInSeatPoints(6, sizes), "6,6");
    EXPECT_EQ(builtInSeatPoints(9, sizes), "");
    EXPECT_EQ(builtInSeatPoints(9, {{2, "1,1|2,2"}}, "9,9"), "9,9");
}

TEST(SiteOptions, TheClientsSeatPreferenceIsReadByTableSize)
{
    // The preference holds one entry each for tables of 2, 6, 8, 9 and 10 seats, in that order,
    // with seats counted from 0. "-1 5" at 6 seats reads the second entry: 5 + 1 = 6. A negative
    // entry, a missing one ("3" at 9 seats) and a size outside the list, such as 7, all give 0 for
    // no preference.
    const struct
    {
        const char* seatPref;
        int seats;
        int seat;
    } cases[] = {
        {"0 1 2 3 4", 2, 1}, {"0 1 2 3 4", 6, 2}, {"0 1 2 3 4", 8, 3}, {"0 1 2 3 4", 9, 4},
        {"0 1 2 3 4", 10, 5}, {"0 1 2 3 4", 7, 0},  {"-1 5", 2, 0},       {"-2 5", 2, 0},
        {"-1 5", 6, 6},       {"3", 9, 0},          {"", 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(seatFromClientSeatPref(c.seatPref, c.seats), c.seat) << c.seatPref << " at " << c.seats;
}

TEST(SiteOptions, AnEmptyCoordinateCountsOnlyWhereTheSiteReadsItSo)
{
    // "1,,2" has three coordinates when the empty one counts, which is no pair, so the point falls
    // back to 0,0. When it is skipped, 1 and 2 make the pair. seatPointsFromText reads it the
    // first way.
    Array<wxString> entries;
    entries.append("1,,2");
    entries.append("3,4");
    EXPECT_EQ(seatPointsOfEntries(entries, true).access(0), wxPoint(0, 0));
    EXPECT_EQ(seatPointsOfEntries(entries, false).access(0), wxPoint(1, 2));
    EXPECT_EQ(seatPointsOfEntries(entries, false).access(1), wxPoint(3, 4));
    EXPECT_EQ(seatPointsFromText("1,,2|3,4").access(0), wxPoint(0, 0));
}
