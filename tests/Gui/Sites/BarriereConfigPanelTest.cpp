// The Barriere settings page under the test display: the warning the client's
// option files call for, the folders it shows and stores, Auto Detect, and a
// screenshot.
#include "SitePanelTestUtil.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/BarriereConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/Barriere/BarriereInterface.h"
#include "Sites/Barriere/BarriereOptions.h"

#include <wx/listbox.h>

#include <sys/stat.h>

using namespace sitepaneltest;

namespace {

class BarrierePanelTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        Options::setString("Directories", "ClientHome", wxString::FromUTF8(m_home.path()));
    }
    // An option file of the client naming a folder, with the save switch.
    void installClient(const std::string& folder, bool saving)
    {
        ::mkdir(m_home.file("BarrierePoker").c_str(), 0700);
        ::mkdir(m_home.file("BarrierePoker/profile").c_str(), 0700);
        vltest::writeFile(m_home.file("BarrierePoker/profile/option.txt"),
                          std::string("handHistoryPath\x01\x01", 17) + folder + "\x19" + "saveHandHistory\x01\x01" +
                              (saving ? "1" : "0") + "\x11");
    }
    wxString stored() { return Options::getString("Site.Barriere", "HandHistoryDirectories", ""); }
    std::vector<wxString> shown(BarriereConfigPanel* panel)
    {
        return texts(panel->getFolderList()->getDirectories());
    }

    vltest::TempDir m_home;
};

} // namespace

TEST_F(BarrierePanelTest, TheDescriptorMakesThePanel)
{
    registerSiteConfigurationPanels();
    BarriereInterface site;
    wxWindow* panel = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<BarriereConfigPanel*>(panel), nullptr);
    EXPECT_EQ(panel->GetClassInfo()->GetClassName(), wxString("BarriereConfigPanel"));
}

TEST_F(BarrierePanelTest, TheWarningFollowsTheClientsOptionFiles)
{
    BarriereConfigPanel* panel = open<BarriereConfigPanel>();
    EXPECT_EQ(alerts(panel), std::vector<wxString>{"Barriere does not appear to be installed."});
    EXPECT_TRUE(shown(panel).empty());
    panel->Destroy();

    installClient("/hh/barriere", false);
    panel = open<BarriereConfigPanel>();
    EXPECT_EQ(alerts(panel), std::vector<wxString>{"Barriere is not configured to save hand histories to disk."});
    // The detected folder is shown but not stored until the list changes.
    EXPECT_EQ(shown(panel), std::vector<wxString>{"/hh/barriere"});
    EXPECT_EQ(stored(), "");
    panel->Destroy();

    installClient("/hh/barriere", true);
    panel = open<BarriereConfigPanel>();
    EXPECT_TRUE(alerts(panel).empty());
}

TEST_F(BarrierePanelTest, ChangesAreStoredAndAutoDetectFindsTheClientsFolder)
{
    installClient("/hh/barriere", true);
    BarriereOptions::handHistoryDirectories(folders({"/h/A", "/h/B"}));
    BarriereConfigPanel* panel = open<BarriereConfigPanel>();
    CtrlDirList* list = panel->getFolderList();
    EXPECT_EQ(list->GetParent(), panel) << "the folder checks look among the panel's own children";
    ASSERT_EQ(shown(panel), (std::vector<wxString>{"/h/A", "/h/B"}));

    list->getListBox()->SetSelection(0);
    click(list, CtrlDirList::ID_REMOVE);
    EXPECT_EQ(stored(), "/h/B;");

    // The list's own quiet detection leaves the stored folders alone.
    EXPECT_EQ(texts(panel->getFolderList()->autoDetect(false)), std::vector<wxString>{"/hh/barriere"});
    EXPECT_EQ(stored(), "/h/B;");

    click(list, CtrlDirList::ID_AUTO_DETECT);
    EXPECT_EQ(shown(panel), std::vector<wxString>{"/hh/barriere"});
    EXPECT_EQ(stored(), "/hh/barriere;");

    list->getListBox()->SetSelection(0);
    click(list, CtrlDirList::ID_REMOVE);
    EXPECT_EQ(stored(), "-");
    EXPECT_FALSE(BarriereInterface().autoStartSuggestion());
}

TEST_F(BarrierePanelTest, AutoDetectWithoutTheClientKeepsTheFolders)
{
    BarriereOptions::handHistoryDirectories(folders({"/h/A", "/h/B"}));
    BarriereConfigPanel* panel = open<BarriereConfigPanel>();
    click(panel->getFolderList(), CtrlDirList::ID_AUTO_DETECT);
    EXPECT_EQ(captions(), std::vector<wxString>{"Nothing Detected"});
    EXPECT_EQ(shown(panel), (std::vector<wxString>{"/h/A", "/h/B"}));
    EXPECT_EQ(stored(), "/h/A;/h/B;");
}

TEST_F(BarrierePanelTest, Screenshot)
{
    installClient("/hh/barriere", false);
    BarriereOptions::handHistoryDirectories(folders({"/home/me/BarrierePoker - History", "/home/me/Old hands"}));
    open<BarriereConfigPanel>();
    screenshot("BarriereConfigPanel");
}
