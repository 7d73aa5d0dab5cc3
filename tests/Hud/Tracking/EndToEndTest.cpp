// The HUD from end to end: a real PokerStars cash session is written in
// pieces into a watched folder while its table's window is open on a private
// X server; the auto-import stores the hands in a test database and hands
// them to the driver, which finds the window, builds the table's HUD and
// shows each seat's statistics read from the database. The values that
// reach the stand-in HUD equal a report run on the same database. Notes
// changed in the notes window are brought onto the seats; a HUD reading a
// database without the players' hands warns once.
#include "DriverSupport.h"
#include "Foundation/MessageBox.h"
#include "TestDisplay.h"

#include "AutoImportRun.h"
#include "ImportFakes.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Query/FilterManager.h"
#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Log.h"
#include "Hud/HudIpcLine.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableItem.h"
#include "Import/ImportAuto.h"
#include "Import/ImportOptions.h"
#include "Import/ImportServices.h"
#include "Notes/Notes.h"
#include "Sites/GenericInterface.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <atomic>
#include <map>
#include <thread>

using namespace tracktest;

namespace {

typedef LayoutManager LM;

const char kSession[] = "cash/Stars/Flop/NLHE-FR-USD-0.01-0.02-201005.microgrind.txt";
const char kTitle[] = "99999999 - $0.01/$0.02 USD - No Limit Hold'em";
const char kSection[] = "Holdem Cash Player Statistics";

// The import hands its hands to the test's driver (the program's door goes
// to the program's driver).
std::atomic<TableManager*> g_driver{nullptr};
std::mutex g_lastMutex;
HandHistoryDatabase::hand_info g_last;
void toDriver(HandHistoryDatabase& hand)
{
    {
        std::lock_guard<std::mutex> lock(g_lastMutex);
        g_last = hand.accessHandInfo();
    }
    if (TableManager* driver = g_driver.load())
        driver->processHand(hand.accessHandInfo());
}

// Notes of the stand-in store: one note per player.
class StandInNotes : public HudPlayerNotes
{
public:
    bool getPlayerNotes(SmartPointer<Connection> connection, int siteId, const wxString& player,
                        Array<wxString>& notes, Array<wxDateTime>&, wxString& error) override
    {
        if (connection.isNull()) {
            error = "no connection";
            return false;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        asked += player.utf8_string() + "@" + std::to_string(siteId) + ";";
        notes.append("note on " + player);
        return true;
    }
    std::string askedSoFar()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return asked;
    }

private:
    std::mutex m_mutex;
    std::string asked;
};

class HudEndToEnd : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        ApplicationOptions::setLoggingOverride(true);
        vlxLog::restart();
        m_previousDirectory = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        FilterManager::inst()->loadFilters();

        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("EndToEnd", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
        m_registry.sites.push_back(&m_registeredSite);
        m_registry.generic = &m_generic;
        ImportSites::setForTests(&m_registry);
        ImportOptions::moveProcessedFiles(false);
        Array<wxString> folders;
        folders.append(wxString::FromUTF8(m_folder.path()));
        PokerStarsOptions::handHistoryDirectories(folders);
        importSetTrackingForTests(&toDriver);
        m_store = HudServices::playerNotes();
        HudServices::setPlayerNotes(&m_notes);

        // A profile of one group on every seat and one for the user, in
        // place of the one the driver's earlier tests of the program may
        // have left (its groups would come first).
        LM* model = LayoutManager::inst();
        wxString error;
        model->removeProfile("Cash - Default");
        ASSERT_TRUE(model->addProfile("Cash - Default", error)) << error;
        LM::font_info font;
        for (const auto& g : {std::make_pair("Seats", LM::show_everyone), std::make_pair("Mine", LM::show_hero_only)}) {
            model->addGroup("Cash - Default", g.first, LM::group_normal, "/", 1, g.second, "", "", false, 0, 30);
            model->addGroupItem("Cash - Default", g.first, "VP$IP", LM::item_stat, font, 0xFFFFFF, 0, 0, "", "", 0, "",
                                false, true, LM::position_all, Array<LM::cond_fmt>());
            model->addGroupItem("Cash - Default", g.first, "Note Editor", LM::item_special, font, 0xFFFFFF, 0, 0,
                                "", "", 0, "", false, true, LM::position_all, Array<LM::cond_fmt>());
        }
        HudOptions::minHandsRequired(1);
        m_active = true;
    }

