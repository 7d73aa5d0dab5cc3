// The main window's watch over the active database: the start-up check, the
// announcement of a change, the schema and cache check, and the timer's
// reading of the database submenu.
#include "Gui/Shell/WindowMain.h"

#include "CoreVersion.h"
#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Gui/Shell/WindowMainStatusbar.h"
#include "Import/AutoImporter.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"

#include <wx/app.h>
#include <wx/menu.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const char* const kSource = "WindowMain";

// Hands in the active database above which an empty statistics cache is
// worth a warning.
const double kCacheWarningHands = 10000;

// A connection that really reaches the database: the pool hands out a stand-in
// that fails every statement when it cannot connect, and a pooled connection
// may have lost its database (dropped, server gone) since it was opened.
SmartPointer<Connection> liveConnection(const wxString& name)
{
    wxString error;
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(name, error, false);
    if (connection.isNull() || !error.empty())
        return SmartPointer<Connection>();
    try {
        if (connection->execute("SELECT 1;", error).isNull())
            return SmartPointer<Connection>();
    } catch (const ConnectionLostException&) {
        return SmartPointer<Connection>();
    }
    return connection;
}

// The first column of the first row as a whole number (0 when there is no
// row or it is null); false when the statement failed. Estimates of row
// counts come as reals ("1.2e+06"); the reader's rounding nudge is taken off,
// so that 10000 hands stay 10000.
bool firstValue(SmartPointer<Connection> connection, const wxString& sql, double& value)
{
    wxString error;
    SmartPointer<ResultSet> result = connection->execute(sql, error);
    if (result.isNull())
        return false;
    value = 0;
    if (result->next())
        value = std::round(wxGetAsDouble(result->getString(0), 0));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

void WindowMain::ValidateDefaultDatabase()
{
    if (m_activeDatabaseValid)
        return;
    // With several databases the splash opens the database manager.
    if (DatabaseOptions::indexMax() > 1)
        return;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) {
            int answer = wxMessageBoxVL3("Vantrel can not continue without a valid database.",
                                         "Critical Database Error", wxOK | wxCANCEL, nullptr, false, wxOK, 0,
                                         "&Try Again", "&Exit", "&Yes", "&No");
            if (answer == wxCANCEL) {
                exitNow();
                return;
            }
        }
        wxString name;
        int result = ShellServices::inst()->windowDialogDatabasePostgres(nullptr, -1, wxEmptyString, wxEmptyString,
                                                                         false, &name);
        if (result == wxID_OK && !name.empty() && PostgresConnection::IsDatabaseValid(name)) {
            ConnectionManager::inst()->setActiveDatabase(name, false);
            return;
        }
    }
    wxAbortVL3();
    // Nothing more of the start-up runs, also where the event loop has not
    // started yet and so cannot end.
    m_aborted = true;
}

void WindowMain::exitNow()
{
    m_aborted = true;
    wxExit();
}

// ---------------------------------------------------------------------------
// A change of the active database
// ---------------------------------------------------------------------------

void WindowMain::databaseChange()
{
    if (m_aborted || !m_initialised)
        return;
    // Copies: a window told of the change may close.
    const std::vector<WindowBase*> windows = m_windows;
    for (WindowBase* window : windows)
        if (std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end())
            window->databaseChange();
    const std::vector<WindowDialog*> dialogs = m_dialogs;
    for (WindowDialog* dialog : dialogs)
        if (std::find(m_dialogs.begin(), m_dialogs.end(), dialog) != m_dialogs.end())
            dialog->databaseChange();
    SetTitle(vlx::programName() + " v" + vlx::programVersion() +
             "   Database: " + ConnectionManager::inst()->getActiveDatabase());
    initMenuDBase();
    if (IsShown())
        databaseCheck();
}

