// What the filter selection dialog makes of the player's choices, without
// its windows: the selection items built from the pages' controls, the
// display text of a selected-filter entry, the grouping of entries with AND,
// OR and NOT, the rules of the date, position and hole-card controls, the
// parts of a catalogue filter that its control shows, and the SQL of a
// selection rendered directly from the catalogue (the tournament choices of
// the export and purge panels).
#pragma once

#include "Query/Filter.h"
#include "Foundation/Array.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <utility>
#include <vector>

class FilterSelection
{
public:
    // ---- Entry texts and grouping ----------------------------------------

    // The readable text of a group: its visible items' descriptions, then
    // its sub-groups' texts, joined by " AND " or " OR "; several members in
    // parentheses; a NOT group as "NOT(" + text + ")".
    static wxString buildGroupString(const Filter::group& g);
    // Removes one pair of parentheses around the whole text, when the first
    // one closes only at the end.
    static void clearUnneededParenthesis(wxString& s);
    // Replaces a wrapper that holds nothing but one sub-group (and is not a
    // NOT) by that sub-group, as often as it applies.
    static void fixGroupHierarchy(Filter::group& g);
    // The text an entry of the selected-filter list shows.
    static wxString entryText(const Filter::group& g);

    // A new group of that combination over copies of the members.
    static Filter::group combine(const std::vector<Filter::group>& members, int combination,
                                 const wxString& section);

    enum class Ungroup
    {
        // The first member went into taken; entry keeps the rest.
        Split,
        // A NOT entry became the entry it negated; taken is untouched.
        Negation,
        // Nothing to split: entry is unchanged.
        Refused
    };
    // Takes the first member off an entry (its first sub-group when it has
    // several, else its first item when it has several), or unwraps a NOT.
    static Ungroup ungroup(Filter::group& entry, Filter::group& taken);

    // ---- Items made from the pages' controls -----------------------------

    // The date condition of a date type of the General page; false for "All
    // Dates" (and any text the page does not offer). first and second are
    // the two pickers' days.
    static bool dateItem(const wxString& type, const wxDateTime& first, const wxDateTime& second, Filter::info& out);
    // One item of checked list entries: name, the values joined by ", " as
    // its one parameter, and prefix + the texts joined by ", ". False when
    // nothing was checked.
    static bool listItem(const wxString& name, const wxString& prefix, const Array<wxString>& values,
                         const Array<wxString>& texts, Filter::info& out);
    // The parameter value of a buy-in entry: "0.0" for "N/A", else the
    // amount with two decimals.
    static wxString buyinValue(const wxString& text);
    // The players at the table (flop false: defaults 2 and 10) or at the
    // flop (defaults 0 and 10), read as whole numbers (0 for no number);
    // false when both are at their defaults.
    static bool playersItem(const wxString& minimum, const wxString& maximum, bool flop, Filter::info& out);
    // The position condition; false for "Greater Than or Equal To" 0 and for
    // a type the page does not offer.
    static bool positionItem(const wxString& type, const wxString& from, const wxString& to, Filter::info& out);
    // The hold'em hand groups pressed, in matrix order; false when none.
    static bool holeCardsItem(const Array<wxString>& labels, Filter::info& out);
    // One item per Omaha rank column with ticks: ticked[13 * column + row],
    // rows "A" to "2".
    static Array<Filter::info> omahaRankItems(const std::vector<bool>& ticked);
    // The Omaha structure boxes ("1 Pair" ... "3 Connector"), in page order,
    // and the item of each.
    static const Array<wxString>& omahaTypeLabels();
    static Filter::info omahaTypeItem(int index);
    // The suit patterns ticked, in page order; false when none.
    static bool suitPatternItem(const Array<wxString>& patterns, Filter::info& out);

    // ---- Rules of the pages ----------------------------------------------

    // The date pickers a date type shows, and the days it sets from today
    // (set false: the pickers keep their days).
    struct DateRule
    {
        bool showFirst = false;
        bool showSecond = false;
        bool set = false;
        wxDateTime first;
        wxDateTime second;
    };
    static DateRule dateRule(const wxString& type, const wxDateTime& today);

    // The 169 hold'em hand groups in the matrix's row-major order.
    static const Array<wxString>& holdemLabels();
    enum class Family
    {
        All,
        Pair,
        Suit,
        OSuit,
        SuitCon,
        OSuitCon,
        Suit1G,
        OSuit1G
    };
    static bool inFamily(const wxString& label, Family family);

    // The Omaha rank-order rule over the 52 rank boxes (13 * column + row):
    // a column offers only the ranks from the highest one ticked in the
    // column before it down; the boxes it does not offer are unticked and
    // disabled.
    static void omahaRankRule(std::vector<bool>& ticked, std::vector<bool>& enabled);
    // The rank letters of the rows, "A" first.
    static const wxString& omahaRanks();

    // ---- What a catalogue filter's control shows -------------------------

    // The control's caption and the item's description: the text before
    // and after the first "|", or the whole text for both.
    static void splitDescription(const wxString& description, wxString& caption, wxString& itemDescription);
    // The choices of a drop-down filter's type data: entries split at "|",
    // each split at ":" into a shown text and a value (empty parts dropped);
    // entries that do not give exactly two parts are left out.
    static std::vector<std::pair<wxString, wxString>> typeDataChoices(const wxString& typeData);

    // ---- Where a display group shows -------------------------------------

    // One display group on the way from a section's top group down.
    struct GroupOnPath
    {
        wxString name;
        // 0 "Drop Down", 1 "Static Box", 2 "Horizontal".
        int kind = 0;
    };
    // Where the filter dialog shows the last group of path (path[0] being
    // the section's top group): only a "Drop Down" group directly under the
    // top group becomes a page, which shows every group under it. A sentence
    // for the catalogue editor.
    static wxString groupPlacement(const std::vector<GroupOnPath>& path);

    // ---- SQL rendered directly -------------------------------------------

    // The SQL of a group from the catalogue expressions of its section: the
    // typed placeholders filled in order with each item's parameters; items
    // joined by the group's operator, sub-groups after them. A catalogue
    // expression is used whole: it must hold one condition ("|" alternatives
    // are not chosen here) with placeholders of the forms "{n}", "{int:n}",
    // "{dbl:n}", "{date:n}" and "{str:n}".
    static wxString renderSQL(const Filter::group& g);
};
