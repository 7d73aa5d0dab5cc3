// The Boss Media settings panel over a temporary client folder: seat choices
// per table size, the folder list stored as the user changes it, and Auto
// Detect with and without the client's skins.
#include "TestSupport.h"

#include "GuiTestUtil.h"
#include "FreshSettings.h"
#include "GuiFakes.h"
#include "StringsOf.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/BossConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/Boss/BossInterface.h"
#include "Sites/Boss/BossOptions.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

namespace {

std::vector<wxString> items(wxComboBox* box)
{
    std::vector<wxString> out;
    for (unsigned i = 0; i < box->GetCount(); ++i)
        out.push_back(box->GetString(i));
    return out;
}

class BossPanelTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        Options::setString("Directories", "ClientApplicationSupport", wxString::FromUTF8(m_client.path()));
        m_frame = new wxFrame(nullptr, wxID_ANY, "Boss Media settings", wxDefaultPosition, wxSize(460, 360));
    }
    void TearDown() override
    {
        m_frame->Destroy();
        wxTheApp->Yield(true);
    }

    // A client skin with its "history" folder.
    wxString skin(const std::string& name)
    {
        const wxString folder = wxString::FromUTF8(m_client.file("Boss Media/" + name + "/history"));
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        return folder;
    }
    BossConfigPanel* open()
    {
        BossConfigPanel* panel = new BossConfigPanel(m_frame);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Layout();
        return panel;
    }
    void select(wxComboBox* box, const wxString& text)
    {
        ASSERT_TRUE(box->SetStringSelection(text)) << text;
        wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
    void press(CtrlDirList* list, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(list->FindWindow(id));
        list->GetEventHandler()->ProcessEvent(event);
    }

    vltest::TempDir m_client;
    wxFrame* m_frame = nullptr;
    vltest::RecordingBoxes m_boxes{wxOK};
    vltest::ScriptedChooser m_chooser;
};

} // namespace

TEST_F(BossPanelTest, TheSiteAsksForThePanelByItsName)
{
    registerSiteConfigurationPanels();
    BossInterface site;
    wxWindow* made = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<BossConfigPanel*>(made), nullptr);
    EXPECT_EQ(made->GetParent(), m_frame);
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "BossConfigPanel");
    CtrlDirList* list = static_cast<BossConfigPanel*>(made)->getFolderList();
    EXPECT_EQ(wxString(list->GetClassInfo()->GetClassName()), "CtrlDirList") << "the folder checks find it by this name";
    EXPECT_EQ(list->GetParent(), made);
    EXPECT_NE(list->FindWindow(CtrlDirList::ID_AUTO_DETECT), nullptr);
}

TEST_F(BossPanelTest, SeatChoicesFollowTheTableSize)
{
    BossOptions::preferredSeat(10, 7);
    BossOptions::preferredSeat(5, 9); // beyond the table: no entry for it
    BossConfigPanel* panel = open();
    wxComboBox* table = panel->getTableSizeBox();
    wxComboBox* seat = panel->getSeatBox();
    EXPECT_EQ(table->GetId(), BossConfigPanel::ID_TABLE_SIZE);
    EXPECT_EQ(seat->GetId(), BossConfigPanel::ID_SEAT);
    EXPECT_EQ(items(table),
              (std::vector<wxString>{"10 Seat Table", "9 Seat Table", "6 Seat Table", "5 Seat Table", "2 Seat Table"}));
    EXPECT_EQ(table->GetValue(), "10 Seat Table");
    ASSERT_EQ(seat->GetCount(), 11u);
    EXPECT_EQ(seat->GetString(10), "Seat 10");
    EXPECT_EQ(seat->GetValue(), "Seat 7") << "the stored seat for 10";

    select(table, "6 Seat Table");
    EXPECT_EQ(items(seat),
              (std::vector<wxString>{"None", "Seat 1", "Seat 2", "Seat 3", "Seat 4", "Seat 5", "Seat 6"}));
    EXPECT_EQ(seat->GetValue(), "None");
    select(seat, "Seat 4");
    EXPECT_EQ(Options::getString("Site.Boss", "Preferred.6", ""), "4");
    select(seat, "None");
    EXPECT_EQ(BossOptions::preferredSeat(6), 0);
    EXPECT_EQ(BossOptions::preferredSeat(10), 7) << "other sizes keep theirs";

    select(table, "5 Seat Table");
    EXPECT_EQ(seat->GetValue(), "None") << "a stored seat beyond the size";
}