void WindowMain::updateDatabases(bool& updated)
{
    const int count = DatabaseOptions::indexMax();
    const wxString question =
        count < 1 ? "Your database needs to be updated.\n\nThis may take a while, depending on how large your "
                    "database is.\n\nPlease do not interrupt Vantrel during this process as it could result in a "
                    "corrupt database.\n\nUpdate your databases now?"
                  : "Your databases need to be updated.  Vantrel will go through each of your databases and "
                    "update them.\n\nThis may take a while, depending on how many databases you have and how "
                    "large they are.\n\nPlease do not interrupt Vantrel during this process as it could result in "
                    "a corrupt database.\n\nUpdate your databases now?";
    if (messageBox(question, "Database Update Required", wxYES_NO | wxICON_INFORMATION) == wxNO) {
        logMessage("Message", "Exiting application because user refused database update.");
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        wxPostEvent(this, exit);
        updated = false;
        return;
    }
    for (int i = 0; i < count; ++i) {
        const wxString name = DatabaseOptions::name(i);
        wxString error;
        if (!ConnectionManager::inst()->updateDatabase(name, error, true)) {
            m_failedUpdates.push_back(name);
            messageBox("Error updating database: " + WindowDialogMessage::escape(name) + "\n\nError:\n" +
                    WindowDialogMessage::escape(error),
                "Database Update Error", wxOK | wxICON_ERROR);
        }
    }
    updated = true;
}

void WindowMain::databaseCheck()
{
    const wxString active = ConnectionManager::inst()->getActiveDatabase();
    if (active.empty())
        return;
    // A database lost while the program runs is left alone, as one that
    // cannot be reached at all: no question, no warning, no status.
    try {
        checkActiveDatabase(active);
    } catch (const ConnectionLostException& e) {
        logMessage(kSource, "Database: " + active + " " + wxString::FromUTF8(e.what()));
    }
}

void WindowMain::checkActiveDatabase(const wxString& active)
{
    bool updated = false;
    m_failedUpdates.clear();
    if (!ConnectionManager::inst()->updatedDatabase(active)) {
        updateDatabases(updated);
        if (!updated)
            return;
    }

    logMessage(kSource, "Database: " + active + " Size: " + ConnectionManager::inst()->getSize(active));
    SmartPointer<Connection> connection = liveConnection(active);
    if (connection.isNull())
        return;

    checkCache(connection);

    wxString status = ShellServices::inst()->statManagerCacheStatus(connection, false);
    logMessage(kSource, "Database: " + active + " " + status);
    if (m_statusbar)
        m_statusbar->setCacheStatus(cacheStatusText(status));

    if (updated) {
        wxString text = "The update process is complete.  You should vacuum and analyze any databases that are "
                        "actively used as soon as possible.\n";
        // Said plainly when some of them are not done.
        if (!m_failedUpdates.empty()) {
            text += "\nThese databases could not be updated:";
            for (const wxString& name : m_failedUpdates)
                text += "\n" + WindowDialogMessage::escape(name);
        }
        messageBox(text, "Database Update Complete", wxOK | wxICON_INFORMATION);
        m_reactivateDatabase = true;
    }
}

wxString WindowMain::cacheStatusText(const wxString& status)
{
    static const wxString prefix = "Cache Status: ";
    if (!status.StartsWith(prefix))
        return status;
    // "Cache Status: Holdem: 0%   Omaha Tourney: 0%": each share is the
    // number before a "%".
    int shares = 0;
    for (size_t at = status.find('%'); at != wxString::npos; at = status.find('%', at + 1)) {
        size_t begin = at;
        while (begin > 0 && wxIsdigit(status[begin - 1]))
            --begin;
        if (begin == at || status.substr(begin, at - begin).find_first_not_of('0') != wxString::npos)
            return status;
        ++shares;
    }
    if (shares == 0)
        return status;
    return prefix + "empty. Database > Housekeeping > Update Cache fills it.";
}

