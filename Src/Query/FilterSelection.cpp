/*
 * Turns what is chosen on the filter dialog's pages into filter items and groups, gives them
 * readable texts, and renders a group as an SQL condition. The item makers that return false do so
 * when a choice gives no item; otherwise they fill in a name, a description and any parameters.
 * buildGroupString joins the descriptions, while renderSQL looks the names up in FilterManager
 * under the group's section and puts in the parameters in the order they were appended. Item names
 * must therefore match the catalogue's exactly. Apart from constant tables and label lists built
 * once, no state is kept between calls.
 */
#include "Query/FilterSelection.h"

#include "Query/FilterManager.h"
#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

namespace {

// Highest rank first. The position is the row number in holdemLabels, omahaRankItems and
// omahaRankRule, from 0 for the ace to 12 for the two.
const wxString kRanks = "AKQJT98765432";

Filter::info makeInfo(const wxString& name, const wxString& description)
{
    Filter::info item;
    item.name = name;
    item.description = description;
    return item;
}

wxString join(const Array<wxString>& parts, const wxString& separator)
{
    wxString text;
    for (int i = 0; i < parts.getSize(); ++i) {
        if (i > 0)
            text += separator;
        text += parts.access(i);
    }
    return text;
}

// A day at a time of day, quoted for the date placeholders.
wxString quotedMoment(const wxDateTime& day, int hour, int minute, int second)
{
    wxDateTime moment = day;
    moment.ResetTime();
    moment.SetHour(wxDateTime::wxDateTime_t(hour));
    moment.SetMinute(wxDateTime::wxDateTime_t(minute));
    moment.SetSecond(wxDateTime::wxDateTime_t(second));
    // The quotes belong to the value, because a date placeholder stands in the expression without
    // any; validFilterExpr puts in a quoted date in the same way.
    return "'" + wxFormatDateTime(moment, "datetimes") + "'";
}

wxString number(long value)
{
    return wxString::Format("%ld", value);
}

struct OmahaType
{
    const char* label;
    const char* name;
    const char* description;
};

// omahaTypeLabels lists the labels in this order and omahaTypeItem takes an index into it, so an
// index into the labels picks the matching item.
const OmahaType kOmahaTypes[] = {
    {"1 Pair", "Hole Cards - 1 Pair", "Hole: 1 Pair"},
    {"2 Pair", "Hole Cards - 2 Pair", "Hole: 2 Pair"},
    {"3 of a Kind", "Hole Cards - 3 of a Kind", "Hole: 3 of a Kind"},
    {"4 of a Kind", "Hole Cards - 4 of a Kind", "Hole: 4 of a Kind"},
    {"1 Connector", "Hole Cards - 1 Connector", "Hole: 1 Conn"},
    {"2 Connector (Straight)", "Hole Cards - 2 Connector Straight", "Hole: 2 Conn Str"},
    {"2 Connector (Gap)", "Hole Cards - 2 Connector Gap", "Hole: 2 Conn Gap"},
    {"3 Connector", "Hole Cards - 3 Connector", "Hole: 3 Conn"},
};

bool startsWithOneOf(const wxString& label, std::initializer_list<const char*> pairs)
{
    for (const char* pair : pairs)
        if (label.StartsWith(pair))
            return true;
    return false;
}

// The higher rank comes first, as in the labels of holdemLabels: "AKs" and "AKo" both begin with
// "AK".
const std::initializer_list<const char*> kConnectors = {"AK", "KQ", "QJ", "JT", "T9", "98",
                                                        "87", "76", "65", "54", "43", "32"};
const std::initializer_list<const char*> kOneGappers = {"AQ", "KJ", "QT", "J9", "T8", "97",
                                                        "86", "75", "64", "53", "42"};

} // namespace

// ---------------------------------------------------------------------------
// Entry texts and grouping

wxString FilterSelection::buildGroupString(const Filter::group& g)
{
    // A NOT over several members means none of them (the query joins the
    // negations by AND), which reads "NOT(a OR b)".
    const bool negation = g.combination == Filter::group::combine_not;
    const wxString separator = g.combination == Filter::group::combine_or || negation ? " OR " : " AND ";
    wxString text;
    int count = 0;
    for (int i = 0; i < g.items.getSize(); ++i) {
        const Filter::info& item = g.items.access(i);
        // An invisible item adds nothing to the text, though renderSQL still uses it. A nested
        // group with only such items comes back empty and is skipped below.
        if (!item.visible)
            continue;
        text += item.description + separator;
        ++count;
    }
    for (int i = 0; i < g.groups.getSize(); ++i) {
        const wxString nested = buildGroupString(g.groups.access(i));
        if (nested.empty())
            continue;
        text += nested + separator;
        ++count;
    }
    if (text.empty())
        return text;
    // Each part was added with a separator behind it, so the last one is cut off. Parts a and b
    // under AND give "(a AND b)", a single part stays without brackets, and a negation has them
    // even for one: "NOT(a)".
    text.Truncate(text.length() - separator.length());
    if (negation)
        return "NOT(" + text + ")";
    if (count > 1)
        text = "(" + text + ")";
    return text;
}

