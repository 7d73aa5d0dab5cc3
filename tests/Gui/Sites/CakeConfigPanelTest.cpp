// The Cake network's settings panel: the nine table sizes, the folder list
// read from the older group while the new one is empty and always written
// to the new one, and Auto Detect that never finds the client.
#include "SitePanelTestUtil.h"
#include "StringsOf.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/CakeConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/Cake/CakeInterface.h"
#include "Sites/Cake/CakeOptions.h"

#include <wx/listbox.h>

using namespace sitepaneltest;

namespace {

class CakePanelTest : public PanelFixture
{
protected:
    CakeConfigPanel* open() { return PanelFixture::open<CakeConfigPanel>(); }
    vltest::TempDir m_hands;
};

} // namespace

TEST_F(CakePanelTest, TheSiteAsksForThePanelByItsName)
{
    registerSiteConfigurationPanels();
    CakeInterface site;
    wxWindow* made = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<CakeConfigPanel*>(made), nullptr);
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "CakeConfigPanel");
    EXPECT_EQ(wxString(made->GetClassInfo()->GetBaseClassName1()), "wxPanel");
    CtrlDirList* list = static_cast<CakeConfigPanel*>(made)->getFolderList();
    EXPECT_EQ(list->GetParent(), made) << "the folder checks look for the list among the panel's children";
    EXPECT_EQ(list->GetName(), "SITE HAND CTRLDIRLIST");
}

TEST_F(CakePanelTest, NineTableSizes)
{
    CakeOptions::preferredSeat(10, 2);
    CakeOptions::preferredSeat(7, 8); // edited by hand: beyond the table
    CakeConfigPanel* panel = open();
    wxComboBox* table = panel->getTableSizeBox();
    wxComboBox* seat = panel->getSeatBox();
    EXPECT_EQ(table->GetId(), 6000);
    EXPECT_EQ(seat->GetId(), 6001);
    EXPECT_EQ(items(table), (std::vector<wxString>{"10 Seat Table", "9 Seat Table", "8 Seat Table", "7 Seat Table",
                                                   "6 Seat Table", "5 Seat Table", "4 Seat Table", "3 Seat Table",
                                                   "2 Seat Table"}));
    EXPECT_EQ(table->GetValue(), "10 Seat Table");
    EXPECT_EQ(seat->GetValue(), "Seat 2");
    for (int size = 9; size >= 2; --size) {
        select(table, wxString::Format("%d Seat Table", size));
        ASSERT_EQ(seat->GetCount(), static_cast<unsigned>(size + 1)) << size;
        EXPECT_EQ(seat->GetString(size), wxString::Format("Seat %d", size));
    }
    EXPECT_EQ(items(seat), (std::vector<wxString>{"None", "Seat 1", "Seat 2"}));
    select(seat, "Seat 2");
    EXPECT_EQ(Options::getString("Site.CakeNetwork", "Preferred.2", ""), "2");
    select(seat, "None");
    EXPECT_EQ(Options::getString("Site.CakeNetwork", "Preferred.2", ""), "0");
    select(table, "7 Seat Table");
    EXPECT_EQ(seat->GetValue(), "None") << "a stored seat beyond the size";
    EXPECT_EQ(CakeOptions::preferredSeat(10), 2) << "other sizes keep theirs";
}

TEST_F(CakePanelTest, OlderFolderListShownAndWrittenToTheNewGroup)
{
    const wxString a = wxString::FromUTF8(m_hands.file("Revolution Hands")), b = wxString::FromUTF8(m_hands.file("b"));
    const wxString accented = wxString::FromUTF8(m_hands.file("mains été"));
    for (const wxString& folder : {a, b, accented})
        wxMkdir(folder);
    Options::setString("Site.Cake", "HandHistoryDirectories", a + ";;" + b + ";");
    CakeConfigPanel* panel = open();
    CtrlDirList* list = panel->getFolderList();
    EXPECT_EQ(texts(list->getDirectories()), (std::vector<wxString>{a, b}));

    m_chooser.answer({accented});
    click(list, CtrlDirList::ID_ADD);
    EXPECT_EQ(Options::getString("Site.CakeNetwork", "HandHistoryDirectories", ""), a + ";" + b + ";" + accented + ";");
    EXPECT_EQ(Options::getString("Site.Cake", "HandHistoryDirectories", ""), a + ";;" + b + ";")
        << "the older group is never written";

    // A system folder is refused, a cancelled chooser adds nothing.
    m_chooser.answer({"/etc"});
    click(list, CtrlDirList::ID_ADD);
    m_chooser.cancelNext();
    click(list, CtrlDirList::ID_ADD);
    EXPECT_EQ(CakeOptions::handHistoryDirectories(false).getSize(), 3);

    for (int i = 0; i < 3; ++i) {
        list->getListBox()->SetSelection(0);
        click(list, CtrlDirList::ID_REMOVE);
    }
    EXPECT_EQ(Options::getString("Site.CakeNetwork", "HandHistoryDirectories", ""), "-");
    EXPECT_EQ(open()->getFolderList()->getDirectories().getSize(), 0)
        << "an emptied list does not fall back to the older group";
}

TEST_F(CakePanelTest, AutoDetectSaysNothingIsFoundAndKeepsTheFolders)
{
    CakeOptions::handHistoryDirectories(folders({"/hands/one", "/hands/two"}));
    CakeConfigPanel* panel = open();
    CtrlDirList* list = panel->getFolderList();
    for (int press = 0; press < 2; ++press) {
        m_boxes.reset();
        click(list, CtrlDirList::ID_AUTO_DETECT);
        EXPECT_EQ(captions(), std::vector<wxString>{"No Revolution Gaming Network Skins Detected"});
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].message, "No Revolution Gaming Network skins were detected on this computer.");
        EXPECT_TRUE(m_boxes.boxes[0].style & wxICON_INFORMATION);
        EXPECT_EQ(texts(list->getDirectories()), (std::vector<wxString>{"/hands/one", "/hands/two"}));
        EXPECT_EQ(Options::getString("Site.CakeNetwork", "HandHistoryDirectories", ""), "/hands/one;/hands/two;");
    }
    // Quietly (for the folder checks of Add) the answer is empty and nothing is said.
    m_boxes.reset();
    EXPECT_EQ(list->autoDetect(false).getSize(), 0);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(CakePanelTest, Screenshot)
{
    CakeOptions::handHistoryDirectories(folders({"/home/player/Revolution/HandHistory"}));
    CakeOptions::preferredSeat(10, 5);
    open();
    screenshot("cake-settings-panel");
}
