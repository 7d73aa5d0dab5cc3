/*
 * Rates players by the rules of their game's icon set and writes the winning icon to the player
 * rows. Rule sets and options live as text in a database's settings table, and loadData and
 * saveData turn the rule text into icon_info objects and back. ratePlayers reads the options and
 * hands them to rate, which runs one pass per requested game: the pass loads the rules, queries
 * the statistics they name and picks an icon per row. The passes only collect updates, and
 * storeIcons writes them once the requested passes have succeeded. Two mutexes guard shared state:
 * the icon-description cache and the report name that the runs have in common.
 */
#include "Notes/AutoRate.h"

#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Query/Filter.h"
#include "Query/Query.h"
#include "Query/QueryManager.h"
#include "Statistics/StatManager.h"

#include <climits>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Used as both the name and the title argument of the temporary report, and as the tail of the
// query cache key, so the registration, removal and clearing in pass must agree on it.
const char* const kReport = "AutoRateReport";

// Indexed by pat_e, and also the exact text kept in the settings table. Reordering breaks the cast
// in playersAtTableEnum; rewording makes stored settings read as the first entry.
const char* const g_pat_which[] = {"Greater Than or Equal To", "Less Than or Equal To", "Between"};
// The index is the operator number that the switch in pass tests: 1 is ">", 4 is "between". Keep
// both in the same order.
const char* const g_rop[] = {">=", ">", "<=", "<", "between"};

// ---------------------------------------------------------------------------
// Settings

wxString setting(const wxString& database, const wxString& name, const wxString& fallback)
{
    return ConnectionManager::inst()->getSetting(database, name, fallback);
}

wxString setting(SmartPointer<Connection> connection, const wxString& name, const wxString& fallback)
{
    return ConnectionManager::inst()->getSetting(connection, name, fallback);
}

void store(const wxString& database, const wxString& name, const wxString& value)
{
    ConnectionManager::inst()->setSetting(database, name, value);
}

// A whole number ("%d") and a switch ("true" exactly) of the settings table.
template <class Source>
int readInt(Source source, const char* name, const char* fallback)
{
    // The fallback is text as well, so a default goes through the same conversion as a stored
    // number.
    return wxGetAsInt(setting(source, name, fallback), 10, 0);
}

template <class Source>
bool readBool(Source source, const char* name, const char* fallback)
{
    // The comparison is exact: "True", "1" or an empty text reads as false, whatever the fallback
    // is.
    return setting(source, name, fallback) == "true";
}

// The counterpart of readBool: it has to write precisely the word that readBool compares with.
const char* boolText(bool value)
{
    return value ? "true" : "false";
}

template <class Source>
wxDateTime sinceDate(Source source)
{
    // The default is 1 January of the current year, so it moves on with the calendar as long as no
    // date is stored.
    const wxDateTime fallback(1, wxDateTime::Jan, wxDateTime::Today().GetYear());
    const wxString text = setting(source, "ar_crit_handsusesin_dt", wxFormatDate(fallback));
    // The setting holds a date without a time; midnight is appended so that the chosen day counts
    // from its start.
    const wxDateTime date = wxParseDate(text + " 00:00:00", false);
    // A date that does not read (written from an invalid date) is the default.
    return date.IsValid() ? date : fallback;
}

// Reads back what the limits setter writes, such as "3,7,". No setting gives an empty list, which
// pass takes as no restriction by limit.
template <class Source>
Array<int> limitList(Source source, const wxString& game)
{
    Array<int> ids;
    const Array<wxString> parts = wxTokenize(setting(source, "ar_crit_limits" + AutoRate::gamePostfix(game), ""),
                                             ",", false);
    for (int i = 0; i < parts.getSize(); ++i)
        ids.append(wxGetAsInt(parts.access(i), 10, 0));
    return ids;
}

// The icon-description cache: database name -> icon -> description.
std::mutex g_descriptionLock;
// Guarded by g_descriptionLock. An entry comes from the first read of a description or from the
// iconDescription setter, and it is not dropped here afterwards, so text written to the settings
// by another route is not noticed.
std::map<wxString, std::map<int, wxString>> g_descriptions;

// Looks in the cache first and calls read only on a miss. The callback gets the default text, so
// that both overloads of iconDescription share one default.
wxString description(const wxString& database, int icon, const std::function<wxString(const wxString&)>& read)
{
    const wxString fallback = wxString::Format("Icon %d", std::max(icon, 1));
    // A connection the pool does not know has no name to cache it under.
    if (database.empty())
        return read(fallback);
    {
        // The lock covers the lookup only and is released before read runs, so a slow settings
        // read does not hold up other threads. Two threads may therefore read the same description
        // at once.
        std::lock_guard<std::mutex> lock(g_descriptionLock);
        auto db = g_descriptions.find(database);
        if (db != g_descriptions.end()) {
            auto found = db->second.find(icon);
            if (found != db->second.end())
                return found->second;
        }
    }
    const wxString text = read(fallback);
    std::lock_guard<std::mutex> lock(g_descriptionLock);
    // A setter that ran meanwhile wins over what was read before it.
    return g_descriptions[database].emplace(icon, text).first->second;
}

// ---------------------------------------------------------------------------
// Rule text

const char* const kLegacyStats[] = {"VP$IP",      "PFR",       "WTSD",       "W$SD",     "VP$IP SB",
                                    "Saw Flop",   "",          "Fold SB to Steal", "Fold BB to Steal",
                                    "Att To Steal", "W$WSF",   "Amount Won", "$/100",    "BB/100",
                                    "Total AF",   "Flop AF",   "Turn AF",    "River AF", "",
                                    "",           "Fold Flop", "Fold Turn",  "Fold River", "Fold to R Bet",
                                    "Check Raise Total"};

