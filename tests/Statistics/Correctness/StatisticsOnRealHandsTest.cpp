// The shipped statistics on real hands: every PokerStars and Full Tilt
// history of the fixtures (cash and tournaments) is imported, and a report
// of "Hands", "VP$IP", "PFR" and "Amount Won" per player and limit (blind
// level in tournaments), built from the shipped definitions and run on the
// hand tables, is compared with what the histories themselves say.
//
// The expectations owe nothing to the program's parsers: where a history
// has a .hp file (written by another program) its per-player VPIP, preflop
// raise and net are taken; otherwise the compact reading below counts them
// from the hand text: a player is dealt in when seated and not sitting out
// (in a tournament a player sitting out is dealt in all the same, one moved
// in "out of hand" is not; at a cash table one said to sit out is dealt in
// when he acts); VPIP when he calls, bets or raises before the flop (blinds
// and antes are not voluntary); PFR when he raises before the flop; amount
// won is what he collected (or cashed out) minus everything he put in, an
// uncalled bet returned taken off. Where a history leaves the uncalled bet
// unsaid, what was put in beyond the pot goes back to the biggest investor;
// the pot is at least what was collected plus the rake, because some
// exports give the pot after the rake.
//
// A hand found in two files counts once (the importer stores it once).
// Players are compared by name without letter case: the importer stores
// "player7" and "Player7" of one site as one player, and rows of the same
// name on two sites are added up on both sides.
//
// The statistics cache is not compared here: it is not built yet.
#include "PgSupport.h"

#include "FreshSettings.h"
#include "FixtureFiles.h"
#include "ManualImportRun.h"

#include "Foundation/BuildPaths.h"
#include "Foundation/TextUtil.h"
#include "Database/ConnectionManager.h"
#include "Query/Filter.h"
#include "Query/Query.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

const char kReport[] = "_check-real-hands";
const char kPlayerReport[] = "_check-real-hands-per-player";

// ---------------------------------------------------------------------------
// The compact reading of hand texts

// The file's text as UTF-8: UTF-16 by its byte-order mark, UTF-8 when it is
// valid UTF-8, else Windows-1252.
std::string decodedText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    wxString text;
    if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE)
        text = wxString(bytes.data() + 2, wxMBConvUTF16LE(), (bytes.size() - 2) & ~size_t(1));
    else if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFE && (unsigned char)bytes[1] == 0xFF)
        text = wxString(bytes.data() + 2, wxMBConvUTF16BE(), (bytes.size() - 2) & ~size_t(1));
    else {
        if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
            bytes.erase(0, 3);
        text = wxString::FromUTF8(bytes.data(), bytes.size());
        if (text.empty() && !bytes.empty())
            text = wxString(bytes.data(), wxCSConv(wxFONTENCODING_CP1252), bytes.size());
    }
    std::string out = text.utf8_string();
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    return out;
}

// Cents (or chips times 100) of the first amount in the text.
long amountIn(const std::string& text)
{
    static const std::regex number("([0-9][0-9,]*(?:\\.[0-9]+)?)");
    std::smatch m;
    if (!std::regex_search(text, m, number))
        return 0;
    std::string digits = m[1];
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    return std::lround(std::stod(digits) * 100.0);
}

struct PlayerHand
{
    bool vpip = false;
    bool pfr = false;
    long invested = 0;
    long collected = 0;
    long net() const { return collected - invested; }
};

struct TextHand
{
    int site = 0; // 100 PokerStars, 300 Full Tilt
    long long number = 0;
    std::map<std::string, PlayerHand> players; // those dealt in
};

// A seated player while his hand is read.
struct Seated
{
    bool out = false;   // said to be sitting out
    bool acted = false; // posted or acted all the same
    bool waiting = false; // seated but not dealt this hand
    PlayerHand hand;
};
using SeatMap = std::map<std::string, Seated>;

// The seated name that begins the line (followed by ": " on PokerStars, by a
// blank on Full Tilt); the longest wins, so that "Ann" never takes "Ann B".
std::string actor(const SeatMap& seats, const std::string& line, const std::string& after)
{
    std::string best;
    for (const auto& [name, seat] : seats)
        if (name.size() > best.size() && line.compare(0, name.size() + after.size(), name + after) == 0)
            best = name;
    return best;
}

// The amount after the first occurrence of the marker, or -1.
long amountAfter(const std::string& line, const std::string& marker)
{
    const size_t at = line.find(marker);
    return at == std::string::npos ? -1 : amountIn(line.substr(at + marker.size()));
}

