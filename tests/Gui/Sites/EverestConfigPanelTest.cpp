// The Everest settings page under the test display: what it shows from the
// settings, what it stores when the user changes it, and a screenshot.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "GuiFakes.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/EverestConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/Everest/EverestInterface.h"
#include "Sites/Everest/EverestOptions.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

namespace {

// Exercises the Everest settings panel by storing folders, building the panel on a frame and
// sending button events to its folder list. After each action the tests compare the rows shown
// with the raw stored string, so display and storage are checked separately. Folders must be
// stored before the panel is built, because the tests expect it to show them from the start. The
// last test copies the painted frame from the screen into a PNG.
class EverestPanelTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Everest settings", wxDefaultPosition, wxSize(480, 300));
    }
    void TearDown() override
    {
        // The frame goes first and the Yield carries out its deferred deletion, so no panel is
        // left when the base class tears down the settings.
        m_frame->Destroy();
        wxTheApp->Yield(true);
        FreshSettings::TearDown();
    }
    void click(wxWindow* target, wxEventType type, int id)
    {
        wxCommandEvent event(type, id);
        // The button is looked up below the target, so the target must be the list that contains
        // it.
        event.SetEventObject(target->FindWindow(id));
        target->GetEventHandler()->ProcessEvent(event);
    }
    // Returns the string as saved, so tests see the separators and the dash of an empty list,
    // which a parsed list would hide.
    wxString stored() { return Options::getString("Site.Everest", "HandHistoryDirectories", ""); }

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

TEST_F(EverestPanelTest, TheDescriptorMakesThePanel)
{
    registerSiteConfigurationPanels();
    EverestInterface site;
    wxWindow* panel = site.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<EverestConfigPanel*>(panel), nullptr);
    EXPECT_EQ(panel->GetClassInfo()->GetClassName(), wxString("EverestConfigPanel"));
}

TEST_F(EverestPanelTest, NothingStoredOrAListSavedEmptyShowsNoFolder)
{
    // Both stored forms must give a list without rows; in particular the dash must not appear as a
    // folder name.
    for (const char* value : {"", "-"}) {
        Options::setString("Site.Everest", "HandHistoryDirectories", value);
        EverestConfigPanel* panel = new EverestConfigPanel(m_frame);
        EXPECT_EQ(panel->getFolderList()->getListBox()->GetCount(), 0u) << value;
        panel->Destroy();
    }
}

TEST_F(EverestPanelTest, ChangesAreStoredAtOnce)
{
    EverestOptions::handHistoryDirectories(folders({"/h/A", "/h/B", "/h/C"}));
    EverestConfigPanel* panel = new EverestConfigPanel(m_frame);
    CtrlDirList* list = panel->getFolderList();
    EXPECT_EQ(list->GetParent(), panel) << "the folder checks look among the panel's own children";
    ASSERT_EQ(list->getListBox()->GetCount(), 3u);

    // Remove acts on the selected row. Row 0 is "/h/A", which leaves "/h/B;/h/C;" stored.
    list->getListBox()->SetSelection(0);
    click(list, wxEVT_BUTTON, CtrlDirList::ID_REMOVE);
    EXPECT_EQ(stored(), "/h/B;/h/C;");

    // The Add button's start folder comes from a quiet detection, which
    // leaves the stored folders alone.
    EXPECT_EQ(panel->getFolderList()->autoDetect(false).getSize(), 0);
    EXPECT_EQ(stored(), "/h/B;/h/C;");

    // Auto Detect finds nothing: it says so, and the list stays, shown and
    // stored.
    vltest::RecordingBoxes boxes{wxOK};
    click(list, wxEVT_BUTTON, CtrlDirList::ID_AUTO_DETECT);
    // Exactly one box is required before boxes[0] is read.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message,
              "No Everest hand history folders were detected on this computer. The list is unchanged.");
    EXPECT_EQ(list->getListBox()->GetCount(), 2u);
    EXPECT_EQ(stored(), "/h/B;/h/C;");
}

TEST_F(EverestPanelTest, RemovingTheLastFolderStoresAnEmptyList)
{
    EverestOptions::handHistoryDirectories(folders({"/h/A"}));
    EverestConfigPanel* panel = new EverestConfigPanel(m_frame);
    CtrlDirList* list = panel->getFolderList();
    list->getListBox()->SetSelection(0);
    click(list, wxEVT_BUTTON, CtrlDirList::ID_REMOVE);
    EXPECT_EQ(stored(), "-");
    // A newly made site object must also respect the emptied list and not suggest auto-start.
    EXPECT_FALSE(EverestInterface().autoStartSuggestion());
}

TEST_F(EverestPanelTest, Screenshot)
{
    EverestOptions::handHistoryDirectories(folders({"/home/me/Everest/HandHistory/Hero", "/home/me/Everest/Old"}));
    EverestConfigPanel* panel = new EverestConfigPanel(m_frame);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 with wxEXPAND makes the panel fill the frame, so the picture shows the page at
    // full size.
    sizer->Add(panel, 1, wxEXPAND);
    m_frame->SetSizer(sizer);
    m_frame->Show();
    m_frame->Layout();
    // Twenty rounds with 20 ms of sleep give the frame at least 400 ms to appear and paint, which
    // matters because the picture is copied from the screen.
    for (int i = 0; i < 20; ++i) {
        m_frame->Update();
        wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
    const wxString path = "screenshots";
    // A relative path, so the folder is made under the working directory of the test run; one that
    // already exists is accepted.
    wxFileName::Mkdir(path, 0755, wxPATH_MKDIR_FULL);
    wxScreenDC screen;
    // Screen coordinates, as the Blit below reads from the whole screen with r.x and r.y as its
    // origin.
    const wxRect r = m_frame->GetScreenRect();
    wxBitmap shot(r.width, r.height);
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    // Releases the bitmap from the memory DC before saving; wx does not want a bitmap used
    // elsewhere while it is still selected.
    mem.SelectObject(wxNullBitmap);
    EXPECT_TRUE(shot.SaveFile(path + "/EverestConfigPanel.png", wxBITMAP_TYPE_PNG));
}
