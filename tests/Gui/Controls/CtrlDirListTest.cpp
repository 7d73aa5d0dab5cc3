// The folder-list control driven through its buttons, with scripted
// dialogs: what it lists, when it tells its listeners, and what the
// folder check refuses.
#include "TestSupport.h"

#include "GuiFakes.h"

#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"

#include <wx/frame.h>
#include <wx/listbox.h>

#include <memory>

namespace {

// A list whose client writes to the folders given; its Auto Detect finds
// them too unless told to answer other folders (as a site's detection that
// merges in the listed folders does).
class DetectingList : public CtrlDirList
{
public:
    // One set of folders seeds both answers. The client's is a separate copy, so
    // detectionAnswers() can later change the detection alone. The true passed to the base asks
    // for the Auto Detect button.
    DetectingList(wxWindow* parent, bool fileMode, Array<wxString> detected)
        : CtrlDirList(parent, wxID_ANY, true, fileMode, wxEmptyString, wxEmptyString), m_detected(detected),
          m_client(detected.copy())
    {
    }
    Array<wxString> autoDetect(bool interactive) override
    {
        // One letter per call, "i" for interactive and "q" otherwise, so trace shows how often and
        // in which way detection ran. clientFolders() leaves no trace.
        trace += interactive ? "i" : "q";
        return m_detected.copy();
    }
    Array<wxString> clientFolders() override { return m_client.copy(); }
    void detectionAnswers(Array<wxString> folders) { m_detected = folders; }
    wxString trace;

private:
    Array<wxString> m_detected;
    Array<wxString> m_client;
};

// Decodes the texts as UTF-8. list({}) gives an empty array, which stands for a client with no
// known folder.
Array<wxString> list(std::initializer_list<const char*> items)
{
    Array<wxString> out;
    for (const char* s : items)
        out.append(wxString::FromUTF8(s));
    return out;
}

// Copies the entries into a std::vector, which compares with == and so checks number, order and
// duplicates at once.
std::vector<wxString> entries(const CtrlDirList& ctrl)
{
    Array<wxString> a = ctrl.getDirectories();
    std::vector<wxString> out;
    for (int i = 0; i < a.getSize(); ++i)
        out.push_back(a.access(i));
    return out;
}

// Drives the list by button events while m_chooser and m_boxes stand in for the dialogs and
// message boxes. Both are members, so they are in place before SetUp() and outlast the frame's
// destruction in TearDown().
class CtrlDirListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::Initialize();
        m_frame = new wxFrame(nullptr, wxID_ANY, "lists");
        m_panel = new wxPanel(m_frame);
    }
    void TearDown() override { m_frame->Destroy(); }

    // The panel owns the list. m_slot keeps just the latest connection while m_signals runs on, so
    // after a second make() the count still includes the signals of the first list.
    DetectingList* make(bool fileMode, Array<wxString> detected = Array<wxString>())
    {
        DetectingList* ctrl = new DetectingList(m_panel, fileMode, detected);
        m_slot = ctrl->sigChange.connect(this, &CtrlDirListTest::changed);
        return ctrl;
    }
    void changed(CtrlDirList*) { ++m_signals; }
    // Sends the button's command event to the list itself, by id. It is handled before press()
    // returns, so the dialog's answer has to be queued beforehand.
    void press(CtrlDirList* ctrl, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        ctrl->GetEventHandler()->ProcessEvent(click);
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    Slot m_slot;
    int m_signals = 0;
    vltest::ScriptedChooser m_chooser;
    vltest::RecordingBoxes m_boxes{wxOK};
};

} // namespace

TEST_F(CtrlDirListTest, FoundByItsClassAndWindowName)
{
    CtrlDirList* ctrl = make(false);
    EXPECT_EQ(wxString(ctrl->GetClassInfo()->GetClassName()), "CtrlDirList") << "a subclass reports the base's name";
    EXPECT_EQ(ctrl->GetName(), "SITE HAND CTRLDIRLIST");
    EXPECT_NE(ctrl->FindWindow(CtrlDirList::ID_AUTO_DETECT), nullptr);
    // Made without the Auto Detect button. It lives on the stack, which works because it goes, and
    // leaves its parent, before TearDown() destroys the frame.
    CtrlDirList plain(m_panel, wxID_ANY, false, false, "", "");
    EXPECT_EQ(plain.FindWindow(CtrlDirList::ID_AUTO_DETECT), nullptr);
}

