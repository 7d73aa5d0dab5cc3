// The OnGame settings panel: what a new panel shows, the seat and the switch
// stored at once, and Auto Detect over a temporary home, with nothing found
// and with client folders; a screenshot.
#include "SitePanelTestUtil.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/OnGameConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/OnGame/OnGameInterface.h"
#include "Sites/OnGame/OnGameOptions.h"

#include <wx/checkbox.h>

using namespace sitepaneltest;

namespace {

// Checks the OnGame settings panel from stored option to control and from control event back to
// stored option, for the folder list, the seat and the check box. ClientHome points at a temporary
// folder that starts without client folders, so the same panel can first detect nothing and then
// find the folders a test has made. The small look-up helpers take any window, which lets them
// serve both a panel opened by the fixture and one made by the site.
class OnGamePanelTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        Options::setString("Directories", "ClientHome", wxString::FromUTF8(m_home.path()));
    }
    OnGameConfigPanel* open() { return PanelFixture::open<OnGameConfigPanel>(); }
    wxComboBox* seat(wxWindow* panel) { return wxDynamicCast(panel->FindWindow(OnGameConfigPanel::ID_SEAT), wxComboBox); }
    wxCheckBox* onTop(wxWindow* panel)
    {
        return wxDynamicCast(panel->FindWindow(OnGameConfigPanel::ID_ALWAYS_ON_TOP), wxCheckBox);
    }
    // Hands the event straight to the list, with the button as its source, and returns when the
    // handlers have run. Results and message boxes can be checked on the next line.
    void autoDetect(CtrlDirList* list)
    {
        wxCommandEvent event(wxEVT_BUTTON, CtrlDirList::ID_AUTO_DETECT);
        event.SetEventObject(list->FindWindow(CtrlDirList::ID_AUTO_DETECT));
        list->GetEventHandler()->ProcessEvent(event);
    }
    wxString clientFolder(const std::string& relative)
    {
        const wxString path = wxString::FromUTF8(m_home.path() + "/" + relative);
        // The full flag makes the missing parent folders as well, so one call is enough for a
        // nested path.
        wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        return path;
    }

    // As a member it outlives SetUp and TearDown, so the path put into the settings holds for the
    // whole test.
    vltest::TempDir m_home;
};

} // namespace

TEST_F(OnGamePanelTest, TheSiteAsksForThePanelByItsName)
{
    registerSiteConfigurationPanels();
    OnGameInterface site;
    wxWindow* made = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<OnGameConfigPanel*>(made), nullptr);
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "OnGameConfigPanel");
    EXPECT_EQ(wxString(made->GetClassInfo()->GetBaseClassName1()), "wxPanel");
    // The next two checks go through this pointer.
    ASSERT_NE(onTop(made), nullptr);
    EXPECT_EQ(onTop(made)->GetLabel(), "HUD Always On Top");
    EXPECT_EQ(onTop(made)->GetToolTipText(), "Force the hud to float on top of all other windows.");
}

TEST_F(OnGamePanelTest, ShowsAndStoresTheSettings)
{
    OnGameOptions::handHistoryDirectories(folders({"/hands/a", "/hands/b"}));
    OnGameOptions::preferredSeat(10, 4);
    OnGameOptions::alwaysOnTop(true);
    OnGameConfigPanel* panel = open();
    EXPECT_EQ(texts(panel->getFolderList()->getDirectories()), (std::vector<wxString>{"/hands/a", "/hands/b"}));
    ASSERT_NE(seat(panel), nullptr);
    // "Disabled" takes the place "None" has in the other panels; with the ten seats the box holds
    // 11 entries.
    std::vector<wxString> seats{"Disabled"};
    for (int s = 1; s <= 10; ++s)
        seats.push_back(wxString::Format("Seat %d", s));
    EXPECT_EQ(items(seat(panel)), seats);
    EXPECT_EQ(seat(panel)->GetValue(), "Seat 4");
    EXPECT_TRUE(onTop(panel)->GetValue());

    select(seat(panel), "Seat 7");
    // The seat box works on size 10, and the label's number is stored unchanged.
    EXPECT_EQ(OnGameOptions::preferredSeat(10), 7);
    select(seat(panel), "Disabled");
    EXPECT_EQ(OnGameOptions::preferredSeat(10), 0);
    // Read as raw text too: choosing "Disabled" leaves an empty value, not "0".
    EXPECT_EQ(Options::getString("Site.OnGame", "Preferred.10", ""), "");

    // Setting the value raises no event, so the click that follows is what makes the panel store
    // it. Both directions are tried.
    onTop(panel)->SetValue(false);
    click(panel, OnGameConfigPanel::ID_ALWAYS_ON_TOP, wxEVT_CHECKBOX);
    EXPECT_FALSE(OnGameOptions::alwaysOnTop());
    onTop(panel)->SetValue(true);
    click(panel, OnGameConfigPanel::ID_ALWAYS_ON_TOP, wxEVT_CHECKBOX);
    EXPECT_TRUE(OnGameOptions::alwaysOnTop());

    // A new panel with nothing stored shows "Disabled".
    OnGameOptions::preferredSeat(10, 0);
    EXPECT_EQ(seat(open())->GetValue(), "Disabled");
}

TEST_F(OnGamePanelTest, AutoDetectReplacesTheListWithTheClientsFolders)
{
    OnGameOptions::handHistoryDirectories(folders({"/hands/mine"}));
    OnGameConfigPanel* panel = open();

    // Nothing found: said so, and the list and the stored folders stay.
    autoDetect(panel->getFolderList());
    // Ends the test if there is no box, as the next lines index the first one.
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].message, "No OnGame skins were detected on this computer.");
    EXPECT_EQ(m_boxes.boxes[0].caption, "No OnGame Skins Detected");
    EXPECT_EQ(texts(panel->getFolderList()->getDirectories()), std::vector<wxString>{"/hands/mine"});
    EXPECT_EQ(Options::getString("Site.OnGame", "HandHistoryDirectories", ""), "/hands/mine;");

    // Folders found replace the list without a question, dropping the user's own.
    const wxString skin = clientFolder(".P5/skin1/handhistory");
    const wxString other = clientFolder("P5JavaClientSettings/handhistory");
    // Drops the box of the first detection, so that an empty record means this one asked nothing.
    m_boxes.reset();
    autoDetect(panel->getFolderList());
    EXPECT_TRUE(m_boxes.boxes.empty());
    // The order counts as well: the folder below .P5 comes first, and "/hands/mine" is gone.
    EXPECT_EQ(texts(panel->getFolderList()->getDirectories()), (std::vector<wxString>{skin, other}));
    EXPECT_EQ(texts(OnGameOptions::handHistoryDirectories(false)), (std::vector<wxString>{skin, other}));
    screenshot("ongame-settings-panel");
}
