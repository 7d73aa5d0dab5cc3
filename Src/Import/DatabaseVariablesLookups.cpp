// The lookup id caches of DatabaseVariables: players, tables, actions, Omaha
// suits, hand ranks, table types, limits and blind levels.
#include "Import/DatabaseVariables.h"

#include "Tournaments/CurrencyManager.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Exception.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Import/HandImportRows.h"
#include "Tournaments/TourneyDetect.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;
using player_info = HandHistoryDatabaseImport::player_info;
using cmp_player_info = HandHistoryDatabaseImport::cmp_player_info;
using table_info = HandHistoryDatabaseImport::table_info;
using limit_info = HandHistoryDatabaseImport::limit_info;

namespace {

// A number and a tab onto COPY text, without a formatted output.
void appendColumn(std::string& rows, int value)
{
    char digits[16];
    rows.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    rows += '\t';
}

int comparePlayer(const player_info& player, const cmp_player_info& key)
{
    if (player.id_site != key.id_site)
        return player.id_site < key.id_site ? -1 : 1;
    return player.player_name_search.compare(key.search);
}

int compareTable(const table_info& table, const wxString& name)
{
    return table.table_name.compare(name);
}

// Count and maximum of a lookup table: false when the table has no rows.
bool countAndMax(SmartPointer<Connection>& connection, const wxString& sql, int& count, int& max)
{
    SmartPointer<ResultSet> rs = connection->execute(sql);
    if (rs.isNull() || !rs->next())
        return false;
    count = rs->getInt(0);
    max = rs->getInt(1);
    return count != 0;
}

bool sameText(const wxString& a, const wxString& b)
{
    return a.length() == b.length() && a == b;
}

wxString literal(const wxString& text)
{
    return PostgresConnection::quoteLiteral(text);
}

// The stored players' texts hold about this many bytes each (a value of the
// server's is at most 1 GB; tests make it small).
const long long kPlayerSliceBytes = 64 << 20;
std::atomic<long long> g_playerSliceBytes{kPlayerSliceBytes};

// About the bytes of a stored player's row in the text of them.
const char* const kPlayerRowBytes =
    "octet_length(coalesce(player_name, '')) + octet_length(coalesce(player_name_search, '')) + 48";

// A number of a stored player's row and the character after it; null when
// the text does not hold one there.
template <class Number>
const char* storedNumber(const char* at, const char* end, char after, Number& value)
{
    const auto read = std::from_chars(at, end, value);
    if (read.ec != std::errc() || read.ptr == end || *read.ptr != after)
        return nullptr;
    return read.ptr + 1;
}

// A stored text after its length in bytes and a colon, read as a column's
// text is; null when the text does not hold one there.
const char* storedText(const char* at, const char* end, wxString& text)
{
    size_t length = 0;
    if (!(at = storedNumber(at, end, ':', length)) || length > (size_t)(end - at))
        return nullptr;
    PostgresResultSet::readText(at, length, text);
    return at + length;
}

// The stored players onto players, in the order of the cache (site, then
// search), given about how many bytes their text takes. They
// come as one text in the order of the searches (which the server reads from
// their index, without a sort), each row "id,alias,site," and then its name
// and its search, each after its length in bytes and a colon: a value per
// row instead of five was most of what the client's library did. A table
// whose text would pass g_playerSliceBytes comes in slices of about that
// many bytes, each in the order its window read the rows; were a slice not to
// keep it, the check after the load sorts them. A text of each site's number of players, "site:players,",
// comes first, from the same statement (so the same rows): each row is put
// at its site's next place. A read that fails throws: a cache missing stored
// players would store them again.
void readStoredPlayers(Connection& connection, long long bytes, Array<player_info>& players)
{
    const wxString text = "string_agg(id_player || ',' || coalesce(id_player_alias, 0) || ',' || id_site || ',' || "
                          "octet_length(n) || ':' || n || octet_length(s) || ':' || s, '')";
    const wxString columns = "id_player, id_player_alias, id_site, coalesce(player_name, '') AS n, "
                             "coalesce(player_name_search, '') AS s";
    const long long budget = g_playerSliceBytes;
    const wxString slices =
        bytes <= budget
            ? "SELECT 0, " + text + " FROM (SELECT " + columns + " FROM player ORDER BY player_name_search ASC) AS p"
            : "SELECT slice, " + text + " FROM (SELECT " + columns + ", sum(" + kPlayerRowBytes +
                  ") OVER (ORDER BY player_name_search ASC) / " + wxString::Format("%lld", budget) +
                  " AS slice FROM player) AS p GROUP BY slice";
    wxString error;
    SmartPointer<ResultSet> rs = connection.execute(
        "SELECT -1 AS slice, string_agg(id_site || ':' || players || ',', '') FROM (SELECT id_site, count(*) AS players "
        "FROM player GROUP BY id_site) AS sites UNION ALL " +
            slices + " ORDER BY slice;",
        error);
    PostgresResultSet* pg = dynamic_cast<PostgresResultSet*>(rs.get());
    if (!pg || !pg->next())
        throw Exception("The stored players could not be read: " + error);
    const wxString notWhole = "The stored players could not be read: the server's text of them is not whole.";
    // Each site's next place and the place after its last, in site order.
    struct Site
    {
        int id, next, end;
    };
    std::vector<Site> sites;
    int total = 0;
    for (const char *at = pg->getBytes(1), *end = at + strlen(at); at < end;) {
        Site site{};
        if (!(at = storedNumber(at, end, ':', site.id)) || !(at = storedNumber(at, end, ',', site.end)) ||
            site.end < 0)
            throw Exception(notWhole);
        sites.push_back(site);
    }
    std::sort(sites.begin(), sites.end(), [](const Site& a, const Site& b) { return a.id < b.id; });
    for (Site& site : sites) {
        site.next = total;
        total += site.end;
        site.end = total;
    }
    players = Array<player_info>(total, total > 10 ? total : 10);
    while (pg->next()) {
        for (const char *at = pg->getBytes(1), *end = at + strlen(at); at < end;) {
            int id = 0, alias = 0, siteId = 0;
            if (!(at = storedNumber(at, end, ',', id)) || !(at = storedNumber(at, end, ',', alias)) ||
                !(at = storedNumber(at, end, ',', siteId)))
                throw Exception(notWhole);
            const auto site = std::lower_bound(sites.begin(), sites.end(), siteId,
                                               [](const Site& s, int wanted) { return s.id < wanted; });
            if (site == sites.end() || site->id != siteId || site->next == site->end)
                throw Exception(notWhole);
            player_info& p = players.access(site->next++);
            p.id_player = id;
            p.id_player_alias = alias;
            p.id_site = siteId;
            if (!(at = storedText(at, end, p.player_name)) || !(at = storedText(at, end, p.player_name_search)))
                throw Exception(notWhole);
        }
    }
    for (const Site& site : sites)
        if (site.next != site.end)
            throw Exception(notWhole);
}

} // namespace