// Gives for example "VP$IP","between","20","30"| with the quotes included. The closing quote and
// bar end a rule and quotes and commas separate its fields, so a field must contain neither quotes
// nor commas to come back whole.
wxString ruleText(const AutoRate::rule_info& rule)
{
    return "\"" + rule.statistic + "\",\"" + rule.oper + "\",\"" + rule.value + "\",\"" + rule.value2 + "\"|";
}

// The older text form as rule text.
wxString convertLegacy(const wxString& text)
{
    // The older form numbers its operators from 1 in this order, which differs from g_rop: here 1
    // is ">" and 2 is ">=".
    static const char* const operators[] = {">", ">=", "<", "<=", "between"};
    wxString converted;
    const Array<wxString> lines = wxTokenize(text, "\r\n", false);
    for (int i = 0; i < lines.getSize(); ++i) {
        const wxString& line = lines.access(i);
        // A header line starts a new icon. The rules after it are appended to the same output
        // line, so the line break goes in front of each header but the first.
        if (line.StartsWith("ARI_")) {
            if (!converted.empty())
                converted += "\n";
            // The last two fields change places: "ARI_5", "3", "Loose" separated by tabs becomes
            // "5", "Loose", "3", the number, description and priority that loadData expects. The
            // final tab opens the field for the rules.
            converted += wxGetBetween(line, "_", "\t") + "\t" + line.AfterLast('\t') + "\t" +
                         wxGetBetween(line, "\t", "\t") + "\t";
            continue;
        }
        // Lines that do not begin with a statistic number are skipped, among them the "Autorate
        // data Begin" line itself, which turns into -1.
        const int n = wxGetAsInt(line.BeforeFirst('\t'), 10, -1);
        if (n < 1 || n > 25)
            continue;
        // The fields are statistic number, operator number, value and second value; a fifth field
        // is accepted and ignored.
        const Array<wxString> pieces = wxTokenize(line, "\t", false);
        if (pieces.getSize() != 4 && pieces.getSize() != 5)
            continue;
        const int op = wxGetAsInt(pieces.access(1), 10, 0);
        if (op < 1 || op > 5)
            continue;
        AutoRate::rule_info rule;
        // Statistic numbers start at 1 as well: 3 is kLegacyStats[2], "WTSD". The range check
        // above matches the 25 entries of that table.
        rule.statistic = kLegacyStats[n - 1];
        rule.oper = operators[op - 1];
        rule.value = pieces.access(2);
        // -1.2345 serves as the mark for text that is not a number. In that case value2 stays
        // empty and ruleText writes an empty last field.
        if (wxGetAsDouble(pieces.access(3), -1.2345) != -1.2345)
            rule.value2 = pieces.access(3);
        converted += ruleText(rule);
    }
    return converted;
}

// ---------------------------------------------------------------------------
// Rating

// The rating run's SQL editor: the minimum-hands condition.
class SqlEditAddHandsFilter : public Query::SqlEdit
{
public:
    // The table name and minimum are fixed at construction, because edit receives nothing but the
    // statement. A refusal is kept in m_error, where pass finds it after the query has failed.
    SqlEditAddHandsFilter(const wxString& table, int minHands) : m_table(table), m_minHands(minHands) {}
    wxString edit(wxString sql) override
    {
        if (!AutoRate::addHandsFilter(sql, m_table, m_minHands, m_error))
            return wxString(); // refused by the connection: the pass fails
        return sql;
    }
    const wxString& error() const { return m_error; }

private:
    wxString m_table;
    int m_minHands;
    wxString m_error;
};

// The report's name and cached query are the same for every run: one run
// at a time registers, builds and removes it.
std::mutex g_reportLock;

// Stricter than wxGetAsInt: an empty text, a lone sign, a fraction or a number outside int is
// refused and value is left as it was. The text is read as long long first, so that 2147483648 is
// seen as out of range before it is narrowed.
bool wholeNumber(const wxString& text, int& value)
{
    wxString t = text;
    t.Trim(true).Trim(false);
    long long v = 0;
    if (!vlxIsSignedDigits(t) || t.empty() || t == "-" || t == "+" || !t.ToLongLong(&v) || v < INT_MIN ||
        v > INT_MAX)
        return false;
    value = int(v);
    return true;
}

// The parameters keep their order, which matters for filters with two of them, such as the lower
// and upper number of players.
Filter::info item(const wxString& name, std::initializer_list<wxString> parameters)
{
    Filter::info info;
    info.name = name;
    for (const wxString& p : parameters)
        info.parameters.append(p);
    return info;
}

} // namespace

// ---------------------------------------------------------------------------
// AutoRate: rule sets

AutoRate::icon_info::icon_info(const icon_info& other)
    : icon(other.icon), priority(other.priority), description(other.description), rules(other.rules.copy())
{
}

// Does the same as the copy constructor, with the rules taken through copy() in both. A new field
// of icon_info has to be added in both places or it is lost on copying.
AutoRate::icon_info& AutoRate::icon_info::operator=(const icon_info& other)
{
    if (this != &other) {
        icon = other.icon;
        priority = other.priority;
        description = other.description;
        rules = other.rules.copy();
    }
    return *this;
}

// The instance is created on the first call, and the language makes that initialization happen
// once even when several threads arrive together.
AutoRate* AutoRate::inst()
{
    static AutoRate instance;
    return &instance;
}

// Hold'em uses the bare setting names and other games append theirs in lower case: "ar_rules" for
// "Holdem", "ar_rulesomaha" for "Omaha". The comparison is case-sensitive.
wxString AutoRate::gamePostfix(const wxString& game)
{
    return game == "Holdem" ? wxString() : game.Lower();
}

