// One game's page of the export dialog: on "Sessions" a player's cash
// sessions, on "Tournaments" the game's tournaments with the results and
// hands of the active one; the highlighted rows are exported into a folder
// the player picks (HandExport writes the files), row by row under a
// progress window that can stop the run, and the outcome is shown.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"

#include <wx/panel.h>
#include <wx/string.h>

#include <functional>

class PlayerListCtrl;
class QueryReportCtrl;
class wxFlatNotebook;

class WindowDialogExportPanel : public wxPanel
{
public:
    enum {
        ID_EXPORT_SESSION = 6232,
        ID_EXPORT_TOURNEY = 6233,
    };

    WindowDialogExportPanel(wxWindow* parent, const wxString& game, const wxString& database);
    ~WindowDialogExportPanel() override;

    void initSessions(wxPanel* page);
    void initTournaments(wxPanel* page);
    void plySessChanged(PlayerListCtrl* list);
    void lstTnyChange(int row);
    void btnExportSession(wxCommandEvent& event);
    void btnExportTourney(wxCommandEvent& event);

    // What a run did: the rows exported and the errors of the others.
    struct Outcome
    {
        int exported = 0;
        Array<wxString> errors;
    };
    // Exports the ids one by one with the progress window; `step` exports
    // one id (false with its error text; `broken` when the run must stop:
    // the folder, a file or the database failed).
    Outcome run(const Array<int>& ids, const wxString& title,
                const std::function<bool(int id, wxString& error, bool& broken)>& step);
    // The box shown at the end of a run: the errors, escaped, one a line,
    // or the completion text ("Session" or "Tournament").
    static wxString outcomeText(const Outcome& outcome, const wxString& what, wxString& caption);

    // The folder to export into, asked (starting at the one last chosen)
    // and remembered; false when cancelled.
    static bool chooseFolder(wxWindow* parent, wxString& folder);

    wxFlatNotebook* getPages() const { return m_pages; }
    PlayerListCtrl* getPlayers() const { return m_players; }
    QueryReportCtrl* getSessions() const { return m_sessions; }
    QueryReportCtrl* getTournaments() const { return m_tournaments; }
    QueryReportCtrl* getTnyResults() const { return m_tnyResults; }
    QueryReportCtrl* getTnyHands() const { return m_tnyHands; }

private:
    // The ids of the grid's highlighted rows (first data column).
    Array<int> highlightedIds(QueryReportCtrl* grid) const;
    void finish(const Outcome& outcome, const wxString& what);

    wxString m_database;
    wxFlatNotebook* m_pages = nullptr;
    PlayerListCtrl* m_players = nullptr;
    QueryReportCtrl* m_sessions = nullptr;
    QueryReportCtrl* m_tournaments = nullptr;
    QueryReportCtrl* m_tnyResults = nullptr;
    QueryReportCtrl* m_tnyHands = nullptr;
    SlotContainer m_slots;
    wxString m_game;

    wxDECLARE_EVENT_TABLE();
};
