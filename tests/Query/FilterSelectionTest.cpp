// What the filter dialog makes of the player's choices, without its windows:
// entry texts and grouping, the items built from the pages' controls, the
// rules of the date, hole-card and rank controls, and the parts of a
// catalogue filter that its control shows.
#include "Query/FilterSelection.h"
#include "Database/LookupManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using FS = FilterSelection;

// Name and description get the same text, so one string both identifies the item and is what the
// entry text shows. Parameters stay empty and the item is visible.
Filter::info info(const wxString& description)
{
    Filter::info item;
    item.name = description;
    item.description = description;
    return item;
}

// A group of items (joined as given) and sub-groups.
Filter::group group(int combination, std::vector<wxString> items, std::vector<Filter::group> groups = {})
{
    Filter::group g;
    g.section = "Holdem Cash";
    g.combination = combination;
    for (const wxString& d : items)
        g.items.append(info(d));
    // Items and sub-groups live in separate lists, so their order relative to each other is not
    // kept. group(AND, {"a"}, {entry("b")}) reads "a AND b", items first.
    for (const Filter::group& nested : groups)
        g.groups.append(nested);
    return g;
}

const int AND = Filter::group::combine_and;
const int OR = Filter::group::combine_or;
const int NOT = Filter::group::combine_not;

// The entry for one item, as "Add Selected to Filters" makes it.
Filter::group entry(const wxString& description)
{
    // Even a single item is wrapped in a group, because combine and ungroup work on groups. With
    // one member the AND has nothing to join and leaves no mark in the text.
    return group(AND, {description});
}

std::string text(const Filter::group& g)
{
    return FS::entryText(g).utf8_string();
}

std::vector<std::string> params(const Filter::info& item)
{
    // The whole list is copied out so that one comparison covers the values, their number and
    // their order.
    std::vector<std::string> out;
    for (int i = 0; i < item.parameters.getSize(); ++i)
        out.push_back(item.parameters.access(i).utf8_string());
    return out;
}

// Parentheses are kept only where they carry meaning. The outermost pair of an AND or OR goes, a
// nested group of several members keeps its pair, and a nested single item gets none: (a AND b)
// joined with c by OR reads "(a AND b) OR c".
TEST(FilterSelection, EntryTextsShowTheTreeWithTheLeastParentheses)
{
    struct Case
    {
        const char* what;
        Filter::group g;
        const char* expected;
    };
    Filter::group hidden = group(AND, {"shown", "hidden"});
    // The helper makes visible items only, so the flag is cleared afterwards on the group's own
    // second item.
    hidden.items.access(1).visible = false;
    // The two NOT cases differ in what sits directly below the NOT. One AND group there keeps its
    // own pair inside the pair of the NOT, giving NOT((a AND b)). Two separate members are joined
    // by OR instead, because "none of them" is the negation of "a or b".
    const std::vector<Case> cases = {
        {"one item, bare", entry("a"), "a"},
        {"an AND entry loses its outer pair", group(AND, {"a", "b", "c"}), "a AND b AND c"},
        {"an OR of entries", FS::combine({entry("a"), entry("b")}, OR, "Holdem Cash"), "a OR b"},
        {"nested entries keep theirs", FS::combine({group(AND, {"a", "b"}), entry("c")}, OR, "Holdem Cash"),
         "(a AND b) OR c"},
        {"NOT around an AND shows both pairs",
         FS::combine({FS::combine({entry("a"), entry("b")}, AND, "Holdem Cash")}, NOT, "Holdem Cash"),
         "NOT((a AND b))"},
        {"a NOT over several members negates once and reads as none of them",
         group(NOT, {}, {entry("a"), entry("b")}), "NOT(a OR b)"},
        {"hidden items are not described", hidden, "shown"},
        {"empty sub-groups do not count", group(AND, {"a"}, {group(OR, {})}), "a"},
        {"a group with nothing visible is empty", group(AND, {}, {group(OR, {})}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.g), c.expected) << c.what;
}

// Looking at the first and last character is not enough. "(a) AND (b)" starts and ends with a
// parenthesis, but the first one closes after the a, and stripping both ends would leave "a) AND
// (b". One call removes one pair at most, so "((a))" becomes "(a)". Unbalanced text such as "(6
// max" stays as it is.
TEST(FilterSelection, OnlyAPairThatClosesAtTheEndIsRemoved)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"((a))", "(a)"},
        {"(a) AND (b)", "(a) AND (b)"},
        {"(a OR b)", "a OR b"},
        {"((a AND b) OR c)", "(a AND b) OR c"},
        {"NOT((a))", "NOT((a))"},
        {"(6 max", "(6 max"},
        {"()", ""},
    };
    for (const auto& [in, out] : cases) {
        // The function edits its argument, so each case works on a string of its own and the
        // literal remains for the failure message.
        wxString s = in;
        FS::clearUnneededParenthesis(s);
        EXPECT_EQ(s.utf8_string(), out) << in;
    }
}