// One hand, from its first line (already read) to the next hand's.
TextHand readHand(int site, long long number, const std::vector<std::string>& lines, bool tournament)
{
    static const std::regex seat("^Seat [0-9]+: (.+?) \\((?:[^()]*)\\)(.*)$");
    static const std::regex summarySeat("^Seat [0-9]+: (.+?) (?:\\((?:small blind|big blind|button)\\)|collected|folded|"
                                        "didn't|showed|mucked|is sitting|lost|won)");
    static const std::regex uncalled("^Uncalled bet (?:of )?\\(?([^ )]+)\\)? returned to (.+)$");
    const bool stars = site == 100;
    SeatMap seats;
    enum class Part { Seats, Preflop, Later, Summary } part = Part::Seats;
    std::map<std::string, long> committed; // this street, for "raises to"
    long collectedInBody = 0;
    std::smatch m;

    // Observed hands of old Full Tilt histories have no seat lines: the
    // summary names the players.
    bool seatLines = false;
    for (const std::string& line : lines) {
        if (line.rfind("*** ", 0) == 0)
            break;
        seatLines = seatLines || std::regex_match(line, seat);
    }
    if (!seatLines) {
        bool summary = false;
        for (const std::string& line : lines) {
            summary = summary || line.find("*** SUMMARY") == 0;
            if (summary && std::regex_search(line, m, summarySeat))
                seats[m[1]];
        }
    }

    for (const std::string& line : lines) {
        if (line.rfind("*** ", 0) == 0) {
            // The blinds posted before the hole cards count toward the
            // first round's raises; every later street starts afresh.
            if (line.find("HOLE CARDS") != std::string::npos) {
                part = Part::Preflop;
            } else if (line.find("SUMMARY") != std::string::npos) {
                part = Part::Summary;
            } else if (line.find("FLOP") != std::string::npos || line.find("TURN") != std::string::npos ||
                       line.find("RIVER") != std::string::npos) {
                part = Part::Later;
                committed.clear();
            }
            continue;
        }
        if (part == Part::Summary) {
            if (line.rfind("Total pot ", 0) == 0 && !seats.empty()) {
                // Older histories leave the uncalled part of the last bet
                // unsaid: what was put in beyond the pot goes back to the
                // player who put in most. Some exports give the pot after
                // the rake, so the pot is at least what was collected plus
                // the rake.
                long in = 0, collected = 0;
                Seated* most = nullptr;
                for (auto& [name, s] : seats) {
                    in += s.hand.invested;
                    collected += s.hand.collected;
                    if (!most || s.hand.invested > most->hand.invested)
                        most = &s;
                }
                const long rake = std::max(0L, amountAfter(line, "Rake "));
                const long excess = in - std::max(amountIn(line), collected + rake);
                if (excess > 0)
                    most->hand.invested -= excess;
                continue;
            }
            if (line.rfind("Seat ", 0) != 0)
                continue;
            const std::string rest = line.substr(line.find(": ") + 2);
            const std::string name = actor(seats, rest, " ");
            if (name.empty())
                continue;
            if (rest.find(" is sitting out") != std::string::npos)
                seats[name].out = true;
            // A walk on Full Tilt, or a showdown of all-in players in some of
            // its histories, says what the winner took only here.
            if (!stars && collectedInBody == 0)
                for (const char* took : {" collected (", " won ("})
                    if (amountAfter(rest, took) >= 0)
                        seats[name].hand.collected += amountAfter(rest, took);
            continue;
        }
        if (part == Part::Seats && std::regex_match(line, m, seat)) {
            // A player moved in from another table may wait for the next hand.
            seats[m[1]].out = std::string(m[2]).find("sitting out") != std::string::npos;
            seats[m[1]].waiting = std::string(m[2]).find("out of hand") != std::string::npos;
            continue;
        }
        // Returned and collected amounts name the player at the end.
        if (std::regex_match(line, m, uncalled)) {
            auto p = seats.find(m[2]);
            if (p != seats.end())
                p->second.hand.invested -= amountIn(m[1]);
            continue;
        }
        const std::string name = actor(seats, line, stars ? ": " : " ");
        if (name.empty()) {
            if (stars) {
                // "Name collected $5 from pot" has no colon after the name.
                const std::string who = actor(seats, line, " collected ");
                if (!who.empty()) {
                    const long amount = amountIn(line.substr(who.size() + 11));
                    seats[who].hand.collected += amount;
                    collectedInBody += amount;
                }
                // A player who cashed out the hand receives the cash-out.
                const std::string out = actor(seats, line, " cashed out the hand for ");
                if (!out.empty())
                    seats[out].hand.collected += amountIn(line.substr(out.size() + 25));
            }
            continue;
        }
        Seated& s = seats[name];
        PlayerHand& p = s.hand;
        const std::string rest = line.substr(name.size() + (stars ? 2 : 1));
        auto starts = [&](const char* verb) { return rest.rfind(verb, 0) == 0; };
        if (starts("posts") || starts("antes") || starts("calls") || starts("bets") || starts("raises") ||
            starts("folds") || starts("checks"))
            s.acted = true;
        if (!stars && (starts("wins ") || starts("ties for "))) {
            const size_t open = rest.find('(');
            if (open != std::string::npos) {
                const long amount = amountIn(rest.substr(open));
                p.collected += amount;
                collectedInBody += amount;
            }
        } else if (starts("posts") || starts("antes")) {
            const long amount = amountIn(rest);
            p.invested += amount;
            if (rest.find("ante") == std::string::npos && rest.find("dead") == std::string::npos)
                committed[name] += amount;
        } else if (starts("calls") || starts("bets")) {
            const long amount = amountIn(rest);
            p.invested += amount;
            committed[name] += amount;
            if (part == Part::Preflop)
                p.vpip = true;
        } else if (starts("raises")) {
            const size_t to = rest.find(" to ");
            const long total = amountIn(to == std::string::npos ? rest : rest.substr(to + 4));
            p.invested += total - committed[name];
            committed[name] = total;
            if (part == Part::Preflop)
                p.vpip = p.pfr = true;
        }
    }

    // In a tournament a player sitting out is still dealt in (his blinds
    // and antes are taken and his hand folded); at a cash table he is
    // dealt in only when he plays all the same. One who waits "out of
    // hand" is not dealt in.
    TextHand hand;
    hand.site = site;
    hand.number = number;
    for (const auto& [name, s] : seats)
        if (s.acted || (!s.waiting && (tournament || !s.out)))
            hand.players[name] = s.hand;
    return hand;
}

