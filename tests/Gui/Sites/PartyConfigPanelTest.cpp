// The partypoker settings panel over temporary client folders: seat choices
// for the four table sizes, the folder list stored as the user changes it,
// the warnings, and Auto Detect merging the clients' default folders.
#include "SitePanelTestUtil.h"
#include "StringsOf.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/PartyConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/Party/PartyInterface.h"
#include "Sites/Party/PartyOptions.h"

#include <wx/filename.h>
#include <wx/listbox.h>

using namespace sitepaneltest;

namespace {

// Runs the partypoker settings panel against two temporary folders, one standing for the user's
// home with the clients' history folders and one for the applications folder. Which of them holds
// something decides the panel's warning and what Auto Detect finds. The tests change folders,
// options and scripted answers first, then open the panel or raise an event, and compare the shown
// list with the stored one. Folder detection is run through a table of cases on a single panel.
class PartyPanelTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        Options::setString("Directories", "ClientHome", home());
        // Installed clients are looked for here and their hand histories below the home folder, so
        // a test can have a client without histories.
        Options::setString("Directories", "ClientApplications", wxString::FromUTF8(m_apps.path()));
    }

    wxString home() const { return wxString::FromUTF8(m_home.path()); }
    // A client skin's default history folder ("PartyPoker", "bwinPoker").
    wxString skinFolder(const wxString& skin)
    {
        const wxString folder = home() + "/" + skin + "/HandHistory";
        // Makes the skin's own folder along with HandHistory, since neither exists at first.
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        return folder;
    }
    // An empty folder with the application's name is enough to count as an installed client. The
    // parent is the temporary folder itself, so no flag for missing levels is needed.
    void install() { wxFileName::Mkdir(wxString::FromUTF8(m_apps.file("PartyPoker.app")), wxS_DIR_DEFAULT, 0); }
    PartyConfigPanel* open() { return PanelFixture::open<PartyConfigPanel>(); }

    vltest::TempDir m_home, m_apps;
};

} // namespace

TEST_F(PartyPanelTest, TheSiteAsksForThePanelByItsName)
{
    registerSiteConfigurationPanels();
    PartyInterface site;
    wxWindow* made = site.getConfiguration(m_frame);
    // The static cast further down relies on this check.
    ASSERT_NE(dynamic_cast<PartyConfigPanel*>(made), nullptr);
    EXPECT_EQ(made->GetParent(), m_frame);
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "PartyConfigPanel");
    EXPECT_EQ(wxString(made->GetClassInfo()->GetBaseClassName1()), "wxPanel");
    CtrlDirList* list = static_cast<PartyConfigPanel*>(made)->getFolderList();
    EXPECT_EQ(wxString(list->GetClassInfo()->GetClassName()), "CtrlDirList") << "the folder checks find it by this name";
    EXPECT_EQ(list->GetParent(), made);
    EXPECT_NE(list->FindWindow(CtrlDirList::ID_AUTO_DETECT), nullptr);
}

TEST_F(PartyPanelTest, SeatChoicesFollowTheTableSize)
{
    // Three sizes get a stored seat before the panel is made; 9 is left without one.
    PartyOptions::preferredSeat(10, 7);
    PartyOptions::preferredSeat(6, 4);
    PartyOptions::preferredSeat(2, 5); // edited by hand: beyond the table
    PartyConfigPanel* panel = open();
    wxComboBox* table = panel->getTableSizeBox();
    wxComboBox* seat = panel->getSeatBox();
    EXPECT_EQ(table->GetId(), 5999);
    EXPECT_EQ(seat->GetId(), 6000);
    EXPECT_EQ(items(table), (std::vector<wxString>{"10 Seat Table", "9 Seat Table", "6 Seat Table", "2 Seat Table"}));
    EXPECT_EQ(table->GetValue(), "10 Seat Table");
    // "None" and ten seats.
    ASSERT_EQ(seat->GetCount(), 11u);
    EXPECT_EQ(seat->GetValue(), "Seat 7") << "the stored seat for 10";

    // Each change of size fills the seat box anew and selects that size's stored seat, here 4.
    select(table, "6 Seat Table");
    EXPECT_EQ(items(seat), (std::vector<wxString>{"None", "Seat 1", "Seat 2", "Seat 3", "Seat 4", "Seat 5", "Seat 6"}));
    EXPECT_EQ(seat->GetValue(), "Seat 4");
    select(seat, "None");
    EXPECT_EQ(Options::getString("Site.Party", "Preferred.6", ""), "") << "None removes the preference";
    EXPECT_EQ(PartyOptions::preferredSeat(6), 0);
    // Size 9 had nothing stored. Storing 9 for it must leave the 7 of size 10 alone, as each size
    // has its own setting.
    select(table, "9 Seat Table");
    select(seat, "Seat 9");
    EXPECT_EQ(PartyOptions::preferredSeat(9), 9);
    EXPECT_EQ(PartyOptions::preferredSeat(10), 7) << "other sizes keep theirs";

    // With 5 stored and two seats to offer, no entry matches, so "None" is shown.
    select(table, "2 Seat Table");
    EXPECT_EQ(items(seat), (std::vector<wxString>{"None", "Seat 1", "Seat 2"}));
    EXPECT_EQ(seat->GetValue(), "None") << "a stored seat beyond the size";
}

