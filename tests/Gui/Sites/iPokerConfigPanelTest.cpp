// The iPoker settings page under the test display: what it shows from the
// settings, what it stores when the user changes it, and a screenshot.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "GuiFakes.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/SitePanels.h"
#include "Gui/Sites/iPokerConfigPanel.h"
#include "Sites/iPoker/iPokerInterface.h"
#include "Sites/iPoker/iPokerOptions.h"

#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

namespace {

// Builds the panel in a plain frame on top of fresh settings and drives it with command events.
// Options are written before the panel is constructed, since it is checked right after that for
// showing them; later changes are read back from the options with no save step in between. The
// folder list is a control of its own inside the panel, so its buttons are clicked on the list and
// the check box on the panel. The frame owns the panels, and TearDown destroys it before the
// settings go.
class iPokerPanelTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "iPoker settings", wxDefaultPosition, wxSize(480, 360));
    }
    void TearDown() override
    {
        // Destroy() on a top-level window only schedules the deletion. The yield lets pending
        // events run while the settings still exist.
        m_frame->Destroy();
        wxTheApp->Yield(true);
        FreshSettings::TearDown();
    }
    void click(wxWindow* target, wxEventType type, int id)
    {
        // This sends the event without touching the control, so a check box needs its new value
        // set beforehand. ProcessEvent returns after the handlers have run, so results can be
        // checked on the next line.
        wxCommandEvent event(type, id);
        event.SetEventObject(target->FindWindow(id));
        target->GetEventHandler()->ProcessEvent(event);
    }
    wxFrame* m_frame = nullptr;
};

Array<wxString> folders(std::initializer_list<const char*> items)
{
    Array<wxString> out;
    for (const char* s : items)
        out.append(s);
    return out;
}

} // namespace

TEST_F(iPokerPanelTest, TheDescriptorMakesThePanel)
{
    // The panel is made through this registration, so it has to come before getConfiguration().
    registerSiteConfigurationPanels();
    iPokerInterface site;
    wxWindow* panel = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<iPokerConfigPanel*>(panel), nullptr);
    EXPECT_EQ(panel->GetClassInfo()->GetClassName(), wxString("iPokerConfigPanel"));
}

TEST_F(iPokerPanelTest, AFreshSettingsFileShowsNothingChecked)
{
    // The frame is the parent and deletes the panel, so the test never does.
    iPokerConfigPanel* panel = new iPokerConfigPanel(m_frame);
    EXPECT_EQ(panel->getFolderList()->getDirectories().getSize(), 0);
    EXPECT_FALSE(panel->getAutoCenterBox()->GetValue());
}

TEST_F(iPokerPanelTest, ChangesAreStoredAtOnce)
{
    // Stored ahead of construction, so the panel starts with two folders and a ticked box.
    iPokerOptions::handHistoryDirectories(folders({"/h/A", "/h/B"}));
    iPokerOptions::autoCenterEnabled(true);
    iPokerConfigPanel* panel = new iPokerConfigPanel(m_frame);
    CtrlDirList* list = panel->getFolderList();
    EXPECT_EQ(list->GetParent(), panel) << "the folder checks look among the panel's own children";
    ASSERT_EQ(list->getListBox()->GetCount(), 2u);
    EXPECT_TRUE(panel->getAutoCenterBox()->GetValue());

    list->getListBox()->SetSelection(0);
    // Row 0 is "/h/A", so "/h/B" remains. Each stored folder ends with a semicolon, even the last,
    // which gives "/h/B;".
    click(list, wxEVT_BUTTON, CtrlDirList::ID_REMOVE);
    EXPECT_EQ(Options::getString("Site.iPoker", "HandHistoryDirectories", ""), "/h/B;");

    // SetValue raises no event on a wxCheckBox; without the click that follows, nothing would be
    // stored.
    panel->getAutoCenterBox()->SetValue(false);
    click(panel, wxEVT_CHECKBOX, iPokerConfigPanel::ID_AUTO_CENTER);
    EXPECT_FALSE(iPokerOptions::autoCenterEnabled());
    panel->getAutoCenterBox()->SetValue(true);
    click(panel, wxEVT_CHECKBOX, iPokerConfigPanel::ID_AUTO_CENTER);
    EXPECT_TRUE(iPokerOptions::autoCenterEnabled());

    // Auto Detect finds no client folder: it says so and keeps the list,
    // shown and stored.
    vltest::RecordingBoxes boxes{wxOK};
    // The recorder has to exist before this click, or a real box would open and block the test.
    click(list, wxEVT_BUTTON, CtrlDirList::ID_AUTO_DETECT);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message,
              "No iPoker hand history folders were detected on this computer. The list is unchanged.");
    // The control's folders, the visible rows and the stored text are checked separately, because
    // a failed detection could disturb one and leave the others.
    EXPECT_EQ(list->getDirectories().getSize(), 1);
    EXPECT_EQ(list->getListBox()->GetCount(), 1u);
    EXPECT_EQ(Options::getString("Site.iPoker", "HandHistoryDirectories", ""), "/h/B;");
}

TEST_F(iPokerPanelTest, Screenshot)
{
    iPokerOptions::handHistoryDirectories(folders({"/home/me/iPoker/History/Player1", "/home/me/Other/History/Me"}));
    iPokerOptions::autoCenterEnabled(true);
    iPokerConfigPanel* panel = new iPokerConfigPanel(m_frame);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    m_frame->SetSizer(sizer);
    m_frame->Show();
    m_frame->Layout();
    // Twenty rounds of 20 ms give the window at least 400 ms to be mapped and painted before the
    // screen is copied.
    for (int i = 0; i < 20; ++i) {
        m_frame->Update();
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
    const wxString path = "screenshots";
    wxFileName::Mkdir(path, 0755, wxPATH_MKDIR_FULL);
    // The picture is taken from the screen itself, so the frame must be visible and not covered.
    wxScreenDC screen;
    const wxRect r = m_frame->GetScreenRect();
    wxBitmap shot(r.width, r.height);
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    // The bitmap has to be released from the memory DC before it is saved.
    mem.SelectObject(wxNullBitmap);
    EXPECT_TRUE(shot.SaveFile(path + "/iPokerConfigPanel.png", wxBITMAP_TYPE_PNG));
}
