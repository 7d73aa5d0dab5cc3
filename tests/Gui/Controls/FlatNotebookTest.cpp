// The notebook's layout on size events: a size event that leaves the
// notebook's size as it was paints nothing there and then, a new size still
// lays the pages out, and a page that wx asks to lay out again still is.
#include "GuiTestUtil.h"
#include "Gui/Controls/FlatNotebook.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace {

void pump(int times = 5)
{
    for (int i = 0; i < times; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

struct Counter
{
    int paints = 0;
    int sizes = 0;
    void watch(wxWindow* window)
    {
        window->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++paints;
            e.Skip();
        });
        window->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            ++sizes;
            e.Skip();
        });
    }
};

// A frame holding a notebook of two pages. The second page's inner panel
// gets its font before the frame is shown, as the statistics pages' grids
// do: wx then checks its best size again when it is first shown and sends
// size events down the chain of its parents.
struct Book
{
    Book()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "notebook", wxPoint(0, 0), wxSize(640, 480));
        book = new wxFlatNotebook(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_NAV_BUTTONS | wxFNB_NO_X_BUTTON, "book");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(book, 1, wxEXPAND);
        frame->SetSizer(sizer);
        first = new wxPanel(book);
        second = new wxPanel(book);
        inner = new wxPanel(second);
        wxFont font = inner->GetFont();
        font.SetPointSize(font.GetPointSize() + 2);
        inner->SetFont(font);
        auto* pageSizer = new wxBoxSizer(wxVERTICAL);
        pageSizer->Add(inner, 1, wxEXPAND | wxALL, 4);
        second->SetSizer(pageSizer);
        book->AddPage(first, "First", true);
        book->AddPage(second, "Second", false);
        frame->Show();
        guitest::pumpUntil([&] { return book->GetActiveTabCtrl()->IsShownOnScreen(); });
        pump(10);
    }
    ~Book()
    {
        frame->Destroy();
        pump(2);
    }
    wxFrame* frame;
    wxFlatNotebook* book;
    wxPanel* first;
    wxPanel* second;
    wxPanel* inner;
};

TEST(FlatNotebookTest, SizeEventOfAnUnchangedSizePaintsNothingAtOnce)
{
    Book f;
    Counter tabs;
    tabs.watch(f.book->GetActiveTabCtrl());
    // The first size is the frame's own; the others are real resizes, after
    // which the page must still fill the notebook but for the tab strip and
    // the border, as it did at first.
    wxSize margins = wxDefaultSize;
    for (const wxSize frameSize : {wxSize(640, 480), wxSize(800, 560), wxSize(700, 500)}) {
        SCOPED_TRACE(wxString::Format("frame %dx%d", frameSize.x, frameSize.y).ToStdString());
        f.frame->SetSize(frameSize);
        ASSERT_TRUE(guitest::pumpUntil([&] { return f.frame->GetSize() == frameSize; }));
        pump();
        const wxSize page = f.first->GetSize();
        const wxSize pageMargins = f.book->GetClientSize() - page;
        if (margins == wxDefaultSize) {
            // The tab strip above the page takes a few dozen pixels.
            EXPECT_GT(pageMargins.y, 10);
            EXPECT_LT(pageMargins.y, 60);
            EXPECT_LT(pageMargins.x, 10);
            margins = pageMargins;
        }
        EXPECT_EQ(margins, pageMargins);

        // What the toolkit sends when a control's best size is checked
        // again: a size event for a frame whose size has not changed.
        tabs.paints = 0;
        f.frame->SendSizeEvent();
        EXPECT_EQ(0, tabs.paints) << "the tab strip painted during the size event";
        EXPECT_EQ(page, f.first->GetSize());
        // The tabs are still painted, later, like any other window.
        EXPECT_TRUE(guitest::pumpUntil([&] {
            f.book->GetActiveTabCtrl()->Refresh();
            return tabs.paints > 0;
        }));
    }
}

