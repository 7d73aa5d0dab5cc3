// What the exports write imports again: the files of the Advanced export,
// and those of the session and tournament exports, imported into a fresh
// database give the same hands with the same texts and the same tournament
// results (the summaries read by the generic site); imported into the
// database they came from they are all duplicates. Over the fixtures of
// every site (and the samples of the sites they lack), each hand comes back
// with its players, their winnings, pot, rake and board, and each
// tournament with its buy-in, fee, entrants, currency and every result.
#include "../Sites/Barriere/BarriereSamples.h"
#include "../Sites/Bodog/BodogSamples.h"
#include "../Sites/Enet/EnetSamples.h"
#include "../Sites/ManualImport/CryptologicSamples.h"
#include "../Sites/ManualImport/OldAPSamples.h"
#include "../Sites/ManualImport/OldUBSamples.h"
#include "../Sites/Tribeca/TribecaSamples.h"
#include "../Sites/WPEX/WPEXSamples.h"
#include "FixtureHands.h"
#include "PurgeDatabase.h"
#include "StoredRowsCheck.h"
#include "StoredSpotRates.h"

#include "Database/ConnectionManager.h"
#include "Replay/AdvancedExport.h"
#include "Replay/HandExport.h"
#include "Sites/SiteInterface.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class NoProgress : public AdvancedExport::Progress
{
public:
    void begin(const wxString&, int) override {}
    bool step(int) override { return true; }
    void end() override {}
};

// The values of a statement's rows, each row's columns joined by "|".
std::vector<std::string> statementRows(const std::string& database, const std::string& sql)
{
    std::vector<std::string> out;
    PGconn* conn = PQconnectdb(vltest::pgConninfo(database).c_str());
    PGresult* res = PQexec(conn, sql.c_str());
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(res); ++r) {
            std::string row;
            for (int c = 0; c < PQnfields(res); ++c)
                row += (c ? "|" : "") + std::string(PQgetvalue(res, r, c));
            out.push_back(row);
        }
    } else {
        ADD_FAILURE() << sql << ": " << PQresultErrorMessage(res);
    }
    PQclear(res);
    PQfinish(conn);
    return out;
}

