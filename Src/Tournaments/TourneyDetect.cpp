/*
 * Translates tournament table types between three forms: table and seat counts with speed and flag
 * letters, the readable description, and the fixed type names of older data. getTableTypeDesc
 * writes the description and detectTableTypeInfo reads it back, so the two must agree on its
 * wording. Both handle flags through the one table kFlagTags, by way of getTagsFromFlags and
 * getFlagsFromTags. Old names are matched against a table of their own, and getTableCount works
 * out a table count from the number of entrants.
 */
#include "Tournaments/TourneyDetect.h"

#include "Foundation/NumberUtil.h"

// Case matters: S and s, D and d, R and r, M and m are different flags, so flag strings must not
// be changed in case or compared without it.
const wxString TourneyDetect::TFLAG_SNG = "S";
const wxString TourneyDetect::TFLAG_DOUBLE_OR_NOTHING = "D";
const wxString TourneyDetect::TFLAG_BOUNTY = "B";
const wxString TourneyDetect::TFLAG_REBUY = "R";
const wxString TourneyDetect::TFLAG_SHOOTOUT = "O";
const wxString TourneyDetect::TFLAG_MATRIX = "M";
const wxString TourneyDetect::TFLAG_RUSH = "r";
const wxString TourneyDetect::TFLAG_PUSH_OR_FOLD = "P";
const wxString TourneyDetect::TFLAG_SATELLITE = "s";
const wxString TourneyDetect::TFLAG_STEPS = "T";
const wxString TourneyDetect::TFLAG_DEEP = "d";
const wxString TourneyDetect::TFLAG_MULTI_ENTRY = "m";
const wxString TourneyDetect::TFLAG_FIFTY50 = "F";

const wxString TourneyDetect::TFLAG_STR_SNG = "SNG";
const wxString TourneyDetect::TFLAG_STR_DOUBLE_OR_NOTHING = "DON";
const wxString TourneyDetect::TFLAG_STR_BOUNTY = "BOUNTY";
const wxString TourneyDetect::TFLAG_STR_REBUY = "REBUY";
const wxString TourneyDetect::TFLAG_STR_SHOOTOUT = "SHOOTOUT";
const wxString TourneyDetect::TFLAG_STR_MATRIX = "MATRIX";
const wxString TourneyDetect::TFLAG_STR_RUSH = "RUSH";
const wxString TourneyDetect::TFLAG_STR_PUSH_OR_FOLD = "POF";
const wxString TourneyDetect::TFLAG_STR_SATELLITE = "SATELLITE";
const wxString TourneyDetect::TFLAG_STR_STEPS = "STEPS";
const wxString TourneyDetect::TFLAG_STR_DEEP = "DEEP";
const wxString TourneyDetect::TFLAG_STR_MULTI_ENTRY = "MULTIENTRY";
const wxString TourneyDetect::TFLAG_STR_FIFTY50 = "FIFTY50";

// S and T are flag letters as well; they do not clash because speed and flags are kept in separate
// strings.
const wxString TourneyDetect::TVAL_SPEED_NORMAL = "N";
const wxString TourneyDetect::TVAL_SPEED_TURBO = "T";
const wxString TourneyDetect::TVAL_SPEED_SUPER_TURBO = "S";
const wxString TourneyDetect::TVAL_SPEED_HYPER_TURBO = "H";

namespace {

// Letter and tag word of each flag, in canonical order. Plain literals so the
// table does not depend on the order in which static texts are initialised.
struct FlagTag
{
    const char* letter;
    const char* tag;
};

// The letters and words repeat the TFLAG constants and must change with them. Lookup is by
// substring, so no tag may be contained in another tag or in the other words of a description, or
// getFlagsFromTags would report a flag that is not there. The order of the entries is the output
// order of both conversions.
const FlagTag kFlagTags[] = {
    {"S", "SNG"},    {"D", "DON"},     {"B", "BOUNTY"},    {"R", "REBUY"},  {"O", "SHOOTOUT"},
    {"M", "MATRIX"}, {"r", "RUSH"},    {"P", "POF"},       {"s", "SATELLITE"}, {"T", "STEPS"},
    {"d", "DEEP"},   {"m", "MULTIENTRY"}, {"F", "FIFTY50"},
};

// speed and flags use the TVAL_SPEED and TFLAG letters, so the flags "Ss" mean SNG and SATELLITE.
struct LegacyType
{
    const char* name;
    int tables;
    int seats;
    const char* speed;
    const char* flags;
};

// Type names of the previous generation, compared exactly.
const LegacyType kLegacyTypes[] = {
    {"SnG", 0, 0, "", ""},
    {"SnG (1 Table)", 1, 10, "N", "S"},
    {"SnG (2 Table)", 2, 10, "N", "S"},
    {"SnG (3 Table)", 3, 10, "N", "S"},
    {"SnG (4 Table)", 4, 10, "N", "S"},
    {"SnG (5 Table)", 5, 10, "N", "S"},
    {"SnG (6 Table)", 6, 10, "N", "S"},
    {"SnG (7 Table)", 7, 10, "N", "S"},
    {"SnG (20 Table)", 20, 10, "N", "S"},
    {"SnG (2 Max)", 1, 2, "N", "S"},
    {"SnG (6 Max)", 1, 6, "N", "S"},
    {"SnG (Qualifier)", 1, 10, "N", "Ss"},
    {"SnG (Speed/Turbo)", 1, 10, "T", "S"},
    {"MTT", 0, 10, "N", ""},
    {"MTT (Heads Up)", 0, 2, "N", ""},
};

// The text between the first `open` and the first `close` after it; false
// when either marker is missing.
bool textBetween(const wxString& text, const wxString& open, const wxString& close, wxString& between)
{
    // For "MTT 5-Table (6 max)" with the markers "MTT " and "-Table", start moves past the blank
    // and the result is "5". When a marker is missing, between keeps its old value.
    size_t start = text.find(open);
    if (start == wxString::npos)
        return false;
    start += open.length();
    size_t end = text.find(close, start);
    if (end == wxString::npos)
        return false;
    between = text.substr(start, end - start);
    return true;
}

} // namespace

