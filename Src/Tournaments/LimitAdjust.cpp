/*
 * Composes cash limit names from a set of choices, reads such names back into blinds, type and
 * currency, finds or inserts the matching limit row, and moves sessions to it. A name goes through
 * parse into a NewLimit, which insertStatement turns into SQL; findOrCreate runs this chain and
 * yields a limit id of the kind changeSessions takes. compose and parse share readBlinds, so the
 * ante and the stored row rest on the same big blind. Apart from the constant choice lists,
 * nothing is kept here between calls; currency rules come from CurrencyManager::m_inst and cached
 * limits from LookupManager.
 */
#include "Tournaments/LimitAdjust.h"

#include "Database/ConnectionManager.h"
#include "Database/ConnectionManagerMaintenance.h"
#include "Database/LookupManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Tournaments/CurrencyManager.h"

namespace {

Array<wxString> listOf(std::initializer_list<const char*> texts)
{
    Array<wxString> out;
    for (const char* t : texts)
        out.append(t);
    return out;
}

// Another writer took the id meanwhile.
bool isKeyConflict(SmartPointer<Connection>& connection)
{
    // SQLSTATE 23505 is PostgreSQL's unique_violation. A connection of another kind fails the cast
    // and counts as no conflict, so findOrCreate then gives up on the first failed insert instead
    // of retrying.
    auto* pg = dynamic_cast<PostgresConnection*>(connection.get());
    return pg && pg->lastSqlState() == "23505";
}

// Maps the game to one of two literal table names. readNextId and findByName splice the name into
// SQL text, where a table cannot be a bound parameter, so an unknown game has to stop here.
bool tableOf(const wxString& game, wxString& table, wxString& error)
{
    if (game == "Holdem")
        table = "holdem_limit";
    else if (game == "Omaha")
        table = "omaha_limit";
    else {
        error = "Unknown game \"" + game + "\".";
        return false;
    }
    return true;
}

bool readNextId(SmartPointer<Connection>& connection, const wxString& table, int& id, wxString& error)
{
    // coalesce turns the NULL that max gives for an empty table into 0, so the first id is 1;
    // after a highest id of 41 the answer is 42. Nothing is reserved: another writer can take the
    // id before the insert, which is why findOrCreate retries.
    SmartPointer<ResultSet> rows = connection->execute("SELECT coalesce(max(id_limit), 0) + 1 FROM " + table, error);
    if (rows.isNull() || !rows->next())
        return false;
    id = rows->getInt(0);
    return true;
}

// The id of the limit of that name in the connection's database (bound
// parameter), -1 when there is none.
bool findByName(SmartPointer<Connection>& connection, const wxString& table, const wxString& name, int& id,
                wxString& error)
{
    Array<PreparedStatement::datatype_e> types;
    types.append(PreparedStatement::typeText);
    SmartPointer<PreparedStatement> statement = connection->prepare(
        "SELECT id_limit FROM " + table + " WHERE limit_name = ? ORDER BY id_limit LIMIT 1", types, error);
    if (statement.isNull()) {
        if (error.empty())
            error = "The database cannot look up a limit by name.";
        return false;
    }
    Array<wxString> values;
    values.append(name);
    SmartPointer<ResultSet> rows = statement->execute(values, error);
    if (rows.isNull())
        return false;
    // No row is a success with id -1, not a failure, and only then does findOrCreate go on to
    // create the limit. If several rows bear the name, the ORDER BY picks the lowest id.
    id = rows->next() ? rows->getInt(0) : -1;
    return true;
}

// The blinds of a limit name's first word: a single amount is the big blind
// of a no-limit or pot-limit limit and the small one of a fixed limit; a pair
// "small/big" gives both.
void readBlinds(const wxString& first, bool nlpl, double& small, double& big)
{
    // Only the amounts found are written, so callers set both to 0 first. "$1" gives big 1 with
    // nlpl and small 1 without, the other staying 0; "$0.50/$1" gives 0.50 and 1 either way, since
    // a no-limit pair falls through to the split below.
    if (nlpl && !first.Contains("/")) {
        big = convertCurrencyToDollars(first);
        return;
    }
    const int slash = first.Find('/');
    if (slash == wxNOT_FOUND) {
        small = convertCurrencyToDollars(first);
    } else {
        small = convertCurrencyToDollars(first.Left(slash));
        big = convertCurrencyToDollars(first.Mid(slash + 1));
    }
}

} // namespace

