// The Import tab with every registered site: the sites that auto-import
// bring their settings pages, and a folder one site's page already holds is
// refused by another's.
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
#include "Sites/SiteInterface.h"
#include "Sites/SiteRegistration.h"
#include "Sites/Winamax/WinamaxOptions.h"

#include <wx/textctrl.h>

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
