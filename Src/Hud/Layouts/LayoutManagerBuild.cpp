// Building one table's HUD from a profile: the element proxies of its groups,
// the popups between them, the hole-cards items and the statistics queries
// that fill the texts.
#include "Hud/Layouts/LayoutManager.h"

#include "Query/Query.h"
#include "Foundation/Log.h"
#include "Hud/TableDetail.h"
#include "Hud/TableItem.h"
#include "Statistics/StatManager.h"

#include <cmath>

namespace {

// Turns a stored profile into the live elements of one table. loadProfile empties the caller's
// profile_data, finds the profile or the default of the table type, and builds each group seat by
// seat through a SeatBuilder, which also lays the statistic texts into a grid. Grids and column
// names are merged into the queries, and the popups are attached to the shown groups by name once
// both exist. The card places and one report with its Query per query entry come last. A query's
// text rows and its column names are appended in the same order and have to stay parallel.
const char* const kSource = "LayoutManager";

typedef LayoutManager LM;

// The first group of that name; a shared empty group when there is none.
const LM::profile_group& prvFindGroup(const Array<LM::profile_group>& groups, const wxString& name)
{
    // Allocated once and never deleted, so the reference handed out stays valid for any caller,
    // however late.
    static const LM::profile_group* const none = new LM::profile_group;
    for (int i = 0; i < groups.getSize(); ++i)
        if (groups.access(i).m_name == name)
            return groups.access(i);
    return *none;
}

// Gives each instance of target the popup's instances: all of them as one
// popup group, or the instance of the same seat as one popup page. A popup
// with fewer instances than the target attaches nothing.
void prvAddPopup(const LM::profile_group& target, const LM::profile_group& popup, bool asGroup)
{
    // This also covers an unknown popup name: prvFindGroup then yields a group with no items, and
    // 0 is less than any filled target. Past this check the index i below is valid in both arrays.
    if (popup.m_items.getSize() < target.m_items.getSize())
        return;
    for (int i = 0; i < target.m_items.getSize(); ++i) {
        const SmartPointer<TableItemGroup>& group = target.m_items.access(i);
        if (group.isNull())
            continue;
        // With one hero instance and six popup instances, the hero element gets one popup group of
        // six. Otherwise element 2 gets popup instance 2 alone.
        if (asGroup) {
            Array<SmartPointer<TableItem>> all;
            for (int p = 0; p < popup.m_items.getSize(); ++p)
                all.append(popup.m_items.access(p));
            group->addPopupGroup(all);
        } else {
            group->addPopup(popup.m_items.access(i));
        }
    }
}

// The popup group names of a group's navigation text: one name, or one per
// "TTL:" line (the text after "POP:").
Array<wxString> popupNames(const wxString& navigation)
{
    Array<wxString> names;
    if (navigation.empty())
        return names;
    // Text that does not start with "TTL:" is taken whole as a single group name.
    if (!navigation.StartsWith("TTL:")) {
        names.append(navigation);
        return names;
    }
    wxString rest = navigation;
    // AfterFirst returns an empty string when no line break is left, so the loop ends with or
    // without a final "\n".
    while (!rest.empty()) {
        const wxString line = rest.BeforeFirst('\n');
        rest = rest.AfterFirst('\n');
        if (line.empty())
            continue;
        // "TTL:Overview\tPOP:Overview" yields "Overview": the 4 skips "POP:" itself. A line
        // without that mark still adds an entry, an empty name.
        const size_t at = line.find("POP:");
        names.append(at == wxString::npos ? wxString() : line.Mid(at + 4));
    }
    return names;
}

bool isSpecial(const LM::group_item_info& item, const char* name)
{
    // The type is compared as well as the name, so a statistic or text that happens to be called
    // "New Line" is not taken for a layout command.
    return item.m_type == LM::item_special && item.m_stat == name;
}

Array<TableItemText::cond_fmt> convertFormats(const Array<LM::cond_fmt>& formats)
{
    Array<TableItemText::cond_fmt> result;
    result.setLabel("Array<TableItemText::cond_fmt>");
    for (int i = 0; i < formats.getSize(); ++i) {
        TableItemText::cond_fmt rule;
        rule.m_from = formats.access(i).m_from;
        rule.m_to = formats.access(i).m_to;
        rule.m_colour = static_cast<int>(formats.access(i).m_colour);
        result.append(rule);
    }
    return result;
}

// The seat count a group is built for.
int seatCount(const LM::group_info& group, const TableDetail& table)
{
    // Popup groups are built per seat like the player groups, so that each seat's element finds a
    // popup instance with its own index. Hero and table-average groups have one instance.
    const int type = group.m_showType;
    return type == LM::show_popup_only || type == LM::show_everyone || type == LM::show_everyone_but_hero
               ? table.m_centerPoints.getSize()
               : 1;
}

// Scale of the hole-cards places: the second area over the reference area.
void cardScale(const TableDetail& table, double& sx, double& sy)
{
    // Without a second area the factors stay 1.0, which leaves places unscaled. A right edge of
    // 1200 over a reference of 800 gives sx = 1.5.
    sx = sy = 1.0;
    if (table.m_secondRect.isZero())
        return;
    sx = double(table.m_secondRect.right()) / double(table.m_tableRect.right());
    sy = double(table.m_secondRect.bottom()) / double(table.m_tableRect.bottom());
}

// The items of one seat of one group, and the statistic texts in the
// group's grid (row = statistic item, column = seat).
class SeatBuilder
{
public:
    // Group and data are kept as references and must outlive the builder. One builder serves all
    // seats of one group.
    SeatBuilder(const LM::group_info& group, LM::profile_data& data) : m_group(group), m_data(data)
    {
        m_list.setLabel("Array< SmartPointer<TableItem> >");
    }

