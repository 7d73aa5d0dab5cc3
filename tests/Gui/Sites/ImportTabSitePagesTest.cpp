// The Import tab with every registered site: the sites that auto-import
// bring their settings pages, a folder one site's page already holds is
// refused by another's, and a folder added to a site's list is held up only
// to the client's own folders, never to the user's.
#include "SitePanelTestUtil.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Sites/BodogConfigPanel.h"
#include "Gui/Sites/CakeConfigPanel.h"
#include "Gui/Sites/PartyConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Gui/Sites/WinamaxConfigPanel.h"
#include "Gui/Import/WindowImport.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/Party/PartyOptions.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteInterface.h"
#include "Sites/SiteRegistration.h"
#include "Sites/Winamax/WinamaxOptions.h"

#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <functional>
#include <set>

using namespace sitepaneltest;

namespace {

class ImportTabSitePages : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        for (const char* root : {"ClientHome", "ClientDocuments", "ClientPreferences", "ClientApplications",
                                 "ClientApplicationSupport"})
            Options::setString("Directories", root, wxString::FromUTF8(m_clients.path()));
        ImportOptions::moveProcessedFiles(false);
        registerSiteInterfaces();
        registerSiteConfigurationPanels();
    }
    void TearDown() override
    {
        ImportManual::inst()->stopImport();
        ImportAuto::inst()->stopImport();
        PanelFixture::TearDown();
    }
    WindowImport* openTab()
    {
        WindowImport* tab = new WindowImport(m_frame);
        tab->init();
        m_frame->Show();
        tab->start();
        return tab;
    }
    template <class Panel> Panel* page(WindowImport* tab, const wxString& site)
    {
        return dynamic_cast<Panel*>(tab->getPanelBySiteName(SiteInterfaceManager::inst()->getInterface(site, false)));
    }
    // The folder list of a site's settings page, or null.
    static CtrlDirList* folderList(wxWindow* panel)
    {
        for (wxWindow* child : panel->GetChildren())
            if (CtrlDirList* list = wxDynamicCast(child, CtrlDirList))
                return list;
        return nullptr;
    }
    wxString handsFolder(const char* name)
    {
        const wxString path = wxString::FromUTF8(m_hands.file(name));
        wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        return path;
    }
    wxString clientFolder(const char* name)
    {
        const wxString path = wxString::FromUTF8(m_clients.file(name));
        wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        return path;
    }

    vltest::TempDir m_clients, m_hands;
};

} // namespace

TEST_F(ImportTabSitePages, AutoImportSitesShowTheirPages)
{
    WindowImport* tab = openTab();
    EXPECT_NE(page<PartyConfigPanel>(tab, "PartyGaming"), nullptr);
    EXPECT_NE(page<WinamaxConfigPanel>(tab, "Winamax"), nullptr);
    for (int i = 0; i < tab->getSitePanels().getSize(); ++i) {
        wxPanel* panel = tab->getSitePanels().access(i).panel;
        EXPECT_EQ(dynamic_cast<CakeConfigPanel*>(panel), nullptr) << "Cake does not auto-import";
        EXPECT_EQ(dynamic_cast<BodogConfigPanel*>(panel), nullptr) << "Bodog does not auto-import";
    }
}

TEST_F(ImportTabSitePages, AnotherSitesFolderIsRefused)
{
    const wxString winamaxHands = wxString::FromUTF8(m_hands.file("Winamax hands"));
    const wxString partyHands = wxString::FromUTF8(m_hands.file("party hands"));
    wxMkdir(winamaxHands);
    wxMkdir(partyHands);
    WinamaxOptions::handHistoryDirectory(winamaxHands);
    PartyOptions::handHistoryDirectories(folders({partyHands}));
    WindowImport* tab = openTab();
    PartyConfigPanel* party = page<PartyConfigPanel>(tab, "PartyGaming");
    WinamaxConfigPanel* winamax = page<WinamaxConfigPanel>(tab, "Winamax");
    ASSERT_TRUE(party && winamax);

    // partypoker's Add of a folder below Winamax's.
    m_chooser.answer({winamaxHands + "/2026"});
    click(party->getFolderList(), CtrlDirList::ID_ADD);
    EXPECT_EQ(texts(PartyOptions::handHistoryDirectories()), std::vector<wxString>{partyHands});
    ASSERT_FALSE(m_boxes.boxes.empty());
    EXPECT_EQ(m_boxes.boxes.back().message, DirectoryValidate::anotherSiteMessage);

    // Winamax's chooser on partypoker's folder.
    m_boxes.reset();
    m_chooser.answer({partyHands});
    click(winamax, WinamaxConfigPanel::ID_BROWSE);
    EXPECT_EQ(winamax->getFolderField()->GetValue(), winamaxHands);
    EXPECT_EQ(WinamaxOptions::handHistoryDirectory(), winamaxHands);
    ASSERT_FALSE(m_boxes.boxes.empty());
    EXPECT_EQ(m_boxes.boxes.back().message, DirectoryValidate::anotherSiteMessage);
}