void FilterSelection::clearUnneededParenthesis(wxString& s)
{
    if (!s.StartsWith("(") || !s.EndsWith(")") || s.length() < 2)
        return;
    // The bracket at the start counts as depth 1, and the last character is not visited. Reaching
    // 0 earlier means the outer brackets are not a pair: "(a OR b) AND (c OR d)" stays as it is,
    // while "(a AND b)" loses its brackets.
    int depth = 1;
    for (size_t i = 1; i + 1 < s.length(); ++i) {
        if (s[i] == '(')
            ++depth;
        else if (s[i] == ')')
            --depth;
        if (depth == 0)
            return;
    }
    s = s.substr(1, s.length() - 2);
}

// Replaces a group that only wraps one other group by that inner group, as often as needed. A NOT
// is kept, since dropping it would reverse the condition.
void FilterSelection::fixGroupHierarchy(Filter::group& g)
{
    while (g.items.getSize() == 0 && g.groups.getSize() == 1 && g.combination != Filter::group::combine_not) {
        // Copied out first, because assigning to g replaces the list that holds the inner group.
        const Filter::group inner = g.groups.access(0);
        g = inner;
    }
}

wxString FilterSelection::entryText(const Filter::group& g)
{
    wxString text = buildGroupString(g);
    clearUnneededParenthesis(text);
    return text;
}

Filter::group FilterSelection::combine(const std::vector<Filter::group>& members, int combination,
                                       const wxString& section)
{
    Filter::group combined;
    combined.section = section;
    combined.combination = combination;
    for (const Filter::group& member : members)
        combined.groups.append(member);
    return combined;
}

// Takes the first member off an entry, from its nested groups if there are several, else from its
// items; a NOT is removed only when neither can be split. Groups a, b, c leave a in taken and b, c
// in entry. taken is filled only for Split.
FilterSelection::Ungroup FilterSelection::ungroup(Filter::group& entry, Filter::group& taken)
{
    if (entry.groups.getSize() > 1) {
        taken = entry.groups.access(0);
        entry.groups.remove(0);
    } else if (entry.items.getSize() > 1) {
        // The item needs a group around it to become an entry. The section goes along because
        // renderSQL looks expressions up by it, and the combination so that a negation is kept:
        // NOT(a OR b) splits into NOT(a) and NOT(b).
        Filter::group first;
        first.section = entry.section;
        first.combination = entry.combination;
        first.items.append(entry.items.access(0));
        entry.items.remove(0);
        taken = first;
    } else if (entry.combination == Filter::group::combine_not) {
        entry.combination = Filter::group::combine_and;
        fixGroupHierarchy(entry);
        return Ungroup::Negation;
    } else {
        return Ungroup::Refused;
    }
    // After a split either side may be a mere wrapper: with two groups a and b, entry would hold
    // just b.
    fixGroupHierarchy(entry);
    fixGroupHierarchy(taken);
    return Ungroup::Split;
}

// ---------------------------------------------------------------------------
// Items made from the pages' controls

bool FilterSelection::dateItem(const wxString& type, const wxDateTime& first, const wxDateTime& second,
                               Filter::info& out)
{
    if (type == "Specific Date") {
        out = makeInfo("Date Played", "Played On: " + wxFormatDate(first));
        // A single day is a range from 00:00:00 to 23:59:59, so it uses the same "Date Played"
        // filter as "Between Dates", with the same day at both ends.
        out.parameters.append(quotedMoment(first, 0, 0, 0));
        out.parameters.append(quotedMoment(first, 23, 59, 59));
    } else if (type == "Since a Date") {
        out = makeInfo("Date Played - Since", "Played Since: " + wxFormatDate(first));
        out.parameters.append(quotedMoment(first, 0, 0, 0));
    } else if (type == "Between Dates") {
        out = makeInfo("Date Played", "Played Between: " + wxFormatDate(first) + " and " + wxFormatDate(second));
        out.parameters.append(quotedMoment(first, 0, 0, 0));
        out.parameters.append(quotedMoment(second, 23, 59, 59));
    } else if (type == "Today") {
        out = makeInfo("Date Played - Today", "Played Today");
    } else if (type == "Yesterday") {
        out = makeInfo("Date Played - Yesterday", "Played Yesterday");
    } else if (type == "This Month") {
        out = makeInfo("Date Played - This Month", "Played This Month");
    } else if (type == "This Year") {
        out = makeInfo("Date Played - This Year", "Played This Year");
    } else {
        return false;
    }
    return true;
}

