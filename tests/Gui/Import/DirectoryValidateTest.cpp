// The folder checks of hand-history import over an Import tab holding three
// site panels: one with a single folder field, two with folder lists.
#include "TestSupport.h"

#include "GuiFakes.h"
#include "GuiTestUtil.h"

#include "Foundation/BuildPaths.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDirList.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Import/WindowImport.h"
#include "Gui/Shell/WindowDialogMessage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

// A panel that keeps its site's folder in one field.
class FieldPanel : public wxPanel
{
public:
    FieldPanel(wxWindow* parent, const wxString& folder) : wxPanel(parent)
    {
        // The field sits one level down, as in a static box.
        wxPanel* inner = new wxPanel(this);
        // The last argument is the window's name, not its text. HandHistoryDirs("Beta", ...) is
        // expected to give back this very control, though the tab is handed the panel alone, so
        // the lookup has to reach below the panel's direct children.
        field = new wxTextCtrl(inner, wxID_ANY, folder, wxDefaultPosition, wxDefaultSize, wxTE_READONLY, wxDefaultValidator,
                               "SITE HAND FOLDER");
    }
    wxTextCtrl* field;
};

// Panels that keep their folders in a list; two classes for two sites.
class ListPanelA : public wxPanel
{
public:
    ListPanelA(wxWindow* parent, Array<wxString> folders) : wxPanel(parent)
    {
        list = new CtrlDirList(this, wxID_ANY, false, false, "", "");
        list->setDirectories(folders);
    }
    CtrlDirList* list;
};
// The base's constructors and list come over unchanged; what differs is the type. A dynamic_cast
// to ListPanelA succeeds on this class too, so an exact type or the pointer itself is needed to
// tell the two panels apart.
class ListPanelB : public ListPanelA
{
public:
    using ListPanelA::ListPanelA;
};

// Turns a braced list into the project's Array. folders({""}) gives one entry that is empty, which
// is not the same as an Array with no entries; the "client empty" case below relies on that
// difference.
Array<wxString> folders(std::initializer_list<wxString> items)
{
    Array<wxString> out;
    for (const wxString& s : items)
        out.append(s);
    return out;
}

// Builds the whole tab anew for each test. The panels and controls belong to their wx parents, so
// the raw pointers here are good only until TearDown destroys the frame. The temporary folder is a
// member and outlives that step.
class DirectoryValidateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::Initialize();
        root = wxString::FromUTF8(m_dir.path());
        // wxMkdir makes one level at a time here, so "/Processed" must come before
        // "/Processed/sub". The folders "/mine", "/client" and "/gammaX" used further down are not
        // made, yet HandHistory is expected to judge them, so its rules work on the path's text.
        for (const char* sub : {"/alpha", "/beta", "/gamma", "/Processed", "/Processed/sub"})
            wxMkdir(root + sub);
        m_frame = new wxFrame(nullptr, wxID_ANY, "import");
        tab = new WindowImport(m_frame);
        // Alpha's folder is entered with a trailing separator and the other two without, so both
        // spellings pass through the comparisons.
        alpha = new ListPanelA(tab, folders({root + "/alpha/"}));
        beta = new FieldPanel(tab, root + "/beta");
        gamma = new ListPanelB(tab, folders({root + "/gamma"}));
        tab->addSitePanel("Alpha", alpha);
        tab->addSitePanel("Beta", beta);
        tab->addSitePanel("Gamma", gamma);
        // A site may be registered without a settings panel. Lookups by this name must give no
        // folders and no match.
        tab->addSitePanel("NoSettings", nullptr);
        // Neither of these two controls is passed to DirectoryValidate, yet changing their values
        // changes its verdict, so it finds them by itself. The label and the window name are what
        // such a search can go by; keep them as they are.
        move = new wxCheckBox(tab, wxID_ANY, "&Move Processed Files To:");
        processed = new wxTextCtrl(tab, wxID_ANY, root + "/Processed", wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "PROCESSED HAND FOLDER");
    }
    // Destroy on a top-level window queues the deletion. The Yield gives the queue a chance to run
    // before the next test builds its own tab.
    void TearDown() override { m_frame->Destroy(); wxTheApp->Yield(true); }

    vltest::TempDir m_dir;
    wxFrame* m_frame = nullptr;

public:
    wxString root;
    WindowImport* tab = nullptr;
    ListPanelA* alpha = nullptr;
    FieldPanel* beta = nullptr;
    ListPanelB* gamma = nullptr;
    wxCheckBox* move = nullptr;
    wxTextCtrl* processed = nullptr;
    vltest::RecordingBoxes boxes{wxOK};
};

} // namespace