// Writes one line per icon: number, description, priority and rules, separated by tabs. An icon
// without rules ends in a tab with nothing after it. Earlier content of text is discarded.
void AutoRate::saveData(wxString& text, const Array<icon_info>& icons)
{
    text.clear();
    for (int i = 0; i < icons.getSize(); ++i) {
        const icon_info& icon = icons.access(i);
        // Tabs and line breaks end the fields of the text, and an empty
        // description would shift them: neither may reach it.
        wxString description = icon.description;
        for (const char* separator : {"\t", "\r", "\n"})
            description.Replace(separator, " ");
        if (description.empty())
            description = wxString::Format("Icon %d", icon.icon);
        text += wxString::Format("%d\t", icon.icon) + description + wxString::Format("\t%d\t", icon.priority);
        for (int r = 0; r < icon.rules.getSize(); ++r)
            text += ruleText(icon.rules.access(r));
        text += "\n";
    }
}

// Replaces icons with what the text holds, in the current or the older form, and then adds the
// missing icons from 2 to 15. An empty text therefore gives 14 icons without rules, with
// priorities 1 to 14.
void AutoRate::loadData(wxString text, Array<icon_info>& icons)
{
    icons = Array<icon_info>();
    if (text.StartsWith("Autorate data Begin"))
        text = convertLegacy(text);
    const Array<wxString> lines = wxTokenize(text, "\n", false);
    for (int l = 0; l < lines.getSize(); ++l) {
        const Array<wxString> pieces = wxTokenize(lines.access(l), "\t", false);
        // Empty fields are dropped in splitting, so an icon without rules has three pieces and one
        // with rules has four. Other lines are skipped.
        if (pieces.getSize() != 3 && pieces.getSize() != 4)
            continue;
        icon_info icon;
        icon.icon = wxGetAsInt(pieces.access(0), 10, 0);
        icon.description = pieces.access(1);
        icon.priority = wxGetAsInt(pieces.access(2), 10, 0);
        if (pieces.getSize() == 4) {
            // First split at the quote and bar that end a rule, then at the quotes and commas
            // within it. A rule with an empty second value gives three fields: PFR, >= and 5.
            const Array<wxString> parts = wxTokenizeByString(pieces.access(3), "\"|");
            for (int p = 0; p < parts.getSize(); ++p) {
                const Array<wxString> f = wxTokenize(parts.access(p), "\",", false);
                if (f.getSize() != 3 && f.getSize() != 4)
                    continue;
                rule_info rule;
                rule.statistic = f.access(0);
                rule.oper = f.access(1);
                rule.value = f.access(2);
                if (f.getSize() == 4)
                    rule.value2 = f.access(3);
                icon.rules.append(rule);
            }
        }
        icons.append(icon);
    }
    // The numbers 2 to 15 make 14 icons, so a text that brought that many entries is taken as it
    // is.
    if (icons.getSize() >= 14)
        return;
    const wxString active = ConnectionManager::inst()->getActiveDatabase();
    // Added icons are numbered on from the count of those read: with only 2, 3 and 4 in the text,
    // icon 5 gets priority 4 and icon 15 gets 14. They carry no rules, so pass cannot choose them
    // until rules are added.
    int priority = icons.getSize();
    for (int n = 2; n <= 15; ++n) {
        bool carried = false;
        for (int i = 0; i < icons.getSize() && !carried; ++i)
            carried = icons.access(i).icon == n;
        if (carried)
            continue;
        icon_info icon;
        icon.icon = n;
        icon.priority = ++priority;
        // This method receives only text and does not know which database it came from, so the
        // descriptions are those of the active one.
        icon.description = AutoRateOptions::iconDescription(active, n);
        icons.append(icon);
    }
}

// The exported text is the same as the one kept in the settings, so importRules can read it back.
void AutoRate::exportRules(const Array<icon_info>& icons, wxString& text)
{
    saveData(text, icons);
}

// Goes through loadData, so the older text form is accepted too, and the icons passed in are
// replaced, not merged.
void AutoRate::importRules(Array<icon_info>& icons, wxString text)
{
    loadData(text, icons);
}

void AutoRate::save(wxString database, const Array<icon_info>& icons, wxString game)
{
    wxString text;
    saveData(text, icons);
    store(database, "ar_rules" + gamePostfix(game), text);
}

// A database without stored rules gives an empty text, which loadData turns into the full set of
// icons without rules; the default rules are not applied here.
void AutoRate::load(wxString database, Array<icon_info>& icons, wxString game)
{
    loadData(setting(database, "ar_rules" + gamePostfix(game), ""), icons);
}

void AutoRate::load(SmartPointer<Connection> connection, Array<icon_info>& icons, wxString game)
{
    loadData(setting(connection, "ar_rules" + gamePostfix(game), ""), icons);
}

