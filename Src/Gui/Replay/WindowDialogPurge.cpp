/*
 * Deletes stored sessions and tournaments of one configured database, with one panel per game.
 * Each such purge comes down to a list of ids: the Sessions and Tournaments pages take them from
 * highlighted rows (purgeHighlighted), the Advanced page from a query built from its dates, ticks
 * and filters (purgeMatches). Both ways use purgeConnection and runPurge, after which the button's
 * handler refreshes the lists and showComplete offers housekeeping. A session purge is confirmed
 * only once its connection is open and its ids are known, because the notice is worked out from
 * them; a tournament purge is confirmed first.
 */
#include "Gui/Replay/WindowDialogPurge.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Controls/CtrlDatePicker.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/NameField.h"
#include "Gui/Controls/PlayerListCtrl.h"
#include "Gui/Controls/QueryChoiceCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseHouseKeepProgress.h"
#include "Gui/Notes/WindowDialogPlayerSearch.h"
#include "Gui/Replay/AdvancedChoices.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/WindowMain.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Replay/PurgeSelection.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/hyperlink.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

const char* const kSource = "WindowDialogPurgePanel";

// The three options named here are the actions showComplete runs when the user accepts; keep the
// text and that list in step.
const wxString c_strCompleteMessage =
    "Purge complete.  For optimal performance you should now run housekeeping on this database with the vacuum, "
    "analyze, and rebuild cache options selected.";

const long kNotebookStyle = wxFNB_VC8 | wxFNB_NO_X_BUTTON | wxFNB_NODRAG;
const int kProgressStyle = wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME;

// optOut defaults to false, and the purge confirmation and the error boxes rely on that default.
int box(const wxString& message, const wxString& caption, int style, wxWindow* parent, bool optOut = false)
{
    return wxMessageBoxVL3(message, caption, style, parent, optOut, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// Shows the message as given, so callers holding raw error text must pass it through
// vlxMessageEscape first.
void showError(const wxString& message, const wxString& caption, wxWindow* parent)
{
    box(message, caption, wxOK | wxICON_ERROR, parent);
}

wxFlatNotebook* newNotebook(wxWindow* parent)
{
    return new wxFlatNotebook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kNotebookStyle, "wxFlatNotebook");
}

// Takes one snapshot of the picker for a selection; the cash and tournament purges share it, so
// both read their dates the same way.
PurgeSelection::Dates datesOf(CtrlDatePicker* picker)
{
    PurgeSelection::Dates dates;
    dates.which = picker->getWhich();
    dates.first = picker->getDate();
    dates.second = picker->getDateEnd();
    return dates;
}

// The first data column (the session or tournament id) of each highlighted
// row, in the order the grid reports them.
Array<int> highlightedIds(QueryReportCtrl* report)
{
    ReportCtrl* grid = report->getReport();
    const Array<int> rows = grid->getActiveRows();
    Array<int> ids;
    for (int i = 0; i < rows.getSize(); ++i)
        ids.append(wxAtoi(grid->getDataIndex(rows.access(i), 0)));
    return ids;
}

// getIds returns a reference, so its fallback needs storage that outlives the call; a local array
// would leave the caller with a dangling reference.
const Array<int>& noIds()
{
    static const Array<int> none;
    return none;
}

} // namespace

// ---------------------------------------------------------------------------
// The dialog

wxBEGIN_EVENT_TABLE(WindowDialogPurge, WindowDialog)
    EVT_BUTTON(16, WindowDialogPurge::btnClose)
wxEND_EVENT_TABLE()

void WindowDialogPurge::open(wxWindow* parent, const wxString& database)
{
    // Created on the heap and freed with Destroy once ShowModal has returned, the way wxWidgets
    // expects top-level windows to go.
    auto* dialog = new WindowDialogPurge(parent, database);
    dialog->ShowModal();
    dialog->Destroy();
}