    // One seat's elements; names (seat 0 only) gets the statistic column of
    // each statistic item.
    Array<SmartPointer<TableItem>> build(Array<Array<SmartPointer<TableItemText>>>& grid, Array<wxString>* names,
                                         StatManager& stats, const wxString& section)
    {
        // Counts statistic items only, so a row number means the same statistic for every seat,
        // whatever texts and breaks lie between.
        int row = 0;
        const int count = m_group.m_items.getSize();
        for (int i = 0; i < count; ++i) {
            const LM::group_item_info& item = m_group.m_items.access(i);
            // Cleared by the line-break items, which must not be followed by separator text.
            bool separator = true;
            if (item.m_type == LM::item_stat) {
                wxString suffix = item.m_suffix;
                if (item.m_percent)
                    suffix += " ({%})";
                SmartPointer<TableItemText> text =
                    new TableItemText(item.m_stat, "    ", item.m_colorFore, item.m_colorBack, item.m_transBack,
                                      item.m_font, wxPoint(0, 0), item.m_prefix, suffix, item.m_decimals,
                                      item.m_align, convertFormats(item.m_condFormat));
                m_list.append(text);
                // The text keeps the plain statistic name while the query column gets the
                // positional one. The cast carries the number over unchanged, so the position
                // types of both classes must agree in their values.
                if (names)
                    names->append(item.m_positionType == LM::position_all
                                      ? item.m_stat
                                      : stats.makeStatPositional(
                                            section, item.m_stat,
                                            static_cast<StatManager::position_type_e>(item.m_positionType)));
                // The first seat creates the rows and later seats find them and add a column. Two
                // statistic items and three seats give two rows of three texts.
                if (row >= grid.getSize()) {
                    Array<SmartPointer<TableItemText>> cells;
                    cells.setLabel("Array< SmartPointer<TableItemText> >");
                    grid.append(cells);
                }
                grid.access(row).append(text);
                ++row;
            } else if (item.m_type == LM::item_text) {
                // The displayed text loses the five characters of "_TXT:", so "_TXT:Total" shows
                // "Total", while the element keeps the full string as its name.
                const wxString shown = item.m_stat.StartsWith("_TXT:") ? item.m_stat.Mid(5) : item.m_stat;
                m_list.append(new TableItemText(item.m_stat, shown, item.m_colorFore, item.m_colorBack,
                                                item.m_transBack, item.m_font, wxPoint(0, 0), item.m_prefix,
                                                item.m_suffix, item.m_decimals, item.m_align,
                                                Array<TableItemText::cond_fmt>()));
            } else if (isSpecial(item, "New Line")) {
                // After an ordinary item the last element is the separator that followed it, which
                // would otherwise hang at the end of the line.
                dropLast();
                m_list.append(new TableItemGroupNL);
                separator = false;
            } else if (isSpecial(item, "Horizontal Line")) {
                // The horizontal line needs a row of its own. A break is put before it unless the
                // list is empty or already ends with one, and the pending separator gives way to
                // that break.
                if (m_list.getSize() > 0 && m_list.access(m_list.getSize() - 1)->getClassName() != "TableItemGroupNL") {
                    dropLast();
                    m_list.append(new TableItemGroupNL);
                }
                m_list.append(new TableItemHorzLine(item.m_colorFore, item.m_colorBack));
                if (i + 1 < count && !isSpecial(m_group.m_items.access(i + 1), "New Line"))
                    m_list.append(new TableItemGroupNL);
                separator = false;
            } else if (isSpecial(item, "Note Editor")) {
                const int type = m_group.m_showType;
                // Popup and table-average groups get no editor; the continue also skips the
                // separator for this item.
                if (type != LM::show_everyone && type != LM::show_everyone_but_hero && type != LM::show_hero_only)
                    continue;
                SmartPointer<TableItemNoteEditor> editor = new TableItemNoteEditor;
                m_list.append(editor);
                // Editors and show types are parallel arrays, so the two appends belong together.
                // Every seat adds its own editor.
                m_data.m_noteEditors.append(editor);
                m_data.m_noteShowTypes.append(m_group.m_showType);
                m_data.m_hasNoteEditor = true;
            }
            // No separator follows the last item. With "/" the items VP, PR and AFq become five
            // elements: VP, /, PR, /, AFq.
            if (separator && i + 1 < count)
                m_list.append(new TableItemText("separator", m_group.m_separator, item.m_colorFore,
                                                item.m_colorBack, item.m_transBack, item.m_font, wxPoint(0, 0), "",
                                                "", -1, 0, Array<TableItemText::cond_fmt>()));
        }
        // Hands the finished list over and starts a new one, so that the next seat does not
        // inherit this seat's elements.
        Array<SmartPointer<TableItem>> list = m_list;
        m_list = Array<SmartPointer<TableItem>>();
        m_list.setLabel("Array< SmartPointer<TableItem> >");
        return list;
    }

private:
    void dropLast()
    {
        if (m_list.getSize() > 0)
            m_list.remove(m_list.getSize() - 1);
    }

