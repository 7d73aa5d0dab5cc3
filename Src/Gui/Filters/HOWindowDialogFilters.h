// The filter selection dialog of a statistics view: choice pages on the left
// (General, Tournaments for tournament views, Hole Cards for Hold'em and
// Omaha, and one page per "Drop Down" display group of the catalogue), the
// list of selected filters on the right, where entries are combined with
// AND, OR and NOT, and the named filters of the view kept in the database.
//
// The dialog edits its caller's Filter in place: Apply (and OK) replace the
// filter's root by the entries and tell the statistics tab, which stores and
// reloads. At most one modeless dialog exists per game, kind and view key.
#pragma once

#include "Query/Filter.h"
#include "Query/FilterManager.h"
#include "Foundation/Array.h"
#include "Gui/Filters/TourneyFilterGroup.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/clntdata.h>

#include <functional>
#include <utility>
#include <vector>

class FilterGroup;
class HoleCardToggleButton;
class WindowStatsTab;
class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxComboBox;
class wxDatePickerCtrl;
class wxFlatNotebook;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxListBox;
class wxPanel;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

// The group of one selected-filter entry, owned by the list.
class FilterGroupClientData : public wxClientData
{
public:
    explicit FilterGroupClientData(Filter::group& group) : m_group(group) {}
    ~FilterGroupClientData() override {}

    Filter::group& group() { return m_group; }

private:
    Filter::group m_group;
};

class HOWindowDialogFilters : public WindowDialog
{
public:
    enum
    {
        ID_DATE_TYPE = 6000,
        ID_PLAYERS = 6001,
        ID_POSITION_TYPE = 6010,
        ID_POSITION_FROM = 6011,
        ID_POSITION_TO = 6012,
        ID_TOGGLE_FIRST = 6014, // the sixteen On/Off buttons: 6014 to 6029
        ID_OMAHA_LINK = 6030,
        ID_OMAHA_RANK = 6031,
        ID_FILTERS = 6032,
        ID_FILTER_SAVE = 6033,
        ID_FILTER_DELETE = 6034,
        ID_ADD_SELECTED = 6035,
        ID_AND = 6036,
        ID_OR = 6037,
        ID_NOT = 6038,
        ID_UNGROUP = 6039,
        ID_REMOVE = 6040,
        ID_REMOVE_ALL = 6041,
        ID_OK = 6042,
        ID_APPLY = 6043
    };

    // Shows a new modeless dialog on the filter, or raises the open one of
    // the same game, kind and view key (with the bell) and returns null.
    // filter must outlive the dialog (a tab's filter: the tab closes its
    // dialog when it goes).
    static HOWindowDialogFilters* display(WindowStatsTab* tab, Filter& filter, wxString game, wxString kind,
                                          wxString viewKey);
    // Runs a new dialog modally; the edited filter is the result.
    static int display_modal(WindowStatsTab* tab, Filter& filter, wxString game, wxString kind, wxString viewKey);
    // The tab is going away: its open dialogs close and forget it.
    static void closeFor(WindowStatsTab* tab);

    HOWindowDialogFilters(WindowStatsTab* tab, Filter& filter, wxString game, wxString kind, wxString viewKey);
    ~HOWindowDialogFilters() override;

    // The list shows the sub-groups of the filter's root (appended).
    void initValues(Filter& filter);
    // The filter's root becomes an AND of the list's entries.
    void applyValues(Filter& filter);
    // Everything chosen on the pages becomes one new entry; false when
    // nothing was chosen.
    bool addSelected();

    void btnApply(wxCommandEvent& event);
    void btnOk(wxCommandEvent& event);
    void btnAddSelected(wxCommandEvent& event);
    void btnAndSelected(wxCommandEvent& event);
    void btnOrSelected(wxCommandEvent& event);
    void btnNotSelected(wxCommandEvent& event);
    void btnRemSelected(wxCommandEvent& event);
    void btnRemove(wxCommandEvent& event);
    void btnRemoveAll(wxCommandEvent& event);
    void lstSelected(wxCommandEvent& event);
    void clbActivate(wxCommandEvent& event);
    void btnFilterSave(wxCommandEvent& event);
    void cmbFilters(wxCommandEvent& event);
    void btnFilterDelete(wxCommandEvent& event);
    void cmbDateType(wxCommandEvent& event);
    void cmbPositionType(wxCommandEvent& event);
    void btnHoleCardToggle(wxCommandEvent& event);
    void hlOmahaHoleCards(wxHyperlinkEvent& event);
    void chkOmahaHoleCards(wxCommandEvent& event);