TEST_F(PartyPanelTest, WarningsFollowTheClients)
{
    // The three states build on each other: no client, a client without a history folder, then
    // both. Each is read from a new panel, and alerts searches below that panel, so texts of the
    // earlier ones are not counted.
    EXPECT_EQ(alerts(open()), std::vector<wxString>{"No partypoker skins appear to be installed."});
    install();
    EXPECT_EQ(alerts(open()), std::vector<wxString>{"No partypoker skin is configured to save hand histories to disk."});
    skinFolder("PartyPoker");
    EXPECT_TRUE(alerts(open()).empty());
}

TEST_F(PartyPanelTest, FolderChangesAreStoredAtOnce)
{
    // With a client present, the last check of this test gets the warning about saving hands and
    // not the one about installing.
    install();
    PartyOptions::handHistoryDirectories(folders({"/hands/a", "/hands/b"}));
    PartyConfigPanel* panel = open();
    CtrlDirList* list = panel->getFolderList();
    EXPECT_EQ(stringsOf(list->getDirectories()), (std::vector<std::string>{"/hands/a", "/hands/b"}));

    // A folder with blanks and accents, through the folder checks.
    const wxString mine = home() + wxString::FromUTF8("/mes mains à moi");
    // The folder is made for real, since the chosen path goes through the folder checks.
    wxMkdir(mine);
    m_chooser.answer({mine});
    click(list, CtrlDirList::ID_ADD);
    // The new folder goes to the end, with its blanks and accents stored as they are.
    EXPECT_EQ(Options::getString("Site.Party", "HandHistoryDirectories", ""), "/hands/a;/hands/b;" + mine + ";");
    // A system folder is refused and nothing is stored.
    m_chooser.answer({"/usr/share"});
    click(list, CtrlDirList::ID_ADD);
    // Still the two folders from the start and the one just added.
    EXPECT_EQ(list->getDirectories().getSize(), 3);
    EXPECT_EQ(PartyOptions::handHistoryDirectories().getSize(), 3);
    // A cancelled chooser changes nothing.
    m_chooser.cancelNext();
    click(list, CtrlDirList::ID_ADD);
    EXPECT_EQ(PartyOptions::handHistoryDirectories().getSize(), 3);

    for (int i = 0; i < 3; ++i) {
        // The rows move up after each removal, so taking row 0 three times empties the list.
        list->getListBox()->SetSelection(0);
        click(list, CtrlDirList::ID_REMOVE);
    }
    // An emptied list is stored as "-".
    EXPECT_EQ(Options::getString("Site.Party", "HandHistoryDirectories", ""), "-");

    // A panel opened on "-" shows an empty list, so the user's removal lasts beyond the first
    // panel.
    PartyConfigPanel* again = open();
    EXPECT_EQ(again->getFolderList()->getDirectories().getSize(), 0);
    EXPECT_EQ(alerts(again), std::vector<wxString>{"No partypoker skin is configured to save hand histories to disk."});
}

