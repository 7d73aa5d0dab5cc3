// The program's message box: the dialog's page, buttons, countdown and
// opt-out, and wxMessageBoxVL3 from the GUI thread and from workers.
#include "TestSupport.h"

#include "GuiTestUtil.h"
#include "StderrCapture.h"
#include "WindowManager.h"

#include "Gui/Shell/Bell.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/WindowMain.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/BuildPaths.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>

#include <atomic>
#include <thread>

namespace {

class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::setDirectory(wxFileName(VL_DATA_DIR).GetPath());
        Options::Initialize();
        vlInstallGuiMessageBoxes();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    void TearDown() override { vlxSetMessageBoxUi(nullptr); }

    static int show(const wxString& message, int style, int answer, bool optOut = false, int countdown = 0)
    {
        guitest::DialogAnswerer answerer(answer);
        return wxMessageBoxVL3(message, "Caption", style, nullptr, optOut, wxOK, countdown, "&OK", "&Cancel", "&Yes",
                               "&No");
    }
};

} // namespace

TEST_F(MessageBoxTest, EachButtonEndsTheDialogWithItsFlag)
{
    struct Case
    {
        int style;
        int click;
        int result;
    } cases[] = {
        {wxOK, wxOK, wxOK},
        {wxYES_NO, wxYES, wxYES},
        {wxYES_NO, wxNO, wxNO},
        {wxYES_NO | wxCANCEL, wxCANCEL, wxCANCEL},
        {wxOK | wxCANCEL, wxCANCEL, wxCANCEL},
        // Yes in a box that also has OK answers OK.
        {wxOK | wxYES_NO, wxYES, wxOK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show("Which button?", c.style, c.click), c.result) << "style " << c.style << " click " << c.click;
}

// Callers that pass no labels (the manual import's confirmation among them)
// still get buttons that say what they do.
TEST_F(MessageBoxTest, ButtonsWithoutGivenLabelsShowTheirUsualText)
{
    struct Case
    {
        int style;
        const char* labels; // the buttons' texts in creation order
    } cases[] = {
        {wxOK, "OK|"},
        {wxOK | wxCANCEL, "OK|Cancel|"},
        {wxYES_NO, "Yes|No|"},
        {wxYES_NO | wxCANCEL, "Yes|No|Cancel|"},
    };
    for (const Case& c : cases) {
        wxString seen;
        guitest::DialogAnswerer answerer(wxCANCEL & c.style ? wxCANCEL : (c.style & wxOK ? wxOK : wxNO),
                                         [&](WindowDialogMessage* d) {
                                             for (wxWindow* child : d->GetChildren())
                                                 if (auto* b = dynamic_cast<wxButton*>(child))
                                                     seen += b->GetLabelText() + "|";
                                         });
        wxMessageBoxVL3("Depending upon the amount of data this may take considerable time.", "Confirm", c.style,
                        nullptr, false, wxOK, 0, "", "", "", "");
        EXPECT_TRUE(answerer.seen());
        EXPECT_EQ(seen, c.labels) << "style " << c.style;
    }
}

// A help link when no browser can be started: a box says so and shows the
// address, rather than nothing happening.
TEST_F(MessageBoxTest, HelpLinkWithoutABrowserShowsTheAddress)
{
    struct NoBrowser : ShellServices
    {
        bool openInBrowser(const wxString&) override { return false; }
    } services;
    wxString title, page;
    guitest::DialogAnswerer answerer(wxOK, [&](WindowDialogMessage* d) {
        title = d->GetTitle();
        page = d->getPage();
    });
    services.launchBrowser("https://help.example/products/VL3/docs/");
    ASSERT_TRUE(answerer.seen());
    EXPECT_EQ(title, "No Web Browser");
    EXPECT_NE(page.Find("https://help.example/products/VL3/docs/"), wxNOT_FOUND) << page;
}

TEST(MessageDialogPage, IsBuiltFromTheMessageAndTheIcon)
{
    Options::setDirectory("/res");
    wxString info = WindowDialogMessage::buildPage("one\ntwo", wxICON_INFORMATION, "rgb(1,2,3)");
    EXPECT_EQ(info, "<html><body link='rgb(0,88,0)' bgcolor='rgb(1,2,3)'><center><table border='0'><tr><td "
                    "cellvalign='center'><img src='/res/Data/Images/Icons/msg_info.png'/></td><td>one<br>two</td></tr>"
                    "</table></center></body></html>");
    wxString error = WindowDialogMessage::buildPage("bad", wxICON_ERROR | wxICON_EXCLAMATION, "x");
    EXPECT_NE(error.Find("<font color='#660000'>bad</font>"), wxNOT_FOUND);
    EXPECT_NE(error.Find("msg_error.png"), wxNOT_FOUND);
    EXPECT_EQ(WindowDialogMessage::buildPage("<html>own\npage</html>", wxICON_ERROR, "x"), "<html>own\npage</html>");

    struct
    {
        int style;
        const char* icon;
    } icons[] = {{wxICON_ERROR, "msg_error.png"},
                 {wxICON_EXCLAMATION | wxICON_QUESTION, "msg_exclamation.png"},
                 {wxICON_QUESTION, "msg_question.png"},
                 {wxICON_INFORMATION, "msg_info.png"},
                 {wxOK, "msg_info.png"}};
    for (const auto& c : icons)
        EXPECT_EQ(WindowDialogMessage::iconFile(c.style), c.icon);
}

TEST_F(MessageBoxTest, CountdownRelabelsOkAndAnswersOkAtZero)
{
    std::vector<wxString> labels;
    int result = 0;
    {
        guitest::DialogAnswerer answerer(-1, [&](WindowDialogMessage* d) {
            labels.push_back(d->FindWindow(wxOK)->GetLabel());
            for (int i = 0; i < 5 && d->IsModal(); ++i) {
                d->countdownTick();
                if (d->getCountdown() > 0)
                    labels.push_back(d->FindWindow(wxOK)->GetLabel());
            }
        });
        result = wxMessageBoxVL3("Counting", "Caption", wxOK | wxCANCEL, nullptr, false, wxOK, 5, "&OK", "&Cancel",
                                 "&Yes", "&No");
    }
    EXPECT_EQ(result, wxOK);
    std::vector<wxString> expected = {"OK in 5 Seconds", "OK in 4 Seconds", "OK in 3 Seconds", "OK in 2 Seconds",
                                      "OK in 1 Seconds"};
    EXPECT_EQ(labels, expected);
}

TEST_F(MessageBoxTest, OptOutSilencesThatTextOnly)
{
    const wxString text = "You may not want to see this again.";
    {
        guitest::DialogAnswerer answerer(wxOK, [](WindowDialogMessage* d) { d->getOptOutBox()->SetValue(true); });
        EXPECT_EQ(wxMessageBoxVL3(text, "First", wxOK, nullptr, true, 8, 0, "&OK", "&Cancel", "&Yes", "&No"), wxOK);
    }
    EXPECT_TRUE(ApplicationOptions::messageOptOut(text));
    // Silenced: the opt-out result, no dialog, whatever the caption.
    EXPECT_EQ(wxMessageBoxVL3(text, "Other caption", wxOK, nullptr, true, 8, 0, "&OK", "&Cancel", "&Yes", "&No"), 8);
    // The same text without the opt-out offer, and a text one character
    // longer, are still shown.
    EXPECT_EQ(show(text, wxYES_NO, wxYES, false), wxYES);
    EXPECT_EQ(show(text + ".", wxYES_NO, wxNO, true), wxNO);
}

TEST_F(MessageBoxTest, CloseBoxOfAnOpenMessageIsRefused)
{
    bool vetoed = false;
    guitest::DialogAnswerer answerer(wxNO, [&](WindowDialogMessage* d) {
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, d->GetId());
        close.SetCanVeto(true);
        close.SetEventObject(d);
        d->GetEventHandler()->ProcessEvent(close);
        vetoed = close.GetVeto() && d->IsModal();
    });
    EXPECT_EQ(wxMessageBoxVL3("Answer me", "Caption", wxYES_NO, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes",
                              "&No"),
              wxNO);
    EXPECT_TRUE(vetoed);
}

