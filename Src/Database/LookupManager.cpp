/*
 * Reads lookup tables over a database connection into lists in memory and answers id, name and
 * amount questions from them. load() fills the lists through the same set and add methods that are
 * open to outside callers. Look-ups in the cached limits, levels, table types and tournament types
 * first run checkLoad(), which loads on demand from the active database; hand names and site
 * answers use what is already there. Table types are also written back: a new one takes its id
 * from the table itself. The cached lists share one lock, m_cs, which nested calls take again on
 * the same thread.
 */
#include "Database/LookupManager.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseServices.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

#include <algorithm>

namespace {

// Messages about loading are logged under the connection manager's name, those about adding table
// types under kSource.
const char kLoadSource[] = "ConnectionManager";
const char kSource[] = "LookupManager";

// char(n) columns come back blank-padded; an empty code is blanks.
wxString trimmed(wxString text)
{
    text.Trim(true).Trim(false);
    return text;
}

// Searches from the front and returns the first match, so of two entries with the same id or name
// the earlier one answers. The index holds only while the list is unchanged: callers keep m_cs
// locked from the search until they have read the entry.
template <class T, class Pred>
int findIndex(const Array<T>& list, Pred pred)
{
    for (int i = 0; i < list.getSize(); ++i)
        if (pred(list.access(i)))
            return i;
    return -1;
}


// Leaves the currency empty: setLimit() and setOmahaLimit() fill it in afterwards, blind levels go
// without one.
LookupManager::limit_info makeLevel(int id, const wxString& name, double small, double big, bool nlpl, int mult,
                                    bool lo)
{
    LookupManager::limit_info li;
    li.id = id;
    li.name = name;
    li.amtSmall = small;
    li.amtBig = big;
    li.nlpl = nlpl;
    li.mult = mult;
    li.lo = lo;
    return li;
}

} // namespace

// The instance is built on the first call and lives until the program ends; callers must not
// delete the pointer. Building it loads nothing, the first look-up or load() does.
LookupManager* LookupManager::inst()
{
    static LookupManager instance;
    return &instance;
}

LookupManager::LookupManager() = default;

LookupManager::~LookupManager() = default;

// ---------------------------------------------------------------------------
// Loading

