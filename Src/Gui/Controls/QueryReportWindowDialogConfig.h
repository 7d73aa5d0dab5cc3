// The two modeless dialogs behind a report control's configure button.
//
// QueryReportWindowDialogConfig shows and hides the columns of any query;
// the choice is kept per query and column title in the settings file.
// QueryReportWindowDialogConfigAdv chooses and orders the statistics of a
// report the statistics engine defines, saved as the user's override of
// that report. Both apply their change to the control at once and stay open.
//
// Each keeps a plain pointer to its control; the control closes its dialogs
// when it is destroyed (closeFor).
#pragma once

#include "Foundation/Array.h"
#include "Gui/Shell/WindowBase.h"

class QueryReportCtrl;
class ReportCtrl;
class wxCheckListBox;
class wxComboBox;
class wxListEvent;

class QueryReportWindowDialogConfig : public WindowDialog
{
public:
    // Raises the dialog already open for the same query and control, rings
    // the bell and returns null; otherwise opens a new one.
    static QueryReportWindowDialogConfig* open(QueryReportCtrl* control, wxString name, wxString queryName,
                                               Array<wxString> titles, Array<wxString> details,
                                               Array<bool> visibilities);
    // Destroys the dialogs that belong to the control.
    static void closeFor(QueryReportCtrl* control);
    // Forgets the control and destroys the dialog.
    void detachAndClose();

    QueryReportWindowDialogConfig(QueryReportCtrl* control, wxString name, wxString queryName, Array<wxString> titles,
                                  Array<wxString> details, Array<bool> visibilities);
    ~QueryReportWindowDialogConfig() override;

    void btnApply(wxCommandEvent& event);

    wxCheckListBox* getList() { return m_list; }
    QueryReportCtrl* getControl() { return m_control; }
    wxString getQueryName() const { return m_queryName; }
    // What makes the dialog unique for its control.
    wxString getKey() const { return m_queryName; }

    enum
    {
        ID_APPLY = 6000
    };

private:
    wxString m_queryName;
    Array<wxString> m_titles;
    Array<wxString> m_details;
    Array<bool> m_visible;
    QueryReportCtrl* m_control;
    wxCheckListBox* m_list = nullptr;
};

class QueryReportWindowDialogConfigAdv : public WindowDialog
{
public:
    static QueryReportWindowDialogConfigAdv* open(QueryReportCtrl* control, wxString name, wxString section,
                                                  wxString report);
    static void closeFor(QueryReportCtrl* control);
    void detachAndClose();

    QueryReportWindowDialogConfigAdv(QueryReportCtrl* control, wxString name, wxString section, wxString report);
    ~QueryReportWindowDialogConfigAdv() override;

    void btnApply(wxCommandEvent& event);
    void cmbCategory(wxCommandEvent& event);
    void btnRestore(wxCommandEvent& event);
    void btnColMvUp(wxCommandEvent& event);
    void btnColMvDn(wxCommandEvent& event);
    // Double click on a report statistic: removes it.
    void lstColActivateUse(wxListEvent& event);
    // Double click on an available statistic: appends it to the report.
    void lstColActivateAvl(wxListEvent& event);

    ReportCtrl* getAvailable() { return m_available; }
    ReportCtrl* getUsed() { return m_used; }
    wxComboBox* getCategory() { return m_category; }
    QueryReportCtrl* getControl() { return m_control; }
    wxString getKey() const { return m_report; }
    // The names of the report grid's rows in display order.
    Array<wxString> usedNames();

    enum
    {
        ID_APPLY = 6000,
        ID_RESTORE = 6001,
        ID_UP = 6002,
        ID_DOWN = 6003,
        ID_CATEGORY = 6004,
        ID_AVAILABLE = 6005,
        ID_USED = 6006
    };

private:
    // Fills the grid from the list (names beginning with "_" are left out);
    // row ids are list positions.
    void fill(ReportCtrl* grid, const Array<wxString>& names);
    // Refills the report grid from names and activates the row.
    void rebuild(const Array<wxString>& names, int activeRow, bool sort);

    wxString m_section;
    wxString m_report;
    wxComboBox* m_category = nullptr;
    ReportCtrl* m_available = nullptr;
    ReportCtrl* m_used = nullptr;
    QueryReportCtrl* m_control;
};