// Builds icon objects from the compact table and lets saveData write them, so the stored format is
// defined in one place.
wxString AutoRate::defaultRules()
{
    struct Default
    {
        int icon;
        const char* description;
        int priority;
        const char* rules;
    };
    // The priority decides, not the order of the rows. It also settles shared bounds: with VP$IP
    // 15 and PFR 10, a Total AF of exactly 2 fits icons 6 and 15 and goes to 6 (priority 11 before
    // 12), while 3 fits 15 and 3 and goes to 15 (12 before 13).
    static const Default kDefaults[] = {
        {2, "Loose-Passive/Passive", 1, "VP$IP >= 30|PFR < 5|Total AF < 2"},
        {3, "Tight-Aggressive/Aggressive", 13, "VP$IP < 20|PFR >= 5|Total AF >= 3"},
        {4, "Semi-Loose-Aggressive/Aggressive", 8, "VP$IP between 20 30|PFR >= 5|Total AF >= 2"},
        {5, "Semi-Loose-Aggressive/Passive", 7, "VP$IP between 20 30|PFR >= 5|Total AF < 2"},
        {6, "Tight-Aggressive/Passive", 11, "VP$IP < 20|PFR >= 5|Total AF <= 2"},
        {8, "Loose-Aggressive/Passive", 5, "VP$IP >= 30|PFR >= 5|Total AF < 2"},
        {9, "Tight-Passive/Aggressive", 10, "VP$IP < 20|PFR < 5|Total AF >= 2"},
        {7, "Semi-Loose-Passive/Aggressive", 4, "VP$IP between 20 29.99|PFR < 5|Total AF >= 2"},
        {10, "Loose-Aggressive/Aggressive", 6, "VP$IP >= 30|PFR >= 5|Total AF >= 2"},
        {11, "Not Sure Yet", 14, ""},
        {12, "Semi-Loose-Passive/Passive", 3, "VP$IP between 20 29.99|PFR < 5|Total AF < 2"},
        {13, "Tight-Passive/Passive", 9, "VP$IP < 20|PFR < 5|Total AF < 2"},
        {14, "Loose-Passive/Aggressive", 2, "VP$IP >= 30|PFR < 5|Total AF >= 2"},
        {15, "Tight-Aggressive", 12, "VP$IP < 20|PFR >= 5|Total AF between 2 3"},
    };
    Array<icon_info> icons;
    for (const Default& d : kDefaults) {
        icon_info icon;
        icon.icon = d.icon;
        icon.description = d.description;
        icon.priority = d.priority;
        const Array<wxString> rules = wxTokenize(d.rules, "|", false);
        for (int r = 0; r < rules.getSize(); ++r) {
            // "statistic operator value [value2]", the statistic possibly of
            // two words ("Total AF").
            const wxString& text = rules.access(r);
            rule_info rule;
            // The blanks around each operator keep " < " from matching inside " <= ". "VP$IP
            // between 20 30" splits at position 5 into the statistic "VP$IP" and the values "20
            // 30", which then become value 20 and value2 30.
            for (const char* op : {" between ", " >= ", " <= ", " < ", " > "}) {
                const int at = text.Find(op);
                if (at == wxNOT_FOUND)
                    continue;
                rule.statistic = text.Left(at);
                rule.oper = wxString(op).Trim().Trim(false);
                const wxString values = text.Mid(at + wxString(op).length());
                rule.value = values.BeforeFirst(' ');
                rule.value2 = values.Contains(" ") ? values.AfterFirst(' ') : wxString();
                break;
            }
            icon.rules.append(rule);
        }
        icons.append(icon);
    }
    wxString text;
    AutoRate::inst()->saveData(text, icons);
    return text;
}

// ---------------------------------------------------------------------------
// AutoRate: the rating run

bool AutoRate::addHandsFilter(wxString& sql, const wxString& table, int minHands, wxString& error)
{
    // Tells the two shapes of statement apart: one over the statistics cache names CacheTable, a
    // plain one does not. The last occurrence is taken, so that the search for the outer ORDER BY
    // starts behind it.
    const size_t cache = sql.rfind("AS CacheTable");
    if (cache == wxString::npos) {
        // A statement without GROUP BY is left unchanged and counts as success, so no minimum is
        // applied to it.
        const size_t group = sql.find(" GROUP BY");
        if (group == wxString::npos)
            return true;
        // The condition goes directly behind the first closing parenthesis after GROUP BY. Without
        // one there is no known place for it, and the statement is refused instead of running
        // without the minimum.
        const size_t close = sql.find(")", group);
        if (close == wxString::npos) {
            error = "The rating report's statement has no place for the minimum number of hands: no \")\" after "
                    "its GROUP BY";
            return false;
        }
        // Counts the rows with a hand id, for example those of holdem_hand_player_statistics, and
        // compares the sum with minHands. The table name becomes part of the format string, so it
        // must not contain a percent sign.
        sql.insert(close + 1, wxString::Format("HAVING (sum((case when(" + table +
                                                   "_hand_player_statistics.id_hand > 0) then 1 else 0 end))) >= %d",
                                               minHands));
        return true;
    }
    // Over the statistics cache the rows of "AS CacheTable" are partial sums,
    // the newer hands' and the cache's, which the outer GROUP BY adds up per
    // player: the minimum holds for that total (the outer cnt_hands sum), so
    // it is a HAVING of the outer statement, ahead of its ORDER BY. A
    // condition on the rows themselves would test each part alone and drop
    // a player whose parts together reach the minimum, or rate one on part
    // of his hands.
    const size_t order = sql.find(" ORDER BY", cache);
    sql.insert(order == wxString::npos ? sql.length() : order,
               wxString::Format(" HAVING sum(cnt_hands) >= %d", minHands));
    return true;
}

// Rates with the options stored in the connection's own database. details and icons may be null;
// otherwise an entry is appended for each rating. The null check comes before the options because
// reading them uses the connection.
bool AutoRate::ratePlayers(SmartPointer<Connection> connection, Array<wxString> names, Array<int> siteIds,
                           Array<wxString>* details, Array<int>* icons, bool holdem, bool omaha, wxString& error)
{
    if (connection.isNull()) {
        error = "Unable to auto rate null database";
        return false;
    }
    const Array<int> omahaLimits = AutoRateOptions::limits(connection, "Omaha");
    const Array<int> holdemLimits = AutoRateOptions::limits(connection, "Holdem");
    const int patMax = AutoRateOptions::playersAtTableMax(connection);
    const int patMin = AutoRateOptions::playersAtTableMin(connection);
    const pat_e which = AutoRateOptions::playersAtTableWhich(connection);
    const wxDateTime since = AutoRateOptions::handsUseSinceDate(connection);
    const bool handsSince = AutoRateOptions::handsUseSince(connection);
    const bool handsAll = AutoRateOptions::handsUseAll(connection);
    const int minHands = AutoRateOptions::minHands(connection);
    return rate(connection, names, siteIds, details, icons, minHands, handsAll, handsSince, since, which, patMin,
                patMax, holdemLimits, omahaLimits, holdem, omaha, error);
}

