// The Winamax settings panel: the folder field following the client's
// folder, the chooser through the folder checks, Auto Detect with and
// without the client, the table side stored 0 to 4 and the hero name stored
// as it is typed.
#include "SitePanelTestUtil.h"

#include "Foundation/Options.h"
#include "Gui/Sites/SitePanels.h"
#include "Gui/Sites/WinamaxConfigPanel.h"
#include "Sites/Winamax/WinamaxInterface.h"
#include "Sites/Winamax/WinamaxOptions.h"

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

using namespace sitepaneltest;

namespace {

// Exercises the panel with temporary folders in place of the client's documents and applications.
// The application folder and the history folder are made by separate helpers, so a test can have
// either without the other. Tests store options or create folders first, open the panel, then act
// on its controls and read the result back from both the control and the stored option. Boxes and
// chooser calls are recorded by the base fixture, and their replies are queued before the click
// that needs them.
class WinamaxPanelTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        Options::setDirectory(wxString::FromUTF8(m_app.path()));
        // The history folder is looked for under documents and the client under applications; both
        // are redirected so that the machine's own folders play no part.
        Options::setString("Directories", "ClientDocuments", wxString::FromUTF8(m_docs.path()));
        Options::setString("Directories", "ClientApplications", wxString::FromUTF8(m_apps.path()));
    }
    WinamaxConfigPanel* open() { return PanelFixture::open<WinamaxConfigPanel>(); }
    void install() { wxMkdir(wxString::FromUTF8(m_apps.file("Winamax Poker.app"))); }
    // The client's own history folder.
    wxString clientFolder()
    {
        const wxString folder = wxString::FromUTF8(m_docs.file("Winamax Poker"));
        // Calling this creates the folder as well as naming it, so a test that wants the folder
        // absent must not call it.
        wxMkdir(folder);
        return folder;
    }
    // wxDynamicCast gives null when the control is missing or is no combo box.
    wxComboBox* side(wxWindow* panel) { return wxDynamicCast(panel->FindWindow(WinamaxConfigPanel::ID_SIDE), wxComboBox); }

    vltest::TempDir m_app, m_docs, m_apps;
};

} // namespace

TEST_F(WinamaxPanelTest, TheSiteAsksForThePanelByItsName)
{
    registerSiteConfigurationPanels();
    WinamaxInterface site;
    wxWindow* made = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<WinamaxConfigPanel*>(made), nullptr);
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "WinamaxConfigPanel");
    EXPECT_EQ(wxString(made->GetClassInfo()->GetBaseClassName1()), "wxPanel");
    // The class information carries no default constructor, so wxWidgets can't build the panel
    // from its name alone; it has to come through the registration above.
    EXPECT_EQ(made->GetClassInfo()->CreateObject(), nullptr) << "not made by class name";
    wxTextCtrl* field = wxDynamicCast(made->FindWindow(6001), wxTextCtrl);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetName(), "SITE HAND FOLDER");
    EXPECT_EQ(made->FindWindow(5999)->GetLabel(), "&...");
    EXPECT_EQ(made->FindWindow(6000)->GetLabel(), "Auto Detect");
    // The hero field's id is pinned as a number too, so a renumbering fails here.
    EXPECT_EQ(static_cast<WinamaxConfigPanel*>(made)->getHeroField()->GetId(), 5);
}

TEST_F(WinamaxPanelTest, HeroNameIsStoredOnEveryChange)
{
    WinamaxOptions::setHeroName("Avant");
    WinamaxConfigPanel* panel = open();
    wxTextCtrl* hero = panel->getHeroField();
    EXPECT_EQ(hero->GetValue(), "Avant");
    // Filling the field while the panel opens must not overwrite the stored name.
    EXPECT_EQ(WinamaxOptions::getHeroName(), "Avant");
    // SetValue raises the same text event as typing does.
    hero->SetValue(wxString::FromUTF8("Zoé"));
    EXPECT_EQ(WinamaxOptions::getHeroName(), wxString::FromUTF8("Zoé"));
    hero->AppendText("1");
    EXPECT_EQ(WinamaxOptions::getHeroName(), wxString::FromUTF8("Zoé1"));
    // An emptied field is stored as an empty name; the old one is not kept.
    hero->Clear();
    EXPECT_EQ(WinamaxOptions::getHeroName(), "");
}

TEST_F(WinamaxPanelTest, TableSideStoredZeroToFour)
{
    WinamaxOptions::setPreferredSeat(3);
    WinamaxConfigPanel* panel = open();
    wxComboBox* box = side(panel);
    // The stored number is the position in this list, counted from 0: "Any" is 0 and "Left", the
    // fifth entry, is 4. That is why the seat 3 set above shows as "Bottom".
    EXPECT_EQ(items(box), (std::vector<wxString>{"Any", "Top", "Right", "Bottom", "Left"}));
    EXPECT_EQ(box->GetValue(), "Bottom");
    // The order is mixed so that each selection differs from the one before, starting from
    // "Bottom".
    const std::pair<const char*, int> sides[] = {{"Left", 4}, {"Top", 1}, {"Right", 2}, {"Any", 0}, {"Bottom", 3}};
    for (const auto& [text, value] : sides) {
        select(box, text);
        // Reading the raw option checks the key and the stored text, which the accessor alone
        // would not show.
        EXPECT_EQ(Options::getString("Site.Winamax", "Preferred", ""), wxString::Format("%d", value)) << text;
    }
    Options::setInteger("Site.Winamax", "Preferred", 9); // edited by hand
    // 9 lies beyond the last position, 4, and falls back to "Any". A second panel is opened to see
    // how the stored value is read.
    EXPECT_EQ(side(open())->GetValue(), "Any");
}

