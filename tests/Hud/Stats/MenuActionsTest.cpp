// The HUD menu's choices reach the driver as messages of the stand-in HUD,
// and the requests of the configuration and notes windows.
#include "TestSupport.h"

#include "StatsFixture.h"

#include "Hud/Layouts/HudOptions.h"

#include <wx/filename.h>

using namespace statstest;
using TM = TableManager;

class HudMenuActionsTest : public StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        m_link->create();
        driver().registerServices();
        // The layout model holds the profile with its one player group.
        LayoutManager* layouts = LayoutManager::inst();
        wxString error;
        // LayoutManager::inst() is shared between tests, so a profile left by an earlier one is
        // removed before addProfile, which must succeed.
        layouts->removeProfile("Cash - A");
        ASSERT_TRUE(layouts->addProfile("Cash - A", error)) << str(error);
        layouts->addGroup("Cash - A", "Main", LayoutManager::group_normal, "", 0, LayoutManager::show_everyone, "",
                          "", true, 0, 0);
        ASSERT_NE(nullptr, layouts->findLayoutInfo("Cash - A", "PokerStars - 9 max", true));
        m_table = addTable({hand("5", {"*Me@1", "Ann@2"})});
        m_other = addTable({hand("9", {"Bob@1"})});
        // Held to the end of SetUp and released before a test calls report() or read(), which
        // takes the mutex itself.
        wxMutexLocker lock(driver().getMutex());
        // The overlay proxy made first has the id 0 on the link.
        m_updater = new WindowUpdater(41, "Alpha", "Cash - A", wxRect(0, 0, 800, 600), wxRect(), 0, 100, 0);
        m_otherUpdater = new WindowUpdater(42, "Beta", "Cash - A", wxRect(0, 0, 800, 600), wxRect(), 0, 100, 0);
        TM::table_info& t = driver().tables().access(m_table);
        // The same window number that m_updater was made with. The treatAs test expects it to fall
        // back to 0.
        t.m_window.windowId = 41;
        t.m_windowUpdater = m_updater;
        t.m_profile = "Cash - A";
        // The second table gets an overlay but no profile or queries; it is there to show that a
        // report for the first leaves it alone.
        driver().tables().access(m_other).m_windowUpdater = m_otherUpdater;
        LayoutManager::profile_data& data = t.m_tableItems->m_profileData;
        data.m_queries.append(profileQuery(LayoutManager::show_everyone));
        LayoutManager::profile_group group;
        group.m_name = "Main";
        // The order of creation matters, since reports address items by number. TableItem 1 in the
        // save test is the second item made here, which starts at 11,21.
        for (int seat = 0; seat < 2; ++seat) {
            SmartPointer<TableItemGroup> item =
                new TableItemGroup("Main", 1, 0, true, 0, Array<SmartPointer<TableItem>>());
            item->ipcSetPosition(wxPoint(10 + seat, 20 + seat));
            group.m_items.append(item);
        }
        data.m_playerGroups.append(group);
        data.m_cards.append(new TableItemCards(wxPoint(5, 6), false));
        data.m_cards.append(SmartPointer<TableItemCards>()); // a missing board item is skipped
        driver().processPlayers(m_table);
        // Comes last, once the profile, the query and the players are in place. The treatAs test
        // relies on queries() not being empty after this.
        driver().retrieve(m_table, false, false);
    }

    // Sends the HUD's report for the overlay with id 0 and runs the GUI task
    // it becomes.
    void report(const std::string& message) { report("0\\tWindowUpdater\\t" + message, true); }
    // The unnamed bool only tells the overloads apart: this one sends the line as given, so a test
    // can address another object than overlay 0. The doubled backslash in the source puts a
    // backslash and a t into the command, not a tab.
    void report(const std::string& line, bool)
    {
        // Counted before sending, so that the confirmation of an earlier report isn't taken for
        // this one.
        const int before = count(m_peer->events(), "sent ok");
        m_peer->command("send " + line);
        ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return count(m_peer->events(), "sent ok") > before; }));
        // The order is fixed: the peer confirms the sending, update() takes the message from the
        // link, and only then is there a GUI task to run.
        ASSERT_TRUE(m_link->update());
        runGuiTasks();
    }
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // T can't be deduced from a lambda, so callers name it, as in read<bool>. The getter runs
    // under the driver's mutex and its result is returned by value. A negative index stands for
    // m_table, which as a member can't be a default argument.
    template <typename T>
    T read(const std::function<T(TM::table_info&)>& get, int index = -1)
    {
        wxMutexLocker lock(driver().getMutex());
        return get(driver().tables().access(index < 0 ? m_table : index));
    }

    int m_table = 0;
    int m_other = 0;
    SmartPointer<WindowUpdater> m_updater;
    SmartPointer<WindowUpdater> m_otherUpdater;
};