void LookupManager::load(SmartPointer<Connection> connection)
{
    // The methods called below lock m_cs again, which works because the lock is re-entrant.
    // Holding it for the whole load keeps other threads from seeing half-filled lists.
    wxCriticalSectionLocker lock(m_cs);
    if (connection.isNull()) {
        // No connection (the pool had none to give): the lists stay as they are.
        logMessage(kLoadSource, "Unable to load lookup tables. Reason: no connection");
        return;
    }
    // The four limit and level lists are emptied before the queries, so a failing query leaves its
    // own list and the later ones of the four empty. Hand ranks, table types and tournament types
    // are cleared only once their own query has succeeded and keep their old rows otherwise.
    resetLimits();
    resetBlinds();

    wxString err;
    SmartPointer<ResultSet> rs =
        connection->execute("SELECT * FROM holdem_limit ORDER BY amt_bb DESC, limit_currency, limit_name;", err);
    // A null result means that the statement failed, while an empty table gives a result without
    // rows. Each failure handled in this method ends the load, so the tables after it are not
    // read.
    if (rs.isNull()) {
        logMessage(kLoadSource, "Unable to load limits. Reason: " + err);
        return;
    }
    // SELECT * ties these numbers to the column order of the table: id, name, small amount, big
    // amount, no-limit or pot-limit flag, multiplier, currency. A column added anywhere but at the
    // end shifts them.
    while (rs->next())
        setLimit(rs->getInt(0), rs->getString(1), trimmed(rs->getString(6)), rs->getDouble(2), rs->getDouble(3),
                 rs->getBool(4), rs->getInt(5));

    rs = connection->execute("SELECT * FROM tourney_holdem_blinds ORDER BY amt_bb asc, blinds_name;", err);
    if (rs.isNull()) {
        logMessage(kLoadSource, "Unable to load blinds. Reason: " + err);
        return;
    }
    // setBlind() finds the sorted place of each row itself, so the final order does not rest on
    // the ORDER BY, whose collation may compare names differently from the byte-wise comparison in
    // insertBlind().
    while (rs->next())
        setBlind(rs->getInt(0), rs->getString(1), rs->getDouble(2), rs->getDouble(3), rs->getBool(4), rs->getInt(5));

    rs = connection->execute("SELECT * FROM omaha_limit ORDER BY amt_bb DESC, limit_currency, limit_name;", err);
    if (rs.isNull()) {
        logMessage(kLoadSource, "Unable to load omaha limits. Reason: " + err);
        return;
    }
    // The Omaha table has the lo flag in column 6, which moves the currency to column 7; in the
    // hold'em table the currency is column 6.
    while (rs->next())
        setOmahaLimit(rs->getInt(0), rs->getString(1), trimmed(rs->getString(7)), rs->getDouble(2),
                      rs->getDouble(3), rs->getBool(4), rs->getInt(5), rs->getBool(6));

    rs = connection->execute("SELECT * FROM tourney_omaha_blinds ORDER BY amt_bb asc, blinds_name;", err);
    if (rs.isNull()) {
        logMessage(kLoadSource, "Unable to load omaha blinds. Reason: " + err);
        return;
    }
    while (rs->next())
        setOmahaBlind(rs->getInt(0), rs->getString(1), rs->getDouble(2), rs->getDouble(3), rs->getBool(4),
                      rs->getInt(5), rs->getBool(6));

    rs = connection->execute("SELECT * FROM lookup_hand_ranks ORDER BY id_hand_rank;", err);
    if (rs.isNull()) {
        logMessage(kLoadSource, "Unable to load hand ranks. Reason: " + err);
        return;
    }
    resetHands();
    while (rs->next())
        addHand(rs->getInt(0), rs->getString(2), rs->getString(3));

    // A failure in here is logged there and does not end the load: the tournament types are still
    // read.
    loadTableType(connection);

    rs = connection->execute("SELECT * FROM lookup_tourney_type ORDER BY id_type;", err);
    if (rs.isNull()) {
        logMessage(kLoadSource, err);
        return;
    }
    m_tourneyTypes.refDec();
    while (rs->next()) {
        id_value type;
        type.id = rs->getInt(0);
        type.value = rs->getString(1);
        m_tourneyTypes.append(type);
    }
}

// Runs as part of load() and again after addTableType() has stored a new type. With a null
// connection or a failed query the list stays as it was.
void LookupManager::loadTableType(SmartPointer<Connection>& connection)
{
    wxCriticalSectionLocker lock(m_cs);
    if (connection.isNull())
        return;
    wxString err;
    // The order is the one getTableTypes() hands out: "N/A" first, then single-table types, then
    // the rest by number of tables. Adding 2 to the other counts makes room behind the single
    // tables: 1 stays 1, 0 becomes 2 and 2 becomes 4, so the order is 1, 0, 2.
    SmartPointer<ResultSet> rs = connection->execute(
        "SELECT * FROM tourney_table_type ORDER BY (CASE WHEN description = 'N/A' THEN 0 ELSE 1 END), (CASE WHEN "
        "val_tables = 1 THEN val_tables ELSE (val_tables+2) END), val_seats, val_speed, val_flags;",
        err);
    if (rs.isNull()) {
        logMessage(kLoadSource, "Unable to load tourney table types. Reason: " + err);
        return;
    }
    m_tableTypes.refDec();
    while (rs->next()) {
        table_info t;
        t.id = rs->getInt(0);
        t.description = rs->getString(1);
        t.tables = rs->getInt(2);
        t.seats = rs->getInt(3);
        t.speed = trimmed(rs->getString(4));
        t.flags = trimmed(rs->getString(5));
        m_tableTypes.append(t);
    }
}