void DatabaseVariables::loadPlayers()
{
    m_players = Array<player_info>();
    m_playersNew = Array<player_info>();
    m_sessionsAllCached.clear();
    dropPlayerIndex();
    // A state whose cache would miss the stored players is not made.
    wxString failure;
    SmartPointer<ResultSet> stored = m_connection->execute(
        wxString("SELECT count(*), max(id_player), sum(") + kPlayerRowBytes + ") FROM player;", failure);
    if (stored.isNull() || !stored->next())
        throw Exception("The stored players could not be read: " + failure);
    if (stored->getInt(0) != 0) {
        m_nextPlayerId = stored->getInt(1) + 1;
        long long bytes = 0;
        stored->getBigInt(2).ToLongLong(&bytes);
        readStoredPlayers(*m_connection, bytes, m_players);
    }
    if (m_players.getSize() == 0) {
        // A database without players gets the two placeholders that hand rows
        // name for split pots and missing low winners.
        const struct {
            int id;
            const char* name;
        } placeholders[] = {{0, "[Split Pot]"}, {-1, "[No Low Winner]"}};
        for (const auto& ph : placeholders) {
            player_info p;
            p.id_player = ph.id;
            p.player_name = ph.name;
            p.player_name_search = ph.name;
            wxString error;
            if (m_connection->execute(generateSQL(p), error).isNull())
                throw Exception(error);
            if (ph.id == 0)
                m_players.append(p);
            else
                m_players.insert(p, 0);
        }
    } else if (m_newServer) {
        // The server's collation may not be byte order: sorted as the
        // searches compare, unless the rows came so (a cluster of the C
        // locale sends them in that order).
        player_info* data = m_players.accessData();
        const auto before = [](const player_info& a, const player_info& b) {
            if (a.id_site != b.id_site)
                return a.id_site < b.id_site;
            return a.player_name_search.compare(b.player_name_search) < 0;
        };
        if (!std::is_sorted(data, data + m_players.getSize(), before))
            std::sort(data, data + m_players.getSize(), before);
    }
}

void DatabaseVariables::setPlayerSliceBytes(long long bytes)
{
    g_playerSliceBytes = bytes > 0 ? bytes : kPlayerSliceBytes;
}

void DatabaseVariables::loadTables()
{
    const struct {
        const char* count;
        const char* rows;
        Array<table_info>* loaded;
        Array<table_info>* created;
        int* counter;
    } kinds[] = {
        {"SELECT count(*), max(id_table) FROM holdem_table;",
         "SELECT id_table, table_name FROM holdem_table ORDER BY table_name ASC;", &m_holdemTables, &m_holdemTablesNew,
         &m_nextHoldemTableId},
        {"SELECT count(*), max(id_table) FROM omaha_table;",
         "SELECT id_table, table_name FROM omaha_table ORDER BY table_name ASC;", &m_omahaTables, &m_omahaTablesNew,
         &m_nextOmahaTableId},
    };
    for (const auto& kind : kinds) {
        *kind.loaded = Array<table_info>();
        *kind.created = Array<table_info>();
        int count = 0, max = 0;
        if (!countAndMax(m_connection, kind.count, count, max))
            continue;
        *kind.loaded = Array<table_info>(count, count > 10 ? count : 10);
        *kind.counter = max + 1;
        SmartPointer<ResultSet> rs = m_connection->execute(kind.rows);
        for (int i = 0; !rs.isNull() && i < count && rs->next(); ++i) {
            kind.loaded->access(i).id_table = rs->getInt(0);
            kind.loaded->access(i).table_name = rs->getString(1);
        }
        // Sorted in byte order whatever the server's collation, so that the
        // look-ups can search it binarily.
        table_info* data = kind.loaded->accessData();
        std::sort(data, data + kind.loaded->getSize(),
                  [](const table_info& a, const table_info& b) { return a.table_name.compare(b.table_name) < 0; });
    }
}

