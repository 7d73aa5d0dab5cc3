// The WPEX settings panel: the warning for a missing client or one that
// saves no hands, Auto Detect of the client's "SavedHands" folder, and the
// chooser through the folder checks.
#include "SitePanelTestUtil.h"

#include "Foundation/Options.h"
#include "Gui/Sites/SitePanels.h"
#include "Gui/Sites/WPEXConfigPanel.h"
#include "Sites/WPEX/WPEXInterface.h"
#include "Sites/WPEX/WPEXOptions.h"

#include <wx/textctrl.h>

using namespace sitepaneltest;

namespace {

class WPEXPanelTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        Options::setDirectory(wxString::FromUTF8(m_app.path()));
        // Both lookups go to folders the test owns, so a client really installed on the machine
        // can't change the results.
        Options::setString("Directories", "ClientApplications", wxString::FromUTF8(m_apps.path()));
        Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(m_prefs.path()));
    }
    // This open() hides the base template of the same name, so the call has to be qualified.
    WPEXConfigPanel* open() { return PanelFixture::open<WPEXConfigPanel>(); }
    void install(bool savedHands)
    {
        // wxMkdir fails on a folder that already exists, so a test that installs repeatedly must
        // remove the earlier folders first.
        wxMkdir(wxString::FromUTF8(m_apps.file("WPEX.app")));
        // The plist is equally empty in both modes; savedHands changes nothing but the folder
        // beside WPEX.app.
        vltest::writeFile(m_prefs.file("com.wpex.WPEX.plist"), "<plist/>");
        if (savedHands)
            wxMkdir(savedFolder());
    }
    wxString savedFolder() const { return wxString::FromUTF8(m_apps.file("SavedHands")); }

    vltest::TempDir m_app, m_apps, m_prefs;
};

} // namespace

TEST_F(WPEXPanelTest, TheSiteAsksForThePanelByItsName)
{
    registerSiteConfigurationPanels();
    WPEXInterface site;
    wxWindow* made = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<WPEXConfigPanel*>(made), nullptr);
    // dynamic_cast would pass even if the panel lacked its own wx class declaration;
    // GetClassInfo() would then report the inherited "wxPanel".
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "WPEXConfigPanel");
    EXPECT_EQ(wxString(made->GetClassInfo()->GetBaseClassName1()), "wxPanel");
    // Literal ids make a renumbering fail here, even when the panel's constants change along with
    // it.
    wxTextCtrl* field = wxDynamicCast(made->FindWindow(6001), wxTextCtrl);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetName(), "SITE HAND FOLDER");
    EXPECT_EQ(made->FindWindow(5999)->GetLabel(), "&...");
    EXPECT_EQ(made->FindWindow(6000)->GetLabel(), "Auto Detect");
}

TEST_F(WPEXPanelTest, AlertAndAutoDetect)
{
    // alert and message are separate because they can differ: with the client installed, no
    // SavedHands folder and "/hands/before" stored, the panel shows no alert, yet Auto Detect
    // still fails.
    struct Case
    {
        const char* name;
        bool installed, savedHands;
        const char* stored; // "" for none
        wxString alert;     // shown on the panel
        wxString message;   // of Auto Detect; empty: the client's folder is taken
    } cases[] = {
        {"no client", false, true, "/hands/before", "WPEX does not appear to be installed.",
         "WPEX does not appear to be installed."},
        {"client saving nothing", true, false, "", "WPEX is not configured to save hand histories to disk.",
         "WPEX is not configured to save hand histories to disk."},
        {"folder stored, none detected", true, false, "/hands/before", "", "WPEX hand history directory not detected."},
        {"client with its folder", true, true, "/hands/before", "", ""},
    };
    for (const Case& c : cases) {
        // The rows share the temporary directories, so each starts by clearing what the one before
        // left.
        removeFolder(wxString::FromUTF8(m_apps.file("WPEX.app")));
        removeFolder(savedFolder());
        // (A missing file would log an error, whose box blocks a window test.)
        if (wxFileExists(wxString::FromUTF8(m_prefs.file("com.wpex.WPEX.plist"))))
            wxRemoveFile(wxString::FromUTF8(m_prefs.file("com.wpex.WPEX.plist")));
        // savedHands reaches the disk only through install(), so a row without a client has
        // neither folder.
        if (c.installed)
            install(c.savedHands);
        // Written for every row, the empty string included, so that a folder stored by an earlier
        // row doesn't carry over.
        Options::setString("Site.WPEX", "HandHistoryDirectory", c.stored);
        WPEXConfigPanel* panel = open();
        EXPECT_EQ(alerts(panel), c.alert.empty() ? std::vector<wxString>{} : std::vector<wxString>{c.alert}) << c.name;
        const wxString before = panel->getFolderField()->GetValue();
        // Boxes are cleared after opening, so the counts below cover the click alone.
        m_boxes.reset();
        click(panel, WPEXConfigPanel::ID_AUTO_DETECT);
        if (c.message.empty()) {
            EXPECT_TRUE(m_boxes.boxes.empty()) << c.name;
            EXPECT_EQ(panel->getFolderField()->GetValue(), savedFolder()) << c.name;
            // Detection must reach the option at once, not just the field; nothing else is clicked
            // to save it.
            EXPECT_EQ(Options::getString("Site.WPEX", "HandHistoryDirectory", ""), savedFolder()) << c.name;
        } else {
            ASSERT_EQ(m_boxes.boxes.size(), 1u) << c.name;
            EXPECT_EQ(m_boxes.boxes[0].caption, "Auto Detect Failed");
            EXPECT_EQ(m_boxes.boxes[0].message, c.message) << c.name;
            EXPECT_EQ(panel->getFolderField()->GetValue(), before) << c.name;
        }
    }
}

TEST_F(WPEXPanelTest, BrowseStoresOnlyWhatTheFolderCheckAccepts)
{
    install(true);
    WPEXConfigPanel* panel = open();
    // No folder has been stored yet, so the field shows the detected one.
    EXPECT_EQ(panel->getFolderField()->GetValue(), savedFolder());
    const wxString mine = wxString::FromUTF8(m_app.file("mes mains"));
    wxMkdir(mine);
    // The answer is queued before the click, because the chooser runs inside it.
    m_chooser.answer({mine});
    click(panel, WPEXConfigPanel::ID_BROWSE);
    ASSERT_EQ(m_chooser.calls.size(), 1u);
    EXPECT_EQ(m_chooser.calls[0].start, savedFolder());
    EXPECT_EQ(panel->getFolderField()->GetValue(), mine);
    EXPECT_EQ(WPEXOptions::handHistoryDirectory(), mine);

    // A refused folder and a cancelled chooser run back to back; the earlier choice must survive
    // both, in the field and in the option.
    m_chooser.answer({"/sys"});
    click(panel, WPEXConfigPanel::ID_BROWSE);
    m_chooser.cancelNext();
    click(panel, WPEXConfigPanel::ID_BROWSE);
    EXPECT_EQ(panel->getFolderField()->GetValue(), mine);
    EXPECT_EQ(WPEXOptions::handHistoryDirectory(), mine);
}

TEST_F(WPEXPanelTest, Screenshot)
{
    WPEXOptions::handHistoryDirectory("/home/player/WPEX/SavedHands");
    open();
    screenshot("wpex-settings-panel");
}