TEST(FilterSelection, WrappersOfOneGroupGiveWayButNotANegation)
{
    // The Omaha type boxes alone: the root holds nothing but their OR group.
    Filter::group root = group(AND, {}, {group(OR, {"Hole: 1 Pair", "Hole: 2 Pair"})});
    // The root is an AND with a single member, so the AND decides nothing and the OR group can
    // take its place without changing the meaning. The change is made in place, which is why the
    // combination is read from the same root.
    FS::fixGroupHierarchy(root);
    EXPECT_EQ(root.combination, OR);
    EXPECT_EQ(text(root), "Hole: 1 Pair OR Hole: 2 Pair");

    // Here the outer group also has one member, but it is a NOT, and dropping it would turn the
    // condition into its opposite. Only the AND between the NOT and the entry may go, which leaves
    // a single pair in "NOT(a)".
    Filter::group negation = group(NOT, {}, {group(AND, {}, {entry("a")})});
    FS::fixGroupHierarchy(negation);
    EXPECT_EQ(negation.combination, NOT);
    EXPECT_EQ(text(negation), "NOT(a)");
}

// The entry is changed to what remains and the second argument receives what came off. A member
// may be a whole sub-group: from (a OR b) AND c the first step takes "a OR b" and leaves "c". A
// negation only loses its NOT and hands nothing over, and a refusal leaves the entry as it was.
TEST(FilterSelection, UngroupPeelsTheFirstMemberOffAnEntry)
{
    struct Case
    {
        const char* what;
        Filter::group entry;
        FS::Ungroup result;
        const char* remaining;
        const char* taken;
    };
    const Filter::group andOfTwo = FS::combine({entry("a"), entry("b")}, AND, "Holdem Cash");
    const std::vector<Case> cases = {
        {"three items", group(AND, {"a", "b", "c"}), FS::Ungroup::Split, "b AND c", "a"},
        {"an AND of an OR entry and an entry",
         FS::combine({group(OR, {"a", "b"}), entry("c")}, AND, "Holdem Cash"), FS::Ungroup::Split, "c", "a OR b"},
        {"a NOT entry becomes what it negated", FS::combine({andOfTwo}, NOT, "Holdem Cash"),
         FS::Ungroup::Negation, "a AND b", ""},
        {"one item and one sub-group cannot be split", group(AND, {"a"}, {entry("b")}), FS::Ungroup::Refused,
         "a AND b", ""},
        {"a single item cannot be split", entry("a"), FS::Ungroup::Refused, "a", ""},
    };
    for (const Case& c : cases) {
        // The cases are const and ungroup changes the entry, so it gets a copy. The group for the
        // taken part is new in each round, so an empty text proves that nothing was put into it.
        Filter::group e = c.entry;
        Filter::group taken;
        EXPECT_EQ(FS::ungroup(e, taken), c.result) << c.what;
        EXPECT_EQ(text(e), c.remaining) << c.what;
        EXPECT_EQ(text(taken), c.taken) << c.what;
    }
}