wxString TourneyDetect::getTagsFromFlags(const wxString& flags)
{
    wxString tags;
    for (const FlagTag& ft : kFlagTags) {
        if (flags.find(ft.letter) != wxString::npos) {
            tags += " ";
            tags += ft.tag;
        }
    }
    // Each tag was added with a blank before it, and the first blank is cut off here. "sS" gives
    // "SNG SATELLITE", in table order rather than input order; unknown letters add nothing.
    size_t first = tags.find_first_not_of(' ');
    return first == wxString::npos ? wxString() : tags.substr(first);
}

wxString TourneyDetect::getFlagsFromTags(const wxString& text)
{
    wxString flags;
    for (const FlagTag& ft : kFlagTags) {
        if (text.find(ft.tag) != wxString::npos)
            flags += ft.letter;
    }
    return flags;
}

wxString TourneyDetect::getTableTypeDesc(int tables, int seats, const wxString& speed, const wxString& flags)
{
    if (tables == 0 && seats == 0 && speed.empty() && flags.empty())
        return "N/A";

    // One table, 6 seats, speed "T" and flags "Ss" give "STT (6 max) Turbo SNG SATELLITE". A table
    // count of 0 gives "MTT" without a number.
    wxString desc = tables == 1 ? "STT" : "MTT";
    if (tables > 1)
        desc += wxString::Format(" %d-Table", tables);
    // Nine or more seats are left unsaid, and detectTableTypeInfo reads a text without this marker
    // as 10 seats.
    if (seats <= 8)
        desc += wxString::Format(" (%d max)", seats);
    if (speed == TVAL_SPEED_HYPER_TURBO)
        desc += " Hyper-Turbo";
    else if (speed == TVAL_SPEED_SUPER_TURBO)
        desc += " Super-Turbo";
    else if (speed == TVAL_SPEED_TURBO)
        desc += " Turbo";
    // This blank remains at the end when no tag follows, which matters to anything that compares
    // descriptions exactly.
    desc += " ";
    desc += getTagsFromFlags(flags);
    return desc;
}

void TourneyDetect::detectTableTypeInfo(const wxString& description, int& tables, int& seats, wxString& speed,
                                        wxString& flags)
{
    wxString between;
    // "MTT 20-Table" gives 20; "MTT (6 max)" has no "-Table" and gives 0, for a count that is not
    // stated.
    if (description.find("STT") != wxString::npos)
        tables = 1;
    else if (textBetween(description, "MTT ", "-Table", between) && !between.empty())
        tables = wxGetAsInt(between, 10, 0);
    else
        tables = 0;

    if (textBetween(description, "(", " max)", between) && !between.empty())
        seats = wxGetAsInt(between, 10, 0);
    else
        seats = 10;

    // The longer words are tested first because both contain "Turbo"; in the other order each
    // would be read as plain turbo.
    if (description.find("Hyper-Turbo") != wxString::npos)
        speed = TVAL_SPEED_HYPER_TURBO;
    else if (description.find("Super-Turbo") != wxString::npos)
        speed = TVAL_SPEED_SUPER_TURBO;
    else if (description.find("Turbo") != wxString::npos)
        speed = TVAL_SPEED_TURBO;
    else
        speed = TVAL_SPEED_NORMAL;

    flags = getFlagsFromTags(description);
}

bool TourneyDetect::detectLegacyTableTypeInfo(const wxString& name, int& tables, int& seats, wxString& speed,
                                              wxString& flags)
{
    for (const LegacyType& lt : kLegacyTypes) {
        if (name == lt.name) {
            tables = lt.tables;
            seats = lt.seats;
            speed = lt.speed;
            flags = lt.flags;
            return true;
        }
    }
    // A miss clears all four outputs, which are also the values of the plain "SnG" entry, so only
    // the return value tells the two apart.
    tables = 0;
    seats = 0;
    speed.clear();
    flags.clear();
    return false;
}

int TourneyDetect::getTableCount(int entrants, int seats)
{
    // The zero tests come first so that % never divides by 0. Entrants that do not fill whole
    // tables give 0.
    if (entrants == 0 || seats == 0 || entrants % seats != 0)
        return 0;
    // 45 entrants at 9 seats give 5; 36 at 9 give 4, which is not among the accepted counts, so
    // the answer is 0.
    int q = entrants / seats;
    switch (q) {
    case 1: case 2: case 3: case 5: case 7: case 10: case 15: case 20: case 40:
        return q;
    default:
        return 0;
    }
}
