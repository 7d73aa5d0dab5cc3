// The "Advanced Filters" page of the table finder's configuration dialog:
// the ordered list of table filters (a value type, rules on statistics and
// a result: hide the table's row or colour it). The page builds its
// controls on its first visit and works on its own copy of the list; save()
// stores the whole list. GUI thread only.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "TableFinder/WindowSelectionOptions.h"

#include <wx/panel.h>

class CtrlColor;
class CtrlStatRules;
class ReportCtrl;
class wxComboBox;

class WinSelPanelAdvFilter : public wxPanel
{
public:
    struct filter
    {
        WindowSelectionOptions::filter_typ_e type = WindowSelectionOptions::filter_average;
        WindowSelectionOptions::filter_act_e action = WindowSelectionOptions::filter_hide;
        Array<wxString> rules;
        long color = -1;
    };
    enum
    {
        ID_VALUE_TYPE = 7245,
        ID_RESULT_ACT = 7246,
        ID_ADD = 7247,
        ID_REMOVE = 7248,
        ID_UP = 7249,
        ID_DOWN = 7250
    };

    explicit WinSelPanelAdvFilter(wxWindow* parent);

    // Builds the controls and loads the stored filters, once.
    void build();
    void focus(wxFocusEvent& event);
    void save();
    void cmbValueType(wxCommandEvent& event);
    void cmbResultAct(wxCommandEvent& event);
    void btnAdd(wxCommandEvent& event);
    void btnRem(wxCommandEvent& event);
    void btnMoveUp(wxCommandEvent& event);
    void btnMoveDown(wxCommandEvent& event);
    void lstFilterChanging(int row);
    void lstFilterChanged(int row);
    void clrChanged(long colour);
    void ruleUpdated(int count);
    void lstSetFilterType(int row, WindowSelectionOptions::filter_typ_e type);
    void lstSetFilterAction(int row, WindowSelectionOptions::filter_act_e action, long colour);

    bool m_initialized = false;
    ReportCtrl* m_lstFilter = nullptr;
    wxComboBox* m_cmbValueType = nullptr;
    wxComboBox* m_cmbResultAct = nullptr;
    CtrlColor* m_clrColor = nullptr;
    CtrlStatRules* m_ctrlRules = nullptr;
    bool m_ignoreRowChange = false;
    Array<wxWindow*> m_ruleControls;
    Array<filter> m_filters;

private:
    void enableRuleControls(bool enable);
    void appendRow(const filter& f);
    void writeRow(int row, const filter& f);
    void moveTo(int from, int to);

    int m_nextRowId = 0;
    SlotContainer m_slots;
};
