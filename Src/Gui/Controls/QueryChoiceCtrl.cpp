/*
 * Two panels that each show one of several named children, picked from a drop-down list. Adding a
 * child puts it into the sizer, hides it unless it is the first, and refills the list from the
 * entries; a pick then shows the child whose name matches, hides the others and lays the panel out
 * again. One panel takes finished reports, graphs and displays, each with a notice shown beside
 * the list. The other can also create its children on request, each holding a resizer.
 */
#include "Gui/Controls/QueryChoiceCtrl.h"

#include "Gui/Controls/QueryDisplayCtrl.h"
#include "Gui/Controls/QueryGraphCtrl.h"
#include "Gui/Controls/QueryPanelChoiceCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ResizerCtrl.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// Refills a choice's list with its entries' names, keeping the text it had
// (or the first name when it had none). Setting the text is not a pick: no
// selection event follows.
template <class Entries>
void refillList(wxComboBox* list, const Entries& entries)
{
    // Read before Clear, which drops the selection and with it the text to be kept.
    wxString current = list->GetValue();
    list->Clear();
    for (const auto& entry : entries)
        list->Append(entry.name);
    // An empty text means nothing was chosen yet. The first entry's name is then taken, which
    // matches the screen, as the first child added is the one left visible.
    wxString text = current;
    if (text.empty() && !entries.empty())
        text = entries.front().name;
    if (text.empty())
        return;
    if (!list->SetStringSelection(text))
        list->SetValue(text);
}

constexpr long kPanelStyle = wxTAB_TRAVERSAL | wxNO_BORDER;

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(QueryChoiceCtrl, wxPanel)
    EVT_COMBOBOX(wxID_ANY, QueryChoiceCtrl::cmbChange)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(QueryPanelChoiceCtrl, wxPanel)
    EVT_COMBOBOX(wxID_ANY, QueryPanelChoiceCtrl::cmbChange)
wxEND_EVENT_TABLE()
// clang-format on

QueryChoiceCtrl::QueryChoiceCtrl(wxWindow* parent, int id, wxString label)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, kPanelStyle, "panel")
{
    auto* box = new wxStaticBox(this, wxID_ANY, label);
    m_box = new wxStaticBoxSizer(box, wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Display:"), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_list = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            wxCB_READONLY | wxCB_DROPDOWN);
    row->Add(m_list, 0, wxALL, 0);
    m_notice = new wxStaticText(this, wxID_ANY, wxEmptyString);
    row->Add(m_notice, 1, wxALL | wxALIGN_CENTER_VERTICAL, 0);
    m_box->Add(row, 0, wxALL, 3);
    SetSizer(m_box);
    m_box->SetSizeHints(this);
}

// The common path of addReport, addGraph and addDisplay. A null control is ignored, so no entry
// without a window gets into the list and cmbChange can use each control unchecked.
void QueryChoiceCtrl::addEntry(info entry)
{
    if (!entry.control)
        return;
    m_box->Add(entry.control, 1, wxEXPAND | wxALL, 1);
    // Tested before the entry is stored: only the first control finds the list empty and stays
    // visible. The control must already be in the sizer, since Hide looks for it among the sizer's
    // items.
    if (!m_entries.empty())
        m_box->Hide(entry.control);
    m_entries.push_back(entry);
    refresh();
}

void QueryChoiceCtrl::addReport(QueryReportCtrl* ctrl, wxString name, wxString notice)
{
    // The control is held twice: as the plain window that the sizer shows and hides, and below
    // under its own type. A null ctrl leaves entry.control null, and addEntry drops it.
    info entry{name, nullptr, nullptr, nullptr, notice, ctrl};
    entry.report = ctrl;
    addEntry(entry);
}

void QueryChoiceCtrl::addGraph(QueryGraphCtrl* ctrl, wxString name, wxString notice)
{
    info entry{name, nullptr, nullptr, nullptr, notice, ctrl};
    entry.graph = ctrl;
    addEntry(entry);
}

void QueryChoiceCtrl::addDisplay(QueryDisplayCtrl* ctrl, wxString name, wxString notice)
{
    info entry{name, nullptr, nullptr, nullptr, notice, ctrl};
    entry.display = ctrl;
    addEntry(entry);
}

void QueryChoiceCtrl::refresh()
{
    refillList(m_list, m_entries);
}

void QueryChoiceCtrl::cmbChange(wxCommandEvent&)
{
    // The choice is read from the list, not from the event. Selection events of combo boxes inside
    // the shown control can travel up to this handler as well, and they merely apply the present
    // choice again.
    wxString text = m_list->GetValue();
    for (const info& entry : m_entries) {
        // Entries are told apart by name alone: two of the same name are shown together, with the
        // notice of the later one.
        if (entry.name == text) {
            m_box->Show(entry.control);
            m_notice->SetLabel(entry.notice);
        } else {
            m_box->Hide(entry.control);
        }
    }
    // Showing and hiding in a sizer moves nothing by itself; Layout gives the room to the control
    // now visible.
    Layout();
    Refresh();
}

wxString QueryChoiceCtrl::getNotice() const
{
    // The label is the only place where the current notice is kept.
    return m_notice->GetLabel();
}

QueryPanelChoiceCtrl::QueryPanelChoiceCtrl(wxWindow* parent, int id, wxString label)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, kPanelStyle, "panel")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_list = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            wxCB_READONLY | wxCB_DROPDOWN);
    row->Add(m_list, 0, wxALL, 0);
    sizer->Add(row, 0, wxTOP | wxLEFT, 10);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

// Asking twice for the same name gives the same panel, so callers need not remember whether it
// exists. With create false an unknown name gives null and adds nothing.
wxPanel* QueryPanelChoiceCtrl::getPanel(wxString name, bool create)
{
    for (const info& entry : m_entries)
        if (entry.name == name)
            return entry.panel;
    if (!create)
        return nullptr;
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPanelStyle);
    auto* stack = new ResizerCtrl(panel, wxID_ANY, wxEmptyString);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(stack, 1, wxEXPAND | wxALL, 5);
    panel->SetSizer(sizer);
    sizer->SetSizeHints(panel);
    // Registering the pair lets getResizer find the stack from the panel later.
    addPanel(panel, stack, name);
    return panel;
}

ResizerCtrl* QueryPanelChoiceCtrl::getResizer(wxPanel* panel)
{
    for (const info& entry : m_entries)
        if (entry.panel == panel)
            return entry.resizer;
    return nullptr;
}

void QueryPanelChoiceCtrl::addPanel(wxPanel* panel, ResizerCtrl* resizer, wxString name)
{
    if (!panel)
        return;
    GetSizer()->Add(panel, 1, wxEXPAND | wxALL, 1);
    Layout();
    Refresh();
    // Checked before push_back, so the first panel stays visible and later ones start hidden until
    // picked. The second Layout gives back the room the new panel had just been given.
    if (!m_entries.empty()) {
        GetSizer()->Hide(panel);
        Layout();
        Refresh();
    }
    m_entries.push_back({name, panel, resizer});
    refresh();
}

void QueryPanelChoiceCtrl::refresh()
{
    refillList(m_list, m_entries);
}

void QueryPanelChoiceCtrl::cmbChange(wxCommandEvent&)
{
    wxString text = m_list->GetValue();
    // Each panel is shown or hidden in one call, so the one shown before needs no tracking.
    for (const info& entry : m_entries)
        GetSizer()->Show(entry.panel, entry.name == text);
    Layout();
    Refresh();
}
