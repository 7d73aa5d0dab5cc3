// ConnectionManager: the connection pool and the settings table.
// The active database and the per-database services are in
// ConnectionManagerActive.cpp.
#include "Database/ConnectionManager.h"
#include "Database/CombinedConnection.h"

#include "Database/ConnectionManagerInternal.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"

#include <wx/utils.h>

#include <atomic>

namespace {

// Limit of pool entries for one database name, counting those still opening. At the limit
// getConnection returns null with an empty error, which getConnectionWait takes as the sign to
// wait.
const int kMaxPerDatabase = 10;
// With these defaults a waiter polls up to 400 times (20000 / 50) before it gives up. They are
// atomic because setWaitTimings may change them while other threads wait.
std::atomic<int> g_pollMs{50};
std::atomic<int> g_giveUpMs{20000};
// Identifies a reserved pool entry. An index would not do, since removals shift the entries while
// a connection is being opened.
std::atomic<int> g_nextSerial{1};

const char* const kSource = "ConnectionManager";

// What the pool hands out when a database cannot be opened: every statement
// fails with the text that says so, so callers test the result set.
class EmptyConnection : public Connection
{
public:
    explicit EmptyConnection(const wxString& error) : m_error(error) {}

    using Connection::execute;
    using Connection::executeCopy;
    using Connection::cancel;

    // Link operations succeed because there is nothing to open, close or cancel; the failure shows
    // at the first statement instead.
    bool connect(const wxString&, wxString&) override { return true; }
    void disconnect() override {}
    bool reconnect(wxString&) override { return true; }
    bool cancel(wxString&) override { return true; }
    // Maintenance did not happen: reported as the failure it is.
    bool vacuum(wxString& err) override { return fail(err); }
    bool cluster(wxString& err) override { return fail(err); }
    bool analyze(wxString& err) override { return fail(err); }
    bool reindex(wxString& err) override { return fail(err); }
    SmartPointer<ResultSet> execute(const wxString&, wxString& err) override
    {
        err = m_error;
        return SmartPointer<ResultSet>();
    }
    SmartPointer<ResultSet> executeCopy(const wxString&, const wxString&, wxString& err) override
    {
        err = m_error;
        return SmartPointer<ResultSet>();
    }
    bool checkResults(bool& done, wxString& err, bool) override
    {
        err = m_error;
        // Setting done ends a caller's polling loop at the first call.
        done = true;
        return false;
    }
    bool checkResults(bool& done, wxString& err, SmartPointer<ResultSet>&, bool) override
    {
        err = m_error;
        done = true;
        return false;
    }
    // The text passes through unchanged, as execute ignores it and fails anyway.
    wxString fix(const wxString& sql) override { return sql; }

private:
    bool fail(wxString& err)
    {
        err = m_error;
        return false;
    }

    wxString m_error;
};

bool isPostgres(const wxString& type)
{
    // The false argument makes the comparison ignore case, so "Postgres" matches too.
    return type.IsSameAs("postgres", false);
}

} // namespace

namespace vlcm {

// An empty result means the type is supported; otherwise the result is the error text to show. The
// type comes from the configured options for that name, so no connection is needed.
wxString unsupportedType(const wxString& name)
{
    int index = DatabaseOptions::indexFromName(name);
    wxString type = DatabaseOptions::type(index);
    return isPostgres(type) ? wxString() : "Unsupported database type: " + name + " (" + type + ")";
}

} // namespace vlcm

// The mutexes are recursive, so a method that holds one may call another that locks it again on
// the same thread.
ConnectionManager::ConnectionManager()
    : m_poolMutex(wxMUTEX_RECURSIVE), m_settingsMutex(wxMUTEX_RECURSIVE), m_activationMutex(wxMUTEX_RECURSIVE),
      m_maintenanceMutex(wxMUTEX_RECURSIVE)
{
}

ConnectionManager* ConnectionManager::inst()
{
    // Created once, even when threads race for the first call, and not deleted, so no destructor
    // closes the pool at exit. That is why shutdown has to clear it explicitly.
    static ConnectionManager* manager = new ConnectionManager();
    return manager;
}

void ConnectionManager::shutdown()
{
    // Passing true includes the active database. Connections still in use or still opening stay in
    // the pool.
    inst()->clearConnections(true);
}

void ConnectionManager::setWaitTimings(int pollMs, int giveUpMs)
{
    g_pollMs = pollMs;
    g_giveUpMs = giveUpMs;
}

