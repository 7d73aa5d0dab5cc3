// The Enet and Winning Poker networks' settings panels: made by their
// sites, the not-installed line, folders stored at once, and Auto Detect
// that finds nothing and keeps the list.
#include "SitePanelTestUtil.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/EnetNetworkPanels.h"
#include "Gui/Sites/SitePanels.h"

#include <wx/listbox.h>
#include "Sites/Enet/EnetInterface.h"
#include "Sites/Enet/EnetOptions.h"
#include "Sites/Yatahay/TruePokerInterface.h"
#include "Sites/Yatahay/TruePokerOptions.h"

using namespace sitepaneltest;

namespace {

// Checks the two settings panels that share the EnetNetworkConfigPanel base, first as their sites
// create them and then through the folder list's buttons. Folder choices are queued in the
// fixture's chooser before Add is clicked, and messages are read from its recorded boxes
// afterwards. The stored string is compared after each change, so a panel that updated the control
// without saving would fail.
class EnetPanelsTest : public PanelFixture
{
protected:
    vltest::TempDir m_hands;
};

} // namespace

TEST_F(EnetPanelsTest, EachSiteMakesItsPanel)
{
    registerSiteConfigurationPanels();
    EnetInterface enet;
    TruePokerInterface yatahay;
    const struct
    {
        SiteInterface* site;
        const char* className;
        const char* alert;
    } cases[] = {
        {&enet, "EnetConfigPanel", "Enet Network does not appear to be installed."},
        {&yatahay, "TruePokerConfigPanel", "Winning Poker Network does not appear to be installed."},
    };
    for (const auto& c : cases) {
        wxWindow* made = c.site->getConfiguration(m_frame);
        // An assertion that stops the test, because the static_cast below relies on this type.
        ASSERT_NE(dynamic_cast<EnetNetworkConfigPanel*>(made), nullptr) << c.className;
        EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), c.className);
        EXPECT_EQ(alerts(made), (std::vector<wxString>{c.alert}));
        EXPECT_EQ(static_cast<EnetNetworkConfigPanel*>(made)->getFolderList()->GetParent(), made);
        made->Destroy();
    }
}

TEST_F(EnetPanelsTest, FoldersAreStoredAtOnce)
{
    const wxString a = wxString::FromUTF8(m_hands.file("Enet Hands"));
    const wxString b = wxString::FromUTF8(m_hands.file("more"));
    // Creates the folders on disk before the panel lists them.
    for (const wxString& folder : {a, b})
        wxMkdir(folder);
    EnetOptions::handHistoryDirectories(folders({a}));
    EnetConfigPanel* panel = open<EnetConfigPanel>();
    CtrlDirList* list = panel->getFolderList();
    EXPECT_EQ(texts(list->getDirectories()), (std::vector<wxString>{a}));

    // The answer must be queued before the click, since the chooser is asked while Add is being
    // handled.
    m_chooser.answer({b});
    click(list, CtrlDirList::ID_ADD);
    // Each folder is followed by a semicolon, the last one too, so two folders give "a;b;".
    EXPECT_EQ(Options::getString("Site.EnetNetwork", "HandHistoryDirectory", ""), a + ";" + b + ";");

    // Auto Detect tells the user and keeps the list and the setting.
    m_boxes.reset();
    click(list, CtrlDirList::ID_AUTO_DETECT);
    // Stops the test unless there is exactly one box, which makes reading boxes[0] below valid.
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].message, "Unable to locate Enet Network directories");
    EXPECT_EQ(m_boxes.boxes[0].caption, "Not Found");
    EXPECT_EQ(texts(list->getDirectories()), (std::vector<wxString>{a, b}));
    EXPECT_EQ(Options::getString("Site.EnetNetwork", "HandHistoryDirectory", ""), a + ";" + b + ";");
    screenshot("EnetConfigPanel");

    // Removing both folders stores the list saved empty.
    for (int i = 0; i < 2; ++i) {
        // Row 0 both times: once the first folder is gone, the second has moved up into its place.
        list->getListBox()->SetSelection(0);
        click(list, CtrlDirList::ID_REMOVE);
    }
    // An emptied list is stored as a dash.
    EXPECT_EQ(Options::getString("Site.EnetNetwork", "HandHistoryDirectory", ""), "-");
    // The other network keeps its own list, which the changes made through the Enet panel must not
    // have filled.
    EXPECT_EQ(TruePokerOptions::handHistoryDirectories().getSize(), 0);
}
