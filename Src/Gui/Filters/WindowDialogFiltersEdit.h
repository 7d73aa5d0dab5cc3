// "Configure Filters": the editor of the filter catalogue. Its "Filters" page
// edits one catalogue filter at a time beside the list of all of them, and
// exchanges single filters as .vl3filt files; its "Display Settings" page
// edits a section's tree of display groups, which lays out the filter
// dialog's catalogue pages. Saved filters and trees go into the in-memory
// catalogue at once; "&Apply" (and the close check after a saved filter)
// writes the catalogue's files.
//
// The shipped catalogue's file is read-only once installed: when it cannot
// be written, what only that file keeps (protected filters, display trees)
// is refused up front, and the Display Settings page says so.
#pragma once

#include "Query/FilterManager.h"
#include "Foundation/Signal.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/treectrl.h>

class ReportCtrl;
class WDSHelperExpr;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxFlatNotebook;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

class WindowDialogFiltersEdit : public WindowDialog
{
public:
    enum
    {
        ID_APPLY = 4,
        ID_CANCEL = 16,
        ID_NEW = 7263,
        ID_DUP = 7264,
        ID_SAVE = 7265,
        ID_REMOVE = 7266,
        ID_EXPORT = 7267,
        ID_IMPORT = 7268,
        ID_TYPE = 7269,
        ID_NEW_GROUP = 7270,
        ID_REMOVE_GROUP = 7271,
        ID_SAVE_TREE = 7272,
        ID_SAVE_GROUP = 7273,
        ID_MEMBER_ADD = 7274,
        ID_MEMBER_REMOVE = 7275,
        ID_MEMBER_UP = 7276,
        ID_MEMBER_DOWN = 7277,
        ID_DISPLAY_SECTION = 7278,
        ID_FILTERS = 7279
    };

    // A new modeless editor; it destroys itself when it closes.
    static WindowDialogFiltersEdit* open(wxWindow* parent);

    explicit WindowDialogFiltersEdit(wxWindow* parent);
    ~WindowDialogFiltersEdit() override;

    // ---- Filters page
    void refreshFilters();
    void resetFilters();
    bool validate(bool showValid);
    static bool validate(void* dialog);
    bool changed();
    bool saved(wxString& error);

    void cmbType(wxCommandEvent& event);
    void lstChange(wxListEvent& event);
    void lstChangeAllow(bool& allow);
    void btnNew(wxCommandEvent& event);
    void btnDup(wxCommandEvent& event);
    void btnSav(wxCommandEvent& event);
    void btnRem(wxCommandEvent& event);
    void btnOK(wxCommandEvent& event);
    void btnCancel(wxCommandEvent& event) override;
    bool canClose(wxString& message, wxString& caption) override;
    void btnExp(wxCommandEvent& event);
    void btnImp(wxCommandEvent& event);

    // ---- Display Settings page
    void resetDisplays();
    bool saveDisplayGrp(wxString& error);
    bool checkSaveDisplayGrp();
    bool saveDisplay(wxString& error);
    bool checkSaveDisplay();

    void cmbChange(wxCommandEvent& event);
    void btnNewGrp(wxCommandEvent& event);
    void btnRemGrp(wxCommandEvent& event);
    void btnSavGrp(wxCommandEvent& event);
    void btnSavGrpEdit(wxCommandEvent& event);
    void btnFilterAdd(wxCommandEvent& event);
    void btnFilterRem(wxCommandEvent& event);
    void btnFilterMvUp(wxCommandEvent& event);
    void btnFilterMvDn(wxCommandEvent& event);
    void treSelChanging(wxTreeEvent& event);
    void treSelChanged(wxTreeEvent& event);
    void treDragBegin(wxTreeEvent& event);
    void treDragEnd(wxTreeEvent& event);
    // Moves the dragged group onto the target as a drop does.
    void dropGroup(wxTreeItemId dragged, wxTreeItemId target);