// A verifier set here takes precedence over the one from registerStatCache; setting null brings
// the registered one back.
void ConnectionManager::setStatCacheVerifier(StatCacheVerifier* verifier)
{
    wxMutexLocker locker(m_poolMutex);
    m_verifier = verifier;
}

// The two mutexes are taken one after the other and not nested, so this method sets no locking
// order between them.
void ConnectionManager::registerStatCache(StatCacheVerifier* verifier, StatCacheMaintenance* cache)
{
    {
        wxMutexLocker locker(m_poolMutex);
        m_registeredVerifier = verifier;
    }
    wxMutexLocker locker(m_maintenanceMutex);
    m_registeredCacheMaintenance = cache;
}

void ConnectionManager::addActivationListener(DatabaseActivationListener* listener)
{
    wxMutexLocker locker(m_poolMutex);
    // Adding the same listener twice has no effect. The bare pointer is stored, so the listener
    // must outlive its use here.
    for (int i = 0; i < m_activationListeners.getSize(); ++i)
        if (m_activationListeners.access(i) == listener)
            return;
    m_activationListeners.append(listener);
}

void ConnectionManager::setImportState(DatabaseImportState* imports)
{
    wxMutexLocker locker(m_poolMutex);
    m_imports = imports;
}

void ConnectionManager::setLookupCache(LookupCacheService* lookups)
{
    wxMutexLocker locker(m_poolMutex);
    m_lookups = lookups;
}

void ConnectionManager::setWindowService(DatabaseWindowService* windows)
{
    wxMutexLocker locker(m_poolMutex);
    m_windows = windows;
}

long ConnectionManager::currentThreadId()
{
    // The main thread is always 0. The value -1 is used in pool entries to mark a connection that
    // is shared with no thread.
    return wxThread::IsMain() ? 0 : (long)wxThread::GetCurrentId();
}

// Removes entry index from the pool into removed; the caller lets removed go
// after releasing the pool mutex, so that closing connections happens outside.
void ConnectionManager::takeOut(Array<db_info>& removed, int index)
{
    // The caller must hold the pool mutex. Appending first keeps a reference to the connection
    // while the pool drops its own. Later entries move down by one, so a loop must not step past
    // index after this call, and references into the pool must not be used again.
    removed.append(m_pool.access(index));
    m_pool.remove(index);
}

// Has three kinds of outcome. A connection is returned when one is idle, shareable or newly
// opened; a failed opening also gives a non-null object, whose statements fail. Null with an error
// text means that waiting will not help, as with an unsupported type. Null with an empty error
// means that the database's places are taken and the caller may try again.
SmartPointer<Connection> ConnectionManager::getConnection(const wxString& name, wxString& err, bool share)
{
    if (name.Contains("\n")) {
        // A list of databases: a connection over all of them, never pooled.
        SmartPointer<Connection> combined(new CombinedConnection);
        if (!combined->connect(name, err))
            return SmartPointer<Connection>();
        return combined;
    }
    long thread = currentThreadId();
    // Tested before the pool is touched, so an unsupported type does not take up a place.
    wxString unsupported = vlcm::unsupportedType(name);
    if (!unsupported.empty()) {
        err = unsupported;
        return SmartPointer<Connection>();
    }

    int serial = 0;
    {
        wxMutexLocker locker(m_poolMutex);
        int count = 0;
        for (int i = 0; i < m_pool.getSize(); ++i) {
            db_info& entry = m_pool.access(i);
            if (entry.name != name)
                continue;
            // Entries still opening are counted too, otherwise several threads opening at once
            // could go over the limit.
            ++count;
            if (entry.opening)
                continue;
            // A count of 1 means that only the pool holds the connection, so it is idle. Test and
            // return happen under the mutex, so two threads cannot both take it: the returned copy
            // raises the count before the lock is released.
            if (entry.connection.getCount() <= 1) {
                // The owner is set anew at each reuse; -1 matches no thread, so the connection is
                // not handed out again until it is idle.
                entry.thread = share ? thread : -1;
                return entry.connection;
            }
            // A connection in use goes out again only to the thread recorded in its entry. The
            // first match in pool order wins: if entry 0 is shared by this thread and entry 1 is
            // idle, entry 0 is returned.
            if (share && entry.thread == thread)
                return entry.connection;
        }
        // With ten entries in use or opening, the cleared error tells the caller to wait rather
        // than report a failure.
        if (count >= kMaxPerDatabase) {
            err.clear();
            return SmartPointer<Connection>();
        }
        // Reserve the place while the connection opens without the pool mutex.
        db_info placeholder;
        placeholder.name = name;
        placeholder.thread = thread;
        // Other threads skip the entry while this is set, since its connection is still null.
        placeholder.opening = true;
        serial = g_nextSerial++;
        placeholder.serial = serial;
        m_pool.append(placeholder);
    }
    // Called after the mutex is released, so a slow server does not hold up requests for other
    // databases.
    return openConnection(name, err, serial);
}

