// A captioned box that shows one of several query controls (a grid, a graph
// or a display) at a time, with a "Display:" drop-down list of their names to
// switch between them and a notice line beside it. The caller creates each
// control with this control as its parent before adding it. Entries are only
// ever added.
//
// GUI thread only.
#pragma once

#include <wx/panel.h>

#include <vector>

class QueryReportCtrl;
class QueryGraphCtrl;
class QueryDisplayCtrl;
class wxComboBox;
class wxStaticText;
class wxStaticBoxSizer;

class QueryChoiceCtrl : public wxPanel
{
public:
    struct info
    {
        wxString name;
        QueryReportCtrl* report = nullptr;
        QueryGraphCtrl* graph = nullptr;
        QueryDisplayCtrl* display = nullptr;
        wxString notice;
        // The entry's control: the one of the three pointers that is set.
        wxWindow* control = nullptr;
    };

    QueryChoiceCtrl(wxWindow* parent, int id, wxString label);

    void addReport(QueryReportCtrl* ctrl, wxString name, wxString notice);
    void addGraph(QueryGraphCtrl* ctrl, wxString name, wxString notice);
    void addDisplay(QueryDisplayCtrl* ctrl, wxString name, wxString notice);
    void refresh();
    void cmbChange(wxCommandEvent& event);

    // For owners and tests.
    int getCount() const { return static_cast<int>(m_entries.size()); }
    const info& getEntry(int index) const { return m_entries[index]; }
    wxComboBox* getList() { return m_list; }
    wxString getNotice() const;

private:
    void addEntry(info entry);

    std::vector<info> m_entries;
    wxComboBox* m_list = nullptr;
    wxStaticText* m_notice = nullptr;
    wxStaticBoxSizer* m_box = nullptr;

    wxDECLARE_EVENT_TABLE();
};