    void TearDown() override
    {
        if (m_active) {
            ImportAuto::inst()->stopImport();
            importSetTrackingForTests(nullptr);
            ImportSites::setForTests(nullptr);
            HudServices::setPlayerNotes(m_store);
            m_ticking = false;
            if (m_clock.joinable())
                m_clock.join();
            g_driver = nullptr;
            LayoutManager::inst()->removeProfile("Cash - Default");
        }
        DriverTest::TearDown();
        if (m_active) {
            ConnectionManager::inst()->clearConnections(true);
            Options::setDirectory(m_previousDirectory);
        }
        ApplicationOptions::setLoggingOverride(false);
    }

    // The test's driver reading the HUD's databases through the pool, its
    // program clock running 10 times faster than the wall clock.
    void startDriver()
    {
        TableManagerSettings s = settings();
        s.connect = nullptr;
        m_driver.reset(new TableManager(s));
        g_driver = m_driver.get();
        m_driver->start();
        m_ticking = true;
        m_clock = std::thread([this] {
            while (m_ticking) {
                m_now += 100;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }

    // Follows the session file written in pieces (cut inside hands; with
    // handByHand, a piece for every tenth of the hands); returns the number
    // of hands stored.
    int followSession(bool handByHand = false)
    {
        const std::string bytes = vltest::readFile(vltest::fixturesDir() + "/handhistories/" + kSession);
        int hands = 0;
        for (size_t at = bytes.find("PokerStars Game #"); at != std::string::npos;
             at = bytes.find("PokerStars Game #", at + 1))
            ++hands;
        std::vector<size_t> cuts = {bytes.find("Seat ", bytes.size() / 5) + 3,
                                    bytes.find(" folds", bytes.size() / 2) + 2,
                                    bytes.find(" collected ", 4 * bytes.size() / 5) + 4, bytes.size()};
        if (handByHand) {
            cuts.clear();
            for (int piece = 1; piece < 10; ++piece)
                cuts.push_back(bytes.find(" folds", piece * bytes.size() / 10) + 2);
            cuts.push_back(bytes.size());
        }
        const vltest::AutoImportCounts counts = vltest::followSessionInPieces(
            "PokerStars", m_folder.file("HH20100506 99999999.txt"), bytes, cuts, hands - 1,
            [this] { return std::stoi(m_db->scalar("SELECT count(*) FROM holdem_hand_summary")); });
        // One hand of the file is refused by the site's reader.
        EXPECT_EQ(counts.imported + counts.errors, hands);
        EXPECT_LE(counts.errors, 1);
        return counts.imported;
    }

    // Player name -> VP$IP as a report over the whole database shows it.
    std::map<wxString, wxString> reportVpip()
    {
        StatManager& stats = LayoutManager::inst()->getStats();
        Array<wxString> columns;
        for (const char* stat : {"_PlayerNameReal", "VP$IP"})
            columns.append(stat);
        stats.addReport(kSection, "_end to end", "", columns, Array<wxString>(), false,
                        Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), false, "", false);
        Query query(kSection, "_end to end", false, &stats);
        Filter filter;
        wxString error;
        std::map<wxString, wxString> values;
        EXPECT_TRUE(query.execute(m_name, Array<wxString>(), filter, error)) << error;
        while (query.next())
            values[query.getFormatted(0)] = query.getFormatted(1);
        return values;
    }

    static std::string logText() { return vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string()); }
    // The table's window as the client opens it, on the display the
    // driver lists.
    static Window openTableWindow(TestDisplay& display)
    {
        WindowManager::inst()->setDesktop(makeX11Desktop(display.name().c_str()));
        TestDisplay::Spec spec;
        spec.netName = kTitle;
        spec.wmName = kTitle;
        spec.wmClass = "PokerStars.exe";
        spec.width = 794;
        spec.height = 547;
        const Window window = display.make(spec);
        display.sync();
        return window;
    }

    // The driver's last log lines, for a failure's message.
    static std::string driverLog()
    {
        const std::string log = logText();
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = log.find('\n'); end != std::string::npos; start = end + 1, end = log.find('\n', start))
            if (log.find("TableManager", start) < end || log.find("Query", start) < end)
                lines.push_back(log.substr(start, end - start));
        std::string out;
        for (size_t i = lines.size() > 60 ? lines.size() - 60 : 0; i < lines.size(); ++i)
            out += lines[i].substr(0, 400) + "\n";
        return out;
    }

    PokerStarsInterface m_site;
    GenericInterface m_genericSite;
    RegisteredSite m_registeredSite{&m_site};
    RegisteredSite m_generic{&m_genericSite};
    vltest::TestSites m_registry;
    vltest::TempDir m_folder;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    wxString m_previousDirectory;
    StandInNotes m_notes;
    // The program's own notes store (registered at start-up).
    HudPlayerNotes* m_store = nullptr;
    std::atomic<bool> m_ticking{false};
    std::thread m_clock;
    bool m_active = false;
};