WindowDialogPurge::WindowDialogPurge(wxWindow* parent, const wxString& database)
    : WindowDialog(getTopLevelParent(parent), "Purge - Database: " + database, true, true, false, true, false,
                   false)
{
    m_games = newNotebook(this);
    // Both panels query the database in their constructors, so the lists of both games are read
    // before the dialog appears, not when a page is first opened.
    m_holdem = new WindowDialogPurgePanel(m_games, "Holdem", database);
    m_omaha = new WindowDialogPurgePanel(m_games, "Omaha", database);
    m_games->AddPage(m_holdem, "Holdem", true);
    m_games->AddPage(m_omaha, "Omaha", false);

    auto* close = new wxButton(this, 16, "&Close");
    // Makes the Escape key act as the Close button; the id must match the button above and the
    // entry in the event table.
    SetEscapeId(16);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_games, 1, wxEXPAND | wxALL, 10);
    sizer->Add(close, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    // At least 950 x 650, and never smaller than what the pages need (their
    // lists as wide as their columns).
    SetSizerAndFit(sizer);
    wxSize size = GetSize();
    // IncTo raises each dimension on its own: a fitted size of 1100 x 600 becomes 1100 x 650,
    // while 900 x 700 becomes 950 x 700.
    size.IncTo(wxSize(950, 650));
    SetMinSize(size);
    SetSize(size);
    Centre(wxBOTH);
}

WindowDialogPurge::~WindowDialogPurge() = default;

void WindowDialogPurge::btnClose(wxCommandEvent&)
{
    if (IsModal())
        EndModal(16);
    Close();
}

// ---------------------------------------------------------------------------
// One game's panel

wxBEGIN_EVENT_TABLE(WindowDialogPurgePanel, wxPanel)
    EVT_BUTTON(WindowDialogPurgePanel::ID_PURGE, WindowDialogPurgePanel::btnPurge)
    EVT_BUTTON(WindowDialogPurgePanel::ID_PURGE_PLAYERS, WindowDialogPurgePanel::btnPurgePlayers)
    EVT_BUTTON(WindowDialogPurgePanel::ID_PURGE_TNY, WindowDialogPurgePanel::btnPurgeTny)
    EVT_BUTTON(WindowDialogPurgePanel::ID_HIDE_TNY, WindowDialogPurgePanel::btnHideTny)
    EVT_BUTTON(WindowDialogPurgePanel::ID_ADV_PURGE, WindowDialogPurgePanel::btnAdvPurge)
    EVT_BUTTON(WindowDialogPurgePanel::ID_ADV_TNY_PURGE, WindowDialogPurgePanel::btnAdvTnyPurge)
    EVT_HYPERLINK(WindowDialogPurgePanel::ID_ADV_OBS, WindowDialogPurgePanel::hlAdvObs)
    EVT_HYPERLINK(WindowDialogPurgePanel::ID_ADV_TNY_OBS, WindowDialogPurgePanel::hlAdvTnyObs)
wxEND_EVENT_TABLE()