// Expects a placeholder with this serial in the pool, and either fills it with the open connection
// or removes it. Must run without the pool mutex held by the caller.
SmartPointer<Connection> ConnectionManager::openConnection(const wxString& name, wxString& err, int serial)
{
    SmartPointer<Connection> connection(new PostgresConnection());
    bool connected = false;
    // A driver's exception becomes an ordinary failure here. If it left the method, the
    // placeholder would remain and keep using up one of the ten places.
    try {
        connected = connection->connect(name, err);
    } catch (const std::exception& e) {
        err = wxString::FromUTF8(e.what());
    }

    StatCacheVerifier* verifier = nullptr;
    {
        wxMutexLocker locker(m_poolMutex);
        // The pointer is read under the mutex but used after its release, so the verifier's
        // statements do not block the pool.
        verifier = m_verifier ? m_verifier : m_registeredVerifier;
    }
    if (connected) {
        // Runs while the entry is still marked as opening, so no other thread gets this connection
        // before the check has ended. A failed check is only logged and the connection stays
        // usable.
        try {
            if (verifier)
                verifier->cacheVerify(connection);
        } catch (const std::exception& e) {
            logMessage(kSource, "(Error) Statistics cache verification failed: " + wxString::FromUTF8(e.what()));
        }
    }

    Array<db_info> removed;
    {
        wxMutexLocker locker(m_poolMutex);
        for (int i = 0; i < m_pool.getSize(); ++i) {
            db_info& entry = m_pool.access(i);
            // The entry is found by serial because other threads may have removed entries and
            // moved it meanwhile.
            if (entry.serial != serial)
                continue;
            if (connected) {
                entry.connection = connection;
                entry.opening = false;
            } else {
                // The entry reference is dead after this call, so the loop is left at once.
                takeOut(removed, i);
            }
            break;
        }
    }
    if (connected)
        return connection;
    wxString text = "Unable to connect to database: " + name;
    logMessage("Connection", text);
    // The substitute is not pooled, so the next request for this database tries to connect again.
    // The driver's own reason stays in err, while the statements report the general text.
    return SmartPointer<Connection>(new EmptyConnection(text));
}

// Repeats getConnection while it returns null without an error. The result is null with an empty
// err after giving up or when the program is exiting, so callers must supply their own message for
// that case. The caller text appears only in the log.
SmartPointer<Connection> ConnectionManager::getConnectionWait(const wxString& name, wxString& err,
                                                              const wxString& caller, bool share)
{
    SmartPointer<Connection> connection = getConnection(name, err, share);
    int waitId = -1;
    int waited = 0;
    while (connection.isNull() && err.empty()) {
        int poll = g_pollMs;
        wxMilliSleep(poll);
        // Tested after each sleep, so a waiting thread notices the program's exit within about one
        // poll interval.
        if (ApplicationOptions::isExiting())
            return SmartPointer<Connection>();
        if (waitId < 0) {
            // The random number ties together the log lines of one wait. It is drawn at the first
            // wait, so a connection obtained at once logs nothing.
            waitId = wxRandomUpTo(32768);
            logMessage(kSource, wxString::Format("Waiting for connection. (id: %d %s)", waitId, caller));
        }
        waited += poll;
        // Logs about once in two seconds. With a poll of 50, a wait of 2000 gives remainder 0 and
        // logs, while 2050 gives 50, which is not below 50, and stays quiet.
        if (waited % 2000 < poll && waited >= 2000)
            logMessage(kSource, wxString::Format("Still waiting for connection. (id: %d %s)", waitId, caller));
        // waited adds up the sleeps only; time spent inside getConnection comes on top of the
        // limit.
        if (waited >= g_giveUpMs) {
            logMessage(kSource, wxString::Format("Giving up waiting for connection. (id: %d %s)", waitId, caller));
            return SmartPointer<Connection>();
        }
        connection = getConnection(name, err, share);
    }
    if (waitId >= 0 && !connection.isNull())
        logMessage(kSource, wxString::Format("Connection obtained. (id: %d %s)", waitId, caller));
    return connection;
}