std::vector<TextHand> readHands(const std::string& path)
{
    // Some exports write the first line in capitals; a history may go on
    // with the next hand inside the line where a hand was cut off.
    static const std::regex starsStart("PokerStars (?:Hand|Game|Zoom Hand) #([0-9]+):", std::regex::icase);
    static const std::regex tiltStart("Full ?Tilt ?Poker (?:Game|Hand) #([0-9]+):", std::regex::icase);
    const bool tournament = path.find("/tour/") != std::string::npos;
    std::vector<TextHand> hands;
    std::istringstream in(decodedText(path));
    std::string line;
    int site = 0;
    long long number = 0;
    std::vector<std::string> lines;
    auto finish = [&] {
        if (site != 0)
            hands.push_back(readHand(site, number, lines, tournament));
        lines.clear();
    };
    while (std::getline(in, line)) {
        std::smatch m;
        const bool stars = std::regex_search(line, m, starsStart);
        if (stars || std::regex_search(line, m, tiltStart)) {
            if (m.position(0) > 0 && site != 0)
                lines.push_back(line.substr(0, m.position(0)));
            finish();
            site = stars ? 100 : 300;
            number = std::stoll(m[1]);
            continue;
        }
        if (site != 0)
            lines.push_back(line);
    }
    finish();
    return hands;
}

// The players of a .hp file (another program's expectations): VPIP,
// preflop raise and net in cents.
std::map<std::string, PlayerHand> expectationFile(const std::string& path)
{
    std::map<std::string, PlayerHand> players;
    std::istringstream in(decodedText(path));
    static const std::regex player("^\\{?\\s*u?'((?:[^'\\\\]|\\\\.)*)': \\{");
    static const std::regex field("'(street0VPI|street0Aggr|totalProfit)': (True|False|-?[0-9]+)");
    std::string line, name;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, player)) {
            // \xNN escapes are Latin-1 characters.
            std::string raw = m[1];
            name.clear();
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x') {
                    name += wxString((wxChar)std::stoi(raw.substr(i + 2, 2), nullptr, 16)).utf8_string();
                    i += 3;
                } else if (raw[i] == '\\' && i + 1 < raw.size()) {
                    name += raw[++i];
                } else {
                    name += raw[i];
                }
            }
            players[name];
        }
        for (auto it = std::sregex_iterator(line.begin(), line.end(), field); it != std::sregex_iterator(); ++it) {
            const std::string key = (*it)[1], value = (*it)[2];
            if (key == "street0VPI")
                players[name].vpip = value == "True";
            else if (key == "street0Aggr")
                players[name].pfr = value == "True";
            else
                players[name].collected = std::stol(value);
        }
    }
    return players;
}

// ---------------------------------------------------------------------------