TEST_F(PartyPanelTest, AutoDetectMergesTheClientsFolders)
{
    // Spelled just as skinFolder builds them, because the results are compared as text.
    const wxString party = home() + "/PartyPoker/HandHistory", bwin = home() + "/bwinPoker/HandHistory";
    // One detection each. In "No appends" the list holds the PartyPoker folder and both are
    // detected, so only the bwinPoker one is added. In "case only" the listed path in capitals
    // counts as the detected one, so nothing is new and the listed spelling stays.
    struct Case
    {
        const char* name;
        std::vector<wxString> listed;
        std::vector<wxString> skins; // client folders present
        // True goes through the button, where the result is also stored; false calls autoDetect
        // directly and looks at what it returns.
        bool ask;
        // Matters where a question comes up: wxYES replaces the list and wxNO appends to it.
        int answer;
        // The expected folders in order: the list after a click, or the return value of the quiet
        // call.
        std::vector<wxString> shown;
        std::vector<wxString> captions;
    } cases[] = {
        {"empty list takes both", {}, {"PartyPoker", "bwinPoker"}, true, wxOK, {party, bwin}, {}},
        {"No appends", {party}, {"PartyPoker", "bwinPoker"}, true, wxNO, {party, bwin}, {"Replace Settings?"}},
        {"Yes replaces", {"/hands/x"}, {"PartyPoker"}, true, wxYES, {party}, {"Replace Settings?"}},
        {"case only: nothing asked", {party.Upper(), bwin}, {"PartyPoker", "bwinPoker"}, true, wxOK,
         {party.Upper(), bwin}, {}},
        {"nothing found", {"/hands/x"}, {}, true, wxOK, {"/hands/x"}, {"Not Found"}},
        {"quiet: the detected folders", {"/hands/x"}, {"bwinPoker"}, false, wxOK, {bwin}, {}},
        {"quiet, nothing found", {"/hands/x"}, {}, false, wxOK, {"/hands/x"}, {}},
    };
    // All cases share this panel, so each round has to set up the folders, the setting, the list
    // and the boxes again.
    PartyConfigPanel* panel = open();
    CtrlDirList* list = panel->getFolderList();
    for (const Case& c : cases) {
        // Removes what the previous case created; otherwise "nothing found" would still find its
        // skins.
        removeFolder(home() + "/PartyPoker");
        removeFolder(home() + "/bwinPoker");
        for (const wxString& skin : c.skins)
            skinFolder(skin);
        const Array<wxString> listed = folders(c.listed);
        // No folders are written as "-", the form the list itself leaves when its last entry is
        // removed.
        if (c.listed.empty())
            Options::setString("Site.Party", "HandHistoryDirectories", "-");
        else
            PartyOptions::handHistoryDirectories(listed);
        // The control is filled by hand, as the setting was changed behind the open panel.
        list->setDirectories(listed);
        // Taken after the case's own list is stored and before detection runs, so that a
        // difference can come from detection alone.
        const wxString stored = Options::getString("Site.Party", "HandHistoryDirectories", "");
        m_boxes.reset();
        m_boxes.answerNext(c.answer);

        if (c.ask) {
            click(list, CtrlDirList::ID_AUTO_DETECT);
            EXPECT_EQ(texts(list->getDirectories()), c.shown) << c.name;
            // Compares the setting with the list and not with the table, so the two must agree
            // whatever the answer was.
            EXPECT_EQ(stringsOf(PartyOptions::handHistoryDirectories()), stringsOf(list->getDirectories()))
                << c.name << ": the list's answer is stored";
        } else {
            // Without interaction the detected folders replace "/hands/x" unasked, and nothing
            // found gives the list back unchanged.
            EXPECT_EQ(texts(list->autoDetect(false)), c.shown) << c.name;
            EXPECT_EQ(Options::getString("Site.Party", "HandHistoryDirectories", ""), stored)
                << c.name << ": detection leaves the stored list alone";
        }
        // Checks the number and order of boxes too: an empty vector means that no box came up.
        EXPECT_EQ(captions(), c.captions) << c.name;
    }
}

TEST_F(PartyPanelTest, Screenshot)
{
    // A client and its history folders are present, so the picture shows the panel without a
    // warning.
    install();
    skinFolder("PartyPoker");
    skinFolder("bwinPoker");
    PartyOptions::preferredSeat(10, 3);
    open();
    screenshot("party-settings-panel");
}