wxString ConnectionManager::getActiveDatabase()
{
    wxMutexLocker locker(m_poolMutex);
    return m_activeName;
}

bool ConnectionManager::hasConnectionTo(const wxString& name)
{
    wxMutexLocker locker(m_poolMutex);
    for (int i = 0; i < m_pool.getSize(); ++i) {
        const db_info& entry = m_pool.access(i);
        // A count above 1 means that someone besides the pool holds the connection. An opening
        // entry counts as used, while idle pooled connections do not.
        if (entry.name == name && (entry.opening || entry.connection.getCount() > 1))
            return true;
    }
    return false;
}

wxString ConnectionManager::getDatabaseName(SmartPointer<Connection> connection)
{
    wxMutexLocker locker(m_poolMutex);
    for (int i = 0; i < m_pool.getSize(); ++i) {
        const db_info& entry = m_pool.access(i);
        // Matches by object identity. The last test keeps a null argument from matching, so null
        // and connections that are not pooled, such as combined ones, give an empty name.
        if (!entry.opening && entry.connection.get() == connection.get() && connection.get())
            return entry.name;
    }
    return wxString();
}

void ConnectionManager::unshare(SmartPointer<Connection> connection)
{
    wxMutexLocker locker(m_poolMutex);
    for (int i = 0; i < m_pool.getSize(); ++i) {
        db_info& entry = m_pool.access(i);
        // From here on getConnection does not give this connection to a second user, even on the
        // same thread, until it has become idle.
        if (!entry.opening && entry.connection.get() == connection.get())
            entry.thread = -1;
    }
}

void ConnectionManager::clearConnections(bool all)
{
    // The removed connections close when this array goes, after the unlock.
    Array<db_info> removed;
    wxMutexLocker locker(m_poolMutex);
    // The index advances only when an entry stays, since takeOut moves the next entry into the
    // current place.
    for (int i = 0; i < m_pool.getSize();) {
        const db_info& entry = m_pool.access(i);
        // Opening entries stay even when all is true, because openConnection still has to find its
        // placeholder by serial.
        if ((!all && entry.name == m_activeName) || entry.opening) {
            ++i;
            continue;
        }
        if (entry.connection.getCount() == 1) {
            takeOut(removed, i);
            continue;
        }
        // Someone still holds this connection, so it is logged and left in the pool rather than
        // closed under its user.
        logMessage(kSource, "(Error) Stale Connection: " +
                                wxString::Format("Database: %s, Thread: 0x%08X", entry.name, (unsigned)entry.thread));
        ++i;
    }
}

void ConnectionManager::DisconnectAll(const wxString& name)
{
    // The copies let disconnect run without the pool mutex. They also raise the reference counts,
    // so getConnection does not take these entries for idle meanwhile. Connections in use are
    // disconnected too, and the entries stay in the pool.
    Array<SmartPointer<Connection>> connections;
    {
        wxMutexLocker locker(m_poolMutex);
        for (int i = 0; i < m_pool.getSize(); ++i)
            if (m_pool.access(i).name == name && !m_pool.access(i).opening)
                connections.append(m_pool.access(i).connection);
    }
    for (int i = 0; i < connections.getSize(); ++i)
        connections.access(i)->disconnect();
}

Array<ConnectionManager::db_info> ConnectionManager::poolSnapshot()
{
    wxMutexLocker locker(m_poolMutex);
    // Copied under the mutex, so the caller can walk the entries while other threads change the
    // pool.
    return m_pool.copy();
}

// ---------------------------------------------------------------------------
// The settings table

wxString ConnectionManager::getSetting(SmartPointer<Connection> connection, const wxString& name,
                                       const wxString& defaultValue)
{
    // ok is dropped here: a failed read and a missing row both give the default.
    bool ok;
    return vlcm::readSetting(connection, name, defaultValue, ok);
}