struct Totals
{
    long hands = 0;
    long vpip = 0;
    long pfr = 0;
    long won = 0; // cents
    bool operator==(const Totals& o) const
    {
        return hands == o.hands && vpip == o.vpip && pfr == o.pfr && won == o.won;
    }
};

std::string text(const Totals& t)
{
    return "hands " + std::to_string(t.hands) + ", vpip " + std::to_string(t.vpip) + ", pfr " +
           std::to_string(t.pfr) + ", won " + std::to_string(t.won);
}

// A site's player names are one name whatever their letter case ("player7"
// and "Player7" of two histories are one player, stored under the spelling
// met first).
std::string folded(const std::string& name)
{
    return wxString::FromUTF8(name).Lower().utf8_string();
}

// Section, player (folded), limit.
using Key = std::tuple<std::string, std::string, std::string>;

class StatisticsOnRealHands : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_FIXTURES();
        VLTEST_REQUIRE_PG();
        registerSiteInterfaces();
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("RealHands", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        m_active = true;
    }
    void TearDown() override
    {
        if (m_active) {
            ImportManual::inst()->stopImport();
            vltest::waitForManualImport(600000);
            ConnectionManager::inst()->clearConnections(true);
        }
        const wxString reports = Options::getConfigDirectory() + "/ReportsCustomized.vl3";
        if (wxFileExists(reports))
            wxRemoveFile(reports);
        m_db.reset();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
    }

    // Every PokerStars and Full Tilt history of the fixtures, imported.
    Array<wxString> importFixtures()
    {
        Array<wxString> files = vltest::fixtureTextFiles({"cash/Stars", "tour/Stars", "cash/FTP", "tour/FTP"});
        EXPECT_GT(files.getSize(), 0);
        EXPECT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        EXPECT_TRUE(vltest::waitForManualImport(1200000));
        return files;
    }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    wxString m_previous;
    bool m_active = false;
};

// The times a percentage counted, from its "times/opportunities" detail.
long times(Query& query, int col)
{
    const std::string detail = query.getPercentDetails(col).utf8_string();
    EXPECT_NE(detail.find('/'), std::string::npos) << detail;
    return std::stol(detail.substr(0, detail.find('/')));
}

} // namespace