// The quotes are part of the parameter text. A day runs from 00:00:00 to 23:59:59, so a single
// date needs two parameters, "since" needs only the start, and the relative types such as Today
// carry none.
TEST(FilterSelection, DateItemsCarryTheirDaysAsQuotedMoments)
{
    // The first date has a time of day on purpose: 15:20 must not reach the parameters, which
    // start at 00:00:00 of that day.
    const wxDateTime d1(30, wxDateTime::Jul, 2014, 15, 20), d2(2, wxDateTime::Aug, 2014);
    struct Case
    {
        const char* type;
        const char* name;
        const char* description;
        std::vector<std::string> parameters;
    };
    const std::vector<Case> cases = {
        {"Specific Date", "Date Played", "Played On: 2014/07/30",
         {"'2014/07/30 00:00:00'", "'2014/07/30 23:59:59'"}},
        {"Since a Date", "Date Played - Since", "Played Since: 2014/07/30", {"'2014/07/30 00:00:00'"}},
        {"Between Dates", "Date Played", "Played Between: 2014/07/30 and 2014/08/02",
         {"'2014/07/30 00:00:00'", "'2014/08/02 23:59:59'"}},
        {"Today", "Date Played - Today", "Played Today", {}},
        {"Yesterday", "Date Played - Yesterday", "Played Yesterday", {}},
        {"This Month", "Date Played - This Month", "Played This Month", {}},
        {"This Year", "Date Played - This Year", "Played This Year", {}},
    };
    for (const Case& c : cases) {
        Filter::info item;
        // The fields below have no meaning unless an item was built, so a failure here ends the
        // test.
        ASSERT_TRUE(FS::dateItem(c.type, d1, d2, item)) << c.type;
        EXPECT_EQ(item.name, c.name) << c.type;
        EXPECT_EQ(item.description, c.description) << c.type;
        EXPECT_EQ(params(item), c.parameters) << c.type;
    }
    Filter::info none;
    // All Dates puts no limit on the day, so there is no item to build and the function returns
    // false.
    EXPECT_FALSE(FS::dateItem("All Dates", d1, d2, none));
}