namespace vlcm {

// Tells three cases apart. A failed read leaves ok and present false and fills error; a missing
// row sets ok only; a row found sets both. The first two return the default.
wxString readSetting(SmartPointer<Connection> connection, const wxString& name, const wxString& defaultValue, bool& ok,
                     bool* present, wxString* error)
{
    wxString err;
    ok = false;
    if (present)
        *present = false;
    if (connection.isNull()) {
        logMessage(kSource, "Unable to load setting. Reason: no connection");
        if (error)
            *error = "no connection";
        return defaultValue;
    }
    SmartPointer<ResultSet> rs = connection->execute(
        "SELECT setting_value FROM settings WHERE setting_name=" + PostgresConnection::quoteLiteral(name) + ";", err);
    if (rs.isNull()) {
        logMessage(kSource, "Unable to load setting. Reason: " + err);
        if (error)
            *error = err;
        return defaultValue;
    }
    ok = true;
    if (!rs->next())
        return defaultValue;
    if (present)
        *present = true;
    // A stored empty text is returned as it is and not replaced by the default.
    return rs->getString(0);
}

bool writeSetting(SmartPointer<Connection> connection, const wxString& name, const wxString& value, wxString* error)
{
    if (connection.isNull()) {
        if (error)
            *error = "no connection";
        return false;
    }
    wxString quotedName = PostgresConnection::quoteLiteral(name);
    bool ok;
    wxString err;
    // An empty value means removal. Deleting a name that has no row still succeeds, because a
    // statement that runs gives a result set even with zero rows.
    if (value.empty()) {
        ok = !connection->execute("DELETE FROM settings WHERE setting_name=" + quotedName + ";", err).isNull();
    } else {
        // One statement that inserts or updates: a failing INSERT inside the
        // caller's open transaction would abort that transaction.
        ok = !connection
                  ->execute("INSERT INTO settings VALUES(" + quotedName + ", " +
                                PostgresConnection::quoteLiteral(value) +
                                ") ON CONFLICT (setting_name) DO UPDATE SET setting_value=EXCLUDED.setting_value;",
                            err)
                  .isNull();
    }
    if (!ok && error)
        *error = err;
    // This setting is also copied into the limit and blinds rows that have flg_nlpl set. Failures
    // in this part are logged and do not change the returned value.
    if (name == "nlpl_mult" && !value.empty()) {
        long multiplier;
        // Where long has 64 bits, ToLong accepts numbers beyond 32 bits, so the range is tested
        // separately: 3000000000 is refused, as is "1.5", which is no integer.
        if (!value.ToLong(&multiplier) || multiplier < INT32_MIN || multiplier > INT32_MAX) {
            logMessage(kSource, "Unable to apply nlpl_mult setting: not an integer: " + value);
            return ok;
        }
        wxString err;
        // The statements use the parsed number rather than the original text, so "+5" is written
        // as 5.
        wxString number = wxString::Format("%ld", multiplier);
        if (connection->execute("UPDATE holdem_limit SET val_nlpl_mult=" + number + " WHERE flg_nlpl=TRUE;", err)
                .isNull())
            logMessage(kSource, "Unable to apply nlpl_mult setting to limits.");
        if (connection
                ->execute("UPDATE tourney_holdem_blinds SET val_nlpl_mult=" + number + " WHERE flg_nlpl=TRUE;", err)
                .isNull())
            logMessage(kSource, "Unable to apply nlpl_mult setting to blinds.");
    }
    return ok;
}

} // namespace vlcm

void ConnectionManager::setSetting(SmartPointer<Connection> connection, const wxString& name, const wxString& value)
{
    vlcm::writeSetting(connection, name, value);
}

// found says that the cache knows the name, present that the table had a row for it. Found without
// present is a known missing row, which spares another query. Names are compared without regard to
// case.
wxString ConnectionManager::settingFromCache(const wxString& name, bool& found, bool& present)
{
    wxMutexLocker locker(m_settingsMutex);
    for (int i = 0; i < m_settings.getSize(); ++i)
        if (m_settings.access(i).name.IsSameAs(name, false)) {
            found = true;
            present = m_settings.access(i).present;
            return m_settings.access(i).value;
        }
    found = false;
    present = false;
    return wxString();
}

// Drops the error and gives the default on failure. A ConnectionLostException passes through to
// the caller, unlike in the overload with an error parameter.
wxString ConnectionManager::getSetting(const wxString& database, const wxString& name, const wxString& defaultValue)
{
    wxString value, error;
    readSettingOf(database, name, defaultValue, value, error);
    return value;
}

