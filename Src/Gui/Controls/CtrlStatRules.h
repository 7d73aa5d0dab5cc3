// An editor of rules on statistics: each rule is a statistic, an operator
// and a value (two for "between"). The rules live in the editor's grid, one
// row per rule, addressed by their row index; activating a row loads it into
// the inputs below, Save writes the inputs back into that row (or appends a
// rule when no row is active), Delete removes the active row.
//
// GUI thread only.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"

#include <wx/panel.h>

class ReportCtrl;
class wxBitmapButton;
class wxComboBox;
class wxTextCtrl;

class CtrlStatRules : public wxPanel
{
public:
    enum e_operator
    {
        OP_GREATER_EQUAL = 0,
        OP_GREATER = 1,
        OP_LESS_EQUAL = 2,
        OP_LESS = 3,
        OP_BETWEEN = 4
    };
    enum
    {
        ID_ADD = 6322,
        ID_DELETE = 6323,
        ID_SAVE = 6324,
        ID_OPERATOR = 6325
    };

    CtrlStatRules(wxWindow* parent, int id);

    void addStat(wxString identifier, wxString title, wxString description);
    void addRule(wxString statistic, e_operator op, double value, double valueMax);
    void clear();
    int getRuleCount();
    wxString getRuleStatistic(int n);
    int getRuleOperator(int n);
    double getRuleValue(int n);
    double getRuleValueMax(int n);
    ReportCtrl* getRulesReport() { return m_rules; }

    Signal_1<int> sigRuleUpdated;

    void btnRuleAdd(wxCommandEvent& event);
    void btnRuleDel(wxCommandEvent& event);
    void btnRuleSav(wxCommandEvent& event);
    void cmbOper(wxCommandEvent& event);
    void lstRuleChange(int index);

    // The inputs, for owners and tests.
    wxComboBox* getStatChoice() { return m_stat; }
    wxComboBox* getOperatorChoice() { return m_operator; }
    wxTextCtrl* getValueField() { return m_value; }
    wxTextCtrl* getValueMaxField() { return m_valueMax; }

    // The operator's text; ">=" for an index outside the table.
    static wxString operatorText(int op);

private:
    void fillStatChoice();
    void operatorChanged();
    void afterChange();
    bool inRange(int n);

    ReportCtrl* m_rules = nullptr;
    wxComboBox* m_stat = nullptr;
    wxComboBox* m_operator = nullptr;
    wxTextCtrl* m_value = nullptr;
    wxTextCtrl* m_valueMax = nullptr;
    wxBitmapButton* m_btnAdd = nullptr;
    wxBitmapButton* m_btnDelete = nullptr;
    wxBitmapButton* m_btnSave = nullptr;
    Array<wxString> m_identifiers;
    Array<wxString> m_titles;
    Array<wxString> m_descriptions;
    SlotContainer m_slots;
    // Row ids of the grid: each new rule gets the next one.
    int m_nextId = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CtrlStatRules);
    CtrlStatRules() = default;
};