void LookupManager::checkLoad()
{
    wxCriticalSectionLocker lock(m_cs);
    // One filled list among these four counts as loaded; blind levels and hand ranks are not
    // looked at. While all four are empty, each look-up that comes through here tries to load
    // again, so a load that failed early is repeated.
    if (m_limits.getSize() || m_omahaLimits.getSize() || m_tableTypes.getSize() || m_tourneyTypes.getSize())
        return;
    wxString name = ConnectionManager::inst()->getActiveDatabase();
    if (name.empty())
        return;  // no database is active yet
    wxString err;
    // When the pool has no connection to give, load() receives null, logs it and changes nothing,
    // and the look-up that asked goes on with empty lists.
    load(ConnectionManager::inst()->getConnection(name, err, true));
}

void LookupManager::resetLimits()
{
    wxCriticalSectionLocker lock(m_cs);
    // Only the lists are dropped. The highest ids seen so far stay, so getNextLimitId() and
    // getOmahaNextLimitId() do not fall back after a reload.
    m_limits.refDec();
    m_omahaLimits.refDec();
}

void LookupManager::resetBlinds()
{
    wxCriticalSectionLocker lock(m_cs);
    m_blinds.refDec();
    m_omahaBlinds.refDec();
}

void LookupManager::resetHands()
{
    wxCriticalSectionLocker lock(m_cs);
    m_hands.refDec();
}

// ---------------------------------------------------------------------------
// Sites

void LookupManager::addSite(int id, wxString abbr, wxString name, wxString displayName)
{
    if (id == 0)
        return;  // the generic site
    wxCriticalSectionLocker lock(m_cs);
    site_info site;
    site.id = id;
    site.abbr = abbr;
    site.name = name;
    site.displayName = displayName;
    // Ids are not checked for duplicates: registering one twice keeps both entries, and the
    // getters answer from the first.
    m_sites.append(site);
}

void LookupManager::removeSite(int id)
{
    wxCriticalSectionLocker lock(m_cs);
    // Runs from the end, while the look-ups search from the front: after an id was registered
    // twice, one removal takes the later entry and the earlier one goes on answering.
    for (int i = m_sites.getSize() - 1; i >= 0; --i) {
        if (m_sites.access(i).id == id) {
            m_sites.remove(i);
            return;
        }
    }
}

Array<int> LookupManager::getSites()
{
    wxCriticalSectionLocker lock(m_cs);
    Array<int> ids;
    for (int i = 0; i < m_sites.getSize(); ++i)
        ids.append(m_sites.access(i).id);
    return ids;
}

wxString LookupManager::getSiteName(int id)
{
    wxCriticalSectionLocker lock(m_cs);
    int i = findIndex(m_sites, [id](const site_info& s) { return s.id == id; });
    return i < 0 ? wxString() : m_sites.access(i).name;
}

wxString LookupManager::getSiteAbbr(int id)
{
    wxCriticalSectionLocker lock(m_cs);
    int i = findIndex(m_sites, [id](const site_info& s) { return s.id == id; });
    return i < 0 ? wxString() : m_sites.access(i).abbr;
}

wxString LookupManager::getSiteDisplayName(int id)
{
    wxCriticalSectionLocker lock(m_cs);
    int i = findIndex(m_sites, [id](const site_info& s) { return s.id == id; });
    return i < 0 ? wxString() : m_sites.access(i).displayName;
}

// Accepts the name or the abbreviation in any case, but not the display name. The first registered
// site that matches either wins; -1 when none does.
int LookupManager::getSiteId(wxString text)
{
    wxCriticalSectionLocker lock(m_cs);
    int i = findIndex(m_sites, [&text](const site_info& s) {
        return s.name.CmpNoCase(text) == 0 || s.abbr.CmpNoCase(text) == 0;
    });
    return i < 0 ? -1 : m_sites.access(i).id;
}

