// The Bodog settings panel: the folder field that starts empty without a
// client while the stored folder stays, the chooser through the folder
// checks, Auto Detect switching the hand grabber off, and the two switches.
#include "SitePanelTestUtil.h"

#include "Foundation/Options.h"
#include "Gui/Sites/BodogConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/Bodog/BodogInterface.h"
#include "Sites/Bodog/BodogOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

using namespace sitepaneltest;

namespace {

class BodogPanelTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        Options::setDirectory(wxString::FromUTF8(m_app.path()));
    }
    BodogConfigPanel* open() { return PanelFixture::open<BodogConfigPanel>(); }
    wxCheckBox* box(wxWindow* panel, int id) { return wxDynamicCast(panel->FindWindow(id), wxCheckBox); }

    vltest::TempDir m_app, m_hands;
};

} // namespace

TEST_F(BodogPanelTest, TheSiteAsksForThePanelByItsName)
{
    registerSiteConfigurationPanels();
    BodogInterface site;
    wxWindow* made = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<BodogConfigPanel*>(made), nullptr);
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "BodogConfigPanel");
    EXPECT_EQ(wxString(made->GetClassInfo()->GetBaseClassName1()), "wxPanel");
    wxTextCtrl* field = wxDynamicCast(made->FindWindow(6000), wxTextCtrl);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetName(), "SITE HAND FOLDER");
    EXPECT_EQ(field->GetParent(), made);
    EXPECT_FALSE(field->IsEditable());
    EXPECT_EQ(made->FindWindow(5999)->GetLabel(), "&...");
    EXPECT_EQ(made->FindWindow(6001)->GetLabel(), "Auto Detect");
    EXPECT_EQ(made->FindWindow(6003)->GetLabel(), "&Enable Hand Grabber");
    EXPECT_EQ(made->FindWindow(6002)->GetLabel(), "HUD Always On Top");
}

TEST_F(BodogPanelTest, OpensEmptyWithoutAClientAndKeepsTheStoredFolder)
{
    BodogOptions::handHistoryDirectory("/hands/bodog");
    BodogOptions::handGrabber(false);
    BodogOptions::alwaysOnTop(true);
    BodogConfigPanel* panel = open();
    EXPECT_EQ(alerts(panel), std::vector<wxString>{"Bodog does not appear to be installed."});
    EXPECT_EQ(panel->getFolderField()->GetValue(), "");
    EXPECT_EQ(Options::getString("Site.Bodog", "HandHistoryDirectory", ""), "/hands/bodog");
    EXPECT_FALSE(box(panel, BodogConfigPanel::ID_HAND_GRABBER)->GetValue());
    EXPECT_TRUE(box(panel, BodogConfigPanel::ID_ALWAYS_ON_TOP)->GetValue());

    box(panel, BodogConfigPanel::ID_HAND_GRABBER)->SetValue(true);
    click(panel, BodogConfigPanel::ID_HAND_GRABBER, wxEVT_CHECKBOX);
    box(panel, BodogConfigPanel::ID_ALWAYS_ON_TOP)->SetValue(false);
    click(panel, BodogConfigPanel::ID_ALWAYS_ON_TOP, wxEVT_CHECKBOX);
    EXPECT_TRUE(BodogOptions::handGrabber());
    EXPECT_FALSE(BodogOptions::alwaysOnTop());
}

TEST_F(BodogPanelTest, AutoDetectSwitchesTheGrabberOffAndSaysWhy)
{
    BodogOptions::handHistoryDirectory("/hands/bodog");
    BodogConfigPanel* panel = open();
    ASSERT_TRUE(box(panel, BodogConfigPanel::ID_HAND_GRABBER)->GetValue()) << "on by default";
    click(panel, BodogConfigPanel::ID_AUTO_DETECT);
    EXPECT_FALSE(box(panel, BodogConfigPanel::ID_HAND_GRABBER)->GetValue());
    EXPECT_FALSE(BodogOptions::handGrabber()) << "stored off";
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].caption, "Auto Detect Error");
    EXPECT_EQ(m_boxes.boxes[0].message, "Bodog does not appear to be installed.");
    EXPECT_EQ(panel->getFolderField()->GetValue(), "");
    EXPECT_EQ(BodogOptions::handHistoryDirectory(), "/hands/bodog") << "nothing detected, nothing stored";
}

TEST_F(BodogPanelTest, ChooserGoesThroughTheFolderChecks)
{
    const wxString accented = wxString::FromUTF8(m_hands.file("Bodog mains à moi"));
    wxMkdir(accented);
    struct Case
    {
        const char* name;
        bool grabber;
        std::vector<wxString> answer; // empty: cancelled
        wxString shown;               // field and store afterwards ("" unchanged)
        std::vector<wxString> captions;
    } cases[] = {
        {"accepted", false, {accented}, accented, {}},
        {"cancelled", false, {}, "", {}},
        {"system folder refused", false, {"/usr/lib"}, "", {"Prohibited Folder"}},
        {"differs from the grabber's folder: kept on Yes", true, {accented}, accented,
         {"Hand History Directory Warning"}},
    };
    for (const Case& c : cases) {
        BodogOptions::handGrabber(c.grabber);
        BodogOptions::handHistoryDirectory("/hands/before");
        BodogConfigPanel* panel = open();
        m_boxes.reset();
        m_chooser.calls.clear();
        if (c.answer.empty())
            m_chooser.cancelNext();
        else
            m_chooser.answer(c.answer);
        click(panel, BodogConfigPanel::ID_BROWSE);
        ASSERT_EQ(m_chooser.calls.size(), 1u) << c.name;
        EXPECT_EQ(m_chooser.calls[0].title, "Choose Directory");
        EXPECT_EQ(m_chooser.calls[0].start, wxString::FromUTF8(m_app.path())) << c.name << ": an empty field";
        EXPECT_EQ(panel->getFolderField()->GetValue(), c.shown) << c.name;
        EXPECT_EQ(BodogOptions::handHistoryDirectory(), c.shown.empty() ? wxString("/hands/before") : c.shown)
            << c.name;
        EXPECT_EQ(captions(), c.captions) << c.name;
    }
}

TEST_F(BodogPanelTest, Screenshot)
{
    open();
    screenshot("bodog-settings-panel");
}