bool ConnectionManager::getSetting(const wxString& database, const wxString& name, const wxString& defaultValue,
                                   wxString& value, wxString& error)
{
    try {
        // A lost connection is turned into the false result with its message, and value still gets
        // the default.
        return readSettingOf(database, name, defaultValue, value, error);
    } catch (const ConnectionLostException& e) {
        error = wxString::FromUTF8(e.what());
        value = defaultValue;
        return false;
    }
}

bool ConnectionManager::readSettingOf(const wxString& database, const wxString& name, const wxString& defaultValue,
                                      wxString& value, wxString& error)
{
    error.clear();
    // The cache holds settings of the active database only; a read for another database goes to
    // its table.
    if (database == getActiveDatabase()) {
        bool found, present;
        value = settingFromCache(name, found, present);
        if (found) {
            // A row known to be missing yields the default of the present caller, which may differ
            // from that of the caller who first read it.
            if (!present)
                value = defaultValue;
            return true;
        }
    }
    wxString err;
    SmartPointer<Connection> connection = getConnectionWait(database, err, "Get Setting", true);
    if (connection.isNull()) {
        logMessage(kSource, "Unable to load setting. Reason: " + err);
        // An empty err means that the wait ended without a connection, so a text is supplied to
        // keep the failure visible.
        error = err.empty() ? wxString("no connection to the database is free") : err;
        value = defaultValue;
        return false;
    }
    bool ok, present;
    value = vlcm::readSetting(connection, name, defaultValue, ok, &present, &error);
    // A failed read is not cached: the next read tries the table again. A
    // missing row is cached as missing, never as this caller's default.
    if (ok && database == getActiveDatabase()) {
        wxMutexLocker locker(m_settingsMutex);
        bool cached = false;
        // Another thread may have cached the name while this one was reading. The existing entry
        // is kept, which also avoids a duplicate.
        for (int i = 0; i < m_settings.getSize() && !cached; ++i)
            cached = m_settings.access(i).name.IsSameAs(name, false);
        if (!cached)
            m_settings.append(db_setting{name, present ? value : wxString(), present});
    }
    return ok;
}

void ConnectionManager::setSetting(const wxString& database, const wxString& name, const wxString& value)
{
    wxString error;
    // The outcome is dropped, though failures are logged. A ConnectionLostException reaches the
    // caller; the overload below turns it into false with a message.
    writeSettingOf(database, name, value, error);
}

bool ConnectionManager::setSetting(const wxString& database, const wxString& name, const wxString& value,
                                   wxString& error)
{
    try {
        return writeSettingOf(database, name, value, error);
    } catch (const ConnectionLostException& e) {
        error = wxString::FromUTF8(e.what());
        return false;
    }
}

bool ConnectionManager::writeSettingOf(const wxString& database, const wxString& name, const wxString& value,
                                       wxString& error)
{
    error.clear();
    logMessage(kSource, "Setting: " + name + " = " + value + " [" + database + "]");
    bool active = database == getActiveDatabase();
    if (active) {
        bool found, present;
        wxString cached = settingFromCache(name, found, present);
        // Writing the value already cached needs no connection: with "5" cached, setting "5"
        // returns true at once. An empty value always goes on to the table.
        if (found && present && !value.empty() && cached == value)
            return true;
    }
    wxString err;
    SmartPointer<Connection> connection = getConnectionWait(database, err, "Set Setting", true);
    if (connection.isNull()) {
        logMessage(kSource, "Unable to save setting. Reason: " + err);
        error = err.empty() ? wxString("no connection to the database is free") : err;
        return false;
    }
    // The cache follows the table: a write that failed leaves it as it was.
    if (!vlcm::writeSetting(connection, name, value, &error)) {
        logMessage(kSource, "Unable to save setting. Reason: " + error);
        return false;
    }
    // Asked again after the write, since the active database may have switched meanwhile. The row
    // is stored by then, so the call succeeds without touching the cache.
    if (database != getActiveDatabase())
        return true;
    wxMutexLocker locker(m_settingsMutex);
    // An empty value deleted the row: the key is cached as missing.
    for (int i = 0; i < m_settings.getSize(); ++i) {
        if (!m_settings.access(i).name.IsSameAs(name, false))
            continue;
        m_settings.access(i).value = value;
        m_settings.access(i).present = !value.empty();
        return true;
    }
    // The name was not cached yet. Even a deletion adds an entry, marked as not present, so the
    // next read is answered from the cache with its caller's default.
    m_settings.append(db_setting{name, value, !value.empty()});
    return true;
}