// ---------------------------------------------------------------------------
// Cash limits and blind levels

double LookupManager::cachedAmount(Array<limit_info>& list, int id, double limit_info::*amount, bool raw)
{
    wxCriticalSectionLocker lock(m_cs);
    // Must come before the search, since it may fill the very list that the reference stands for.
    checkLoad();
    int i = findIndex(list, [id](const limit_info& l) { return l.id == id; });
    if (i < 0)
        return 0.0;
    const limit_info& li = list.access(i);
    // For a no-limit or pot-limit entry with amtBig 0.5 and mult 4 this gives 2.0, or 0.5 when raw
    // is set. Without the nlpl flag the stored amount comes back either way. An unknown id has
    // already given 0.0, which a caller cannot tell from a stored zero.
    return li.*amount * ((li.nlpl && !raw) ? double(li.mult) : 1.0);
}

// The fallback stands in only for an unknown id; a known entry whose field is empty returns the
// empty text.
wxString LookupManager::cachedField(Array<limit_info>& list, int id, wxString limit_info::*field,
                                    const wxString& fallback)
{
    wxCriticalSectionLocker lock(m_cs);
    checkLoad();
    int i = findIndex(list, [id](const limit_info& l) { return l.id == id; });
    return i < 0 ? fallback : list.access(i).*field;
}

// The name must match exactly, including case; -1 when there is none.
int LookupManager::cachedIdByName(Array<limit_info>& list, const wxString& name)
{
    wxCriticalSectionLocker lock(m_cs);
    checkLoad();
    int i = findIndex(list, [&name](const limit_info& l) { return l.name == name; });
    return i < 0 ? -1 : list.access(i).id;
}

// After a load the ids run from the largest big amount to the smallest, whereas getBlinds() runs
// from the smallest up. Limits added later by setLimit() stand at the end until the next load.
Array<int> LookupManager::getLimits()
{
    return cachedIds(m_limits);
}

Array<int> LookupManager::getOmahaLimits()
{
    return cachedIds(m_omahaLimits);
}

Array<int> LookupManager::getBlinds()
{
    return cachedIds(m_blinds);
}

wxString LookupManager::getLimitDesc(int id)
{
    return cachedField(m_limits, id, &limit_info::name, wxString());
}

wxString LookupManager::getOmahaLimitDesc(int id)
{
    return cachedField(m_omahaLimits, id, &limit_info::name, wxString());
}

wxString LookupManager::getBlindDesc(int id)
{
    return cachedField(m_blinds, id, &limit_info::name, wxString());
}

wxString LookupManager::getOmahaBlindDesc(int id)
{
    return cachedField(m_omahaBlinds, id, &limit_info::name, wxString());
}

int LookupManager::getLimitId(wxString name)
{
    return cachedIdByName(m_limits, name);
}

int LookupManager::getOmahaLimitId(wxString name)
{
    return cachedIdByName(m_omahaLimits, name);
}

int LookupManager::getBlindId(wxString name)
{
    return cachedIdByName(m_blinds, name);
}

double LookupManager::getLimitBetBig(int id, bool raw)
{
    return cachedAmount(m_limits, id, &limit_info::amtBig, raw);
}

double LookupManager::getOmahaLimitBetBig(int id, bool raw)
{
    return cachedAmount(m_omahaLimits, id, &limit_info::amtBig, raw);
}

double LookupManager::getLimitBetSmall(int id, bool raw)
{
    return cachedAmount(m_limits, id, &limit_info::amtSmall, raw);
}

double LookupManager::getOmahaLimitBetSmall(int id, bool raw)
{
    return cachedAmount(m_omahaLimits, id, &limit_info::amtSmall, raw);
}

