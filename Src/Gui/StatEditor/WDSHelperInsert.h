// "Choose What to Insert": the modal chooser behind the Insert link of the
// expression field. Its pages list what an expression may name: operators,
// functions (of SQL or of the expression language), the statistics,
// variables and columns of one section, and the tables and fields of the
// active database. It only reads; after OK the chosen text is already in
// the form expressions use ("#stat#", "table.field", ...).
#pragma once

#include "Gui/Shell/WindowBase.h"

class ReportCtrl;
class wxFlatNotebook;
class wxListEvent;
class wxPanel;

class WDSHelperInsert : public WindowDialog
{
public:
    // The page bits of the insert mode, in page order; "Operators" is
    // always the last page. Bit 8 also makes the functions those of the
    // expression language rather than of SQL.
    enum
    {
        MODE_DATABASE_FIELDS = 2,
        MODE_COLUMNS = 4,
        MODE_VARIABLES = 8,
        MODE_FUNCTIONS = 16,
        MODE_STATISTICS = 32
    };
    enum
    {
        ID_TABLES = 7267,
        ID_FIELDS = 7268
    };

    WDSHelperInsert(wxWindow* parent, wxString section, int mode);

    // What OK chose; empty until then.
    const wxString& getChosen() const { return m_chosen; }

    void btnOK(wxCommandEvent& event);
    void btnCancel(wxCommandEvent& event) override;
    void lstColTableChange(wxListEvent& event);

    // The listed name of an expression-language function: first letter and
    // every letter after "_" upper case, "_" as a blank ("equity_ICM" is
    // "Equity ICM").
    static wxString functionDisplayName(const wxString& name);

    wxFlatNotebook* getNotebook() { return m_notebook; }
    // The list of a page by its title; null for a page not built.
    ReportCtrl* getList(const wxString& page);
    ReportCtrl* getFieldList() { return m_lstDbFields; }

private:
    void btnOkay(wxCommandEvent& event) override { btnOK(event); }

    void initDbCols(wxPanel* page);
    void initColumns(wxPanel* page);
    void initFuncs(wxPanel* page);
    void initVariables(wxPanel* page);
    void initStats(wxPanel* page);
    void initOpers(wxPanel* page);
    // Ends the modal loop (or, shown without one, keeps the code).
    void finish(int code);

    int m_mode;
    wxString m_section;
    wxString m_chosen;
    wxFlatNotebook* m_notebook = nullptr;
    ReportCtrl* m_lstDbTables = nullptr;
    ReportCtrl* m_lstDbFields = nullptr;
    ReportCtrl* m_lstFuncs = nullptr;
    ReportCtrl* m_lstColumns = nullptr;
    ReportCtrl* m_lstVariables = nullptr;
    ReportCtrl* m_lstStats = nullptr;
    ReportCtrl* m_lstOpers = nullptr;
};