bool FilterSelection::listItem(const wxString& name, const wxString& prefix, const Array<wxString>& values,
                               const Array<wxString>& texts, Filter::info& out)
{
    if (values.getSize() == 0)
        return false;
    out = makeInfo(name, prefix + join(texts, ", "));
    // The whole list is one parameter: the values 3 and 7 become "3, 7".
    out.parameters.append(join(values, ", "));
    return true;
}

wxString FilterSelection::buyinValue(const wxString& text)
{
    if (text == "N/A")
        return "0.0";
    return wxString::Format("%.2f", convertCurrencyToDollars(text));
}

bool FilterSelection::playersItem(const wxString& minimum, const wxString& maximum, bool flop, Filter::info& out)
{
    const long low = wxGetAsInt(minimum, 10, 0);
    const long high = wxGetAsInt(maximum, 10, 0);
    // The full range, 2 to 10 at the table or 0 to 10 at the flop, restricts nothing and gives no
    // item. 2 to 10 at the flop does give one.
    if (low == (flop ? 0 : 2) && high == 10)
        return false;
    const wxString suffix = flop ? " at Flop" : "";
    const wxString description = low == high ? wxString::Format("With %ld Players", low)
                                             : wxString::Format("Between %ld and %ld Players", low, high);
    out = makeInfo(flop ? "Players - At Flop" : "Players - At Table", description + suffix);
    out.parameters.append(number(low));
    out.parameters.append(number(high));
    return true;
}

bool FilterSelection::positionItem(const wxString& type, const wxString& from, const wxString& to, Filter::info& out)
{
    const long p1 = wxGetAsInt(from, 10, 0);
    const long p2 = wxGetAsInt(to, 10, 0);
    if (type == "Greater Than or Equal To") {
        if (p1 == 0)
            return false;
        out = makeInfo("Position - >=", "Position >= " + number(p1));
    } else if (type == "Less Than or Equal To") {
        out = makeInfo("Position - <=", "Position <= " + number(p1));
    } else if (type == "Exactly") {
        out = makeInfo("Position - =", "Position = " + number(p1));
    } else if (type == "Between") {
        out = makeInfo("Position - Between", "Position Between " + number(p1) + " and " + number(p2));
        out.parameters.append(number(p1));
        out.parameters.append(number(p2));
        // "Between" has added its two parameters and returns here; the other comparisons share the
        // single append at the end and do not use p2.
        return true;
    } else {
        return false;
    }
    out.parameters.append(number(p1));
    return true;
}

bool FilterSelection::holeCardsItem(const Array<wxString>& labels, Filter::info& out)
{
    if (labels.getSize() == 0)
        return false;
    Array<wxString> ids;
    for (int i = 0; i < labels.getSize(); ++i)
        ids.append(number(LookupManager::getCardPairIndex(labels.access(i))));
    // Only the counts are compared, which is enough as long as labels has no duplicates. The text
    // shrinks to "All", but the parameter still lists every index.
    const bool all = labels.getSize() == holdemLabels().getSize();
    out = makeInfo("Hole Cards", "Hole Cards: " + (all ? wxString("All") : join(labels, ", ")));
    out.parameters.append(join(ids, ", "));
    return true;
}

Array<Filter::info> FilterSelection::omahaRankItems(const std::vector<bool>& ticked)
{
    Array<Filter::info> items;
    for (int column = 0; column < 4; ++column) {
        wxString indexes, ranks;
        for (int row = 0; row < 13; ++row) {
            // The boxes run column by column, 13 ranks for each of four cards: box 15 is column 1,
            // row 2, the queen of the second card. Boxes beyond the end of ticked count as not
            // ticked.
            const size_t box = size_t(13 * column + row);
            if (box >= ticked.size() || !ticked[box])
                continue;
            const wxString rank = kRanks.Mid(size_t(row), 1);
            for (const char* suit : {"c", "d", "h", "s"})
                indexes += number(LookupManager::getCardIndex(rank + suit)) + ",";
            ranks += rank + ",";
        }
        if (indexes.empty())
            continue;
        indexes.RemoveLast();
        ranks.RemoveLast();
        Filter::info item = makeInfo(wxString::Format("Hole Cards - %d", column + 1),
                                     wxString::Format("HC%d: %s", column + 1, ranks));
        item.parameters.append(indexes);
        items.append(item);
    }
    return items;
}

