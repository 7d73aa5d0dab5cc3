// "Export - Database: <name>": exports the stored hands and tournament
// summaries of one configured database to text files. Pages "Holdem" and
// "Omaha" export by session and by tournament (WindowDialogExportPanel);
// "Advanced" exports the cash or tournament hands matching a date range,
// sites, limits, buy-ins, table types and tournament properties, in files
// of a chosen size (AdvancedExport).
//
// The limit, table-type and buy-in lists are read from the exported
// database, whose ids may differ from the active database's; the sites are
// the registry's. GUI thread only: the exports run behind
// application-modal progress windows that can cancel them.
#pragma once

#include "Foundation/Array.h"
#include "Gui/Filters/TourneyFilterGroup.h"
#include "Gui/Shell/WindowBase.h"

class CtrlDatePicker;
class WindowDialogExportPanel;
class wxCheckListBox;
class wxFlatNotebook;
class wxPanel;
class wxTextCtrl;

class WindowDialogExport : public WindowDialog
{
public:
    enum
    {
        ID_CLOSE = 16,
        ID_CSH_EXPORT = 6234,
        ID_TNY_EXPORT = 6235
    };

    // Builds the dialog for the configured database, shows it modally and
    // destroys it once it is closed.
    static void open(wxWindow* parent, const wxString& database);

    WindowDialogExport(wxWindow* parent, const wxString& database);
    ~WindowDialogExport() override;

    void btnClose(wxCommandEvent& event);
    void btnCshExport(wxCommandEvent& event);
    void btnTnyExport(wxCommandEvent& event);
    void initAdvanced(wxPanel* page);
    // The Advanced export of the cash hands (buy-ins and table types
    // absent) or of the tournament hands (limits absent).
    void exportHands(bool tournaments, CtrlDatePicker* date, wxTextCtrl* handsPerFile, wxCheckListBox* sites,
                     wxCheckListBox* limits, wxCheckListBox* buyins, wxCheckListBox* tableTypes);

    // The controls, for the window tests.
    wxFlatNotebook* getNotebook() const { return m_notebook; }
    wxFlatNotebook* getAdvPages() const { return m_advPages; }
    WindowDialogExportPanel* getHoldem() const { return m_panelHoldem; }
    WindowDialogExportPanel* getOmaha() const { return m_panelOmaha; }
    CtrlDatePicker* getCshDate() const { return m_cshDate; }
    wxTextCtrl* getCshHandsPerFile() const { return m_cshHandsPerFile; }
    wxCheckListBox* getCshSites() const { return m_cshSites; }
    wxCheckListBox* getCshLimits() const { return m_cshLimits; }
    CtrlDatePicker* getTnyDate() const { return m_tnyDate; }
    wxTextCtrl* getTnyHandsPerFile() const { return m_tnyHandsPerFile; }
    wxCheckListBox* getTnySites() const { return m_tnySites; }
    wxCheckListBox* getTnyBuyins() const { return m_tnyBuyins; }
    wxCheckListBox* getTnyTableTypes() const { return m_tnyTableTypes; }
    TourneyFilterGroup& getFilterGroup() { return m_tourneyFilters; }
    // The ids behind the entries of the sites, limits or table-types list.
    const Array<int>& getIds(wxCheckListBox* list) const;

private:
    Array<int> tickedIds(wxCheckListBox* list) const;

    wxString m_database;
    wxFlatNotebook* m_notebook = nullptr;
    WindowDialogExportPanel* m_panelHoldem = nullptr;
    WindowDialogExportPanel* m_panelOmaha = nullptr;
    wxFlatNotebook* m_advPages = nullptr;
    CtrlDatePicker* m_cshDate = nullptr;
    wxTextCtrl* m_cshHandsPerFile = nullptr;
    wxCheckListBox* m_cshSites = nullptr;
    wxCheckListBox* m_cshLimits = nullptr;
    CtrlDatePicker* m_tnyDate = nullptr;
    wxTextCtrl* m_tnyHandsPerFile = nullptr;
    wxCheckListBox* m_tnySites = nullptr;
    wxCheckListBox* m_tnyBuyins = nullptr;
    wxCheckListBox* m_tnyTableTypes = nullptr;
    TourneyFilterGroup m_tourneyFilters;

    Array<int> m_siteIds;
    Array<int> m_limitIds;
    Array<int> m_tableTypeIds;

    wxDECLARE_EVENT_TABLE();
};