// Works out the icons of the requested games first and stores them afterwards, so a failed Omaha
// pass leaves the Hold'em icons unwritten too, although details and icons may already have
// entries. The result is simply whether error is empty, so it must be empty on entry.
bool AutoRate::rate(SmartPointer<Connection> connection, Array<wxString> players, Array<int> sites,
                    Array<wxString>* details, Array<int>* icons, int minHands, bool, bool handsSince,
                    wxDateTime since, pat_e which, int patMin, int patMax, Array<int> holdemLimits,
                    Array<int> omahaLimits, bool holdem, bool omaha, wxString& error)
{
    if (connection.isNull()) {
        error = "Unable to auto rate null database";
        return false;
    }
    // An empty list is a success with a warning. Stopping here also matters for pass, which cuts a
    // trailing " OR " from the list of names and needs at least one.
    if (players.getSize() == 0) {
        logMessage("AutoRate (Warning)", "Unable to auto rate empty player array");
        return true;
    }
    // The arrays run in parallel: sites[i] is the site of players[i].
    if (players.getSize() != sites.getSize()) {
        error = "Players array and sites array do not match sizes";
        return false;
    }
    try {
        wxString excluded;
        if (AutoRateOptions::dontRateMe(connection)) {
            // "-1" stands for no own player. Another value is parsed and formatted again, so that
            // a number and not the stored text enters the SQL; a value that is not a number is
            // logged and nobody is excluded.
            const wxString own = ConnectionManager::inst()->getSetting(connection, "my_player_id", "-1");
            int id = 0;
            if (own != "-1" && wholeNumber(own, id))
                excluded = wxString::Format("%d", id);
            else if (own != "-1")
                logMessage("AutoRate (Warning)", "The user's own player id is not a number: " + own);
        }
        Array<update> updates;
        if (holdem && !pass(connection, "Holdem", players, sites, excluded, minHands, handsSince, since, which,
                            patMin, patMax, holdemLimits, details, icons, updates, error))
            return false;
        if (omaha && !pass(connection, "Omaha", players, sites, excluded, minHands, handsSince, since, which, patMin,
                           patMax, omahaLimits, details, icons, updates, error))
            return false;
        // The return value is not needed here: refusals are appended to error, which decides the
        // result, and the remaining updates are still attempted.
        for (int i = 0; i < updates.getSize(); ++i)
            storeIcons(connection, updates.access(i), error);
    } catch (const std::exception& e) {
        error += wxString::FromUTF8(e.what()) + "\n";
    }
    return error.empty();
}

