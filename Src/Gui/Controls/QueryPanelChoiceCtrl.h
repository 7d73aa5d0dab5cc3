// A drop-down list of named panels, one visible at a time, each holding its
// own vertical stack (ResizerCtrl). Entries are only ever added.
//
// GUI thread only.
#pragma once

#include <wx/panel.h>

#include <vector>

class ResizerCtrl;
class wxComboBox;

class QueryPanelChoiceCtrl : public wxPanel
{
public:
    struct info
    {
        wxString name;
        wxPanel* panel = nullptr;
        ResizerCtrl* resizer = nullptr;
    };

    QueryPanelChoiceCtrl(wxWindow* parent, int id, wxString label);

    // The panel of the entry with exactly that name; when there is none, null
    // or (create) a new panel with its own stack, added as a new entry.
    wxPanel* getPanel(wxString name, bool create);
    // The stack of the entry whose panel is the given one; null when none.
    ResizerCtrl* getResizer(wxPanel* panel);
    void addPanel(wxPanel* panel, ResizerCtrl* resizer, wxString name);
    void refresh();
    void cmbChange(wxCommandEvent& event);

    int getCount() const { return static_cast<int>(m_entries.size()); }
    const info& getEntry(int index) const { return m_entries[index]; }
    wxComboBox* getList() { return m_list; }

private:
    std::vector<info> m_entries;
    wxComboBox* m_list = nullptr;

    wxDECLARE_EVENT_TABLE();
};