// Prohibited drops one trailing separator from the prefix and then compares letters: "/a/b/"
// becomes "/a/b", which "/a/bc" starts with, so the result is true. The message box depends on
// more than the result: the call must not be quiet and the message must not be empty.
TEST(DirectoryValidateRules, ProhibitedIsAPlainPrefixTest)
{
    vltest::RecordingBoxes boxes;
    struct Case
    {
        const char* path;
        const char* prefix;
        bool quiet;
        bool result;
        bool shown;
    } cases[] = {
        {"/a/bc", "/a/b/", false, true, true}, // separator dropped, no folder boundary
        {"/a/bc", "/a/b\\", true, true, false},
        {"/a/b", "", false, false, false},     // an empty prefix never matches
        {"/a/b", "/", false, false, false},    // "/" without its separator is empty
        {"/x/y", "/a", false, false, false},
        {"/A/b", "/a", false, false, false},   // case counts
    };
    for (const Case& c : cases) {
        // The recorder keeps adding boxes, so it is emptied first; the count below then belongs to
        // this case alone.
        boxes.boxes.clear();
        EXPECT_EQ(DirectoryValidate::Prohibited(c.path, c.prefix, "why", c.quiet), c.result) << c.path << " " << c.prefix;
        EXPECT_EQ(boxes.boxes.size(), c.shown ? 1u : 0u) << c.path << " " << c.prefix;
    }
    boxes.boxes.clear();
    EXPECT_TRUE(DirectoryValidate::Prohibited("/a/b", "/a", "", false));
    EXPECT_TRUE(boxes.boxes.empty()) << "an empty message shows nothing";
}

// Unlike Prohibited, this check respects folder boundaries and looks from the root: "/usr" and
// "/usr/share/hands" match, while "/usrlocal" merely shares the letters and "/home/usr" has the
// name at a lower level.
TEST(DirectoryValidateRules, SystemFoldersAreRealFolderTests)
{
    for (const char* yes : {"/usr", "/usr/share/hands", "/etc", "/proc/1", "/bin", "/boot", "/dev", "/lib", "/sbin", "/sys"})
        EXPECT_TRUE(DirectoryValidate::isSystemFolder(yes)) << yes;
    for (const char* no : {"/usrlocal", "/home/usr", "/library", "/", ""})
        EXPECT_FALSE(DirectoryValidate::isSystemFolder(no)) << no;
}

// HandHistory both judges and rewrites its folder argument. The trailing separator goes even when
// the folder is refused: "/usr/share/hh/" comes back as "/usr/share/hh" with false. Quiet silences
// the refusals but not the client warning, which is a question and needs its answer.
TEST_F(DirectoryValidateTest, HandHistoryRules)
{
    const wxString client = root + "/client";
    struct Case
    {
        const char* name;
        wxString folder;
        // The folders the poker client itself saves to. No entries, or one empty entry, means
        // there is nothing to compare and no warning.
        Array<wxString> clients;
        // The panel being edited. Its own folders do not count against it, so "/alpha/x" passes
        // for alpha and is refused for gamma.
        wxPanel* panel;
        bool quiet;
        bool moving;
        int answer; // of the client warning
        bool result;
        wxString after;
        std::vector<wxString> messages;
    };
    // The warning names the folder chosen as chosen, and the client's as the
    // one its settings give.
    const wxString warning = "You chose this folder for the site's hand histories:\n\t" + root +
                             "/mine\n\nThe poker client saves them to this folder, by its own settings (or its "
                             "default folder, where its settings name none):\n\t" +
                             client + "\n\nVantrel finds new hands in the folder chosen here, so it should be the "
                             "folder the poker client saves them to. Keep the folder you chose? (No takes the "
                             "client's folder.)";
    // A refused folder never gets as far as the warning: "/usr/x" with a differing client folder
    // stays as it is, although the answer prepared would have taken the client's. Taking the
    // client's folder still counts as success, so the revert case expects true together with a
    // changed folder.
    const Case cases[] = {
        {"system folder", "/usr/share/hh/", {}, alpha, false, false, wxOK, false, "/usr/share/hh",
         {DirectoryValidate::systemFolderMessage}},
        {"system folder, quiet", "/usr/share/hh", {}, alpha, true, false, wxOK, false, "/usr/share/hh", {}},
        {"not a system folder", "/usrlocal/hh", {}, alpha, false, false, wxOK, true, "/usrlocal/hh", {}},
        {"inside processed, moving", root + "/Processed/sub", {}, alpha, false, true, wxOK, false,
         root + "/Processed/sub", {DirectoryValidate::processedFolderMessage}},
        {"inside processed, not moving", root + "/Processed/sub", {}, alpha, false, false, wxOK, true,
         root + "/Processed/sub", {}},
        {"another site's field", root + "/beta/x", {}, alpha, false, false, wxOK, false, root + "/beta/x",
         {DirectoryValidate::anotherSiteMessage}},
        {"another site's list, quiet", root + "/alpha/x", {}, gamma, true, false, wxOK, false, root + "/alpha/x", {}},
        {"its own list", root + "/alpha/x", {}, alpha, false, false, wxOK, true, root + "/alpha/x", {}},
        {"prefix without boundary", root + "/gammaX", {}, alpha, false, false, wxOK, false, root + "/gammaX",
         {DirectoryValidate::anotherSiteMessage}},
        {"client differs, kept", root + "/mine/", folders({client + "/"}), alpha, false, false, wxOK, true,
         root + "/mine", {warning}},
        {"client differs, revert", root + "/mine", folders({client}), alpha, true, false, wxCANCEL, true, client,
         {warning}},
        {"client equal", client + "/", folders({client + "/"}), alpha, false, false, wxOK, true, client, {}},
        {"client empty", root + "/mine", folders({""}), alpha, false, false, wxOK, true, root + "/mine", {}},
        {"refused: no warning", "/usr/x", folders({client}), alpha, true, false, wxCANCEL, false, "/usr/x", {}},
    };
    for (const Case& c : cases) {
        boxes.reset();
        boxes.answerNext(c.answer);
        move->SetValue(c.moving);
        // HandHistory writes to its argument and the cases are const, so each call gets a copy,
        // which is compared with the expected text afterwards.
        wxString folder = c.folder;
        EXPECT_EQ(DirectoryValidate::HandHistory(folder, c.clients, c.panel, c.quiet), c.result) << c.name;
        EXPECT_EQ(folder, c.after) << c.name;
        EXPECT_EQ(boxes.messages(), c.messages) << c.name;
    }
}

