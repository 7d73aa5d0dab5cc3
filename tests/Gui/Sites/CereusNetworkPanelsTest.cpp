// The settings pages of the Cereus Network, the IGT Poker Network and 888
// Poker: seat choosers per size (Cereus per skin), folders stored as they
// change, and Auto Detect over temporary client folders; a screenshot each.
#include "TestSupport.h"

#include "GuiTestUtil.h"
#include "FreshSettings.h"
#include "GuiFakes.h"

#include "Foundation/Options.h"
#include "Gui/Sites/CereusNetworkPanels.h"
#include "Gui/Sites/SitePanels.h"
#include "Sites/Cereus/CereusInterface.h"
#include "Sites/Cereus/CereusOptions.h"
#include "Sites/Entraction/EntractionInterface.h"
#include "Sites/Entraction/EntractionOptions.h"
#include "Sites/Pacific/PacificInterface.h"
#include "Sites/Pacific/PacificOptions.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Drives the settings panels of three poker networks through wx events and checks what the combo
// boxes show, what reaches the stored options and which messages appear. The fixture points the
// client directory settings into a temporary folder, so a test prepares a detection result by
// creating folders there. Seat tests store a preference, open the panel and expect to see it, then
// change a box and read the option back. Detection tests press Auto Detect and compare the folder
// list with the stored one. The helpers turn combo boxes and folder arrays into vectors, so that a
// whole list, order included, is compared in one assertion.
std::vector<wxString> items(wxComboBox* box)
{
    std::vector<wxString> out;
    for (unsigned i = 0; i < box->GetCount(); ++i)
        out.push_back(box->GetString(i));
    return out;
}

// Builds the expected seat list: seats("None", 6) gives "None" and then "Seat 1" to "Seat 6",
// seven entries, because the first entry stands outside the count.
std::vector<wxString> seats(const char* first, int n)
{
    std::vector<wxString> out{first};
    for (int i = 1; i <= n; ++i)
        out.push_back(wxString::Format("Seat %d", i));
    return out;
}

// Copies the folders in index order, so a comparison fails on a changed order as well as on a
// changed folder.
std::vector<wxString> listed(const Array<wxString>& folders)
{
    std::vector<wxString> out;
    for (int i = 0; i < folders.getSize(); ++i)
        out.push_back(folders.access(i));
    return out;
}

Array<wxString> arrayOf(std::initializer_list<wxString> folders)
{
    Array<wxString> out;
    for (const wxString& f : folders)
        out.append(f);
    return out;
}

class NetworkPanels : public FreshSettings
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the two directories below are written after whatever it
        // does to the settings.
        FreshSettings::SetUp();
        Options::setString("Directories", "ClientHome", wxString::FromUTF8(m_client.path()));
        // The preferences folder lies inside the client home but is not created here; it exists
        // once a test calls folder("prefs/...").
        Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(m_client.path() + "/prefs"));
        m_frame = new wxFrame(nullptr, wxID_ANY, "Site settings", wxDefaultPosition, wxSize(460, 360));
    }
    void TearDown() override
    {
        // wx defers the deletion of a top-level window, so the Yield that follows lets the frame
        // and its child panels really go before the next test.
        m_frame->Destroy();
        wxTheApp->Yield(true);
    }
    // The frame is the panel's parent and deletes it, so callers must not delete the returned
    // pointer.
    template <class Panel> Panel* open()
    {
        Panel* panel = new Panel(m_frame);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Layout();
        return panel;
    }
    void select(wxComboBox* box, const wxString& text)
    {
        // SetStringSelection changes the box without sending an event, which is why one is built
        // below. If the text is missing, the assertion leaves this helper before the event is
        // sent, but the calling test carries on.
        ASSERT_TRUE(box->SetStringSelection(text)) << text;
        wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
        event.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(event);
    }
    void autoDetect(CtrlDirList* list)
    {
        wxCommandEvent event(wxEVT_BUTTON, CtrlDirList::ID_AUTO_DETECT);
        event.SetEventObject(list->FindWindow(CtrlDirList::ID_AUTO_DETECT));
        // ProcessEvent runs the handler before it returns, so a test can check messages and
        // folders straight after this call.
        list->GetEventHandler()->ProcessEvent(event);
    }
    void shoot(const char* name)
    {
        m_frame->Show();
        m_frame->Raise();
        m_frame->Update();
        // The predicate is never true, so the pump is not cut short and the frame gets time to
        // paint before the picture is taken.
        guitest::pumpUntil([] { return false; }, 300);
        EXPECT_EQ(guitest::cutTexts<ReportCtrl>(m_frame), std::vector<wxString>{}) << name;
        EXPECT_TRUE(guitest::screenshot(m_frame, name));
    }
    wxString folder(const std::string& relative)
    {
        const wxString path = wxString::FromUTF8(m_client.path() + "/" + relative);
        // wxPATH_MKDIR_FULL creates missing parents too, so a test can name a deep path in one
        // call. The returned path is what detection is expected to report.
        wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        return path;
    }

    // As a member it is built before SetUp runs, which already needs its path.
    vltest::TempDir m_client;
    wxFrame* m_frame = nullptr;
    // Message boxes are recorded here for the tests to read; a real modal box would wait for a
    // user.
    vltest::RecordingBoxes m_boxes{wxOK};
};

} // namespace