TEST_F(BossPanelTest, FolderChangesAreStoredAtOnce)
{
    const wxString found = skin("Skin One");
    Array<wxString> stored;
    stored.append("/hands/a");
    stored.append("/hands/b");
    BossOptions::handHistoryDirectories(stored);
    BossConfigPanel* panel = open();
    CtrlDirList* list = panel->getFolderList();
    EXPECT_EQ(stringsOf(list->getDirectories()), (std::vector<std::string>{"/hands/a", "/hands/b"}));

    for (int i = 0; i < 2; ++i) {
        list->getListBox()->SetSelection(0);
        press(list, CtrlDirList::ID_REMOVE);
    }
    EXPECT_EQ(Options::getString("Site.Boss", "HandHistoryDirectories", ""), "-");
    EXPECT_TRUE(stringsOf(BossOptions::handHistoryDirectories(false)).empty())
        << "an emptied list stays empty although the client has a folder";

    // A folder added through the folder checks.
    const wxString mine = wxString::FromUTF8(m_client.file("mes mains à moi"));
    wxMkdir(mine);
    m_chooser.answer({mine});
    press(list, CtrlDirList::ID_ADD);
    EXPECT_EQ(stringsOf(BossOptions::handHistoryDirectories(false)), std::vector<std::string>{mine.utf8_string()});
}

TEST_F(BossPanelTest, AutoDetectWithAndWithoutTheClient)
{
    struct Case
    {
        const char* name;
        std::vector<wxString> stored;
        bool client;
        std::vector<wxString> captions;
    } cases[] = {
        {"no client, nothing stored", {}, false, {"No GTECH G2 (Boss) Skins Detected"}},
        {"no client, stored folders kept", {"/hands/a"}, false, {}},
        {"the client's history folders", {"/hands/a"}, true, {}},
    };
    BossConfigPanel* panel = open();
    CtrlDirList* list = panel->getFolderList();
    for (const Case& c : cases) {
        Array<wxString> stored;
        for (const wxString& folder : c.stored)
            stored.append(folder);
        std::vector<std::string> expected = stringsOf(stored);
        if (c.client)
            expected = {skin("Skin One").utf8_string(), skin("Skin Two").utf8_string()};
        if (c.stored.empty())
            Options::setString("Site.Boss", "HandHistoryDirectories", "");
        else
            BossOptions::handHistoryDirectories(stored);
        list->setDirectories(stored);
        m_boxes.reset();
        press(list, CtrlDirList::ID_AUTO_DETECT);

        std::vector<std::string> shown = stringsOf(list->getDirectories());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected) << c.name;
        std::vector<wxString> captions;
        for (const auto& box : m_boxes.boxes)
            captions.push_back(box.caption);
        EXPECT_EQ(captions, c.captions) << c.name;
        if (!m_boxes.boxes.empty()) {
            EXPECT_EQ(m_boxes.boxes[0].message, "No GTECH G2 (Boss) skins were detected on this computer.");
            EXPECT_TRUE(m_boxes.boxes[0].style & wxICON_INFORMATION);
        }
        std::vector<std::string> kept = stringsOf(BossOptions::handHistoryDirectories(false));
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, expected) << c.name << ": the answer is stored";
    }
    // Quietly (while a folder is added) nothing is said.
    m_boxes.reset();
    wxFileName::Rmdir(wxString::FromUTF8(m_client.file("Boss Media")), wxPATH_RMDIR_RECURSIVE);
    Options::setString("Site.Boss", "HandHistoryDirectories", "");
    EXPECT_TRUE(list->autoDetect(false).getSize() == 0);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(BossPanelTest, Screenshot)
{
    skin("Skin One");
    Options::setString("Site.Boss", "HandHistoryDirectories", "");
    BossOptions::preferredSeat(10, 3);
    open();
    m_frame->Show();
    m_frame->Raise();
    m_frame->Update();
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(m_frame), std::vector<wxString>{}) << "boss-settings-panel";
    EXPECT_TRUE(guitest::screenshot(m_frame, "boss-settings-panel"));
}