const Array<wxString>& FilterSelection::omahaTypeLabels()
{
    static const Array<wxString> labels = [] {
        Array<wxString> list;
        for (const OmahaType& type : kOmahaTypes)
            list.append(type.label);
        return list;
    }();
    return labels;
}

Filter::info FilterSelection::omahaTypeItem(int index)
{
    // An index outside the table, such as -1, gives a default item without name or description
    // from this table.
    if (index < 0 || index >= int(std::size(kOmahaTypes)))
        return Filter::info();
    return makeInfo(kOmahaTypes[index].name, kOmahaTypes[index].description);
}

bool FilterSelection::suitPatternItem(const Array<wxString>& patterns, Filter::info& out)
{
    if (patterns.getSize() == 0)
        return false;
    // The outer quotes are not part of the value: patterns a and b give a','b, which between the
    // quotes around a string placeholder reads 'a','b'.
    const wxString joined = join(patterns, "','");
    out = makeInfo("Hole Cards - Suit Pattern", "Suit Ptrn: " + joined);
    out.parameters.append(joined);
    return true;
}

// ---------------------------------------------------------------------------
// Rules of the pages

FilterSelection::DateRule FilterSelection::dateRule(const wxString& type, const wxDateTime& today)
{
    DateRule rule;
    wxDateTime monthStart = today;
    monthStart.ResetTime();
    monthStart.SetDay(1);
    if (type == "Specific Date") {
        rule.showFirst = rule.set = true;
        rule.first = today;
        rule.second = today;
    } else if (type == "Since a Date") {
        rule.showFirst = rule.set = true;
        rule.first = monthStart;
        rule.second = today;
    } else if (type == "Between Dates") {
        rule.showFirst = rule.showSecond = rule.set = true;
        rule.first = monthStart;
        rule.second = monthStart;
        // A month on from the first and a day back is the last day of the month: 1 February goes
        // to 1 March, then to 28 or 29 February.
        rule.second.Add(wxDateSpan::Month()).Subtract(wxDateSpan::Day());
    }
    return rule;
}

const Array<wxString>& FilterSelection::holdemLabels()
{
    static const Array<wxString> labels = [] {
        Array<wxString> list;
        // Walks the 13 by 13 grid row by row, 169 labels in all. Suited hands lie above the
        // diagonal and offsuit ones below it: row 0, column 1 is "AKs" and row 1, column 0 is
        // "AKo". The higher rank comes first in both, which inFamily relies on.
        for (size_t row = 0; row < kRanks.length(); ++row)
            for (size_t column = 0; column < kRanks.length(); ++column) {
                if (row == column)
                    list.append(kRanks.Mid(row, 1) + kRanks.Mid(row, 1));
                else if (column > row)
                    list.append(kRanks.Mid(row, 1) + kRanks.Mid(column, 1) + "s");
                else
                    list.append(kRanks.Mid(column, 1) + kRanks.Mid(row, 1) + "o");
            }
        return list;
    }();
    return labels;
}

bool FilterSelection::inFamily(const wxString& label, Family family)
{
    switch (family) {
    case Family::All: return true;
    case Family::Pair: return label.length() == 2;
    case Family::Suit: return label.EndsWith("s");
    case Family::OSuit: return label.EndsWith("o");
    case Family::SuitCon: return label.EndsWith("s") && startsWithOneOf(label, kConnectors);
    case Family::OSuitCon: return label.EndsWith("o") && startsWithOneOf(label, kConnectors);
    case Family::Suit1G: return label.EndsWith("s") && startsWithOneOf(label, kOneGappers);
    case Family::OSuit1G: return label.EndsWith("o") && startsWithOneOf(label, kOneGappers);
    }
    return false;
}

