// The roads into the frame and out of it: the main menu's entry, the table
// menu's configure entry on a tracked table, and Apply rebuilding the HUD of
// a tracked table (the stand-in HUD receives the new build).
#include "HudConfigFixture.h"

#include "../../Hud/Tracking/DriverSupport.h"

#include "Gui/Shell/ShellServices.h"
#include "Hud/HudServices.h"

using namespace hudconfigtest;

namespace {

const wxString kTitle = "Aludra III - $0.01/$0.02 USD - No Limit Hold'em";

class HudConfigDriverTest : public HudConfigWith<tracktest::DriverTest>
{
protected:
    void SetUp() override
    {
        HudConfigWith<tracktest::DriverTest>::SetUp();
        Frame::registerHooks();
    }
    void TearDown() override
    {
        HudConfigWith<tracktest::DriverTest>::TearDown();
        HudServices::setStatsConfigWindow(nullptr);
    }

    // A table of the running driver with its HUD built from the profile.
    SmartPointer<WindowUpdater> trackedTable(const wxString& profile)
    {
        m_desktop->add(4400, kTitle);
        driver().processHand(tracktest::starsHand("Aludra III", "401"));
        driver().start();
        EXPECT_TRUE(received("new\t4400\t"));
        m_now += 3000;
        EXPECT_TRUE(received("setProfile\tCash - Default"));
        if (profile != "Cash - Default") {
            inspect([&](Array<TableManager::table_info>& t) { t.access(0).m_profile = profile; });
            driver().changeProfile(
                read<WindowUpdater*>([](Array<TableManager::table_info>& t) {
                    return t.access(0).m_windowUpdater.get();
                }),
                profile);
            EXPECT_TRUE(received(("setProfile\t" + profile).utf8_string()));
        }
        return read<SmartPointer<WindowUpdater>>(
            [](Array<TableManager::table_info>& t) { return t.access(0).m_windowUpdater; });
    }
};

} // namespace

TEST_F(HudConfigTest, TheMainMenusEntryOpensTheFrameAndASecondCallRaisesIt)
{
    ShellServices::inst()->windowFrameHudStatsConfigOpen("");
    ASSERT_NE(Frame::get(), nullptr);
    EXPECT_EQ(str(Frame::get()->profile()), "Cash - Default");
    Frame* first = Frame::get();
    ShellServices::inst()->windowFrameHudStatsConfigOpen("Cash - Test");
    EXPECT_EQ(Frame::get(), first);
    EXPECT_EQ(str(first->profile()), "Cash - Default");
    EXPECT_EQ(bells, 1);
}

TEST_F(HudConfigDriverTest, TheTableMenusConfigureEntryOpensTheFrameOnTheTablesProfile)
{
    SmartPointer<WindowUpdater> table = trackedTable("Cash - Test");
    ASSERT_FALSE(table.isNull());
    driver().config(table.get());
    ASSERT_NE(Frame::get(), nullptr);
    EXPECT_EQ(str(Frame::get()->profile()), "Cash - Test");
    // Asked again while it is open: raised with the bell.
    Frame* first = Frame::get();
    driver().config(table.get());
    EXPECT_EQ(Frame::get(), first);
    EXPECT_EQ(bells, 1);
}

TEST_F(HudConfigDriverTest, ApplyRebuildsTheHudOfATrackedTable)
{
    Frame::setRefreshAllForTests([this] { driver().refreshAll(nullptr); });
    trackedTable("Cash - Default");
    ASSERT_EQ(m_peer->received().find("_TXT:Fresh"), std::string::npos);

    Frame* frame = openFrame("Cash - Default");
    ASSERT_NE(frame, nullptr);
    selectGroup(frame, "Player Stats");
    frame->textField()->ChangeValue("Fresh");
    click(frame, Frame::ID_ADD_TEXT);
    ASSERT_TRUE(frame->apply());
    // The driver's next turns rebuild the table's HUD from the changed
    // profile: the stand-in HUD gets the new text item.
    m_now += 3000;
    EXPECT_TRUE(received("_TXT:Fresh"));
}
