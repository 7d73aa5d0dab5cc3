// The window that shows one grid, graph or display surface enlarged: a copy
// of the given control's content, with a button to export that copy.
#pragma once

#include "Gui/Shell/WindowBase.h"

#include <functional>

class DisplayCtrl;
class GraphCtrl;
class ReportCtrl;

class CtrlExpandWindow : public WindowFrame
{
public:
    // What the export asks the user: a file to save to.
    struct SaveRequest
    {
        wxWindow* parent = nullptr;
        wxString title;
        wxString folder;
        wxString fileName;
        wxString filter;
    };
    // Fills the chosen path and filter index; false when cancelled.
    using SaveChooser = std::function<bool(const SaveRequest&, wxString& path, int& filterIndex)>;

    static CtrlExpandWindow* open(wxString title, ReportCtrl* grid, GraphCtrl* graph, DisplayCtrl* display);

    explicit CtrlExpandWindow(wxString title);
    void init(ReportCtrl* grid, GraphCtrl* graph, DisplayCtrl* display);
    void btnExport(wxCommandEvent& event);

    // The file chooser of the export; an empty chooser restores the save
    // dialog. Tests put their own in place.
    static void setChooser(SaveChooser chooser);

    ReportCtrl* getGrid() const { return m_grid; }
    GraphCtrl* getGraph() const { return m_graph; }
    DisplayCtrl* getDisplay() const { return m_display; }

    static const int ID_EXPORT = 8156;

private:
    ReportCtrl* m_grid = nullptr;
    GraphCtrl* m_graph = nullptr;
    DisplayCtrl* m_display = nullptr;
};
