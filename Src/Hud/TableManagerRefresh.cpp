// Rebuilding a tracked table's HUD from a profile and placing it on the
// table's overlay.
#include "Hud/TableManager.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableItem.h"
#include "Hud/WindowUpdater.h"

namespace {

const char* const kSource = "TableManager";
const char* const kError = "TableManager (Error)";

wxString nullPointer(const char* what, int line)
{
    return wxString::Format("Found a null pointer: %s at line %d", what, line);
}

} // namespace

// Under the table lock, finds the table by title bar, swaps in a new layout, loads the profile
// into it and puts its items on the overlay. The profile is taken by value because a fallback may
// replace it. Each early return logs its reason.
void TableManager::refresh(table_detail& detail, wxString profile, bool retrieveNow)
{
    wxMutexLocker lock(m_mutex);
    LayoutManager* layouts = LayoutManager::inst();
    const wxString typeDefault = detail.m_tableType + " - Default";
    if (profile.empty()) {
        profile = HudOptions::defaultProfile(detail.m_uniqueDesc);
        if (profile.empty() || !layouts->hasProfile(profile))
            profile = typeDefault;
    }
    logMessage(kSource, "Refreshing table: " + detail.m_uniqueDesc + " - " + profile + "(" + detail.m_titleBar + ")");

    // The title bar identifies the table, and the first match ends the search. An unknown title
    // returns before any table state changes.
    int index = -1;
    for (int i = 0; i < m_tables.getSize() && index < 0; ++i)
        if (m_tables.access(i).m_detail.m_titleBar == detail.m_titleBar)
            index = i;
    if (index < 0) {
        logMessage(kSource, "Unable to find table.");
        return;
    }
    // The caller usually passes the table's own detail, which the rebuild
    // must not see change.
    const table_detail shown = detail;
    table_info& table = m_tables.access(index);

    // Queue entries hold plain pointers to the profile queries inside the current layout
    // (hasQueries compares those addresses), so they have to go before the layout is replaced.
    dropTableQueries(table);
    table.m_tableItems = new table_layout_info;

    // A profile named by the caller may no longer exist either. The type default is not checked
    // itself; if it cannot be loaded, loadProfile reports it.
    if (!layouts->hasProfile(profile))
        profile = typeDefault;
    const wxString game = table.m_hands.getSize() > 0 ? table.m_hands.access(0).game : wxString("Holdem");
    LayoutManager::profile_data& data = table.m_tableItems->m_profileData;
    wxString error;
    // On failure the overlay keeps its present items, and m_profile and m_refreshRequest stay as
    // they were.
    if (!layouts->loadProfile(shown, profile, data, game, error)) {
        logMessage(kError, error);
        return;
    }
    if (table.m_windowUpdater.isNull()) {
        logMessage(kError, nullPointer("m_tables[tidx].m_windowUpdater", 661));
        return;
    }
    WindowUpdater& overlay = *table.m_windowUpdater;
    overlay.removeAllTableItems();

    const bool best = GeneralOptions::bestHudPerformance();
    const int cardsTranslucency = best ? 0 : HudOptions::muckedCardsTranslucency();
    for (int i = 0; i < data.m_cards.getSize(); ++i) {
        const SmartPointer<TableItemCards>& cards = data.m_cards.access(i);
        if (cards.isNull()) {
            logMessage(kError, nullPointer("m_tables[tidx].m_tableItems->m_profileData.m_cards[i]", 665));
            continue;
        }
        // Cards are registered now but stay hidden until showdownCards has something to put on
        // them.
        overlay.addTableItem(cards, cardsTranslucency);
        overlay.hideTableItem(cards);
    }

    // Groups without a stored place: player groups beside their seat, the
    // others at half the reference area's origin.
    const Array<LayoutManager::profile_group>* lists[] = {&data.m_playerGroups, &data.m_heroGroups,
                                                          &data.m_tableGroups};
    for (int l = 0; l < 3; ++l) {
        for (int g = 0; g < lists[l]->getSize(); ++g) {
            const LayoutManager::profile_group& group = lists[l]->access(g);
            // Works on a copy because the list is resized and its points are overwritten below.
            Array<wxPoint> points = layouts->getGroupLocations(profile, shown.m_uniqueDesc, group.m_name).copy();
            // Gives each item exactly one point: 9 stored points for 6 items lose the last 3,
            // while 2 stored points gain four of (0, 0).
            while (points.getSize() > group.m_items.getSize())
                points.remove(points.getSize() - 1);
            while (points.getSize() < group.m_items.getSize())
                points.append(wxPoint(0, 0));
            const int translucency = best ? 0 : layouts->getGroupTranslucency(profile, group.m_name);
            for (int i = 0; i < group.m_items.getSize(); ++i) {
                wxPoint& point = points.access(i);
                // (0, 0) stands for "no stored place", so an item stored exactly there also gets
                // its default. List 0 holds the player groups, hence the test on l.
                if (point == wxPoint(0, 0)) {
                    if (l > 0)
                        point = defaultOtherGroupPoint(table.m_detail);
                    else if (!defaultPlayerGroupPoint(shown, i, point))
                        logMessage(kSource, "Error: invalid center points for " + shown.m_titleBar);
                }
                const SmartPointer<TableItemGroup>& item = group.m_items.access(i);
                if (item.isNull()) {
                    logMessage(kError, nullPointer("pg[p].m_items[i]", 708));
                    continue;
                }
                item->setPosition(point);
                overlay.addTableItem(item, translucency);
                overlay.hideTableItem(item);
            }
        }
    }

    overlay.setMenuItemPos(layouts->getMenuIconLocation(profile, shown.m_uniqueDesc));
    overlay.setProfile(profile);
    overlay.refresh();

    // Records the profile really loaded, which after a fallback differs from the one requested.
    table.m_profile = profile;
    table.m_refreshRequest = false;
    // Note editors are shown only for players with m_hands above 0, so zeroing the counts keeps
    // them hidden until a new result arrives.
    for (int i = 0; i < table.m_players.getSize(); ++i) {
        table.m_players.access(i).m_hands = 0;
        table.m_players.access(i).m_played = 0;
    }
    if (retrieveNow) {
        logMessage(kSource, "Retrieving data...");
        retrieve(index, false, false);
    }

    // Connections opened for another set of databases must not serve the new queries. With the
    // list empty, startQuery finds no slot and entries wait.
    const wxString databases = hudDatabases(false);
    if (databases != m_databases) {
        m_databases = databases;
        m_connections = Array<SmartPointer<Connection>>();
    }
    logMessage(kSource, "Table refreshed.");
}

bool TableManager::retrieve(int, bool, bool)
{
    // The statistics queries of a table are queued with the statistics part
    // of the table's turn; until then a rebuilt table has nothing to fetch.
    return true;
}
