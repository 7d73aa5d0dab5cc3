// Tournament detection after a real import: the shipped rules on the real
// PokerStars and Full Tilt files, and the import's two ways into it.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "StoredRowsCheck.h"
#include "Database/ConnectionManager.h"
#include "Import/AutoImporter.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteRegistration.h"
#include "Tournaments/CurrencyManager.h"
#include "Tournaments/TourneyDetect.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class DetectAfterImport : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        registerSiteInterfaces();
        // The shipped rules, read afresh by this test.
        Options::setDirectory(wxFileName(vltest::dataDir(), "").GetPath(0) + "/..");
        wxRemoveFile(Options::getConfigDirectory() + "/TournamentDetect.cfg");
        TourneyDetect::setRulesForTests("");
        m_db = std::make_unique<vltest::PgTestDatabase>();
        const wxString name = dbtest::addDatabase("TourneyDetect", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));
        ImportOptions::moveProcessedFiles(false);
    }
    void TearDown() override { TourneyDetect::setRulesForTests(""); }

    // Imports the files (under the fixtures' tournament folder) to the end
    // and returns the import's messages.
    std::vector<wxString> importFiles(const std::vector<std::string>& names)
    {
        Array<wxString> files;
        for (const std::string& n : names)
            files.append(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/tour/" + n));
        std::vector<wxString> messages;
        EXPECT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        EXPECT_TRUE(vltest::waitForManualImport(120000, &messages));
        return messages;
    }

    // Tournament number -> stored table type description ("" without one).
    std::map<std::string, std::string> storedTypes()
    {
        std::map<std::string, std::string> types;
        const std::string rows = m_db->scalar(
            "SELECT string_agg(s.tourney_no || '=' || coalesce(t.description, ''), ';' ORDER BY s.tourney_no) FROM "
            "(SELECT tourney_no, id_table_type FROM tourney_holdem_summary UNION ALL SELECT tourney_no, "
            "id_table_type FROM tourney_omaha_summary) s LEFT JOIN tourney_table_type t ON t.id_table_type = "
            "s.id_table_type");
        size_t at = 0;
        while (at < rows.size()) {
            size_t end = rows.find(';', at);
            if (end == std::string::npos)
                end = rows.size();
            const std::string pair = rows.substr(at, end - at);
            types[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
            at = end + 1;
        }
        return types;
    }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
};

TEST_F(DetectAfterImport, RealFilesGetTheKindTheirNamesState)
{
    ImportOptions::detectOnCompletion(true);
    std::vector<wxString> messages;
    for (const char* folder : {"Stars", "FTP"}) {
        const wxString path = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/tour/") + folder;
        ASSERT_EQ(ImportManual::inst()->startImportingDirectory(path, true, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(240000, &messages));
    }
    const std::map<std::string, std::string> types = storedTypes();
    struct Case
    {
        const char* file;
        const char* tourneyNo;
        const char* description;
    } cases[] = {
        {"Stars/Flop/NLHE-USD-HUSNG-20-201003.Hero.Wins.txt", "257640000", "STT (2 max) SNG"},
        {"Stars/Flop/NLHE-USD-STT-20-201006.DONturbo.txt", "999999999", "STT Turbo SNG DON"},
        {"Stars/Flop/NLHE-9-max-USD-10-STT-200512.player.sitting.out.txt", "16609627", "STT SNG"},
        {"Stars/Flop/NLHE-4max-MTT-USD-2-201305.shootout.txt", "734703906", "MTT (4 max) SHOOTOUT"},
        {"Stars/Flop/NLHE-9max-MTT-USD-2.50-201305.KO.txt", "734695129", "MTT BOUNTY"},
        {"FTP/Flop/NLHE-6max-Matrix-USD-26-201211.match1.txt", "2446694471", "STT (6 max) Super-Turbo SNG MATRIX"},
        {"FTP/Flop/NLHE-6max-Matrix-USD-26-201211.match4.txt", "2446694474", "STT (6 max) Super-Turbo SNG MATRIX"},
        {"FTP/Flop/NLHE-6max-SnG-USD-5-201305.txt", "253843023", "STT (6 max) Super-Turbo SNG"},
        {"FTP/Flop/NLHE-9max-MTT-USD-10-201301.rush.rebuy.10K.guar.txt", "247042894", "MTT REBUY"},
    };
    for (const Case& c : cases) {
        const auto found = types.find(c.tourneyNo);
        ASSERT_TRUE(found != types.end()) << c.file;
        EXPECT_EQ(found->second, c.description) << c.file;
    }

    // The double or nothing's five survivors at its last hand each won.
    EXPECT_EQ(m_db->scalar("SELECT count(*) || ' ' || sum(r.amt_won) FROM tourney_holdem_results r JOIN "
                           "tourney_holdem_summary s ON s.id_tourney = r.id_tourney WHERE s.tourney_no = 999999999 "
                           "AND r.val_finish = 1"),
              "5 200.00");
    // The shipped rules leave no tournament of these files without a type.
    for (const auto& [number, description] : types)
        EXPECT_NE(description, "N/A") << "tournament #" << number;
}

// A tournament's amounts are in the currency of its buy-in: the import
// stores it from the hands (play chips for a play-money one), or where the
// buy-in names none (a freeroll, a header without a buy-in) from what else
// the hands name: the prize pool the tournament's name states, the bounties
// of the seats, the sign written on the posts, the table's currency of the
// session file whose amounts are chips. A tournament whose hands
// name none keeps none. Detection fills it in for a tournament stored
// without one by the same rule, a sign after the amount ("0,90€ + 0,10€")
// as one before it, and no sign at a site whose amounts are all euros
// ("0.93-0.07").
TEST_F(DetectAfterImport, TournamentsKeepTheCurrencyTheirHandsShow)
{
    Options::setString("General", "UpdateServiceAddress", "");
    CurrencyManager::m_inst.load();
    ImportOptions::detectOnCompletion(false);
    struct Case
    {
        const char* file;
        long long number;
        const char* currency;
    } const cases[] = {
        {"Stars/Flop/NLHE-GBP-MTT-201107-\xc2\xa3" "5 + \xc2\xa3" "0.50.txt", 411616316, "GBP"},
        {"Stars/Flop/NLHE-USD-STT-20-201006.DONturbo.txt", 999999999, "USD"},
        {"Stars/Flop/NLHE-Play-STT-20110405.txt", 382394766, "PLY"},
        {"FTP/Flop/NLHE-9max-play-STT-201301.txt", 247472173, "PLY"},             // "250 Play Money Sit & Go"
        {"Stars/Flop/NLHE-9max-MTT-Freeroll-201909.progressive.bounty.txt", 2570765244, "USD"}, // "$0.91 bounty"
        {"Stars/Flop/NLHE-9max-Freeroll-MTT-201209.concatenated.partial.txt", 604678566, ""},
        {"FTP/Flop/NLHE-USD-MTT-KO.201104.K.as.thousand.txt", 229436420, "USD"}, // "$7,000 KO Guarantee"
        {"FTP/Flop/NLHE-9max-MTT-USD-200910.cashout.txt", 112570793, "USD"},     // "$2,500 Guarantee (Cashout)"
        {"Entraction/Flop/NLHE-EUR-MTT-201206.ante.txt", 12717727, "EUR"},       // "Double Chance €3,000 #1"
        {"Microgaming/Flop/NLHE-Freeroll-MTT-201112.txt", 4685921, "EUR"},       // "VIP €10,000 Quarterly Freeroll"
        {"Winamax/Flop/NLHE-Free-MTT-201103.Full.History.txt", 13133717, "EUR"}, // "Freeroll 100€", buyIn: Free
        {"Winamax/Flop/20110305_Freeroll 150%80(5142226)_real_holdem_no-limit.txt", 5142226, "EUR"}, // "Freeroll 150€"
        {"Winamax/Flop/NLHE-10max-EUR-0.93-STT-201207.all.in.blind.txt", 27536269, "EUR"}, // buyIn: 0.93-0.07
        {"Winamax/Flop/NLHE-EUR-STT-FullHist.txt", 1853325, "EUR"},              // buyIn: 0,90€ + 0,10€
        {"Boss/Flop/NLHE-CAD-MTT-201101.txt", 1950592, "CAD"},                   // TABLECURRENCY="CAD"
        {"Boss/Flop/NLHE-SEK-25-STT-201205.sitting-out.dealt.in.txt", 307175680, "SEK"},
        {"Everleaf/TID_876731-3.txt", 876731, "USD"},                            // posts "[$ 100]"
        {"Everleaf/TID_1337923-1.txt", 1337923, ""},                             // "16476 Chips"
    };
    std::vector<std::string> files;
    std::map<long long, std::string> byNumber;
    for (const Case& c : cases) {
        files.push_back(c.file);
        byNumber[c.number] = c.currency;
    }
    std::string expected;
    for (const auto& [number, currency] : byNumber)
        expected += (expected.empty() ? "" : ",") + std::to_string(number) + "=" + currency;
    importFiles(files);
    const std::string currencies = "SELECT string_agg(tourney_no || '=' || coalesce(tourney_currency, ''), ',' "
                                   "ORDER BY tourney_no) FROM tourney_holdem_summary";
    EXPECT_EQ(m_db->scalar(currencies), expected);

    m_db->exec("UPDATE tourney_holdem_summary SET tourney_currency = NULL");
    wxString error;
    SmartPointer<Connection> conn =
        ConnectionManager::inst()->getConnection(ConnectionManager::inst()->getActiveDatabase(), error, true);
    ASSERT_FALSE(conn.isNull()) << error;
    const std::string ids = m_db->scalar("SELECT string_agg(id_tourney || ':' || id_site, ',') FROM tourney_holdem_summary");
    std::stringstream list(ids);
    for (std::string item; std::getline(list, item, ',');) {
        TourneyDetect detector;
        detector.setConn(conn);
        wxString desc;
        detector.execute(std::stoi(item.substr(0, item.find(':'))), std::stoi(item.substr(item.find(':') + 1)),
                         "Holdem", false, desc, false, false, false);
    }
    EXPECT_EQ(m_db->scalar(currencies), expected);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A summary imported alone stores the currency its buy-in names, written
// before or after the amount (play chips are play money), or where the
// buy-in names none (a freeroll, points) the one its prizes name; one that
// names none stores none.
TEST_F(DetectAfterImport, ASummaryAloneStoresTheCurrencyItNames)
{
    Options::setString("General", "UpdateServiceAddress", "");
    CurrencyManager::m_inst.load();
    ImportOptions::detectOnCompletion(false);
    struct Case
    {
        const char* file;
        const char* number;
        const char* currency;
    } const cases[] = {
        {"Stars/NLHE-GBP-MTT-75-201212.txt", "661361197", "GBP"},            // £75.00/£7.00 GBP
        {"Stars/NLHE-USD-MTT-20-200708.s0rrow.2nd.txt", "57897693", "USD"},  // $20.00/$2.00, no code
        {"Stars/NLHE-MTT-FPP-100-201309.Finished.Super.Satellite.txt", "783127276", "USD"}, // points; a $ prize pool
        {"Stars/NLHE-Play-STT-20110405.txt", "382394766", ""},               // play chips
        {"Stars/NLHE-9max-MTT-INR-136.50-13.50-201901.txt", "2475523986", "INR"}, // ₹136.50/₹13.50 INR
        {"FTP/NLHE-9max-MTT-USD-70-2013.ko.guar.txt", "247044470", "USD"},   // $70 + $5
        {"FTP/NLHE-EUR-MTT-1-201012.txt", "202181319", "EUR"},               // UTF-16, € 1 + € 0.15
        {"FTP/NLHE-9max-play-STT-201301.hero.cashes.txt", "247472173", "PLY"}, // 250 Play Chips + 0 Play Chips
        {"Winamax/NLHE-EUR-HUSNG-4.70-201302.semiturbo.txt", "39203383", "EUR"}, // 4.70€ + 0.30€
        {"PacificPoker/NLHE-USD-STT-20-201205.euro.style.txt", "38377169", "USD"}, // 20$ + 1$
        {"PacificPoker/NLHE-6max-SNG-0.10-201206.summary.txt", "39132902", "EUR"}, // 0,09 € + 0,01 €
        {"PacificPoker/NLHE-FREE-MTT-$75Freeroll20120217-Summary.txt", "36216773", "USD"}, // free; won $0.30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_db = std::make_unique<vltest::PgTestDatabase>();
        ASSERT_TRUE(
            ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("TourneyDetect", m_db->name()), true));
        Array<wxString> files;
        files.append(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/summaries/" + c.file));
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
        const std::string where = *c.number ? std::string(" WHERE tourney_no = ") + c.number : std::string();
        EXPECT_EQ(m_db->scalar("SELECT count(*) || ' ' || coalesce(string_agg(trim(tourney_currency), ','), '') FROM "
                               "tourney_holdem_summary" + where),
                  std::string("1 ") + c.currency);
        EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
    }
}

TEST_F(DetectAfterImport, WhatCannotBeDetectedIsListedWithItsReason)
{
    // Rules that know only 9-seat sit-and-gos: the heads-up match fits none.
    vltest::writeFile((Options::getConfigDirectory() + "/TournamentDetect.cfg").utf8_string(),
                      "<version number=\"1\"/><site name=\"Generic\"><t RULES=\"seats='9';entrants='9'\" "
                      "SEATS=\"9\" TABLES=\"1\">1</t></site>");
    ImportOptions::detectOnCompletion(true);
    const std::vector<wxString> messages = importFiles({"Stars/Flop/NLHE-USD-HUSNG-20-201003.Hero.Wins.txt"});
    bool listed = false;
    for (const wxString& m : messages)
        listed = listed || m == "PokerStars Tournament #257640000 was not detected: no rule fits the tournament.";
    EXPECT_TRUE(listed);
    EXPECT_EQ(storedTypes()["257640000"], "N/A");
}

TEST_F(DetectAfterImport, TheImportDetectsOnlyWhenAsked)
{
    ImportOptions::detectOnCompletion(false);
    importFiles({"Stars/Flop/NLHE-USD-HUSNG-20-201003.Hero.Wins.txt"});
    ImportOptions::detectOnCompletion(true);
    importFiles({"Stars/Flop/NLHE-2max-USD-STT-20-201209.txt"});
    std::map<std::string, std::string> types = storedTypes();
    EXPECT_EQ(types["257640000"], "N/A");
    EXPECT_EQ(types["2416076"], "STT (2 max) SNG");
}

TEST_F(DetectAfterImport, TheAutoImportDetectsAnEndedTournamentWhenAsked)
{
    vltest::TempDir prefs;
    Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(prefs.path()));
    PokerStarsOptions::resetForTests();
    AutoImporter::setDetectDelayForTests(0);
    const std::string source =
        vltest::fixturesDir() + "/handhistories/tour/Stars/Flop/NLHE-USD-HUSNG-20-201003.Hero.Wins.txt";
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "auto detect on" : "auto detect off");
        m_db = std::make_unique<vltest::PgTestDatabase>();
        ASSERT_TRUE(
            ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("TourneyDetect", m_db->name()), true));
        ImportOptions::autoTourneyDetect(on);
        vltest::TempDir folder;
        Array<wxString> folders;
        folders.append(wxString::FromUTF8(folder.path()));
        PokerStarsOptions::handHistoryDirectories(folders);
        vltest::writeFile(folder.file("table.txt"), vltest::readFile(source));

        ImportAuto* ia = ImportAuto::inst();
        ia->startImporting();
        ia->startImporting("PokerStars");
        auto type = [&] { return storedTypes()["257640000"]; };
        for (int waited = 0; waited < 20000 && type().empty(); waited += 50)
            wxMilliSleep(50);  // the hand is stored
        for (int waited = 0; waited < (on ? 20000 : 1500) && type() != "STT (2 max) SNG"; waited += 50)
            wxMilliSleep(50);  // off: time enough for a detection that should not come
        ia->stopImport();
        EXPECT_EQ(type(), on ? "STT (2 max) SNG" : "N/A");
    }
    AutoImporter::setDetectDelayForTests(90);
    PokerStarsOptions::resetForTests();
}