// The export folders, the databases the files are imported into, and the
// import's messages, for the tests below.
class RoundTripRun
{
protected:
    void removeFolders()
    {
        for (const wxString& folder : m_folders)
            wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }
    wxString newFolder()
    {
        wxString folder = wxFileName::CreateTempFileName("vl-export");
        wxRemoveFile(folder);
        EXPECT_TRUE(wxMkdir(folder));
        m_folders.push_back(folder);
        return folder;
    }
    // Imports the files, and every file below the folders, into the
    // configured database.
    void import(const wxString& name, const std::vector<wxString>& folders, Array<wxString> files = {})
    {
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));
        for (const wxString& folder : folders) {
            wxArrayString found;
            wxDir::GetAllFiles(folder, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
            found.Sort();
            for (const wxString& f : found)
                files.append(f);
        }
        ASSERT_GT(files.getSize(), 0);
        m_messages.clear();
        ImportManual::inst()->startImportingFiles(files, false);
        ASSERT_TRUE(vltest::waitForManualImport(240000, &m_messages));
        ConnectionManager::inst()->clearConnections(true);
    }
    std::string messages()
    {
        std::string all;
        for (const wxString& m : m_messages)
            all += m.utf8_string() + "\n";
        m_messages.clear();
        return all;
    }
    std::string freshDatabase(const wxString& name)
    {
        m_fresh.push_back(std::make_unique<vltest::PgTestDatabase>());
        dbtest::addDatabase(name, m_fresh.back()->name());
        return m_fresh.back()->name();
    }
    // Every file the last import read without an error, the summaries
    // among them; the count of the summary files read.
    int expectFilesReadWithoutErrors(const wxString& what)
    {
        int summaries = 0;
        for (size_t i = 0; i + 1 < m_messages.size(); ++i)
            if (m_messages[i].Contains(" - Summary.txt")) {
                ++summaries;
                EXPECT_FALSE(m_messages[i + 1].Contains("Error")) << what << ": " << m_messages[i + 1];
            }
        wxString file, refusal;
        for (const wxString& m : m_messages) {
            if (m.StartsWith("Import file:"))
                file = m;
            else if (m.StartsWith("\t\t") && !m.Contains("+ Complete"))
                refusal = m;
            EXPECT_TRUE(!m.Contains("+ Complete") || m.Contains(" 0 errors"))
                << what << ": " << file << "\n" << refusal << "\n" << m;
        }
        return summaries;
    }

    // The Advanced export of every cash and tournament hand (the summaries
    // of the tournaments with them) into one folder, and every session and
    // tournament of both games through the export panel's operations into
    // another; `database` is the server's name of the configured `name`.
    void exportEverything(const wxString& name, const std::string& database, const wxString& advanced,
                          const wxString& panel)
    {
        const auto ids = [&](const std::string& sql) {
            std::vector<int> out;
            for (const std::string& v : statementRows(database, sql))
                out.push_back(std::stoi(v));
            return out;
        };
        NoProgress progress;
        AdvancedExport::Selection cash;
        AdvancedExport::Selection tournaments;
        tournaments.tournaments = true;
        for (const AdvancedExport::Selection* selection : {&cash, &tournaments}) {
            const AdvancedExport::Outcome outcome = AdvancedExport::run(name, advanced, *selection, 500, progress);
            ASSERT_EQ(AdvancedExport::End::Complete, outcome.end) << outcome.reason;
            ASSERT_EQ(0, outcome.errors.getSize()) << outcome.errors.access(0);
        }
        wxString error;
        for (const char* game : {"Holdem", "Omaha"}) {
            const std::string g = wxString(game).Lower().utf8_string();
            for (int session : ids("SELECT DISTINCT id_session FROM " + g + "_hand_player_statistics ORDER BY 1"))
                ASSERT_TRUE(HandExport::exportSession(panel, game, name, session, error)) << error;
            SmartPointer<Connection> connection =
                ConnectionManager::inst()->getConnectionWait(name, error, "ExportRoundTripTest", false);
            ASSERT_FALSE(connection.isNull()) << error;
            for (int tourney : ids("SELECT id_tourney FROM tourney_" + g + "_summary ORDER BY 1"))
                ASSERT_TRUE(HandExport::exportTournament(connection, panel, game, tourney, true, error)) << error;
        }
    }

    std::vector<wxString> m_folders;
    // The import's messages, shown when what came back differs.
    std::vector<wxString> m_messages;
    std::vector<std::unique_ptr<vltest::PgTestDatabase>> m_fresh;
};

class ExportRoundTrip : public vltest::PurgeDatabase, protected RoundTripRun
{
protected:
    void TearDown() override
    {
        removeFolders();
        PurgeDatabase::TearDown();
    }
    // What must come back: every stored hand (site, number, text) of each
    // game and kind, and every tournament with its results.
    std::string content(const std::string& database)
    {
        std::string all;
        for (const char* game : {"holdem", "omaha", "tourney_holdem", "tourney_omaha"})
            all += std::string(game) + ": " +
                   scalar(std::string("SELECT coalesce(string_agg(s.id_site || ' ' || s.hand_no || ' ' || "
                                      "md5(h.history), ',' ORDER BY s.id_site, s.hand_no), '') FROM ") +
                              game + "_hand_summary s JOIN " + game + "_hand_histories h ON h.id_hand = s.id_hand",
                          database) +
                   "\n";
        for (const char* game : {"holdem", "omaha"})
            all += std::string(game) + " results: " +
                   scalar(std::string("SELECT coalesce(string_agg(t.id_site || ' ' || t.tourney_no || ' ' || "
                                      "t.amt_buyin || ' ' || t.amt_rake || ' ' || p.player_name || ' ' || "
                                      "r.val_finish || ' ' || r.amt_won, ',' ORDER BY t.id_site, t.tourney_no, "
                                      "p.player_name), '') FROM tourney_") +
                              game + "_summary t JOIN tourney_" + game +
                              "_results r ON r.id_tourney = t.id_tourney JOIN player p ON p.id_player = "
                              "r.id_player",
                          database) +
                   "\n";
        return all;
    }
};

} // namespace

