// Real PokerStars and Full Tilt hands (cash and tournament) reach the driver
// through the import's door; real X windows titled as those clients title
// their tables are found for them on a private X server. One test saves a
// screenshot of the windows with the places of the HUD's player groups,
// cards and menu icon marked, for a person to look at.
#include "DriverSupport.h"
#include "TestDisplay.h"

#include "Hud/Layouts/LayoutManager.h"
#include "Import/HandHistoryFeeder.h"

#include <sys/stat.h>

using namespace tracktest;

namespace {

std::vector<HandHistoryDatabase::hand_info> readHands(int siteId, const std::string& file, size_t most)
{
    std::vector<HandHistoryDatabase::hand_info> hands;
    SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(siteId);
    if (!site)
        return hands;
    SmartPointer<HandHistory> parser = site->getHandHistory();
    SmartPointer<HandHistoryFeeder> feeder = site->getHandHistoryFeeder();
    HandHistoryDatabase model;
    model.listenTo(*parser, true);
    // Fixture files are read in place, never moved.
    auto* text = dynamic_cast<HandHistoryFeederText*>(feeder.get());
    if (!text)
        return hands;
    text->moveProcessed(false);
    text->removeProcessed(false);
    const wxString path = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + file);
    wxString error;
    if (!feeder->loadFile(path, true, error))
        return hands;
    bool flag = true;
    parser->supportsHistory(path, wxString(), flag);
    for (int guard = 0; guard < 1000000 && hands.size() < most && !feeder->isComplete() && feeder->canProcessNow();
         ++guard) {
        feeder->process(*parser);
        if (model.isHandComplete() && !model.isTourneySummary()) {
            HandHistoryDatabase::hand_info hand;
            model.copyHandInfo(hand);
            if (hands.empty() || hands.back().hand_no != hand.hand_no) {
                // Stored by the import: the HUD menu gets it.
                hand.should_import = true;
                hands.push_back(hand);
            }
        }
    }
    return hands;
}

struct FixtureTable
{
    const char* what;
    int siteId;
    const char* file;
    const char* tableName; // as the hands give it
    const char* tourneyNo;
    const char* title;     // as the client titles the table's window
    const char* owner;
    const char* keyStart;  // of the located table's key
};

const FixtureTable kTables[] = {
    {"PokerStars cash", 100,
     "cash/Stars/Flop/NLHE-6max-USD-0.01-0.02-201101.Export.from.PT.or.HEM.trailing.whitespace.txt", "Hesperia XVI", "",
     "Hesperia XVI - $0.01/$0.02 USD - No Limit Hold'em", "PokerStars.exe", "PokerStars - 6 max - "},
    {"PokerStars tournament", 100, "tour/Stars/Flop/NLHE-9max-Freeroll-MTT-201209.concatenated.partial.txt",
     "604678566 40", "604678566", "Tournament 604678566 Table 40 - Level I (20/40) - No Limit Hold'em",
     "PokerStars.exe", "PokerStars - 9 max - "},
    {"Full Tilt cash", 300, "cash/FTP/Flop/NLHE-6max-deep-USD-0.01-0.02-201305.txt", "Niebuhr (6 max, deep)", "",
     "Niebuhr (6 max, deep) - $0.01/$0.02 - No Limit Hold'em", "FullTiltPoker.exe", "Full Tilt - 6 max - "},
    {"Full Tilt tournament", 300, "tour/FTP/Flop/NLHE-9max-MTT-USD-70-2013.ko.guar.txt",
     "$9,000 KO Guarantee (247044470), Table 13", "247044470",
     "$9,000 KO Guarantee - 10/20 - No Limit Hold'em - Tournament 247044470 - Table 13", "FullTiltPoker.exe",
     "Full Tilt - 9 max - "},
};

class FixtureTables : public DriverTest
{
};