TEST_F(HudEndToEnd, EverySeatShowsWhatAReportOnTheSameDatabaseShows)
{
    TestDisplay& display = privateDisplay();
    if (!display.ok())
        GTEST_SKIP() << "No private X server: " << display.why();
    const Window window = openTableWindow(display);

    Array<wxString> databases;
    databases.append(m_name);
    HudOptions::databases(databases);
    startDriver();
    followSession();

    // The table shows the last hand stored, its queries have all run and
    // its players have their values.
    const wxString lastHand = wxString::FromUTF8(
        m_db->scalar("SELECT hand_no FROM holdem_hand_summary ORDER BY date_played DESC, id_hand DESC LIMIT 1"));
    ASSERT_TRUE(until(
        [&](Array<TableManager::table_info>& t) {
            if (t.getSize() != 1 || t.access(0).m_window.windowId != static_cast<int>(window))
                return false;
            const TableManager::table_info& table = t.access(0);
            if (table.m_hands.getSize() == 0 || table.m_hands.access(0).hand_no != lastHand ||
                driver().queries().getSize() > 0)
                return false;
            for (int p = 0; p < table.m_players.getSize(); ++p)
                if (table.m_players.access(p).m_hasStats)
                    return true;
            return false;
        },
        60000))
        << driverLog();

    const std::map<wxString, wxString> report = reportVpip();
    const std::string received = m_peer->received();
    int seats = 0;
    inspect([&](Array<TableManager::table_info>& t) {
        const TableManager::table_info& table = t.access(0);
        EXPECT_EQ("Hero", table.m_hero);
        const Array<LM::profile_query>& queries = table.m_tableItems->m_profileData.m_queries;
        for (int p = 0; p < table.m_players.getSize(); ++p) {
            const TableManager::player_info& player = table.m_players.access(p);
            SCOPED_TRACE(player.m_name.utf8_string());
            // A player sitting out of every hand stored has no values.
            if (report.count(player.m_name) == 0) {
                EXPECT_FALSE(player.m_hasStats);
                continue;
            }
            ASSERT_TRUE(player.m_hasStats) << driverLog();
            // The user's values sit in his own group; the session is the
            // whole file, so this session's values are the report's too.
            const bool user = player.m_name == table.m_hero;
            const LM::profile_query* shown = nullptr;
            for (int q = 0; q < queries.getSize(); ++q)
                if (queries.access(q).m_showType == (user ? LM::show_hero_only : LM::show_everyone))
                    shown = &queries.access(q);
            ASSERT_NE(nullptr, shown);
            const int seat = user ? 0 : player.m_seat - 1;
            TableItemText& item = *shown->m_items.access(0).access(seat);
            // A percentage is shown with its count and base in front
            // ("%%%9/41%22.0").
            EXPECT_TRUE(item.getText().EndsWith("%" + report.at(player.m_name))) << item.getText();
            EXPECT_TRUE(item.isShown());
            EXPECT_NE(std::string::npos, received.find("setText\t" + HudIpcLine::quoted(item.getText()).utf8_string()));
            ++seats;
        }
    });
    EXPECT_GT(seats, 3);
    // Statistics were found: no warning.
    EXPECT_EQ(std::string::npos, logText().find("No Hud Statistics Found"));

    // A note changed in the notes window reaches the seat of its player at
    // the table's next turn; a player who is not seated is not looked up.
    wxString seated;
    int seatIndex = -1;
    inspect([&](Array<TableManager::table_info>& t) {
        const TableManager::player_info& p = t.access(0).m_players.access(0);
        seated = p.m_name;
        seatIndex = p.m_name == t.access(0).m_hero ? -1 : p.m_seat - 1;
        if (seatIndex < 0) {
            const TableManager::player_info& other = t.access(0).m_players.access(1);
            seated = other.m_name;
            seatIndex = other.m_seat - 1;
        }
    });
    const std::string before = m_notes.askedSoFar();
    driver().refreshNotes(100, "Nobody Here");
    driver().refreshNotes(100, seated);
    ASSERT_TRUE(vltest::HudPeer::waitFor(
        [&] { return m_notes.askedSoFar().find(seated.utf8_string() + "@100;", before.size()) != std::string::npos; },
        10000));
    EXPECT_EQ(std::string::npos, m_notes.askedSoFar().find("Nobody Here"));
    EXPECT_TRUE(vltest::HudPeer::waitFor(
        [&] { return m_peer->received().find("setNotes\t" + HudIpcLine::text(seated).utf8_string()) != std::string::npos; },
        10000));
}