// A control whose setting excludes nothing must not add an item, and the builders report that by
// returning false. What counts as neutral depends on the control: 2 to 10 for players at the
// table, 0 to 10 at the flop, and "at least 0" for the position.
TEST(FilterSelection, PlayerAndPositionItemsAndTheirNeutralValues)
{
    struct Case
    {
        const char* what;
        // Holds what the builder returned, while "built" below holds what it should have returned.
        bool made;
        Filter::info item;
        bool built;
        const char* name;
        const char* description;
        std::vector<std::string> parameters;
    };
    std::vector<Case> cases;
    // The builder runs at once and its result is stored with the expectations, so the loop at the
    // end only compares. The type of "make" is left open because every lambda passed in has a type
    // of its own.
    auto add = [&](const char* what, bool built, const char* name, const char* description,
                   std::vector<std::string> parameters, auto make) {
        Case c{what, false, Filter::info(), built, name, description, parameters};
        // Must come before the push_back, which copies the case together with the item filled in
        // here.
        c.made = make(c.item);
        cases.push_back(c);
    };
    // Equal bounds shorten the description to "With 6 Players", but the item still carries both
    // parameters.
    add("6 to 6 at the table", true, "Players - At Table", "With 6 Players", {"6", "6"},
        [](Filter::info& i) { return FS::playersItem("6", "6", false, i); });
    // Bounds in the wrong order are neither swapped nor refused; 7 and 3 go into the text and the
    // parameters in the order given.
    add("7 to 3 is taken as it is", true, "Players - At Table", "Between 7 and 3 Players", {"7", "3"},
        [](Filter::info& i) { return FS::playersItem("7", "3", false, i); });
    add("2 to 10 at the table is no condition", false, "", "", {},
        [](Filter::info& i) { return FS::playersItem("2", "10", false, i); });
    // The third argument chooses between table (false) and flop (true), and with it the name, the
    // wording and the neutral range.
    add("0 to 10 at the flop is no condition", false, "", "", {},
        [](Filter::info& i) { return FS::playersItem("0", "10", true, i); });
    add("3 at the flop", true, "Players - At Flop", "With 3 Players at Flop", {"3", "3"},
        [](Filter::info& i) { return FS::playersItem("3", "3", true, i); });
    // Text that is not a number counts as 0. As 0 to 4 is narrower than the neutral 0 to 10, an
    // item is still built.
    add("no number reads 0", true, "Players - At Flop", "Between 0 and 4 Players at Flop", {"0", "4"},
        [](Filter::info& i) { return FS::playersItem("x", "4", true, i); });
    add(">= 0 is no condition", false, "", "", {},
        [](Filter::info& i) { return FS::positionItem("Greater Than or Equal To", "0", "9", i); });
    // One-sided comparisons ignore the second value: the "9" appears neither in the description
    // nor in the parameters.
    add(">= 3", true, "Position - >=", "Position >= 3", {"3"},
        [](Filter::info& i) { return FS::positionItem("Greater Than or Equal To", "3", "9", i); });
    // Zero is neutral only for "greater than or equal"; an exact position of 0 is a real
    // condition.
    add("exactly 0", true, "Position - =", "Position = 0", {"0"},
        [](Filter::info& i) { return FS::positionItem("Exactly", "0", "9", i); });
    add("<= 2", true, "Position - <=", "Position <= 2", {"2"},
        [](Filter::info& i) { return FS::positionItem("Less Than or Equal To", "2", "9", i); });
    add("between 2 and 5", true, "Position - Between", "Position Between 2 and 5", {"2", "5"},
        [](Filter::info& i) { return FS::positionItem("Between", "2", "5", i); });
    for (const Case& c : cases) {
        EXPECT_EQ(c.made, c.built) << c.what;
        // When no item is expected, the contents of the item are left unspecified and not
        // compared.
        if (!c.built)
            continue;
        EXPECT_EQ(c.item.name, c.name) << c.what;
        EXPECT_EQ(c.item.description, c.description) << c.what;
        EXPECT_EQ(params(c.item), c.parameters) << c.what;
    }
}

TEST(FilterSelection, ListAndBuyInItemsJoinValuesAndTexts)
{
    // The two lists run in parallel: entry i of the ids and entry i of the abbreviations belong to
    // the same site. The ids go into the parameter and the abbreviations into the description.
    Array<wxString> ids, abbrs;
    ids.append("3");
    ids.append("7");
    abbrs.append("PS");
    abbrs.append("FT");
    Filter::info sites;
    ASSERT_TRUE(FS::listItem("Sites", "Sites: ", ids, abbrs, sites));
    EXPECT_EQ(sites.description, "Sites: PS, FT");
    // Both ids end up in one parameter, "3, 7", not in two.
    EXPECT_EQ(params(sites), std::vector<std::string>{"3, 7"});
    Filter::info none;
    EXPECT_FALSE(FS::listItem("Sites", "Sites: ", Array<wxString>(), Array<wxString>(), none));

    // The value has to be a plain number: "N/A" becomes zero, and the currency sign and the
    // thousands comma are dropped, so "$1,000.00" gives 1000.00.
    EXPECT_EQ(FS::buyinValue("N/A"), "0.0");
    EXPECT_EQ(FS::buyinValue("$10.00"), "10.00");
    EXPECT_EQ(FS::buyinValue("$1,000.00"), "1000.00");
}

