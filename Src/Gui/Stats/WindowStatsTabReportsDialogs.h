// The report builder's dialogs, each working on a copy of the builder's
// editing state and handing it back only on OK: the report's filter
// expressions, active-player restriction and simple filter (EditFilters),
// its sort list (EditSorting), and its summary row and row colour
// expression (EditAdvanced).
#pragma once

#include "Foundation/Array.h"
#include "Gui/Shell/WindowBase.h"
#include "Statistics/StatManager.h"

// Forward declarations are enough because this header uses these types only through pointers and
// references. Code that calls a member through one of them, for example on the result of
// getList(), must include that type's own header.
class ReportCtrl;
class WDSHelperExpr;
class WindowStatsTabReports;
class wxButton;
class wxCheckBox;
class wxListEvent;

class EditFilters : public WindowDialog
{
public:
    enum
    {
        ID_NEW = 7466,
        ID_SAVE = 7467,
        ID_REMOVE = 7468,
        ID_SIMPLE = 7469
    };

    explicit EditFilters(WindowStatsTabReports* builder);

    bool validateFilter(bool confirm);
    // A static member has no this pointer, so the dialog comes in as an argument. The void* type
    // lets the function fit a plain callback signature, and the pointer passed must really refer
    // to an EditFilters.
    static bool validateFilter(void* dialog);
    bool save();
    bool checkSave();
    void refresh();
    // Both strings are non-const references, so the answer can carry text back to the caller along
    // with the bool.
    bool canClose(wxString& message, wxString& caption) override;

    void btnOK(wxCommandEvent& event);
    void btnNew(wxCommandEvent& event);
    void btnSave(wxCommandEvent& event);
    void btnRemove(wxCommandEvent& event);
    void btnSimple(wxCommandEvent& event);
    void lstChanged(wxListEvent& event);

    Array<wxString> getFilters() { return m_filters; }
    bool getActivePlayer();
    wxString getFilterSimple() { return m_filterSimple; }
    int getIndex() const { return m_index; }
    ReportCtrl* getList() { return m_lstFilters; }
    WDSHelperExpr* getEditor() { return m_expr; }
    wxCheckBox* getActivePlayerBox() { return m_chkActivePlayer; }
    wxButton* getSimpleButton() { return m_btnSimple; }

private:
    void showSimple(bool on);

    wxString m_section;
    wxString m_game;
    ReportCtrl* m_lstFilters = nullptr;
    WDSHelperExpr* m_expr = nullptr;
    wxCheckBox* m_chkActivePlayer = nullptr;
    Array<wxString> m_filters;
    // Starts at -1, which is no valid array position. getIndex() returns the value unchecked, so a
    // caller has to rule out -1 before indexing with it.
    int m_index = -1;
    wxString m_filterSimple;
    wxButton* m_btnSimple = nullptr;
    bool m_refreshing = false;
};

class EditSorting : public WindowDialog
{
public:
    enum
    {
        ID_ADD = 7266,
        ID_REM = 7267,
        ID_UP = 7268,
        ID_DOWN = 7269
    };

    explicit EditSorting(WindowStatsTabReports* builder);

    void refresh();
    void btnOK(wxCommandEvent& event);
    void btnAdd(wxCommandEvent& event);
    void btnRem(wxCommandEvent& event);
    void btnMvUp(wxCommandEvent& event);
    void btnMvDn(wxCommandEvent& event);
    void lstActivate(wxListEvent& event);

    // The sort list as the builder stores it.
    Array<StatManager::st_orderby> getOrderBy();
    ReportCtrl* getAvailable() { return m_lstAvailable; }
    ReportCtrl* getSortList() { return m_lstSort; }

private:
    void swapWith(int by);

    ReportCtrl* m_lstAvailable = nullptr;
    ReportCtrl* m_lstSort = nullptr;
    // The dialog's state is kept in separate arrays of names and flags, while getOrderBy() returns
    // st_orderby entries, so the two forms must be kept in step when either changes.
    Array<wxString> m_available;
    Array<wxString> m_sortStats;
    Array<bool> m_ascending;
};

class EditAdvanced : public WindowDialog
{
public:
    explicit EditAdvanced(WindowStatsTabReports* builder);

    bool validateRowColorExpr(bool confirm);
    // Static counterpart of the member above, for callers that can pass only an untyped pointer;
    // that pointer must refer to an EditAdvanced.
    static bool validateRowColorExpr(void* dialog);
    void btnOK(wxCommandEvent& event);

    bool getSummary();
    Array<StatManager::st_override> getOverrides() { return m_overrides; }
    wxCheckBox* getSummaryBox() { return m_chkSummary; }
    WDSHelperExpr* getEditor() { return m_expr; }

private:
    wxCheckBox* m_chkSummary = nullptr;
    WDSHelperExpr* m_expr = nullptr;
    wxString m_section;
    Array<StatManager::st_override> m_overrides;
};
