// The Everleaf settings panel: the warning (no client is ever detected), the
// folder list stored on every change, Auto Detect that finds no skin and
// says so, and the preferred seat of the five table sizes.
#include "SitePanelTestUtil.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/EverleafConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/Everleaf/EverleafInterface.h"
#include "Sites/Everleaf/EverleafOptions.h"

#include <wx/listbox.h>

using namespace sitepaneltest;

namespace {

// Takes the Everleaf panel through creation by its site, seat selection, folder changes and a
// screenshot. Seats and folders are changed through the controls and read back from the options,
// which shows that a change is saved without a separate save step. Chooser answers are queued
// before the click that uses them, and message boxes are inspected after it.
class EverleafPanelTest : public PanelFixture
{
protected:
    // The qualified name is needed: this open() hides the base class template of the same name.
    EverleafConfigPanel* open() { return PanelFixture::open<EverleafConfigPanel>(); }
    vltest::TempDir m_hands;
};

} // namespace

TEST_F(EverleafPanelTest, TheSiteAsksForThePanelByItsName)
{
    registerSiteConfigurationPanels();
    EverleafInterface site;
    wxWindow* made = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<EverleafConfigPanel*>(made), nullptr);
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "EverleafConfigPanel");
    CtrlDirList* list = static_cast<EverleafConfigPanel*>(made)->getFolderList();
    EXPECT_EQ(list->GetParent(), made);
    EXPECT_EQ(alerts(made), std::vector<wxString>{"Everleaf does not appear to be installed."});
}

TEST_F(EverleafPanelTest, PreferredSeatOfTheFiveTableSizes)
{
    // Size 4 is not the first entry, so its seat 3 is checked only after that size is selected
    // below.
    EverleafOptions::preferredSeat(4, 3);
    EverleafConfigPanel* panel = open();
    wxComboBox* table = panel->getTableSizeBox();
    wxComboBox* seat = panel->getSeatBox();
    // The ids are compared as plain numbers, so renumbering the controls fails here.
    EXPECT_EQ(table->GetId(), 6002);
    EXPECT_EQ(seat->GetId(), 6003);
    EXPECT_EQ(items(table), (std::vector<wxString>{"10 Seat Table", "8 Seat Table", "6 Seat Table", "4 Seat Table",
                                                   "2 Seat Table"}));
    select(table, "4 Seat Table");
    // The seat list follows the table size: four seats plus "None".
    EXPECT_EQ(items(seat), (std::vector<wxString>{"None", "Seat 1", "Seat 2", "Seat 3", "Seat 4"}));
    EXPECT_EQ(seat->GetValue(), "Seat 3");
    select(seat, "Seat 1");
    EXPECT_EQ(EverleafOptions::preferredSeat(4), 1);
    select(seat, "None");
    // "None" reads back as seat 0.
    EXPECT_EQ(EverleafOptions::preferredSeat(4), 0);
    EXPECT_EQ(Options::getString("Site.Everleaf", "Preferred.4", ""), "");
}

TEST_F(EverleafPanelTest, FoldersStoredOnEveryChangeAndAutoDetectFindsNoSkin)
{
    const wxString a = wxString::FromUTF8(m_hands.file("Everleaf Hands"));
    wxMkdir(a);
    EverleafConfigPanel* panel = open();
    CtrlDirList* list = panel->getFolderList();
    m_chooser.answer({a});
    click(list, CtrlDirList::ID_ADD);
    // Even a single folder is stored with its closing semicolon.
    EXPECT_EQ(Options::getString("Site.Everleaf", "HandHistoryDirectories", ""), a + ";");

    m_boxes.reset();
    click(list, CtrlDirList::ID_AUTO_DETECT);
    EXPECT_EQ(captions(), std::vector<wxString>{"No Everleaf Skins Detected"});
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].message, "No Everleaf Network skins found on this computer.");
    // A bit test, since the style may carry button flags beside the icon.
    EXPECT_TRUE(m_boxes.boxes[0].style & wxICON_INFORMATION);
    // A detection that finds nothing must leave the user's folder in the list.
    EXPECT_EQ(texts(list->getDirectories()), std::vector<wxString>{a});

    // Remove needs a selected row; taking out the only folder leaves a dash in the settings.
    list->getListBox()->SetSelection(0);
    click(list, CtrlDirList::ID_REMOVE);
    EXPECT_EQ(Options::getString("Site.Everleaf", "HandHistoryDirectories", ""), "-");
}

TEST_F(EverleafPanelTest, Screenshot)
{
    EverleafOptions::handHistoryDirectories(folders({"/home/player/Everleaf/HandHistory"}));
    // Size 10 comes first in the table list, so its stored seat is the one meant to show in the
    // picture.
    EverleafOptions::preferredSeat(10, 5);
    open();
    screenshot("everleaf-settings-panel");
}