TEST_F(StatisticsOnRealHands, HandsVpipPfrAndAmountWonMatchTheHistories)
{
    const Array<wxString> files = importFixtures();
    ASSERT_FALSE(HasFailure());

    // Where each stored hand went: its section and its limit or level.
    std::map<std::pair<int, long long>, std::pair<std::string, std::string>> stored;
    {
        const std::string sql =
            "SELECT h.id_site || ' ' || h.hand_no || '|Holdem Cash Player Statistics|' || l.limit_name FROM "
            "holdem_hand_summary h JOIN holdem_limit l USING (id_limit) UNION ALL "
            "SELECT h.id_site || ' ' || h.hand_no || '|Omaha Cash Player Statistics|' || l.limit_name FROM "
            "omaha_hand_summary h JOIN omaha_limit l USING (id_limit) UNION ALL "
            "SELECT h.id_site || ' ' || h.hand_no || '|Holdem Tournament Player Statistics|' || b.blinds_name FROM "
            "tourney_holdem_hand_summary h JOIN tourney_holdem_blinds b USING (id_blinds) UNION ALL "
            "SELECT h.id_site || ' ' || h.hand_no || '|Omaha Tournament Player Statistics|' || b.blinds_name FROM "
            "tourney_omaha_hand_summary h JOIN tourney_omaha_blinds b USING (id_blinds)";
        const std::string all = m_db->scalar("SELECT string_agg(x, E'\\n') FROM (" + sql + ") AS t(x)");
        std::istringstream rows(all);
        std::string row;
        while (std::getline(rows, row)) {
            const size_t a = row.find('|'), b = row.find('|', a + 1);
            std::istringstream key(row.substr(0, a));
            int site = 0;
            long long number = 0;
            key >> site >> number;
            stored[{site, number}] = {row.substr(a + 1, b - a - 1), row.substr(b + 1)};
        }
    }
    ASSERT_GT(stored.size(), 100u);

    // The expectations, hand by hand (with the file each hand came from).
    std::map<Key, Totals> expected;
    std::set<std::pair<int, long long>> counted;
    std::vector<std::pair<std::string, TextHand>> considered;
    int fromExpectationFiles = 0, fromText = 0;
    for (int i = 0; i < files.getSize(); ++i) {
        const std::string path = files.access(i).utf8_string();
        std::vector<TextHand> hands = readHands(path);
        if (hands.size() == 1 && wxFileExists(files.access(i) + ".hp")) {
            // The players dealt in are those of the text (the .hp files
            // also list seated players who sat the hand out).
            const std::map<std::string, PlayerHand> hp = expectationFile(path + ".hp");
            for (auto& [name, p] : hands[0].players) {
                auto known = hp.find(name);
                if (known != hp.end())
                    p = known->second;
            }
            ++fromExpectationFiles;
        } else {
            fromText += int(hands.size());
        }
        for (const TextHand& hand : hands) {
            auto where = stored.find({hand.site, hand.number});
            if (where == stored.end())
                continue; // not stored: the parser refused it
            if (!counted.insert({hand.site, hand.number}).second)
                continue; // a hand met again in another file is stored once
            considered.emplace_back(path, hand);
            for (const auto& [name, p] : hand.players) {
                Totals& t = expected[{where->second.first, folded(name), where->second.second}];
                ++t.hands;
                t.vpip += p.vpip;
                t.pfr += p.pfr;
                t.won += p.net();
            }
        }
    }
    if (getenv("VL_DEBUG_HANDS")) {
        // Every stored player of every hand, in one statement: site, hand
        // number and lower-case name, then net in cents, VPIP and PFR.
        std::string sql;
        for (const char* f : {"holdem_", "omaha_", "tourney_holdem_", "tourney_omaha_"})
            sql += std::string(sql.empty() ? "" : " UNION ALL ") +
                   "SELECT h.id_site || ' ' || h.hand_no || ' ' || lower(p.player_name) || '|' || "
                   "round(s.amt_won * 100) || ' ' || s.flg_vpip || ' ' || (s.cnt_p_raise > 0) FROM " +
                   f + "hand_player_statistics s JOIN " + f +
                   "hand_summary h USING (id_hand) JOIN player p ON p.id_player = s.id_player";
        std::map<std::string, std::string> got;
        std::istringstream rows(m_db->scalar("SELECT string_agg(x, E'\\n') FROM (" + sql + ") AS t(x)"));
        for (std::string row; std::getline(rows, row);)
            got[row.substr(0, row.rfind('|'))] = row.substr(row.rfind('|') + 1);
        for (const auto& [path, hand] : considered) {
            const std::string prefix = std::to_string(hand.site) + " " + std::to_string(hand.number) + " ";
            for (const auto& [name, p] : hand.players) {
                auto have = got.find(prefix + folded(name));
                const std::string want =
                    std::to_string(p.net()) + " " + (p.vpip ? "true" : "false") + " " + (p.pfr ? "true" : "false");
                const std::string inDb = have == got.end() ? "(not stored)" : have->second;
                if (inDb != want)
                    printf("%s #%lld %s: want %s got %s\n", path.c_str(), hand.number, name.c_str(), want.c_str(),
                           inDb.c_str());
            }
            for (auto it = got.lower_bound(prefix); it != got.end() && it->first.rfind(prefix, 0) == 0; ++it) {
                bool known = false;
                for (const auto& [name, p] : hand.players)
                    known = known || prefix + folded(name) == it->first;
                if (!known)
                    printf("%s #%lld %s: stored only, %s\n", path.c_str(), hand.number,
                           it->first.substr(prefix.size()).c_str(), it->second.c_str());
            }
        }
        fflush(stdout);
    }
    EXPECT_GT(fromExpectationFiles, 0);
    EXPECT_GT(fromText, 0);

    // The report, from the hand tables.
    StatManager stats;
    stats.loadStats();
    Array<wxString> sections;
    for (const char* s : {"Holdem Cash Player Statistics", "Holdem Tournament Player Statistics",
                          "Omaha Cash Player Statistics", "Omaha Tournament Player Statistics"})
        sections.append(s);
    // A cache rebuilt from the imported hands, for the cached run below (a
    // rebuild that changes the tables reloads the definitions, so it comes
    // before the report is added).
    {
        wxString error;
        SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(m_name, error, true);
        ASSERT_FALSE(connection.isNull()) << error;
        ASSERT_TRUE(stats.cacheUpdate(connection, error, true, true)) << error;
        for (const char* kind : {"holdem", "tourney_holdem"})
            EXPECT_EQ(m_db->scalar(std::string("SELECT setting_value FROM settings WHERE setting_name='cache_update:") +
                                   kind + "'"),
                      m_db->scalar(std::string("SELECT max(id_hand) FROM ") + kind + "_hand_summary"))
                << kind;
    }
    // One report per player and limit, and one per player only: the cache
    // keeps limit ids, not the limit's name, so only the second has a form
    // that reads the cache.
    for (const bool byLimit : {true, false}) {
        Array<wxString> columns;
        for (const char* stat : {"Player", "Limit", "Hands", "VP$IP", "PFR", "Amount Won"})
            if (byLimit || std::string(stat) != "Limit")
                columns.append(stat);
        for (int s = 0; s < sections.getSize(); ++s)
            stats.addReport(sections.access(s), byLimit ? kReport : kPlayerReport, "", columns, Array<wxString>(),
                            false, Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), false, "",
                            false);
    }
    // A report of every section, from the hand tables alone or through the
    // statistics cache (the cached sums plus the hands above its progress).
    auto runReport = [&](const char* report, bool allowCache, std::map<Key, Totals>& actual) {
        const bool byLimit = report == std::string(kReport);
        const int first = byLimit ? 2 : 1;
        for (int s = 0; s < sections.getSize(); ++s) {
            Query query(sections.access(s), report, false, &stats);
            query.setAllowCache(allowCache);
            if (allowCache) {
                EXPECT_FALSE(query.getCacheSql().empty()) << sections.access(s);
            }
            Filter none;
            wxString error;
            ASSERT_TRUE(query.execute(m_name, Array<wxString>(), none, error)) << error;
            while (query.next()) {
                Totals t;
                t.hands = std::stol(query.getString(first).utf8_string());
                t.vpip = times(query, first + 1);
                t.pfr = times(query, first + 2);
                t.won = std::lround(query.getDouble(first + 3) * 100.0);
                // Names that differ only in letter case (players of two
                // sites) are separate rows: add them up like the expectations.
                Totals& sum = actual[{sections.access(s).utf8_string(), folded(query.getString(0).utf8_string()),
                                      byLimit ? query.getString(1).utf8_string() : std::string()}];
                sum.hands += t.hands;
                sum.vpip += t.vpip;
                sum.pfr += t.pfr;
                sum.won += t.won;
            }
        }
    };
    std::map<Key, Totals> actual;
    runReport(kReport, false, actual);
    ASSERT_FALSE(HasFatalFailure());

    // Per player, through the cache, as from the hand tables summed over
    // the limits.
    std::map<Key, Totals> perPlayer, cached;
    for (const auto& [key, have] : actual) {
        Totals& sum = perPlayer[{std::get<0>(key), std::get<1>(key), std::string()}];
        sum.hands += have.hands;
        sum.vpip += have.vpip;
        sum.pfr += have.pfr;
        sum.won += have.won;
    }
    runReport(kPlayerReport, true, cached);
    for (const auto& [key, have] : cached) {
        auto plain = perPlayer.find(key);
        if (plain == perPlayer.end() || !(plain->second == have))
            ADD_FAILURE() << std::get<0>(key) << " / " << std::get<1>(key) << " / " << std::get<2>(key)
                          << ": cached " << text(have) << "; hand tables "
                          << (plain == perPlayer.end() ? std::string("(none)") : text(plain->second));
    }
    for (const auto& [key, want] : perPlayer)
        if (cached.find(key) == cached.end())
            ADD_FAILURE() << std::get<0>(key) << " / " << std::get<1>(key) << " / " << std::get<2>(key)
                          << ": missing from the cached report; hand tables " << text(want);

    int compared = 0, differing = 0;
    std::string report;
    for (const auto& [key, want] : expected) {
        auto got = actual.find(key);
        const Totals have = got == actual.end() ? Totals() : got->second;
        ++compared;
        if (!(have == want)) {
            ++differing;
            if (differing <= 40)
                report += std::get<0>(key) + " / " + std::get<1>(key) + " / " + std::get<2>(key) + ": expected " +
                          text(want) + "; report " + text(have) + "\n";
        }
    }
    for (const auto& [key, have] : actual)
        if (expected.find(key) == expected.end()) {
            ++differing;
            if (differing <= 40)
                report += std::get<0>(key) + " / " + std::get<1>(key) + " / " + std::get<2>(key) +
                          ": not in the histories; report " + text(have) + "\n";
        }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(differing, 0) << report;
}

