// The driver's whole state written to the log for support (Help >
// Diagnostics). Reads only.

#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Hud/TableItem.h"
#include "Hud/TableManager.h"
#include "Hud/WindowUpdater.h"

namespace {

// Walks the driver's state from the outside in and sends it to the log as one stream of short
// lines. The tables come first, each with its window, its players and the elements of its built
// HUD, and the queue of statistics queries follows. The whole walk runs under the table lock, so
// what it prints belongs to one moment and the indexes in the lines fit together. Small helpers
// keep the source name, the flags and the dates uniform.
const char* const kSource = "Diagnostics (TableManager)";

// The output goes through here so that its lines share one source name and can be picked out of a
// log that other threads write to as well.
void line(const wxString& text)
{
    logMessage(kSource, text);
}

const char* yesNo(bool value)
{
    return value ? "true" : "false";
}

wxString when(const wxDateTime& date)
{
    return wxFormatDateTime(date, "datetimes");
}

} // namespace

// Lines about a table begin with its index in brackets, followed by the indexes of nested entries,
// so a line can be placed without its neighbours: "[2] 0 3 1" is table 2, profile query 0, item
// row 3, element 1.
void TableManager::diagnostics()
{
    // Held until the last line is written, because the loops keep references into the arrays. The
    // driver's turns and the live-value getters need the same lock and wait meanwhile.
    wxMutexLocker lock(m_mutex);
    line(wxString::Format("Currently at position: %d", m_position));
    line(wxString::Format("There are %d tables being monitored", m_tables.getSize()));
    for (int i = 0; i < m_tables.getSize(); ++i) {
        // A const reference: a table record is large, and the dump must not alter it.
        const table_info& t = m_tables.access(i);
        line(wxString::Format("[%d] Site ID: %d; Table Name: %s", i, t.m_siteId, t.m_tableName));
        line(wxString::Format("[%d] Unique Desc: %s", i, t.m_detail.m_uniqueDesc));
        line(wxString::Format("[%d] Player Seat: %d", i, t.m_detail.m_playerSeat));
        line(wxString::Format("[%d] Title Bar: %s", i, t.m_detail.m_titleBar));
        line(wxString::Format("[%d] Table Type: %s", i, t.m_detail.m_tableType));
        line(wxString::Format("[%d] Window Class: %s", i, t.m_window.owner));
        line(wxString::Format("[%d] Window Size: %d,%d", i, t.m_window.width, t.m_window.height));
        // The cast to unsigned comes before the widening to unsigned long. A table being removed
        // has window id -1, which then prints as ffffffff even where long has 64 bits, instead of
        // being sign-extended to sixteen digits.
        line(wxString::Format("[%d] Window Handle: %08lx", i, static_cast<unsigned long>(
                                                                     static_cast<unsigned>(t.m_window.windowId))));
        // Addresses serve only as identity, to match objects between lines; a null pointer is
        // printed too and tells that the table has no overlay proxy.
        line(wxString::Format("[%d] Window Updater: %p", i, static_cast<const void*>(t.m_windowUpdater.get())));
        line(wxString::Format("[%d] Hands: %d", i, t.m_hands.getSize()));
        line(wxString::Format("[%d] Last Valid: %s", i, when(t.m_lastValid)));
        line(wxString::Format("[%d] Last Hand: %s", i, when(t.m_lastHand)));
        line(wxString::Format("[%d] Players: %d", i, t.m_players.getSize()));
        for (int j = 0; j < t.m_players.getSize(); ++j) {
            const player_info& p = t.m_players.access(j);
            line(wxString::Format("[%d] %d Name: %s; Seat: %d; ID: %d; Hands: %d; Played: %d; Last Update Hand: %s", i,
                                  j, p.m_name, p.m_seat, p.m_playerId, p.m_hands, p.m_played, p.m_lastUpdateHand));
        }
        line(wxString::Format("[%d] Hero: %s", i, t.m_hero));
        line(wxString::Format("[%d] Table Items: %p", i, static_cast<const void*>(t.m_tableItems.get())));
        // Stands in for a table without a built HUD, so the loops below need no null checks: such
        // a table reports 0 queries and empty groups. It must be declared before the reference
        // that may bind to it.
        const LayoutManager::profile_data empty;
        const LayoutManager::profile_data& data = t.m_tableItems.isNull() ? empty : t.m_tableItems->m_profileData;
        line(wxString::Format("[%d] Queries: %d", i, data.m_queries.getSize()));
        for (int k = 0; k < data.m_queries.getSize(); ++k) {
            const LayoutManager::profile_query& q = data.m_queries.access(k);
            // This address can be compared with those in the queue section at the end. Session and
            // user passes may run on copies kept in m_passQueries, which are not listed here, so a
            // queued address need not appear among these.
            line(wxString::Format("[%d] %d Query: %p; Items: %d", i, k, static_cast<const void*>(q.m_query.get()),
                                  q.m_items.getSize()));
            for (int l = 0; l < q.m_items.getSize(); ++l) {
                const Array<SmartPointer<TableItemText>>& row = q.m_items.access(l);
                line(wxString::Format("[%d] %d %d Sub Items: %d", i, k, l, row.getSize()));
                for (int m = 0; m < row.getSize(); ++m) {
                    TableItemText* e = row.access(m).get();
                    // Logged before the null check, so an empty place in a row still shows up with
                    // its indexes.
                    line(wxString::Format("[%d] %d %d %d %p", i, k, l, m, static_cast<const void*>(e)));
                    if (e)
                        line(wxString::Format("[%d] %d %d %d Name: %s; Text: %s; Visible: %s", i, k, l, m, e->getName(),
                                              e->getText(), yesNo(e->isShown())));
                }
            }
            line(wxString::Format("[%d] %d Stats: %d", i, k, q.m_stats.getSize()));
            for (int n = 0; n < q.m_stats.getSize(); ++n)
                line(wxString::Format("[%d] %d %d Stat: %s", i, k, n, q.m_stats.access(n)));
            line(wxString::Format("[%d] %d Filter: %s", i, k, q.m_filters));
            line(wxString::Format("[%d] %d Show Type: %d", i, k, static_cast<int>(q.m_showType)));
        }
        // Pointers to the three group lists let one loop print them without copying a list; the
        // label tells which list the following lines belong to.
        const std::pair<const char*, const Array<LayoutManager::profile_group>*> lists[] = {
            {"Players", &data.m_playerGroups}, {"Hero", &data.m_heroGroups}, {"Table", &data.m_tableGroups}};
        for (const auto& list : lists) {
            line(wxString::Format("[%d] Profile Group: %s", i, list.first));
            for (int g = 0; g < list.second->getSize(); ++g) {
                const LayoutManager::profile_group& group = list.second->access(g);
                line(wxString::Format("[%d] Group: %s", i, group.m_name));
                line(wxString::Format("[%d] Items: %d", i, group.m_items.getSize()));
                for (int n = 0; n < group.m_items.getSize(); ++n) {
                    TableItemGroup* e = group.m_items.access(n).get();
                    // As with the text elements, a null entry leaves its address line and nothing
                    // more; the calls below need a real element.
                    line(wxString::Format("[%d] %d Item: %p", i, n, static_cast<const void*>(e)));
                    if (!e)
                        continue;
                    line(wxString::Format("[%d] %d Class Name: %s", i, n, e->getClassName()));
                    line(wxString::Format("[%d] %d Name: %s", i, n, e->getName()));
                    line(wxString::Format("[%d] %d Shown: %s", i, n, yesNo(e->isShown())));
                    line(wxString::Format("[%d] %d IPC ID: %d", i, n, e->getIpcID()));
                    line(wxString::Format("[%d] %d Position: %d,%d", i, n, e->getPosition().x, e->getPosition().y));
                }
            }
        }
        line(wxString::Format("[%d] Layout Copy: %s", i, t.m_profile));
        // The table is const here, so save() is called on a local copy of its filter.
        Filter filter = t.m_filter;
        line(wxString::Format("[%d] Filters: %s", i, filter.save()));
    }
    line(wxString::Format("Queries: %d", m_queries.getSize()));
    // From here on the bracketed number is the position in the query queue, no longer a table
    // index. The table an entry belongs to is given by its Table Idx value, which matches the
    // brackets of the section above.
    for (int j = 0; j < m_queries.getSize(); ++j) {
        const query_info& q = m_queries.access(j);
        line(wxString::Format("[%d] Query: %p", j, static_cast<const void*>(q.m_query.get())));
        line(wxString::Format("[%d] Priority: %d; Executing: %s; Session: %s; Table Idx: %d; Added: %s; Started: %s", j,
                              q.m_priority, yesNo(q.m_started), yesNo(q.m_session), q.m_tableIndex, when(q.m_queuedAt),
                              when(q.m_startedAt)));
    }
}
