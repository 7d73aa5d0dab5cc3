/*
 * Carries out one table search, or one re-population from records the tab already holds, on a
 * joinable thread that its own constructor starts. Entry wraps run in exception handlers; run
 * fetches tables into the tab's m_tables, lists them in a first pass, works out statistics in a
 * second pass and then sorts the list. A table's position in m_tables is also its row id, which
 * ties the passes together whatever order the rows are shown in. The records and totals shared
 * with the tab are touched here under its m_mutex, and stop requests are polled between tables.
 */
#include "Gui/TableFinder/WindowSelectionWorker.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Players.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/Bell.h"
#include "TableFinder/SelectionStatistics.h"
#include "TableFinder/WindowSelectionOptions.h"

#include <wx/colour.h>
#include <wx/textctrl.h>

#include <exception>

namespace {

const wxString source = "WindowSelection::Worker::Entry";

// Unpacks a colour whose lowest byte is red, then green, then blue: 0x336699 gives red 0x99, green
// 0x66 and blue 0x33. Bits above the third byte are ignored.
wxColour packedColour(long colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

void noticeBox(const wxString& message, const wxString& caption, int icon, bool optOut)
{
    wxMessageBoxVL3Async(message, caption, wxOK | icon, nullptr, optOut);
}

} // namespace

WindowSelection::Worker::Worker(WindowSelection* tab, int game, Array<int> siteServiceIds, Array<int> siteIds,
                                Array<int> siteServiceCodes, Array<double> amounts, Array<int> structures,
                                int minPlayers, int maxPlayers, bool repopulate, int buddySite, wxString buddyName,
                                bool hideWithout, wxString server)
    : wxThread(wxTHREAD_JOINABLE)
    , m_tab(tab)
    , m_repopulate(repopulate)
    , m_buddySite(buddySite)
    , m_buddyName(buddyName)
    , m_hideWithout(hideWithout)
    , m_server(server)
{
    // The request must be complete before Run below, because the new thread may enter run() while
    // this constructor is still executing.
    m_request.game = game;
    m_request.serviceIds = siteServiceIds;
    m_request.siteIds = siteIds;
    m_request.serviceCodes = siteServiceCodes;
    m_request.amounts = amounts;
    m_request.structures = structures;
    m_request.minPlayers = minPlayers;
    m_request.maxPlayers = maxPlayers;
    // m_started stays false if either the creation or the start fails, so the owner has to ask
    // started() before it counts on a running thread.
    if (Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR)
        m_started = true;
}

void WindowSelection::Worker::status(const wxString& text)
{
    // The text is captured by value because the queued call can run after the caller's string is
    // gone.
    m_tab->onGui([text](WindowSelection& tab) { tab.m_txtStatus->SetValue(text); });
}

wxThread::ExitCode WindowSelection::Worker::Entry()
{
    logMessage(source, "Beginning thread.");
    wxThreadInitialize("WindowSelection::Worker");
    // No exception from run() leaves the thread function: both handlers log it and show a box, and
    // Entry then returns normally, so the thread can still be joined.
    try {
        run();
    } catch (const std::exception& e) {
        const wxString what = wxString::FromUTF8(e.what());
        logMessage("WindowSelection (Error)", what);
        noticeBox("An error occurred during the communication process.\n\nException: " + vlxMessageEscape(what) +
                      "\n\nPlease restart Vantrel.",
                  "Fatal Hud Error", wxICON_ERROR, false);
    } catch (...) {
        logMessage("WindowSelection (Error)", "Unknown exception occurred");
        noticeBox("An error occurred during the communication process.\n\nException: Unknown\n\nPlease restart "
                  "Vantrel.",
                  "Fatal Hud Error", wxICON_ERROR, false);
    }
    return nullptr;
}

void WindowSelection::Worker::run()
{
    WindowSelection& tab = *m_tab;
    // A re-population skips this whole block and works on the records already in m_tables.
    if (!m_repopulate) {
        status("Communicating with server...");
        selection::size_choice sizes;
        sizes.show2 = WindowSelectionOptions::show2Max();
        sizes.show6 = WindowSelectionOptions::show6Max();
        sizes.show10 = WindowSelectionOptions::show10Max();
        selection::search_hooks hooks;
        // The hooks capture this worker and the tab by pointer or reference, which holds because
        // they are local and fetchTables uses them while run() is on the stack.
        hooks.stopRequested = [this] { return stopping(); };
        hooks.showMessage = [](const wxString& html) {
            noticeBox(html, "Seatwise Server Message", wxICON_INFORMATION, false);
        };
        // Each delivery is appended to what is already in m_tables, so results that arrive in
        // several portions add up, while the clock offset of the latest delivery replaces the one
        // before.
        hooks.deliver = [&tab](Array<SelectionTableInfo>& tables, int clockOffset) {
            std::lock_guard<std::recursive_mutex> lock(tab.m_mutex);
            tab.m_clockOffset = clockOffset;
            for (int i = 0; i < tables.getSize(); ++i)
                tab.m_tables.append(tables.access(i));
        };
        hooks.invalidElement = [&tab] { tab.errorMsg("Invalid response received from server."); };
        wxString error;
        // Only the end called done goes on to the lists. A failure hands its text to the tab,
        // while a stop or a message-only answer just empties the status line.
        switch (selection::fetchTables(m_server, m_request, sizes, hooks, error)) {
        case selection::search_end::failed:
            tab.errorMsg(error);
            return;
        case selection::search_end::stopped:
            status("");
            return;
        case selection::search_end::messageOnly:
            status("");
            return;
        case selection::search_end::done:
            break;
        }
        // A stop can be requested after the fetch has ended; checking again here prevents a "no
        // tables" box for a search that was called off.
        if (stopping()) {
            status("");
            return;
        }
        bool none;
        {
            std::lock_guard<std::recursive_mutex> lock(tab.m_mutex);
            // The count is taken under the lock but the box is shown after its release, so the
            // mutex is not held during window work.
            none = tab.m_tables.getSize() == 0;
        }
        if (none) {
            noticeBox("There were no tables that met your criteria.", "No Tables Found", wxICON_WARNING, true);
            return;
        }
    }

    // Filling the table list.
    int count;
    {
        std::lock_guard<std::recursive_mutex> lock(tab.m_mutex);
        count = tab.m_tables.getSize();
        // The totals start from zero on each run and are built up again table by table in the
        // statistics pass; without this a re-population would add to the old figures.
        tab.m_tableCount = tab.m_playerCount = tab.m_withStatsCount = 0;
    }
    tab.onGui([](WindowSelection& t) { t.m_lstTbl->allowReportConfig(false); });

    selection::stats_run statsRun;
    selection::beginStatsRun(statsRun, m_request.game);
    wxString dbError;
    // One connection serves the whole run. A null one does not end it: the tables are still
    // listed, and dbError is kept for the box shown after the first pass.
    statsRun.connection = ConnectionManager::inst()->getConnectionWait(WindowSelectionOptions::database(), dbError,
                                                                        source, true);
    statsRun.lock = &tab.m_mutex;
    statsRun.stopRequested = [this] { return stopping(); };
    status("Populating table list...");

    ReportCtrl* list = tab.m_lstTable;
    std::vector<buddy_info> buddies;
    // The first pass lists all tables before any statistics are worked out, so the user sees rows
    // early. A table whose record can no longer be read ends the run.
    for (int t = 0; t < count; ++t) {
        if (stopping())
            return;
        SelectionTableInfo record;
        if (!tab.tableRecord(t, record))
            return;
        list->addRow(t);
        list->setData(t, 0, wxString::Format("%d", record.tableId));
        // Where setData gets two texts, the first is shown and the second is the sort value: the
        // icon cell sorts by site id, and "5/9" in the seats column sorts as 5.
        list->setData(t, 1, wxString::Format("{IMG:Icons/site_%d.png:55}", record.siteId),
                      wxString::Format("%d", record.siteId));
        list->setData(t, 2, record.name);
        list->setData(t, 3, record.limit);
        list->setData(t, 4, wxString::Format("%d/%d", record.seated, record.seats),
                      wxString::Format("%d", record.seated));
        int atTable = 0;
        bool chosenHere = false;
        for (int p = 0; p < record.players.getSize(); ++p) {
            const wxString& name = record.players.access(p);
            if (!Players::inst()->isBuddy(name, record.siteId))
                continue;
            logMessage("WindowSelection", "Found buddy (" + name + ") at table " + record.name);
            ++atTable;
            bool listed = false;
            // Buddies are told apart by name and site together, so one name on two sites makes two
            // entries. A buddy seated at three tables makes one entry with a count of 3.
            for (buddy_info& b : buddies)
                if (b.name == name && b.siteId == record.siteId) {
                    ++b.tables;
                    listed = true;
                    break;
                }
            if (!listed)
                buddies.push_back({name, record.siteId, 1});
            // m_buddySite 0 means that no buddy was chosen; otherwise the table stays visible only
            // if that buddy sits at it.
            if (m_buddySite != 0 && name == m_buddyName && record.siteId == m_buddySite)
                chosenHere = true;
        }
        {
            std::lock_guard<std::recursive_mutex> lock(tab.m_mutex);
            tab.m_tables.access(t).buddies = atTable;
        }
        if (atTable > 0)
            list->setData(t, 6, wxString::Format("%d", atTable));
        // A table without the chosen buddy is hidden. The second test covers records that already
        // carry a query, from an earlier statistics pass for instance, but have no rows; a record
        // without a query is left to the statistics pass below.
        if (m_buddySite != 0 && !chosenHere)
            list->showRowID(t, false);
        else if (!record.query.isNull() && (record.result.isNull() || record.result->getRowCount() == 0) &&
                 m_hideWithout)
            list->showRowID(t, false);
    }
    logMessage("WindowSelection", wxString::Format("%d Buddies Found", static_cast<int>(buddies.size())));
    // When a buddy is chosen and buddies were found, the buddy list is left as it stands, so the
    // entry that was picked does not vanish from under the user.
    if (buddies.empty() || m_buddySite == 0) {
        ReportCtrl* buddyList = tab.m_lstBuddy;
        buddyList->clear();
        for (size_t k = 0; k < buddies.size(); ++k) {
            const int id = static_cast<int>(k);
            buddyList->addRow(id);
            buddyList->setData(id, 0, wxString::Format("{IMG:Icons/site_%d.png:55}", buddies[k].siteId),
                               wxString::Format("%d", buddies[k].siteId));
            buddyList->setData(id, 1, buddies[k].name);
            buddyList->setData(id, 2, wxString::Format("%d", buddies[k].tables));
        }
        buddyList->repaint();
    }
    // This is set only now because buddies is complete after the first pass. It is captured by
    // reference, so the vector must stay alive and unchanged while statsRun is in use.
    statsRun.isListedBuddy = [&buddies](const wxString& name, int siteId) {
        for (const buddy_info& b : buddies)
            if (b.name == name && b.siteId == siteId)
                return true;
        return false;
    };
    if (statsRun.connection.isNull() && count > 0)
        noticeBox("The tables are listed without statistics: Vantrel could not connect to your database.\n\n" +
                      vlxMessageEscape(dbError),
                  "No Database Connection", wxICON_WARNING, false);

    // Statistics: the rows of as many tables as can share statements, then
    // table by table.
    status("Retrieving player statistics...");
    // Both arrays stay empty on a re-population, which makes rowsFetched false for each table
    // further down.
    Array<SelectionTableInfo> fetchedTables;
    Array<bool> fetched;
    if (!m_repopulate) {
        for (int t = 0; t < count; ++t) {
            SelectionTableInfo record;
            if (!tab.tableRecord(t, record))
                return;
            fetchedTables.append(record);
        }
        fetched = selection::fetchStatistics(statsRun, fetchedTables);
    }
    int tablesWithStats = 0;
    for (int t = 0; t < count; ++t) {
        if (stopping())
            return;
        SelectionTableInfo record;
        if (!tab.tableRecord(t, record))
            return;
        // The size check treats a table beyond the end of fetched as not fetched, and
        // tableStatistics is told so.
        const bool rowsFetched = t < fetched.getSize() && fetched.access(t);
        if (rowsFetched) {
            // The record was read afresh from the tab, so the query and result that
            // fetchStatistics left in fetchedTables have to be carried over by hand.
            record.query = fetchedTables.access(t).query;
            record.result = fetchedTables.access(t).result;
        }
        const selection::table_stats stats =
            selection::tableStatistics(statsRun, record, !m_repopulate, rowsFetched);
        if (stats.stopped)
            return;
        const int n = stats.withStats;
        {
            std::lock_guard<std::recursive_mutex> lock(tab.m_mutex);
            SelectionTableInfo& stored = tab.m_tables.access(t);
            // Query and result go back into the tab's record so that a later re-population can
            // work from them.
            stored.query = record.query;
            stored.result = record.result;
            // Tables hidden for lack of statistics stay out of the totals. With 6 players of whom
            // 4 have statistics, the totals grow by 4, 6 and 1; with none and m_hideWithout set,
            // by nothing.
            if (n >= 1 || !m_hideWithout) {
                tab.m_withStatsCount += n;
                tab.m_playerCount += record.players.getSize();
                tab.m_tableCount += 1;
            }
        }
        if (n > 0)
            ++tablesWithStats;
        if (n >= 1 || !m_hideWithout) {
            // Builds the sort text of the limit by dropping its first character and cutting at the
            // first ending found, tried in this order: "$100 NL" gives "100" and "$5/$10" gives
            // "5".
            wxString sort = record.limit.Mid(1);
            for (const char* end : {" NL", " PL", "/"}) {
                const int at = sort.Find(end);
                if (at != wxNOT_FOUND) {
                    sort = sort.Left(at);
                    break;
                }
            }
            list->setData(t, 3, record.limit, sort);
            if (n > 0)
                list->setData(t, 5, wxString::Format("%d", n));
        }
        for (int c = 0; c < stats.cells.getSize(); ++c) {
            const selection::average_cell& cell = stats.cells.access(c);
            list->setData(t, cell.column, cell.display, cell.sort);
        }
        // stats.filter indexes both filterActions and filterColors; a negative value means that no
        // filter applies. A hidden table is also marked in its record, so the tab can tell why the
        // row is gone.
        if (stats.filter >= 0) {
            const int action = statsRun.filterActions.access(stats.filter);
            if (action == WindowSelectionOptions::filter_hide) {
                list->showRowID(t, false);
                std::lock_guard<std::recursive_mutex> lock(tab.m_mutex);
                tab.m_tables.access(t).hiddenByFilter = true;
            } else if (action == WindowSelectionOptions::filter_color) {
                list->setRowIDColor(t, packedColour(statsRun.filterColors.access(stats.filter)));
            }
        }
        if (n == 0 && m_hideWithout)
            list->showRowID(t, false);
    }
    // Sorting waits until the sort texts of all rows are final, so rows do not jump about while
    // statistics come in.
    list->sort();
    list->repaint();

    // The end of the run.
    if (!m_repopulate) {
        status("Search complete.");
        if (WindowSelectionOptions::beepOnSearchComplete())
            tab.onGui([](WindowSelection&) { vlxBell(); });
    } else {
        status(list->getRowCount() > 0 ? "Population complete." : "");
    }
    // If no row is active, or the active one was hidden during the run, the first visible row
    // takes over. The loop goes by display position and translates to ids, since the two differ
    // after sorting.
    tab.onGui([](WindowSelection& t) {
        t.m_lstTbl->allowReportConfig(true);
        ReportCtrl* grid = t.m_lstTable;
        const int active = grid->getActiveRowID();
        if (active == -1 || !grid->isShownRowID(active)) {
            grid->setActiveRow(-1, true, false, false);
            for (int i = 0; i < grid->getRowCount(); ++i)
                if (grid->isShownRowID(grid->getRowID(i))) {
                    grid->setActiveRow(i, true, false, false);
                    break;
                }
        }
    });
    // Shown after a search that listed tables but found statistics at none of them; a
    // re-population stays quiet.
    if (!m_repopulate && count > 0 && tablesWithStats == 0)
        noticeBox("In order to display statistics on the players found at these tables, Seatwise requires that your "
                  "database (or databases) have hands the players have played.\n\nThe more hands you have in your "
                  "database, the more information Seatwise displays.\n\nUnfortunately, Seatwise was not able to "
                  "find statistics on any of the players listed in your database.",
                  "No Statistics Found", wxICON_WARNING, true);
}