// The first refusal does not end the checks. "/usr/processed/x" lies under a system folder and
// under the processed folder, so both messages come, in this order. The second needs the checkbox
// ticked.
TEST_F(DirectoryValidateTest, BothFolderRulesSpeak)
{
    processed->SetValue("/usr/processed");
    move->SetValue(true);
    wxString folder = "/usr/processed/x";
    EXPECT_FALSE(DirectoryValidate::HandHistory(folder, Array<wxString>(), alpha, false));
    EXPECT_EQ(boxes.messages(), (std::vector<wxString>{DirectoryValidate::systemFolderMessage,
                                                       DirectoryValidate::processedFolderMessage}));
}

TEST_F(DirectoryValidateTest, TheShownSiteSaysAlreadyEnteredEvenWhenQuiet)
{
    tab->showSitePanel(alpha);
    EXPECT_TRUE(DirectoryValidate::SiteDirMatch("Alpha", root + "/alpha/sub/", "other", true));
    EXPECT_EQ(boxes.messages(), std::vector<wxString>{DirectoryValidate::alreadyEnteredMessage});
    boxes.boxes.clear();
    // With another site's panel in front, the same match is still found, but quiet now holds and
    // no box appears.
    tab->showSitePanel(gamma);
    EXPECT_TRUE(DirectoryValidate::SiteDirMatch("Alpha", root + "/alpha/sub", "other", true));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(DirectoryValidate::SiteDirMatch("alpha", root + "/alpha/sub", "other", false)) << "names are exact";
    EXPECT_FALSE(DirectoryValidate::SiteDirMatch("NoSettings", root, "other", false));
    // An empty text is a prefix of every path, so an unfilled field has to be left out of the
    // comparison or it would claim every folder.
    beta->field->SetValue("");
    EXPECT_FALSE(DirectoryValidate::SiteDirMatch("Beta", root, "other", false)) << "an empty field matches nothing";
}

