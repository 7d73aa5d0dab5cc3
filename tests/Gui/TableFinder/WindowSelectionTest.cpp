/*
 * Runs the Seatwise tab inside a real main window against a test server and checks the requests
 * sent, the grids filled and the boxes shown. A searching test stores the service address first,
 * builds the window, ticks a site and a limit and presses Search. The answer arrives later, so the
 * test pumps the event loop until a status text, a box or a request count shows up. Some tests
 * call tmrTime themselves so as not to wait for the timer; it updates the elapsed time and follows
 * changes that need the lists filled again. The last test works on a PostgreSQL database of
 * imported hands and takes one search through filtering, player actions and starting a client.
 */
#include "ImportedStarsHands.h"
#include "MainFixture.h"
#include "NetTestServer.h"

#include "Foundation/Players.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/TableFinder/WinSelDialogConfigure.h"
#include "Gui/TableFinder/WindowSelection.h"
#include "Query/FilterManager.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"
#include "TableFinder/WindowSelectionOptions.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <string>

using nettest::Server;
using nettest::Tls;

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a test cannot distort the measured
// span.
long msSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The length is taken from the body in bytes. A larger number would leave the client waiting for
// the rest, and a smaller one would make it cut the body off.
std::string httpReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Begins the body of the normal replies. Sent without any table after it, it is the service's
// answer that nothing was found.
const std::string serverTime = "server_time=\"2026-12-19 10:00:05\"\n";

// Builds one table element in which only the id, the name derived from it and the players vary.
// The player count is taken from the list, so the two cannot disagree.
std::string table(int tid, const std::vector<std::string>& players)
{
    std::string seated;
    for (const std::string& p : players) {
        // Names come from the database and may hold an ampersand, a quote or a less-than sign,
        // which would break the attribute. The loop looks at the original characters one by one,
        // so the ampersand of an entity it has just written is not escaped again.
        std::string escaped;
        for (char ch : p)
            escaped += ch == '&' ? std::string("&amp;") : ch == '"' ? std::string("&quot;") : ch == '<' ? std::string("&lt;") : std::string(1, ch);
        seated += "<player value=\"" + escaped + "\" stack=\"12.5\" tables=\"2\"/>";
    }
    return "<table tid=\"" + std::to_string(tid) +
           "\"><gid value=\"1\"/><small_bet value=\"0.05\"/><big_bet value=\"0.10\"/><structure_id value=\"1\"/>"
           "<name value=\"Table " + std::to_string(tid) +
           "\"/><sid value=\"1\"/><sitetableid value=\"s1\"/><max_players value=\"6\"/><num_players value=\"" +
           std::to_string(players.size()) + "\"/><last_update value=\"2026-12-19 10:00:00\"/>" + seated +
           "</table>";
}