const Array<wxString>& LimitAdjust::currencies()
{
    static const Array<wxString> list = listOf({"USD", "EUR", "GBP", "CAD", "SEK", "YTL"});
    return list;
}

const Array<wxString>& LimitAdjust::structures()
{
    // The positions are the values of Parts::structure: compose tests for 1 and 2, so a reordered
    // list would give names the wrong suffix.
    static const Array<wxString> list = listOf({"Limit", "No Limit", "Pot Limit"});
    return list;
}

const Array<wxString>& LimitAdjust::seats()
{
    // The empty first entry stands for no seat text; compose then adds neither the words nor the
    // blank before them. The modifiers list works the same way.
    static const Array<wxString> list =
        listOf({"", "(2 max)", "(4 max)", "(5 max)", "(6 max)", "(8 max)", "(9 max)"});
    return list;
}

const Array<wxString>& LimitAdjust::modifiers()
{
    static const Array<wxString> list = listOf({"", "CAP", "RUSH"});
    return list;
}

Array<wxString> LimitAdjust::blinds(bool noLimit, const wxString& symbol)
{
    static const Array<wxString> fixed = listOf(
        {"$0.02/$0.04", "$0.05/$0.10", "$0.10/$0.20", "$0.12/$0.25", "$0.15/$0.30", "$0.25/$0.50", "$0.50/$1",
         "$1/$2",       "$2/$4",       "$3/$6",       "$4/$8",       "$5/$10",      "$6/$12",      "$8/$16",
         "$10/$20",     "$15/$30",     "$20/$40",     "$25/$50",     "$30/$60",     "$50/$100",    "$100/$200",
         "$150/$300",   "$200/$400",   "$250/$500",   "$300/$600",   "$500/$1000",  "$1000/$2000", "$2000/$4000"});
    static const Array<wxString> single =
        listOf({"$0.02", "$0.03", "$0.04", "$0.05", "$0.06", "$0.10", "$0.15", "$0.20", "$0.25", "$0.30", "$0.50",
                "$1",    "$1.50", "$2",    "$3",    "$4",    "$5",    "$6",    "$8",    "$10",   "$16",   "$20",
                "$30",   "$40",   "$50",   "$80",   "$100",  "$150",  "$200",  "$400",  "$600",  "$1000"});
    const Array<wxString>& source = noLimit ? single : fixed;
    Array<wxString> out;
    for (int i = 0; i < source.getSize(); ++i)
        out.append(wxReplace(source.access(i), "$", symbol));
    return out;
}

wxString LimitAdjust::compose(const Parts& parts)
{
    // The blinds have to come first and end at a blank, because parse takes them from the first
    // word; an ante amount behind them is then not mistaken for a blind.
    wxString name = parts.blinds;
    if (parts.ante) {
        // A fifth of the big blind that the limit's row stores, in the sign
        // of the limit's currency, as its blinds are written.
        double small = 0, big = 0;
        // A no-limit "$0.50" is itself the big blind, so the ante is 0.10; the pair "$1/$2" has a
        // big blind of 2 and an ante of 0.40.
        readBlinds(parts.blinds, parts.structure != 0, small, big);
        name += " Ante " + wxFormatMoney(big / 5.0, 2, true, CurrencyManager::m_inst.getSymbol(parts.currency));
    }
    if (parts.structure == 1)
        name += " NL";
    else if (parts.structure == 2)
        name += " PL";
    // parse looks for " Hi/Lo" with its leading blank, so the shorter " Hi" leaves lo false.
    if (parts.omaha)
        name += parts.hiLo ? " Hi/Lo" : " Hi";
    if (!parts.modifier.empty())
        name += " " + parts.modifier;
    if (!parts.seats.empty())
        name += " " + parts.seats;
    return name;
}

LimitAdjust::NewLimit LimitAdjust::parse(const wxString& name, bool omaha, int nlplMult)
{
    NewLimit limit;
    limit.nlpl = name.Contains("PL") || name.Contains("NL");
    limit.mult = limit.nlpl ? nlplMult : 1;
    limit.lo = omaha && name.Contains(" Hi/Lo");
    // The blinds are the first word's: the "/" of " Hi/Lo" is no pair.
    const int blank = name.Find(' ');
    // With the whole of "$1 PL Hi/Lo" passed on, the slash would make it a pair and the big blind
    // would be read from "Lo".
    readBlinds(blank == wxNOT_FOUND ? name : name.Left(blank), limit.nlpl, limit.small, limit.big);
    limit.currency = CurrencyManager::m_inst.getCurrencyFromLimit(name);
    return limit;
}

