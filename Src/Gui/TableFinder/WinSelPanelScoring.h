// The "Scoring" page of the table finder's configuration dialog: the
// scoring mode and the custom score rules of the seven table categories,
// with export to and import from a score-rule file (".vl3sws"). The page
// builds its controls on its first visit and works on its own copy of the
// lists; save() stores the mode and all seven lists. GUI thread only.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"

#include <wx/panel.h>

class CtrlStatRules;
class ReportCtrl;
class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

class WinSelPanelScoring : public wxPanel
{
public:
    struct score
    {
        Array<double> values;
        Array<wxString> rules;
    };
    enum
    {
        ID_CATEGORY = 7260,
        ID_ADD,
        ID_REMOVE,
        ID_UP,
        ID_DOWN,
        ID_IMPORT,
        ID_EXPORT,
        ID_NONE,
        ID_BUILTIN,
        ID_CUSTOM,
        ID_SCORE
    };

    explicit WinSelPanelScoring(wxWindow* parent);

    // Builds the controls and loads the stored mode and lists, once.
    void build();
    void save();
    void saveScore();
    void lstScrChanging(int row);
    void lstScrChanged(int row);
    void cmbScore(wxCommandEvent& event);
    void txtScoreChanged(wxCommandEvent& event);
    void btnScrAdd(wxCommandEvent& event);
    void btnScrRem(wxCommandEvent& event);
    void btnScrMoveUp(wxCommandEvent& event);
    void btnScrMoveDown(wxCommandEvent& event);
    void radNone(wxCommandEvent& event);
    void radDflt(wxCommandEvent& event);
    void radCust(wxCommandEvent& event);
    void btnImport(wxCommandEvent& event);
    void btnExport(wxCommandEvent& event);
    void focus(wxFocusEvent& event);

    bool m_initialized = false;
    wxRadioButton* m_radNone = nullptr;
    wxRadioButton* m_radDflt = nullptr;
    wxRadioButton* m_radCust = nullptr;
    wxComboBox* m_cmbScore = nullptr;
    ReportCtrl* m_lstScr = nullptr;
    CtrlStatRules* m_ctrlRules = nullptr;
    wxTextCtrl* m_txtScore = nullptr;
    Array<wxWindow*> m_customControls;
    bool m_ignoreRowChange = false;
    int m_category = -1;
    Array<score> m_scores;

private:
    void enableCustom(bool enable);
    void enableEditor(bool enable);
    // Appends a grid row showing the score text; its priority is its position.
    void addGridRow(const wxString& scoreText);
    void renumber();
    // Exchanges the active row with the row to, which becomes active.
    void moveRow(int from, int to);
    void showCategory();

    int m_nextRowId = 0;
    SlotContainer m_slots;
};