TEST(FilterSelection, HoleCardItemsNameTheirGroupsAndCards)
{
    const Array<wxString>& all = FS::holdemLabels();
    Filter::info holdem;
    // With every label chosen the description shortens to "All", yet the parameter still lists all
    // the ids.
    ASSERT_TRUE(FS::holeCardsItem(all, holdem));
    EXPECT_EQ(holdem.description, "Hole Cards: All");
    ASSERT_EQ(holdem.parameters.getSize(), 1);
    std::set<std::string> ids;
    const Array<wxString> pieces = [&] {
        Array<wxString> out;
        wxString rest = holdem.parameters.access(0);
        // Each round takes the text up to the first comma and strips the space in front of the
        // rest. From "12, 13" it takes "12", then "13"; without a comma BeforeFirst returns
        // everything and AfterFirst nothing, which ends the loop.
        while (!rest.empty()) {
            out.append(rest.BeforeFirst(','));
            rest = rest.AfterFirst(',').Trim(false);
        }
        return out;
    }();
    for (int i = 0; i < pieces.getSize(); ++i)
        ids.insert(pieces.access(i).utf8_string());
    // The set drops repeats, so 169 entries mean 169 different ids.
    EXPECT_EQ(ids.size(), 169u) << "every group once";
    EXPECT_EQ(ids.count("0"), 0u) << "every label known to the lookup";

    Array<wxString> two;
    two.append("AA");
    two.append("AKs");
    Filter::info some;
    ASSERT_TRUE(FS::holeCardsItem(two, some));
    EXPECT_EQ(some.description, "Hole Cards: AA, AKs");
    // The expected ids are asked from the lookup, so the test pins the format and the order
    // without depending on the numbers.
    EXPECT_EQ(some.parameters.access(0), wxString::Format("%d, %d", LookupManager::getCardPairIndex("AA"),
                                                          LookupManager::getCardPairIndex("AKs")));

    // Omaha: A and K in the first column, 9 in the third; each rank stands
    // for its four cards, clubs, diamonds, hearts, spades.
    std::vector<bool> ticked(52, false);
    ticked[0] = ticked[1] = true;
    // A cell is 13 times the column plus the rank's row, counted down from the ace, both from
    // zero. Column 2 and row 5 give 31, the nine of the third column.
    ticked[26 + 5] = true;
    const Array<Filter::info> ranks = FS::omahaRankItems(ticked);
    // Columns without a tick produce no item, so the second item belongs to column 3, not column
    // 2.
    ASSERT_EQ(ranks.getSize(), 2);
    EXPECT_EQ(ranks.access(0).name, "Hole Cards - 1");
    EXPECT_EQ(ranks.access(0).description, "HC1: A,K");
    // Builds the expected list with a comma after every card, so lists can be joined by plain
    // addition; the comparison then removes the last comma. The suits must come in this order
    // because the lists are compared as text.
    auto cards = [](const char* rank) {
        wxString out;
        for (const char* suit : {"c", "d", "h", "s"})
            out += wxString::Format("%d,", LookupManager::getCardIndex(wxString(rank) + suit));
        return out;
    };
    EXPECT_EQ(ranks.access(0).parameters.access(0), (cards("A") + cards("K")).RemoveLast());
    EXPECT_EQ(ranks.access(1).name, "Hole Cards - 3");
    EXPECT_EQ(ranks.access(1).description, "HC3: 9");

    Array<wxString> patterns;
    patterns.append("xxyz");
    patterns.append("xyxz");
    Filter::info suits;
    ASSERT_TRUE(FS::suitPatternItem(patterns, suits));
    // Several patterns share one parameter, joined by quote, comma, quote, with no quote at either
    // end. The description repeats the same joined text.
    EXPECT_EQ(suits.description, "Suit Ptrn: xxyz','xyxz");
    EXPECT_EQ(params(suits), std::vector<std::string>{"xxyz','xyxz"});
    EXPECT_EQ(FS::omahaTypeItem(5).name, "Hole Cards - 2 Connector Straight");
    EXPECT_EQ(FS::omahaTypeItem(5).description, "Hole: 2 Conn Str");
}