// Tournament levels have no raw variant: the multiplier is applied whenever the level has the nlpl
// flag.
double LookupManager::getBlindBetBig(int id)
{
    return cachedAmount(m_blinds, id, &limit_info::amtBig, false);
}

double LookupManager::getOmahaBlindBetBig(int id)
{
    return cachedAmount(m_omahaBlinds, id, &limit_info::amtBig, false);
}

// USD is the answer for an id that is not cached. A cached limit can still return an empty
// currency, when its column was blank and its name gave none.
wxString LookupManager::getLimitCurrency(int id)
{
    return cachedField(m_limits, id, &limit_info::currency, wxString("USD"));
}

wxString LookupManager::getOmahaLimitCurrency(int id)
{
    return cachedField(m_omahaLimits, id, &limit_info::currency, wxString("USD"));
}

// Does not trigger a load and reserves nothing: with no limit seen yet it returns 1, and it
// repeats the same number until setLimit() has stored a higher id.
int LookupManager::getNextLimitId()
{
    wxCriticalSectionLocker lock(m_cs);
    return m_maxLimitId + 1;
}

int LookupManager::getOmahaNextLimitId()
{
    wxCriticalSectionLocker lock(m_cs);
    return m_maxOmahaLimitId + 1;
}

void LookupManager::setLimit(int id, const wxString& name, const wxString& currency, double small, double big,
                             bool nlpl, int mult)
{
    limit_info li = makeLevel(id, name, small, big, nlpl, mult, false);
    // A currency stored in the database wins; only a blank one is derived from the limit's name,
    // which gives an empty text while no currency service is registered.
    li.currency = currency.empty() ? DatabaseServices::currencyOfLimit(name) : currency;
    wxCriticalSectionLocker lock(m_cs);
    m_limits.append(li);
    // Rows come ordered by amount, not by id, so the highest id has to be tracked over all of
    // them: ids 7, 12, 3 leave 12.
    m_maxLimitId = std::max(m_maxLimitId, id);
}

void LookupManager::setOmahaLimit(int id, const wxString& name, const wxString& currency, double small, double big,
                                  bool nlpl, int mult, bool lo)
{
    limit_info li = makeLevel(id, name, small, big, nlpl, mult, lo);
    li.currency = currency.empty() ? DatabaseServices::currencyOfLimit(name) : currency;
    wxCriticalSectionLocker lock(m_cs);
    m_omahaLimits.append(li);
    m_maxOmahaLimitId = std::max(m_maxOmahaLimitId, id);
}

// Takes no lock itself, being static; setBlind() and setOmahaBlind() hold it around the call.
void LookupManager::insertBlind(Array<limit_info>& list, const limit_info& level)
{
    // After every level with a smaller big amount and after the equal big
    // amounts whose name is not greater (byte-wise): ordered, equals kept in
    // the order they came.
    for (int i = 0; i < list.getSize(); ++i) {
        const limit_info& other = list.access(i);
        // With big amounts 20, 50 and 100 stored, a new 50 whose name sorts after the stored one
        // passes index 1, stops at the 100 and goes in at index 2. If its name sorts before, it
        // goes in at index 1.
        if (other.amtBig > level.amtBig || (other.amtBig == level.amtBig && other.name.compare(level.name) > 0)) {
            list.insert(level, i);
            return;
        }
    }
    list.append(level);
}

void LookupManager::setBlind(int id, wxString name, double small, double big, bool nlpl, int mult)
{
    limit_info li = makeLevel(id, name, small, big, nlpl, mult, false);
    wxCriticalSectionLocker lock(m_cs);
    insertBlind(m_blinds, li);
}

void LookupManager::setOmahaBlind(int id, wxString name, double small, double big, bool nlpl, int mult, bool lo)
{
    limit_info li = makeLevel(id, name, small, big, nlpl, mult, lo);
    wxCriticalSectionLocker lock(m_cs);
    insertBlind(m_omahaBlinds, li);
}