TEST_F(NetworkPanels, SitesAskForTheirPanelsByName)
{
    registerSiteConfigurationPanels();
    CereusInterface cereus;
    EntractionInterface entraction;
    PacificInterface pacific;
    EXPECT_NE(dynamic_cast<CereusConfigPanel*>(cereus.getConfiguration(m_frame)), nullptr);
    EXPECT_NE(dynamic_cast<EntractionConfigPanel*>(entraction.getConfiguration(m_frame)), nullptr);
    wxWindow* made = pacific.getConfiguration(m_frame);
    ASSERT_NE(dynamic_cast<PacificConfigPanel*>(made), nullptr);
    // The dynamic_cast alone would also pass for a class without its own wx class information,
    // whose GetClassInfo would report a base class. Comparing the name catches that.
    EXPECT_EQ(wxString(made->GetClassInfo()->GetClassName()), "PacificConfigPanel");
    EXPECT_EQ(wxString(static_cast<PacificConfigPanel*>(made)->getFolderList()->GetClassInfo()->GetClassName()),
              "CtrlDirList");
}

TEST_F(NetworkPanels, PacificSeatsFoldersNoticeAndDetection)
{
    // Stored before the panel opens. Size 10 is the first table size, so its seat is the one shown
    // at once.
    PacificOptions::preferredSeat(10, 3);
    PacificConfigPanel* panel = open<PacificConfigPanel>();
    EXPECT_EQ(items(panel->getTableSizeBox()),
              (std::vector<wxString>{"10 Seat Table", "9 Seat Table", "8 Seat Table", "6 Seat Table", "5 Seat Table",
                                     "4 Seat Table", "3 Seat Table", "2 Seat Table"}));
    EXPECT_EQ(items(panel->getSeatBox()), seats("None", 10));
    EXPECT_EQ(panel->getSeatBox()->GetValue(), "Seat 3");
    select(panel->getTableSizeBox(), "6 Seat Table");
    // Choosing another size rebuilds the seat list: from ten seats down to six, plus "None".
    EXPECT_EQ(items(panel->getSeatBox()), seats("None", 6));
    select(panel->getSeatBox(), "Seat 4");
    EXPECT_EQ(Options::getString("Site.Pacific", "Preferred.6", ""), "4");
    select(panel->getSeatBox(), "None");
    EXPECT_EQ(Options::getString("Site.Pacific", "Preferred.6", ""), "");

    bool notice = false;
    // Only direct children are searched, and text and colour must match on the same label.
    for (wxWindow* w : panel->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(w))
            notice = notice || (text->GetLabel() == "888 Poker does not appear to be installed." &&
                                text->GetForegroundColour() == wxColour(150, 0, 0));
    EXPECT_TRUE(notice);

    // Detection finds nothing: the list stays and the user is told.
    PacificOptions::handHistoryDirectories(arrayOf({"/a/888"}));
    // The panel is already open, so the shown list is set as well as the stored one.
    panel->getFolderList()->setDirectories(arrayOf({"/a/888"}));
    autoDetect(panel->getFolderList());
    EXPECT_EQ(m_boxes.messages(), std::vector<wxString>{"Unable to locate Pacific directories"});
    EXPECT_EQ(listed(panel->getFolderList()->getDirectories()), std::vector<wxString>{"/a/888"});
    shoot("pacific-settings-panel");
}