// One tournament's hand file and summary give the same stored rows whichever
// is imported first, or both in one run: the summary's buy-in, fee and
// entrants hold, and detection reads only what is stored. Where the summary
// places every entrant, a player of the hands it does not name (the hands'
// winner "Player0" of a summary naming "Player0 snake bit"; "Bob" of a
// summary naming "Robert", whose finish line the hand writes) keeps no
// place, neither one that a detection of the hands alone estimated nor one
// of a hand's finish line.
TEST_F(DetectAfterImport, TheOrderOfAHandFileAndItsSummaryChangesNothing)
{
    ImportOptions::detectOnCompletion(true);
    const std::string tour = vltest::fixturesDir() + "/handhistories/tour/";
    const std::string summaries = vltest::fixturesDir() + "/handhistories/summaries/";
    vltest::TempDir dir;
    vltest::writeFile(dir.file("hand.txt"),
                      "PokerStars Hand #1: Tournament #99, $10+$1 USD Hold'em No Limit - Level I (10/20) - 2010/01/05 "
                      "20:15:00 ET\n"
                      "Table '99 1' 9-max Seat #1 is the button\n"
                      "Seat 1: Ann (1500 in chips)\nSeat 2: Bob (1500 in chips)\nSeat 3: Cid (1500 in chips)\n"
                      "Ann: posts small blind 10\nBob: posts big blind 20\n*** HOLE CARDS ***\n"
                      "Cid: raises 1480 to 1500 and is all-in\nAnn: calls 1490 and is all-in\n"
                      "Bob: calls 1480 and is all-in\n*** FLOP *** [2c 3d 4h]\n*** TURN *** [2c 3d 4h] [5s]\n"
                      "*** RIVER *** [2c 3d 4h 5s] [9c]\n*** SHOW DOWN ***\nAnn: shows [Ah Ad] (a straight)\n"
                      "Bob: shows [Kc Ks] (a pair)\nCid: shows [Qc Qs] (a pair)\nAnn collected 4500 from pot\n"
                      "Bob finished the tournament in 3rd place and received $6.00.\n"
                      "Cid finished the tournament in 2nd place and received $9.00.\n"
                      "Ann wins the tournament and receives $15.00 - congratulations!\n"
                      "*** SUMMARY ***\nTotal pot 4500 | Rake 0\n"
                      "Seat 1: Ann (button) (small blind) showed [Ah Ad] and won (4500) with a straight\n"
                      "Seat 2: Bob (big blind) showed [Kc Ks] and lost with a pair\n"
                      "Seat 3: Cid showed [Qc Qs] and lost with a pair\n\n");
    vltest::writeFile(dir.file("summary.txt"),
                      "PokerStars Tournament #99, No Limit Hold'em\nBuy-In: $10.00/$1.00 USD\n3 players\n"
                      "Total Prize Pool: $30.00 USD\nTournament started 2010/01/05 20:15:00 ET\n"
                      "Tournament finished 2010/01/05 20:16:00 ET\n"
                      " 1: Ann (Canada), $15.00 (50%)\n 2: Cid (Canada), $9.00 (30%)\n"
                      " 3: Robert (Canada), $6.00 (20%)\n\n");
    struct Case
    {
        std::string hands, summary, number, expected;
    } const cases[] = {
        {tour + "Stars/Flop/NLHE-9max-MTT-USD-2.50-201305.KO.txt", summaries + "Stars/NLHE-9max-MTT-USD-2.50-201305.KO.v2.txt",
         "734695129", "734695129 2.00 0.20 6643"},
        {tour + "FTP/Flop/NLHE-9max-play-STT-201301.txt", summaries + "FTP/NLHE-9max-play-STT-201301.hero.cashes.txt",
         "247472173", "247472173 250.00 0.00 9"},
        {dir.file("hand.txt"), dir.file("summary.txt"), "99",
         "99 10.00 1.00 3 STT SNG USD / 4 30.00 6 Ann=1,Bob=0,Cid=2,Robert=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string rows =
            "SELECT s.tourney_no || ' ' || s.amt_buyin || ' ' || s.amt_rake || ' ' || s.cnt_players || ' ' || "
            "coalesce(t.description, '') || ' ' || coalesce(s.tourney_currency, '') FROM tourney_holdem_summary s "
            "LEFT JOIN tourney_table_type t USING (id_table_type) WHERE s.tourney_no = " + c.number;
        const std::string results =
            "SELECT count(*) || ' ' || coalesce(sum(amt_won), 0) || ' ' || coalesce(sum(val_finish), 0) || ' ' || "
            "string_agg(p.player_name || '=' || r.val_finish, ',' ORDER BY p.player_name) FROM "
            "tourney_holdem_results r JOIN player p ON p.id_player = r.id_player";
        const std::vector<std::pair<const char*, std::vector<std::vector<std::string>>>> ways = {
            {"hand file first", {{c.hands}, {c.summary}}},
            {"summary first", {{c.summary}, {c.hands}}},
            {"summary and hand file in one run", {{c.summary, c.hands}}},
        };
        std::vector<std::string> stored;
        for (const auto& [way, runs] : ways) {
            SCOPED_TRACE(way);
            m_db = std::make_unique<vltest::PgTestDatabase>();
            ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("TourneyDetect", m_db->name()),
                                                                     true));
            for (const std::vector<std::string>& run : runs) {
                Array<wxString> files;
                for (const std::string& file : run)
                    files.append(wxString::FromUTF8(file));
                ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
                ASSERT_TRUE(vltest::waitForManualImport(120000));
            }
            stored.push_back(m_db->scalar(rows) + " / " + m_db->scalar(results));
            EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
        }
        for (size_t way = 1; way < stored.size(); ++way)
            EXPECT_EQ(stored[0], stored[way]) << ways[way].first;
        EXPECT_EQ(stored[1].substr(0, c.expected.size()), c.expected);
    }
}