void WindowMain::checkCache(SmartPointer<Connection> connection)
{
    double rows = 0;
    bool counted = firstValue(connection,
                              "select sum(reltuples) from pg_catalog.pg_class where pg_catalog.pg_class.relname in "
                              "('holdem_cache', 'tourney_holdem_cache', 'omaha_cache', 'tourney_omaha_cache');",
                              rows);
    if (!counted)
        counted = firstValue(connection,
                             "select sum(cnt) from (select count(*) as cnt from holdem_cache union select count(*) "
                             "as cnt from tourney_holdem_cache union select count(*) as cnt from omaha_cache union "
                             "select count(*) as cnt from tourney_omaha_cache) as CacheCount;",
                             rows);
    if (counted && rows >= 1)
        return;
    double hands = 0;
    firstValue(connection,
               "select max(hands) from (select max(id_hand) as hands from holdem_hand_summary union select "
               "max(id_hand) as hands from tourney_holdem_hand_summary union select max(id_hand) as hands from "
               "omaha_hand_summary union select max(id_hand) as hands from tourney_omaha_hand_summary) as "
               "hand_cnt;",
               hands);
    if (hands > kCacheWarningHands)
        messageBox("The active database does not contain a populated cache.\n\nUpdating the cache will result in the Hud "
            "operating much faster and smoother.\n\nPlease go to the database housekeeping to update the cache.",
            "Unpopulated Cache", wxOK | wxICON_INFORMATION, true);
}

// ---------------------------------------------------------------------------
// The timer's part
// ---------------------------------------------------------------------------

void WindowMain::timerDatabaseCheck()
{
    try {
        ConnectionManager* manager = ConnectionManager::inst();
        if (m_reactivateDatabase) {
            m_reactivateDatabase = false;
            manager->setActiveDatabase(manager->getActiveDatabase(), true);
            databaseChange();
            return;
        }
        if (!m_menuDatabases)
            return;

        // The radio group moves the mark to the item the user picked; the
        // item of the active database then has lost it.
        bool newChoice = false;
        for (size_t i = 0; i < m_menuDatabaseNames.size(); ++i) {
            wxMenuItem* item = m_menuDatabases->FindItem(ID_DATABASE_FIRST + static_cast<int>(i));
            if (item && m_menuDatabaseNames[i] == m_activeDatabaseLabel && !item->IsChecked()) {
                newChoice = true;
                break;
            }
        }

        if (!newChoice) {
            if (m_refreshCacheStatus) {
                m_refreshCacheStatus = false;
                if (!ApplicationOptions::getShowCacheStatus()) {
                    if (m_statusbar)
                        m_statusbar->setCacheStatus(wxEmptyString);
                } else {
                    SmartPointer<Connection> connection = liveConnection(manager->getActiveDatabase());
                    if (!connection.isNull() && m_statusbar)
                        m_statusbar->setCacheStatus(
                            cacheStatusText(ShellServices::inst()->statManagerCacheStatus(connection, false)));
                }
            }
            return;
        }

        if (ImportManual::inst()->isRunning() || ImportAuto::inst()->isRunning()) {
            initMenuDBase();
            messageBox("You cannot change the active database when an import is running",
                "Unable to Change Databases", wxOK | wxICON_EXCLAMATION);
            return;
        }

        for (size_t i = 0; i < m_menuDatabaseNames.size(); ++i) {
            wxMenuItem* item = m_menuDatabases->FindItem(ID_DATABASE_FIRST + static_cast<int>(i));
            if (!item || !item->IsChecked())
                continue;
            const wxString name = m_menuDatabaseNames[i];
            m_activeDatabaseLabel = name;
            logMessage(kSource, "Setting active database to: " + name);
            manager->setActiveDatabase(name, false);
            databaseChange();
            return;
        }
    } catch (const std::exception& e) {
        messageBox(WindowDialogMessage::escape(wxString::FromUTF8(e.what())), "Database Check Error",
            wxOK | wxICON_ERROR);
    }
}
