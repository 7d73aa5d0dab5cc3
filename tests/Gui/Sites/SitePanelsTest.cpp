// The PokerStars and Full Tilt settings panels over temporary client
// folders: seat choices, folder detection and the folder checks on browse.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "GuiFakes.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Sites/FullTiltConfigPanel.h"
#include "Gui/Sites/PokerStarsConfigPanel.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/FullTilt/FullTiltInterface.h"
#include "Sites/FullTilt/FullTiltOptions.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/PokerStars/PokerStarsOptions.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>


namespace {

// Tests the PokerStars and Full Tilt settings panels against client files written into temporary
// folders. The fixture redirects the client paths and resets both sites' options; a test then
// writes a client's settings file, makes a panel, raises events and reads the options back. The
// helpers that write client files reset the options afterwards, and a test that writes such a file
// itself has to do the same. Folder choosers and message boxes are scripted, so their answers must
// be set before the event that opens them.
std::vector<wxString> strings(const Array<wxString>& a)
{
    std::vector<wxString> out;
    for (int i = 0; i < a.getSize(); ++i)
        out.push_back(a.access(i));
    return out;
}

// Takes an initializer list, so calls can pass paths in braces; empty braces give an empty array.
Array<wxString> folders(std::initializer_list<wxString> items)
{
    Array<wxString> out;
    for (const wxString& s : items)
        out.append(s);
    return out;
}

// Searches the children of root depth first and stops at the first label with exactly this text.
// The text of root itself is not looked at. The colour is written on a match alone, so a caller's
// value stays as it was when nothing is found.
bool hasText(wxWindow* root, const wxString& text, wxColour* colour = nullptr)
{
    for (wxWindow* child : root->GetChildren()) {
        if (wxStaticText* label = wxDynamicCast(child, wxStaticText))
            if (label->GetLabel() == text) {
                if (colour)
                    *colour = label->GetForegroundColour();
                return true;
            }
        // Passes colour on, so that a match deep in the tree still reports it.
        if (hasText(child, text, colour))
            return true;
    }
    return false;
}

// Gives each test fresh settings, client folders without content, an empty frame and scripted
// dialogs. The panels are made as children of the frame, which owns them, so the tests do not
// delete them.
class SitePanelTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // wxFileName takes the last part of the path for a file name, so GetPath yields the folder
        // above it: "/x/data" gives "/x".
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
        Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(m_prefs.path()));
        Options::setString("Directories", "ClientApplications", wxString::FromUTF8(m_apps.path()));
        Options::setString("Directories", "ClientApplicationSupport", wxString::FromUTF8(m_support.path()));
        // Reset after the paths above are set, so that both sites start from the temporary folders
        // and not from what an earlier test left.
        PokerStarsOptions::resetForTests();
        FullTiltOptions::resetForTests();
        m_frame = new wxFrame(nullptr, wxID_ANY, "settings", wxDefaultPosition, wxSize(520, 420));
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // A wxWidgets frame is not deleted inside Destroy but later, from the event loop. Running
        // the pending events here lets it go before the next test.
        wxTheApp->Yield(true);
        // The option classes keep state beyond one test, so what was read from these temporary
        // folders is dropped with them.
        PokerStarsOptions::resetForTests();
        FullTiltOptions::resetForTests();
    }

    // The PokerStars client's settings file: where it saves hands and summaries.
    void pokerStarsClient(const wxString& hands, const wxString& summaries)
    {
        // The file is there but empty; the hand and summary folders come from the ini file below.
        vltest::writeFile(m_prefs.file("com.pokerstars.PokerStars.plist"), "");
        // Saving is switched on, and the two folders are written as given. Empty strings make a
        // client that names no folder, which the "nothing detected" cases use.
        vltest::writeFile(m_prefs.file("com.pokerstars.user.ini"),
                          ("[Options]\nSaveMyHands=1\nSaveMyHandsPath=" + hands + "\nSaveMyTournSummariesPath=" +
                           summaries + "\n").utf8_string());
        // Without this the options could go on with what they read before the files changed.
        PokerStarsOptions::resetForTests();
    }
    // The Full Tilt client installed, writing hands to folder.
    void fullTiltClient(const wxString& folder)
    {
        wxFileName::Mkdir(m_apps.file("Full Tilt Poker.app"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(m_support.file("FullTiltPoker"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // The folder goes into the XML unescaped, so it must not contain characters such as a
        // quote or an ampersand.
        vltest::writeFile(m_support.file("FullTiltPoker/machine.prefs"),
                          ("<SETTINGS><KEY Name=\"LastHand\"><KEY Name=\"Path\"><WSTRING Value=\"" + folder +
                           "\"/></KEY></KEY></SETTINGS>").utf8_string());
        FullTiltOptions::resetForTests();
    }
    void select(wxComboBox* box, const wxString& text)
    {
        // Selecting from code raises no event in wxWidgets, so the one a user's choice would cause
        // is sent by hand.
        box->SetStringSelection(text);
        wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
        event.SetEventObject(box);
        // A command event climbs from the box to its parents, which is how it can reach a handler
        // in the panel.
        box->GetEventHandler()->ProcessEvent(event);
    }
    void click(wxWindow* target, wxEventType type, int id)
    {
        wxCommandEvent event(type, id);
        // FindWindow also matches the window it is called on, so target may be the control itself,
        // as with the memory check box.
        event.SetEventObject(target->FindWindow(id));
        target->GetEventHandler()->ProcessEvent(event);
    }

    // Preferences, applications and application support hold the clients' files, while m_hands
    // holds hand folders. Keeping them apart lets a test add one part of a client at a time.
    vltest::TempDir m_prefs, m_apps, m_support, m_hands;
    wxFrame* m_frame = nullptr;
    vltest::ScriptedChooser m_chooser;
    vltest::RecordingBoxes m_boxes{wxOK};
};

} // namespace

TEST_F(SitePanelTest, SiteDescriptorsMakeTheRegisteredPanels)
{
    // Registration comes first, as the sites ask for their panels by name.
    registerSiteConfigurationPanels();
    PokerStarsInterface stars;
    FullTiltInterface tilt;
    EXPECT_NE(dynamic_cast<PokerStarsConfigPanel*>(stars.getConfiguration(m_frame)), nullptr);
    EXPECT_NE(dynamic_cast<FullTiltConfigPanel*>(tilt.getConfiguration(m_frame)), nullptr);
    // An unknown name gives null and no panel.
    EXPECT_EQ(SiteInterface::makeConfiguration("NoSuchPanel", m_frame), nullptr);
}

TEST_F(SitePanelTest, SeatChoicesFollowTheTableSize)
{
    // Gives each size a seat of its own half by integer division: 10 gets 5, 9 gets 4, 6 gets 3
    // and 2 gets 1.
    for (int size : {10, 9, 8, 6, 4, 2})
        PokerStarsOptions::preferredSeat(size, size / 2);
    PokerStarsConfigPanel* panel = new PokerStarsConfigPanel(m_frame);
    wxComboBox* table = panel->getTableSizeBox();
    wxComboBox* seat = panel->getSeatBox();
    ASSERT_EQ(table->GetCount(), 6u);
    EXPECT_EQ(table->GetValue(), "10 Seat Table");
    for (int size : {10, 9, 8, 6, 4, 2}) {
        select(table, wxString::Format("%d Seat Table", size));
        // One entry more than there are seats, because "None" comes first.
        ASSERT_EQ(seat->GetCount(), static_cast<unsigned>(size + 1)) << size;
        EXPECT_EQ(seat->GetString(0), "None");
        EXPECT_EQ(seat->GetString(size), wxString::Format("Seat %d", size));
        // With "None" at index 0, a seat's index equals its number: for size 9 the selection is 4,
        // "Seat 4".
        EXPECT_EQ(seat->GetSelection(), size / 2) << "the stored seat for " << size;
    }
    select(table, "4 Seat Table");
    select(seat, "Seat 3");
    EXPECT_EQ(PokerStarsOptions::preferredSeat(4), 3);
    select(seat, "None");
    // "None" reads back as 0.
    EXPECT_EQ(PokerStarsOptions::preferredSeat(4), 0);
    EXPECT_EQ(PokerStarsOptions::preferredSeat(6), 3) << "other sizes keep theirs";
}

TEST_F(SitePanelTest, PokerStarsDetectionMerge)
{
    // In capitals, so that the client's "/h/a" differs from the listed "/h/A" in case alone and
    // has to count as the same folder.
    const wxString a = "/h/A", b = "/h/B";
    // One detection each. With "/h/A" and "/h/B" listed and "/h/a" and "/h/C" in the client, only
    // "/h/C" is new. No keeps the list and adds it, giving three folders; Yes takes the client's
    // two, in the client's spelling.
    struct Case
    {
        const char* name;
        Array<wxString> current; // empty: follows the client
        // Detected in this order, hands before summaries.
        wxString clientHands, clientSummaries;
        // False silences the "Not Found" box, but the question about replacing comes up all the
        // same.
        bool interactive;
        int answer;
        std::vector<wxString> result;
        std::vector<wxString> captions;
    } cases[] = {
        {"No appends the new ones", folders({a, b}), "/h/a", "/h/C", true, wxNO, {a, b, "/h/C"}, {"Replace Settings?"}},
        {"Yes replaces", folders({a, b}), "/h/a", "/h/C", true, wxYES, {"/h/a", "/h/C"}, {"Replace Settings?"}},
        {"asked also when quiet", folders({a}), "/h/a", "/h/C", false, wxNO, {a, "/h/C"}, {"Replace Settings?"}},
        {"only known folders", folders({a, b}), "/h/b", "/h/A", true, wxYES, {a, b}, {}},
        {"nothing listed", folders({}), "/h/a", "/h/C", true, wxYES, {"/h/a", "/h/C"}, {}},
        {"nothing detected", folders({a}), "", "", true, wxOK, {a}, {"Not Found"}},
        {"nothing detected, quiet", folders({a}), "", "", false, wxOK, {a}, {}},
    };
    // Shared by all cases; each round changes the client, the stored list and the scripted answer
    // beneath it.
    PokerStarsConfigPanel* panel = new PokerStarsConfigPanel(m_frame);
    for (Case& c : cases) {
        pokerStarsClient(c.clientHands, c.clientSummaries);
        PokerStarsOptions::handHistoryDirectories(c.current);
        // Read after the case's list is stored and before detection, so that the comparison at the
        // end of the round covers detection alone.
        const wxString stored = Options::getString("Site.PokerStars", "HandHistoryDirectory", "");
        m_boxes.reset();
        m_boxes.answerNext(c.answer);
        // Calls the detection directly and checks the returned folders; storing them is not part
        // of this call, as the last check of the round confirms.
        EXPECT_EQ(strings(panel->getFolderList()->autoDetect(c.interactive)), c.result) << c.name;
        std::vector<wxString> captions;
        for (const auto& box : m_boxes.boxes)
            captions.push_back(box.caption);
        EXPECT_EQ(captions, c.captions) << c.name;
        EXPECT_EQ(Options::getString("Site.PokerStars", "HandHistoryDirectory", ""), stored)
            << c.name << ": detection leaves the settings as they were";
    }
}

TEST_F(SitePanelTest, PokerStarsPanelStoresWhatTheUserChanges)
{
    PokerStarsOptions::handHistoryDirectories(folders({"/h/one", "/h/two"}));
    PokerStarsConfigPanel* panel = new PokerStarsConfigPanel(m_frame);
    wxColour colour;
    // No client files have been written yet, so the panel has to warn.
    EXPECT_TRUE(hasText(panel, "PokerStars does not appear to be installed.", &colour));
    // The dark red the panels use for warnings.
    EXPECT_EQ(colour, wxColour(150, 0, 0));

    CtrlDirList* list = panel->getFolderList();
    EXPECT_EQ(list->GetParent(), panel) << "the folder checks look among the panel's own children";
    EXPECT_EQ(strings(list->getDirectories()), (std::vector<wxString>{"/h/one", "/h/two"}));
    // Row 0 is "/h/one"; the Remove button works on the selected row and the shorter list is
    // stored at once.
    list->getListBox()->SetSelection(0);
    click(list, wxEVT_BUTTON, CtrlDirList::ID_REMOVE);
    EXPECT_EQ(strings(PokerStarsOptions::handHistoryDirectories()), std::vector<wxString>{"/h/two"});

    wxCheckBox* grab = wxDynamicCast(panel->FindWindow(PokerStarsConfigPanel::ID_MEMORY_GRABBER), wxCheckBox);
    ASSERT_NE(grab, nullptr) << "no memory-reading defect here";
    // The starting value is not assumed: the test flips whatever is set and expects the opposite
    // to be stored.
    const bool before = PokerStarsOptions::memoryGrabber();
    grab->SetValue(!before);
    click(grab, wxEVT_CHECKBOX, PokerStarsConfigPanel::ID_MEMORY_GRABBER);
    EXPECT_EQ(PokerStarsOptions::memoryGrabber(), !before);

    pokerStarsClient("/h/c", "");
    // Replaces the ini file by one with saving switched off. The other client file stays, so the
    // alert is about saving and not about a client that is not installed.
    vltest::writeFile(m_prefs.file("com.pokerstars.user.ini"), "[Options]\nSaveMyHands=0\n");
    // Needed because this file was written without pokerStarsClient, which resets by itself.
    PokerStarsOptions::resetForTests();
    EXPECT_EQ(PokerStarsConfigPanel::getAlert(), "PokerStars is not configured to save hand histories to disk.");
    // Puts the saving client back; the alert goes away although no summary folder is named.
    pokerStarsClient("/h/c", "");
    EXPECT_EQ(PokerStarsConfigPanel::getAlert(), "");
}

TEST_F(SitePanelTest, FullTiltBrowseGoesThroughTheFolderChecks)
{
    // Two neighbours in the same temporary folder: one the client writes to, and one the user will
    // choose.
    const wxString client = wxString::FromUTF8(m_hands.path()) + "/client";
    const wxString mine = wxString::FromUTF8(m_hands.path() + "/Mes mains à moi");
    wxMkdir(client);
    wxMkdir(mine);
    // Comes before the panel is made, so that the field can start with the client's folder.
    fullTiltClient(client);
    FullTiltConfigPanel* panel = new FullTiltConfigPanel(m_frame);
    wxTextCtrl* field = panel->getFolderField();
    EXPECT_EQ(field->GetName(), "SITE HAND FOLDER");
    EXPECT_EQ(field->GetValue(), client) << "follows the client until the user chooses";

    // A system folder, which the checks turn down.
    m_chooser.answer({"/usr/share/hands"});
    click(panel, wxEVT_BUTTON, FullTiltConfigPanel::ID_BROWSE);
    EXPECT_EQ(field->GetValue(), client) << "refused: nothing stored";
    // The setting is still empty, so the field's value still comes from the client.
    EXPECT_EQ(Options::getString("Site.FullTilt", "HandHistoryDirectory", ""), "");

    m_boxes.reset();
    m_boxes.answerNext(wxOK); // "Yes": keep the chosen folder
    // The trailing slash is given on purpose; the field and the setting below must hold the path
    // without it.
    m_chooser.answer({mine + "/"});
    click(panel, wxEVT_BUTTON, FullTiltConfigPanel::ID_BROWSE);
    EXPECT_EQ(field->GetValue(), mine);
    EXPECT_EQ(FullTiltOptions::handHistoryDirectory(), mine);
    // One warning, since the chosen folder is not the one the client writes to.
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].caption, "Hand History Directory Warning");

    m_boxes.reset();
    m_boxes.answerNext(wxCANCEL); // "No - Revert to default."
    // The folder already in use is chosen again. It still differs from the client's, so the
    // question comes back, and this answer returns the setting to the client's folder.
    m_chooser.answer({mine});
    click(panel, wxEVT_BUTTON, FullTiltConfigPanel::ID_BROWSE);
    EXPECT_EQ(FullTiltOptions::handHistoryDirectory(), client);
    // Refused, kept and reverted make three calls, so the last one has index 2. The size is
    // asserted before that index is used.
    ASSERT_EQ(m_chooser.calls.size(), 3u);
    EXPECT_EQ(m_chooser.calls[2].start, mine) << "the dialog starts at the field's folder";

    // A cancelled dialog leaves the folder from the step before.
    m_chooser.cancelNext();
    click(panel, wxEVT_BUTTON, FullTiltConfigPanel::ID_BROWSE);
    EXPECT_EQ(FullTiltOptions::handHistoryDirectory(), client);
}