// A stored type (one a user gave, here written straight into the row) is
// kept by the detection after an import that brings nothing of a new kind
// (the hand file read again), unless the overwrite option is set; the
// summary that came with the hands had its type decided from all the facts
// either way.
TEST_F(DetectAfterImport, TheOverwriteOptionKeepsAStoredTypeFromADetectionThatBringsNothingNew)
{
    ImportOptions::detectOnCompletion(true);
    const std::string hands = vltest::fixturesDir() + "/handhistories/tour/Stars/Flop/NLHE-4max-MTT-USD-2-201305.shootout.txt";
    const std::string summary =
        vltest::fixturesDir() + "/handhistories/summaries/Stars/NLHE-4max-MTT-USD-2-201305.shootout.txt";
    auto importRun = [](const std::vector<std::string>& names) {
        Array<wxString> files;
        for (const std::string& name : names)
            files.append(wxString::FromUTF8(name));
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
    };
    const std::string type = "SELECT t.description FROM tourney_holdem_summary s JOIN tourney_table_type t USING "
                             "(id_table_type) WHERE s.tourney_no = 734703906";
    for (bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "keep");
        m_db = std::make_unique<vltest::PgTestDatabase>();
        ASSERT_TRUE(
            ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("TourneyDetect", m_db->name()), true));
        ImportOptions::overwriteTournamentSummary(overwrite);
        importRun({summary, hands});
        EXPECT_EQ(m_db->scalar(type), "MTT (4 max) SHOOTOUT");
        m_db->exec("INSERT INTO tourney_table_type VALUES (900, 'Given', 1, 4, 'N', ''); UPDATE tourney_holdem_summary "
                   "SET id_table_type = 900 WHERE tourney_no = 734703906;");
        importRun({hands});
        EXPECT_EQ(m_db->scalar(type), overwrite ? "MTT (4 max) SHOOTOUT" : "Given");
        EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
    }
    ImportOptions::overwriteTournamentSummary(false);
}