TEST_F(FixtureTables, ImportedHandsBecomeTablesThatFindTheirClientWindows)
{
    VLTEST_REQUIRE_FIXTURES();
    TestDisplay& display = privateDisplay();
    if (!display.ok())
        GTEST_SKIP() << "No private X server: " << display.why();
    WindowManager::inst()->setDesktop(makeX11Desktop(display.name().c_str()));

    // The windows, two by two, and a menu window of the same client.
    std::vector<Window> windows;
    for (size_t i = 0; i < std::size(kTables); ++i) {
        TestDisplay::Spec spec;
        spec.netName = kTables[i].title;
        spec.wmName = kTables[i].title;
        spec.wmClass = kTables[i].owner;
        spec.x = static_cast<int>(i % 2) * 800;
        spec.y = static_cast<int>(i / 2) * 560;
        spec.width = 794;
        spec.height = 547;
        windows.push_back(display.make(spec));
    }
    TestDisplay::Spec lobby;
    lobby.netName = "PokerStars Lobby";
    lobby.wmClass = "PokerStars.exe";
    lobby.width = 300;
    lobby.height = 200;
    display.make(lobby);

    for (const FixtureTable& t : kTables) {
        std::vector<HandHistoryDatabase::hand_info> hands = readHands(t.siteId, t.file, 3);
        ASSERT_FALSE(hands.empty()) << t.what;
        EXPECT_EQ(wxString::FromUTF8(t.tableName), hands[0].table_name) << t.what;
        EXPECT_EQ(wxString::FromUTF8(t.tourneyNo), hands[0].tourney_no) << t.what;
        for (const auto& hand : hands)
            if (hand.table_name == hands[0].table_name) // a file may move on to another table
                driver().processHand(hand);
    }
    ASSERT_TRUE(until([](Array<TableManager::table_info>& t) { return t.getSize() == 4; })) << [&] {
        std::string names;
        inspect([&](Array<TableManager::table_info>& t) {
            for (int i = 0; i < t.getSize(); ++i)
                names += t.access(i).m_tableName.utf8_string() + "|" + t.access(i).m_tourneyNo.utf8_string() + "; ";
        });
        return names;
    }();

    std::unique_ptr<wxMutexLocker> lock(new wxMutexLocker(driver().getMutex()));
    for (size_t i = 0; i < std::size(kTables); ++i) {
        SCOPED_TRACE(kTables[i].what);
        ASSERT_TRUE(driver().getTable(static_cast<int>(i), false));
        const TableManager::table_info& table = driver().tables().access(static_cast<int>(i));
        EXPECT_EQ(static_cast<int>(windows[i]), table.m_window.windowId);
        EXPECT_EQ(wxString::FromUTF8(kTables[i].owner), table.m_window.owner);
        EXPECT_EQ(wxString::FromUTF8(kTables[i].title), table.m_detail.m_titleBar);
        EXPECT_TRUE(table.m_detail.m_uniqueDesc.StartsWith(wxString::FromUTF8(kTables[i].keyStart)))
            << table.m_detail.m_uniqueDesc;
        EXPECT_GT(table.m_detail.m_centerPoints.getSize(), 0);
        EXPECT_FALSE(table.m_windowUpdater.isNull());
    }
    // Every located table's overlay goes to the HUD with its window id (the
    // HUD is off, so the test runs the link's passes).
    lock.reset();
    for (Window w : windows)
        EXPECT_TRUE(deliver("new\t" + std::to_string(w) + "\t")) << w;
    lock.reset(new wxMutexLocker(driver().getMutex()));

    // The marks: player groups (red), hole cards and the board (blue), menu
    // icon (yellow), drawn into each table window at its places.
    GC gc = XCreateGC(display.display(), windows[0], 0, nullptr);
    for (size_t i = 0; i < std::size(kTables); ++i) {
        const TableManager::table_detail& d = driver().tables().access(static_cast<int>(i)).m_detail;
        for (int seat = 0; seat < d.m_centerPoints.getSize(); ++seat) {
            wxPoint group;
            ASSERT_TRUE(TableManager::defaultPlayerGroupPoint(d, seat, group));
            XSetForeground(display.display(), gc, 0xd03030);
            XFillRectangle(display.display(), windows[i], gc, group.x, group.y, 90, 40);
        }
        const Array<wxPoint> cards = TableManager::defaultCardPoints(d);
        for (int c = 0; c < cards.getSize(); ++c) {
            XSetForeground(display.display(), gc, 0x3050e0);
            XFillRectangle(display.display(), windows[i], gc, cards.access(c).x, cards.access(c).y,
                           c + 1 == cards.getSize() ? 120 : 48, 34);
        }
        const wxPoint menu = LayoutManager::inst()->getMenuIconLocation(d.m_tableType + " - Default", d.m_uniqueDesc);
        XSetForeground(display.display(), gc, 0xe0d020);
        XFillRectangle(display.display(), windows[i], gc, menu.x, menu.y, 16, 16);
    }
    XFreeGC(display.display(), gc);
    display.sync();
    mkdir("screenshots", 0755);
    EXPECT_TRUE(display.screenshot("screenshots/hud-tables-on-desktop.png"));
}

TEST_F(FixtureTables, TheImportsDoorQueuesHandsForTheProgramsDriver)
{
    VLTEST_REQUIRE_FIXTURES();
    const std::vector<HandHistoryDatabase::hand_info> hands = readHands(100, kTables[0].file, 2);
    ASSERT_EQ(2u, hands.size());
    for (const auto& hand : hands)
        HandManager::inst()->handImported(hand);
    TableManager* program = TableManager::inst();
    EXPECT_TRUE(vltest::HudPeer::waitFor(
        [&] {
            wxMutexLocker lock(program->getMutex());
            for (int i = 0; i < program->tables().getSize(); ++i)
                if (program->tables().access(i).m_tableName == "Hesperia XVI")
                    return program->tables().access(i).m_hands.getSize() == 2;
            return false;
        },
        10000));
    program->shutdown();
}

} // namespace