TEST(FilterSelection, DateRulesSetTheDaysFromToday)
{
    struct Case
    {
        wxDateTime today;
        const char* type;
        bool first, second;
        const char* from;
        const char* to;
    };
    // The two days cover the hard month ends: a February with 29 days, and a December, whose
    // following month lies in the next year.
    const wxDateTime leap(17, wxDateTime::Feb, 2024, 13, 5), december(9, wxDateTime::Dec, 2023, 8);
    // "Between Dates" offers the whole current month, "Since a Date" starts at its first day, and
    // "Specific Date" takes today itself. For 17 February 2024 that makes 2024/02/01 to
    // 2024/02/29.
    const std::vector<Case> cases = {
        {leap, "Between Dates", true, true, "2024/02/01", "2024/02/29"},
        {december, "Between Dates", true, true, "2023/12/01", "2023/12/31"},
        {leap, "Since a Date", true, false, "2024/02/01", ""},
        {december, "Specific Date", true, false, "2023/12/09", ""},
        {leap, "Today", false, false, "", ""},
        {leap, "All Dates", false, false, "", ""},
    };
    for (const Case& c : cases) {
        const FS::DateRule rule = FS::dateRule(c.type, c.today);
        EXPECT_EQ(rule.showFirst, c.first) << c.type;
        EXPECT_EQ(rule.showSecond, c.second) << c.type;
        // The rule sets days exactly for those types that show the first date control.
        EXPECT_EQ(rule.set, c.first) << c.type;
        if (c.first) {
            EXPECT_EQ(rule.first.Format("%Y/%m/%d"), c.from) << c.type;
        }
        if (c.second) {
            EXPECT_EQ(rule.second.Format("%Y/%m/%d"), c.to) << c.type;
        }
    }
}

TEST(FilterSelection, TheMatrixAndItsFamilies)
{
    // The labels form a 13 by 13 matrix read row by row, aces first, so the index is 13 times the
    // row plus the column. Pairs lie on the diagonal at every 14th index, suited hands above it
    // and offsuit hands below. Index 167 is row 12 (the 2) and column 11 (the 3), hence "32o" with
    // the higher rank in front.
    const Array<wxString>& labels = FS::holdemLabels();
    ASSERT_EQ(labels.getSize(), 169);
    EXPECT_EQ(labels.access(0), "AA");
    EXPECT_EQ(labels.access(1), "AKs");
    EXPECT_EQ(labels.access(12), "A2s");
    EXPECT_EQ(labels.access(13), "AKo");
    EXPECT_EQ(labels.access(14), "KK");
    EXPECT_EQ(labels.access(156), "A2o");
    EXPECT_EQ(labels.access(167), "32o");
    EXPECT_EQ(labels.access(168), "22");

    using F = FS::Family;
    // Members are collected in label order, so the expected lists must run from the aces down.
    auto members = [&](F family) {
        std::vector<std::string> out;
        for (int i = 0; i < labels.getSize(); ++i)
            if (FS::inFamily(labels.access(i), family))
                out.push_back(labels.access(i).utf8_string());
        return out;
    };
    EXPECT_EQ(members(F::SuitCon), (std::vector<std::string>{"AKs", "KQs", "QJs", "JTs", "T9s", "98s", "87s", "76s",
                                                             "65s", "54s", "43s", "32s"}));
    // One gap means two ranks apart, so the family runs from AQ down to 42 and has 11 members.
    EXPECT_EQ(members(F::OSuit1G), (std::vector<std::string>{"AQo", "KJo", "QTo", "J9o", "T8o", "97o", "86o", "75o",
                                                             "64o", "53o", "42o"}));
    EXPECT_EQ(members(F::Pair).size(), 13u);
    // Two different ranks out of 13 make 78 combinations, once suited and once offsuit. With the
    // 13 pairs that adds up to the 169 of the whole matrix.
    EXPECT_EQ(members(F::Suit).size(), 78u);
    EXPECT_EQ(members(F::OSuit).size(), 78u);
    EXPECT_EQ(members(F::All).size(), 169u);
    // The ace counts only as the highest rank here: A2 is no connector and A3 has no single gap.
    EXPECT_FALSE(FS::inFamily("A2s", F::SuitCon));
    EXPECT_FALSE(FS::inFamily("A3s", F::Suit1G));
}