// Every tournament of the fixtures is stored the same whether its hand files
// are imported in one run and its summaries in a later one, or the
// summaries first, or all in one run in either order: its type and seats,
// entrants, buy-in, fee, currency, times, hands and summary text, and each
// player's first and last time, finish, prize, rebuys, add-ons and seat.
TEST_F(DetectAfterImport, EveryTournamentIsStoredTheSameWhicheverFileCameFirst)
{
    Options::setString("General", "UpdateServiceAddress", "");
    CurrencyManager::m_inst.load();
    ImportOptions::detectOnCompletion(true);
    auto filesUnder = [](const char* folder) {
        wxArrayString found;
        wxDir::GetAllFiles(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + folder), &found);
        found.Sort();
        Array<wxString> files;
        for (const wxString& f : found)
            if (!f.EndsWith(".hp") && !f.EndsWith(".hands") && !f.EndsWith(".gt"))
                files.append(f);
        return files;
    };
    const Array<wxString> hands = filesUnder("tour"), summaries = filesUnder("summaries");
    ASSERT_GT(hands.getSize(), 100);
    ASSERT_GT(summaries.getSize(), 50);

    // Both games' tournaments as one list of rows, by what the ids stand for.
    const std::string games = "(SELECT 'holdem' g, * FROM tourney_holdem_summary UNION ALL SELECT 'omaha', * FROM "
                              "tourney_omaha_summary)";
    const std::string tournaments =
        "SELECT string_agg(x, E'\\n' ORDER BY x) FROM (SELECT concat_ws('|', s.g, s.id_site, s.tourney_no, "
        "t.description, t.val_seats, s.cnt_players, s.amt_buyin, s.amt_rake, s.tourney_currency, s.id_tourney_type, "
        "s.date_start, s.date_end, s.hand_no_start, s.hand_no_end, md5(coalesce(s.summary, ''))) x FROM " + games +
        " s LEFT JOIN tourney_table_type t ON t.id_table_type = s.id_table_type) q";
    const std::string results =
        "SELECT string_agg(x, E'\\n' ORDER BY x) FROM (SELECT concat_ws('|', s.g, s.tourney_no, p.player_name, "
        "coalesce(r.date_start::text, 'none'), coalesce(r.date_end::text, 'none'), r.val_finish, r.amt_won, "
        "r.amt_rebuy, r.amt_addon, r.cnt_rebuy, r.cnt_addon, r.flg_sat_seat) x FROM (SELECT "
        "'holdem' g, * FROM tourney_holdem_results UNION ALL SELECT 'omaha', * FROM tourney_omaha_results) r JOIN " +
        games + " s ON s.id_tourney = r.id_tourney AND s.g = r.g JOIN player p ON p.id_player = r.id_player) q";

    Array<wxString> handsThenSummaries = hands, summariesThenHands = summaries;
    for (int i = 0; i < summaries.getSize(); ++i)
        handsThenSummaries.append(summaries.access(i));
    for (int i = 0; i < hands.getSize(); ++i)
        summariesThenHands.append(hands.access(i));
    const std::vector<std::pair<const char*, std::vector<Array<wxString>>>> ways = {
        {"hands first", {hands, summaries}},
        {"summaries first", {summaries, hands}},
        {"hands then summaries in one run", {handsThenSummaries}},
        {"summaries then hands in one run", {summariesThenHands}}};
    std::vector<std::vector<std::string>> stored;
    for (const auto& [way, runs] : ways) {
        SCOPED_TRACE(way);
        m_db = std::make_unique<vltest::PgTestDatabase>();
        ASSERT_TRUE(
            ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("TourneyDetect", m_db->name()), true));
        for (const Array<wxString>& files : runs) {
            ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
            ASSERT_TRUE(vltest::waitForManualImport(600000));
        }
        std::vector<std::string> rows;
        for (const std::string& query : {tournaments, results}) {
            std::stringstream lines(m_db->scalar(query));
            for (std::string line; std::getline(lines, line);)
                rows.push_back(line);
        }
        stored.push_back(rows);
        EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
        ConnectionManager::inst()->clearConnections(true);
    }
    ASSERT_GT(stored[0].size(), 1000u);
    for (size_t way = 1; way < stored.size(); ++way) {
        SCOPED_TRACE(ways[way].first);
        std::vector<std::string> onlyFirst, onlyHere;
        std::set_difference(stored[0].begin(), stored[0].end(), stored[way].begin(), stored[way].end(),
                            std::back_inserter(onlyFirst));
        std::set_difference(stored[way].begin(), stored[way].end(), stored[0].begin(), stored[0].end(),
                            std::back_inserter(onlyHere));
        // The first rows of each side, and how many there are.
        auto some = [](const std::vector<std::string>& rows) {
            std::string text = std::to_string(rows.size()) + " rows";
            for (size_t i = 0; i < rows.size() && i < 12; ++i)
                text += "\n    " + rows[i];
            return text;
        };
        EXPECT_TRUE(onlyHere.empty() && onlyFirst.empty())
            << "stored only this way: " << some(onlyHere) << "\n  stored only hands first: " << some(onlyFirst);
    }
}