// The all-in expected winnings of every hand row of the four hand sections.
// They owe nothing to the program where they can be checked without it:
// an expectation never loses more than the player put in nor wins more than
// the rest of the pot (both read from the hand text), and within a hand the
// expectations only share the pot out differently, so that where a hand was
// valued by its equity the players' expectations add up to what they won
// together. Rows valued by their equity must exist, and the big-blind form
// is the same amount in big blinds.
TEST_F(StatisticsOnRealHands, AllInExpectedWinningsShareEachPotOut)
{
    const Array<wxString> files = importFixtures();
    ASSERT_FALSE(HasFailure());

    // The hands as the compact reading sees them, by site and number.
    std::map<std::pair<int, long long>, TextHand> read;
    for (int i = 0; i < files.getSize(); ++i)
        for (TextHand& hand : readHands(files.access(i).utf8_string()))
            read.emplace(std::make_pair(hand.site, hand.number), std::move(hand));

    StatManager stats;
    stats.loadStats();
    struct Row
    {
        std::string player;
        double won = 0, bbWon = 0, expected = 0, expectedBB = 0, bb = 0;
    };
    int valued = 0, checkedHands = 0;
    std::string failures;
    auto fail = [&](const std::string& what) {
        if (std::count(failures.begin(), failures.end(), '\n') < 40)
            failures += what + "\n";
    };
    for (const char* section : {"Holdem Cash Hand", "Holdem Tournament Hand", "Omaha Cash Hand",
                                "Omaha Tournament Hand"}) {
        const bool tournament = std::string(section).find("Tournament") != std::string::npos;
        // The test's own statistics for the row's hand and player.
        stats.addStat(section, "_T_Site", "", "Site", "id_site", "", "", 0, 0, false, true);
        stats.addStat(section, "_T_Number", "", "Number", "hand_no", "", "", 0, 0, false, true);
        stats.addStat(section, "_T_Player", "", "Player", "str_player_name", "", "", 0, 0, false, true);
        stats.addStat(section, "_T_BB", "", "BB", "amt_bb", "", "", 0, 0, false, true);
        Array<wxString> columns;
        for (const char* stat : {"_T_Site", "_T_Number", "_T_Player", "_T_BB", "Amount Won", "BB Won",
                                 tournament ? "_EquityAllIn" : "_EquityAllInCurrency", "_EquityAllInBB"})
            columns.append(stat);
        stats.addReport(section, "_check-allin-ev", "", columns, Array<wxString>(), false,
                        Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), false, "", false);
        Query query(section, "_check-allin-ev", false, &stats);
        Filter none;
        wxString error;
        ASSERT_TRUE(query.execute(m_name, Array<wxString>(), none, error)) << section << ": " << error;
        std::map<std::pair<int, long long>, std::vector<Row>> hands;
        while (query.next()) {
            Row row;
            row.player = query.getString(2).utf8_string();
            row.bb = query.getDouble(3);
            row.won = query.getDouble(4);
            row.bbWon = query.getDouble(5);
            row.expected = query.getDouble(6);
            row.expectedBB = query.getDouble(7);
            hands[{int(query.getDouble(0)), std::stoll(query.getString(1).utf8_string())}].push_back(row);
        }
        ASSERT_FALSE(hands.empty()) << section;

        for (const auto& [key, rows] : hands) {
            const std::string where = std::string(section) + " #" + std::to_string(key.second);
            auto text = read.find(key);
            if (text == read.end()) {
                fail(where + ": not found in the histories");
                continue;
            }
            long pot = 0;
            for (const auto& [name, p] : text->second.players)
                pot += p.invested;
            // Equities before the river are sampled (10,000 deals), so two
            // evaluations of one row, and the players of one hand, differ
            // by up to about one per cent of the pot: allow four.
            const double noise = 0.04 * double(pot) / 100.0 + 0.01;
            double won = 0, expected = 0;
            bool byEquity = false, respelled = false;
            for (const Row& row : rows) {
                won += row.won;
                expected += row.expected;
                const bool differs = std::fabs(row.expected - row.won) > 0.005;
                byEquity = byEquity || differs;
                valued += differs;
                // The same amount in big blinds ("/" gives 0 for no blind),
                // up to the sampling of the two evaluations.
                if (row.bb > 0 && std::fabs(row.expectedBB * row.bb - row.expected) > noise)
                    fail(where + " " + row.player + ": " + std::to_string(row.expectedBB) + " BB for " +
                         std::to_string(row.expected));
                if (!differs && std::fabs(row.expectedBB - row.bbWon) > 0.005)
                    fail(where + " " + row.player + ": BB form " + std::to_string(row.expectedBB) + ", BB won " +
                         std::to_string(row.bbWon));
                long invested = -1;
                for (const auto& [name, p] : text->second.players)
                    if (folded(name) == folded(row.player)) {
                        invested = p.invested;
                        respelled = respelled || name != row.player;
                    }
                if (invested < 0) {
                    fail(where + " " + row.player + ": not dealt in by the reading");
                    continue;
                }
                const long cents = std::lround(row.expected * 100.0);
                if (cents < -invested - 1 || cents > pot - invested + 1)
                    fail(where + " " + row.player + ": expects " + std::to_string(cents) + " with " +
                         std::to_string(invested) + " put into a pot of " + std::to_string(pot));
            }
            // A hand where a player cashed out pays more than its pot (the
            // cash-out comes from outside it): nothing adds up there. A
            // player stored under another spelling of his name ("player7"
            // met first, "Player7" in this hand) is not found in the hand
            // again, so his row keeps what he won: such hands are left out.
            if (byEquity && won < 0.005 && !respelled) {
                ++checkedHands;
                if (std::fabs(expected - won) > noise + 0.01 * double(rows.size())) {
                    std::string detail;
                    for (const Row& row : rows)
                        detail += " [" + row.player + " won " + std::to_string(row.won) + " ev " +
                                  std::to_string(row.expected) + "]";
                    fail(where + ": the expectations add up to " + std::to_string(expected) + ", the winnings to " +
                         std::to_string(won) + "; pot " + std::to_string(pot) + detail);
                }
            }
        }
    }
    EXPECT_GT(valued, 0) << "no row was valued by its all-in equity";
    EXPECT_GT(checkedHands, 0);
    EXPECT_TRUE(failures.empty()) << failures;
    printf("all-in rows valued by equity: %d in %d hands\n", valued, checkedHands);
}