void DatabaseVariables::loadActions()
{
    m_actions = Array<action_info>();
    m_actionsNew = Array<action_info>();
    m_nextActionId = 1;
    int count = 0, max = 0;
    if (!countAndMax(m_connection, "SELECT count(*), max(id_action) FROM lookup_actions;", count, max))
        return;
    m_actions = Array<action_info>(count, count > 10 ? count : 10);
    m_nextActionId = max + 1;
    SmartPointer<ResultSet> rs = m_connection->execute("SELECT id_action, action FROM lookup_actions ORDER by id_action ASC;");
    for (int i = 0; !rs.isNull() && i < count && rs->next(); ++i) {
        m_actions.access(i).id_action = rs->getInt(0);
        m_actions.access(i).action = rs->getString(1);
    }
}

void DatabaseVariables::loadSuits()
{
    m_suits = Array<suits_info>();
    m_suitsNew = Array<suits_info>();
    m_nextSuitsId = 1;
    int count = 0, max = 0;
    if (!countAndMax(m_connection, "SELECT count(*), max(id_suits) FROM lookup_suits_omaha;", count, max))
        return;
    m_suits = Array<suits_info>(count, count > 10 ? count : 10);
    m_nextSuitsId = max + 1;
    SmartPointer<ResultSet> rs =
        m_connection->execute("SELECT id_suits, suits FROM lookup_suits_omaha ORDER BY id_suits ASC;");
    for (int i = 0; !rs.isNull() && i < count && rs->next(); ++i) {
        m_suits.access(i).id_suits = rs->getInt(0);
        m_suits.access(i).suits = rs->getString(1);
    }
}

void DatabaseVariables::loadHandRanks()
{
    m_handRanks = Array<handrank_group>();
    m_handRankIds.clear();
    SmartPointer<ResultSet> rs = m_connection->execute("SELECT id_hand_rank, group_name, group_details FROM lookup_hand_ranks;");
    if (rs.isNull())
        return;
    handrank_group current;
    while (rs->next()) {
        wxString name = rs->getString(1);
        if (name != current.group_name) {
            if (!current.group_name.empty())
                m_handRanks.append(current);
            current = handrank_group();
            current.group_name = name;
        }
        handrank_info entry;
        entry.id_hand_rank = rs->getInt(0);
        entry.group_details = rs->getString(2);
        current.entries.append(entry);
    }
    m_handRanks.append(current);
}

void DatabaseVariables::loadLimits()
{
    m_holdemLimits = Array<limit_info>();
    m_omahaLimits = Array<limit_info>();
    const struct {
        const char* count;
        const char* rows;
        Array<limit_info>* cache;
        int* counter;
        bool tourney;
        bool omaha;
    } steps[] = {
        {"SELECT count(*), max(id_limit) FROM holdem_limit;",
         "SELECT id_limit, limit_name, amt_bb, amt_sb, flg_nlpl, limit_currency FROM holdem_limit;", &m_holdemLimits,
         &m_nextHoldemLimitId, false, false},
        {"SELECT count(*), max(id_blinds) FROM tourney_holdem_blinds;",
         "SELECT id_blinds, blinds_name, amt_bb, amt_sb, flg_nlpl FROM tourney_holdem_blinds;", &m_holdemLimits,
         &m_nextHoldemBlindsId, true, false},
        {"SELECT count(*), max(id_limit) FROM omaha_limit;",
         "SELECT id_limit, limit_name, amt_bb, amt_sb, flg_nlpl, flg_lo, limit_currency FROM omaha_limit;",
         &m_omahaLimits, &m_nextOmahaLimitId, false, true},
        {"SELECT count(*), max(id_blinds) FROM tourney_omaha_blinds;",
         "SELECT id_blinds, blinds_name, amt_bb, amt_sb, flg_nlpl, flg_lo FROM tourney_omaha_blinds;", &m_omahaLimits,
         &m_nextOmahaBlindsId, true, true},
    };
    for (const auto& step : steps) {
        int count = 0, max = 0;
        if (!countAndMax(m_connection, step.count, count, max))
            continue;
        *step.counter = max + 1;
        SmartPointer<ResultSet> rs = m_connection->execute(step.rows);
        for (int i = 0; i < count; ++i) {
            limit_info limit;
            limit.tourney = step.tourney;
            if (!rs.isNull() && rs->next()) {
                limit.id = rs->getInt(0);
                limit.name = rs->getString(1);
                limit.big = rs->getDouble(2);
                limit.small = rs->getDouble(3);
                limit.nlpl = rs->getBool(4);
                int next = 5;
                if (step.omaha)
                    limit.lo = rs->getBool(next++);
                if (!step.tourney)
                    limit.currency = rs->getString(next).Trim();
            }
            step.cache->append(limit);
        }
    }
}

