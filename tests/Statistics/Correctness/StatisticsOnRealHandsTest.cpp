// The shipped statistics on real hands: every PokerStars and Full Tilt
// history of the fixtures (cash and tournaments) is imported, and a report
// of "Hands", "VP$IP", "PFR" and "Amount Won" per player and limit (blind
// level in tournaments), built from the shipped definitions and run on the
// hand tables, is compared with what the histories themselves say.
//
// The expectations owe nothing to the program's parsers: where a history
// has a .hp file (written by another program) its per-player VPIP, preflop
// raise and net are taken; otherwise the compact reading below counts them
// from the hand text: a player is dealt in when seated and not sitting out;
// VPIP when he calls, bets or raises before the flop (blinds and antes are
// not voluntary); PFR when he raises before the flop; amount won is what he
// collected minus everything he put in, an uncalled bet returned taken off.
//
// The statistics cache is not compared here: it is not built yet.
#include "PgSupport.h"

#include "FreshSettings.h"
#include "ManualImportRun.h"

#include "Foundation/BuildPaths.h"
#include "Database/ConnectionManager.h"
#include "Database/Filter.h"
#include "Database/Query.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Serialize.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

const char kReport[] = "_check-real-hands";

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
    std::map<std::string, PlayerHand> players;
};

// The seated name that begins the line (followed by ": " on PokerStars, by a
// blank on Full Tilt); the longest wins, so that "Ann" never takes "Ann B".
std::string actor(const std::map<std::string, PlayerHand>& players, const std::string& line, const std::string& after)
{
    std::string best;
    for (const auto& [name, p] : players)
        if (name.size() > best.size() && line.compare(0, name.size() + after.size(), name + after) == 0)
            best = name;
    return best;
}