    const LM::group_info& m_group;
    // Only the note editor fields are written here; groups and queries are filled by loadProfile.
    LM::profile_data& m_data;
    Array<SmartPointer<TableItem>> m_list;
};

} // namespace

Array<wxPoint> LayoutManager::cardPlaces(const TableDetail& table, const Array<wxPoint>& stored)
{
    double sx, sy;
    cardScale(table, sx, sy);
    // Works on a copy, because the board place is rewritten below and the stored places must keep
    // their unscaled value.
    Array<wxPoint> places = stored.copy();
    if (places.getSize() == 0) {
        for (int i = 0; i < table.m_centerPoints.getSize(); ++i) {
            const wxPoint& c = table.m_centerPoints.access(i);
            // A centre at x = 300 with sx = 1.5 gives 200 - 24 = 176.
            places.append(wxPoint(int(std::trunc(c.x / sx)) - 24, int(std::trunc(c.y / sy)) - 34));
        }
        // The board place is always the last entry. Appending it here also guarantees that the
        // access to the last entry below has something to return.
        places.append(wxPoint(int(std::trunc(table.m_tableRect.width * sx * 0.5)) - 60,
                              int(std::trunc(table.m_tableRect.height * sy * 0.5)) - 16));
    }
    wxPoint& board = places.access(places.getSize() - 1);
    // Only the board place is scaled at this point; stored seat places are returned as they are.
    // With a width of 800 and sx = 1.5 the default x is 600 - 60 = 540, which becomes 360 here.
    board = wxPoint(int(std::trunc(board.x / sx)), int(std::trunc(board.y / sy)));
    return places;
}