// Lookup INSERTs that the writer could not send leave the caches, and the
// counter of their table moves past the table's stored maximum, so the row is
// created again under a free id when a hand needs it.
void DatabaseVariables::forgetFailedLookups()
{
    // A failure noted before whatever this thread has seen of the writer's
    // work is seen here without the lock: the flag is set with the failure.
    if (!m_anyFailed.load(std::memory_order_acquire))
        return;
    Array<queue_item> failed;
    {
        wxCriticalSectionLocker lock(m_queueLock);
        if (m_failed.getSize() == 0)
            return;
        failed = m_failed;
        m_failed = Array<queue_item>();
        m_anyFailed.store(false, std::memory_order_relaxed);
    }
    wxMutexLocker lock(m_lock);
    for (int i = 0; i < failed.getSize(); ++i)
        forgetLookup(failed.access(i).kind, failed.access(i).id, failed.access(i).lastId);
}

void DatabaseVariables::forgetLookup(int kind, int id, int lastId)
{
    auto dropById = [id](auto& cache, auto idOf) {
        for (int i = cache.getSize() - 1; i >= 0; --i)
            if (idOf(cache.access(i)) == id)
                cache.remove(i);
    };
    // Past the table's stored maximum when the server answers. While it
    // cannot be reached the counter stays, past every id it handed out: the
    // other lost rows must still leave the caches.
    auto raise = [this](int& counter, const wxString& sql) {
        try {
            int next = readMax(sql);
            if (next > counter)
                counter = next;
        } catch (const ConnectionLostException&) {
            logMessage("HandHistoryDatabaseImport::DatabaseVariables",
                       "The largest id is not known while the database cannot be reached: " + sql);
        }
    };
    // Players that leave a cache leave the index, made again when next asked.
    if (kind == kindPlayer || kind == kindPlayers)
        m_playerIndexed = false;
    switch (kind) {
    case kindPlayer:
        dropById(m_playersNew, [](const player_info& p) { return p.id_player; });
        m_sessionsAllCached.erase(id);
        raise(m_nextPlayerId, "SELECT max(id_player) FROM player;");
        break;
    case kindPlayers: {
        Array<player_info> kept(0, m_playersNew.getSize() + 10);
        for (int i = 0; i < m_playersNew.getSize(); ++i) {
            const int at = m_playersNew.access(i).id_player;
            if (at < id || at > lastId)
                kept.append(m_playersNew.access(i));
        }
        m_playersNew = kept;
        raise(m_nextPlayerId, "SELECT max(id_player) FROM player;");
        break;
    }
    case kindHoldemTable:
        dropById(m_holdemTablesNew, [](const table_info& t) { return t.id_table; });
        raise(m_nextHoldemTableId, "SELECT max(id_table) FROM holdem_table;");
        break;
    case kindOmahaTable:
        dropById(m_omahaTablesNew, [](const table_info& t) { return t.id_table; });
        raise(m_nextOmahaTableId, "SELECT max(id_table) FROM omaha_table;");
        break;
    case kindHoldemLimit:
    case kindHoldemBlinds:
    case kindOmahaLimit:
    case kindOmahaBlinds: {
        bool tourney = kind == kindHoldemBlinds || kind == kindOmahaBlinds;
        Array<limit_info>& cache = (kind == kindHoldemLimit || kind == kindHoldemBlinds) ? m_holdemLimits : m_omahaLimits;
        for (int i = cache.getSize() - 1; i >= 0; --i)
            if (cache.access(i).id == id && cache.access(i).tourney == tourney) {
                cache.remove(i);
                break;
            }
        if (kind == kindHoldemLimit)
            raise(m_nextHoldemLimitId, "SELECT max(id_limit) FROM holdem_limit;");
        else if (kind == kindHoldemBlinds)
            raise(m_nextHoldemBlindsId, "SELECT max(id_blinds) FROM tourney_holdem_blinds;");
        else if (kind == kindOmahaLimit)
            raise(m_nextOmahaLimitId, "SELECT max(id_limit) FROM omaha_limit;");
        else
            raise(m_nextOmahaBlindsId, "SELECT max(id_blinds) FROM tourney_omaha_blinds;");
        break;
    }
    case kindAction:
        dropById(m_actionsNew, [](const action_info& a) { return a.id_action; });
        raise(m_nextActionId, "SELECT max(id_action) FROM lookup_actions;");
        break;
    case kindSuits:
        dropById(m_suitsNew, [](const suits_info& s) { return s.id_suits; });
        raise(m_nextSuitsId, "SELECT max(id_suits) FROM lookup_suits_omaha;");
        break;
    default:
        break;
    }
}