    // What the tests look at.
    wxFlatNotebook* getNotebook() const { return m_notebook; }
    ReportCtrl* getFilterList() const { return m_lstFilters; }
    wxComboBox* getSection() const { return m_cmbSection; }
    wxTextCtrl* getName() const { return m_txtName; }
    WDSHelperExpr* getExpression() const { return m_expression; }
    wxTextCtrl* getDescription() const { return m_txtDescription; }
    wxCheckBox* getProtected() const { return m_chkProtected; }
    wxComboBox* getType() const { return m_cmbType; }
    wxTextCtrl* getTypeData() const { return m_txtTypeData; }
    wxComboBox* getDisplaySection() const { return m_cmbDisplaySection; }
    wxTreeCtrl* getTree() const { return m_treGroups; }
    wxTextCtrl* getGroupName() const { return m_txtGroupName; }
    wxComboBox* getGroupType() const { return m_cmbGroupType; }
    wxTextCtrl* getGroupColumns() const { return m_txtGroupColumns; }
    ReportCtrl* getSectionFilters() const { return m_lstSectionFilters; }
    ReportCtrl* getGroupFilters() const { return m_lstGroupFilters; }
    wxStaticText* getReadOnlyNote() const { return m_lblReadOnly; }
    // Where the filter dialog shows the group being edited.
    wxStaticText* getPlacementNote() const { return m_lblPlacement; }
    bool displayChanged() const { return m_displayChanged; }
    // The working tree's top group (the hidden root's first child).
    wxTreeItemId topGroup() const;
    // Runs a choice on a combo box as the user would.
    void choose(wxComboBox* combo, const wxString& text);
    // The chosen entry of a read-only combo box, "" for none.
    static wxString selected(wxComboBox* combo);

private:
    void initFilters(wxPanel* page);
    void initDisplay(wxPanel* page);
    void fitMemberLists();
    int box(const wxString& message, const wxString& caption, int style);
    // Whether the shipped catalogue can be written; when not, says so with
    // the caption of the refused action and returns false.
    bool shippedChangeAllowed(const wxString& caption);
    void setTypeDataEnabled();
    void fillGroupFilters(const Array<wxString>& names, int active);
    Array<wxString> groupFilters();
    void showGroup(wxTreeItemId item);
    // Says where the filter dialog shows the selected group, as the form
    // now names and types it.
    void showPlacement();
    // Breaks the note into lines as wide as the note's place.
    void wrapPlacement();
    // Moves the active member of the group's list by step places.
    void moveMember(int step);

    wxFlatNotebook* m_notebook = nullptr;
    ReportCtrl* m_lstFilters = nullptr;
    wxComboBox* m_cmbSection = nullptr;
    wxTextCtrl* m_txtName = nullptr;
    WDSHelperExpr* m_expression = nullptr;
    wxTextCtrl* m_txtDescription = nullptr;
    wxCheckBox* m_chkProtected = nullptr;
    wxComboBox* m_cmbType = nullptr;
    wxTextCtrl* m_txtTypeData = nullptr;
    SlotContainer m_slots;

    wxComboBox* m_cmbDisplaySection = nullptr;
    wxTreeCtrl* m_treGroups = nullptr;
    wxTextCtrl* m_txtGroupName = nullptr;
    wxComboBox* m_cmbGroupType = nullptr;
    wxTextCtrl* m_txtGroupColumns = nullptr;
    ReportCtrl* m_lstSectionFilters = nullptr;
    ReportCtrl* m_lstGroupFilters = nullptr;
    wxStaticText* m_lblReadOnly = nullptr;
    wxStaticText* m_lblPlacement = nullptr;
    // The note's text before it was broken into lines, and the width it was
    // broken for.
    wxString m_placementText;
    int m_placementWidth = 0;
    // The section whose tree the page shows (the choice may already show
    // another while the question about this one is asked).
    wxString m_shownSection;
    bool m_displayChanged = false;
    bool m_groupFiltersChanged = false;
    wxTreeItemId m_dragItem;
    // Whether the shipped catalogue's file could be written when the dialog
    // opened.
    bool m_shippedWritable = true;
    bool m_refreshing = false;
};