TEST_F(NetworkPanels, CereusSeatsPerSkin)
{
    // The skins get different seats for the same table size, 2 and 5, so a panel that mixed them
    // up would show the wrong one.
    CereusOptions::preferredSeat(CereusOptions::Absolute, 9, 2);
    CereusOptions::preferredSeat(CereusOptions::UltimateBet, 9, 5);
    CereusConfigPanel* panel = open<CereusConfigPanel>();
    EXPECT_EQ(panel->getSkinBox()->GetValue(), "Absolute");
    EXPECT_EQ(items(panel->getTableSizeBox()),
              (std::vector<wxString>{"9 Seat Table", "6 Seat Table", "2 Seat Table"}));
    EXPECT_EQ(items(panel->getSeatBox()), seats("None", 9));
    EXPECT_EQ(panel->getSeatBox()->GetValue(), "Seat 2");
    // Moves away from the first size, so that the skin change below has something to reset: the
    // size must return to 9 and the seat to UltimateBet's 5.
    select(panel->getTableSizeBox(), "2 Seat Table");
    select(panel->getSkinBox(), "UltimateBet");
    EXPECT_EQ(panel->getTableSizeBox()->GetValue(), "9 Seat Table");
    EXPECT_EQ(panel->getSeatBox()->GetValue(), "Seat 5");
    select(panel->getSeatBox(), "Seat 7");
    EXPECT_EQ(CereusOptions::preferredSeat(CereusOptions::UltimateBet, 9), 7);
    // Saving seat 7 for UltimateBet must leave Absolute's seat 2 alone.
    EXPECT_EQ(CereusOptions::preferredSeat(CereusOptions::Absolute, 9), 2);
    shoot("cereus-settings-panel");
}

TEST_F(NetworkPanels, CereusDetectionMerges)
{
    const wxString ub = folder("prefs/UBCom/HandHistory");
    const wxString absolute = folder("prefs/AbsolutePoker/HandHistory");
    // Both client folders exist in every case; what varies is the list stored beforehand and the
    // answer given. With "/mine" and ub stored, Yes drops "/mine" and takes the two found folders,
    // while No keeps both entries and appends just the absolute one, without listing ub twice.
    // Folders that differ only in case count as known and keep their stored spelling.
    const struct
    {
        const char* name;
        std::vector<wxString> stored;
        int answer; // -1: no question expected
        std::vector<wxString> expected;
    } cases[] = {
        {"all known in another case", {ub.Upper(), absolute}, -1, {ub.Upper(), absolute}},
        {"empty list takes them", {}, -1, {ub, absolute}},
        {"Yes replaces", {"/mine", ub}, wxYES, {ub, absolute}},
        {"No appends the new one", {"/mine", ub}, wxNO, {"/mine", ub, absolute}},
    };
    for (const auto& c : cases) {
        Array<wxString> stored;
        for (const wxString& f : c.stored)
            stored.append(f);
        CereusOptions::handHistoryDirectories(stored);
        m_boxes.reset();
        // An answer is queued just for the cases that expect a question; -1 queues none.
        if (c.answer >= 0)
            m_boxes.answerNext(c.answer);
        // Built after the options are stored and destroyed at the end of the round, so each case
        // starts with a new panel.
        CereusConfigPanel* panel = new CereusConfigPanel(m_frame);
        autoDetect(panel->getFolderList());
        EXPECT_EQ(m_boxes.messages().size(), c.answer >= 0 ? 1u : 0u) << c.name;
        // Reads the stored option rather than the control, which shows that the merged list was
        // saved.
        EXPECT_EQ(listed(CereusOptions::handHistoryDirectories()), c.expected) << c.name;
        panel->Destroy();
    }
}

TEST_F(NetworkPanels, EntractionSeatsAndDetectionOverATemporaryHome)
{
    EntractionConfigPanel* panel = open<EntractionConfigPanel>();
    // A failed search gives null, which survives the cast, so the assertion below still catches
    // it.
    wxComboBox* seat = static_cast<wxComboBox*>(panel->FindWindow(EntractionConfigPanel::ID_SEAT));
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(items(seat), seats("Disabled", 10));
    select(seat, "Seat 8");
    EXPECT_EQ(EntractionOptions::preferredSeat(10), 8);

    EntractionOptions::handHistoryDirectories(arrayOf({"/old"}));
    panel->getFolderList()->setDirectories(arrayOf({"/old"}));
    autoDetect(panel->getFolderList());
    EXPECT_EQ(m_boxes.messages(), std::vector<wxString>{"No IGT Poker Network skins found on this computer."});
    EXPECT_EQ(listed(panel->getFolderList()->getDirectories()), std::vector<wxString>{"/old"})
        << "nothing found keeps the list";
    EXPECT_EQ(listed(EntractionOptions::handHistoryDirectories()), std::vector<wxString>{"/old"});

    // Only the first tree goes down to a handhistory folder. The second stops at app and must not
    // be listed, and the find replaces "/old" without a question.
    const wxString skin = folder(".filestore/.skinA/app/handhistory");
    folder(".filestore/other/app");
    m_boxes.reset();
    autoDetect(panel->getFolderList());
    EXPECT_TRUE(m_boxes.messages().empty());
    EXPECT_EQ(listed(EntractionOptions::handHistoryDirectories()), std::vector<wxString>{skin});
    shoot("entraction-settings-panel");
}
