// The HUD menu's choices for one table, and the requests of the HUD
// configuration window and the notes window. Each takes the table lock and
// then, where it drives the HUD link, the link's own lock (the driver's
// order); windows are opened and files written after the table lock is let go.

#include "Foundation/Log.h"
#include "Hud/HudServices.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableItem.h"
#include "Hud/TableManager.h"
#include "Hud/WindowUpdater.h"

namespace {

const char* const kSource = "TableManager";
const char* const kError = "TableManager (Error)";

// The driver's menu actions as the overlay proxies reach them.
class DriverTableActions : public HudTableActions
{
public:
    // Each override passes straight through to the driver method of the same name, so locking and
    // the search for the table happen there and not in the proxy.
    explicit DriverTableActions(TableManager* driver) : m_driver(driver) {}
    void config(WindowUpdater* table) override { m_driver->config(table); }
    void save(WindowUpdater* table) override { m_driver->save(table); }
    void reset(WindowUpdater* table) override { m_driver->reset(table); }
    void review(WindowUpdater* table) override { m_driver->review(table); }
    void treatAs(WindowUpdater* table, TableManager::treatas_e seats) override { m_driver->treatAs(table, seats); }
    void setProfileActiveDefault(WindowUpdater* table) override { m_driver->setProfileActiveDefault(table); }
    void changeProfile(WindowUpdater* table, const wxString& profile) override
    {
        m_driver->changeProfile(table, profile);
    }

private:
    // A plain pointer that is not owned. The manager itself holds this object in m_actions, so the
    // two share one lifetime.
    TableManager* m_driver;
};

// Wording for the log line in treatAs(): 0 gives "Normal", 6 gives "6 max", and a value outside 0
// and 2 to 10, such as 1, gives an empty string.
wxString treatAsText(int seats)
{
    if (seats == 0)
        return "Normal";
    if (seats >= 2 && seats <= 10)
        return wxString::Format("%d max", seats);
    return wxString();
}

} // namespace

void TableManager::registerServices()
{
    // Built once and kept, so a repeated call registers the same object again. HudServices
    // receives a raw pointer while ownership stays in m_actions.
    if (!m_actions)
        m_actions = std::make_unique<DriverTableActions>(this);
    HudServices::setTableActions(m_actions.get());
    QueryLiveValues::install(this);
}

void TableManager::withdrawServices()
{
    // Both registrations are cleared only while they still point at this manager. If another one
    // has installed itself since, its registration is left alone.
    if (QueryLiveValues::installed() == this)
        QueryLiveValues::install(nullptr);
    if (m_actions && &HudServices::tableActions() == m_actions.get())
        HudServices::setTableActions(nullptr);
}

// Linear search by pointer identity; -1 stands for null or an updater that no table holds. The
// index is good only while m_mutex stays locked, because the table list may change afterwards.
// Callers therefore look up and use it under one lock.
int TableManager::findTableByUpdater(WindowUpdater* updater)
{
    if (!updater)
        return -1;
    for (int i = 0; i < m_tables.getSize(); ++i)
        if (m_tables.access(i).m_windowUpdater.get() == updater)
            return i;
    return -1;
}

void TableManager::config(WindowUpdater* updater)
{
    wxString profile;
    {
        wxMutexLocker lock(m_mutex);
        const int index = findTableByUpdater(updater);
        if (index < 0)
            return;
        // Positions the HUD reported while the user dragged come in first.
        hudUpdate();
        saveToCopy(index);
        // Copied under the lock, since the table may be gone by the time the window opens below.
        profile = m_tables.access(index).m_profile;
    }
    if (HudStatsConfigWindow* window = HudServices::statsConfigWindow())
        window->open(profile);
}

// Works in two stages: saveToCopy() puts the table's current positions into the LayoutManager
// under the lock, then LayoutManager::save() writes them out. A failed write is only logged; the
// positions stay in the LayoutManager.
void TableManager::save(WindowUpdater* updater)
{
    {
        wxMutexLocker lock(m_mutex);
        const int index = findTableByUpdater(updater);
        if (index < 0)
            return;
        hudUpdate();
        saveToCopy(index);
    }
    wxString error;
    if (!LayoutManager::inst()->save(error))
        logMessage(kError, "Save Layout: " + error);
}

void TableManager::saveToCopy(int index)
{
    // config() and save() already hold m_mutex when they call this, so the mutex has to be
    // recursive.
    wxMutexLocker lock(m_mutex);
    if (index < 0 || index >= m_tables.getSize())
        return;
    table_info& t = m_tables.access(index);
    if (t.m_tableItems.isNull())
        return;
    const LayoutManager::profile_data& data = t.m_tableItems->m_profileData;
    LayoutManager* layouts = LayoutManager::inst();
    // Positions are filed under both the profile name and this table description, so one profile
    // can keep a different arrangement for each kind of table.
    const wxString& key = t.m_detail.m_uniqueDesc;

    logMessage(kSource, "Config: Group locations begin...");
    // Player, hero and table groups are stored the same way, each as a list of points under the
    // group's own name.
    for (const Array<LayoutManager::profile_group>* groups : {&data.m_playerGroups, &data.m_heroGroups, &data.m_tableGroups})
        for (int g = 0; g < groups->getSize(); ++g) {
            const LayoutManager::profile_group& group = groups->access(g);
            Array<wxPoint> points;
            for (int i = 0; i < group.m_items.getSize(); ++i) {
                if (group.m_items.access(i).isNull()) {
                    logMessage(kError, wxString::Format("Found a null pointer: %s at line %d", "pg[p].m_items[g]", 1944));
                    continue;
                }
                points.append(group.m_items.access(i)->getPosition());
            }
            layouts->addGroupLocations(t.m_profile, key, group.m_name, points);
        }
    logMessage(kSource, "Config: Group locations complete!");

    if (!t.m_windowUpdater.isNull())
        layouts->setMenuIconLocation(t.m_profile, key, t.m_windowUpdater->getMenuItemPos());
    else
        logMessage(kError, wxString::Format("Found a null pointer: %s at line %d", "ti.m_windowUpdater", 1950));

    logMessage(kSource, "Config: Card locations begin...");
    Array<wxPoint> cards;
    for (int c = 0; c < data.m_cards.getSize(); ++c) {
        if (data.m_cards.access(c).isNull()) {
            logMessage(kError, wxString::Format("Found a null pointer: %s at line %d",
                                                "m_tables[t].m_tableItems->m_profileData.m_cards[c]", 1957));
            continue;
        }
        cards.append(data.m_cards.access(c)->getPosition());
    }
    layouts->setCardLocations(t.m_profile, key, cards);
    logMessage(kSource, "Config: Card locations complete!");
}