    // What the tests look at.
    const wxString& getGame() const { return m_game; }
    const wxString& getKind() const { return m_kind; }
    const wxString& getSection() const { return m_section; }
    const wxString& getViewKey() const { return m_viewKey; }
    const wxString& getDatabase() const { return m_database; }
    WindowStatsTab* getTab() const { return m_tab; }
    wxListBox* getSelectedList() const { return m_selected; }
    wxFlatNotebook* getNotebook() const { return m_notebook; }
    wxComboBox* getFiltersCombo() const { return m_cmbFilters; }
    wxTextCtrl* getDescriptionBox() const { return m_txtDescription; }
    wxComboBox* getDateType() const { return m_cmbDateType; }
    wxDatePickerCtrl* getFirstDate() const { return makeDateFields(), m_dateFirst; }
    wxDatePickerCtrl* getSecondDate() const { return makeDateFields(), m_dateSecond; }
    wxCheckListBox* getSitesList() const { return m_clbSites; }
    wxCheckListBox* getLimitsList() const { return m_clbLimits; }
    wxComboBox* getTableMin() const { return m_cmbTableMin; }
    wxComboBox* getTableMax() const { return m_cmbTableMax; }
    wxComboBox* getFlopMin() const { return m_cmbFlopMin; }
    wxComboBox* getFlopMax() const { return m_cmbFlopMax; }
    wxComboBox* getPositionType() const { return m_cmbPositionType; }
    wxComboBox* getPositionFrom() const { return m_cmbPositionFrom; }
    wxComboBox* getPositionTo() const { return m_cmbPositionTo; }
    wxStaticText* getPositionAnd() const { return m_lblPositionAnd; }
    wxStaticText* getPositionNote() const { return m_lblPositionNote; }
    wxCheckListBox* getBlindsList() const { return buildPages(), m_clbBlinds; }
    wxCheckListBox* getTableTypesList() const { return buildPages(), m_clbTableTypes; }
    TourneyFilterGroup& getTourneyGroup() { return buildPages(), m_tourneyGroup; }
    const Array<HoleCardToggleButton*>& getHoleCards() const { return buildPages(), m_holeCards; }
    // Omaha: 52 rank boxes (13 * column + row), 8 type boxes, 15 patterns.
    const Array<wxCheckBox*>& getOmahaRanks() const { return buildPages(), m_omahaRanks; }
    const Array<wxCheckBox*>& getOmahaTypes() const { return buildPages(), m_omahaTypes; }
    const Array<wxCheckBox*>& getOmahaPatterns() const { return buildPages(), m_omahaPatterns; }
    const Array<wxHyperlinkCtrl*>& getOmahaLinks() const { return buildPages(), m_omahaLinks; }
    const Array<FilterGroup*>& getFilterGroups() const { return buildPages(), m_filterGroups; }
    wxButton* getButton(int id) const;

    // Runs a choice on a combo box as the user would.
    void choose(wxComboBox* combo, const wxString& text);

private:
    void initGeneral(wxPanel* page);
    // The two date fields, made hidden on first need (most choices show
    // neither).
    void makeDateFields() const;
    void initTourney(wxPanel* page);
    void initHoleCardsHoldem(wxPanel* page);
    void initHoleCardsOmaha(wxPanel* page);
    void initCustomFilters();
    // A page filled when it first comes to the front (or when a test looks
    // at its controls: buildPages fills every page still empty).
    void deferPage(wxPanel* page, std::function<void(wxPanel*)> build);
    void buildPage(wxWindow* page);
    void buildPages() const;

    // Appends an entry for the group (nothing when its text is empty).
    void appendEntry(Filter::group& group);
    // Widens the list (and the dialog) to the list's longest line.
    void fitSelectedList();
    // Widens the notebook to the page's content and the dialog (within the
    // screen) to the notebook and the saved filters' names.
    void fitToPage(wxWindow* page);
    void growWidthBy(int more);
    // A line of the selected-filter list that is wider than the list shows
    // whole in the list's tip while the pointer is over it (the toolkit wraps
    // a tip that is wider than the display).
    void lstSelectedMotion(wxMouseEvent& event);
    Filter::group& entryGroup(int index);
    Array<int> selectedEntries() const;
    void groupSelected(int combination);
    void refillFilters(const Array<wxString>& names);
    // The name chosen in "Existing:", "" for none.
    wxString chosenFilter() const;
    // A box over this dialog; text from outside the program is escaped by
    // the caller.
    int box(const wxString& message, const wxString& caption, int style, const wxString& yes = "&Yes",
            const wxString& no = "&No");

    WindowStatsTab* m_tab;
    Filter* m_filter;
    // Where m_filter points once the tab that owned the filter has gone.
    Filter m_orphan;
    wxString m_game;
    wxString m_kind;
    wxString m_section;
    wxString m_viewKey;
    wxString m_database;

    wxListBox* m_selected = nullptr;
    wxFlatNotebook* m_notebook = nullptr;
    wxComboBox* m_cmbFilters = nullptr;
    wxTextCtrl* m_txtDescription = nullptr;

    // General page.
    wxComboBox* m_cmbDateType = nullptr;
    wxDatePickerCtrl* m_dateFirst = nullptr;
    wxDatePickerCtrl* m_dateSecond = nullptr;
    wxStaticBoxSizer* m_datesSizer = nullptr;
    wxCheckListBox* m_clbSites = nullptr;
    Array<int> m_siteIds;
    wxCheckListBox* m_clbLimits = nullptr;
    wxComboBox* m_cmbTableMin = nullptr;
    wxComboBox* m_cmbTableMax = nullptr;
    wxComboBox* m_cmbFlopMin = nullptr;
    wxComboBox* m_cmbFlopMax = nullptr;
    wxComboBox* m_cmbPositionType = nullptr;
    wxComboBox* m_cmbPositionFrom = nullptr;
    wxComboBox* m_cmbPositionTo = nullptr;
    wxStaticText* m_lblPositionAnd = nullptr;
    wxStaticText* m_lblPositionNote = nullptr;

    // Tournaments page.
    wxCheckListBox* m_clbBlinds = nullptr;
    wxCheckListBox* m_clbTableTypes = nullptr;
    TourneyFilterGroup m_tourneyGroup;

    // Hole Cards pages.
    Array<HoleCardToggleButton*> m_holeCards;
    Array<wxCheckBox*> m_omahaRanks;
    Array<wxCheckBox*> m_omahaTypes;
    Array<wxCheckBox*> m_omahaPatterns;
    Array<wxHyperlinkCtrl*> m_omahaLinks;

    FilterManager::st_filter_display m_displayTree;
    Array<FilterGroup*> m_filterGroups;
    // One per catalogue page, null until the page is filled.
    std::vector<FilterGroup*> m_groupSlots;
    std::vector<std::pair<wxPanel*, std::function<void(wxPanel*)>>> m_deferredPages;
};
