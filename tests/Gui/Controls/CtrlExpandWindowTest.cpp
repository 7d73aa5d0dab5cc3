// The expanded window: each kind of control copied into it and exported
// through a chooser that stands in for the save dialog.
#include "ChartTestUtil.h"
#include "Foundation/MessageBox.h"
#include "Gui/Controls/CtrlExpandWindow.h"
#include "Gui/Controls/DisplayCtrl.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Controls/ReportCtrl.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/stdpaths.h>

#include <fstream>

namespace {

// Opens the expanded window on a graph, a display and a grid in turn, then checks the copy and
// what the export button writes to disk. Sources builds the original controls in a shown frame,
// FakeChooser answers the file question, and click() sends the button event straight to the
// window's handler, so the export has run when the checks read the file. The chooser hook is
// static and thus shared between windows, so a FakeChooser has to live as long as the clicks it
// answers. pump() lets pending events run after windows are created or closed.
void pump(int times = 3)
{
    // Handling one event can queue further ones, hence several passes. Yield(true) returns quietly
    // instead of asserting when a yield is already running.
    for (int i = 0; i < times; ++i)
        wxTheApp->Yield(true);
}

// Answers the export's file question and records what it was asked.
struct FakeChooser
{
    FakeChooser()
    {
        // The installed function holds this object's address, so the object must stay where it is
        // until the destructor replaces the function.
        CtrlExpandWindow::setChooser([this](const CtrlExpandWindow::SaveRequest& r, wxString& path, int& filter) {
            // The request and the count are recorded before the answer is looked at, so a
            // cancelled question counts as well.
            asked = r;
            ++calls;
            // An empty answer plays the user cancelling: path and filter stay untouched and false
            // is returned.
            if (answer.empty())
                return false;
            path = answer;
            filter = filterIndex;
            return true;
        });
    }
    ~FakeChooser() { CtrlExpandWindow::setChooser({}); }
    CtrlExpandWindow::SaveRequest asked;
    int calls = 0;
    wxString answer;
    int filterIndex = 0;
};

struct Sources
{
    Sources()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "sources");
        frame->SetClientSize(400, 300);
        graph = new GraphCtrl(frame, wxID_ANY);
        graph->SetSize(0, 0, 300, 200);
        display = new DisplayCtrl(frame, wxID_ANY);
        grid = new ReportCtrl(frame, "SourceGrid", wxID_ANY);
        frame->Show();
        pump(5);
    }
    ~Sources()
    {
        // The controls are children of the frame and go with it. Destroy() on a top-level window
        // only schedules the deletion, which the pumping then lets happen.
        frame->Destroy();
        pump(2);
    }
    wxFrame* frame;
    GraphCtrl* graph;
    DisplayCtrl* display;
    ReportCtrl* grid;
};

// The program's message dialog for the boxes of the test, answered by
// guitest::DialogAnswerer.
struct MessageBoxes
{
    MessageBoxes()
    {
        Options::Initialize();
        vlInstallGuiMessageBoxes();
    }
    ~MessageBoxes() { vlxSetMessageBoxUi(nullptr); }
};

// ProcessEvent() returns after the handlers have run, so a test can check the outcome on the next
// line without pumping.
void click(CtrlExpandWindow* w, int id)
{
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(w->FindWindow(id));
    w->GetEventHandler()->ProcessEvent(e);
}

// Gives at most n bytes from the start of the file. A file that can't be opened leaves gcount() at
// 0 and yields an empty string, so a signature check fails instead of reading garbage.
std::string head(const wxString& path, size_t n)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::string bytes(n, '\0');
    in.read(&bytes[0], std::streamsize(n));
    return bytes.substr(0, size_t(in.gcount()));
}

} // namespace