TEST_F(HudMenuActionsTest, TreatAsDropsTheOverlayAndQueriesUntilTheTableIsLocatedAgain)
{
    // Without pending queries at the start, the 0 expected after the report would prove nothing.
    ASSERT_GT(driver().queries().getSize(), 0);
    report("treatAs\\t6");
    EXPECT_EQ(0, driver().queries().getSize());
    // Five facts in one string, so a failure shows them together: window id, overlay, the 6 from
    // the message, the refresh flag and the number of queries left.
    EXPECT_EQ("0 null 6 refresh 0 queries",
              read<std::string>([](TM::table_info& t) {
                  return std::to_string(t.m_window.windowId) + (t.m_windowUpdater.isNull() ? " null " : " kept ") +
                         std::to_string(t.m_treatAs) + (t.m_needsRefresh ? " refresh " : " - ") +
                         std::to_string(t.m_tableItems->m_profileData.m_queries.getSize()) + " queries";
              }));
    // update() is called on each pass to keep the link moving while the test waits. Searching for
    // both messages as one string also checks that the items are removed directly before the stop.
    EXPECT_TRUE(vltest::HudPeer::waitFor([&] {
        m_link->update();
        return m_peer->received().find("VL3H:WindowUpdater\t0\tremoveAllTableItems\r\nVL3H:WindowUpdater\t0\tstop") !=
               std::string::npos;
    }));
    // The other table keeps its overlay.
    EXPECT_FALSE(read<bool>([](TM::table_info& t) { return t.m_windowUpdater.isNull(); }, m_other));
}

TEST_F(HudMenuActionsTest, ProfileChoicesReviewAndReset)
{
    // SetUp adds only Cash - A to the layouts; the choice is stored by name and both refresh flags
    // are raised.
    report("changeProfile\\tCash - B");
    EXPECT_EQ("Cash - B refresh",
              read<std::string>([](TM::table_info& t) {
                  return str(t.m_profile) + (t.m_refreshRequest && t.m_needsRefresh ? " refresh" : " -");
              }));
    // Carries no name: the table's current profile, Cash - B since the report above, becomes the
    // default for its layout.
    report("profActDflt");
    EXPECT_EQ("Cash - B", str(HudOptions::defaultProfile("PokerStars - 9 max")));

    report("review");
    EXPECT_TRUE(read<bool>([](TM::table_info& t) { return t.m_review && t.m_needsRefresh; }));

    {
        // changeProfile left the flag set, so it is cleared to let the next check show the effect
        // of reset.
        wxMutexLocker lock(driver().getMutex());
        driver().tables().access(m_table).m_refreshRequest = false;
    }
    report("reset");
    EXPECT_TRUE(read<bool>([](TM::table_info& t) { return t.m_refreshRequest; }));
    EXPECT_FALSE(read<bool>([](TM::table_info& t) { return t.m_refreshRequest; }, m_other));

    // Apply in the configuration window rebuilds every table but the one
    // it names (null: all).
    driver().refreshAll(m_updater.get());
    // This flag was false just above, so it is refreshAll that set it.
    EXPECT_TRUE(read<bool>([](TM::table_info& t) { return t.m_refreshRequest; }, m_other));
    {
        // Both flags are cleared, so the call with null has to set each of them again.
        wxMutexLocker lock(driver().getMutex());
        driver().tables().access(m_table).m_refreshRequest = false;
        driver().tables().access(m_other).m_refreshRequest = false;
    }
    driver().refreshAll(nullptr);
    EXPECT_TRUE(read<bool>([](TM::table_info& t) { return t.m_refreshRequest; }));
    EXPECT_TRUE(read<bool>([](TM::table_info& t) { return t.m_refreshRequest; }, m_other));
}

TEST_F(HudMenuActionsTest, SaveStoresThePositionsAndWritesTheArchive)
{
    const wxString archive = LayoutManager::archivePath();
    // An archive from an earlier run would make the check for the file pass without a save.
    if (wxFileName::FileExists(archive))
        wxRemoveFile(archive);
    // Positions the user dragged reach the proxies first.
    report("1\\tTableItem\\tsetPosition\\t70,80", true);
    report("setMenuItemPos\\t3,4");
    report("save");
    EXPECT_TRUE(wxFileName::FileExists(archive));
    LayoutManager* layouts = LayoutManager::inst();
    const Array<wxPoint> group = layouts->getGroupLocations("Cash - A", "PokerStars - 9 max", "Main");
    // Guards the two indexed reads. The first item was never dragged and keeps 10,20 from SetUp;
    // the second moved from 11,21 to 70,80.
    ASSERT_EQ(2, group.getSize());
    EXPECT_EQ(wxPoint(10, 20), group.access(0));
    EXPECT_EQ(wxPoint(70, 80), group.access(1));
    EXPECT_EQ(wxPoint(3, 4), layouts->getMenuIconLocation("Cash - A", "PokerStars - 9 max"));
    const LayoutManager::layout_info* layout = layouts->findLayoutInfo("Cash - A", "PokerStars - 9 max", false);
    ASSERT_NE(nullptr, layout);
    // SetUp put two entries into m_cards, one of them null, and only the real one at 5,6 is
    // stored.
    ASSERT_EQ(1, layout->m_cardLocations.getSize());
    EXPECT_EQ(wxPoint(5, 6), layout->m_cardLocations.access(0));
}

TEST_F(HudMenuActionsTest, AReportForARemovedTableDoesNothing)
{
    // The test still holds m_updater, so the reports below name an overlay whose table is gone.
    driver().removeTable(m_table);
    report("treatAs\\t6");
    report("review");
    // Index 0 is given explicitly: one table is left after the removal, and neither m_table nor
    // m_other can be relied on as its index any more.
    EXPECT_FALSE(read<bool>([](TM::table_info& t) { return t.m_review; }, 0));
    EXPECT_EQ(0, read<int>([](TM::table_info& t) { return t.m_treatAs; }, 0));
}