TEST_F(MessageBoxTest, WorkerBoxIsAnsweredOnTheGuiThread)
{
    WindowMain* main = new WindowMain();
    std::atomic<int> answer{-1};
    guitest::DialogAnswerer answerer(wxYES);
    std::thread worker([&] {
        answer = wxMessageBoxVL3("From a worker", "Caption", wxYES_NO, nullptr, false, wxOK, 0, "&OK", "&Cancel",
                                 "&Yes", "&No");
    });
    bool answered = guitest::pumpUntil([&] { return answer != -1; }, 10000);
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(answerer.seen());
    EXPECT_EQ(answer, wxYES);
    main->Destroy();
    wxTheApp->Yield(true);
}

// A box posted from a worker that asks for the bell sounds it on the GUI
// thread as the box comes up; one that does not ask stays silent.
TEST_F(MessageBoxTest, AnAsyncBoxRingsTheBellOnlyWhenAsked)
{
    for (const bool ring : {true, false}) {
        WindowMain* main = new WindowMain();
        std::vector<std::string> trace;
        vlxSetBellHook([&] { trace.push_back(wxThread::IsMain() ? "bell" : "bell off the GUI thread"); });
        guitest::DialogAnswerer answerer(wxOK, [&](WindowDialogMessage*) { trace.push_back("box"); });
        std::thread worker([&] {
            wxMessageBoxVL3Async(ring ? "With the bell" : "Without the bell", "Caption", wxOK | wxICON_INFORMATION,
                                 nullptr, false, ring);
        });
        worker.join();
        EXPECT_TRUE(guitest::pumpUntil([&] { return answerer.seen(); }, 10000));
        vlxSetBellHook({});
        const std::vector<std::string> want = ring ? std::vector<std::string>{"bell", "box"}
                                                   : std::vector<std::string>{"box"};
        EXPECT_EQ(trace, want);
        main->Destroy();
        wxTheApp->Yield(true);
    }
}