TEST_F(CtrlDirListTest, FolderModeAddsOnceAndRefusesWhatTheCheckRefuses)
{
    vltest::TempDir dir;
    const wxString a = wxString::FromUTF8(dir.path() + "/Händ histories");
    // With no client folder there is nothing to differ from, so the refused system folder is the
    // only cause of a message box in this test.
    DetectingList* ctrl = make(false, list({}));

    m_chooser.answer({a + "/"}); // the trailing separator is dropped
    press(ctrl, CtrlDirList::ID_ADD);
    m_chooser.answer({a});       // the same text again: nothing
    press(ctrl, CtrlDirList::ID_ADD);
    m_chooser.answer({"/usr/share/hands"}); // a system folder: refused with its message
    press(ctrl, CtrlDirList::ID_ADD);
    m_chooser.cancelNext();
    press(ctrl, CtrlDirList::ID_ADD);

    EXPECT_EQ(entries(*ctrl), std::vector<wxString>{a});
    EXPECT_EQ(ctrl->getListBox()->GetCount(), 1u);
    // Four presses, one signal: the repeated, the refused and the cancelled pick leave the list as
    // it was, so listeners hear nothing.
    EXPECT_EQ(m_signals, 1);
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].caption, "Prohibited Folder");
    // The dialog opened all four times, so the checks are made on its answer and not before it.
    ASSERT_EQ(m_chooser.calls.size(), 4u);
    EXPECT_EQ(m_chooser.calls[0].title, "Choose Directory");
}

TEST_F(CtrlDirListTest, FolderDialogStartsAtTheSelectionElseTheFirstDetectedFolder)
{
    DetectingList* ctrl = make(false, list({"/client/one", "/client/two"}));
    m_chooser.cancelNext();
    // The list is still empty and nothing is selected, so the start comes from the client's
    // folders, of which the first is taken.
    press(ctrl, CtrlDirList::ID_ADD);
    ctrl->setDirectories(list({"/mine/a", "/mine/b"}));
    // Index 1 is "/mine/b". Choosing the second entry shows that the selection decides and not
    // merely the first line of the list.
    ctrl->getListBox()->SetSelection(1);
    m_chooser.cancelNext();
    press(ctrl, CtrlDirList::ID_ADD);

    ASSERT_EQ(m_chooser.calls.size(), 2u);
    EXPECT_EQ(m_chooser.calls[0].start, "/client/one");
    EXPECT_EQ(m_chooser.calls[1].start, "/mine/b");
    EXPECT_EQ(m_signals, 0) << "cancelled dialogs and setDirectories emit nothing";
}

TEST_F(CtrlDirListTest, FolderDifferingFromTheClientsAsksAndMayRevert)
{
    DetectingList* ctrl = make(false, list({"/client/hands"}));
    // Must be queued before the press, because the question comes up while the press is being
    // handled.
    m_boxes.answerNext(wxCANCEL); // "No - Revert to default."
    m_chooser.answer({"/elsewhere"});
    press(ctrl, CtrlDirList::ID_ADD);
    // Reverting puts the client's folder into the list in place of the picked "/elsewhere".
    EXPECT_EQ(entries(*ctrl), std::vector<wxString>{"/client/hands"});
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].caption, "Hand History Directory Warning");
    EXPECT_EQ(m_boxes.boxes[0].labelCancel, "No - Revert to default.");
    EXPECT_TRUE(m_boxes.boxes[0].message.Contains("\n\t/client/hands\n\n"));
}

TEST_F(CtrlDirListTest, AddedFolderIsComparedOnlyWithTheClientsFolders)
{
    // The client knows no folder; the detection answers what is listed.
    DetectingList* ctrl = make(false, list({}));
    ctrl->setDirectories(list({"/mine/a"}));
    // Detection now answers a folder that "/mine/b" differs from. If the check compared with the
    // detection instead of clientFolders(), it would ask here.
    ctrl->detectionAnswers(list({"/mine/a"}));
    m_chooser.answer({"/mine/b"});
    press(ctrl, CtrlDirList::ID_ADD);
    EXPECT_EQ(entries(*ctrl), (std::vector<wxString>{"/mine/a", "/mine/b"}));
    EXPECT_TRUE(m_boxes.boxes.empty()) << "a listed folder is not the client's";

    // The client's folder is named alone, not the listed ones beside it.
    DetectingList* client = make(false, list({"/client/hands"}));
    client->setDirectories(list({"/mine/a"}));
    client->detectionAnswers(list({"/mine/a", "/client/hands"}));
    m_chooser.answer({"/mine/b"});
    press(client, CtrlDirList::ID_ADD);
    // The question was asked but not answered with cancel, so the picked folder stays, next to the
    // one already listed.
    EXPECT_EQ(entries(*client), (std::vector<wxString>{"/mine/a", "/mine/b"}));
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    // The colon directly before the folder and the blank line directly after it show that just one
    // folder is named.
    EXPECT_TRUE(m_boxes.boxes[0].message.Contains(":\n\t/client/hands\n\nVantrel finds")) << m_boxes.boxes[0].message;
    EXPECT_FALSE(m_boxes.boxes[0].message.Contains("\t/mine/a")) << m_boxes.boxes[0].message;
}