WindowDialogPurgePanel::WindowDialogPurgePanel(wxWindow* parent, const wxString& game, const wxString& database)
    : wxPanel(parent, wxID_ANY), m_database(database), m_game(game)
{
    // Every page is filled before it is added. All three are built here, because the Advanced
    // handlers also clear and reload the grids that belong to the first two pages.
    m_pages = newNotebook(this);
    const char* titles[] = {"Sessions", "Tournaments", "Advanced"};
    for (int i = 0; i < 3; ++i) {
        auto* page = new wxPanel(m_pages, wxID_ANY);
        if (i == 0)
            initSessions(page);
        else if (i == 1)
            initTournaments(page);
        else
            initAdvanced(page);
        m_pages->AddPage(page, titles[i], i == 0);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pages, 1, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
}

WindowDialogPurgePanel::~WindowDialogPurgePanel() = default;

// ---- Sessions --------------------------------------------------------------

void WindowDialogPurgePanel::initSessions(wxPanel* page)
{
    auto* players = new wxStaticBoxSizer(wxVERTICAL, page, "Players");
    m_players = new PlayerListCtrl(players->GetStaticBox(), wxID_ANY, m_game, m_database);
    players->Add(m_players, 1, wxEXPAND | wxALL, 3);
    players->Add(new wxButton(players->GetStaticBox(), ID_PURGE_PLAYERS, "&Purge Players w/o Hands"), 0,
                 wxEXPAND | wxALL, 3);
    // The slot may run as soon as the list changes, and it uses m_sessions. The list is therefore
    // filled only at the end of this method, after that grid has been created.
    m_slots += m_players->m_sigChange.connect(this, &WindowDialogPurgePanel::plyChangeSess);

    auto* sessions = new wxStaticBoxSizer(wxVERTICAL, page, "Sessions");
    m_sessions = new QueryReportCtrl(sessions->GetStaticBox(), wxID_ANY, "WindowDialogPurgePanel::Sessions",
                                     wxEmptyString);
    wxString err;
    if (!m_sessions->setQuery(m_game + " Cash Session/Sessions", err))
        logMessage(kSource, err);
    // purgeHighlighted reads the highlighted rows, so several sessions can go in one run.
    m_sessions->getReport()->allowRowHighlight(true);
    m_sessions->getReport()->allowMultiHighlight(true);
    m_sessions->allowReportConfig(false);
    m_sessions->allowReportExpand(false);
    // Both lists are as wide as their columns: the players' Site and the
    // sessions' last columns show without scrolling.
    m_sessions->widenToColumns();
    m_players->getList()->widenToColumns();
    sessions->Add(m_sessions, 1, wxEXPAND | wxALL, 3);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(sessions->GetStaticBox(), ID_PURGE, "Purge &Session(s)"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(10);
    row->Add(new wxStaticText(sessions->GetStaticBox(), wxID_ANY,
                              "Purging a session will not only purge the hands from the selected player's\n"
                              "statistics, but also from every other player involved in the session."),
             0, wxALIGN_CENTER_VERTICAL);
    sessions->Add(row, 0, wxALL, 3);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(players, 2, wxEXPAND | wxALL, 3);
    sizer->Add(sessions, 5, wxEXPAND | wxALL, 3);
    page->SetSizer(sizer);

    m_players->retrieve(m_database, true);
}

// Shows the sessions of the player now chosen in the list. The grid is emptied before the query
// runs, so a failed load, which is only logged, does not leave another player's sessions on
// display and open to purging.
void WindowDialogPurgePanel::plyChangeSess(PlayerListCtrl*)
{
    int playerId = -1;
    int siteId = -1;
    wxString name, siteName;
    m_players->getPlayerInfo(playerId, siteId, name, siteName);
    m_sessions->clear();
    Array<wxString> values;
    values.append(wxString::Format("%d", playerId));
    wxString err;
    if (!m_sessions->load(m_database, values, err, false, false))
        logMessage(kSource, err);
}

// Puts the notice, when there is one, in front of the standard warning, separated by a blank line.
// Only an explicit Yes returns true; any other answer keeps the data.
bool WindowDialogPurgePanel::confirm(bool sessions, const wxString& notice)
{
    const wxString what = sessions ? "sessions" : "tournaments";
    return box((notice.empty() ? wxString() : vlxMessageEscape(notice) + "\n\n") + "Once purged, the " + what +
                   " cannot be restored without re-importing the original hand histories.\n\nAre you sure you want "
                   "to do this?",
               "Confirm Purge", wxYES_NO | wxICON_EXCLAMATION, this) == wxYES;
}

// Asks PurgeSelection what the purge of these ids would affect and shows that in the question. If
// this cannot be worked out, the error is shown and the answer is false, so nothing is purged
// without the notice.
bool WindowDialogPurgePanel::confirmSessions(SmartPointer<Connection> connection, const Array<int>& ids)
{
    wxString notice, error;
    bool counted;
    {
        // The inner scope ends the busy cursor before a box waits for the user.
        wxBusyCursor busy;
        counted = PurgeSelection::unitNotice(connection, m_game, ids, PurgeSelection::Change::Purge, notice, error);
    }
    if (!counted) {
        showError(vlxMessageEscape(error), "Unable to Purge", this);
        return false;
    }
    return confirm(true, notice);
}

void WindowDialogPurgePanel::showComplete()
{
    // A purge empties the game's statistics cache: the status bar says so,
    // and the housekeeping that fills it again can be run from here.
    refreshCacheStatus();
    const int answer =
        wxMessageBoxVL3(c_strCompleteMessage + "\n\nRun this housekeeping now?", "Purge Complete",
                        wxYES_NO | wxICON_INFORMATION, this, true, wxNO, 0, "&OK", "&Cancel", "&Yes", "&No");
    if (answer != wxYES)
        return;
    // Tested after the question was answered, so an import that started while the box was open is
    // caught too.
    if (ImportManual::inst()->isRunning() || ImportAuto::inst()->isRunning()) {
        box("You cannot do any database housekeeping while an import is running", "Error",
            wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    Array<wxString> databases;
    databases.append(m_database);
    Array<int> actions;
    // Vacuum, analyze and rebuild are handed over in the order in which the completion message
    // names them.
    for (int action : {HouseKeeping::ACTION_VACUUM, HouseKeeping::ACTION_ANALYZE, HouseKeeping::ACTION_REBUILD_CACHE})
        actions.append(action);
    {
        // The scope destroys the progress window before the status is refreshed. The second
        // refresh is needed because the housekeeping may have filled the cache that the first one
        // reported on.
        WindowDialogDatabaseHouseKeepProgress progress(this, databases, actions, true);
        progress.ShowModal();
    }
    refreshCacheStatus();
}

void WindowDialogPurgePanel::refreshCacheStatus()
{
    // Without a main window there is no status to refresh, and the call does nothing.
    if (WindowMain* main = WindowMain::get())
        main->refreshCacheStatusSoon();
}

// Opens the connection for a purge and reports a failure itself, so a caller that gets a null
// pointer only has to stop. purgeHighlighted asks with share true, purgeMatches with share false.
SmartPointer<Connection> WindowDialogPurgePanel::purgeConnection(bool share)
{
    // No connection is reported, with the reason, on every page.
    wxString error;
    SmartPointer<Connection> connection = PurgeSelection::connect(m_database, share, error);
    if (connection.isNull())
        showError(vlxMessageEscape(error), "Unable to Purge", this);
    return connection;
}

// Purges the ids under a progress window and returns true when no error was collected. The result
// rests on the errors alone: a user's cancel reaches PurgeSelection::run as the false that Update
// returns through the callback.
bool WindowDialogPurgePanel::runPurge(SmartPointer<Connection> connection, bool sessions, const Array<int>& ids,
                                      const wxString& title)
{
    PurgeSelection::Outcome outcome;
    {
        // An empty id list gets a range of 1 instead of 0. The enclosing scope closes this
        // application-modal window before an error box can open.
        wxProgressDialog progress(title, title, std::max(1, ids.getSize()), this, kProgressStyle);
        outcome = PurgeSelection::run(connection, m_game,
                                      sessions ? PurgeSelection::Kind::Sessions : PurgeSelection::Kind::Tournaments,
                                      ids, [&progress](int done) { return progress.Update(done, wxEmptyString); });
    }
    if (outcome.errors.getSize() > 0)
        showError(PurgeSelection::errorText(outcome.errors), "Errors During Purge", this);
    return outcome.errors.getSize() == 0;
}

// Runs the purge for the rows highlighted in a grid. It returns false when the user declines, when
// there is no connection and when the run had errors; the callers then skip both the reload and
// the completion message.
bool WindowDialogPurgePanel::purgeHighlighted(bool sessions, QueryReportCtrl* grid, const wxString& title)
{
    // A session purge is confirmed once its extent is known.
    if (!sessions && !confirm(false))
        return false;
    const Array<int> ids = highlightedIds(grid);
    SmartPointer<Connection> connection = purgeConnection(true);
    // The order of the tests matters: confirmSessions works on the connection, so the null test
    // must come first. purgeConnection has already shown the reason by then.
    if (connection.isNull() || (sessions && !confirmSessions(connection, ids)))
        return false;
    return runPurge(connection, sessions, ids, title);
}

void WindowDialogPurgePanel::btnPurge(wxCommandEvent&)
{
    if (!purgeHighlighted(true, m_sessions, "Purging sessions..."))
        return;
    wxString err;
    // Reads the grid again so that the purged sessions disappear from it before the completion box
    // opens.
    m_sessions->reload(err, false);
    showComplete();
}

// The sessions on show belong to a player who may no longer be in the list, so they are cleared
// before the players are read again.
void WindowDialogPurgePanel::reloadPlayers()
{
    m_sessions->clear();
    m_players->retrieve(m_database, true);
}

void WindowDialogPurgePanel::btnPurgePlayers(wxCommandEvent&)
{
    wxString error;
    bool ok;
    {
        wxBusyCursor busy;
        // Removes players without hands in one call, with no id list and no progress window. The
        // lists are read again only on success; after a failure they stay as they are and the
        // error is shown once the busy cursor is gone.
        ok = ConnectionManager::inst()->purgeEmptyPlayers(m_database, error);
        if (ok)
            reloadPlayers();
    }
    if (!ok)
        showError(vlxMessageEscape(error), "Unable to Purge Players", this);
}

// ---- Tournaments -----------------------------------------------------------

void WindowDialogPurgePanel::initTournaments(wxPanel* page)
{
    wxString err;
    auto* frame = new wxStaticBoxSizer(wxHORIZONTAL, page, "Tournaments");
    m_tournaments = new QueryReportCtrl(frame->GetStaticBox(), wxID_ANY, "WindowDialogPurgePanel::Tournies",
                                        wxEmptyString);
    if (!m_tournaments->setQuery(m_game + " Tournament Tournament/Results-Tournaments", err))
        logMessage(kSource, err);
    m_tournaments->getReport()->allowRowHighlight(true);
    m_tournaments->getReport()->allowMultiHighlight(true);
    m_tournaments->allowReportConfig(false);
    m_tournaments->allowReportExpand(false);
    // Connected before the detail grids exist, which is why the tournaments are loaded only at the
    // very end: lstTnyChange uses both m_tnyResults and m_tnyHands.
    m_slots += m_tournaments->getReport()->sigRowChanged.connect(this, &WindowDialogPurgePanel::lstTnyChange);
    frame->Add(m_tournaments, 1, wxEXPAND | wxALL, 3);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(frame->GetStaticBox(), ID_PURGE_TNY, "Purge &Selected"), 0, wxEXPAND | wxALL, 3);
    buttons->Add(new wxButton(frame->GetStaticBox(), ID_HIDE_TNY, "&Hide Information"), 0, wxEXPAND | wxALL, 3);
    frame->Add(buttons, 0, wxALL, 3);

    auto* choice = new QueryChoiceCtrl(page, wxID_ANY, "Tournament Information");
    m_tnyResults = new QueryReportCtrl(choice, wxID_ANY, "WindowDialogPurgePanel::TnyResults", wxEmptyString);
    if (!m_tnyResults->setQuery(m_game + " Tournament Tournament/Results-Tournament", err))
        logMessage(kSource, err);
    m_tnyHands = new QueryReportCtrl(choice, wxID_ANY, "WindowDialogPurgePanel::TnyHands", wxEmptyString);
    if (!m_tnyHands->setQuery(m_game + " Tournament Hand/Results-Tournament-Hands", err))
        logMessage(kSource, err);
    // These two grids only show details of the active tournament. No purge reads rows from them,
    // so highlighting is not switched on here.
    for (QueryReportCtrl* grid : {m_tnyResults, m_tnyHands}) {
        grid->allowReportConfig(false);
        grid->allowReportExpand(false);
    }
    choice->addReport(m_tnyResults, "Results", wxEmptyString);
    choice->addReport(m_tnyHands, "Hands", wxEmptyString);
    // The details have a sizer of their own, so that btnHideTny can hide or show them as one item
    // of m_tnySizer.
    m_tnyInfoSizer = new wxBoxSizer(wxVERTICAL);
    m_tnyInfoSizer->Add(choice, 1, wxEXPAND);

    m_tnySizer = new wxBoxSizer(wxVERTICAL);
    m_tnySizer->Add(frame, 3, wxEXPAND | wxALL, 3);
    m_tnySizer->Add(m_tnyInfoSizer, 3, wxEXPAND | wxALL, 3);
    m_tnySizer->Add(new wxStaticText(page, wxID_ANY,
                                     "Purging a tournament will not only purge the results of the tournament, but "
                                     "also all of the hands from the tournament."),
                    0, wxALIGN_CENTER_HORIZONTAL | wxALL, 3);
    page->SetSizer(m_tnySizer);

    if (!m_tournaments->load(m_database, Array<wxString>(), err, false, false))
        logMessage(kSource, err);
}

void WindowDialogPurgePanel::lstTnyChange(int row)
{
    // A negative row is no tournament; the detail grids keep what they show.
    if (row < 0)
        return;
    Array<wxString> values;
    // The first column holds the tournament id. A row with "57" there loads both detail grids with
    // "57" as their only query value.
    values.append(m_tournaments->getReport()->getDataIndex(row, 0));
    wxString err;
    for (QueryReportCtrl* grid : {m_tnyResults, m_tnyHands})
        if (!grid->load(m_database, values.copy(), err, false, false))
            logMessage(kSource, err);
}

// Toggles the tournament details, with the button's own label as the only record of their state.
// The first click finds "Hide", so show is false, the details vanish and the label becomes "Show
// Information"; the next click finds "Show" and reverses it. Changing either label means changing
// the test as well.
void WindowDialogPurgePanel::btnHideTny(wxCommandEvent&)
{
    wxWindow* button = FindWindow(ID_HIDE_TNY);
    if (!button)
        return;
    const bool show = button->GetLabel().Contains("Show");
    m_tnySizer->Show(m_tnyInfoSizer, show, true);
    // The button's parent is the static box and that box's parent is the page. This climb depends
    // on the button being created inside the box. The page needs a new layout for the grid above
    // to take over the freed space.
    wxWindow* page = button->GetParent()->GetParent();
    page->Layout();
    page->Refresh();
    button->SetLabel(show ? "Hide Information" : "Show Information");
}

void WindowDialogPurgePanel::btnPurgeTny(wxCommandEvent&)
{
    if (!purgeHighlighted(false, m_tournaments, "Purging tournaments..."))
        return;
    // The details may belong to a tournament that was just purged, so they are emptied before the
    // list is read again.
    m_tnyResults->clear();
    m_tnyHands->clear();
    wxString err;
    m_tournaments->reload(err, false);
    showComplete();
}

// ---- Advanced --------------------------------------------------------------

const Array<int>& WindowDialogPurgePanel::getIds(wxCheckListBox* list) const
{
    if (list == m_advSites || list == m_advTnySites)
        return m_siteIds;
    if (list == m_advLimits)
        return m_limitIds;
    if (list == m_advTnyTypes)
        return m_tableTypeIds;
    return noIds();
}

// Collects the ids of the ticked entries by position. With ids 3, 8 and 12 and the first and third
// entries ticked, the result is 3 and 12; with nothing ticked it is empty.
Array<int> WindowDialogPurgePanel::tickedIds(wxCheckListBox* list) const
{
    const Array<int>& ids = getIds(list);
    Array<int> out;
    // Stops at the shorter of the list and its id array, so no index runs past the ids.
    for (unsigned i = 0; i < list->GetCount() && static_cast<int>(i) < ids.getSize(); ++i)
        if (list->IsChecked(i))
            out.append(ids.access(static_cast<int>(i)));
    return out;
}

// Builds the line with the observed-player check box, name, site icon, link and purge button for
// both Advanced pages. The controls come back through the reference parameters, and the caller
// adds the returned sizer to its own. Both ids must be in the event table for the link and button
// to work.
wxSizer* WindowDialogPurgePanel::observedRow(wxWindow* page, int linkId, int buttonId, const wxString& button,
                                             wxCheckBox*& check, wxStaticBitmap*& icon, wxStaticText*& name,
                                             wxHyperlinkCtrl*& link)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    check = new wxCheckBox(page, wxID_ANY, "&Observed Only");
    name = new wxStaticText(page, wxID_ANY, "[No Player Selected]");
    icon = new wxStaticBitmap(page, wxID_ANY, wxNullBitmap);
    link = new wxHyperlinkCtrl(page, linkId, "Change", wxEmptyString);
    // Keeps the link in its normal colour after a click, since it is a command that can be used
    // again.
    link->SetVisitedColour(link->GetNormalColour());
    row->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(new wxStaticText(page, wxID_ANY, "(My Name: "), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(name, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    row->Add(icon, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    row->Add(link, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxStaticText(page, wxID_ANY, ")"), 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer(1);
    row->Add(new wxButton(page, buttonId, button), 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

// Reads the choices of this database first, then builds the cash and tournament pages from them.
// The ids are kept in members because the check lists hold only texts; their order must stay that
// of the texts, as tickedIds pairs them by position.
void WindowDialogPurgePanel::initAdvanced(wxPanel* page)
{
    const AdvancedChoices choices = AdvancedChoices::read(
        this, m_database, m_game, [this](SmartPointer<Connection> connection, Array<wxString>& out, wxString& error) {
            return PurgeSelection::buyinChoices(connection, m_game, out, error);
        });
    m_siteIds = choices.siteIds;
    m_limitIds = choices.limits.ids;
    m_tableTypeIds = choices.tableTypes.ids;
    const Array<wxString>& siteTexts = choices.siteTexts;
    const PurgeSelection::Choices& limits = choices.limits;

    auto* games = newNotebook(page);
    m_advPages = games;
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(games, 1, wxEXPAND | wxALL, 3);
    page->SetSizer(outer);

    // Cash Games.
    auto* cash = new wxPanel(games, wxID_ANY);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* date = new wxStaticBoxSizer(wxVERTICAL, cash, "Session Date");
    m_advDate = new CtrlDatePicker(date->GetStaticBox(), wxID_ANY, false);
    date->Add(m_advDate, 0, wxEXPAND | wxALL, 3);
    column->Add(date, 0, wxEXPAND | wxALL, 3);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(framedCheckList(cash, "Sites", siteTexts, m_advSites), 1, wxEXPAND | wxALL, 3);
    lists->Add(framedCheckList(cash, "Limits", limits.texts, m_advLimits), 1, wxEXPAND | wxALL, 3);
    column->Add(lists, 1, wxEXPAND);
    column->Add(observedRow(cash, ID_ADV_OBS, ID_ADV_PURGE, "Purge &Sessions", m_advObserved, m_advObsIcon,
                            m_advObsName, m_advObsLink),
                0, wxEXPAND | wxALL, 3);
    // The spacers and the column share the width 1 : 5 : 1, so a 700 pixel page gives the column
    // 500 with 100 on either side, as long as its contents fit.
    auto* centred = new wxBoxSizer(wxHORIZONTAL);
    centred->AddStretchSpacer(1);
    centred->Add(column, 5, wxEXPAND);
    centred->AddStretchSpacer(1);
    cash->SetSizer(centred);
    games->AddPage(cash, "Cash Games", true);
    // Starts from the database's own player setting. Without one, the default "-1" becomes -1 and
    // handleObs shows the placeholder. This has to follow observedRow, which creates the icon and
    // label that handleObs writes to.
    m_advObsId = wxAtoi(ConnectionManager::inst()->getSetting(m_database, "my_player_id", "-1"));
    handleObs();

    // Tournaments.
    auto* tny = new wxPanel(games, wxID_ANY);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    auto* tnyDate = new wxStaticBoxSizer(wxVERTICAL, tny, "Tournament Date");
    m_advTnyDate = new CtrlDatePicker(tnyDate->GetStaticBox(), wxID_ANY, false);
    tnyDate->Add(m_advTnyDate, 0, wxEXPAND | wxALL, 3);
    rows->Add(tnyDate, 0, wxEXPAND | wxALL, 3);
    addTournamentLists(tny, rows, choices, m_advTnySites, m_advTnyBuyins, m_advTnyTypes, m_filterGroup);
    rows->Add(observedRow(tny, ID_ADV_TNY_OBS, ID_ADV_TNY_PURGE, "Purge &Tournaments", m_advTnyObserved,
                          m_advTnyObsIcon, m_advTnyObsName, m_advTnyObsLink),
              0, wxEXPAND | wxALL, 3);
    tny->SetSizer(rows);
    games->AddPage(tny, "Tournaments", false);
    // Starts from the same setting as the cash page but is held separately, so changing the player
    // on one page leaves the other alone.
    m_advTnyObsId = wxAtoi(ConnectionManager::inst()->getSetting(m_database, "my_player_id", "-1"));
    handleTnyObs();
}

void WindowDialogPurgePanel::showObserved(int playerId, wxStaticBitmap* icon, wxStaticText* name)
{
    const int site = WindowDialogPlayerSearch::getSite(playerId, m_database);
    const wxString text = WindowDialogPlayerSearch::getName(playerId, m_database);
    // The site, the name and the id must all be valid; otherwise icon and name are reset together,
    // so no icon of an earlier player stays beside the placeholder. Site 3, for instance, takes
    // its icon from site_3.png.
    if (site != -1 && !text.empty() && playerId != -1) {
        icon->SetBitmap(BitmapManager::inst()->getBitmap(
            Options::getDirectory() + wxString::Format("/Data/Images/Icons/site_%d.png", site), 0));
        showInNameLabel(name, text);
    } else {
        icon->SetBitmap(wxNullBitmap);
        showInNameLabel(name, "[No Player Selected]");
    }
    // The new name may be wider or narrower than the old one, so the row is laid out again to keep
    // the icon and link beside it.
    name->GetParent()->Layout();
}

void WindowDialogPurgePanel::handleObs()
{
    showObserved(m_advObsId, m_advObsIcon, m_advObsName);
}

void WindowDialogPurgePanel::handleTnyObs()
{
    showObserved(m_advTnyObsId, m_advTnyObsIcon, m_advTnyObsName);
}

void WindowDialogPurgePanel::hlAdvObs(wxHyperlinkEvent&)
{
    const int player = WindowDialogPlayerSearch::find(this, m_database, -1, "");
    // A result of -1 means no player was picked, and the previous choice stays.
    if (player == -1)
        return;
    m_advObsId = player;
    handleObs();
}

void WindowDialogPurgePanel::hlAdvTnyObs(wxHyperlinkEvent&)
{
    const int player = WindowDialogPlayerSearch::find(this, m_database, -1, "");
    if (player == -1)
        return;
    m_advTnyObsId = player;
    handleTnyObs();
}

// Builds the query, fetches the matching ids and purges them. It returns false when it stops
// before the purge: no connection, a failed statement or query, or a declined session purge.
// Unlike purgeHighlighted it returns true even if the run had errors, so its callers then still
// refresh their lists.
bool WindowDialogPurgePanel::purgeMatches(bool sessions, const Statement& statement, bool observedOnly, int observed,
                                          const wxString& title)
{
    SmartPointer<Connection> connection = purgeConnection(false);
    if (connection.isNull())
        return false;
    if (observedOnly)
        logMessage(kSource, wxString::Format("Watching for player id: %d", observed));
    wxString sql, error;
    if (!statement(connection, sql, error)) {
        showError(vlxMessageEscape(error), "Unable to Purge", this);
        return false;
    }
    // Logged before it runs, so the log holds the statement even when the query fails.
    logMessage(kSource, "Executing: " + sql);
    Array<int> ids;
    if (!PurgeSelection::selectIds(connection, sql, ids, error)) {
        showError(vlxMessageEscape(error), "Unable to Purge", this);
        return false;
    }
    // Tournaments are not asked about here, as btnAdvTnyPurge has already done so; sessions are
    // asked about now because the notice needs the ids.
    if (sessions && !confirmSessions(connection, ids))
        return false;
    // Errors are shown first; the completion message follows in every case.
    runPurge(connection, sessions, ids, title);
    return true;
}

void WindowDialogPurgePanel::btnAdvPurge(wxCommandEvent&)
{
    // All criteria are read from the controls before the purge starts. The statement captures them
    // by reference, which is sound because purgeMatches calls it before returning.
    PurgeSelection::Cash cash;
    cash.dates = datesOf(m_advDate);
    cash.sites = tickedIds(m_advSites);
    cash.limits = tickedIds(m_advLimits);
    cash.observedOnly = m_advObserved->IsChecked();
    cash.observedPlayer = m_advObsId;
    const auto statement = [&](SmartPointer<Connection> connection, wxString& sql, wxString& error) {
        return PurgeSelection::cashSelection(connection, m_game, cash, sql, error);
    };
    if (!purgeMatches(true, statement, cash.observedOnly, m_advObsId, "Purging cash sessions..."))
        return;
    // The matches may belong to many players, so the player list is read again too, not just the
    // sessions of the one on show.
    reloadPlayers();
    showComplete();
}

void WindowDialogPurgePanel::btnAdvTnyPurge(wxCommandEvent&)
{
    if (!confirm(false))
        return;
    PurgeSelection::Tournament tn;
    tn.dates = datesOf(m_advTnyDate);
    tn.sites = tickedIds(m_advTnySites);
    // Buy-ins are passed as the texts of the ticked entries; tickedIds would return nothing for
    // this list.
    for (unsigned i = 0; i < m_advTnyBuyins->GetCount(); ++i)
        if (m_advTnyBuyins->IsChecked(i))
            tn.buyins.append(m_advTnyBuyins->GetString(i));
    tn.tableTypes = tickedIds(m_advTnyTypes);
    tn.filterSql = m_filterGroup.getSQL(m_game);
    tn.observedOnly = m_advTnyObserved->IsChecked();
    tn.observedPlayer = m_advTnyObsId;
    // Only the text of the statement is built here, with no use of the connection and no failure
    // to report, so it returns true. The signature is the one purgeMatches expects from both kinds
    // of purge.
    const auto statement = [&](SmartPointer<Connection>, wxString& sql, wxString&) {
        sql = PurgeSelection::tournamentStatement(m_game, tn);
        return true;
    };
    if (!purgeMatches(false, statement, tn.observedOnly, m_advTnyObsId, "Purging tournaments..."))
        return;
    // The lists on the Tournaments page may still show what was purged from here, so its details
    // are emptied and its grid is read again.
    m_tnyResults->clear();
    m_tnyHands->clear();
    wxString err;
    m_tournaments->reload(err, false);
    showComplete();
}
