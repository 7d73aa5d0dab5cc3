// The About box: one at a time, its page and its links.
#include "GuiTestUtil.h"
#include "MainFixture.h"

#include "Gui/Shell/WindowDialogAbout.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/html/htmlwin.h>

namespace {

// Drives the About box by handing it synthetic wx events instead of real clicks. A box is opened
// by the wxID_ABOUT command or by display(), and instance() tells whether one still exists, which
// is also how clean-up finds a box left open. Link clicks go to the HTML control's handler, and
// their effect is read back from the fixture's services.trace.
class AboutTest : public MainFixture
{
protected:
    void TearDown() override
    {
        // Destroy() on a top-level window only queues the deletion, so the Yield below lets it run
        // before the base fixture goes away.
        if (WindowDialogAbout* about = WindowDialogAbout::instance())
            about->Destroy();
        wxTheApp->Yield(true);
        MainFixture::TearDown();
    }
    static void link(WindowDialogAbout* about, const wxString& href)
    {
        wxHtmlLinkInfo info(href);
        wxHtmlLinkEvent event(about->getHtml()->GetId(), info);
        event.SetEventObject(about->getHtml());
        // ProcessEvent runs the handler before it returns, so a caller can check the trace
        // straight after link().
        about->getHtml()->GetEventHandler()->ProcessEvent(event);
    }
};

} // namespace

TEST_F(AboutTest, AboutTwiceGivesOneBoxAndAfterClosingAFreshOne)
{
    WindowMain* main = build();
    main->Show(true);
    command(main, wxID_ABOUT);
    WindowDialogAbout* first = WindowDialogAbout::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(first->IsModal());
    EXPECT_EQ(first->GetTitle(), "About Vantrel");
    // display() returns a pointer just when it creates a box; null here means that the first one
    // was still there.
    EXPECT_EQ(WindowDialogAbout::display(), nullptr) << "the second asks only raise the open one";
    EXPECT_EQ(WindowDialogAbout::instance(), first);

    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(first);
    first->GetEventHandler()->ProcessEvent(ok);
    // Closing finishes in the event loop. Calling display() before instance() is null would get
    // null again instead of a fresh box.
    ASSERT_TRUE(guitest::pumpUntil([] { return WindowDialogAbout::instance() == nullptr; }));
    WindowDialogAbout* second = WindowDialogAbout::display();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(WindowDialogAbout::instance(), second);
}

TEST_F(AboutTest, PageNamesTheProgramAndWebLinksGoToTheBrowser)
{
    Options::setString("General", "IconSetWebPage", "http://icons.test/silk/");
    WindowDialogAbout* about = WindowDialogAbout::display();
    ASSERT_NE(about, nullptr);
    const wxString page = about->getPage();
    EXPECT_NE(page.Find("vllogo-splash.png'/><b>Vantrel</b>"), wxNOT_FOUND) << page;
    EXPECT_NE(page.Find("<b>Version 3.15</b>"), wxNOT_FOUND);
    EXPECT_NE(page.Find("<hr>This application makes use of the free <a href='http://icons.test/silk/'>Silk Icon "
                        "Set</a>.<br></font></body></html>"),
              wxNOT_FOUND);
    wxImage logo(wxString(VL_DATA_DIR) + "/Images/vllogo-splash.png");
    ASSERT_TRUE(logo.IsOk());
    // The minimum width is the logo's width plus 40; without a logo it is 0 + 40, as the next test
    // checks.
    EXPECT_EQ(about->getHtml()->GetMinSize().x, logo.GetWidth() + 40);
    EXPECT_GE(about->getHtml()->GetMinSize().y, 400);

    const wxString before = about->getHtml()->GetOpenedPage();
    link(about, "http://icons.test/silk/");
    link(about, "https://example.test/a");
    link(about, "file:///etc/passwd");
    link(about, "other.html");
    EXPECT_EQ(services.trace, "browser:http://icons.test/silk/|browser:https://example.test/a|");
    EXPECT_EQ(about->getHtml()->GetOpenedPage(), before) << "the page never navigates";
}

TEST_F(AboutTest, AMissingLogoStillOpensAndAScreenshotIsSaved)
{
    vltest::TempDir empty;
    Options::setDirectory(empty.path());
    WindowDialogAbout* bare = WindowDialogAbout::display();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getHtml()->GetMinSize().x, 40);
    EXPECT_GE(bare->getHtml()->GetMinSize().y, 400);
    bare->Destroy();
    // The bare box must be gone before display() is called again, or that call returns null.
    wxTheApp->Yield(true);

    Options::setDirectory(wxFileName(VL_DATA_DIR).GetPath());
    WindowDialogAbout* about = WindowDialogAbout::display();
    ASSERT_NE(about, nullptr);
    about->Update();
    // A condition that never holds makes pumpUntil run events for its whole time limit, so the box
    // is laid out and painted before it is measured.
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(about), std::vector<wxString>{}) << "about-dialog";
    EXPECT_TRUE(guitest::screenshot(about, "about-dialog"));
    // The whole page shows: its last line is not cut off below the view.
    wxHtmlWindow* html = about->getHtml();
    ASSERT_NE(html->GetInternalRepresentation(), nullptr);
    EXPECT_LE(html->GetInternalRepresentation()->GetHeight(), html->GetClientSize().y);
}