// A knockout tournament's hands write its buy-in as buy-in+bounty+fee;
// imported without its summary, it stores the buy-in and fee its summary
// gives (the bounty is neither).
TEST_F(DetectAfterImport, AKnockoutsHandsStoreTheBuyInAndFeeOfItsSummary)
{
    struct Case
    {
        const char* hands;
        const char* summary;
        const char* number;
    } const cases[] = {
        {"tour/Stars/Flop/NLHE-9max-MTT-USD-2.50-201305.KO.txt", "summaries/Stars/NLHE-9max-MTT-USD-2.50-201305.KO.v2.txt",
         "734695129"},
        {"tour/Stars/Flop/NLO8-USD-STT-201109.Knockout.sample.txt",
         "summaries/Stars/NLO8-USD-STT-201109.Knockout.sample.txt", "447493868"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hands);
        std::vector<std::string> stored;
        for (const char* file : {c.hands, c.summary}) {
            m_db = std::make_unique<vltest::PgTestDatabase>();
            ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(
                dbtest::addDatabase("TourneyDetect", m_db->name()), true));
            Array<wxString> files;
            files.append(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + file));
            ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
            ASSERT_TRUE(vltest::waitForManualImport(120000));
            const std::string game = std::string(c.hands).find("NLO8") != std::string::npos ? "omaha" : "holdem";
            stored.push_back(m_db->scalar("SELECT amt_buyin || ' ' || amt_rake FROM tourney_" + game +
                                          "_summary WHERE tourney_no = " + c.number));
            EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
        }
        EXPECT_FALSE(stored[1].empty()) << "the summary is stored";
        EXPECT_EQ(stored[0], stored[1]) << "hands alone against the summary alone";
    }
}

} // namespace

