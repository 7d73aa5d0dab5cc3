// The Betfair settings panel: made through the site's descriptor, the
// warning, the folder list stored as the user changes it, Auto Detect that
// finds nothing and keeps the list, and the auto-centre box.
#include "SitePanelTestUtil.h"
#include "StringsOf.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/BetfairConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/Betfair/BetfairInterface.h"
#include "Sites/Betfair/BetfairOptions.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>

using namespace sitepaneltest;

namespace {

class BetfairPanelTest : public PanelFixture
{
protected:
    BetfairConfigPanel* open() { return PanelFixture::open<BetfairConfigPanel>(); }
};

} // namespace

TEST_F(BetfairPanelTest, TheSiteAsksForThePanelByItsName)
{
    registerSiteConfigurationPanels();
    BetfairInterface site;
    wxWindow* made = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<BetfairConfigPanel*>(made), nullptr);
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "BetfairConfigPanel");
    EXPECT_EQ(wxString(made->GetClassInfo()->GetBaseClassName1()), "wxPanel");
    EXPECT_EQ(static_cast<BetfairConfigPanel*>(made)->getFolderList()->GetParent(), made);
    // The client is never found: the warning always shows.
    EXPECT_EQ(alerts(made), std::vector<wxString>{"No Betfair skins appear to be installed."});
}

TEST_F(BetfairPanelTest, AutoCentreIsStoredAsTrueThenAsTheEmptyValue)
{
    BetfairConfigPanel* panel = open();
    wxCheckBox* box = panel->getAutoCenterBox();
    EXPECT_EQ(box->GetId(), 5999);
    EXPECT_EQ(box->GetLabel(), "Auto &Center");
    EXPECT_FALSE(box->GetValue());
    box->SetValue(true);
    click(panel, BetfairConfigPanel::ID_AUTO_CENTER, wxEVT_CHECKBOX);
    EXPECT_TRUE(BetfairOptions::autoCenterEnabled());
    EXPECT_TRUE(open()->getAutoCenterBox()->GetValue());
    box->SetValue(false);
    click(panel, BetfairConfigPanel::ID_AUTO_CENTER, wxEVT_CHECKBOX);
    EXPECT_EQ(Options::getString("Site.Betfair", "AutoCenter", ""), "");
    EXPECT_FALSE(BetfairOptions::autoCenterEnabled());
}

TEST_F(BetfairPanelTest, FoldersAreStoredAtOnceAndAutoDetectKeepsThem)
{
    vltest::TempDir home;
    const wxString mine = wxString::FromUTF8(home.path()) + wxString::FromUTF8("/mes mains à moi");
    wxMkdir(mine);
    BetfairOptions::handHistoryDirectories(folders({"/hands/a"}));
    BetfairConfigPanel* panel = open();
    CtrlDirList* list = panel->getFolderList();
    m_chooser.answer({mine});
    click(list, CtrlDirList::ID_ADD);
    EXPECT_EQ(Options::getString("Site.Betfair", "HandHistoryDirectories", ""), "/hands/a;" + mine + ";");
    m_chooser.answer({"/usr/share"});
    click(list, CtrlDirList::ID_ADD);
    EXPECT_EQ(BetfairOptions::handHistoryDirectories().getSize(), 2);

    click(list, CtrlDirList::ID_AUTO_DETECT);
    ASSERT_FALSE(captions().empty());
    EXPECT_EQ(captions().back(), "Not Found");
    EXPECT_EQ(stringsOf(BetfairOptions::handHistoryDirectories()),
              (std::vector<std::string>{"/hands/a", mine.utf8_string()}));

    for (int i = 0; i < 2; ++i) {
        list->getListBox()->SetSelection(0);
        click(list, CtrlDirList::ID_REMOVE);
    }
    EXPECT_EQ(Options::getString("Site.Betfair", "HandHistoryDirectories", ""), "-");
}

TEST_F(BetfairPanelTest, Screenshot)
{
    BetfairOptions::handHistoryDirectories(folders({"/home/me/Betfair Poker/HandHistory"}));
    BetfairOptions::autoCenterEnabled(true);
    open();
    screenshot("betfair-settings-panel");
}