// Rates one game: loads its rules, builds a query for the statistics they use, filters it to the
// given players and tests the icons for each returned row. Winners are appended to updates, and
// nothing is written to the database. False means that the query could not be executed.
bool AutoRate::pass(SmartPointer<Connection> connection, const wxString& game, const Array<wxString>& players,
                    const Array<int>& sites, const wxString& excluded, int minHands, bool handsSince,
                    const wxDateTime& since, pat_e which, int patMin, int patMax, const Array<int>& limits,
                    Array<wxString>* details, Array<int>* icons, Array<update>& updates, wxString& error)
{
    Array<icon_info> set;
    load(connection, set, game);

    // _PlayerID, every statistic the rules name (once), Hands.
    Array<wxString> columns;
    for (int i = 0; i < set.getSize(); ++i)
        for (int r = 0; r < set.access(i).rules.getSize(); ++r)
            columns.append(set.access(i).rules.access(r).statistic);
    // Duplicates go before the fixed columns are added, so _PlayerID is at index 0 and the
    // statistics begin at 1. The reading of the rows below relies on these positions.
    arrayRemoveDuplicates(columns);
    columns.insert(wxString("_PlayerID"), 0);
    columns.append("Hands");

    const wxString section = game + " Cash Player Statistics";
    const wxString table = game.Lower();
    SmartPointer<Query> query;
    // Held here as well as by the query, so that its error text can still be read after execute
    // has failed.
    SmartPointer<SqlEditAddHandsFilter> editor(new SqlEditAddHandsFilter(table, minHands));
    {
        // Registering, building and removing belong together, because another run would use the
        // same section and report name with other columns. The query has its own XML by the end of
        // the block, so it runs without the lock.
        std::lock_guard<std::mutex> lock(g_reportLock);
        StatManager* stats = StatManager::inst();
        stats->addReport(section, kReport, kReport, columns, Array<wxString>(), false,
                         Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), false, wxString(), false);
        const wxString xml = stats->buildQueryXml(section, kReport, false);
        query = SmartPointer<Query>(new Query(xml));
        query->setWaitForConnection(true);
        query->setLogPrefix("AutoRate Query: ");
        query->setSqlEditor(SmartPointer<Query::SqlEdit>(editor));
        stats->remReport(section, kReport);
        // The cache key is the same for each run of a game, while the next run's rules may name
        // other statistics; a query left under it could have the wrong columns.
        QueryManager::inst()->clearQuery(section + "/" + kReport);
    }

    // Braces are needed: with parentheses this line would declare a function instead of a
    // variable.
    Filter filter{wxString()};
    Filter::group root;
    root.section = game + " Cash";
    root.combination = Filter::group::combine_and;
    wxString terms;
    // Each player becomes a pair of site and lower-case name, since the same name may exist on
    // several sites. Names are free text and enter the SQL only through quoteLiteral.
    for (int i = 0; i < players.getSize(); ++i)
        terms += wxString::Format("(p.id_site=%d AND p.player_name_search=", sites.access(i)) +
                 PostgresConnection::quoteLiteral(vlxLower(players.access(i))) + ") OR ";
    terms.RemoveLast(4);
    // A player with an alias is replaced by it: id 12 with alias 7 yields 7. The parentheses
    // around the names are needed because AND binds tighter than OR; without them the exclusion
    // below would apply to the last name alone.
    wxString subSelect = "SELECT if[p.id_player_alias <> 0, p.id_player_alias, p.id_player] FROM player p WHERE (" +
                         terms + ")";
    if (!excluded.empty())
        subSelect += " AND p.id_player <> " + excluded;
    root.items.append(item("Hud - Players In", {subSelect}));
    if (handsSince)
        root.items.append(item("Date Played - Since", {"'" + wxFormatDateTime(since, "") + "'"}));
    // A high of 0 means no filter on table size, used when the choice covers 2 to 10 players
    // anyway. "Greater Than or Equal To" with 6 gives 6 to 10, "Less Than or Equal To" with 6
    // gives 2 to 6, and the defaults add no filter.
    int low = 0, high = 0;
    if (which == pat_greater_equal && patMin > 2)
        low = patMin, high = 10;
    else if (which == pat_less_equal && patMin <= 9)
        low = 2, high = patMin;
    else if (which == pat_between && !(patMin == 2 && patMax == 10))
        low = patMin, high = patMax;
    if (high > 0)
        root.items.append(item("Players - At Table", {wxString::Format("%d", low), wxString::Format("%d", high)}));
    if (limits.getSize() > 0) {
        wxString ids;
        for (int i = 0; i < limits.getSize(); ++i)
            ids += wxString::Format("%d,", limits.access(i));
        // Removes the comma after the last id; the size check above guarantees that there is one.
        ids.RemoveLast();
        root.items.append(item("Limits", {ids}));
    }
    filter.setFilters(root);

    wxString queryError;
    if (!query->execute(connection, Array<wxString>(), filter, queryError)) {
        // When the editor refused the statement, its own reason is reported in place of the
        // query's error.
        error += (editor->error().empty() ? queryError : editor->error()) + "\n";
        return false;
    }

    // Where each rule reads its statistic (-1: a statistic the report does
    // not know, which passes) and its operator (an unknown one is ">="),
    // found once for all the rows.
    struct Compiled
    {
        int column = -1;
        // An index into g_rop.
        int op = 0;
        // bound is the rule's value and the lower end of a "between"; upper is read by "between"
        // only.
        double bound = 0, upper = 0;
    };
    // Runs parallel to set: compiled[i][r] belongs to rule r of icon i, so set must not be changed
    // or reordered from here on.
    std::vector<std::vector<Compiled>> compiled(set.getSize());
    for (int i = 0; i < set.getSize(); ++i)
        for (int r = 0; r < set.access(i).rules.getSize(); ++r) {
            const rule_info& rule = set.access(i).rules.access(r);
            Compiled c;
            // Starts at 1 to pass over _PlayerID and stops at the first match. The index found is
            // also the column number in the query's rows.
            for (int k = 1; k < columns.getSize() && c.column < 0; ++k)
                if (columns.access(k) == rule.statistic)
                    c.column = k;
            for (int o = 0; o < 5; ++o)
                if (rule.oper == g_rop[o])
                    c.op = o;
            c.bound = wxGetAsDouble(rule.value, 0);
            c.upper = wxGetAsDouble(rule.value2, 0);
            compiled[i].push_back(c);
        }

    const wxString column = game == "Holdem" ? "val_icon" : "val_icon_omaha";
    // Parallel arrays: stored[i] is the icon value for the player id rated[i].
    Array<int> rated, stored;
    while (query->next()) {
        int player = 0;
        if (!wholeNumber(query->getFormatted(0), player)) {
            logMessage("AutoRate (Warning)", "Not a player id; the row is not rated: " + query->getFormatted(0));
            continue;
        }
        // Priorities are tried from 1 upwards and the first match ends the search. An icon whose
        // priority lies outside 1 to 14 is not considered, and of two with the same priority the
        // earlier one in the set wins.
        for (int priority = 1; priority <= 14; ++priority) {
            const icon_info* won = nullptr;
            wxString detail;
            for (int i = 0; i < set.getSize() && !won; ++i) {
                const icon_info& icon = set.access(i);
                // An icon without rules is passed over, because an empty list of conditions would
                // otherwise match each player.
                if (icon.priority != priority || icon.rules.getSize() == 0)
                    continue;
                // Starts again for each icon, so that the text left at the end describes only the
                // winner's statistics and not those of icons that failed.
                detail.clear();
                bool all = true;
                for (int r = 0; r < icon.rules.getSize() && all; ++r) {
                    const Compiled& c = compiled[i][r];
                    if (c.column < 0)
                        continue;
                    // The mark for a statistic that does not read as a number. The same constant
                    // is handed in and compared, so the equality test on doubles is exact.
                    const double kUnread = -1.234;
                    double value = wxGetAsDouble(query->getString(c.column), kUnread);
                    wxString shown = query->getFormatted(c.column);
                    // An infinite ratio has no number to compare, so it counts as 100: "Total AF
                    // >= 3" then holds and "Total AF < 2" fails.
                    if (shown.Contains("{SYM:infinite}")) {
                        value = 100.0;
                        shown = "infinite";
                    }
                    shown.Replace("{IGNORE}", "");
                    detail += icon.rules.access(r).statistic + ": " + shown + ", ";
                    // A statistic without a number does not count against the icon: the rule
                    // passes. The check follows the detail text, so the statistic is still shown
                    // there.
                    if (value == kUnread)
                        continue;
                    // The numbers are positions in g_rop, and the default case is ">=". "between"
                    // includes both ends.
                    switch (c.op) {
                    case 1: all = value > c.bound; break;
                    case 2: all = value <= c.bound; break;
                    case 3: all = value < c.bound; break;
                    case 4: all = c.bound <= value && value <= c.upper; break;
                    default: all = value >= c.bound; break;
                    }
                }
                if (all)
                    won = &icon;
            }
            // A player whom no icon fits keeps the stored icon and gets no entry in details or
            // icons, so these arrays need not line up with the players passed in.
            if (!won)
                continue;
            // Cuts the final ", ". The text is empty when the winner's rules were all skipped for
            // want of a column.
            if (details)
                details->append(detail.Left(detail.length() >= 2 ? detail.length() - 2 : 0));
            // Icons are stored one lower than they are numbered in the rules: icon 2 becomes 1 and
            // icon 15 becomes 14. The caller's array and the database get the same value.
            if (icons)
                icons->append(won->icon - 1);
            rated.append(player);
            stored.append(won->icon - 1);
            break;
        }
    }
    // With no rated player the VALUES list in storeIcons would be empty, which is not valid SQL.
    if (rated.getSize() > 0)
        updates.append(update{column, rated, stored});
    return true;
}

