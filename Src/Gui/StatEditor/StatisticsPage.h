// The Statistics page of the statistic editor: the section's statistics
// beside a form with four tabs (Definition, Format, Categories, Colors).
// The form keeps working copies of the statistic's categories and of its
// ordered colour conditions; saving the statistic stores the form and both
// copies in the statistic store (in memory; the dialog's Apply writes the
// files). Below the form: export and import of single statistics and their
// conversion to another game or kind of play.
#pragma once

#include "Foundation/Signal.h"
#include "Statistics/StatManager.h"

#include <wx/string.h>

class CtrlColor;
class ReportCtrl;
class WDSHelperExpr;
class WindowDialogStats;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxFlatNotebook;
class wxListEvent;
class wxPanel;
class wxTextCtrl;

class StatisticsPage
{
public:
    // Tabs of the form.
    enum
    {
        TAB_DEFINITION = 0,
        TAB_FORMAT = 1,
        TAB_CATEGORIES = 2,
        TAB_COLORS = 3
    };
    // The colour editor's index while a removal runs.
    static const int kRemoving = -2;

    explicit StatisticsPage(WindowDialogStats* dialog);

    void initStats(wxPanel* page, SlotContainer& slots);
    void setActiveSectionStats(const wxString& section);
    void refreshStat(const wxString& select);
    void resetStat(bool clear);
    bool statChanged();
    // Validates and stores the form; a name that another listed statistic
    // has asks first, a protected one is refused. Every failure shows its
    // own box.
    bool statSaved(wxString& error);
    bool statValidateValue(bool report);
    bool statValidateFormat(bool report);
    bool statValidateFormatSumm(bool report);
    void lstStatChange(wxListEvent& event);
    void lstStatChangeAllow(bool& allow);
    void btnStatNew();
    void btnStatDup();
    void btnStatSav();
    void btnStatRem();

    // Categories.
    void refreshStatCats();
    void btnStatCatAdd();
    void btnStatCatRem();

    // Colour conditions (the Colors tab).
    bool statValidateColorCond(bool report);
    bool statClrChanged();
    bool statClrSaved(wxString& error);
    void refreshStatColors();
    void btnStatClrNew();
    void btnStatClrSav();
    void btnStatClrRem();
    void lstStatColorChange(wxListEvent& event);
    void lstStatColorChangeAllow(bool& allow);

    // Export, import and conversion.
    void btnStatExp();
    void btnStatImp();
    void buildCmboConv();
    void insertCmboConv(const wxString& game, const wxString& kind, const wxString& otherGame,
                        const wxString& otherKind);
    void btnStatConv();

    // The proposed file name of an export: the name with the characters a
    // file name may not hold (and "/") as "_", then ".vl3stat".
    static wxString exportFileName(const wxString& name);
    // The colour cell of a condition.
    static wxString colorCell(int color);

    ReportCtrl* list() { return m_lstStats; }
    ReportCtrl* colorList() { return m_lstColors; }
    ReportCtrl* availableList() { return m_lstAvailable; }
    ReportCtrl* assignedList() { return m_lstAssigned; }
    wxFlatNotebook* tabs() { return m_tabs; }
    wxTextCtrl* nameBox() { return m_name; }
    wxTextCtrl* descriptionBox() { return m_description; }
    wxTextCtrl* titleBox() { return m_title; }
    wxTextCtrl* widthBox() { return m_width; }
    wxChoice* alignList() { return m_align; }
    wxChoice* conversionList() { return m_conversion; }
    wxCheckBox* protectedBox() { return m_protected; }
    WDSHelperExpr* valueExpr() { return m_value; }
    WDSHelperExpr* formatExpr() { return m_format; }
    WDSHelperExpr* formatSummaryExpr() { return m_formatSummary; }
    WDSHelperExpr* conditionExpr() { return m_condition; }
    wxCheckBox* hudBox() { return m_hud; }
    wxCheckBox* vantrelBox() { return m_vantrel; }
    CtrlColor* swatch() { return m_swatch; }
    wxButton* saveButton() { return m_btnSave; }
    wxButton* removeButton() { return m_btnRemove; }
    wxButton* addCategoryButton() { return m_btnCatAdd; }
    wxButton* removeCategoryButton() { return m_btnCatRem; }
    const Array<wxString>& workingCategories() const { return m_cats; }
    const Array<StatManager::st_color>& workingColors() const { return m_colors; }
    int colorIndex() const { return m_colorIndex; }

private:
    void buildDefinition(wxPanel* tab);
    void buildFormat(wxPanel* tab);
    void buildCategories(wxPanel* tab);
    void buildColors(wxPanel* tab, SlotContainer& slots);
    // One validator: the panel's text checked as an expression.
    bool validateExpression(WDSHelperExpr* panel, bool required, const wxString& what, bool report);
    // The save question of New, Dup and the veto: true when the caller may
    // go on (No when clearOnNo, the form is reset first).
    bool askToSave(bool clearOnNo);
    // The alignment code of the drop-down, and back.
    int alignCode();
    void showAlign(int code);
    int width();
    // The form shows a stored statistic: the name locked and grey, the rest
    // editable for the user's own statistics only.
    void showLoaded(bool editable);
    // The form shows the store's version of the active section's statistic:
    // list, categories and colours refreshed, the name locked and grey.
    void showSaved();
    // The colour editor empty (New's second half).
    void clearColorEditor();
    // After a conversion or an import: the pages read the store again.
    void refreshAfterTransfer();

    // The Title box follows what is typed into the Name box of a new form.
    void nameTyped();

    // The width a new statistic starts with.
    static constexpr int kNewWidth = 50;

    WindowDialogStats* m_dialog;
    // The title the Name box last gave the Title box (see nameTyped).
    wxString m_titleFromName;
    Array<wxString> m_cats;
    Array<StatManager::st_color> m_colors;
    int m_colorIndex = -1;

    ReportCtrl* m_lstStats = nullptr;
    wxFlatNotebook* m_tabs = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_description = nullptr;
    WDSHelperExpr* m_value = nullptr;
    wxTextCtrl* m_title = nullptr;
    wxTextCtrl* m_width = nullptr;
    wxChoice* m_align = nullptr;
    WDSHelperExpr* m_format = nullptr;
    WDSHelperExpr* m_formatSummary = nullptr;
    ReportCtrl* m_lstAvailable = nullptr;
    ReportCtrl* m_lstAssigned = nullptr;
    wxButton* m_btnCatAdd = nullptr;
    wxButton* m_btnCatRem = nullptr;
    ReportCtrl* m_lstColors = nullptr;
    WDSHelperExpr* m_condition = nullptr;
    wxCheckBox* m_hud = nullptr;
    wxCheckBox* m_vantrel = nullptr;
    CtrlColor* m_swatch = nullptr;
    wxCheckBox* m_protected = nullptr;
    wxButton* m_btnSave = nullptr;
    wxButton* m_btnRemove = nullptr;
    wxChoice* m_conversion = nullptr;
};
