// Grids and displays too small for their scroll bars show none, so that the
// toolkit never lays out a bar shorter than it can draw (it says so on the
// standard error, about fifty times a run of the statistics windows).
#include "GridTestUtil.h"
#include "StderrCapture.h"

#include "Gui/Controls/DisplayCtrl.h"
#include "Gui/Controls/ReportCtrl.h"

#include <wx/frame.h>

#include <gtest/gtest.h>

namespace {

using gridtest::pump;

TEST(ScrollbarRoom, ControlsTooSmallForTheirBarsMakeTheToolkitComplainOfNothing)
{
    struct Case
    {
        const char* what;
        wxSize size;
    } cases[] = {
        {"low", {300, 40}}, {"narrow", {40, 200}}, {"tiny", {20, 20}}, {"roomy", {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vltest::StderrCapture capture;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "small", wxPoint(0, 0), wxSize(640, 480));
        // A grid with more rows and columns than it can show.
        auto* grid = new ReportCtrl(frame, "Small", wxID_ANY);
        for (int k = 0; k < 6; ++k)
            grid->addColumn(wxString::Format("Column %d", k), "", 90, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_LEFT);
        for (int r = 0; r < 40; ++r) {
            grid->addRow(r);
            for (int k = 0; k < 6; ++k)
                grid->setDataIndex(r, k, wxString::Format("row %d", r));
        }
        grid->SetSize(0, 0, c.size.x, c.size.y);
        // A display whose items reach past it.
        auto* display = new DisplayCtrl(frame, wxID_ANY);
        display->addBoxSizer(wxVERTICAL, DisplayCtrl::align_left, 1);
        for (int i = 0; i < 20; ++i)
            display->addItem("", wxString::Format("Hands %d,234 over a long line of text", i), DisplayCtrl::align_left, 1);
        display->layout();
        display->SetSize(320, 0, c.size.x, c.size.y);
        frame->Show();
        pump(20);
        grid->size();
        pump(20);
        frame->Destroy();
        pump(3);
        const std::string text = capture.text();
        EXPECT_EQ(text.find("gtk_box_gadget_distribute"), std::string::npos) << text.substr(0, 400);
    }
}

} // namespace