TEST_F(ExportRoundTrip, ImportedAgainTheSameHandsTextsAndResults)
{
    const std::string before = content(m_copy);
    ASSERT_NE(std::string::npos, before.find("tourney_holdem: 100 ")) << "the fixture's tournaments";

    const wxString advanced = newFolder();
    const wxString panel = newFolder();
    exportEverything(m_name, m_copy, advanced, panel);
    if (HasFatalFailure())
        return;

    for (const wxString& folder : {advanced, panel}) {
        const wxString name = folder == advanced ? "FromAdvanced" : "FromPanel";
        const std::string fresh = freshDatabase(name);
        import(name, {folder});
        // Every file read without an error, the summaries (by the generic
        // site) among them.
        EXPECT_EQ(number("SELECT count(*) FROM tourney_holdem_summary"), expectFilesReadWithoutErrors(name)) << name;
        EXPECT_EQ(before, content(fresh)) << name << ":\n" << messages();
    }

    // Into the database they came from: nothing new.
    import(m_name, {advanced});
    EXPECT_EQ(before, content(m_copy)) << messages();
}

namespace {

// A database of real files of every site, read by the sites the program
// registers; the exports of it imported into fresh databases.
class FixtureRoundTrip : public FreshSettings, protected RoundTripRun
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        vltest::useShippedSites();
        // The currencies as the program loads them at start-up: the signs
        // the exports write for a tournament's currency are theirs.
        vltest::loadCurrenciesInDollars();
        m_source = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("RoundTripSource", m_source->name());
    }
    void TearDown() override
    {
        ImportManual::inst()->stopImport();
        vltest::waitForManualImport(60000);
        removeFolders();
        ConnectionManager::inst()->clearConnections(true);
    }

    // Per site: each hand (family, number, pot, rake, board, every player
    // with his winnings, the tournament it belongs to) and each tournament
    // (buy-in, fee, entrants, currency, every result), one line each. A
    // player is one whatever the case of his name (the name kept is the
    // first one read).
    std::map<std::string, std::vector<std::string>> bySite(const std::string& database)
    {
        std::map<std::string, std::vector<std::string>> sites;
        for (const char* family : {"holdem", "omaha", "tourney_holdem", "tourney_omaha"}) {
            const std::string f = family;
            const bool tournament = f.rfind("tourney_", 0) == 0;
            const std::string game = tournament ? f.substr(8) : f;
            const std::string sql =
                "SELECT s.id_site, '" + f + " ' || s.hand_no || ': pot ' || s.amt_pot || ' rake ' || " +
                (tournament ? std::string("'-'") : std::string("s.amt_rake")) +
                " || ' board ' || s.card_1 || ',' || s.card_2 || ',' || s.card_3 || ',' || s.card_4 || ',' || "
                "s.card_5 || " +
                (tournament ? "' tourney ' || coalesce((SELECT t.tourney_no::text FROM tourney_" + game +
                                  "_summary t WHERE t.id_tourney = s.id_tourney), '-') || "
                            : std::string()) +
                "' players ' || coalesce((SELECT string_agg(lower(p.player_name) || '=' || x.amt_won, ' ' ORDER BY "
                "lower(p.player_name)) FROM " + f + "_hand_player_statistics x JOIN player p ON p.id_player = x.id_player "
                "WHERE x.id_hand = s.id_hand), '') FROM " + f + "_hand_summary s ORDER BY s.id_site, s.hand_no";
            for (const std::string& row : statementRows(database, sql))
                sites[row.substr(0, row.find('|'))].push_back(row.substr(row.find('|') + 1));
        }
        for (const char* game : {"holdem", "omaha"}) {
            const std::string g = game;
            const std::string sql =
                "SELECT t.id_site, 'tourney " + g + " ' || t.tourney_no || ': buy-in ' || coalesce(t.amt_buyin::text, "
                "'-') || '+' || coalesce(t.amt_rake::text, '-') || ' entrants ' || coalesce(t.cnt_players::text, '-') "
                "|| ' ' || coalesce(t.tourney_currency, '-') || ' results ' || coalesce((SELECT string_agg("
                "lower(p.player_name) || ' ' || r.val_finish || ' ' || r.amt_won || ' ' || r.cnt_rebuy || 'x' || r.amt_rebuy "
                "|| ' ' || r.cnt_addon || 'x' || r.amt_addon || ' ' || r.flg_sat_seat, ', ' ORDER BY lower(p.player_name), "
                "r.val_finish) FROM tourney_" + g + "_results r JOIN player p ON p.id_player = r.id_player_real WHERE "
                "r.id_tourney = t.id_tourney), '') FROM tourney_" + g + "_summary t ORDER BY t.id_site, t.tourney_no";
            for (const std::string& row : statementRows(database, sql))
                sites[row.substr(0, row.find('|'))].push_back(row.substr(row.find('|') + 1));
        }
        for (auto& site : sites)
            std::sort(site.second.begin(), site.second.end());
        return sites;
    }

    // Each site's hands and tournaments came back as they were; what
    // differs is listed (a few lines each way).
    void expectSameBySite(const std::map<std::string, std::vector<std::string>>& before, const std::string& database,
                          const wxString& what)
    {
        std::map<std::string, std::vector<std::string>> after = bySite(database);
        for (const auto& site : before) {
            const std::vector<std::string>& back = after[site.first];
            if (site.second == back)
                continue;
            std::vector<std::string> lost, gained;
            std::set_difference(site.second.begin(), site.second.end(), back.begin(), back.end(),
                                std::back_inserter(lost));
            std::set_difference(back.begin(), back.end(), site.second.begin(), site.second.end(),
                                std::back_inserter(gained));
            std::string text;
            for (size_t i = 0; i < lost.size() && i < 8; ++i)
                text += "  was:  " + lost[i] + "\n";
            for (size_t i = 0; i < gained.size() && i < 8; ++i)
                text += "  came: " + gained[i] + "\n";
            SiteInterface* known = SiteInterfaceManager::inst()->getInterfaceFromID(std::stoi(site.first));
            ADD_FAILURE() << what << ", site " << site.first << " ("
                          << (known ? known->getSiteName().utf8_string() : std::string("Generic")) << "): "
                          << site.second.size() << " lines, " << back.size() << " came back, " << lost.size()
                          << " differ:\n"
                          << text;
        }
        for (const auto& site : after)
            EXPECT_TRUE(before.count(site.first)) << what << ": site " << site.first << " came from nowhere";
    }

    // Exports the source database whole, imports each export into a fresh
    // database and compares them site by site.
    void roundTrip(const std::map<std::string, std::vector<std::string>>& before)
    {
        const wxString advanced = newFolder();
        const wxString panel = newFolder();
        exportEverything(m_name, m_source->name(), advanced, panel);
        if (HasFatalFailure())
            return;
        for (const wxString& folder : {advanced, panel}) {
            const wxString name = folder == advanced ? "FixturesFromAdvanced" : "FixturesFromPanel";
            const std::string fresh = freshDatabase(name);
            // The hands first, then the summaries, as the fixtures' were
            // read (see below).
            wxArrayString found;
            wxDir::GetAllFiles(folder, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
            found.Sort();
            Array<wxString> files;
            for (bool summaries : {false, true})
                for (const wxString& f : found)
                    if (f.EndsWith(" - Summary.txt") == summaries)
                        files.append(f);
            import(name, {}, files);
            expectFilesReadWithoutErrors(name);
            expectSameBySite(before, fresh, name);
            EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(fresh));
        }
    }

    std::unique_ptr<vltest::PgTestDatabase> m_source;
    wxString m_name;
};

} // namespace