wxString DatabaseVariables::generateSQL(player_info& player)
{
    return wxString::Format("INSERT INTO player VALUES (%d, %d, ", player.id_player, player.id_site) +
           literal(player.player_name) + ", " + literal(player.player_name_search) + ", 0, 0, 0, FALSE);";
}

void DatabaseVariables::appendPlayerCopyRow(std::string& rows, const player_info& player)
{
    appendColumn(rows, player.id_player);
    appendColumn(rows, player.id_site);
    appendCopyEscapedUtf8(rows, player.player_name);
    rows += '\t';
    appendCopyEscapedUtf8(rows, player.player_name_search);
    rows += "\t0\t0\t0\tf\n";
}

wxString DatabaseVariables::generateHoldemSQL(table_info& table)
{
    return wxString::Format("INSERT INTO holdem_table VALUES (%d, ", table.id_table) + literal(table.table_name) + ");";
}

wxString DatabaseVariables::generateOmahaSQL(table_info& table)
{
    return wxString::Format("INSERT INTO omaha_table VALUES (%d, ", table.id_table) + literal(table.table_name) + ");";
}

int DatabaseVariables::getPlayerID(const wxString& name, int siteId, bool keepUnmarked, bool ownId)
{
    const player_ids ids = lookUpPlayer(name, siteId, keepUnmarked);
    return ownId ? ids.own : ids.alias;
}

DatabaseVariables::player_ids DatabaseVariables::lookUpPlayer(const wxString& name, int siteId, bool keepUnmarked)
{
    forgetFailedLookups();
    // Every player of every hand is looked up: the key is lowered in the
    // room of the thread's last one.
    thread_local cmp_player_info key;
    key.id_site = siteId;
    key.search = name;
    vlxLowerInPlace(key.search);
    wxMutexLocker lock(m_lock);
    int position = 0;
    int index = arrayFind(m_playersNew, key, comparePlayer, &position);
    if (index >= 0) {
        player_info& p = m_playersNew.access(index);
        if (!keepUnmarked)
            p.rate_pending = true;
        return {p.id_player, p.id_player};
    }
    index = arrayFind(m_players, key, comparePlayer);
    if (index >= 0) {
        player_info& p = m_players.access(index);
        if (!keepUnmarked)
            p.rate_pending = true;
        return {p.id_player_alias != 0 ? p.id_player_alias : p.id_player, p.id_player};
    }
    player_info p;
    p.id_player = m_nextPlayerId++;
    p.id_site = siteId;
    p.player_name = name;
    p.player_name_search = key.search;
    p.rate_pending = true;
    m_playersNew.insert(p, position);
    m_sessionsAllCached.insert(p.id_player);
    if (m_playerIndexed) {
        std::wstring indexKey;
        indexPlayer(indexKey, p, p.id_player);
    }
    queue(generateSQL(p), kindPlayer, p.id_player);
    return {p.id_player, p.id_player};
}

void DatabaseVariables::getPlaceIDs(const std::vector<const wxString*>& names, int siteId, Array<int>& aliasIds,
                                    Array<int>& ownIds, std::wstring& keys, std::vector<size_t>& keyEnds,
                                    new_players& fresh)
{
    fresh = new_players();
    forgetFailedLookups();
    wxMutexLocker lock(m_lock);
    const int count = (int)names.size();
    aliasIds = Array<int>(count);
    ownIds = Array<int>(count);
    keys.clear();
    keyEnds.resize((size_t)count);
    if (!m_playerIndexed)
        indexPlayers();
    m_playerIndex.reserve(m_playerIndex.size() + (size_t)count);
    std::vector<player_info> created;
    // The index's key: the site (as playerIndexKey writes it), then the name
    // lowered character by character as vlxLower lowers it.
    std::wstring key;
    playerIndexKey(key, siteId, wxString());
    for (int i = 0; i < count; ++i) {
        const wxString& name = *names[i];
        const wxStringCharType* chars = name.wx_str();
        const size_t length = name.length();
        key.resize(2 + length);
        for (size_t c = 0; c < length; ++c) {
            const uint32_t ch = static_cast<uint32_t>(chars[c]);
            key[2 + c] = static_cast<wchar_t>(ch < 0x80 ? (ch - 'A' < 26u ? ch + ('a' - 'A') : ch)
                                                        : vlxLowerChar(wxUniChar(ch)).GetValue());
        }
        const std::wstring_view search = std::wstring_view(key).substr(2);
        keys.append(search);
        keyEnds[(size_t)i] = keys.size();
        // A player the caches do not know takes the next id when his first
        // name is met, as one name at a time would give them.
        bool added = false;
        const int at = m_playerIndex.findOrInsert(key, added);
        if (added) {
            if (created.empty())
                created.reserve((size_t)(count - i));
            created.emplace_back();
            player_info& p = created.back();
            p.id_player = m_nextPlayerId++;
            p.id_site = siteId;
            p.player_name = name;
            p.player_name_search.assign(search.data(), search.size());
            p.rate_pending = true;
            m_playerIndexIds.push_back({p.id_player, p.id_player});
        }
        aliasIds.access(i) = m_playerIndexIds[(size_t)at].alias;
        ownIds.access(i) = m_playerIndexIds[(size_t)at].own;
    }
    joinNewPlayers(created, fresh);
}