bool LayoutManager::loadProfile(const TableDetail& table, wxString profile, profile_data& data, wxString game,
                                wxString& error)
{
    wxMutexLocker lock(m_mutex);

    // The groups, queries and note editors of an earlier load are dropped before the profile is
    // looked up, so they are gone even when the call returns false.
    data.m_hasNoteEditor = false;
    data.m_queries = Array<profile_query>();
    data.m_playerGroups = Array<profile_group>();
    data.m_heroGroups = Array<profile_group>();
    data.m_tableGroups = Array<profile_group>();
    data.m_noteEditors = Array<SmartPointer<TableItemNoteEditor>>();
    data.m_noteShowTypes = Array<show_type_e>();

    logMessage(kSource, "Loading profile: " + table.m_uniqueDesc + " - " + profile);

    // The parameter is overwritten by the fallback, and the error message should name the profile
    // the caller wanted. From here on layout, popup lookup and report names use the profile
    // actually found.
    const wxString asked = profile;
    profile_info* info = findProfileInfo(profile);
    if (!info) {
        profile = table.m_tableType + " - Default";
        info = findProfileInfo(profile);
    }
    if (!info) {
        error = "Unable to locate profile: " + table.m_uniqueDesc + " - " + asked;
        return false;
    }
    layout_info* layout = findLayoutInfo(profile, table.m_uniqueDesc, true);
    const wxString section = game + " " + table.m_tableType + " Player Statistics";
    const Array<group_info>& groups = info->m_groups;

    // Popup groups serving groups of different show types (or several popup
    // groups) need a query per show type; otherwise the shown groups and
    // their popups share one.
    bool split = false;
    {
        int popups = 0;
        wxString lastPopup;
        for (int g = 0; g < groups.getSize(); ++g) {
            if (groups.access(g).m_showType == show_popup_only) {
                ++popups;
                lastPopup = groups.access(g).m_name;
            }
        }
        // Two popup groups are enough to split. The built-in default profile has five, so it
        // always gets a query per show type.
        split = popups >= 2;
        int remembered = 0;
        for (int g = 0; g < groups.getSize() && !split; ++g) {
            const group_info& group = groups.access(g);
            if (group.m_popupGroup != lastPopup)
                continue;
            // Zero means that no show type has been seen yet. If the single popup serves a
            // show_everyone group and a show_hero_only group, the second one differs from the
            // remembered type and sets split.
            if (remembered == 0 || remembered == show_popup_only)
                remembered = group.m_showType;
            else if (group.m_showType != remembered)
                split = true;
        }
    }

    // A layout always has a location list per group; a damaged archive may
    // have delivered fewer.
    while (layout->m_groupLocations.getSize() < groups.getSize())
        layout->m_groupLocations.append(Array<wxPoint>());

    Array<profile_group> popups;
    for (int pass = 0; pass < 2; ++pass) {
        for (int gi = 0; gi < groups.getSize(); ++gi) {
            const group_info& group = groups.access(gi);
            const show_type_e type = group.m_showType;
            // Pass 0 builds the shown groups and pass 1 the show_popup_only ones;
            // show_popup_listed is built in neither. Shown groups go first so that a shared query
            // carries their show type, not the popup's.
            if (type == show_popup_listed || (pass == 0) == (type == show_popup_only))
                continue;
            const int seats = seatCount(group, table);

            // A reference into the layout, so a reset of the places below changes the layout
            // itself.
            Array<wxPoint>& places = layout->m_groupLocations.access(gi);
            // A list made for another seat count cannot be mapped to the seats, so all places of
            // the group restart at (0, 0).
            if (places.getSize() != seats) {
                Array<wxPoint> zeros;
                for (int s = 0; s < seats; ++s)
                    zeros.append(wxPoint(0, 0));
                places = zeros;
            }

            int query = -1;
            for (int q = 0; q < data.m_queries.getSize() && query < 0; ++q) {
                const show_type_e used = data.m_queries.access(q).m_showType;
                // When split, only a query of the same show type matches. Otherwise player and
                // popup groups share one query, while every hero and table-average group opens its
                // own, because neither side of the match may have those types.
                if (split ? used == type
                          : type != show_hero_only && type != show_table_averages && used != show_hero_only &&
                                used != show_table_averages)
                    query = q;
            }
            if (query < 0) {
                profile_query fresh;
                fresh.m_showType = type;
                data.m_queries.append(fresh);
                query = data.m_queries.getSize() - 1;
            }

            profile_group built;
            built.m_name = group.m_name;
            Array<Array<SmartPointer<TableItemText>>> grid;
            grid.setLabel("Array< Array< SmartPointer<TableItemText> > >");
            Array<wxString> names;
            SeatBuilder builder(group, data);
            for (int s = 0; s < seats; ++s) {
                // Only seat 0 collects the column names; collecting them for each seat would list
                // every statistic once per seat and break the match with the grid rows.
                const Array<SmartPointer<TableItem>> items =
                    builder.build(grid, s == 0 ? &names : nullptr, *m_stats, section);
                SmartPointer<TableItemGroup> element = new TableItemGroup(
                    group.m_name, group.m_type, group.m_padding, group.m_transBack, group.m_colorBack, items);
                element->setTranslucency(group.m_translucency);
                built.m_items.append(element);
            }

            if (pass == 1)
                popups.append(built);
            // Taken only after a possible append to m_queries, since growing the array could move
            // its entries.
            profile_query& chosen = data.m_queries.access(query);
            // Rows go behind those of groups already in this query, and the names follow in the
            // same order, so entry r of m_items belongs to entry r of m_stats until the two fixed
            // columns are inserted.
            for (int r = 0; r < grid.getSize(); ++r)
                chosen.m_items.append(grid.access(r));
            for (int n = 0; n < names.getSize(); ++n)
                chosen.m_stats.append(names.access(n));
            if (type == show_everyone || type == show_everyone_but_hero)
                data.m_playerGroups.append(built);
            else if (type == show_hero_only)
                data.m_heroGroups.append(built);
            else if (type == show_table_averages)
                data.m_tableGroups.append(built);
        }
    }

    // A hero group takes every seat's popup instance; the others take the
    // instance of their own seat.
    const Array<profile_group>* lists[] = {&data.m_heroGroups, &data.m_playerGroups, &data.m_tableGroups};
    // The hero list must stay first, as index 0 is what selects the popup-group form in
    // prvAddPopup.
    for (int l = 0; l < 3; ++l) {
        for (int g = 0; g < lists[l]->getSize(); ++g) {
            const profile_group& group = lists[l]->access(g);
            const group_info* stored = findGroupInfo(profile, group.m_name);
            const Array<wxString> names = popupNames(stored ? stored->m_popupGroup : wxString());
            for (int n = 0; n < names.getSize(); ++n)
                prvAddPopup(group, prvFindGroup(popups, names.access(n)), l == 0);
        }
    }

    const Array<wxPoint> cards = cardPlaces(table, layout->m_cardLocations);
    // Only the last item is created with true, matching the board's position at the end of the
    // places.
    data.m_cards = Array<SmartPointer<TableItemCards>>();
    for (int i = 0; i < cards.getSize(); ++i)
        data.m_cards.append(new TableItemCards(cards.access(i), i == cards.getSize() - 1));

    for (int q = 0; q < data.m_queries.getSize(); ++q) {
        profile_query& entry = data.m_queries.access(q);
        // Done once per query after all groups are merged. The second insert at 0 pushes the first
        // back, so the columns begin with "_PlayerNameReal", "Hands", and text row r belongs to
        // column r + 2.
        entry.m_stats.insert("Hands", 0);
        entry.m_stats.insert("_PlayerNameReal", 0);
        // The index keeps the report names of one table and profile apart: they end in 0, 1 and so
        // on. The Query is created by this name, so the report is added first.
        const wxString report = table.m_uniqueDesc + "-" + profile + wxString::Format("%d", q);
        m_stats->addReport(section, report, "", entry.m_stats, Array<wxString>(), false,
                           Array<StatManager::st_orderby>(), Array<StatManager::st_override>(),
                           entry.m_showType == show_table_averages, "", false);
        entry.m_query = new Query(section, report, true, m_stats.get());
    }

    logMessage(kSource, "Profile successfully loaded");
    return true;
}