void TableManager::review(WindowUpdater* updater)
{
    wxMutexLocker lock(m_mutex);
    const int index = findTableByUpdater(updater);
    if (index < 0)
        return;
    table_info& t = m_tables.access(index);
    // Only raises flags under the lock; nothing is redrawn or queried in this call.
    t.m_review = true;
    t.m_needsRefresh = true;
}

// Tears the table's HUD down so that it can be built again for another seat count. The order
// matters: first the queued queries go, then the overlay, then the layout, and last the new seat
// count and the refresh flag are set.
void TableManager::treatAs(WindowUpdater* updater, treatas_e seats)
{
    wxMutexLocker lock(m_mutex);
    const int index = findTableByUpdater(updater);
    if (index < 0)
        return;
    table_info& t = m_tables.access(index);
    logMessage(kSource, "Treat as: " + t.m_detail.m_titleBar + " - " + treatAsText(seats));
    t.m_window.windowId = 0;
    if (!t.m_tableItems.isNull()) {
        const Array<LayoutManager::profile_query>& queries = t.m_tableItems->m_profileData.m_queries;
        // Queue entries point into this layout's m_queries, so they must leave the queue before
        // releaseLayout() or those pointers would dangle. The walk runs backwards because remove()
        // shifts the later entries down.
        for (int q = m_queries.getSize() - 1; q >= 0; --q) {
            query_info& entry = m_queries.access(q);
            bool ours = false;
            for (int p = 0; p < queries.getSize() && !ours; ++p)
                ours = entry.m_profileQuery && entry.m_profileQuery == &queries.access(p);
            if (!ours)
                continue;
            // Only started entries were counted in m_runningQueries. Lowering it for a waiting
            // entry would make the count too small.
            if (entry.m_started) {
                if (!entry.m_query.isNull())
                    entry.m_query->reset();
                --m_runningQueries;
            }
            m_queries.remove(q);
        }
    }
    if (!t.m_windowUpdater.isNull()) {
        t.m_windowUpdater->removeAllTableItems();
        t.m_windowUpdater->stop();
    }
    // From here on findTableByUpdater() no longer matches the old updater, so a late menu request
    // from it does nothing.
    t.m_windowUpdater = nullptr;
    releaseLayout(t);
    t.m_treatAs = seats;
    t.m_needsRefresh = true;
}

void TableManager::changeProfile(WindowUpdater* updater, wxString profile)
{
    wxMutexLocker lock(m_mutex);
    const int index = findTableByUpdater(updater);
    if (index < 0)
        return;
    table_info& t = m_tables.access(index);
    t.m_profile = profile;
    t.m_refreshRequest = true;
    t.m_needsRefresh = true;
    // A replayer table also has its profile recorded in m_replayers, found through the window of
    // the table's first hand. The search starts at the end and stops at the first match, so just
    // the last entry for that window changes.
    if (t.m_replayerTable && t.m_hands.getSize() > 0) {
        void* window = t.m_hands.access(0).window;
        for (int r = m_replayers.getSize() - 1; r >= 0; --r)
            if (m_replayers.access(r).m_window == window) {
                m_replayers.access(r).m_profile = profile;
                break;
            }
    }
}

void TableManager::setProfileActiveDefault(WindowUpdater* updater)
{
    wxMutexLocker lock(m_mutex);
    const int index = findTableByUpdater(updater);
    if (index < 0)
        return;
    const table_info& t = m_tables.access(index);
    // The default is stored for the table's description, not for this one table.
    HudOptions::defaultProfile(t.m_detail.m_uniqueDesc, t.m_profile);
}

void TableManager::refreshAll(WindowUpdater* except)
{
    wxMutexLocker lock(m_mutex);
    for (int i = 0; i < m_tables.getSize(); ++i) {
        WindowUpdater* updater = m_tables.access(i).m_windowUpdater.get();
        // Tables without a HUD are passed over. With a null argument no table is excepted.
        if (updater && updater != except)
            reset(updater);
    }
}

// Only queues the request, as "site:player"; site 3 and player Bob give "3:Bob". It uses
// m_queueMutex and not the table lock, so a notes window need not wait for work on the tables. The
// log lines before and after the lock show whether a call is held up there.
void TableManager::refreshNotes(int siteId, wxString player)
{
    logMessage(kSource, wxString::Format("[1] Refreshing notes for Player: %s", player));
    wxMutexLocker lock(m_queueMutex);
    logMessage(kSource, wxString::Format("[2] Refreshing notes for Player: %s", player));
    m_notesQueue.append(wxString::Format("%d:%s", siteId, player));
}