// No client is installed: on every site's page, a second folder the user
// adds is not held up to the first as the client's.
TEST_F(ImportTabSitePages, NoSitesListTakesTheUsersFolderForTheClients)
{
    const wxString a = handsFolder("mine/a"), b = handsFolder("mine/b");
    std::set<wxString> seen;
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    for (int i = 0; i < sites->getInterfaceCount(false); ++i) {
        SiteInterface* site = sites->getInterface(i);
        wxWindow* panel = site->getConfiguration(m_frame);
        CtrlDirList* list = panel ? folderList(panel) : nullptr;
        if (list) {
            seen.insert(site->getSiteDisplayName());
            m_boxes.reset();
            for (const wxString& chosen : {a, b}) {
                m_chooser.answer({chosen});
                click(list, CtrlDirList::ID_ADD);
            }
            EXPECT_EQ(captions(), std::vector<wxString>{}) << site->getSiteDisplayName();
            EXPECT_EQ(texts(list->getDirectories()), (std::vector<wxString>{a, b})) << site->getSiteDisplayName();
        }
        if (panel)
            panel->Destroy();
        wxTheApp->Yield(true);
    }
    // The pages whose detection hands back the listed folders are among them.
    for (const char* name : {"PokerStars", "partypoker", "GTECH G2 (Boss)", "Cereus Network", "Betfair",
                             "Winning Poker Network", "888 Poker"})
        EXPECT_EQ(seen.count(name), 1u) << name;
}

// The client's folder, from its settings or its default place, is the one
// the warning names when the user adds another folder (the user's folder
// listed beside it is not), and "No - Revert to default." lists it.
TEST_F(ImportTabSitePages, TheWarningNamesOnlyTheClientsFolderAndNoTakesIt)
{
    struct Case
    {
        const char* site;
        std::function<wxString()> install; // the client's folder
    } cases[] = {
        {"PokerStars",
         [this] {
             const wxString folder = clientFolder("stars hands");
             vltest::writeFile(m_clients.file("com.pokerstars.user.ini"),
                               ("[Options]\nSaveMyHands=1\nSaveMyHandsPath=" + folder + "\n").utf8_string());
             PokerStarsOptions::resetForTests();
             return folder;
         }},
        {"PartyGaming", [this] { return clientFolder("PartyPoker/HandHistory"); }},
        {"Boss Media", [this] { return clientFolder("Boss Media/Skin/history"); }},
        {"Cereus Network", [this] { return clientFolder("UltimateBet/HandHistory"); }},
    };
    const wxString mine = handsFolder("mine/a"), other = handsFolder("mine/b");
    for (const Case& c : cases) {
        const wxString client = c.install();
        SiteInterface* site = SiteInterfaceManager::inst()->getInterface(c.site, false);
        ASSERT_NE(site, nullptr) << c.site;
        wxWindow* panel = site->getConfiguration(m_frame);
        CtrlDirList* list = panel ? folderList(panel) : nullptr;
        ASSERT_NE(list, nullptr) << c.site;
        // The user's folder, listed and stored as the page stores a change.
        list->setDirectories(folders({mine}));
        list->sigChange.emit(list);
        list->getListBox()->SetSelection(0); // the chooser starts there
        m_boxes.reset();
        m_boxes.answerNext(wxCANCEL); // "No - Revert to default."
        m_chooser.answer({other});
        click(list, CtrlDirList::ID_ADD);
        ASSERT_EQ(captions(), std::vector<wxString>{"Hand History Directory Warning"}) << c.site;
        const wxString message = m_boxes.boxes[0].message;
        EXPECT_TRUE(message.StartsWith("You chose this folder for the site's hand histories:\n\t" + other + "\n"))
            << c.site << message;
        EXPECT_TRUE(message.Contains("where its settings name none):\n\t" + client + "\n\nVantrel finds"))
            << c.site << message;
        EXPECT_EQ(texts(list->getDirectories()), (std::vector<wxString>{mine, client})) << c.site;
        panel->Destroy();
        wxTheApp->Yield(true);
    }
}