// Every report of every section reads the hand summary only when one of its
// columns or a filter does. Its rows are the same as when the summary is
// joined all the same (the form in which a filter that reads it runs), for
// the player with the most hands where a report is of one player.
TEST_F(StatisticsOnRealHands, ReportsWithoutTheUnreadHandSummaryGiveTheSameRows)
{
    importFixtures();
    ASSERT_FALSE(HasFailure());
    StatManager stats;
    stats.loadStats();
    wxString error;
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(m_name, error, true);
    ASSERT_FALSE(connection.isNull()) << error;

    // Every row of a statement, each as its columns' texts, sorted.
    auto rowsOf = [&](const wxString& sql) {
        std::vector<std::string> rows;
        wxString failure;
        SmartPointer<ResultSet> result = connection->execute(sql, failure);
        EXPECT_FALSE(result.isNull()) << failure << "\n" << sql;
        if (result.isNull())
            return rows;
        while (result->next()) {
            std::string row;
            for (int c = 0; c < result->getColumnCount(); ++c)
                row += result->getString(c).utf8_string() + "|";
            rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // The optional summary of a statement over the players' hand rows: its
    // entry in FROM and its condition, each between a pair of markers.
    const std::regex optionalSummary("\\{FILTERREQ:([a-z_]*hand_summary)\\}(\\1,|  ?AND \\(\\1\\.id_hand = "
                                     "[a-z_]*\\.id_hand\\))\\{FILTERREQ:\\1\\}");
    int compared = 0, withRows = 0;
    const Array<wxString> sections = stats.getSections();
    for (int s = 0; s < sections.getSize(); ++s) {
        const wxString& section = sections.access(s);
        const wxString prefix = wxString(section.Contains("Tournament") ? "tourney_" : "") +
                                (section.StartsWith("Omaha") ? "omaha" : "holdem");
        const std::string busiest =
            m_db->scalar("SELECT coalesce((SELECT id_player FROM " + prefix.utf8_string() +
                         "_hand_player_statistics GROUP BY id_player ORDER BY count(*) DESC, id_player LIMIT 1), 0)");
        const Array<wxString> reports = stats.getReports(section);
        for (int r = 0; r < reports.getSize(); ++r) {
            Query query(section, reports.access(r), false, &stats);
            const std::string raw = query.getSql().utf8_string();
            // The summary kept: its optional entry and condition made fixed.
            if (std::distance(std::sregex_iterator(raw.begin(), raw.end(), optionalSummary), std::sregex_iterator()) != 2)
                continue;
            const std::string joined = std::regex_replace(raw, optionalSummary, "$2");
            SCOPED_TRACE(section.utf8_string() + " / " + reports.access(r).utf8_string());
            auto statement = [&](const std::string& text) {
                bool useCache = false;
                wxString sql = query.applyFilters(wxString::FromUTF8(text), wxString(), useCache, Filter(), wxString());
                sql = wxReplace(sql, "{1}", wxString::FromUTF8(busiest));
                return connection->fix(Query::fillCacheProgress(sql, *connection));
            };
            const wxString without = statement(raw), with = statement(joined);
            EXPECT_EQ(without.Find(prefix + "_hand_summary,"), wxNOT_FOUND) << without;
            EXPECT_NE(with.Find(prefix + "_hand_summary"), wxNOT_FOUND) << with;
            const std::vector<std::string> rows = rowsOf(without);
            EXPECT_EQ(rows, rowsOf(with));
            ++compared;
            withRows += rows.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(compared, 10);
    EXPECT_GT(withRows, compared / 2);
}