TEST_F(HudEndToEnd, ANoteStoredForASeatedPlayerReachesTheHud)
{
    TestDisplay& display = privateDisplay();
    if (!display.ok())
        GTEST_SKIP() << "No private X server: " << display.why();
    ASSERT_NE(nullptr, m_store);
    HudServices::setPlayerNotes(m_store);
    openTableWindow(display);
    Array<wxString> databases;
    databases.append(m_name);
    HudOptions::databases(databases);
    startDriver();
    followSession();
    wxString seated;
    ASSERT_TRUE(until(
        [&](Array<TableManager::table_info>& t) {
            if (t.getSize() != 1 || driver().queries().getSize() > 0)
                return false;
            for (int p = 0; p < t.access(0).m_players.getSize(); ++p) {
                const TableManager::player_info& player = t.access(0).m_players.access(p);
                if (player.m_hasStats && player.m_name != t.access(0).m_hero) {
                    seated = player.m_name;
                    return true;
                }
            }
            return false;
        },
        60000))
        << driverLog();

    // The note as the notes window stores it, then the window's refresh.
    wxString error;
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(m_name, error, true);
    ASSERT_TRUE(Notes::inst()->addPlayerNote(connection, 100, seated, wxDateTime::Now(), "calls 3-bets light", error))
        << error;
    driver().refreshNotes(100, seated);
    const std::string line = ("setNotes\t" + HudIpcLine::text(seated) + "\t" +
                              wxBase64Encode(Buffer(wxString("calls 3-bets light"))) + ";")
                                 .utf8_string();
    EXPECT_TRUE(vltest::HudPeer::waitFor([&] { return m_peer->received().find(line) != std::string::npos; }, 10000))
        << driverLog();
}

// The window library's end of the message boxes, as a trace of the bells
// and the boxes' captions.
class TracedBoxes : public MessageBoxUi
{
public:
    TracedBoxes() { vlxSetMessageBoxUi(this); }
    ~TracedBoxes() override { vlxSetMessageBoxUi(nullptr); }
    int showDialog(const wxString&, const wxString& caption, int, wxWindow*, bool, int, int, const wxString&,
                   const wxString&, const wxString&, const wxString&) override
    {
        trace += caption.utf8_string() + "|";
        return wxOK;
    }
    bool hasMainWindow() override { return false; }
    void abortMainWindow() override {}
    void bringToTop(wxWindow*) override {}
    void ringBell() override { trace += "bell|"; }
    std::string trace;
};

TEST_F(HudEndToEnd, AHudReadingADatabaseWithoutThePlayersWarnsOnce)
{
    TestDisplay& display = privateDisplay();
    if (!display.ok())
        GTEST_SKIP() << "No private X server: " << display.why();
    openTableWindow(display);
    TracedBoxes boxes;

    // The hands go to one database, the HUD reads another.
    vltest::PgTestDatabase other;
    Array<wxString> databases;
    databases.append(dbtest::addDatabase("Elsewhere", other.name()));
    HudOptions::databases(databases);
    startDriver();
    followSession(true);
    // The next hands of the table, as the client goes on: each one queries
    // its players again and finds nothing.
    auto nextHand = [&](int n) {
        HandHistoryDatabase::hand_info hand;
        {
            std::lock_guard<std::mutex> lock(g_lastMutex);
            hand = g_last;
        }
        long long number = 0;
        hand.hand_no.ToLongLong(&number);
        hand.hand_no = wxString::Format("%lld", number + n);
        driver().processHand(hand);
        return vltest::HudPeer::waitFor(
            [&] {
                wxMutexLocker lock(driver().getMutex());
                return driver().tables().getSize() == 1 && driver().tables().access(0).m_hands.access(0).hand_no ==
                                                               hand.hand_no && driver().queries().getSize() == 0;
            },
            10000);
    };
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(nextHand(n)) << driverLog();
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return logText().find("No Hud Statistics Found") != std::string::npos; },
                                         10000))
        << driverLog();
    // More hands, more queries that find nothing: still one warning.
    for (int n = 3; n <= 5; ++n)
        ASSERT_TRUE(nextHand(n)) << driverLog();
    const std::string log = logText();
    size_t warnings = 0;
    for (size_t at = log.find("] No Hud Statistics Found"); at != std::string::npos;
         at = log.find("] No Hud Statistics Found", at + 1))
        ++warnings;
    EXPECT_EQ(1u, warnings) << log.substr(log.find("No Hud Statistics Found") - 200, 600);
    // The box comes up with the bell.
    runGuiTasks();
    EXPECT_EQ("bell|No Hud Statistics Found|", boxes.trace);
}

} // namespace