TEST(FlatNotebookTest, ChangeOfPagePaintsNothingAtOnceAndShowsTheNewPageInPlace)
{
    Book f;
    Counter tabs, first, second;
    tabs.watch(f.book->GetActiveTabCtrl());
    first.watch(f.first);
    second.watch(f.second);
    const wxRect pageRect = f.first->GetRect();
    // Each way of changing the page, and back; the second page the first
    // time it comes to the front.
    struct Change
    {
        const char* how;
        size_t page;
        int (wxFlatNotebook::*call)(size_t);
    };
    const Change changes[] = {
        {"SetSelection to the second page", 1, &wxFlatNotebook::SetSelection},
        {"SetSelection back to the first", 0, &wxFlatNotebook::SetSelection},
        {"ChangeSelection to the second page", 1, &wxFlatNotebook::ChangeSelection},
        {"ChangeSelection back to the first", 0, &wxFlatNotebook::ChangeSelection},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.how);
        tabs.paints = first.paints = second.paints = 0;
        const int previous = (f.book->*c.call)(c.page);
        EXPECT_EQ(int(1 - c.page), previous);
        EXPECT_EQ(0, tabs.paints + first.paints + second.paints) << "painted during the change of page";
        EXPECT_EQ(int(c.page), f.book->GetSelection());
        wxWindow* shown = c.page == 0 ? f.first : f.second;
        wxWindow* hidden = c.page == 0 ? f.second : f.first;
        EXPECT_TRUE(shown->IsShown());
        EXPECT_FALSE(hidden->IsShown());
        EXPECT_EQ(pageRect, shown->GetRect());
        // The tab strip shows the new choice when the window paints next.
        EXPECT_TRUE(guitest::pumpUntil([&] { return tabs.paints > 0; }));
        pump();
    }
}

TEST(FlatNotebookTest, PageAddedWhileThePageChangesTakesThePagesPlace)
{
    Book f;
    wxPanel* added = nullptr;
    f.book->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [&](wxAuiNotebookEvent& e) {
        e.Skip();
        if (!added) {
            added = new wxPanel(f.book);
            f.book->AddPage(added, "Added", false);
        }
    });
    f.book->SetSelection(1);
    ASSERT_NE(nullptr, added);
    pump();
    f.book->SetSelection(2);
    pump();
    EXPECT_TRUE(added->IsShown());
    EXPECT_EQ(f.first->GetRect(), added->GetRect());
}

TEST(FlatNotebookTest, PageWhoseControlsWxChecksAgainIsLaidOutWhenFirstShown)
{
    Book f;
    Counter page, inner;
    page.watch(f.second);
    inner.watch(f.inner);
    f.book->SetSelection(1);
    // wx checks the inner panel's best size on the frame clock's next
    // layout and sends the size events then.
    EXPECT_TRUE(guitest::pumpUntil([&] { return page.sizes > 0 && inner.sizes > 0; }, 3000))
        << "page size events " << page.sizes << ", inner panel size events " << inner.sizes;
    // The page's sizer placed the inner panel inside its border.
    const wxSize pageSize = f.second->GetClientSize();
    EXPECT_EQ(wxSize(pageSize.x - 8, pageSize.y - 8), f.inner->GetSize());
    EXPECT_EQ(wxPoint(4, 4), f.inner->GetPosition());
}

// A control on a page behind that takes the focus (a tab focusing its
// first report while it is built) leaves the page in front where it is, in
// this notebook and in one around it.
TEST(FlatNotebookTest, FocusOnAPageBehindLeavesThePageInFront)
{
    Book f;
    auto* nested = new wxFlatNotebook(f.second, wxID_ANY, wxDefaultPosition, wxSize(300, 200),
                                      wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_NAV_BUTTONS | wxFNB_NO_X_BUTTON, "nested");
    auto* front = new wxPanel(nested);
    auto* behind = new wxPanel(nested);
    auto* control = new wxPanel(behind, wxID_ANY, wxDefaultPosition, wxSize(50, 50), wxWANTS_CHARS);
    nested->AddPage(front, "Front", true);
    nested->AddPage(behind, "Behind", false);
    pump();
    ASSERT_EQ(0, f.book->GetSelection());
    ASSERT_EQ(0, nested->GetSelection());

    // The event the toolkit sends when the control gets the focus.
    wxChildFocusEvent focus(control);
    control->GetEventHandler()->ProcessEvent(focus);
    control->SetFocus();
    pump();
    EXPECT_EQ(0, f.book->GetSelection());
    EXPECT_EQ(0, nested->GetSelection());

    // On the page in front, focus changes nothing either and goes on to the
    // parents as before.
    f.book->SetSelection(1);
    nested->SetSelection(1);
    pump();
    int seenAbove = 0;
    f.frame->Bind(wxEVT_CHILD_FOCUS, [&](wxChildFocusEvent& e) {
        ++seenAbove;
        e.Skip();
    });
    wxChildFocusEvent again(control);
    control->GetEventHandler()->ProcessEvent(again);
    EXPECT_EQ(1, f.book->GetSelection());
    EXPECT_EQ(1, nested->GetSelection());
    EXPECT_EQ(1, seenAbove);
}

} // namespace