// ---------------------------------------------------------------------------
// Hand ranks

void LookupManager::addHand(int id, wxString groupName, wxString groupDetails)
{
    hand_info h;
    h.id = id;
    h.groupName = groupName;
    h.groupDetails = groupDetails;
    wxCriticalSectionLocker lock(m_cs);
    m_hands.append(h);
}

// Does not load on demand, so before the first load each id gives the single blank that stands for
// an unknown hand.
wxString LookupManager::getHandName(int id)
{
    wxCriticalSectionLocker lock(m_cs);
    int i = findIndex(m_hands, [id](const hand_info& h) { return h.id == id; });
    if (i < 0)
        return " ";
    const hand_info& h = m_hands.access(i);
    // Here the details alone are the full name. Otherwise both parts are joined: group name "Pair"
    // with details "Aces" gives "Pair, Aces", and empty details leave the group name without a
    // comma.
    if (h.groupDetails == "Royal Flush")
        return "Royal Flush";
    if (h.groupDetails.empty())
        return h.groupName;
    return h.groupName + ", " + h.groupDetails;
}

// ---------------------------------------------------------------------------
// Tournament table types and tournament types

Array<int> LookupManager::getTableTypes()
{
    return cachedIds(m_tableTypes);
}

Array<int> LookupManager::getTourneyTypes()
{
    return cachedIds(m_tourneyTypes);
}

wxString LookupManager::getTableTypeDesc(int id)
{
    wxCriticalSectionLocker lock(m_cs);
    checkLoad();
    int i = findIndex(m_tableTypes, [id](const table_info& t) { return t.id == id; });
    return i < 0 ? wxString() : m_tableTypes.access(i).description;
}

wxString LookupManager::getTourneyTypeDesc(int id)
{
    wxCriticalSectionLocker lock(m_cs);
    checkLoad();
    int i = findIndex(m_tourneyTypes, [id](const id_value& t) { return t.id == id; });
    return i < 0 ? wxString() : m_tourneyTypes.access(i).value;
}

int LookupManager::getTableType(const wxString& description)
{
    wxCriticalSectionLocker lock(m_cs);
    checkLoad();
    int i = findIndex(m_tableTypes, [&description](const table_info& t) { return t.description == description; });
    return i < 0 ? -1 : m_tableTypes.access(i).id;
}

int LookupManager::getTourneyType(const wxString& description)
{
    wxCriticalSectionLocker lock(m_cs);
    checkLoad();
    int i = findIndex(m_tourneyTypes, [&description](const id_value& t) { return t.value == description; });
    // Unknown tournament types give 0, unlike table types, where the answer is -1.
    return i < 0 ? 0 : m_tourneyTypes.access(i).id;
}

// Asks the database behind the given connection instead of the cache, which may belong to another
// database. A null connection, a failed query and a missing description all give -1.
int LookupManager::getTableType(SmartPointer<Connection>& connection, const wxString& description)
{
    wxCriticalSectionLocker lock(m_cs);
    if (connection.isNull())
        return -1;
    SmartPointer<ResultSet> rs = connection->execute(
        "SELECT id_table_type FROM tourney_table_type WHERE description = " +
        PostgresConnection::quoteLiteral(description) + ";");
    if (rs.isNull() || !rs->next())
        return -1;
    return rs->getInt(0);
}

