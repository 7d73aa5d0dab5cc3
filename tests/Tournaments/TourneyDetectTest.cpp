/*
 * Checks how TourneyDetect turns a table type's parts (table count, seats, speed letter and flag
 * letters) into a description and back again, and how it reads older names, table counts and tag
 * lists. The tests call static functions on literal rows, so they need neither a database nor an
 * order among themselves. A round trip over many combinations ties the writer to the reader: what
 * one produces the other must restore in a canonical form.
 */
#include "TestSupport.h"

#include "Tournaments/TourneyDetect.h"

namespace {

// The expected text is exact, down to the trailing space that stays when no flag word follows, as
// in "STT ".
struct DescCase
{
    int tables;
    int seats;
    const char* speed;
    const char* flags;
    const char* desc;
};

TEST(TourneyDetect, DescriptionsFromParts)
{
    // Row {3, 9, "S", "SBR"}: three tables give "MTT 3-Table ", nine seats add no "(n max)", "S"
    // gives "Super-Turbo " and the flags become words. Flag words follow a fixed order, not the
    // order of the letters. With zero tables and seats an empty speed gives "N/A", while "N" still
    // gives "MTT (0 max) ".
    const DescCase cases[] = {
        {1, 10, "N", "S", "STT SNG"},
        {2, 10, "N", "S", "MTT 2-Table SNG"},
        {1, 6, "T", "S", "STT (6 max) Turbo SNG"},
        {1, 10, "N", "Ss", "STT SNG SATELLITE"},
        {3, 9, "S", "SBR", "MTT 3-Table Super-Turbo SNG BOUNTY REBUY"},
        {3, 10, "H", "", "MTT 3-Table Hyper-Turbo "},
        {0, 10, "N", "", "MTT "},
        {0, 2, "N", "", "MTT (2 max) "},
        {1, 10, "N", "", "STT "},
        {1, 9, "N", "", "STT "},
        {0, 0, "", "", "N/A"},
        {0, 0, "N", "", "MTT (0 max) "},
        {2, 0, "", "", "MTT 2-Table (0 max) "},
        {1, -3, "", "", "STT (-3 max) "},
        {1, 10, "t", "", "STT "},   // lower-case speed adds no word
        {1, 10, "TT", "", "STT "},  // nor does a longer text
        {1, 10, "N", "FmdTsPrMORBDS",
         "STT SNG DON BOUNTY REBUY SHOOTOUT MATRIX RUSH POF SATELLITE STEPS DEEP MULTIENTRY FIFTY50"},
        {1, 10, "N", "SSxyz", "STT SNG"},  // repeated and unknown letters
    };
    for (const DescCase& c : cases)
        EXPECT_EQ(TourneyDetect::getTableTypeDesc(c.tables, c.seats, c.speed, c.flags), wxString(c.desc))
            << c.tables << "/" << c.seats << "/" << c.speed << "/" << c.flags;
}

// Also used for the legacy names further down.
struct ReadCase
{
    const char* desc;
    int tables;
    int seats;
    const char* speed;
    const char* flags;
};

TEST(TourneyDetect, PartsFromDescriptions)
{
    // A part that is not found falls back to 0 tables, 10 seats, speed "N" or no flags; "N/A"
    // shows these fallbacks together.
    const ReadCase cases[] = {
        {"MTT 3-Table (6 max) Turbo SNG DON", 3, 6, "T", "SD"},
        {"MTT ", 0, 10, "N", ""},
        {"N/A", 0, 10, "N", ""},
        {"STT SNG SATELLITE STEPS", 1, 10, "N", "SsT"},  // "SNG" found once, not in SATELLITE/STEPS
        {"STT SATELLITE STEPS", 1, 10, "N", "sT"},
        {"MTT 20-Table Hyper-Turbo ", 20, 10, "H", ""},
        {"STT (2 max) Super-Turbo ", 1, 2, "S", ""},
        {"something (6 players", 0, 10, "N", ""},   // "(" without " max)"
        {"MTT -Table", 0, 10, "N", ""},           // nothing between the markers
        {"STT SNG DON BOUNTY REBUY SHOOTOUT MATRIX RUSH POF SATELLITE STEPS DEEP MULTIENTRY FIFTY50", 1, 10, "N",
         "SDBROMrPsTdmF"},
    };
    for (const ReadCase& c : cases) {
        // No row expects these start values, so an output the call leaves unwritten fails the
        // checks.
        int tables = -99, seats = -99;
        wxString speed = "x", flags = "x";
        TourneyDetect::detectTableTypeInfo(c.desc, tables, seats, speed, flags);
        EXPECT_EQ(tables, c.tables) << c.desc;
        EXPECT_EQ(seats, c.seats) << c.desc;
        EXPECT_EQ(speed, wxString(c.speed)) << c.desc;
        EXPECT_EQ(flags, wxString(c.flags)) << c.desc;
    }
}

// Every description written from parts reads back to the canonical parts, and
// writing those parts again gives the same description.
TEST(TourneyDetect, RoundTripOverManyParts)
{
    const char* speeds[] = {"", "N", "T", "S", "H", "x"};
    const char* flagSets[] = {"", "S", "Ss", "SDB", "FmdTsPrMORBDS", "zz", "rR"};
    // 10 table counts, 12 seat counts, 6 speeds and 7 flag sets make 5040 combinations.
    for (int tables : {-1, 0, 1, 2, 3, 9, 10, 20, 40, 41}) {
        for (int seats = 0; seats <= 11; ++seats) {
            for (const char* speed : speeds) {
                for (const char* flags : flagSets) {
                    wxString desc = TourneyDetect::getTableTypeDesc(tables, seats, speed, flags);
                    // "N/A" does not keep its parts: it reads back as 10 seats even when written
                    // from 0.
                    if (desc == "N/A")
                        continue;
                    int t, s;
                    wxString sp, fl;
                    TourneyDetect::detectTableTypeInfo(desc, t, s, sp, fl);
                    EXPECT_EQ(t, tables >= 1 ? tables : 0) << desc;
                    // From 9 seats up no seat text is written, so 9, 10 and 11 read back as 10,
                    // while 8 is written as "(8 max)" and stays 8.
                    EXPECT_EQ(s, seats <= 8 ? seats : 10) << desc;
                    wxString sps(speed);
                    EXPECT_EQ(sp, (sps == "T" || sps == "S" || sps == "H") ? sps : wxString("N")) << desc;
                    // Going through the tags gives the canonical letters: "zz" becomes empty and
                    // "rR" becomes "Rr".
                    EXPECT_EQ(fl, TourneyDetect::getFlagsFromTags(TourneyDetect::getTagsFromFlags(flags))) << desc;
                    EXPECT_EQ(TourneyDetect::getTableTypeDesc(t, s, sp, fl), desc);
                }
            }
        }
    }
}

TEST(TourneyDetect, LegacyNames)
{
    // A bare "SnG" is recognised yet yields zeros and empty texts, which is why its description is
    // "N/A".
    const ReadCase cases[] = {
        {"SnG", 0, 0, "", ""},
        {"SnG (1 Table)", 1, 10, "N", "S"},
        {"SnG (2 Table)", 2, 10, "N", "S"},
        {"SnG (7 Table)", 7, 10, "N", "S"},
        {"SnG (20 Table)", 20, 10, "N", "S"},
        {"SnG (2 Max)", 1, 2, "N", "S"},
        {"SnG (6 Max)", 1, 6, "N", "S"},
        {"SnG (Qualifier)", 1, 10, "N", "Ss"},
        {"SnG (Speed/Turbo)", 1, 10, "T", "S"},
        {"MTT", 0, 10, "N", ""},
        {"MTT (Heads Up)", 0, 2, "N", ""},
    };
    // Matched to the rows above by index, so a new row needs its description at the same place.
    const char* descs[] = {"N/A", "STT SNG", "MTT 2-Table SNG", "MTT 7-Table SNG", "MTT 20-Table SNG",
                           "STT (2 max) SNG", "STT (6 max) SNG", "STT SNG SATELLITE", "STT Turbo SNG", "MTT ",
                           "MTT (2 max) "};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const ReadCase& c = cases[i];
        int tables = -1, seats = -1;
        wxString speed = "x", flags = "x";
        ASSERT_TRUE(TourneyDetect::detectLegacyTableTypeInfo(c.desc, tables, seats, speed, flags)) << c.desc;
        EXPECT_EQ(tables, c.tables) << c.desc;
        EXPECT_EQ(seats, c.seats) << c.desc;
        EXPECT_EQ(speed, wxString(c.speed)) << c.desc;
        EXPECT_EQ(flags, wxString(c.flags)) << c.desc;
        EXPECT_EQ(TourneyDetect::getTableTypeDesc(tables, seats, speed, flags), wxString(descs[i])) << c.desc;
    }