TEST(CtrlExpandWindow, GraphIsCopiedAndExportedWithTheChosenFiltersEnding)
{
    charttest::ProgramFolder program;
    MessageBoxes boxes;
    Sources s;
    s.graph->setDataPoints(1, 3);
    for (int i = 0; i < 3; ++i)
        s.graph->setDataPoint(0, i, "h", i * 2.0, 0);
    s.graph->showLegend(false);
    s.graph->setMargins(2);

    FakeChooser chooser;
    vltest::TempDir dir;
    CtrlExpandWindow* w = CtrlExpandWindow::open("Winnings - Hero", nullptr, s.graph, nullptr);
    pump(5);
    EXPECT_EQ(w->GetTitle(), "Expanded Display - Winnings - Hero");
    ASSERT_NE(w->getGraph(), nullptr);
    EXPECT_EQ(w->getGrid(), nullptr);
    // The points set above are 0, 2 and 4; the values read back have one element more, a 0 in
    // front.
    EXPECT_EQ(w->getGraph()->getChartValues(0), (std::vector<double>{0, 0, 2, 4}));
    EXPECT_GT(w->getGraph()->GetSize().x, s.graph->GetSize().x);

    // JPEG chosen, a name without an ending: ".jpg" is added.
    chooser.answer = wxString::FromUTF8(dir.path()) + "/winnings";
    // The index counts from 0 through the filter string checked below: 0 is PNG, 1 is BMP, 2 is
    // JPEG.
    chooser.filterIndex = 2;
    click(w, CtrlExpandWindow::ID_EXPORT);
    EXPECT_EQ(chooser.asked.fileName, "Winnings - Hero");
    EXPECT_EQ(chooser.asked.title, "Choose File to Save");
    EXPECT_EQ(chooser.asked.folder, wxStandardPaths::Get().GetDocumentsDir());
    EXPECT_EQ(chooser.asked.filter,
              "PNG Files (*.png)|*.png|BMP Files (*.bmp)|*.bmp|JPEG Files(*.jpg;*.jpeg)|*.jpg;*.jpeg");
    // FF D8 opens a JPEG file, so this shows that the format written, and not just the added
    // ending, follows the filter.
    EXPECT_EQ(head(chooser.answer + ".jpg", 2), "\xFF\xD8");

    // A name with an ending keeps it; cancelling writes nothing.
    chooser.answer = wxString::FromUTF8(dir.path()) + "/w.png";
    // The filter says BMP while the name says PNG. The bytes come out as PNG and no ".bmp" is
    // appended, so an ending in the name outranks the filter.
    chooser.filterIndex = 1;
    click(w, CtrlExpandWindow::ID_EXPORT);
    EXPECT_EQ(head(chooser.answer, 4), "\x89PNG");
    EXPECT_FALSE(wxFileExists(chooser.answer + ".bmp"));
    chooser.answer.clear();
    click(w, CtrlExpandWindow::ID_EXPORT);
    // Two saves and one cancelled question make three calls.
    EXPECT_EQ(chooser.calls, 3);

    // A failed export says why.
    chooser.answer = wxString::FromUTF8(dir.path()) + "/missing/w.png";
    wxString shown;
    // Has to exist before the click, because the message box opens inside the export. The title is
    // copied in the callback, while the dialog is still there.
    guitest::DialogAnswerer answer(wxID_OK, [&](WindowDialogMessage* d) { shown = d->GetTitle(); });
    click(w, CtrlExpandWindow::ID_EXPORT);
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(shown, "Unable to Export Graph");

    // Picture of the expanded graph.
    wxString error;
    EXPECT_TRUE(w->getGraph()->exportGraph(charttest::screenshotPath("expanded-graph"), error)) << error;
    // Close(true) can't be vetoed, and the pumping lets the closing finish before the locals are
    // destroyed.
    w->Close(true);
    pump(3);
}

TEST(CtrlExpandWindow, DisplayIsCopiedAndExported)
{
    Sources s;
    s.display->clear();
    s.display->addBoxSizer(wxVERTICAL, DisplayCtrl::align_left, 1);
    s.display->addItem("", "Hands 1,234", DisplayCtrl::align_left, 1);
    s.display->layout();
    FakeChooser chooser;
    vltest::TempDir dir;
    CtrlExpandWindow* w = CtrlExpandWindow::open("Stats", nullptr, nullptr, s.display);
    pump(5);
    ASSERT_NE(w->getDisplay(), nullptr);
    // Stops the test here if the copy is empty, since the next line reads item 0.
    ASSERT_EQ(w->getDisplay()->getItems().getSize(), 1);
    EXPECT_EQ(w->getDisplay()->getItems().access(0)->GetLabel(), "Hands 1,234");
    chooser.answer = wxString::FromUTF8(dir.path()) + "/stats";
    chooser.filterIndex = 1;
    click(w, CtrlExpandWindow::ID_EXPORT);
    EXPECT_EQ(chooser.asked.folder, wxStandardPaths::Get().GetDocumentsDir());
    EXPECT_EQ(head(chooser.answer + ".bmp", 2), "BM");
    w->Close(true);
    pump(3);
}

TEST(CtrlExpandWindow, GridExportGetsThePathUnchangedAndReportsFailure)
{
    charttest::ProgramFolder program;
    MessageBoxes boxes;
    Sources s;
    s.grid->addColumn("Player", "", 80, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
    s.grid->addRow(1);
    s.grid->setDataIndex(0, 0, "Hero");
    FakeChooser chooser;
    vltest::TempDir dir;
    CtrlExpandWindow* w = CtrlExpandWindow::open("Players", s.grid, nullptr, nullptr);
    pump(5);
    ASSERT_NE(w->getGrid(), nullptr);
    EXPECT_EQ(w->getGrid()->getRowCount(), 1);
    EXPECT_EQ(w->getGrid()->getSid(), s.grid->getSid());

    chooser.answer = wxString::FromUTF8(dir.path()) + "/players.txt";
    chooser.filterIndex = 0;
    click(w, CtrlExpandWindow::ID_EXPORT);
    // A grid is offered a name that already ends in ".csv", whereas a graph is offered the bare
    // title.
    EXPECT_EQ(chooser.asked.fileName, "Players.csv");
    EXPECT_EQ(chooser.asked.filter, "CSV Files (*.csv)|*.csv|All Files (*)|*");
    // The file is read back under exactly the name given, so "players.txt" was not turned into
    // "players.txt.csv" although the CSV filter was chosen.
    EXPECT_NE(vltest::readFile(chooser.answer.ToStdString()).find("Hero"), std::string::npos);

    chooser.answer = wxString::FromUTF8(dir.path()) + "/missing/players.csv";
    wxString shown;
    guitest::DialogAnswerer answer(wxID_OK, [&](WindowDialogMessage* d) { shown = d->GetTitle(); });
    click(w, CtrlExpandWindow::ID_EXPORT);
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(shown, "Unable to Export Report");
    w->Close(true);
    pump(3);
}
