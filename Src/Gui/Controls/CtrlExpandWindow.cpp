/*
 * Shows a copied grid, graph or display surface in a window of its own and exports that copy to a
 * file. open creates the window, has init build its content and size it, and only then shows it.
 * At most one of m_grid, m_graph and m_display is set by init, and btnExport picks the suggested
 * name, the file types and the export call by which one it is. The save dialog can be replaced for
 * all windows through setChooser.
 */
#include "Gui/Controls/CtrlExpandWindow.h"

#include "Foundation/MessageBox.h"
#include "Gui/Controls/DisplayCtrl.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>

namespace {

// The order matters: btnExport turns the chosen filter's index into an ending, 0 for .png, 1 for
// .bmp and 2 for .jpg.
const char* const kImageFilter =
    "PNG Files (*.png)|*.png|BMP Files (*.bmp)|*.bmp|JPEG Files(*.jpg;*.jpeg)|*.jpg;*.jpeg";
// GTK's file dialog reads "*" as every file ("*.*" would hide names without a dot).
const char* const kCsvFilter = "CSV Files (*.csv)|*.csv|All Files (*)|*";

bool chooseWithDialog(const CtrlExpandWindow::SaveRequest& request, wxString& path, int& filterIndex)
{
    wxFileDialog dialog(request.parent, request.title, request.folder, request.fileName, request.filter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog.Centre();
    // On cancel, path and filterIndex keep the caller's values.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    filterIndex = dialog.GetFilterIndex();
    return true;
}

CtrlExpandWindow::SaveChooser& chooser()
{
    // One chooser for all windows, built on the first call; it starts empty, which makes btnExport
    // fall back to chooseWithDialog.
    static CtrlExpandWindow::SaveChooser current;
    return current;
}

} // namespace

void CtrlExpandWindow::setChooser(SaveChooser c)
{
    chooser() = std::move(c);
}

CtrlExpandWindow* CtrlExpandWindow::open(wxString title, ReportCtrl* grid, GraphCtrl* graph, DisplayCtrl* display)
{
    auto* window = new CtrlExpandWindow(title);
    window->init(grid, graph, display);
    window->Show();
    return window;
}

// btnExport takes the export's name from what follows the first dash of this title, so the prefix
// and that code must change together.
CtrlExpandWindow::CtrlExpandWindow(wxString title) : WindowFrame("Expanded Display - " + title, true)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    Bind(wxEVT_BUTTON, &CtrlExpandWindow::btnExport, this, ID_EXPORT);
}

void CtrlExpandWindow::init(ReportCtrl* grid, GraphCtrl* graph, DisplayCtrl* display)
{
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL, "panel");
    auto* box = new wxBoxSizer(wxVERTICAL);
    wxWindow* shown = nullptr;
    // The first non-null argument wins in the order grid, graph, display; with none, the window
    // holds just its buttons.
    if (grid) {
        m_grid = new ReportCtrl(panel, grid->getSid(), -1);
        m_grid->copy(grid);
        shown = m_grid;
    } else if (graph) {
        m_graph = new GraphCtrl(panel, -1);
        m_graph->copy(graph);
        shown = m_graph;
    } else if (display) {
        m_display = new DisplayCtrl(panel, -1);
        m_display->copy(display);
        shown = m_display;
    }
    if (shown)
        box->Add(shown, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(panel, ID_EXPORT, "&Export"), 0, wxALL, 5);
    buttons->Add(new wxButton(panel, wxID_OK, "&Close"), 0, wxALL, 5);
    box->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 5);
    panel->SetSizer(box);
    box->SetSizeHints(panel);

    if (WindowMain* main = WindowMain::get()) {
        const wxSize size = main->GetSize();
        SetSize(size.x - 50, size.y - 50);
        // Centring uses the current size, so it follows SetSize: a main window of 1200 by 800
        // gives 1150 by 750 here.
        CentreOnParent(wxBOTH);
    } else {
        // No main window (tests, tools): a size of its own, centred on screen.
        SetSize(900, 650);
        Centre(wxBOTH);
    }
}

void CtrlExpandWindow::btnExport(wxCommandEvent&)
{
    const wxString title = GetTitle();
    // Find gives the first separator: in "Expanded Display - Cash - Winnings" it is at 16, and
    // Mid(19) leaves "Cash - Winnings" as the name.
    const int dash = title.Find(" - ");
    const wxString name = dash == wxNOT_FOUND ? title : title.Mid(size_t(dash) + 3);
    // Exports start in the user's documents folder: the program's own folder
    // is read-only once installed.
    SaveRequest request;
    request.parent = this;
    request.title = "Choose File to Save";
    request.folder = wxStandardPaths::Get().GetDocumentsDir();
    request.fileName = m_grid ? name + ".csv" : name;
    request.filter = m_grid ? kCsvFilter : kImageFilter;
    wxString path;
    int filterIndex = 0;
    const SaveChooser& choose = chooser();
    if (!(choose ? choose(request, path, filterIndex) : chooseWithDialog(request, path, filterIndex)))
        return;

    wxString error;
    bool ok = true;
    if (m_grid) {
        ok = m_grid->exportReport(path, &error);
        if (!ok)
            wxMessageBoxVL3(vlxMessageEscape(error), "Unable to Export Report", wxOK | wxICON_ERROR, this, false, 0, 0,
                            wxString(), wxString(), wxString(), wxString());
        return;
    }
    // A typed ending is kept, whatever it is; Winnings with filter index 1 becomes Winnings.bmp.
    // Grids have returned by now, so this concerns images only.
    if (wxFileName(path).GetExt().empty()) {
        static const char* const endings[] = {".png", ".bmp", ".jpg"};
        if (filterIndex >= 0 && filterIndex < 3)
            path += endings[filterIndex];
    }
    if (m_graph)
        ok = m_graph->exportGraph(path, error);
    else if (m_display)
        ok = m_display->exportDisplay(path, error);
    if (!ok)
        wxMessageBoxVL3(vlxMessageEscape(error), "Unable to Export Graph", wxOK | wxICON_ERROR, this, false, 0, 0,
                        wxString(), wxString(), wxString(), wxString());
}
