/*
 * Builds the five choice lists once, from the lookup manager and fixed tables, and turns their
 * checked entries into filter groups. processChecks does that conversion for outside callers and
 * for getSQL, which renders the groups through FilterSelection and wraps the condition with a join
 * on the table type.
 */
#include "Tournaments/TourneyFilterChoices.h"

#include "Database/LookupManager.h"
#include "Query/FilterSelection.h"
#include "Tournaments/TourneyDetect.h"

namespace {

TourneyFilterChoices::List makeList(const char* caption, const char* filterName, const char* prefix)
{
    TourneyFilterChoices::List list;
    list.caption = caption;
    list.filterName = filterName;
    list.prefix = prefix;
    return list;
}

void add(TourneyFilterChoices::List& list, const wxString& text, const wxString& value)
{
    TourneyFilterChoices::Entry entry;
    entry.text = text;
    entry.value = value;
    list.entries.push_back(entry);
}

} // namespace

TourneyFilterChoices::TourneyFilterChoices()
{
    m_lists[Flags] = makeList("Flags", "Details - Flags", "Flag: ");
    m_lists[Speed] = makeList("Speed", "Details - Speed", "Speed: ");
    m_lists[TourneyTypes] = makeList("Tourney Types", "Tourney Types", "Tourney Type: ");
    m_lists[Tables] = makeList("Tables", "Details - Table Count", "Tables: ");
    m_lists[Seats] = makeList("Seats", "Details - Seats", "Seats: ");

    // The types are read once here, so a type added to the lookup later does not appear in this
    // object. The id, written as decimal text, becomes the entry's value.
    LookupManager* lookups = LookupManager::inst();
    const Array<int> types = lookups->getTourneyTypes();
    for (int i = 0; i < types.getSize(); ++i)
        add(m_lists[TourneyTypes], lookups->getTourneyTypeDesc(types.access(i)),
            wxString::Format("%d", types.access(i)));

    using T = TourneyDetect;
    const wxString flags[][2] = {
        {T::TFLAG_STR_SNG, T::TFLAG_SNG},
        {T::TFLAG_STR_DOUBLE_OR_NOTHING, T::TFLAG_DOUBLE_OR_NOTHING},
        {T::TFLAG_STR_BOUNTY, T::TFLAG_BOUNTY},
        {T::TFLAG_STR_SHOOTOUT, T::TFLAG_SHOOTOUT},
        {T::TFLAG_STR_REBUY, T::TFLAG_REBUY},
        {T::TFLAG_STR_MATRIX, T::TFLAG_MATRIX},
        {T::TFLAG_STR_RUSH, T::TFLAG_RUSH},
        {T::TFLAG_STR_PUSH_OR_FOLD, T::TFLAG_PUSH_OR_FOLD},
        {T::TFLAG_STR_SATELLITE, T::TFLAG_SATELLITE},
        {T::TFLAG_STR_STEPS, T::TFLAG_STEPS},
        {T::TFLAG_STR_DEEP, T::TFLAG_DEEP},
        {T::TFLAG_STR_MULTI_ENTRY, T::TFLAG_MULTI_ENTRY},
        {T::TFLAG_STR_FIFTY50, T::TFLAG_FIFTY50},
    };
    for (const auto& flag : flags)
        add(m_lists[Flags], flag[0], flag[1]);

    add(m_lists[Speed], "Normal", T::TVAL_SPEED_NORMAL);
    add(m_lists[Speed], "Turbo", T::TVAL_SPEED_TURBO);
    add(m_lists[Speed], "Super", T::TVAL_SPEED_SUPER_TURBO);
    add(m_lists[Speed], "Hyper", T::TVAL_SPEED_HYPER_TURBO);

    // The value carries its comparison operator, because "MTT" needs "<> 1" where the others need
    // equality; the count "5" below becomes "= 5". Seats take the bare number instead: "6 max" has
    // the value "6".
    add(m_lists[Tables], "MTT", "<> 1");
    add(m_lists[Tables], "STT", "= 1");
    for (const char* count : {"2", "3", "5", "10", "15", "20", "40"})
        add(m_lists[Tables], count, wxString("= ") + count);

    for (const char* seats : {"2", "3", "4", "5", "6", "7", "8"})
        add(m_lists[Seats], wxString(seats) + " max", seats);
    add(m_lists[Seats], "FULL", "10");
}

void TourneyFilterChoices::processChecks(Filter::group& group, bool uncheck)
{
    // Spelled out because the groups' order differs from the enum's, where TourneyTypes comes
    // before Speed and Tables.
    for (Kind kind : {Flags, Speed, Tables, TourneyTypes, Seats}) {
        List& list = m_lists[kind];
        Filter::group choices;
        choices.section = group.section;
        // Choices within one list are alternatives: Turbo and Hyper checked together match either
        // speed. How the lists combine with each other is left to the caller's group.
        choices.combination = Filter::group::combine_or;
        for (Entry& entry : list.entries) {
            if (!entry.checked)
                continue;
            Filter::info item;
            item.name = list.filterName;
            item.description = list.prefix + entry.text;
            item.parameters.append(entry.value);
            choices.items.append(item);
            if (uncheck)
                entry.checked = false;
        }
        // A list without checks adds no group, so it places no restriction on the result.
        if (choices.items.getSize() > 0)
            group.groups.append(choices);
    }
}

wxString TourneyFilterChoices::getSQL(const wxString& game)
{
    Filter::group group;
    group.section = game + " Tournament";
    processChecks(group, false);
    const wxString rendered = FilterSelection::renderSQL(group);
    // Whatever the renderer puts before the first parenthesis is cut off, since this method writes
    // its own " AND (" in front. Without a parenthesis there is no condition to keep, and the
    // result is empty.
    const size_t open = rendered.find('(');
    if (rendered.empty() || open == wxString::npos)
        return wxString();
    // The leading " AND " means the text must follow an existing condition in the caller's
    // statement. For "Holdem" the join names tourney_holdem_summary.
    return " AND (tourney_" + game.Lower() + "_summary.id_table_type = tourney_table_type.id_table_type) AND (" +
           rendered.substr(open) + ")";
}
