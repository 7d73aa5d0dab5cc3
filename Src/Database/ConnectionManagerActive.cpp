// ConnectionManager: the active database and the per-database services.
#include "Database/ConnectionManager.h"

#include "Database/ConnectionManagerInternal.h"
#include "Database/LookupManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"

#include <mutex>
#include <set>
#include <string>

namespace {

const char* const kSource = "ConnectionManager";

// Shows the busy cursor for the lifetime of the object.
class BusyScope
{
public:
    // A null window service is accepted and makes the object do nothing, so setActiveDatabase
    // works before any window service is set.
    explicit BusyScope(DatabaseWindowService* windows) : m_windows(windows)
    {
        if (m_windows)
            m_windows->beginBusy();
    }
    ~BusyScope()
    {
        if (m_windows)
            m_windows->endBusy();
    }

private:
    DatabaseWindowService* m_windows;
};

// Brings the indexes of a database to the current schema on a
// connection of its own, off the activating thread: on a large database the
// build takes minutes, and neither the reports nor the import wait for it.
// Stopping the job (the program's exit) cancels the statement; the next
// activation starts again where it stopped.
class SchemaIndexUpdate : public ThreadInterface
{
public:
    explicit SchemaIndexUpdate(const wxString& name) : m_name(name) {}

    // Starts the job unless one runs for that database.
    static void start(const wxString& name)
    {
        {
            // The name stays in the set from here until entry() ends, so two quick activations of
            // one database give one job. When the thread pool does not take the job, entry() never
            // runs, so the name is removed below; otherwise no later activation could start the
            // update.
            std::lock_guard<std::mutex> lock(runningMutex());
            if (!running().insert(name.utf8_string()).second)
                return;
        }
        if (!ThreadPool::inst()->thread(SmartPointer<ThreadInterface>(new SchemaIndexUpdate(name)))) {
            std::lock_guard<std::mutex> lock(runningMutex());
            running().erase(name.utf8_string());
        }
    }

    // Works on a PostgresConnection of its own instead of a pooled one, so the job uses up none of
    // the pool's connections for this database.
    void entry() override
    {
        wxThreadInitialize("SchemaIndexUpdate");
        PostgresConnection connection;
        wxString error;
        int rebuilt = 0;
        if (connection.connect(m_name, error)) {
            {
                // Publishes the connection so that stop(), called from another thread, can cancel
                // a running statement. A stop that came earlier found a null pointer and cancelled
                // nothing, which is why testDelete is asked once more after this block.
                std::lock_guard<std::mutex> lock(m_connectionMutex);
                m_connection = &connection;
            }
            if (!testDelete() &&
                !connection.updateSchemaIndexes(rebuilt, error, [this] { return testDelete(); }))
                logMessage("ConnectionManager (Error)",
                           "Unable to bring the indexes of " + m_name + " up to date: " + error);
            // The pointer is cleared under the mutex before the local connection is destroyed.
            // stop() holds the same mutex while it cancels, so it never reaches a connection that
            // is already gone.
            std::lock_guard<std::mutex> lock(m_connectionMutex);
            m_connection = nullptr;
        }
        std::lock_guard<std::mutex> lock(runningMutex());
        running().erase(m_name.utf8_string());
    }

    void stop() override
    {
        // The base class is told first and the statement cancelled second. In the opposite order
        // the cancelled update could ask testDelete, still hear no, and go on.
        ThreadInterface::stop();
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        wxString error;
        if (m_connection)
            m_connection->cancel(error);
    }

private:
    static std::mutex& runningMutex()
    {
        // A function-local static is built on first use, once even with several threads, and is
        // shared by all jobs.
        static std::mutex mutex;
        return mutex;
    }
    static std::set<std::string>& running()
    {
        static std::set<std::string> names;
        return names;
    }

    wxString m_name;
    std::mutex m_connectionMutex;
    PostgresConnection* m_connection = nullptr;
};

} // namespace