    // Legacy names match as a whole and by case: "SnG (7 Table)" is known but "SnG (8 Table)" is
    // not. A refusal also clears the outputs, here from 5 and "x" to 0 and empty.
    for (const char* name : {"snG (1 Table)", "SnG (8 Table)", "SnG ", "", "STT SNG"}) {
        int tables = 5, seats = 5;
        wxString speed = "x", flags = "x";
        EXPECT_FALSE(TourneyDetect::detectLegacyTableTypeInfo(name, tables, seats, speed, flags)) << name;
        EXPECT_EQ(tables, 0);
        EXPECT_EQ(seats, 0);
        EXPECT_TRUE(speed.empty());
        EXPECT_TRUE(flags.empty());
    }
}

TEST(TourneyDetect, TableCount)
{
    // The third number is the first divided by the second, or 0 when that is not an accepted table
    // count. 180 / 9 gives 20, but 45 / 10 leaves a remainder, and 40 / 10 = 4 and 410 / 10 = 41
    // are not accepted. Zero seats must give 0 and not divide.
    const int cases[][3] = {
        {180, 9, 20}, {40, 10, 0}, {45, 10, 0}, {10, 10, 1}, {0, 10, 0}, {10, 0, 0}, {20, 10, 2},
        {30, 10, 3},  {60, 10, 0}, {50, 10, 5}, {70, 10, 7}, {100, 10, 10}, {150, 10, 15}, {400, 10, 40},
        {6, 6, 1},    {36, 6, 0},  {12, 6, 2},  {410, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TourneyDetect::getTableCount(c[0], c[1]), c[2]) << c[0] << " at " << c[1];
}

TEST(TourneyDetect, FlagAndTagConversions)
{
    EXPECT_EQ(TourneyDetect::getFlagsFromTags("SNG|BOUNTY|RUSH"), wxString("SBr"));
    EXPECT_EQ(TourneyDetect::getFlagsFromTags("xxSNGxx"), wxString("S"));  // substring, any separators
    EXPECT_EQ(TourneyDetect::getFlagsFromTags("sng bounty"), wxString(""));
    // The words come in tag order, so SNG precedes RUSH although "r" is given first.
    EXPECT_EQ(TourneyDetect::getTagsFromFlags("rS"), wxString("SNG RUSH"));
    EXPECT_EQ(TourneyDetect::getTagsFromFlags(""), wxString(""));
    EXPECT_EQ(TourneyDetect::TFLAG_RUSH + TourneyDetect::TFLAG_STR_RUSH, wxString("rRUSH"));
    EXPECT_EQ(TourneyDetect::TVAL_SPEED_SUPER_TURBO, wxString("S"));
}

} // namespace