TEST_F(WinamaxPanelTest, FolderFollowsTheClientUntilChosen)
{
    // The client and its folder exist before the panel opens and no folder is stored, so the field
    // takes the client's folder.
    install();
    const wxString client = clientFolder();
    WinamaxConfigPanel* panel = open();
    EXPECT_TRUE(alerts(panel).empty());
    EXPECT_EQ(panel->getFolderField()->GetValue(), client);

    // The chooser starts at the client's folder and checks the choice
    // against it; "Yes" keeps the chosen folder.
    const wxString mine = wxString::FromUTF8(m_docs.file("mes mains à moi"));
    wxMkdir(mine);
    // ChangeValue raises no text event, so the field is emptied without the panel being told. With
    // nothing in the field, the chooser has to fall back to the client's folder.
    panel->getFolderField()->ChangeValue("");
    m_chooser.answer({mine + "/"});
    click(panel, WinamaxConfigPanel::ID_BROWSE);
    ASSERT_EQ(m_chooser.calls.size(), 1u);
    EXPECT_EQ(m_chooser.calls[0].start, client);
    // The warning appears because the choice differs from the client's folder. No reply is queued,
    // so the recorder's default one lets the choice stand.
    EXPECT_EQ(captions(), std::vector<wxString>{"Hand History Directory Warning"});
    EXPECT_EQ(panel->getFolderField()->GetValue(), mine) << "the check drops the trailing separator";
    EXPECT_EQ(Options::getString("Site.Winamax", "HandHistoryDirectory", ""), mine);

    // "No - Revert to default" takes the client's folder instead.
    m_boxes.reset();
    // wxCANCEL is the result that the revert button gives.
    m_boxes.answerNext(wxCANCEL);
    m_chooser.answer({mine});
    click(panel, WinamaxConfigPanel::ID_BROWSE);
    // Calls add up over the test, so index 1 is the second click. The field held the chosen folder
    // by then, and the chooser starts there.
    EXPECT_EQ(m_chooser.calls[1].start, mine);
    EXPECT_EQ(WinamaxOptions::handHistoryDirectory(), client);

    // Refused and cancelled choices store nothing.
    m_chooser.answer({"/sys"});
    click(panel, WinamaxConfigPanel::ID_BROWSE);
    m_chooser.cancelNext();
    click(panel, WinamaxConfigPanel::ID_BROWSE);
    EXPECT_EQ(panel->getFolderField()->GetValue(), client);
    EXPECT_EQ(Options::getString("Site.Winamax", "HandHistoryDirectory", ""), client);
}

TEST_F(WinamaxPanelTest, AutoDetect)
{
    // The first row has the history folder but no application, which shows that the folder alone
    // doesn't count as an installed client.
    struct Case
    {
        const char* name;
        bool installed;
        bool clientFolder;
        wxString message; // empty: the client's folder is taken
    } cases[] = {
        {"no client", false, true, "Winamax does not appear to be installed."},
        {"client without its folder", true, false, "Winamax hand history directory not detected."},
        {"client with its folder", true, true, ""},
    };
    for (const Case& c : cases) {
        // Folders from the previous row would change the outcome of this one, and wxMkdir would
        // fail on them.
        removeFolder(wxString::FromUTF8(m_apps.file("Winamax Poker.app")));
        removeFolder(wxString::FromUTF8(m_docs.file("Winamax Poker")));
        if (c.installed)
            install();
        // The member c.clientFolder decides whether the fixture method of the same name runs and
        // creates the folder.
        const wxString client = c.clientFolder ? clientFolder() : wxString();
        // A known folder is stored in each row, so a failed detection can be seen to keep it and a
        // successful one to replace it.
        WinamaxOptions::handHistoryDirectory("/hands/before");
        WinamaxConfigPanel* panel = open();
        m_boxes.reset();
        click(panel, WinamaxConfigPanel::ID_AUTO_DETECT);
        if (c.message.empty()) {
            EXPECT_TRUE(m_boxes.boxes.empty()) << c.name;
            EXPECT_EQ(panel->getFolderField()->GetValue(), client) << c.name;
            EXPECT_EQ(WinamaxOptions::handHistoryDirectory(), client) << c.name;
        } else {
            ASSERT_EQ(m_boxes.boxes.size(), 1u) << c.name;
            EXPECT_EQ(m_boxes.boxes[0].caption, "Auto Detect Failed");
            EXPECT_EQ(m_boxes.boxes[0].message, c.message) << c.name;
            // The style is compared whole, so adding an icon flag would fail this check.
            EXPECT_EQ(m_boxes.boxes[0].style, wxOK);
            EXPECT_EQ(panel->getFolderField()->GetValue(), "/hands/before") << c.name;
            EXPECT_EQ(WinamaxOptions::handHistoryDirectory(), "/hands/before") << c.name;
        }
    }
}

TEST_F(WinamaxPanelTest, Screenshot)
{
    // Options are stored before open(), so the picture shows them: seat 3 appears as "Bottom". A
    // fixed path keeps temporary folder names out of the image.
    WinamaxOptions::handHistoryDirectory("/home/player/Documents/Winamax Poker");
    WinamaxOptions::setHeroName("Paris01");
    WinamaxOptions::setPreferredSeat(3);
    open();
    screenshot("winamax-settings-panel");
}