TEST(FilterSelection, RankColumnsOfferOnlyRanksFromTheHighestTickBefore)
{
    auto state = [](std::vector<int> ticks) {
        // Everything starts enabled, so each disabled cell found later was disabled by the rule,
        // which changes both vectors in place.
        std::vector<bool> ticked(52, false), enabled(52, true);
        for (int t : ticks)
            ticked[size_t(t)] = true;
        FS::omahaRankRule(ticked, enabled);
        return std::make_pair(ticked, enabled);
    };
    // Row numbers within a column; a smaller number is a higher rank.
    const int Q = 2, K = 1, nine = 5;
    {
        auto [ticked, enabled] = state({Q});
        // With Q as the only tick in HC1, HC2 offers row 2 and below, so its A and K are disabled.
        for (int r = 0; r < 13; ++r)
            EXPECT_EQ(enabled[size_t(13 + r)], r >= Q) << "HC2 row " << r;
        for (int r = 0; r < 13; ++r)
            EXPECT_FALSE(enabled[size_t(26 + r)]) << "HC3 waits for a tick in HC2";
    }
    {
        // Unticking Q again: HC2 to HC4 are disabled and their ticks go.
        auto [ticked, enabled] = state({13 + 4, 26 + 7, 39 + 9});
        // Cells 13 to 51 are HC2 to HC4. With no tick in HC1, HC2 loses its tick, and so each
        // later column loses the tick it depends on.
        for (int i = 13; i < 52; ++i) {
            EXPECT_FALSE(enabled[size_t(i)]) << i;
            EXPECT_FALSE(ticked[size_t(i)]) << i;
        }
    }
    {
        // K and 9 in HC1: the first tick counts; a tick above it in HC2 goes,
        // and then counts no more for HC3.
        auto [ticked, enabled] = state({K, nine, 13 + 0, 13 + 3});
        EXPECT_FALSE(enabled[13 + 0]);
        EXPECT_TRUE(enabled[13 + size_t(K)]);
        EXPECT_FALSE(ticked[13 + 0]);
        EXPECT_TRUE(ticked[13 + 3]);
        // The ace of HC2 has been cleared, so the jack in row 3 is now the highest tick there. HC3
        // therefore starts at the jack and its queen is disabled. This works only if the columns
        // are handled from left to right, clearing ticks before the next column looks at them.
        EXPECT_FALSE(enabled[26 + 2]);
        EXPECT_TRUE(enabled[26 + 3]);
    }
}