TEST_F(MessageBoxTest, WorkerWithoutMainWindowGetsTheSafeAnswerAtOnce)
{
    ASSERT_EQ(WindowMain::get(), nullptr);
    struct
    {
        int style;
        int answer;
    } cases[] = {{wxOK, wxOK}, {wxYES_NO, wxNO}, {wxYES_NO | wxCANCEL, wxNO}, {wxOK | wxCANCEL, wxCANCEL}};
    for (const auto& c : cases) {
        int answer = -1;
        std::thread worker([&] {
            answer = wxMessageBoxVL3("Nobody to ask", "Caption", c.style, nullptr, false, wxOK, 0, "&OK", "&Cancel",
                                     "&Yes", "&No");
        });
        worker.join();
        EXPECT_EQ(answer, c.answer) << "style " << c.style;
    }
}

TEST_F(MessageBoxTest, WorkerWaitingWhenTheMainWindowGoesAwayGetsTheSafeAnswer)
{
    WindowMain* main = new WindowMain();
    std::atomic<int> answer{-1};
    std::thread worker([&] {
        answer = wxMessageBoxVL3("Never shown", "Caption", wxYES_NO, nullptr, false, wxOK, 0, "&OK", "&Cancel",
                                 "&Yes", "&No");
    });
    // The box is queued but the window closes before its timer runs it.
    ASSERT_TRUE(guitest::pumpUntil([&] { return WindowMain::get() != nullptr; }));
    wxMilliSleep(50);
    delete main;
    worker.join();
    EXPECT_EQ(answer, wxNO);
}

namespace {

// Each message, a short one and a long notice, shown as the program shows
// it: its page shows whole, without scrolling.
void expectEachMessageShowsWhole()
{
    wxString notice = "<b>Please Note:</b>\n\n";
    for (int i = 0; i < 6; ++i)
        notice += "This paragraph of a long notice takes several lines of the dialog, at its width of 480 "
                  "pixels, and the last of them must show.\n\n";
    notice += "The last line.";
    for (const wxString& message : {wxString("One line."), notice}) {
        int pageHeight = -1, shownHeight = -1;
        guitest::DialogAnswerer answerer(wxOK, [&](WindowDialogMessage* d) {
            // As the user reads it, once the window manager (where one
            // runs) has framed it.
            guitest::pumpUntil([] { return false; }, 300);
            auto* page = dynamic_cast<wxHtmlWindow*>(d->FindWindow("htmlWindow"));
            ASSERT_NE(page, nullptr);
            pageHeight = page->GetInternalRepresentation()->GetHeight();
            shownHeight = page->GetClientSize().GetHeight();
            if (message == notice) {
                EXPECT_EQ(guitest::cutTexts<ReportCtrl>(d), std::vector<wxString>{}) << "message-dialog-long";
                guitest::screenshot(d, "message-dialog-long");
            }
        });
        wxMessageBoxVL3(message, "Missing Tournament Summaries", wxOK | wxICON_WARNING, nullptr, true, wxOK, 0,
                        "&OK", "&Cancel", "&Yes", "&No");
        EXPECT_LE(pageHeight, shownHeight) << message;
        EXPECT_GT(pageHeight, 0);
    }
}

} // namespace

// The dialog is as tall as its page: the last line of a long message shows
// without scrolling (the missing tournament summaries notice lost its last
// line), a short one adds no empty room.
TEST_F(MessageBoxTest, TheWholeMessageShows)
{
    expectEachMessageShowsWhole();
}

// Under a window manager the first box keeps its outer height while the
// title bar takes its part: the page still shows whole, and at no moment is
// a scroll bar squeezed below its length (the toolkit reports that on
// standard error).
TEST_F(MessageBoxTest, TheWholeMessageShowsUnderAWindowManager)
{
    vltest::WindowManager manager;
    VLTEST_REQUIRE_WINDOW_MANAGER(manager);
    vltest::StderrCapture errors;
    expectEachMessageShowsWhole();
    const std::string written = errors.text();
    EXPECT_EQ(written.find("Gtk-CRITICAL"), std::string::npos) << written;
}

TEST_F(MessageBoxTest, ScreenshotOfTheMessageDialog)
{
    bool saved = false;
    guitest::DialogAnswerer answerer(wxOK, [&](WindowDialogMessage* d) {
        d->Update();
        wxTheApp->Yield(true);
        EXPECT_EQ(guitest::cutTexts<ReportCtrl>(d), std::vector<wxString>{}) << "message-dialog";
        saved = guitest::screenshot(d, "message-dialog");
    });
    wxMessageBoxVL3("The import finished.\nHands imported: <b>1,024</b>", "Import", wxOK | wxCANCEL | wxICON_ERROR,
                    nullptr, true, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    EXPECT_TRUE(saved);
}