// Keeps the four cards in falling order: a later card cannot rank above the highest tick of an
// earlier one. With the jack, row 3, as the highest tick of the first card, rows 0 to 2 are
// unticked and disabled for the others. Columns go left to right, so each is judged after the
// earlier ones have cleared it.
void FilterSelection::omahaRankRule(std::vector<bool>& ticked, std::vector<bool>& enabled)
{
    ticked.resize(52, false);
    enabled.resize(52, true);
    for (int column = 0; column < 3; ++column) {
        // 13 means no tick in this column; every row is then below it, so the later columns are
        // unticked and disabled completely.
        int first = 13;
        for (int row = 0; row < 13 && first == 13; ++row)
            if (ticked[size_t(13 * column + row)])
                first = row;
        for (int later = column + 1; later < 4; ++later)
            for (int row = 0; row < 13; ++row) {
                const size_t box = size_t(13 * later + row);
                if (row < first)
                    ticked[box] = false;
                enabled[box] = row >= first;
            }
    }
}

const wxString& FilterSelection::omahaRanks()
{
    return kRanks;
}

// ---------------------------------------------------------------------------
// What a catalogue filter's control shows

void FilterSelection::splitDescription(const wxString& description, wxString& caption, wxString& itemDescription)
{
    // Only the first bar divides: "A|B" gives the caption "A" and the item description "B", and
    // any further bar stays in the description.
    const size_t bar = description.find('|');
    if (bar == wxString::npos) {
        caption = itemDescription = description;
        return;
    }
    caption = description.substr(0, bar);
    itemDescription = description.substr(bar + 1);
}

std::vector<std::pair<wxString, wxString>> FilterSelection::typeDataChoices(const wxString& typeData)
{
    std::vector<std::pair<wxString, wxString>> choices;
    const Array<wxString> entries = wxTokenize(typeData, "|", false);
    for (int i = 0; i < entries.getSize(); ++i) {
        const Array<wxString> parts = wxTokenize(entries.access(i), ":", false);
        // An entry without exactly two parts is left out: "a:1|b" gives the single choice a and 1.
        if (parts.getSize() == 2)
            choices.emplace_back(parts.access(0), parts.access(1));
    }
    return choices;
}

// ---------------------------------------------------------------------------
// Where a display group shows

wxString FilterSelection::groupPlacement(const std::vector<GroupOnPath>& path)
{
    if (path.empty())
        return wxString();
    if (path.size() == 1)
        return "Not shown in the filter dialog: the top group only holds the groups that become its pages.";
    // path runs from the top group down to the group asked about. The second group on it decides
    // for everything below: if it is a Drop Down group, deeper groups show on its page, whatever
    // their own kind.
    const GroupOnPath& page = path[1];
    if (page.kind == 0)
        return wxString(path.size() == 2 ? "Shown in the filter dialog as the page \""
                                         : "Shown in the filter dialog on the page \"") +
               page.name + "\".";
    if (path.size() == 2)
        return "Not shown in the filter dialog: only a Drop Down group directly under \"" + path[0].name +
               "\" becomes a page.";
    return "Not shown in the filter dialog: \"" + page.name +
           "\", the group it is in under the top group, is not a Drop Down group, and only those become pages.";
}

// ---------------------------------------------------------------------------
// SQL rendered directly

wxString FilterSelection::renderSQL(const Filter::group& g)
{
    const wxString op = g.combination == Filter::group::combine_or ? " OR " : " AND ";
    wxString text;
    for (int i = 0; i < g.items.getSize(); ++i) {
        const Filter::info& item = g.items.access(i);
        // Each group is looked up under its own section, so nested groups need theirs set too.
        wxString expression = FilterManager::inst()->getFilterExpr(g.section, item.name);
        if (expression.empty()) {
            // Nothing to render: "()" would only make the statement fail.
            logMessage("FilterSelection (Warning)",
                       "No filter \"" + item.name + "\" in section \"" + g.section + "\": left out of the condition.");
            continue;
        }
        // Taking off the type turns "{int:1}" into "{1}" before wxArg is called once for each
        // parameter.
        for (const char* typed : {"{int:", "{dbl:", "{date:", "{str:"})
            expression.Replace(typed, "{");
        for (int p = 0; p < item.parameters.getSize(); ++p)
            expression = wxArg(expression, item.parameters.access(p));
        if (!text.empty())
            text += op;
        // The brackets keep an OR inside one expression from mixing with the AND between
        // expressions.
        text += "(" + expression + ")";
    }
    for (int i = 0; i < g.groups.getSize(); ++i) {
        const wxString nested = renderSQL(g.groups.access(i));
        if (nested.empty())
            continue;
        // A nested group without rendered items of its own returns text that begins with " AND "
        // or " OR "; cutting at the first bracket removes that joiner.
        text += op + "(" + nested.substr(nested.find('(')) + ")";
    }
    return text;
}