wxString LimitAdjust::insertStatement(const wxString& game, int id, const wxString& name, const NewLimit& limit)
{
    // No column list is given, so the values must follow the table's column order: omaha_limit
    // takes the Hi/Lo flag before the currency, holdem_limit gets no such value. Any game but
    // "Omaha" lands in holdem_limit, so the game has to be checked beforehand, as findOrCreate
    // does with tableOf.
    const wxString quotedName = PostgresConnection::quoteLiteral(name);
    const wxString currency = PostgresConnection::quoteLiteral(limit.currency);
    if (game == "Omaha")
        return wxString::Format("INSERT INTO omaha_limit VALUES (%d, %s, %.2f, %.2f, %s, %d, %s, %s);", id,
                                quotedName, limit.small, limit.big, limit.nlpl ? "true" : "false", limit.mult,
                                limit.lo ? "true" : "false", currency);
    return wxString::Format("INSERT INTO holdem_limit VALUES (%d, %s, %.2f, %.2f, %s, %d, %s);", id, quotedName,
                            limit.small, limit.big, limit.nlpl ? "true" : "false", limit.mult, currency);
}

bool LimitAdjust::findOrCreate(SmartPointer<Connection> connection, const wxString& game, const wxString& name,
                               bool active, int& id, bool& created, wxString& error)
{
    // Set before any early return, so that after a failure the caller finds no row reported as
    // created and a negative id.
    created = false;
    id = -1;
    wxString table;
    if (!tableOf(game, table, error))
        return false;
    if (connection.isNull()) {
        error = "No connection to the database.";
        return false;
    }
    const bool omaha = game == "Omaha";
    LookupManager* lookups = LookupManager::inst();
    return vlMaintenance::lostAsFailure(error, [&]() -> bool {
        if (active)
            id = omaha ? lookups->getOmahaLimitId(name) : lookups->getLimitId(name);
        else if (!findByName(connection, table, name, id, error))
            return false;
        if (id >= 0)
            return true;

        const wxString multText = ConnectionManager::inst()->getSetting(connection, "nlpl_mult", "2");
        const NewLimit limit = parse(name, omaha, wxGetAsInt(multText, 10, 2));
        // One amount is enough, since a single-amount name leaves the other blind at 0; only a
        // name that gives neither is refused.
        if (limit.big <= 0 && limit.small <= 0) {
            error = "The limit name \"" + name + "\" holds no blinds amount (for example $0.50/$1 or $1 NL).";
            return false;
        }
        int next = -1;
        if (active)
            next = omaha ? lookups->getOmahaNextLimitId() : lookups->getNextLimitId();
        else if (!readNextId(connection, table, next, error))
            return false;
        // At most five inserts are tried. A retry asks the database itself for the next id, even
        // for the active one, because the id from the cache has just proved taken. Any other
        // failure ends the loop at once with its error.
        for (int attempt = 0;; ++attempt) {
            if (!connection->execute(insertStatement(game, next, name, limit), error).isNull())
                break;
            if (!isKeyConflict(connection) || attempt >= 4)
                return false;
            // The text of the conflict is dropped so that a later success does not come back with
            // a stale error.
            error.clear();
            if (!readNextId(connection, table, next, error))
                return false;
        }
        id = next;
        created = true;
        // The cache is told only after the row is written, so a failed insert leaves no limit in
        // it that the database lacks.
        if (active) {
            if (omaha)
                lookups->setOmahaLimit(id, name, limit.currency, limit.small, limit.big, limit.nlpl, limit.mult,
                                       limit.lo);
            else
                lookups->setLimit(id, name, limit.currency, limit.small, limit.big, limit.nlpl, limit.mult);
        }
        return true;
    });
}

LimitAdjust::Outcome LimitAdjust::changeSessions(SmartPointer<Connection> connection, const wxString& game,
                                                 const Array<int>& sessions, int limitId,
                                                 const std::function<bool(int done)>& progress)
{
    Outcome outcome;
    for (int i = 0; i < sessions.getSize(); ++i) {
        wxString error;
        if (ConnectionManager::inst()->changeLimit(connection, game, sessions.access(i), limitId, error))
            ++outcome.changed;
        else
            outcome.errors.append(error);
        // The count includes sessions that failed, so it can exceed outcome.changed. Stopping here
        // keeps the moves already made.
        if (progress && !progress(i + 1))
            break;
    }
    return outcome;
}
