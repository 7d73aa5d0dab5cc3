/*
 * Builds one game's export page for one configured database and writes its highlighted rows out as
 * files. A change of player loads the sessions grid, and a change of tournament row loads two
 * detail grids. Both export buttons follow one path: chooseFolder, highlightedIds, run with a step
 * that calls HandExport, then finish. run gathers the successes and error texts in an Outcome,
 * which outcomeText turns into the single box shown at the end.
 */
#include "Gui/Replay/WindowDialogExportPanel.h"

#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/PlayerListCtrl.h"
#include "Gui/Controls/QueryChoiceCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/FileChooser.h"
#include "Replay/HandExport.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

namespace {

const char* const kSource = "WindowDialogExportPanel";
const char* const kFolderSetting = "DatabaseExportDirectory";
const long kNotebookStyle = wxFNB_VC8 | wxFNB_NO_X_BUTTON | wxFNB_NODRAG;
const int kProgressStyle = wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME;

// Supplies the fixed button labels, so callers give only text, caption and style. Error texts must
// already be escaped. optOut is true only for a run that ended without errors; error boxes pass
// false.
int box(const wxString& message, const wxString& caption, int style, wxWindow* parent, bool optOut)
{
    return wxMessageBoxVL3(message, caption, style, parent, optOut, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// A grid of the export's lists, loaded through its query definition.
QueryReportCtrl* grid(wxWindow* parent, const wxString& name, const wxString& query, bool highlight)
{
    auto* ctrl = new QueryReportCtrl(parent, wxID_ANY, name, wxEmptyString);
    wxString err;
    // A query that cannot be set is only logged; the grid is still returned, so the page is laid
    // out in full.
    if (!ctrl->setQuery(query, err))
        logMessage(kSource, err);
    // Highlighting is for grids whose rows are exported: highlightedIds reads those rows, and
    // several may go into one run.
    if (highlight) {
        ctrl->getReport()->allowRowHighlight(true);
        ctrl->getReport()->allowMultiHighlight(true);
    }
    ctrl->allowReportConfig(false);
    ctrl->allowReportExpand(false);
    return ctrl;
}

void load(QueryReportCtrl* ctrl, const wxString& database, const Array<wxString>& values)
{
    wxString err;
    if (!ctrl->load(database, values.copy(), err, false, false))
        logMessage(kSource, err);
}

} // namespace

// Command events travel up through the parent windows, so buttons inside the notebook pages reach
// these handlers on the panel.
wxBEGIN_EVENT_TABLE(WindowDialogExportPanel, wxPanel)
    EVT_BUTTON(WindowDialogExportPanel::ID_EXPORT_SESSION, WindowDialogExportPanel::btnExportSession)
    EVT_BUTTON(WindowDialogExportPanel::ID_EXPORT_TOURNEY, WindowDialogExportPanel::btnExportTourney)
wxEND_EVENT_TABLE()

WindowDialogExportPanel::WindowDialogExportPanel(wxWindow* parent, const wxString& game, const wxString& database)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      m_database(database), m_game(game)
{
    m_pages = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kNotebookStyle, "Flat Notebook");
    auto* sessions = new wxPanel(m_pages, wxID_ANY);
    initSessions(sessions);
    m_pages->AddPage(sessions, "Sessions", true);
    auto* tournaments = new wxPanel(m_pages, wxID_ANY);
    initTournaments(tournaments);
    m_pages->AddPage(tournaments, "Tournaments", false);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pages, 1, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    sizer->Fit(this);
}

WindowDialogExportPanel::~WindowDialogExportPanel() = default;

void WindowDialogExportPanel::initSessions(wxPanel* page)
{
    auto* players = new wxStaticBoxSizer(wxVERTICAL, page, "Players");
    m_players = new PlayerListCtrl(players->GetStaticBox(), wxID_ANY, m_game, m_database);
    players->Add(m_players, 1, wxEXPAND | wxALL, 3);
    m_slots += m_players->m_sigChange.connect(this, &WindowDialogExportPanel::plySessChanged);

    auto* sessions = new wxStaticBoxSizer(wxVERTICAL, page, "Sessions");
    m_sessions = grid(sessions->GetStaticBox(), "WindowDialogPurgePanel::Sessions", m_game + " Cash Session/Sessions",
                      true);
    m_sessions->widenToColumns();
    m_players->getList()->widenToColumns();
    sessions->Add(m_sessions, 1, wxEXPAND | wxALL, 3);
    sessions->Add(new wxButton(sessions->GetStaticBox(), ID_EXPORT_SESSION, "Export &Sessions"), 0,
                  wxALIGN_RIGHT | wxALL, 3);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(players, 2, wxEXPAND | wxALL, 3);
    sizer->Add(sessions, 5, wxEXPAND | wxALL, 3);
    page->SetSizer(sizer);
    // Must stay after the grid is created: a change signalled while the list fills would reach
    // plySessChanged, which uses m_sessions.
    m_players->retrieve(m_database, true);
}

void WindowDialogExportPanel::plySessChanged(PlayerListCtrl*)
{
    int playerId = -1, siteId = -1;
    wxString name, siteName;
    m_players->getPlayerInfo(playerId, siteId, name, siteName);
    // Emptied before the load, so that a failed query, which is only logged, cannot leave the
    // previous player's sessions there to be exported.
    m_sessions->clear();
    Array<wxString> values;
    values.append(wxString::Format("%d", playerId));
    load(m_sessions, m_database, values);
}

void WindowDialogExportPanel::initTournaments(wxPanel* page)
{
    auto* frame = new wxStaticBoxSizer(wxHORIZONTAL, page, "Tournaments");
    m_tournaments = grid(frame->GetStaticBox(), "WindowDialogPurgePanel::Tournies",
                         m_game + " Tournament Tournament/Results-Tournaments", true);
    m_slots += m_tournaments->getReport()->sigRowChanged.connect(this, &WindowDialogExportPanel::lstTnyChange);
    frame->Add(m_tournaments, 1, wxEXPAND | wxALL, 1);
    frame->Add(new wxButton(frame->GetStaticBox(), ID_EXPORT_TOURNEY, "Export &Selected"), 0, wxALL, 3);

    auto* choice = new QueryChoiceCtrl(page, wxID_ANY, "Tournament Information");
    m_tnyResults = grid(choice, "WindowDialogPurgePanel::TnyResults",
                        m_game + " Tournament Tournament/Results-Tournament", false);
    m_tnyHands = grid(choice, "WindowDialogPurgePanel::TnyHands", m_game + " Tournament Hand/Results-Tournament-Hands",
                      false);
    choice->addReport(m_tnyResults, "Results", wxEmptyString);
    choice->addReport(m_tnyHands, "Hands", wxEmptyString);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(frame, 3, wxEXPAND | wxALL, 3);
    sizer->Add(choice, 3, wxEXPAND | wxALL, 3);
    page->SetSizer(sizer);
    // Loaded after the detail grids exist, because a row change during the load would call
    // lstTnyChange, which fills both of them. This query takes no values.
    load(m_tournaments, m_database, Array<wxString>());
}

void WindowDialogExportPanel::lstTnyChange(int row)
{
    if (row < 0)
        return;
    Array<wxString> values;
    // Column 0 holds the tournament id, the same column highlightedIds reads for the export. A row
    // with "57" there loads both detail grids with the value "57".
    values.append(m_tournaments->getReport()->getDataIndex(row, 0));
    load(m_tnyResults, m_database, values);
    load(m_tnyHands, m_database, values);
}

bool WindowDialogExportPanel::chooseFolder(wxWindow* parent, wxString& folder)
{
    // The folder of the last export; without one (or when it is gone) the
    // user's documents, never the program's own folder, which the user may
    // not be able to write to.
    wxString start = ApplicationOptions::directory(kFolderSetting);
    if (start.empty() || !wxDirExists(start))
        start = vlxDocumentsDir();
    if (!FileChooser::inst()->chooseFolder(parent, "Choose Directory to Export", start, folder))
        return false;
    // Stored only once a folder was chosen, so a cancelled dialog leaves the next starting folder
    // as it was.
    ApplicationOptions::directory(kFolderSetting, folder);
    return true;
}

Array<int> WindowDialogExportPanel::highlightedIds(QueryReportCtrl* ctrl) const
{
    Array<int> ids;
    const Array<int> rows = ctrl->getReport()->getActiveRows();
    for (int i = 0; i < rows.getSize(); ++i)
        ids.append(wxGetAsInt(ctrl->getReport()->getDataIndex(rows.access(i), 0), 10, 0));
    return ids;
}

// Calls step once per id, in order, and goes on after an ordinary failure. With ids 4, 7 and 9 and
// a plain failure on 7, exported ends at 2 with one error; if that failure also sets broken, 9 is
// never tried and exported stays at 1. Cancelling takes effect between rows, when Update is asked,
// and removes nothing already written.
WindowDialogExportPanel::Outcome WindowDialogExportPanel::run(const Array<int>& ids, const wxString& title,
                                                              const std::function<bool(int, wxString&, bool&)>& step)
{
    Outcome outcome;
    // An empty list gets a range of 1 instead of 0; the loop is then skipped and the Outcome comes
    // back empty.
    wxProgressDialog progress(title, title, std::max(1, ids.getSize()), this, kProgressStyle);
    for (int i = 0; i < ids.getSize(); ++i) {
        wxString error;
        bool broken = false;
        if (step(ids.access(i), error, broken))
            ++outcome.exported;
        else
            outcome.errors.append(error);
        // A folder, file or database failure would fail the next rows too.
        if (broken || !progress.Update(i + 1, wxEmptyString))
            break;
    }
    return outcome;
}

// Any error decides the whole text: with 2 rows exported and 1 failed, only the failure is listed
// and the count is left out. Without errors, every value of what other than "Session" gives the
// tournament wording, so exported 3 reads "3 tournaments exported."
wxString WindowDialogExportPanel::outcomeText(const Outcome& outcome, const wxString& what, wxString& caption)
{
    if (outcome.errors.getSize() > 0) {
        caption = "Errors During Export";
        wxString text = "There were errors during the export:\n\n";
        for (int i = 0; i < outcome.errors.getSize(); ++i)
            text += vlxMessageEscape(outcome.errors.access(i)) + "\n";
        return text;
    }
    caption = "Export Complete";
    if (what == "Session")
        return "Session export has finished.";
    return wxString::Format("Tournament export has finished.\n\n%d tournament%s exported.", outcome.exported,
                            outcome.exported > 1 ? "s" : "");
}

// Called after run has returned and its application-modal progress window is gone, so the box does
// not compete with it.
void WindowDialogExportPanel::finish(const Outcome& outcome, const wxString& what)
{
    wxString caption;
    const wxString text = outcomeText(outcome, what, caption);
    const bool errors = outcome.errors.getSize() > 0;
    box(text, caption, wxOK | (errors ? wxICON_ERROR : wxICON_INFORMATION), this, !errors);
}

void WindowDialogExportPanel::btnExportTourney(wxCommandEvent&)
{
    wxString folder;
    if (!chooseFolder(this, folder))
        return;
    wxBusyCursor busy;
    const Array<int> ids = highlightedIds(m_tournaments);
    Outcome outcome;
    // With nothing highlighted no connection is taken and run is not called; finish then gets the
    // empty Outcome.
    if (ids.getSize() > 0) {
        wxString error;
        // One connection serves every tournament of the run. The step captures it by reference,
        // which holds because run makes all its calls before returning.
        SmartPointer<Connection> connection =
            ConnectionManager::inst()->getConnectionWait(m_database, error, "exportTourney", true);
        if (connection.isNull()) {
            box("There were errors connecting to the db:\n\n" + vlxMessageEscape(error), "Errors During Export",
                wxOK | wxICON_ERROR, this, false);
            return;
        }
        outcome = run(ids, "Exporting tournaments...", [&](int id, wxString& err, bool& broken) {
            return HandExport::exportTournament(connection, folder, m_game, id, true, err, nullptr, &broken);
        });
    }
    finish(outcome, "Tournament");
}

void WindowDialogExportPanel::btnExportSession(wxCommandEvent&)
{
    wxString folder;
    if (!chooseFolder(this, folder))
        return;
    wxBusyCursor busy;
    // No connection is needed here, since exportSession is given the database name instead.
    const Outcome outcome =
        run(highlightedIds(m_sessions), "Exporting sessions...", [&](int id, wxString& err, bool& broken) {
            return HandExport::exportSession(folder, m_game, m_database, id, err, nullptr, &broken);
        });
    finish(outcome, "Session");
}