// Without force, asking for the name that is already active succeeds at once; force runs all steps
// again. A false return comes after the active name has changed: listeners then had
// activeDatabaseChanging without activeDatabaseReady, and the settings cache was not replaced.
bool ConnectionManager::setActiveDatabase(const wxString& name, bool force)
{
    if (!force && name == getActiveDatabase())
        return true;

    LookupCacheService* lookups;
    DatabaseWindowService* windows;
    Array<DatabaseActivationListener*> listeners;
    {
        // The services are copied under the pool mutex and used after it is released. The lookup
        // service falls back to LookupManager's instance when none was set.
        wxMutexLocker locker(m_poolMutex);
        lookups = m_lookups ? m_lookups : LookupManager::inst();
        windows = m_windows;
        listeners = m_activationListeners;
    }
    // Built before the activation mutex is taken, so the busy cursor also covers the wait for
    // another activation and ends only after that mutex is released.
    BusyScope busy(windows);
    // Activations run one at a time, each to its end. The pool mutex is not
    // held across the steps: the lookup cache, called below, asks the pool for
    // connections while holding its own lock.
    wxMutexLocker activation(m_activationMutex);
    {
        // The name must change before clearConnections(false), which spares the active database:
        // with the old name still in place it would keep the old connections and close those to
        // the new database.
        wxMutexLocker locker(m_poolMutex);
        m_activeName = name;
    }
    clearConnections(false);
    // The name may now stand for another database than the one whose cache
    // tables were looked at.
    for (int i = 0; i < listeners.getSize(); ++i)
        listeners.access(i)->activeDatabaseChanging();

    wxString err;
    SmartPointer<Connection> connection = getConnectionWait(name, err, "Active Database", true);
    // Both tests are needed: a full pool gives null with an empty err, while a failed connect
    // gives a connection object that is not null together with a reason in err.
    if (connection.isNull() || !err.empty()) {
        logMessage(kSource, "Unable to connect to database.  Reason: " + err);
        return false;
    }

    lookups->load(connection);

    SmartPointer<ResultSet> rs = connection->execute("SELECT * FROM settings;", err);
    if (rs.isNull()) {
        logMessage(kSource, "Unable to load settings. Reason: " + err);
        return false;
    }
    // Filled without the settings mutex and put in place in one step below, so a reader finds
    // either the whole old cache or the whole new one, and nobody waits for the query.
    Array<db_setting> settings;
    while (rs->next()) {
        db_setting setting{rs->getString(0), rs->getString(1)};
        settings.append(setting);
        if (setting.name == "dbversion")
            logMessage(kSource, "Database Version: " + setting.value);
    }
    {
        wxMutexLocker locker(m_settingsMutex);
        m_settings = settings;
    }

    syncSites(connection, lookups);
    // The cast gives null for a connection of another kind, and no index job is started then.
    PostgresConnection* postgres = dynamic_cast<PostgresConnection*>(connection.get());
    if (postgres && !postgres->schemaIndexesCurrent())
        SchemaIndexUpdate::start(name);
    // While activating, not at the first report build (on the GUI thread).
    for (int i = 0; i < listeners.getSize(); ++i)
        listeners.access(i)->activeDatabaseReady(connection);

    // Warm the pool: up to three more idle connections to the new database.
    {
        // The array holds each connection until the block ends. Dropped at once, the first could
        // be handed out again by the next call, and three rounds would warm one connection. With
        // the one still held above, up to four stand ready. A failure here does not change the
        // result.
        Array<SmartPointer<Connection>> warm;
        for (int i = 0; i < 3; ++i) {
            wxString warmErr;
            SmartPointer<Connection> extra =
                getConnectionWait(name, warmErr, "Active Database Connection Cache", false);
            if (extra.isNull())
                break;
            warm.append(extra);
        }
    }
    connection = SmartPointer<Connection>();
    GeneralOptions::reloadSettings();
    return true;
}

// Brings lookup_sites in line with the registered sites.
void ConnectionManager::syncSites(SmartPointer<Connection> connection, LookupCacheService* lookups)
{
    wxString err;
    SmartPointer<ResultSet> rs = connection->execute("SELECT id_site FROM lookup_sites;", err);
    if (rs.isNull()) {
        logMessage(kSource, "Unable to load sites. Reason: " + err);
        return;
    }
    // A site already in the table gets at most a new abbreviation; a missing one is inserted. With
    // 1 and 2 stored and 1, 2 and 5 registered, the batch holds one INSERT, for 5. Rows of sites
    // that are not registered stay. Errors are only logged, so the activation goes on.
    Array<int> stored;
    while (rs->next())
        stored.append(rs->getInt(0));

    Array<int> sites = lookups->getSites();
    wxString batch;
    for (int i = 0; i < sites.getSize(); ++i) {
        int site = sites.access(i);
        wxString abbrev = lookups->getSiteAbbr(site);
        SmartPointer<ResultSet> row =
            connection->execute(wxString::Format("SELECT site_abbrev FROM lookup_sites WHERE id_site=%d;", site), err);
        if (row.isNull()) {
            logMessage(kSource, "Unable to load site abbrev. Reason: " + err);
        } else if (row->next()) {
            wxString current = row->getString(0);
            // A stored abbreviation that is empty is left as it is; only a differing, non-empty
            // one is replaced.
            if (!current.empty() && current != abbrev &&
                connection
                    ->execute(wxString::Format("UPDATE lookup_sites SET site_abbrev=%s WHERE id_site=%d;",
                                               PostgresConnection::quoteLiteral(abbrev), site),
                              err)
                    .isNull())
                logMessage(kSource, "Unable to update site abbrev. Reason: " + err);
        }
        bool known = false;
        for (int j = 0; j < stored.getSize() && !known; ++j)
            known = stored.access(j) == site;
        if (!known)
            batch += wxString::Format("INSERT INTO lookup_sites VALUES (%d, %s, %s);", site,
                                      PostgresConnection::quoteLiteral(abbrev),
                                      PostgresConnection::quoteLiteral(lookups->getSiteName(site)));
    }
    // A statement of the batch that fails skips the rest, COMMIT included:
    // the open transaction is rolled back so that the connection (shared
    // with the pool's next users) is not left refusing every statement.
    if (!batch.empty() && connection->execute("BEGIN;" + batch + "COMMIT;", err).isNull()) {
        logMessage(kSource, "Unable to add sites. Reason: " + err);
        connection->execute("ROLLBACK;", err);
    }
}

