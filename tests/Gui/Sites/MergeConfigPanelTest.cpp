// The Merge settings panel: made through the site's descriptor, seats
// counted from 0 ("Seat 0" stored as 1, "None" as the empty value), the
// folder list stored as the user changes it, and Auto Detect with and
// without skins.
#include "SitePanelTestUtil.h"
#include "StringsOf.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/MergeConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/Merge/MergeInterface.h"
#include "Sites/Merge/MergeOptions.h"

#include <wx/filename.h>
#include <wx/listbox.h>

using namespace sitepaneltest;

namespace {

// Drives the Merge settings panel with raised control events and compares what its controls show
// with what the settings hold. The fixture points the ClientHome setting at a temporary folder, so
// client folders made below it are there for Auto Detect to find. The tests store their options
// before opening the panel, because the values it first shows come from what is stored by then.
class MergePanelTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // Set after the base SetUp, so that it lands in the settings the test runs with, and
        // before a panel is opened.
        Options::setString("Directories", "ClientHome", home());
    }
    wxString home() const { return wxString::FromUTF8(m_home.path()); }
    MergeConfigPanel* open() { return PanelFixture::open<MergeConfigPanel>(); }

    vltest::TempDir m_home;
};

} // namespace

TEST_F(MergePanelTest, TheSiteAsksForThePanelByItsName)
{
    registerSiteConfigurationPanels();
    MergeInterface site;
    wxWindow* made = site.getConfiguration(m_frame);
    // Stops the test here on null or on another class, since the lines below dereference the
    // pointer and cast it statically.
    ASSERT_NE(dynamic_cast<MergeConfigPanel*>(made), nullptr);
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "MergeConfigPanel");
    EXPECT_EQ(wxString(made->GetClassInfo()->GetBaseClassName1()), "wxPanel");
    EXPECT_EQ(static_cast<MergeConfigPanel*>(made)->getFolderList()->GetParent(), made);
}

TEST_F(MergePanelTest, SeatsCountFromZero)
{
    // The second argument is the stored number, one above the seat in the label: 3 is shown as
    // "Seat 2".
    MergeOptions::preferredSeat(6, 3);
    MergeOptions::preferredSeat(2, 7); // edited by hand: beyond the table
    MergeConfigPanel* panel = open();
    wxComboBox* table = panel->getTableSizeBox();
    wxComboBox* seat = panel->getSeatBox();
    EXPECT_EQ(table->GetId(), 6000);
    EXPECT_EQ(seat->GetId(), 6001);
    EXPECT_EQ(items(table), (std::vector<wxString>{"10 Seat Table", "9 Seat Table", "8 Seat Table", "6 Seat Table",
                                                   "2 Seat Table"}));
    EXPECT_EQ(seat->GetValue(), "None");
    select(table, "6 Seat Table");
    EXPECT_EQ(items(seat), (std::vector<wxString>{"None", "Seat 0", "Seat 1", "Seat 2", "Seat 3", "Seat 4", "Seat 5"}));
    EXPECT_EQ(seat->GetValue(), "Seat 2") << "stored 3 is the third seat";
    select(seat, "Seat 0");
    EXPECT_EQ(Options::getString("Site.Merge", "Preferred.6", ""), "1");
    select(seat, "Seat 5");
    // The upper end of the shift: "Seat 5" is the sixth seat and is stored as 6.
    EXPECT_EQ(MergeOptions::preferredSeat(6), 6);
    select(seat, "None");
    EXPECT_EQ(Options::getString("Site.Merge", "Preferred.6", ""), "");
    // With 7 stored, a two-seat table offers "None", "Seat 0" and "Seat 1"; none of them stands
    // for 7.
    select(table, "2 Seat Table");
    EXPECT_EQ(seat->GetValue(), "None") << "a stored seat beyond the size";
}

TEST_F(MergePanelTest, AutoDetectFindsTheSkinsFoldersAndKeepsTheListWhenThereAreNone)
{
    MergeOptions::handHistoryDirectories(folders({"/hands/a"}));
    MergeConfigPanel* panel = open();
    CtrlDirList* list = panel->getFolderList();
    click(list, CtrlDirList::ID_AUTO_DETECT);
    EXPECT_EQ(captions(), std::vector<wxString>{"No Merge Skins Detected"});
    EXPECT_EQ(stringsOf(MergeOptions::handHistoryDirectories()), (std::vector<std::string>{"/hands/a"}));

    const wxString skin = home() + "/Library/Carbon Poker/history";
    wxFileName::Mkdir(skin, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    click(list, CtrlDirList::ID_AUTO_DETECT);
    // The detected folder takes the place of "/hands/a" instead of joining it.
    EXPECT_EQ(stringsOf(MergeOptions::handHistoryDirectories()), (std::vector<std::string>{skin.utf8_string()}));

    list->getListBox()->SetSelection(0);
    click(list, CtrlDirList::ID_REMOVE);
    // Removing the last folder stores "-", which can be told from a missing setting, read here as
    // the empty default.
    EXPECT_EQ(Options::getString("Site.Merge", "HandHistoryDirectories", ""), "-");
}

TEST_F(MergePanelTest, Screenshot)
{
    MergeOptions::handHistoryDirectories(folders({"/home/me/Library/Carbon Poker/history"}));
    MergeOptions::preferredSeat(10, 4);
    open();
    screenshot("merge-settings-panel");
}