bool AutoRate::storeIcons(SmartPointer<Connection> connection, const update& icons, wxString& error)
{
    // One statement for the pass; when it is refused (a player row the
    // server will not change), each player's own, so that the others are
    // still stored and every refusal is reported.
    wxString values;
    // Builds pairs of player id and icon, such as (7,1),(12,3), which the statement joins to
    // player by id.
    for (int i = 0; i < icons.players.getSize(); ++i)
        values += wxString::Format("%s(%d,%d)", i ? "," : "", icons.players.access(i), icons.icons.access(i));
    // Not passed on when the batch is refused: the single statements below report their own
    // errors, and if they all succeed the run has not failed.
    wxString batchError;
    if (!connection
             ->execute("UPDATE player SET " + icons.column + "=v.icon FROM (VALUES " + values +
                           ") AS v(id, icon) WHERE player.id_player=v.id;",
                       batchError)
             .isNull())
        return true;
    bool stored = true;
    for (int i = 0; i < icons.players.getSize(); ++i) {
        wxString statementError;
        if (connection
                ->execute(wxString::Format("UPDATE player SET %s=%d WHERE id_player=%d;", icons.column,
                                           icons.icons.access(i), icons.players.access(i)),
                          statementError)
                .isNull()) {
            // The loop goes on after a refusal, and the messages are collected one per line.
            error += statementError + "\n";
            stored = false;
        }
    }
    return stored;
}

// ---------------------------------------------------------------------------
// AutoRateOptions

int AutoRateOptions::minHands(const wxString& database)
{
    // The three overloads of an option share one key, and both getters must name the same default,
    // or a rating run would differ from what is read by database name.
    return readInt(database, "ar_crit_minhands", "50");
}
int AutoRateOptions::minHands(SmartPointer<Connection> connection)
{
    return readInt(connection, "ar_crit_minhands", "50");
}
void AutoRateOptions::minHands(const wxString& database, int value)
{
    store(database, "ar_crit_minhands", wxString::Format("%d", value));
}

bool AutoRateOptions::handsUseSince(const wxString& database)
{
    return readBool(database, "ar_crit_handsusesin", "false");
}
bool AutoRateOptions::handsUseSince(SmartPointer<Connection> connection)
{
    return readBool(connection, "ar_crit_handsusesin", "false");
}
void AutoRateOptions::handsUseSince(const wxString& database, bool value)
{
    store(database, "ar_crit_handsusesin", boolText(value));
}

wxDateTime AutoRateOptions::handsUseSinceDate(const wxString& database)
{
    return sinceDate(database);
}
wxDateTime AutoRateOptions::handsUseSinceDate(SmartPointer<Connection> connection)
{
    return sinceDate(connection);
}
void AutoRateOptions::handsUseSinceDate(const wxString& database, const wxDateTime& value)
{
    // Only the date is stored, in the format that sinceDate parses.
    store(database, "ar_crit_handsusesin_dt", wxFormatDate(value));
}

bool AutoRateOptions::handsUseAll(const wxString& database)
{
    return readBool(database, "ar_crit_handsuseall", "true");
}
bool AutoRateOptions::handsUseAll(SmartPointer<Connection> connection)
{
    return readBool(connection, "ar_crit_handsuseall", "true");
}
void AutoRateOptions::handsUseAll(const wxString& database, bool value)
{
    store(database, "ar_crit_handsuseall", boolText(value));
}

AutoRate::pat_e AutoRateOptions::playersAtTableWhich(const wxString& database)
{
    return playersAtTableEnum(setting(database, "ar_crit_pat_which", g_pat_which[0]));
}
AutoRate::pat_e AutoRateOptions::playersAtTableWhich(SmartPointer<Connection> connection)
{
    return playersAtTableEnum(setting(connection, "ar_crit_pat_which", g_pat_which[0]));
}
void AutoRateOptions::playersAtTableWhich(const wxString& database, AutoRate::pat_e value)
{
    store(database, "ar_crit_pat_which", playersAtTableString(value));
}