TEST_F(CtrlDirListTest, FileModeAppendsEveryFileAndRemembersTheFolder)
{
    DetectingList* ctrl = make(true);
    // One dialog answers with three files. All are appended in this order, yet listeners are told
    // once.
    m_chooser.answer({"/h/one.txt", "/h/two.txt", "/h/three.txt"});
    press(ctrl, CtrlDirList::ID_ADD);
    m_chooser.answer({"/g/one.txt"});
    press(ctrl, CtrlDirList::ID_ADD);
    m_chooser.answer({"/h/one.txt"}); // listed twice: file mode has no duplicate test
    press(ctrl, CtrlDirList::ID_ADD);

    EXPECT_EQ(entries(*ctrl), (std::vector<wxString>{"/h/one.txt", "/h/two.txt", "/h/three.txt", "/g/one.txt",
                                                     "/h/one.txt"}));
    EXPECT_EQ(m_signals, 3) << "once per dialog";
    ASSERT_EQ(m_chooser.calls.size(), 3u);
    EXPECT_EQ(m_chooser.calls[0].title, "Choose File(s)");
    EXPECT_EQ(m_chooser.calls[0].wildcard, "All Files (*)|*");
    EXPECT_EQ(m_chooser.calls[0].start, "") << "nothing remembered before the first pick";
    EXPECT_EQ(m_chooser.calls[1].start, "/h/*");
    EXPECT_EQ(m_chooser.calls[2].start, "/g/*");
    EXPECT_EQ(ApplicationOptions::directory("Choose File(s)"), "/h/*");
    EXPECT_EQ(ctrl->trace, "") << "file mode neither validates nor detects";
}

TEST_F(CtrlDirListTest, RemoveAndAutoDetect)
{
    DetectingList* ctrl = make(false, list({}));
    ctrl->setDirectories(list({"/a", "/b", "/c"}));
    // setDirectories() selects nothing, so there is no entry to remove and no signal.
    press(ctrl, CtrlDirList::ID_REMOVE); // no selection: nothing
    EXPECT_EQ(m_signals, 0);
    // Selects "/b", the middle entry, so the result also shows that the neighbours keep their
    // order.
    ctrl->getListBox()->SetSelection(1);
    press(ctrl, CtrlDirList::ID_REMOVE);
    EXPECT_EQ(entries(*ctrl), (std::vector<wxString>{"/a", "/c"}));
    EXPECT_EQ(m_signals, 1);

    // An empty detection keeps the list and tells the listeners nothing.
    press(ctrl, CtrlDirList::ID_AUTO_DETECT);
    EXPECT_EQ(entries(*ctrl), (std::vector<wxString>{"/a", "/c"}));
    EXPECT_EQ(ctrl->getListBox()->GetCount(), 2u);
    EXPECT_EQ(m_signals, 1);
    // One press, one interactive detection. Setting the folders and removing one did not start
    // any.
    EXPECT_EQ(ctrl->trace, "i");

    // A detection that finds folders replaces the list and tells them.
    DetectingList* finding = make(false, list({"/found"}));
    finding->setDirectories(list({"/a"}));
    press(finding, CtrlDirList::ID_AUTO_DETECT);
    EXPECT_EQ(entries(*finding), std::vector<wxString>{"/found"});
    EXPECT_EQ(finding->getListBox()->GetCount(), 1u);
    // One signal from the removal in the first list and one from this detection. The empty
    // detection added none.
    EXPECT_EQ(m_signals, 2);
}

TEST_F(CtrlDirListTest, EntriesAreCopiesBothWays)
{
    DetectingList* ctrl = make(false);
    Array<wxString> given = list({"/a"});
    ctrl->setDirectories(given);
    // Changes the caller's array after it was handed over. If the control shared it, "/b" would
    // turn up in the list.
    given.append("/b");
    Array<wxString> read = ctrl->getDirectories();
    read.append("/c");
    // Read afresh after both changes, so a single comparison covers the array passed in and the
    // array handed out.
    EXPECT_EQ(entries(*ctrl), std::vector<wxString>{"/a"});
}