class SeatwiseTab : public MainFixture
{
public:
    // The imported hands belong to the suite and not to one test, so they are released once, after
    // the last test has run.
    static void TearDownTestSuite() { vltest::ImportedStarsHands::release(); }

protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        registerSiteInterfaces();
        // Has to be done before a search, because the servers in these tests run with Tls::Trusted
        // and the client must accept their certificate.
        nettest::trustTestAuthority();
        // Registered before any test calls build(), since the main window needs the creator to
        // make the tab.
        WindowMain::setTabCreator("Seatwise", [](wxWindow* parent) { return new WindowSelection(parent); });
        // The service's information box is not part of these tests.
        ApplicationOptions::showTab("Main", "Seatwise", true);
    }
    void TearDown() override
    {
        MainFixture::TearDown();
        for (int i = 0; i < 20; ++i)
            ThreadDestroyer::m_inst.checkThreads();
    }

    // Finds the page by its label. The result is null both when there is no such tab and when the
    // page is of another class, and the test of the hidden tab relies on the first.
    static WindowSelection* tabOf(WindowMain* main)
    {
        wxFlatNotebook* book = main->getNotebook();
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (book->GetPageText(i) == "Seatwise")
                return dynamic_cast<WindowSelection*>(book->GetPage(i));
        return nullptr;
    }
    // Ticks PokerStars and the limit of that label.
    static void choose(WindowSelection* tab, const wxString& limit)
    {
        // A failed ASSERT here leaves only this helper and not the test that called it. Check
        // sends no event, so the ticks take effect when the search reads the lists.
        const int site = tab->m_lstSites->FindString("PokerStars", true);
        ASSERT_NE(site, wxNOT_FOUND);
        tab->m_lstSites->Check(site, true);
        const int item = tab->m_lstLimits->FindString(limit, true);
        ASSERT_NE(item, wxNOT_FOUND) << limit;
        tab->m_lstLimits->Check(item, true);
    }
    // Returns while the search is still running, so callers have to pump events before they look
    // at results.
    static void search(WindowSelection* tab)
    {
        wxCommandEvent click(wxEVT_BUTTON, 7520);
        tab->btnSearch(click);
    }
    // Looks through all boxes recorded so far, whichever step raised them. A test that needs a
    // particular step's box clears the record first.
    bool sawBox(const wxString& caption) const
    {
        for (const auto& b : boxes.boxes)
            if (b.caption == caption)
                return true;
        return false;
    }
};

TEST_F(SeatwiseTab, ShownAndHiddenByItsSetting)
{
    // The setting is changed before the window is built, and each round gets a new window, so the
    // second one shows that the tab can also be left out.
    for (bool show : {true, false}) {
        ApplicationOptions::showTab("Main", "Seatwise", show);
        WindowMain* main = build();
        EXPECT_EQ(tabOf(main) != nullptr, show);
        main->Destroy();
        wxTheApp->Yield(true);
    }
}

TEST_F(SeatwiseTab, ConfigureOpensTheConfigurationDialogOverTheTab)
{
    WindowMain* main = build();
    WindowSelection* tab = tabOf(main);
    ASSERT_TRUE(tab);
    const std::string before = vltest::readFile(Options::getDefaultConfigFile().utf8_string());
    wxString title;
    wxWindow* parent = nullptr;
    // The hook has to be in place before the event is sent, since the dialog runs modally inside
    // that call. Title and parent are copied out because the dialog has ended by the time they are
    // checked.
    guitest::OnModal<WinSelDialogConfigure> cancel([&](WinSelDialogConfigure* dialog) {
        title = dialog->GetTitle();
        parent = dialog->GetParent();
        wxCommandEvent click(wxEVT_BUTTON, 16);
        dialog->btnCancel(click);
    });
    wxCommandEvent click(wxEVT_BUTTON, 7521);
    click.SetEventObject(tab);
    // Sending the event through the handler, and not calling a method, also tests that the
    // button's id is bound. The parent checked below must be the main window and not the tab.
    tab->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(cancel.seen());
    EXPECT_EQ(title, "Seatwise Configuration");
    EXPECT_EQ(parent, main);
    EXPECT_EQ(vltest::readFile(Options::getDefaultConfigFile().utf8_string()), before);
}