// Returns the id of the new or already present row, or -1. It leaves the cached list alone;
// updating that is up to the caller.
int LookupManager::insertTableType(SmartPointer<Connection>& connection, const wxString& description, int tables,
                                   int seats, const wxString& speed, const wxString& flags)
{
    // Another program writing to the same database may take the same new id
    // between the two statements: then the id is read again (at most three
    // times), or the type that writer added is used.
    for (int attempt = 0; attempt < 3; ++attempt) {
        wxString err;
        SmartPointer<ResultSet> rs = connection->execute("SELECT MAX(id_table_type) FROM tourney_table_type;", err);
        if (rs.isNull() || !rs->next()) {
            logMessage(kSource, "(Error) Add Table Type: " + err);
            return -1;
        }
        // The table's highest id plus one: 41 gives 42. The check below refuses results under 1,
        // as a highest id of -1 would give 0.
        int id = rs->getInt(0) + 1;
        if (id < 1) {
            logMessage(kSource, "(Error) Add Table Type: " + err);
            return -1;
        }
        wxString sql = wxString::Format("INSERT INTO tourney_table_type VALUES (%d, ", id) +
                       PostgresConnection::quoteLiteral(description) + wxString::Format(", %d, %d, ", tables, seats) +
                       PostgresConnection::quoteLiteral(speed) + ", " + PostgresConnection::quoteLiteral(flags) + ");";
        if (!connection->execute(sql, err).isNull())
            return id;
        // A refused INSERT may mean that the other writer added this very description; then its
        // row is used. If it is not there, the next round reads the highest id afresh, and only
        // the third failure is logged.
        int existing = getTableType(connection, description);
        if (existing >= 0)
            return existing;
        if (attempt == 2)
            logMessage(kSource, "(Error) Add Table Type: " + err);
    }
    return -1;
}

// Adds to the active database and to the cache. An empty description gives 0 without touching
// either, a cached description gives its id, and -1 means that there was no connection or the
// insert failed.
int LookupManager::addTableType(const wxString& description, int tables, int seats, const wxString& speed,
                                const wxString& flags)
{
    if (description.empty())
        return 0;
    wxCriticalSectionLocker lock(m_cs);
    int id = getTableType(description);
    if (id != -1)
        return id;
    // Nine seats are stored as ten. The search above goes by description alone, so the change does
    // not affect which type is found.
    if (seats == 9)
        seats = 10;
    wxString name = ConnectionManager::inst()->getActiveDatabase();
    wxString err;
    SmartPointer<Connection> connection =
        name.empty() ? SmartPointer<Connection>() : ConnectionManager::inst()->getConnection(name, err, true);
    if (connection.isNull())
        return -1;
    id = insertTableType(connection, description, tables, seats, speed, flags);
    if (id < 0)
        return -1;
    table_info t;
    t.id = id;
    t.description = description;
    t.tables = tables;
    t.seats = seats;
    t.speed = speed;
    t.flags = flags;
    // Appended before the reload so that the new type is cached even if the reload's query fails.
    // When it succeeds, the list is rebuilt from the table in its display order and this entry is
    // replaced by the stored row.
    m_tableTypes.append(t);
    loadTableType(connection);
    return id;
}

// Works only on the connection given, for databases that need not be the active one. A type added
// here shows up in the cached list only after a later reload.
int LookupManager::addTableType(SmartPointer<Connection>& connection, const wxString& description, int tables,
                                int seats, const wxString& speed, const wxString& flags)
{
    if (description.empty())
        return 0;
    wxCriticalSectionLocker lock(m_cs);
    int id = getTableType(connection, description);
    if (id != -1)
        return id;
    if (seats == 9)
        seats = 10;
    // Needed although the search came first, because its -1 stands for a missing connection as
    // well as for a missing type.
    if (connection.isNull())
        return -1;
    return insertTableType(connection, description, tables, seats, speed, flags);
}

// ---------------------------------------------------------------------------
// Players

int LookupManager::getPlayerId(SmartPointer<Connection> connection, wxString name, int siteId)
{
    if (connection.isNull())
        return -1;
    SmartPointer<ResultSet> rs = connection->execute(
        wxString::Format("SELECT id_player FROM player WHERE id_site = %d AND player_name_search = ", siteId) +
        PostgresConnection::quoteLiteral(vlxLower(name)) + ";");
    if (rs.isNull() || !rs->next())
        return -1;
    return rs->getInt(0);
}