// A tournament's hand file read over two runs, the first ending before its
// detection (as a run that the server's stop ends does), is stored as the
// file read in one run: its type, entrants and every player's result.
TEST_F(DetectAfterImport, AHandFileSplitOverTwoRunsIsStoredAsInOne)
{
    const std::string file =
        vltest::fixturesDir() + "/handhistories/tour/Winamax/Flop/20110305_Freeroll 150%80(5142226)_real_holdem_no-limit.txt";
    const std::string text = vltest::readFile(file);
    std::vector<size_t> starts;
    for (size_t at = text.find("Winamax Poker - "); at != std::string::npos; at = text.find("\nWinamax Poker - ", at + 1))
        starts.push_back(at == 0 ? 0 : at + 1);
    ASSERT_EQ(starts.size(), 17u);
    vltest::TempDir dir;
    const std::string rows =
        "SELECT s.cnt_players || ' ' || coalesce(t.description, '') || ' ' || s.hand_no_start || '-' || s.hand_no_end "
        "|| ' / ' || (SELECT string_agg(p.player_name || '=' || r.val_finish || ':' || r.amt_won, ',' ORDER BY "
        "p.player_name) FROM tourney_holdem_results r JOIN player p ON p.id_player = r.id_player) FROM "
        "tourney_holdem_summary s LEFT JOIN tourney_table_type t USING (id_table_type)";
    std::vector<std::string> stored;
    // The whole file in one run; then a first run of the first hand, of
    // half the hands, of all but the last, and of every hand.
    for (size_t hands : {size_t(0), size_t(1), size_t(9), starts.size() - 1, starts.size()}) {
        SCOPED_TRACE(hands);
        m_db = std::make_unique<vltest::PgTestDatabase>();
        ASSERT_TRUE(
            ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("TourneyDetect", m_db->name()), true));
        const std::string part = dir.file("part.txt");
        vltest::writeFile(part, text.substr(0, hands < starts.size() ? starts[hands] : text.size()));
        for (const std::string& run : {part, file}) {
            if (hands == 0 && run == part)
                continue;
            ImportOptions::detectOnCompletion(run == file);
            Array<wxString> files;
            files.append(wxString::FromUTF8(run));
            ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
            ASSERT_TRUE(vltest::waitForManualImport(120000));
        }
        stored.push_back(m_db->scalar(rows));
        EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
    }
    EXPECT_EQ(stored[0].rfind("11 MTT (6 max) Super-Turbo ", 0), 0u) << stored[0];
    for (size_t i = 1; i < stored.size(); ++i)
        EXPECT_EQ(stored[i], stored[0]);
}