void DatabaseVariables::joinNewPlayers(std::vector<player_info>& created, new_players& fresh)
{
    if (created.empty())
        return;
    // The database's rows in id order, for one COPY.
    fresh.rows.reserve(created.size() * 64);
    for (const player_info& p : created)
        appendPlayerCopyRow(fresh.rows, p);
    fresh.first = created.front().id_player;
    fresh.last = created.back().id_player;
    // The new entries join the cache in its order with one merge; their
    // searches are sorted with their positions, not the entries (a text
    // moved is copied). One site: the searches alone decide.
    std::vector<std::pair<std::wstring_view, int>> sorted(created.size());
    for (size_t g = 0; g < sorted.size(); ++g) {
        const wxString& text = created[g].player_name_search;
        sorted[g] = {std::wstring_view(text.wc_str(), text.length()), (int)g};
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> order(created.size());
    for (size_t g = 0; g < order.size(); ++g)
        order[g] = sorted[g].second;
    auto before = [](const player_info& a, const player_info& b) {
        if (a.id_site != b.id_site)
            return a.id_site < b.id_site;
        return a.player_name_search.compare(b.player_name_search) < 0;
    };
    const int known = m_playersNew.getSize(), added = (int)created.size();
    // Each entry's texts are swapped in (a text moved is copied).
    const auto take = [](player_info& to, player_info& from) {
        to.id_player = from.id_player;
        to.id_player_alias = from.id_player_alias;
        to.id_site = from.id_site;
        to.rate_pending = from.rate_pending;
        to.player_name.swap(from.player_name);
        to.player_name_search.swap(from.player_name_search);
    };
    // A summary's players come in slices: the cache moves to storage with
    // room for as many again, so that the next slices merge in place.
    if (m_playersNew.getCapacity() < known + added) {
        Array<player_info> grown(known, 2 * (known + added));
        for (int i = 0; i < known; ++i)
            take(grown.access(i), m_playersNew.access(i));
        m_playersNew = grown;
    }
    for (int i = 0; i < added; ++i)
        m_playersNew.append(player_info());
    // Merged from the end: each place takes the larger of the last cached
    // entry not moved yet and the last new one (never equal: the new players
    // are not in the cache); once the new ones are in, the rest is in place.
    for (int out = known + added - 1, k = known - 1, f = added - 1; f >= 0; --out) {
        const bool cached = k >= 0 && before(created[(size_t)order[(size_t)f]], m_playersNew.access(k));
        take(m_playersNew.access(out), cached ? m_playersNew.access(k--) : created[(size_t)order[(size_t)f--]]);
    }
}

// Both caches into the index: the new players first, as the look-ups ask
// them first; a loaded player answers with his alias when he has one.
void DatabaseVariables::indexPlayers()
{
    m_playerIndex.clear();
    m_playerIndexIds.clear();
    const size_t players = (size_t)m_playersNew.getSize() + (size_t)m_players.getSize();
    m_playerIndex.reserve(players);
    m_playerIndexIds.reserve(players);
    std::wstring key;
    for (int i = 0; i < m_playersNew.getSize(); ++i)
        indexPlayer(key, m_playersNew.access(i), m_playersNew.access(i).id_player);
    for (int i = 0; i < m_players.getSize(); ++i) {
        const player_info& p = m_players.access(i);
        indexPlayer(key, p, p.id_player_alias != 0 ? p.id_player_alias : p.id_player);
    }
    m_playerIndexed = true;
}

void DatabaseVariables::indexPlayer(std::wstring& key, const player_info& player, int alias)
{
    playerIndexKey(key, player.id_site, player.player_name_search);
    if (m_playerIndex.insert(key))
        m_playerIndexIds.push_back({alias, player.id_player});
}

// The site (two 16-bit halves, whatever the width of a wide character) and
// then the search key.
void DatabaseVariables::playerIndexKey(std::wstring& key, int siteId, const wxString& search)
{
    const unsigned site = static_cast<unsigned>(siteId);
    key.assign(1, static_cast<wchar_t>(site >> 16));
    key += static_cast<wchar_t>(site & 0xFFFF);
    key.append(search.wc_str(), search.length());
}

void DatabaseVariables::dropPlayerIndex()
{
    m_playerIndex = PlayerKeySet();
    std::vector<indexed_player>().swap(m_playerIndexIds);
    m_playerIndexed = false;
}

int DatabaseVariables::getTableID(wxString name, const HandHistoryDatabase::hand_info& hand)
{
    forgetFailedLookups();
    wxMutexLocker lock(m_lock);
    bool holdem = hand.game == L"Holdem";
    Array<table_info>& loaded = holdem ? m_holdemTables : m_omahaTables;
    Array<table_info>& created = holdem ? m_holdemTablesNew : m_omahaTablesNew;
    int position = 0;
    // Both caches are kept in byte order of the name, so the searches are
    // binary whatever the server's collation.
    int index = arrayFind(created, name, compareTable, &position);
    if (index >= 0)
        return created.access(index).id_table;
    index = arrayFind(loaded, name, compareTable);
    if (index >= 0)
        return loaded.access(index).id_table;
    table_info table;
    table.id_table = (holdem ? m_nextHoldemTableId : m_nextOmahaTableId)++;
    table.table_name = name;
    created.insert(table, position);
    queue(holdem ? generateHoldemSQL(table) : generateOmahaSQL(table), holdem ? kindHoldemTable : kindOmahaTable,
          table.id_table);
    return table.id_table;
}

int DatabaseVariables::getActionID(wxString action)
{
    if (action.empty())
        return 0;
    forgetFailedLookups();
    wxMutexLocker lock(m_lock);
    for (Array<action_info>* cache : {&m_actionsNew, &m_actions})
        for (int i = 0; i < cache->getSize(); ++i)
            if (sameText(cache->access(i).action, action))
                return cache->access(i).id_action;
    action_info entry;
    entry.id_action = m_nextActionId++;
    entry.action = action;
    m_actionsNew.append(entry);
    queue(wxString::Format("INSERT INTO lookup_actions VALUES (%d, ", entry.id_action) + literal(action) + ");",
          kindAction, entry.id_action);
    return entry.id_action;
}

int DatabaseVariables::getSuitsID(wxString suits)
{
    if (suits.empty())
        return 0;
    forgetFailedLookups();
    wxMutexLocker lock(m_lock);
    for (Array<suits_info>* cache : {&m_suitsNew, &m_suits})
        for (int i = 0; i < cache->getSize(); ++i)
            if (sameText(cache->access(i).suits, suits))
                return cache->access(i).id_suits;
    suits_info entry;
    entry.id_suits = m_nextSuitsId++;
    entry.suits = suits;
    m_suitsNew.append(entry);
    queue(wxString::Format("INSERT INTO lookup_suits_omaha VALUES (%d, ", entry.id_suits) + literal(suits) + ");",
          kindSuits, entry.id_suits);
    return entry.id_suits;
}

int DatabaseVariables::getHandRankID(const wxString& text)
{
    if (text.empty())
        return 0;
    wxMutexLocker lock(m_lock);
    // The few texts of the hands come again and again: each is looked up in
    // the groups once.
    const auto known = m_handRankIds.find(text.ToStdWstring());
    if (known != m_handRankIds.end())
        return known->second;
    const int id = findHandRankID(text);
    if (m_handRankIds.size() >= 4096)
        m_handRankIds.clear();
    m_handRankIds.emplace(text.ToStdWstring(), id);
    return id;
}

int DatabaseVariables::findHandRankID(const wxString& text)
{
    const int comma = wxFind(text, ", ");
    const wxString group = comma >= 0 ? text.Left(comma) : text;
    const wxString details = comma >= 0 ? text.Mid(comma + 2) : wxString();
    for (int g = m_handRanks.getSize() - 1; g >= 0; --g) {
        const handrank_group& entry = m_handRanks.access(g);
        if (entry.group_name.CmpNoCase(group) != 0)
            continue;
        for (int i = 0; i < entry.entries.getSize(); ++i)
            if (entry.entries.access(i).group_details.CmpNoCase(details) == 0)
                return entry.entries.access(i).id_hand_rank;
    }
    if (text == "Royal Flush")
        return findHandRankID("Straight Flush, Royal Flush");
    return 0;
}

int DatabaseVariables::getTourneyTableTypeID(const wxString& description)
{
    wxMutexLocker lock(m_lock);
    LookupManager* lookups = LookupManager::inst();
    // The lookup cache serves the active database; for another database the
    // type is read and added on this object's own connection, so its id is
    // one of that database's.
    bool active = sameText(ConnectionManager::inst()->getActiveDatabase(), m_database);
    int id = active ? lookups->getTableType(description) : lookups->getTableType(m_connection, description);
    if (id != -1)
        return id;
    int tables = 0, seats = 0;
    wxString speed, flags;
    wxString name = description;
    if (TourneyDetect::detectLegacyTableTypeInfo(description, tables, seats, speed, flags))
        name = TourneyDetect::getTableTypeDesc(tables, seats, speed, flags);
    else
        TourneyDetect::detectTableTypeInfo(description, tables, seats, speed, flags);
    id = active ? lookups->addTableType(name, tables, seats, speed, flags)
                : lookups->addTableType(m_connection, name, tables, seats, speed, flags);
    // A type that could not be added counts as no type.
    return id < 0 ? 0 : id;
}

wxString DatabaseVariables::generateHoldemSQL(limit_info& limit)
{
    if (limit.tourney)
        return wxString::Format("INSERT INTO tourney_holdem_blinds VALUES (%d, ", limit.id) + literal(limit.name) +
               wxString::Format(", %.2f, %.2f, %s, %d);", limit.small, limit.big, limit.nlpl ? "true" : "false",
                                limit.mult);
    return wxString::Format("INSERT INTO holdem_limit VALUES (%d, ", limit.id) + literal(limit.name) +
           wxString::Format(", %.2f, %.2f, %s, %d, ", limit.small, limit.big, limit.nlpl ? "true" : "false",
                            limit.mult) +
           literal(limit.currency) + ");";
}

wxString DatabaseVariables::generateOmahaSQL(limit_info& limit)
{
    if (limit.tourney)
        return wxString::Format("INSERT INTO tourney_omaha_blinds VALUES (%d, ", limit.id) + literal(limit.name) +
               wxString::Format(", %.2f, %.2f, %s, %d, %s);", limit.small, limit.big, limit.nlpl ? "true" : "false",
                                limit.mult, limit.lo ? "true" : "false");
    return wxString::Format("INSERT INTO omaha_limit VALUES (%d, ", limit.id) + literal(limit.name) +
           wxString::Format(", %.2f, %.2f, %s, %d, %s, ", limit.small, limit.big, limit.nlpl ? "true" : "false",
                            limit.mult, limit.lo ? "true" : "false") +
           literal(limit.currency) + ");";
}

int DatabaseVariables::getLimitID(wxString name, bool tourney, const HandHistoryDatabase::hand_info& hand)
{
    forgetFailedLookups();
    wxMutexLocker lock(m_lock);
    // A table-size suffix above 7 seats is not part of the limit.
    if (vlxEndsWith(name, "max)")) {
        int open = name.Find('(', true);
        if (open != wxNOT_FOUND) {
            const size_t space = name.find(' ', size_t(open) + 1);
            wxString number = vlxMid(name, size_t(open) + 1, space == wxString::npos ? wxString::npos : space - open - 1);
            long seats = 0;
            if (!number.ToLong(&seats))
                seats = 0;
            if (seats > 7) {
                name = name.Left(open > 0 ? open - 1 : 0);
                name.Trim(true).Trim(false);
            }
        }
    }
    bool holdem = hand.game == L"Holdem";
    Array<limit_info>& cache = holdem ? m_holdemLimits : m_omahaLimits;
    for (int i = 0; i < cache.getSize(); ++i)
        if (cache.access(i).tourney == tourney && sameText(cache.access(i).name, name))
            return cache.access(i).id;

    limit_info limit;
    int& counter = holdem ? (tourney ? m_nextHoldemBlindsId : m_nextHoldemLimitId)
                          : (tourney ? m_nextOmahaBlindsId : m_nextOmahaLimitId);
    limit.id = counter++;
    limit.lo = !holdem && name.Contains(" Hi/Lo");
    limit.name = name;
    limit.tourney = tourney;
    limit.nlpl = name.Contains("PL") || name.Contains("NL");
    if (limit.nlpl) {
        long mult = 0;
        if (!ConnectionManager::inst()->getSetting(m_database, "nlpl_mult", "2").ToLong(&mult))
            mult = 0;
        limit.mult = (int)mult;
    } else {
        limit.mult = 1;
    }
    limit.currency = CurrencyManager::m_inst.getCurrencyFromLimit(name);
    if (!limit.nlpl || name.Contains("/")) {
        wxString stakes = name.BeforeFirst(' ');
        wxString small = stakes.BeforeFirst('/');
        wxString big = stakes.Contains("/") ? stakes.AfterFirst('/') : stakes;
        limit.small = convertCurrencyToDollars(small);
        limit.big = convertCurrencyToDollars(big);
    } else {
        limit.big = convertCurrencyToDollars(name.Contains(" ") ? name.BeforeFirst(' ') : wxString());
        limit.small = 0;
    }
    if (limit.big == 0)
        return -1;
    if (limit.small == 0)
        limit.small = 1.0;
    cache.append(limit);
    int kind = holdem ? (tourney ? kindHoldemBlinds : kindHoldemLimit) : (tourney ? kindOmahaBlinds : kindOmahaLimit);
    queue(holdem ? generateHoldemSQL(limit) : generateOmahaSQL(limit), kind, limit.id);

    wxString active = ConnectionManager::inst()->getActiveDatabase();
    if (sameText(active, m_database)) {
        LookupManager* lookups = LookupManager::inst();
        if (holdem && !tourney)
            lookups->setLimit(limit.id, limit.name, limit.currency, limit.small, limit.big, limit.nlpl, limit.mult);
        else if (holdem)
            lookups->setBlind(limit.id, limit.name, limit.small, limit.big, limit.nlpl, limit.mult);
        else if (!tourney)
            lookups->setOmahaLimit(limit.id, limit.name, limit.currency, limit.small, limit.big, limit.nlpl, limit.mult,
                                   limit.lo);
        else
            lookups->setOmahaBlind(limit.id, limit.name, limit.small, limit.big, limit.nlpl, limit.mult, limit.lo);
    }
    return limit.id;
}