std::vector<TextHand> readHands(const std::string& path)
{
    static const std::regex starsStart("^PokerStars (?:Hand|Game|Zoom Hand) #([0-9]+):");
    static const std::regex tiltStart("^Full ?Tilt ?Poker (?:Game|Hand) #([0-9]+):");
    static const std::regex seat("^Seat [0-9]+: (.+?) \\((?:[^()]*)\\)(.*)$");
    std::vector<TextHand> hands;
    std::istringstream in(decodedText(path));
    std::string line;
    TextHand* hand = nullptr;
    enum class Part { Seats, Preflop, Later, Summary } part = Part::Seats;
    std::map<std::string, long> committed; // this street, for "raises to"
    while (std::getline(in, line)) {
        std::smatch m;
        const bool stars = std::regex_search(line, m, starsStart);
        if (stars || std::regex_search(line, m, tiltStart)) {
            hands.emplace_back();
            hand = &hands.back();
            hand->site = stars ? 100 : 300;
            hand->number = std::stoll(m[1]);
            part = Part::Seats;
            committed.clear();
            continue;
        }
        if (!hand)
            continue;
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
            // Older histories leave the uncalled part of the last bet
            // unsaid: what was put in beyond the pot goes back to the
            // player who put in most.
            if (line.rfind("Total pot ", 0) == 0 && !hand->players.empty()) {
                long in = 0;
                PlayerHand* most = nullptr;
                for (auto& [name, p] : hand->players) {
                    in += p.invested;
                    if (!most || p.invested > most->invested)
                        most = &p;
                }
                const long excess = in - amountIn(line);
                if (excess > 0)
                    most->invested -= excess;
            }
            continue;
        }
        if (part == Part::Seats && std::regex_match(line, m, seat)) {
            if (std::string(m[2]).find("sitting out") == std::string::npos)
                hand->players[m[1]] = PlayerHand();
            continue;
        }
        const bool isStars = hand->site == 100;
        // Returned and collected amounts name the player at the end.
        static const std::regex uncalled("^Uncalled bet (?:of )?\\(?([^ )]+)\\)? returned to (.+)$");
        if (std::regex_match(line, m, uncalled)) {
            auto p = hand->players.find(m[2]);
            if (p != hand->players.end())
                p->second.invested -= amountIn(m[1]);
            continue;
        }
        const std::string name = actor(hand->players, line, isStars ? ": " : " ");
        if (name.empty()) {
            if (isStars) {
                // "Name collected $5 from pot" has no colon after the name.
                const std::string who = actor(hand->players, line, " collected ");
                if (!who.empty())
                    hand->players[who].collected += amountIn(line.substr(who.size() + 11));
                // A player who cashed out the hand receives the cash-out.
                const std::string out = actor(hand->players, line, " cashed out the hand for ");
                if (!out.empty())
                    hand->players[out].collected += amountIn(line.substr(out.size() + 25));
            }
            continue;
        }
        PlayerHand& p = hand->players[name];
        const std::string rest = line.substr(name.size() + (isStars ? 2 : 1));
        auto starts = [&](const char* verb) { return rest.rfind(verb, 0) == 0; };
        if (!isStars && (starts("wins ") || starts("ties for "))) {
            const size_t open = rest.find('(');
            if (open != std::string::npos)
                p.collected += amountIn(rest.substr(open));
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

    // The report of the four player sections, in the user's report file.
    void writeReport(const Array<wxString>& sections)
    {
        Array<StatManager::st_section> custom;
        for (int s = 0; s < sections.getSize(); ++s) {
            StatManager::st_section section;
            section.name = sections.access(s);
            StatManager::st_report r;
            r.section = section.name;
            r.name = kReport;
            r.summary = false;
            for (const char* stat : {"Player", "Limit", "Hands", "VP$IP", "PFR", "Amount Won"})
                r.stats.append(stat);
            section.reports.append(r);
            custom.append(section);
        }
        wxSerialize ar(1003);
        StatManager::serializeReports(ar, custom, true);
        StatManager::serializeReportOvers(ar, custom);
        wxString error;
        ASSERT_TRUE(vlxReplaceFile(Options::getConfigDirectory() + "/ReportsCustomized.vl3", ar.getBytes(), error));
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
    Array<wxString> files;
    for (const char* folder : {"cash/Stars", "tour/Stars", "cash/FTP", "tour/FTP"}) {
        wxArrayString found;
        wxDir::GetAllFiles(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + folder), &found, "*.txt");
        found.Sort();
        for (const wxString& f : found)
            files.append(f);
    }
    ASSERT_GT(files.getSize(), 0);
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    ASSERT_TRUE(vltest::waitForManualImport(1200000));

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

    // The expectations, hand by hand.
    std::map<Key, Totals> expected;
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
        int shown = 0;
        for (int i = 0; i < files.getSize() && shown < 400; ++i) {
            const std::string path = files.access(i).utf8_string();
            std::vector<TextHand> hands = readHands(path);
            if (hands.size() == 1 && wxFileExists(files.access(i) + ".hp")) {
                const std::map<std::string, PlayerHand> hp = expectationFile(path + ".hp");
                for (auto& [name, p] : hands[0].players)
                    if (hp.count(name))
                        p = hp.at(name);
            }
            for (const TextHand& hand : hands) {
                if (stored.find({hand.site, hand.number}) == stored.end())
                    continue;
                for (const auto& [name, p] : hand.players) {
                    std::string q = name;
                    for (size_t at = q.find('\''); at != std::string::npos; at = q.find('\'', at + 2))
                        q.insert(at, "'");
                    std::string got;
                    for (const char* f : {"holdem_", "omaha_", "tourney_holdem_", "tourney_omaha_"}) {
                        got = m_db->scalar(std::string("SELECT round(s.amt_won * 100) || ' ' || s.flg_vpip || ' ' || (s.cnt_p_raise > 0) FROM ") + f +
                                           "hand_player_statistics s JOIN " + f + "hand_summary h USING (id_hand) JOIN player p ON p.id_player = s.id_player WHERE h.hand_no = " +
                                           std::to_string(hand.number) + " AND h.id_site = " + std::to_string(hand.site) + " AND lower(p.player_name) = lower('" + q + "')");
                        if (!got.empty())
                            break;
                    }
                    if (got.empty())
                        got = "(none; stored: " + m_db->scalar("SELECT string_agg(p.player_name, ',') FROM holdem_hand_player_statistics s JOIN holdem_hand_summary h USING (id_hand) JOIN player p ON p.id_player = s.id_player WHERE h.hand_no = " + std::to_string(hand.number)) + ")";
                    const std::string want = std::to_string(p.net()) + " " + (p.vpip ? "true" : "false") + " " + (p.pfr ? "true" : "false");
                    if (got != want && shown++ < 400)
                        printf("%s #%lld %s: want %s got %s\n", path.c_str(), hand.number, name.c_str(), want.c_str(), got.c_str());
                }
            }
        }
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
    writeReport(sections);
    stats.loadStats();
    std::map<Key, Totals> actual;
    for (int s = 0; s < sections.getSize(); ++s) {
        Query query(sections.access(s), kReport, false, &stats);
        Filter none;
        wxString error;
        ASSERT_TRUE(query.execute(m_name, Array<wxString>(), none, error)) << error;
        while (query.next()) {
            Totals t;
            t.hands = std::stol(query.getString(2).utf8_string());
            t.vpip = times(query, 3);
            t.pfr = times(query, 4);
            t.won = std::lround(query.getDouble(5) * 100.0);
            actual[{sections.access(s).utf8_string(), folded(query.getString(0).utf8_string()),
                    query.getString(1).utf8_string()}] = t;
        }
    }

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