// Every file of the fixtures. The hands are read before the summaries, in
// both imports: where a site's hands and its summary disagree (the fee of a
// knock-out tournament) the first one read is kept, and a tournament's
// rebuys that a summary stored are counted again by its hands.
TEST_F(FixtureRoundTrip, EverySiteComesBackTheSame)
{
    Array<wxString> files;
    for (bool summaries : {false, true})
        for (const vltest::FixtureSite& site : vltest::fixtureSites())
            if ((std::string(site.folder).rfind("summaries/", 0) == 0) == summaries)
                for (const std::string& f : vltest::siteFolderFiles(site))
                    files.append(wxString::FromUTF8(f));
    import(m_name, {}, files);
    const std::map<std::string, std::vector<std::string>> before = bySite(m_source->name());
    ASSERT_GT(before.size(), 15u) << messages();
    roundTrip(before);
}

// The sites whose readers the fixtures do not reach, with the samples their
// own tests write (Bodog, Barriere, Tribeca, Cryptologic, old Absolute
// Poker, old Ultimate Bet, Enet, WPEX with a tournament summary): their
// exports read again as they were, each by its own site.
TEST_F(FixtureRoundTrip, SitesWithoutFixturesComeBackTheSame)
{
    setenv("TZ", "UTC", 1);
    tzset();
    // The year the Tribeca client does not write.
    Options::setString("Site.Tribeca", "Year", "2008");
    vltest::TempDir dir;
    const std::vector<std::pair<std::string, std::string>> samples = {
        {"bodog-cash.txt", bodogsamples::kCash},
        {"bodog-tournament.txt", bodogsamples::kTournament},
        {"bodog-limit.txt", bodogsamples::kFixedLimit},
        {"barriere-cash.txt", std::string(barrieresamples::kCash) + barrieresamples::kOmaha +
                                  barrieresamples::kFoldedToBlind},
        {"barriere-tournament.txt", barrieresamples::kTournament},
        {"tribeca.txt", wpexsamples::utf16((std::string(tribecasamples::kCash) + tribecasamples::kOmaha).c_str())},
        {"crypto.txt", std::string(cryptosamples::kCashNoLimit) + cryptosamples::kOmahaHiLo +
                           cryptosamples::kFixedLimit + cryptosamples::kTournament + cryptosamples::kDeadPost},
        {"oldub.txt", std::string(oldubsamples::kCashNoLimit) + oldubsamples::kOmahaHiLo +
                          oldubsamples::kFixedLimit + oldubsamples::kSitAndGo + oldubsamples::kDeadPost},
        {"oldap.txt", std::string(oldapsamples::kCashNoLimit) + oldapsamples::kOmahaHiLo +
                          oldapsamples::kFixedLimit + oldapsamples::kTournament + oldapsamples::kDeadPost},
        {"Alpha.phh", enetsamples::utf16(enetsamples::cashHand("1001", "ABC-", "DEF-", "GHI-") + "\r\n" +
                                         enetsamples::cashHand("1002", "ABC-", "DEF-", "GHI-") + "\r\n")},
        {"Alpha.dhh", enetsamples::header("Alpha No Limit", true)},
        {"wpex-cash.txt", wpexsamples::utf16((std::string(wpexsamples::kCash) + wpexsamples::kOmahaHiLo).c_str())},
        {"Tournament_77/wpex.txt", wpexsamples::utf16(wpexsamples::kTournament)},
        {"wpex-named.txt", wpexsamples::utf16(wpexsamples::kNamedTournament)},
        {"wpex-summary.txt", wpexsamples::utf16(wpexsamples::kNamedSummary)},
    };
    ASSERT_TRUE(wxMkdir(wxString::FromUTF8(dir.file("Tournament_77"))));
    Array<wxString> files;
    for (const auto& sample : samples) {
        vltest::writeFile(dir.file(sample.first), sample.second);
        if (sample.first.find(".dhh") == std::string::npos)
            files.append(wxString::FromUTF8(dir.file(sample.first)));
    }
    import(m_name, {}, files);
    const std::map<std::string, std::vector<std::string>> before = bySite(m_source->name());
    ASSERT_EQ(8u, before.size()) << messages();
    roundTrip(before);
}

// Play-money tournaments (play chips at PokerStars and Full Tilt) are stored
// as play money, from their hands and from a summary alone (Full Tilt's
// here), and the exported files bring them back as play money: the summary
// writes its amounts in play money's sign.
TEST_F(FixtureRoundTrip, PlayMoneyTournamentsComeBackAsPlayMoney)
{
    const std::string root = vltest::fixturesDir() + "/handhistories/";
    Array<wxString> files;
    for (const char* file :
         {"tour/Stars/Flop/NLHE-Play-STT-20110405.txt", "summaries/FTP/NLHE-9max-play-STT-201301.hero.cashes.txt"})
        files.append(wxString::FromUTF8(root + file));
    import(m_name, {}, files);
    EXPECT_EQ(statementRows(m_source->name(),
                            "SELECT string_agg(tourney_no || ' ' || amt_buyin || '+' || amt_rake || ' ' || "
                            "coalesce(tourney_currency, '-'), ', ' ORDER BY tourney_no) FROM tourney_holdem_summary"),
              std::vector<std::string>{"247472173 250.00+0.00 PLY, 382394766 300.00+20.00 PLY"})
        << messages();
    const std::map<std::string, std::vector<std::string>> before = bySite(m_source->name());
    roundTrip(before);
}