TEST_F(DirectoryValidateTest, ProcessedDir)
{
    ReportCtrl* grid = new ReportCtrl(tab, "Auto Import Sites", wxID_ANY);
    grid->allowRowHighlight(true);
    grid->addColumn(" ", "", 22, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    grid->addColumn("Site", "", 120, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    grid->addRow(0);
    // Column 1 carries the site's name; ProcessedDir gets the site to compare with from the active
    // row.
    grid->setDataIndex(0, 1, "Alpha");

    EXPECT_FALSE(DirectoryValidate::ProcessedDir(root + "/missing", grid, false));
    // The empty folder is refused too, but quietly and with no grid to look at, so the two calls
    // leave one message between them.
    EXPECT_FALSE(DirectoryValidate::ProcessedDir("", nullptr, true));
    EXPECT_EQ(boxes.messages(), std::vector<wxString>{DirectoryValidate::processedInvalidMessage});
    boxes.boxes.clear();

    EXPECT_TRUE(DirectoryValidate::ProcessedDir(root + "/alpha", nullptr, false)) << "no grid";
    EXPECT_TRUE(DirectoryValidate::ProcessedDir(root + "/alpha", grid, false)) << "no active row";
    // The same folder passed twice above; the active row alone makes it a refusal, because it is
    // Alpha's hand folder. "/Processed" then passes with the row still active, which leaves a
    // single message.
    grid->setActiveRow(0);
    EXPECT_FALSE(DirectoryValidate::ProcessedDir(root + "/alpha", grid, false));
    EXPECT_TRUE(DirectoryValidate::ProcessedDir(root + "/Processed", grid, false));
    EXPECT_EQ(boxes.messages(), std::vector<wxString>{DirectoryValidate::processedLocationMessage});
}

TEST_F(DirectoryValidateTest, HandHistoryDirsReadsFieldOrList)
{
    wxTextCtrl* field = nullptr;
    CtrlDirList* list = nullptr;
    Array<wxString> got = DirectoryValidate::HandHistoryDirs("Beta", &field, &list);
    ASSERT_EQ(got.getSize(), 1);
    EXPECT_EQ(got.access(0), root + "/beta");
    EXPECT_EQ(field, beta->field);
    EXPECT_EQ(list, nullptr);

    // The control is read at the time of the call, and an entry that is no path, such as "-", is
    // handed back as it stands.
    alpha->list->setDirectories(folders({"-"}));
    got = DirectoryValidate::HandHistoryDirs("Alpha", &field, &list);
    ASSERT_EQ(got.getSize(), 1);
    EXPECT_EQ(got.access(0), "-");
    EXPECT_EQ(list, alpha->list);

    // An empty field yields no entries rather than one empty entry. Callers that do not need the
    // controls may pass null for both.
    beta->field->SetValue("");
    EXPECT_EQ(DirectoryValidate::HandHistoryDirs("Beta", nullptr, nullptr).getSize(), 0);
    EXPECT_EQ(DirectoryValidate::HandHistoryDirs("Unknown", nullptr, nullptr).getSize(), 0);
    EXPECT_EQ(DirectoryValidate::HandHistoryDirs("NoSettings", nullptr, nullptr).getSize(), 0);
}

// The client warning as the program draws it: both folders in its text, the
// answer buttons labelled, and "No - Revert to default." (clicked on the
// dialog itself) takes the client's folder. Saved as
// screenshots/folder-warning.png.
TEST_F(DirectoryValidateTest, WarningAsDrawnAndItsNoButton)
{
    Options::setDirectory(wxFileName(VL_DATA_DIR).GetPath());
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    vlInstallGuiMessageBoxes();
    const wxString client = root + "/client";
    wxString page, yes, no;
    bool saved = false;
    // The answerer must exist before HandHistory is called, since that call does not return until
    // the dialog is closed. The lambda copies the texts out while the dialog is still there; a
    // control that is not found leaves its string empty and fails a check below.
    guitest::DialogAnswerer answerer(wxCANCEL, [&](WindowDialogMessage* d) {
        // The condition is never true, so this runs the event queue for the full time and lets the
        // dialog be drawn before it is read and pictured.
        guitest::pumpUntil([] { return false; }, 300);
        if (auto* html = dynamic_cast<wxHtmlWindow*>(d->FindWindow("htmlWindow")))
            page = html->ToText();
        if (wxButton* b = wxDynamicCast(d->FindWindow(wxOK), wxButton))
            yes = b->GetLabel();
        if (wxButton* b = wxDynamicCast(d->FindWindow(wxCANCEL), wxButton))
            no = b->GetLabel();
        EXPECT_EQ(guitest::cutTexts<ReportCtrl>(d), std::vector<wxString>{}) << "folder-warning";
        saved = guitest::screenshot(d, "folder-warning");
    });
    wxString folder = root + "/mine";
    EXPECT_TRUE(DirectoryValidate::HandHistory(folder, folders({client}), alpha, false));
    // Puts the fixture's recorder back in place of the real dialogs installed above.
    vlxSetMessageBoxUi(&boxes);
    EXPECT_TRUE(answerer.seen());
    EXPECT_EQ(folder, client);
    EXPECT_TRUE(page.Contains(root + "/mine")) << page;
    EXPECT_TRUE(page.Contains(client)) << page;
    EXPECT_TRUE(page.Contains("by its own settings")) << page;
    EXPECT_EQ(yes, "Yes");
    EXPECT_EQ(no, "No - Revert to default.");
    EXPECT_TRUE(saved);
}