TEST(FilterSelection, ACatalogueFiltersCaptionAndChoices)
{
    struct Split
    {
        const char* text;
        const char* caption;
        const char* description;
    };
    for (const Split& s : std::vector<Split>{{"Big pots", "Big pots", "Big pots"},
                                             {"Pots|Pot size", "Pots", "Pot size"},
                                             {"A|B|C", "A", "B|C"},
                                             {"", "", ""}}) {
        wxString caption, description;
        // The cut is made at the first bar only, so "A|B|C" keeps "B|C" as the description.
        // Without a bar the whole text serves as both caption and description.
        FS::splitDescription(s.text, caption, description);
        EXPECT_EQ(caption, s.caption) << s.text;
        EXPECT_EQ(description, s.description) << s.text;
    }

    struct Choices
    {
        const char* data;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // Bars separate the choices and a colon separates name from value. Empty pieces are skipped,
    // and only a choice with exactly two pieces counts: "a:b:c" has three and "novalue" one, so
    // both are dropped, while "ok::1" still gives ok and 1. Commas stay inside the value.
    const std::vector<Choices> cases = {
        {"", {}},
        {"Small:1,5|Big:10,50", {{"Small", "1,5"}, {"Big", "10,50"}}},
        {"a:b:c|novalue|ok::1", {{"ok", "1"}}},
        {"||one:1||", {{"one", "1"}}},
    };
    for (const Choices& c : cases) {
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& choice : FS::typeDataChoices(c.data))
            got.emplace_back(choice.first.utf8_string(), choice.second.utf8_string());
        EXPECT_EQ(got, c.expected) << c.data;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The shipped Omaha rank filters take the cards the dialog passes.

#include "PgSupport.h"
#include "FreshSettings.h"
#include "Query/FilterManager.h"
#include "Foundation/BuildPaths.h"

#include <wx/filename.h>

namespace {

class ShippedRankFilters : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        // The directory is a global setting, so the old value is remembered before it is replaced.
        // The replacement has to be in place before the filters are loaded.
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        FilterManager::inst()->loadFilters();
        m_db = std::make_unique<vltest::PgTestDatabase>();
    }
    void TearDown() override
    {
        // Still empty if SetUp ended before reading the directory; then there is nothing to put
        // back.
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
    }
    wxString m_previous;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
};

// Each shipped expression is run against the lookup table and must count as many rows as a plain
// check of the character at that position. Two sections with four columns make eight comparisons.
// Counts are compared, not the rows themselves.
TEST_F(ShippedRankFilters, AColumnsRanksKeepTheHoleCardGroupsWithThoseRanksThere)
{
    for (const char* section : {"Omaha Cash", "Omaha Tournament"})
        for (int column = 0; column < 4; ++column) {
            // A and K ticked in the column.
            std::vector<bool> ticked(52, false);
            ticked[size_t(13 * column)] = ticked[size_t(13 * column + 1)] = true;
            // Only one column is ticked, so the list has a single item, and its name leads to the
            // filter for that column.
            const Filter::info item = FS::omahaRankItems(ticked).access(0);
            wxString sql = FilterManager::inst()->getFilterExpr(section, item.name);
            ASSERT_FALSE(sql.empty()) << section << " " << item.name;
            // The card list takes the place of the placeholder. Next, the statistics table's
            // prefix, which differs between cash and tournament, is changed to the alias x, so
            // that the condition can run on the lookup table without a join.
            sql.Replace("{int:1}", item.parameters.access(0));
            // The condition over the lookup table itself.
            sql.Replace(wxString(section).StartsWith("Omaha Tournament") ? "tourney_omaha_hand_player_statistics."
                                                                        : "omaha_hand_player_statistics.",
                        "x.");
            // Positions in SQL's substr start at 1, the columns here at 0.
            const std::string position = std::to_string(column + 1);
            EXPECT_EQ(m_db->scalar("SELECT count(*) FROM lookup_hole_cards_omaha x WHERE " + sql.utf8_string()),
                      m_db->scalar("SELECT count(*) FROM lookup_hole_cards_omaha WHERE substr(hole_cards, " + position +
                                   ", 1) IN ('A', 'K')"))
                << section << " " << item.name;
        }
}

// Only a Drop Down group directly under the top group becomes a page of the
// filter dialog; every group under it shows on that page.
TEST(FilterSelection, TheEditorSaysWhereAGroupShows)
{
    // A name and a kind; 0 is the Drop Down kind, while 1 and 2 stand for groups that are not.
    const FS::GroupOnPath top{"Filters", 1}, page{"Mine", 0}, box{"Date", 1}, inner{"Inner", 2};
    struct
    {
        // Runs from the top group down to the group in question. The second element decides: in
        // top, box, page the Drop Down group comes one level too late, so the text blames "Date".
        // An empty path gives an empty text.
        std::vector<FS::GroupOnPath> path;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{top}, "Not shown in the filter dialog: the top group only holds the groups that become its pages."},
        {{top, page}, "Shown in the filter dialog as the page \"Mine\"."},
        {{top, page, box}, "Shown in the filter dialog on the page \"Mine\"."},
        {{top, page, box, inner}, "Shown in the filter dialog on the page \"Mine\"."},
        {{top, box}, "Not shown in the filter dialog: only a Drop Down group directly under \"Filters\" becomes a page."},
        {{top, inner}, "Not shown in the filter dialog: only a Drop Down group directly under \"Filters\" becomes a page."},
        {{top, box, page},
         "Not shown in the filter dialog: \"Date\", the group it is in under the top group, is not a Drop Down "
         "group, and only those become pages."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FS::groupPlacement(c.path), c.text) << c.path.size();
}

} // namespace
