// "<game> Tournament Results": the window in which the player reviews and
// mends the stored tournaments of one game (Hold'em or Omaha) of the active
// database. The tournament list (by date, optionally filtered and limited to
// tournaments still needing results) fills the summary fields of the chosen
// tournament, its results list and its hands list; the chosen result fills
// the player fields. "&Save" writes the summary fields to every selected
// tournament (all of them or only those changed), "Sa&ve" one player's
// result. The window also runs auto-detection on the selected tournaments,
// adds table types and opens a hand of the hands list in the hand window.
// Modal, GUI thread; the lists load in the background.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Shell/WindowBase.h"

class QueryReportCtrl;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxFlatNotebook;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxListEvent;
class wxTextCtrl;

class HOWindowDialogTourneyResults : public WindowDialog
{
public:
    enum
    {
        ID_TOURNAMENTS = 6200,
        ID_RESULTS = 6201,
        ID_HANDS = 6202,
        ID_TNY_ONLY = 6203,
        ID_TNY_SAVE = 6204,
        ID_TNY_AUTO = 6205,
        ID_TNY_FILTER = 6206,
        ID_PLY_SAVE = 6207,
        ID_SELECT_ALL = 6208,
        ID_ADD_TABLE_TYPE = 6209
    };

    // Opens the window for "Holdem" or "Omaha" and returns once it is
    // closed; refused while an import runs.
    static void display(wxString const& game);

    explicit HOWindowDialogTourneyResults(wxString const& game);
    ~HOWindowDialogTourneyResults() override;

    void retrieve();
    void rptTnyLoaded(QueryReportCtrl* list);
    void plyLoad();
    void plySave(bool wait);

    void lstItemChanged(wxListEvent& event);
    void lstResultItemChanged(wxListEvent& event);
    void lstHandItemActivated(wxListEvent& event);
    void chkTnyOnly(wxCommandEvent& event);
    void btnTnySave(wxCommandEvent& event);
    void btnTnyAuto(wxCommandEvent& event);
    void btnTnyFilter(wxCommandEvent& event);
    void btnPlySave(wxCommandEvent& event);
    void hlTnySelAll(wxHyperlinkEvent& event);
    void hlAddTableType(wxHyperlinkEvent& event);

    // The controls, for the window tests.
    QueryReportCtrl* getTournaments() const { return m_rptTournaments; }
    QueryReportCtrl* getResults() const { return m_rptResults; }
    QueryReportCtrl* getHands() const { return m_rptHands; }
    wxCheckBox* getTnyOnly() const { return m_chkTnyOnly; }
    wxTextCtrl* getTnyNumber() const { return m_txtTnyNumber; }
    wxTextCtrl* getTnyBuyin() const { return m_txtTnyBuyin; }
    wxTextCtrl* getTnyRake() const { return m_txtTnyRake; }
    wxChoice* getTnyType() const { return m_cboTnyType; }
    wxChoice* getTableType() const { return m_cboTableType; }
    wxTextCtrl* getTnyEntrants() const { return m_txtTnyEntrants; }
    wxTextCtrl* getPlyPlayer() const { return m_txtPlyPlayer; }
    wxTextCtrl* getPlyFinish() const { return m_txtPlyFinish; }
    wxTextCtrl* getPlyWon() const { return m_txtPlyWon; }
    wxTextCtrl* getPlyRebuys() const { return m_txtPlyRebuys; }
    wxTextCtrl* getPlyRebuyAmt() const { return m_txtPlyRebuyAmt; }
    wxTextCtrl* getPlyAddons() const { return m_txtPlyAddons; }
    wxTextCtrl* getPlyAddonAmt() const { return m_txtPlyAddonAmt; }
    wxCheckBox* getPlySatSeat() const { return m_chkPlySatSeat; }
    wxButton* getFilterButton() const { return m_btnFilter; }
    wxButton* getPlySaveButton() const { return m_btnPlySave; }

private:
    void fillTypeChoices(bool tourneyTypes);
    // Makes exactly these rows selected, the last one the active row.
    void selectRows(const Array<int>& rows);
    void showError(const wxString& message);
    // A field that is no number: its sentence, and nothing is written.
    void refuseEntry(const wxString& sentence);
    void clearPlayerFields();

    wxFlatNotebook* m_notebook = nullptr;
    QueryReportCtrl* m_rptTournaments = nullptr;
    QueryReportCtrl* m_rptResults = nullptr;
    QueryReportCtrl* m_rptHands = nullptr;
    wxCheckBox* m_chkTnyOnly = nullptr;
    wxTextCtrl* m_txtTnyNumber = nullptr;
    wxTextCtrl* m_txtTnyBuyin = nullptr;
    wxTextCtrl* m_txtTnyRake = nullptr;
    wxChoice* m_cboTnyType = nullptr;
    wxChoice* m_cboTableType = nullptr;
    wxTextCtrl* m_txtTnyEntrants = nullptr;
    wxHyperlinkCtrl* m_hlAddTableType = nullptr;
    wxTextCtrl* m_txtPlyPlayer = nullptr;
    wxTextCtrl* m_txtPlyFinish = nullptr;
    wxTextCtrl* m_txtPlyWon = nullptr;
    wxTextCtrl* m_txtPlyRebuys = nullptr;
    wxTextCtrl* m_txtPlyRebuyAmt = nullptr;
    wxTextCtrl* m_txtPlyAddons = nullptr;
    wxTextCtrl* m_txtPlyAddonAmt = nullptr;
    wxCheckBox* m_chkPlySatSeat = nullptr;
    wxButton* m_btnFilter = nullptr;
    wxButton* m_btnPlySave = nullptr;
    SlotContainer m_slots;
    wxString m_myPlayerId;
    bool m_tnySaveReady = true;
    wxString m_tnyToSelect;
    bool m_plyLoadEnabled = true;
    wxString m_plyToSelect;
    bool m_selectingAll = false;
    wxString m_filterText;
    wxString m_game;

    wxDECLARE_EVENT_TABLE();
};