// Changes the pool's bookkeeping only and sends no statement to the server. Entries of the active
// database take the new name and keep their connections, idle ones of other databases are closed,
// and those in use or being opened stay.
bool ConnectionManager::renameActiveDatabase(const wxString& newName)
{
    wxMutexLocker activation(m_activationMutex);
    // Declared before the pool lock and so destroyed after it: the connections taken out are
    // closed when the pool mutex is free again.
    Array<db_info> removed;
    wxMutexLocker locker(m_poolMutex);
    for (int i = 0; i < m_pool.getSize();) {
        db_info& entry = m_pool.access(i);
        if (entry.name == m_activeName) {
            entry.name = newName;
            ++i;
        } else if (!entry.opening && entry.connection.getCount() <= 1) {
            // The index does not advance here, because the next entry moves into this place.
            takeOut(removed, i);
        } else {
            ++i;
        }
    }
    m_activeName = newName;
    return true;
}

// Refuses while a connection to the database is in use or being opened. The pool's own reference
// counts as one, so a count of 2 means one holder outside.
bool ConnectionManager::destroyDatabase(const wxString& name, wxString& err)
{
    wxMutexLocker activation(m_activationMutex);
    clearConnections(false);
    {
        // This block ends before the drop, which closes the removed connections first; PostgreSQL
        // refuses to drop a database that still has sessions. The loop is needed because
        // clearConnections(false) spares the active database, which may be the one named.
        Array<db_info> removed;
        wxMutexLocker locker(m_poolMutex);
        for (int i = m_pool.getSize() - 1; i >= 0; --i) {
            const db_info& entry = m_pool.access(i);
            if (entry.name != name)
                continue;
            if (entry.opening || entry.connection.getCount() > 1) {
                err = "Cannot delete a database that has active connections";
                return false;
            }
            takeOut(removed, i);
        }
    }
    wxString unsupported = vlcm::unsupportedType(name);
    if (!unsupported.empty()) {
        err = unsupported;
        return false;
    }
    return PostgresConnection::destroyDatabase(name, err);
}

// Returns the word "error" in place of a size when no connection is given.
wxString ConnectionManager::getSize(const wxString& name)
{
    wxString err;
    SmartPointer<Connection> connection = getConnectionWait(name, err, "getSize", true);
    if (connection.isNull())
        return "error";
    return connection->size();
}

bool ConnectionManager::updatedDatabase(SmartPointer<Connection> connection)
{
    // A database without a dbversion setting reads as -1 and counts as up to date, without asking
    // needsUpdate.
    int version = wxGetAsInt(getSetting(connection, "dbversion", "-1"), 10, 0);
    if (version == -1)
        return true;
    return !connection->needsUpdate(version);
}

// True also when no connection was given, so true alone does not show that the version was read.
bool ConnectionManager::updatedDatabase(const wxString& name)
{
    wxString err;
    SmartPointer<Connection> connection = getConnectionWait(name, err, "updatedDatabase", true);
    if (connection.isNull())
        return true;
    return updatedDatabase(connection);
}

bool ConnectionManager::updateDatabase(SmartPointer<Connection> connection, wxString& err, bool flag)
{
    if (updatedDatabase(connection))
        return true;
    DatabaseWindowService* windows;
    {
        // Only the pointer is read under the pool mutex. The window may stay open for long and use
        // the pool itself.
        wxMutexLocker locker(m_poolMutex);
        windows = m_windows;
    }
    if (!windows) {
        err = "The database update window is not available";
        logMessage(kSource, "WindowDialogDatabaseUpdate::open not available");
        return false;
    }
    // The window's text is the result: empty means success, anything else is the reason.
    err = windows->openDatabaseUpdate(connection, flag);
    return err.empty();
}

bool ConnectionManager::updateDatabase(const wxString& name, wxString& err, bool flag)
{
    SmartPointer<Connection> connection = getConnectionWait(name, err, "updateDatabase", true);
    if (connection.isNull())
        return true;
    return updateDatabase(connection, err, flag);
}