TEST_F(SeatwiseTab, StartSearchRefusesWhatCannotBeSearched)
{
    // One search that must not start, with the answer given to its box and the caption that box
    // must carry.
    struct Case
    {
        const char* what;
        bool site;
        const char* limit; // "" for none
        bool address;
        int answer;
        const char* caption;
    };
    // The first three cases each lack one thing: the site, the limit or the address. The last has
    // all three and is stopped only by answering the limit reminder with Cancel.
    const Case cases[] = {
        {"no site", false, "$0.50/$1", true, wxOK, "Invalid Parameters"},
        {"no limit", true, "", true, wxOK, "Invalid Parameters"},
        {"no service address", true, "$0.50/$1", false, wxOK, "No Seatwise Service"},
        {"the reminder cancelled", true, "$2 NL", true, wxCANCEL, "Limit Reminder"},
    };
    // The server could answer every case, so the count of zero requests at the end shows that the
    // refusals came before anything was sent.
    Server server(Server::reply(httpReply(serverTime)), Tls::Trusted);
    for (const Case& c : cases) {
        // Each case starts from nothing chosen (the tab saves its choice as it closes).
        WindowSelectionOptions::sites(Array<wxString>());
        WindowSelectionOptions::limits(Array<wxString>());
        WindowSelectionOptions::serverAddress(c.address ? wxString(server.address()) : wxString());
        WindowMain* main = build();
        WindowSelection* tab = tabOf(main);
        ASSERT_NE(tab, nullptr);
        if (c.site)
            tab->m_lstSites->Check(0, true);
        if (*c.limit)
            tab->m_lstLimits->Check(tab->m_lstLimits->FindString(c.limit, true), true);
        boxes.boxes.clear();
        boxes.answers.push_back(c.answer);
        search(tab);
        EXPECT_TRUE(sawBox(c.caption)) << c.what << ": " << boxes.captions();
        // A box alone would not prove a refusal, as a search might have started behind it. The
        // search state and the timer are therefore checked as well.
        EXPECT_FALSE(tab->searching()) << c.what;
        EXPECT_FALSE(tab->m_timer.IsRunning()) << c.what;
        boxes.answers.clear();
        // The window has to be gone before the next round, because closing writes the ticked
        // choices that the next round then clears.
        main->Destroy();
        wxTheApp->Yield(true);
    }
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(SeatwiseTab, BoundsAreSwappedAndAnEmptyAnswerSaysNoTablesFound)
{
    // The stored minimum 6 lies above the maximum 2. The request must carry 2 as min_players and 6
    // as max_players, in contrast to the configuration dialog, which stores such bounds unchanged.
    Options::setInteger("Seatwise", "MinPlayers", 6);
    Options::setInteger("Seatwise", "MaxPlayers", 2);
    Server server(Server::reply(httpReply(serverTime)), Tls::Trusted);
    WindowSelectionOptions::serverAddress(server.address());
    WindowMain* main = build();
    WindowSelection* tab = tabOf(main);
    ASSERT_NE(tab, nullptr);
    choose(tab, "$0.50/$1");
    search(tab);
    EXPECT_TRUE(guitest::pumpUntil([&] { return sawBox("No Tables Found"); }, 10000)) << boxes.captions();
    ASSERT_EQ(server.requests().size(), 1u);
    // The big blind comes from the ticked label: "$0.50/$1" is sent as 1.00, with two decimals.
    EXPECT_NE(server.requests()[0].find("min_players=2&max_players=6&bigblind=1.00&stid=0"), std::string::npos)
        << server.requests()[0];
}

TEST_F(SeatwiseTab, TheTimerShowsElapsedTimesAndTheShareWithStatistics)
{
    WindowMain* main = build();
    WindowSelection* tab = tabOf(main);
    ASSERT_NE(tab, nullptr);
    struct Case
    {
        int seconds;
        int players;
        int withStats;
        const char* since;
        const char* share;
    };
    // 3725 seconds are one hour, two minutes and five seconds, shown as "1:02:05"; 65 seconds give
    // "1:05" with no hour part. Three of seven players are 42.86 percent, rounded to 43. With no
    // players the share must be 0%, without a division by zero.
    const Case cases[] = {{3725, 7, 3, "1:02:05", "3 (43%)"}, {65, 0, 0, "1:05", "0 (0%)"}};
    for (const Case& c : cases) {
        tab->m_lastSearch = wxDateTime::Now() - wxTimeSpan::Seconds(c.seconds);
        tab->m_playerCount = c.players;
        tab->m_withStatsCount = c.withStats;
        wxTimerEvent tick(tab->m_timer);
        tab->tmrTime(tick);
        EXPECT_EQ(tab->m_txtSinceSearch->GetValue(), c.since);
        EXPECT_EQ(tab->m_txtWithStats->GetValue(), c.share);
    }
}

TEST_F(SeatwiseTab, ASearchStuckInASlowReadEndsAtOnceOnAnotherSearchAndOnClosing)
{
    // The server takes the request and then sends nothing for up to 30 seconds, which holds the
    // search in its read.
    Server slow(
        [](nettest::Connection& c) {
            c.readRequest();
            c.waitForStop(30000);
        },
        Tls::Trusted);
    WindowSelectionOptions::serverAddress(slow.address());
    WindowMain* main = build();
    WindowSelection* tab = tabOf(main);
    ASSERT_NE(tab, nullptr);
    choose(tab, "$0.50/$1");
    search(tab);
    // The first request must have arrived before the second press. Otherwise the press might meet
    // a search that was not yet reading, and the measured time would prove nothing.
    ASSERT_TRUE(guitest::pumpUntil([&] { return slow.requests().size() == 1; }, 10000));
    // "At once" is against the 30 s the server keeps the read waiting; the
    // bound leaves room for a machine busy with other work.
    auto start = Clock::now();
    search(tab);
    EXPECT_LT(msSince(start), 5000);
    // The second request shows that the new search really started and that the old one was not
    // merely dropped. It is now stuck in the same way, which sets up the closing measured next.
    ASSERT_TRUE(guitest::pumpUntil([&] { return slow.requests().size() == 2; }, 10000));
    EXPECT_TRUE(tab->searching());
    start = Clock::now();
    main->Destroy();
    wxTheApp->Yield(true);
    EXPECT_LT(msSince(start), 5000);
}

TEST_F(SeatwiseTab, AFilledTabListsTheTablesWithTheSeatedPlayersStatistics)
{
    VLTEST_REQUIRE_PG();
    VLTEST_REQUIRE_FIXTURES();
    std::string why;
    vltest::PgTestDatabase* db = vltest::ImportedStarsHands::get(why);
    ASSERT_NE(db, nullptr) << why;
    Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
    StatManager::inst()->loadStats();
    FilterManager::inst()->loadFilters();
    // Picks up to four players of site 100 with the most hands. Ties are broken by name so that
    // the order is fixed, and the names are joined by newlines so that one scalar carries them
    // all.
    const std::string names = db->scalar(
        "SELECT string_agg(player_name, E'\\n' ORDER BY n DESC, player_name) FROM (SELECT p.player_name, count(*) AS n "
        "FROM player p JOIN holdem_hand_player_statistics s ON s.id_player = p.id_player WHERE p.id_site = 100 "
        "GROUP BY p.player_name ORDER BY n DESC, p.player_name LIMIT 4) q");
    std::vector<std::string> seated;
    size_t from = 0;
    // Splits the names at the newlines. The last name has none after it and ends the loop through
    // the break; an empty result gives no names and is caught by the check below.
    while (from < names.size()) {
        const size_t end = names.find('\n', from);
        seated.push_back(names.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    ASSERT_GE(seated.size(), 2u) << names;
    // The first table seats two known players and one unknown, the second all known players except
    // the first, and the third two unknown ones. The second known player therefore sits at two
    // tables.
    std::vector<std::string> first(seated.begin(), seated.begin() + 2);
    first.push_back("nobody-with-hands");
    std::vector<std::string> second(seated.begin() + 1, seated.end());
    Server server(Server::reply(httpReply(serverTime + table(1, first) + table(2, second) + table(3, {"x", "y"}))),
                  Tls::Trusted);
    WindowSelectionOptions::serverAddress(server.address());
    WindowMain* main = build();
    main->SetSize(1200, 800);
    main->Show();
    WindowSelection* tab = tabOf(main);
    ASSERT_NE(tab, nullptr);
    choose(tab, "$0.50/$1");
    search(tab);
    ASSERT_TRUE(guitest::pumpUntil([&] { return tab->m_txtStatus->GetValue() == "Search complete."; }, 60000))
        << tab->m_txtStatus->GetValue() << " " << boxes.captions();
    EXPECT_EQ(tab->m_lstTable->getRowCount(), 3);
    // "With Stats": the players with hands in the database.
    int withStats = 0;
    // The cell of the third table is blank, which wxAtoi reads as 0. The player at two tables
    // counts once in each: with four names the sum is 2 + 3 = 5.
    for (int id = 0; id < 3; ++id)
        withStats += wxAtoi(tab->m_lstTable->getData(id, 5));
    EXPECT_EQ(withStats, static_cast<int>(2 + second.size())) << boxes.captions();
    EXPECT_EQ(tab->m_lstTable->getData(2, 5), "");
    guitest::pumpUntil([&] { return tab->m_lstTbl->getReport()->getRowCount() > 0; }, 10000);
    wxTimerEvent tick(tab->m_timer);
    tab->tmrTime(tick);
    wxFlatNotebook* book = main->getNotebook();
    book->SetSelection(book->GetPageIndex(tab));
    guitest::pumpUntil([&] { return tab->IsShownOnScreen(); }, 3000);
    // The condition is never true, so this simply runs the event loop for 800 ms, giving layout
    // and painting time before the labels are checked and the picture is taken.
    guitest::pumpUntil([] { return false; }, 800);
    // (The tables' columns are the statistics the user chose: they scroll.)
    EXPECT_EQ(guitest::cutLabels(main), std::vector<wxString>{}) << "seatwise-tab-filled";
    EXPECT_TRUE(guitest::screenshot(main, "seatwise-tab-filled"));

    // Hiding the tables without statistics fills the list again from the
    // tables held, without asking the service.
    tab->m_chkHideWithout->SetValue(true);
    // SetValue on a check box sends no event, so the handler is called by hand. The tick after it
    // spares the test the wait for the real timer.
    wxCommandEvent toggle(wxEVT_CHECKBOX, 7528);
    tab->chkHideWithout(toggle);
    tab->tmrTime(tick);
    ASSERT_TRUE(guitest::pumpUntil([&] { return tab->m_txtStatus->GetValue() == "Population complete."; }, 30000))
        << tab->m_txtStatus->GetValue();
    EXPECT_EQ(server.requests().size(), 1u);
    // The row count stays at three because a filtered table is only hidden and not taken out of
    // the list. That is why the check asks by row id whether each table is shown.
    EXPECT_EQ(tab->m_lstTable->getRowCount(), 3);
    EXPECT_TRUE(tab->m_lstTable->isShownRowID(0));
    EXPECT_FALSE(tab->m_lstTable->isShownRowID(2));

    // The detail's actions on the first table's first player.
    tab->m_lstTable->setActiveRowID(0, true, false, true);
    ASSERT_TRUE(guitest::pumpUntil([&] { return tab->m_lstTbl->getReport()->getRowCount() == 3; }, 10000));
    tab->m_lstTbl->getReport()->setActiveRow(0, true, false, true);
    const wxString player = tab->m_lstTbl->getReport()->getDataIndex(0, 0);
    struct Listener
    {
        void go(wxString name, int site) { seen.push_back(name + wxString::Format("@%d", site)); }
        std::vector<wxString> seen;
    } listener;
    // Declared after the listener and therefore destroyed before it, so the connection does not
    // outlast the object it calls.
    SlotContainer slots;
    slots += Players::inst()->sigGotoPlayer("Holdem", "Cash").connect(&listener, &Listener::go);
    wxCommandEvent menu(wxEVT_MENU, 7533);
    tab->mnuTblView(menu);
    // The signal must come exactly once, with the player's name and the site's id 100, the same id
    // that the query used.
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0], player + "@100");

    // The state is noted and not assumed, so the check works whether or not the player was a buddy
    // already. The second call further down must bring this state back.
    const bool wasBuddy = Players::inst()->isBuddy(player, 100);
    // Cleared first, so that finding it set afterwards shows that the buddy action itself asked
    // for the lists to be filled again.
    tab->m_refresh = false;
    tab->mnuTblBuddy(menu);
    EXPECT_NE(Players::inst()->isBuddy(player, 100), wasBuddy);
    EXPECT_TRUE(tab->m_refresh);
    EXPECT_NE(vltest::readFile((Options::getConfigDirectory() + "/Buddies.cfg").utf8_string()).find(
                  std::string(player.utf8_str())),
              std::string::npos);
    // The buddy list shown, filled again after the change.
    if (!tab->m_buddiesShown) {
        wxCommandEvent buddies(wxEVT_BUTTON, 7522);
        tab->btnBuddies(buddies);
    }
    tab->tmrTime(tick);
    EXPECT_TRUE(guitest::pumpUntil([&] { return tab->m_txtStatus->GetValue() == "Population complete."; }, 30000))
        << tab->m_txtStatus->GetValue();
    guitest::pumpUntil([] { return false; }, 500);
    // (The tables' columns are the statistics the user chose: they scroll.)
    EXPECT_EQ(guitest::cutLabels(main), std::vector<wxString>{}) << "seatwise-tab-buddies";
    EXPECT_TRUE(guitest::screenshot(main, "seatwise-tab-buddies"));
    tab->mnuTblBuddy(menu);
    EXPECT_EQ(Players::inst()->isBuddy(player, 100), wasBuddy);

    // Launching the table's client: one entry starts at once, two ask, a
    // missing program says so.
    vltest::TempDir dir;
    // The blanks and single quotes in the folder name, and the blank in the program name, would
    // break a launch that split the path or handed it to a shell unquoted.
    const std::string folder = dir.path() + "/My Clients 'q'";
    mkdir(folder.c_str(), 0700);
    const std::string record = dir.path() + "/ran";
    const std::string program = folder + "/stars client";
    // The script appends the number of its arguments to a record, so the record shows how often
    // and with what it ran. The temporary stream is closed at the end of this statement, which
    // matters because a file still open for writing cannot be executed.
    std::ofstream(program) << "#!/bin/sh\necho \"$#\" >> '" << record << "'\n";
    chmod(program.c_str(), 0700);
    Array<wxString> labels, commands;
    labels.append("One");
    commands.append(wxString::FromUTF8(program));
    WindowSelectionOptions::setAppLaunchInfo("PokerStars", labels, commands);
    wxCommandEvent launch(wxEVT_BUTTON, 7523);
    // With a single entry the client must start without a question; chooseLaunchEntry has not been
    // replaced yet at this point.
    tab->btnLaunch(launch);
    labels.append("Two");
    commands.append(wxString::FromUTF8(dir.path() + "/missing client"));
    WindowSelectionOptions::setAppLaunchInfo("PokerStars", labels, commands);
    std::vector<int> offered;
    // Stands in for the menu of entries. The first call returns -1 as if cancelled, and the second
    // returns 1, which picks the second entry, whose program does not exist.
    tab->chooseLaunchEntry = [&](const Array<wxString>& names) {
        offered.push_back(names.getSize());
        return offered.size() == 1 ? -1 : 1;
    };
    boxes.boxes.clear();
    tab->btnLaunch(launch); // cancelled: nothing runs
    EXPECT_TRUE(boxes.boxes.empty());
    tab->btnLaunch(launch); // the missing one
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Launch");
    EXPECT_NE(boxes.boxes[0].message.Find("missing client"), wxNOT_FOUND);
    // Both presses must have offered both entries, even though the program of the second cannot be
    // started.
    EXPECT_EQ(offered, (std::vector<int>{2, 2}));
    // The client runs as a process of its own, so its record may appear only after btnLaunch has
    // returned.
    ASSERT_TRUE(guitest::pumpUntil([&] { return !vltest::readFile(record).empty(); }, 3000));
    // A single line "0" means that the script ran once and without arguments: the path stayed in
    // one piece, and neither the cancelled nor the failed launch started it again.
    EXPECT_EQ(vltest::readFile(record), "0\n");
}

} // namespace
