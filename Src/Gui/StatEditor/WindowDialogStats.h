// "Configure Statistics": the statistic editor. Per statistics section it
// lists and edits the SQL columns, the expression-language variables and the
// statistics of the statistic store. Saving an item changes the store in
// memory, where every query sees it at once; "&Apply" (or a Yes to a save
// question on closing) writes the user's definition files and checks
// whether the statistics cache of the active database lacks a new column.
// Sections are only listed and chosen here.
#pragma once

#include "Foundation/Signal.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/StatEditor/StatItemPage.h"
#include "Gui/StatEditor/StatisticsPage.h"

#include <functional>

class ReportCtrl;
class wxFlatNotebook;
class wxListEvent;
class wxPanel;

// The name rule of columns and variables: none of "-+*/!@#%^&()[],. "
// (the blank included); the empty name passes.
bool prv_isValidName(wxString const& name);

class WindowDialogStats : public WindowDialog
{
public:
    enum
    {
        ID_SECTIONS = 7266,
        ID_COLUMNS = 7269,
        ID_COL_NEW = 7270,
        ID_COL_DUP = 7271,
        ID_COL_SAVE = 7272,
        ID_COL_REMOVE = 7273,
        ID_VARIABLES = 7274,
        ID_VAR_NEW = 7275,
        ID_VAR_SAVE = 7276,
        ID_VAR_REMOVE = 7277,
        ID_STATS = 7282,
        ID_STAT_COLORS = 7283,
        ID_STAT_NEW = 7284,
        ID_STAT_DUP = 7285,
        ID_STAT_SAVE = 7286,
        ID_STAT_REMOVE = 7287,
        ID_STAT_EXPORT = 7288,
        ID_STAT_IMPORT = 7289,
        ID_STAT_CAT_ADD = 7290,
        ID_STAT_CAT_REMOVE = 7291,
        ID_STAT_CLR_NEW = 7292,
        ID_STAT_CLR_SAVE = 7293,
        ID_STAT_CLR_REMOVE = 7294,
        ID_STAT_CONVERT = 7295
    };
    // Notebook pages.
    enum
    {
        PAGE_SECTIONS = 0,
        PAGE_COLUMNS = 1,
        PAGE_VARIABLES = 2,
        PAGE_STATISTICS = 3
    };

    // Creates the dialog, shows it without a modal loop and returns it; it
    // destroys itself when it closes.
    static WindowDialogStats* open(wxWindow* parent);

    explicit WindowDialogStats(wxWindow* parent);
    ~WindowDialogStats() override;

    void btnOK(wxCommandEvent& event);
    void btnCancel(wxCommandEvent& event) override;
    bool canClose(wxString& message, wxString& caption) override;

    void lstSecChange(wxListEvent& event);
    void initSections(wxPanel* page);
    void refreshSec();

    // Columns (StatItemPage::kColumns).
    void initColumns(wxPanel* page);
    void setActiveSectionColumns(wxString section) { m_columns.setActiveSection(section); }
    void refreshCols(const wxString& select) { m_columns.refresh(select); }
    void resetCols() { m_columns.reset(); }
    bool colChanged() { return m_columns.changed(); }
    bool colValidate(bool showSuccess) { return m_columns.validate(showSuccess); }
    static bool colValidate(void* dialog);
    bool colSaved(wxString& error) { return m_columns.saved(error); }
    void lstColChange(wxListEvent& event) { m_columns.lstChange(event); }
    void lstColChangeAllow(bool& allow) { m_columns.lstChangeAllow(allow); }

    // Variables (StatItemPage::kVariables).
    void initVariables(wxPanel* page);
    void setActiveSectionVariables(wxString section) { m_variables.setActiveSection(section); }
    void refreshVars() { m_variables.refresh(wxEmptyString); }
    void resetVars() { m_variables.reset(); }
    bool varChanged() { return m_variables.changed(); }
    bool varValidate(bool showSuccess) { return m_variables.validate(showSuccess); }
    static bool varValidate(void* dialog);
    bool varSaved(wxString& error) { return m_variables.saved(error); }
    void lstVarChange(wxListEvent& event) { m_variables.lstChange(event); }
    void lstVarChangeAllow(bool& allow) { m_variables.lstChangeAllow(allow); }

    // Statistics, their colour conditions and transfers (StatisticsPage).
    void initStats(wxPanel* page) { m_stats.initStats(page, m_slots); }
    void setActiveSectionStats(wxString section) { m_stats.setActiveSectionStats(section); }
    void setActiveSectionStatCats(wxString) { m_stats.refreshStatCats(); }
    void refreshStat(const wxString& select) { m_stats.refreshStat(select); }
    bool statChanged() { return m_stats.statChanged(); }
    bool statSaved(wxString& error) { return m_stats.statSaved(error); }
    bool statClrChanged() { return m_stats.statClrChanged(); }
    bool statClrSaved(wxString& error) { return m_stats.statClrSaved(error); }
    static bool statValidateValue(void* dialog);
    static bool statValidateFormat(void* dialog);
    static bool statValidateFormatSumm(void* dialog);
    static bool statValidateColorCond(void* dialog);

    const wxString& activeSection() const { return m_section; }
    // Selects the section's row as a click would (the close check included);
    // false when the section did not become active.
    bool selectSection(const wxString& section);
    // Writes the definition files; false with the reason when they could
    // not be written.
    bool writeDefinitions(wxString& reason);
    // The pages show the store as it is now (after a reload of this
    // dialog's own doing).
    void pagesReadTheStore();
    // Whether the store was loaded again since the pages last read it (the
    // report builder's No, a cache rebuild, a failed conversion elsewhere).
    // When it was, the pages show the store as it is now, the user is told
    // that changes saved here but not applied are gone, and the caller
    // stops the action it was about to take.
    bool noticeReload();

    wxFlatNotebook* getNotebook() { return m_notebook; }
    ReportCtrl* getSectionList() { return m_lstSec; }
    StatItemPage& columnsPage() { return m_columns; }
    StatItemPage& variablesPage() { return m_variables; }
    StatisticsPage& statisticsPage() { return m_stats; }

private:
    void btnOkay(wxCommandEvent& event) override { btnOK(event); }
    // Shows the page of the notebook by its index.
    void showPage(int page);
    // The close check's question for one page: false when the close stops
    // (Cancel, or a failed save whose caption is then set).
    bool closeCheckPage(int page, bool changed, const wxString& text, const wxString& failCaption,
                        const std::function<bool(wxString&)>& save, wxString& message, wxString& caption,
                        bool& saved, const wxString& title = "Save Changes");
    // The buttons of the Columns and Variables pages (New, Dup, Save,
    // Remove), after the check for a reload.
    void onItemsButton(wxCommandEvent& event);
    // Handlers of the statistics page's buttons and lists.
    void onStatsButton(wxCommandEvent& event);
    void onStatsList(wxListEvent& event);

    wxFlatNotebook* m_notebook = nullptr;
    wxString m_section;
    ReportCtrl* m_lstSec = nullptr;
    StatItemPage m_columns;
    StatItemPage m_variables;
    StatisticsPage m_stats;
    // The pages' lists' vetoes; ended first when the dialog goes.
    SlotContainer m_slots;
    // The store's load count when the pages last read it.
    int m_loadGeneration = 0;
};