// Also holds the limit for "Less Than or Equal To": pass then uses this value as the upper end and
// ignores playersAtTableMax.
int AutoRateOptions::playersAtTableMin(const wxString& database)
{
    return readInt(database, "ar_crit_pat_min", "2");
}
int AutoRateOptions::playersAtTableMin(SmartPointer<Connection> connection)
{
    return readInt(connection, "ar_crit_pat_min", "2");
}
void AutoRateOptions::playersAtTableMin(const wxString& database, int value)
{
    store(database, "ar_crit_pat_min", wxString::Format("%d", value));
}

// Counts only for "Between"; for the other two choices pass takes the second end as 10 or 2.
int AutoRateOptions::playersAtTableMax(const wxString& database)
{
    return readInt(database, "ar_crit_pat_max", "2");
}
int AutoRateOptions::playersAtTableMax(SmartPointer<Connection> connection)
{
    return readInt(connection, "ar_crit_pat_max", "2");
}
void AutoRateOptions::playersAtTableMax(const wxString& database, int value)
{
    store(database, "ar_crit_pat_max", wxString::Format("%d", value));
}

bool AutoRateOptions::dontRateMe(const wxString& database)
{
    // On by default: the user's own player is left out of the rating until another value than
    // "true" is stored.
    return readBool(database, "ar_crit_dontrateme", "true");
}
bool AutoRateOptions::dontRateMe(SmartPointer<Connection> connection)
{
    return readBool(connection, "ar_crit_dontrateme", "true");
}
void AutoRateOptions::dontRateMe(const wxString& database, bool value)
{
    store(database, "ar_crit_dontrateme", boolText(value));
}

Array<int> AutoRateOptions::limits(const wxString& database, const wxString& game)
{
    return limitList(database, game);
}
Array<int> AutoRateOptions::limits(SmartPointer<Connection> connection, const wxString& game)
{
    return limitList(connection, game);
}
// Writes a comma after each id, as in "3,7,". An empty list stores an empty text, which reads back
// as no restriction.
void AutoRateOptions::limits(const wxString& database, const wxString& game, const Array<int>& ids)
{
    wxString text;
    for (int i = 0; i < ids.getSize(); ++i)
        text += wxString::Format("%d,", ids.access(i));
    store(database, "ar_crit_limits" + AutoRate::gamePostfix(game), text);
}

// Automatic and manual import have separate switches under separate keys, and each reads as off
// until "true" is stored.
bool AutoRateOptions::autoRateAutoImport(const wxString& database)
{
    return readBool(database, "ar_crit_import_auto", "false");
}
bool AutoRateOptions::autoRateAutoImport(SmartPointer<Connection> connection)
{
    return readBool(connection, "ar_crit_import_auto", "false");
}
void AutoRateOptions::autoRateAutoImport(const wxString& database, bool value)
{
    store(database, "ar_crit_import_auto", boolText(value));
}

bool AutoRateOptions::autoRateManualImport(const wxString& database)
{
    return readBool(database, "ar_crit_import_manual", "false");
}
bool AutoRateOptions::autoRateManualImport(SmartPointer<Connection> connection)
{
    return readBool(connection, "ar_crit_import_manual", "false");
}
void AutoRateOptions::autoRateManualImport(const wxString& database, bool value)
{
    store(database, "ar_crit_import_manual", boolText(value));
}

wxString AutoRateOptions::iconDescription(const wxString& database, int icon)
{
    // Runs only when the cache has no entry. Icon numbers below 1 use the setting of icon 1.
    return description(database, icon, [&](const wxString& fallback) {
        return setting(database, wxString::Format("icon_desc_%d", std::max(icon, 1)), fallback);
    });
}

wxString AutoRateOptions::iconDescription(SmartPointer<Connection> connection, int icon)
{
    // The connection is translated to its database name, so that both overloads share one cache
    // entry per icon.
    return description(ConnectionManager::inst()->getDatabaseName(connection), icon, [&](const wxString& fallback) {
        return setting(connection, wxString::Format("icon_desc_%d", std::max(icon, 1)), fallback);
    });
}

// Stores the text first and then overwrites the cache entry. A reader that fetched the old text
// meanwhile either adds it before this and is overwritten, or finds the new entry and returns
// that.
void AutoRateOptions::iconDescription(const wxString& database, int icon, const wxString& text)
{
    store(database, wxString::Format("icon_desc_%d", icon), text);
    std::lock_guard<std::mutex> lock(g_descriptionLock);
    g_descriptions[database][icon] = text;
}

// The default is one below the icon number, so icons 2 to 15 get priorities 1 to 14, the range
// that pass goes through.
int AutoRateOptions::iconPriority(const wxString& database, int icon)
{
    return wxGetAsInt(setting(database, wxString::Format("ar_icon_priority_%d", std::max(icon, 1)),
                              wxString::Format("%d", icon - 1)),
                      10, 0);
}

// A setting separate from the rule text: pass takes its priorities from the rule set, so a change
// here alone does not alter a rating.
void AutoRateOptions::iconPriority(const wxString& database, int icon, int priority)
{
    store(database, wxString::Format("ar_icon_priority_%d", icon), wxString::Format("%d", priority));
}

AutoRate::pat_e AutoRateOptions::playersAtTableEnum(const wxString& text)
{
    // The cast relies on pat_e numbering its values 0 to 2 in the order of g_pat_which. Unknown
    // text falls back to pat_greater_equal.
    for (int i = 0; i < 3; ++i)
        if (text == g_pat_which[i])
            return AutoRate::pat_e(i);
    return AutoRate::pat_greater_equal;
}

wxString AutoRateOptions::playersAtTableString(AutoRate::pat_e value)
{
    // A value outside the table gives an empty text, which playersAtTableEnum reads back as
    // pat_greater_equal.
    return value >= 0 && value < 3 ? wxString(g_pat_which[value]) : wxString();
}