TEST_F(SitePanelTest, FullTiltAutoDetectWithAndWithoutClient)
{
    // A folder of the user's own, stored while no client exists, so that a failed detection has
    // something to lose.
    FullTiltOptions::handHistoryDirectory("/somewhere/else");
    FullTiltConfigPanel* panel = new FullTiltConfigPanel(m_frame);
    EXPECT_TRUE(hasText(panel, "Full Tilt does not appear to be installed."));
    click(panel, wxEVT_BUTTON, FullTiltConfigPanel::ID_AUTO_DETECT);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].caption, "Auto Detect Error");
    EXPECT_EQ(m_boxes.boxes[0].message, "Full Tilt does not appear to be installed.");
    // The failed detection reports its error and leaves the stored folder alone.
    EXPECT_EQ(FullTiltOptions::handHistoryDirectory(), "/somewhere/else");

    const wxString client = wxString::FromUTF8(m_hands.path());
    // The client appears after the panel was made, so the second click shows that detection looks
    // at the client when clicked and not when the panel opens.
    fullTiltClient(client);
    m_boxes.reset();
    click(panel, wxEVT_BUTTON, FullTiltConfigPanel::ID_AUTO_DETECT);
    // With a client found, its folder replaces the stored one without a box.
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_EQ(panel->getFolderField()->GetValue(), client);
    EXPECT_EQ(FullTiltOptions::handHistoryDirectory(), client);

    wxCheckBox* centre = wxDynamicCast(panel->FindWindow(FullTiltConfigPanel::ID_AUTO_CENTER), wxCheckBox);
    // Flips the box from the stored value, so the check works whatever the default is.
    centre->SetValue(!FullTiltOptions::autoCenterEnabled());
    // Read from the control before the event, to have a value that does not depend on the option
    // being changed.
    const bool wanted = centre->GetValue();
    click(panel, wxEVT_CHECKBOX, FullTiltConfigPanel::ID_AUTO_CENTER);
    EXPECT_EQ(FullTiltOptions::autoCenterEnabled(), wanted);
}
