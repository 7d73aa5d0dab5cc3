/*
 * Runs a dialog that edits the criteria and icon rules for rating a database's players, and rates
 * them in a worker thread. The constructor builds three pages, binds their events and calls
 * load(); save() writes criteria and rules back when the Close button is pressed, the game changes
 * or a rating starts. Rule edits go to the set that currentIcons() returns, with m_iconIndex and
 * m_ruleIndex marking the entry being edited. The worker puts results in a mutex-guarded queue,
 * which a 500 ms timer empties into a grid, and stopRating() ends the worker and gives the buttons
 * back.
 */
#include "Gui/Notes/WindowDialogAutoRate.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/FileChooser.h"
#include "Gui/Shell/WindowMain.h"
#include "Statistics/StatManager.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <algorithm>

namespace {

// cmbPat() compares the position of the chosen label with AutoRate::pat_between, so "Between" has
// to stand at that index. The labels must also match the texts of
// AutoRateOptions::playersAtTableString(), because load() selects the entry by its text.
const char* const g_pat_which[] = {"Greater Than or Equal To", "Less Than or Equal To", "Between"};
// These texts are data as well as labels: the selected one is stored in a rule's oper field and
// selected again by text in lstRuleChange(). Both cmbOper() and btnRuleSav() test for the literal
// "between", so changing that entry alone would break the two-value rules.
const char* const g_rop[] = {">=", ">", "<=", "<", "between"};
const char* const kStatSection = "Holdem Cash Player Statistics";

// Fixes the trailing arguments and the button labels, so callers give only text, caption, style
// and parent. The worker calls it as well, with a null parent, and may be held there until the box
// is answered; waitForThread() allows for that.
int box(const wxString& message, const wxString& caption, int style, wxWindow* parent)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// The number is both the picture's and the icon's on the rules page: icon 2 is ar_2.png. The icon
// values that come from the worker are one lower, so tmrRating() adds 1 to them before naming a
// picture.
wxString iconImage(int n)
{
    return Options::getDirectory() + wxString::Format("/Data/Images/Icons/ar_%d.png", n);
}

wxString ruleFilter()
{
    return "Auto Rate Files (*.ate)|*.ate|" + FileChooser::allFilesWildcard();
}

// Yields "2" to "10" as texts. The lists are selected by text in load(), so a stored number
// outside that range matches no entry and leaves the selection as it was.
wxArrayString playerCounts()
{
    wxArrayString counts;
    for (int n = 2; n <= 10; ++n)
        counts.Add(wxString::Format("%d", n));
    return counts;
}

} // namespace

// ---------------------------------------------------------------------------
// The worker

WindowDialogAutoRate::RateThread::RateThread(wxString database)
    : wxThread(wxTHREAD_JOINABLE), m_database(database)
{
    // The thread starts inside its own constructor, so creating the object is all btnRate() has to
    // do. If it cannot start, m_finished is set although Entry() never ran: the next timer tick
    // then sees a finished worker and cleans up, instead of waiting forever.
    if (Create() != wxTHREAD_NO_ERROR || Run() != wxTHREAD_NO_ERROR) {
        logMessage("RateThread (Error)", "Unable to start the rating of database " + m_database);
        m_finished = true;
        return;
    }
    // Tells waitForThread() that there is a thread to join; Wait() must not be called on one that
    // never ran.
    m_started = true;
}

// The worker changes the total while the dialog reads it, so the read takes the same mutex. The
// value stays 0 until the first list of players has been read, which tmrRating() takes as "not
// known yet".
int WindowDialogAutoRate::RateThread::getTotalPlayerCount()
{
    wxMutexLocker lock(m_mutex);
    return m_total;
}

int WindowDialogAutoRate::RateThread::getCurrentPlayerCount()
{
    wxMutexLocker lock(m_mutex);
    return m_count;
}

// Despite its name it hands out the oldest waiting result: run() appends at the end and this takes
// index 0, so players are shown in the order they were rated. It returns false and leaves the
// arguments untouched when the queue is empty, which lets the caller loop until then.
bool WindowDialogAutoRate::RateThread::getLastPlayerInfo(int& site, wxString& name, int& oldIcon, int& newIcon,
                                                         wxString& statistics)
{
    wxMutexLocker lock(m_mutex);
    if (m_queue.getSize() == 0)
        return false;
    const rate_info& info = m_queue.access(0);
    site = info.site;
    name = info.name;
    oldIcon = info.oldIcon;
    newIcon = info.newIcon;
    statistics = info.statistics;
    // Removed under the same lock as the copy above. The reference info points into the queue, so
    // the fields must be copied out before this line.
    m_queue.remove(0);
    return true;
}

// Catches what run() throws, so that an exception is logged and shown and the thread still reaches
// its normal end.
wxThread::ExitCode WindowDialogAutoRate::RateThread::Entry()
{
    wxThreadInitialize("WindowDialogAutoRate::RateThread");
    try {
        run();
    } catch (const std::exception& e) {
        const wxString what = wxString::FromUTF8(e.what());
        logMessage("RateThread (Error)", "Exception: " + what);
        box(vlxMessageEscape(what), "Exception During Auto Rate", wxOK | wxICON_ERROR, nullptr);
    } catch (...) {
        logMessage("RateThread (Error)", "Exception: Unknown");
        box("An unknown exception occurred.", "Exception During Auto Rate", wxOK | wxICON_ERROR, nullptr);
    }
    // Set last, after any message box has been answered, whether run() returned or threw. The
    // dialog waits for this flag before it joins and deletes the thread, so no work that needs the
    // object may follow it.
    m_finished = true;
    return 0;
}

// Rates the Holdem players first and then the Omaha players over one connection. Failing to
// connect or to list the players ends the whole run with a message, while failing to rate one
// player is noted and the run goes on.
void WindowDialogAutoRate::RateThread::run()
{
    logMessage("RateThread", "Connecting to database: " + m_database);
    wxString error;
    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnectionWait(m_database, error, "AutoRateThread", false);
    if (connection.isNull()) {
        box(vlxMessageEscape(error), "Unable to Connect to Database", wxOK | wxICON_ERROR, nullptr);
        logMessage("RateThread", "Unable to connect to database: " + error);
        return;
    }
    logMessage("RateThread", "Getting list of players from database: " + m_database);
    {
        wxMutexLocker lock(m_mutex);
        m_count = 0;
    }
    const wxString games[] = {"Holdem", "Omaha"};
    // Runs parallel to games: statement 0 reads the Holdem icon and statement 1 the Omaha icon.
    // Both leave out aliases and players without a session summary for that game, and both return
    // site, name and icon in the order the getInt() and getString() calls below expect.
    const wxString statements[] = {
        "SELECT id_site, player_name, val_icon FROM player WHERE id_player_alias=0 AND id_player in (SELECT "
        "DISTINCT holdem_table_session_summary.id_player FROM holdem_table_session_summary) ORDER BY "
        "player_name_search ASC;",
        "SELECT id_site, player_name, val_icon_omaha FROM player WHERE id_player_alias=0 AND id_player in (SELECT "
        "DISTINCT omaha_table_session_summary.id_player FROM omaha_table_session_summary) ORDER BY "
        "player_name_search ASC;"};
    wxString errors;
    for (int g = 0; g < 2; ++g) {
        const wxString& game = games[g];
        error.clear();
        SmartPointer<ResultSet> rs = connection->execute(statements[g], error);
        if (rs.isNull()) {
            box(vlxMessageEscape(error), "Unable to Find Players", wxOK | wxICON_ERROR, nullptr);
            logMessage("RateThread", "Unable to get list of players: " + error);
            return;
        }
        // The whole list is read into memory first, because the same connection is needed for the
        // rating queries below and the total must be known before the first result appears.
        Array<rate_info> players;
        while (rs->next()) {
            rate_info info;
            info.site = rs->getInt(0);
            info.name = rs->getString(1);
            info.oldIcon = rs->getInt(2);
            players.append(info);
        }
        // Lets go of the result set before ratePlayers() uses the connection.
        rs = SmartPointer<ResultSet>();
        {
            wxMutexLocker lock(m_mutex);
            // Added, not assigned, since each game contributes its own list: 300 Holdem and 120
            // Omaha players give 300 at first and 420 later. A player found in both lists counts
            // twice and is rated once for each game.
            m_total += players.getSize();
        }
        for (int p = 0; p < players.getSize(); ++p) {
            // A stop request is noticed between players, so a player whose rating has begun is
            // always finished first. That bounds how long stopRating() has to wait.
            if (stopping())
                break;
            // Pauses before each player, which leaves time to other threads and sets a lower limit
            // on the run: 1000 players take at least 10 seconds.
            wxMilliSleep(10);
            rate_info info = players.access(p);
            // ratePlayers() works on lists; it gets one player at a time here, so the answers for
            // that player are at index 0 and progress can be reported after each one.
            Array<wxString> names;
            names.append(info.name);
            Array<int> sites;
            sites.append(info.site);
            Array<wxString> details;
            Array<int> icons;
            wxString failure;
            if (!AutoRate::inst()->ratePlayers(connection, names, sites, &details, &icons, game == "Holdem",
                                               game == "Omaha", failure)) {
                // Messages are collected and shown in one box at the end, so that a run with many
                // failures does not stop for each. A player that failed is neither counted nor
                // queued.
                errors += failure + "\n";
                continue;
            }
            // Taken only after the rating is done, so the dialog is never blocked by database
            // work. It is held to the end of this pass, which makes the new count and the queued
            // result visible together.
            wxMutexLocker lock(m_mutex);
            ++m_count;
            if (icons.getSize() > 0)
                info.newIcon = icons.access(0);
            if (details.getSize() > 0)
                info.statistics = details.access(0);
            // Added after the rating, which needs the plain name. It tells apart the two rows of a
            // player rated for both games, such as "Ann (Holdem)" and "Ann (Omaha)".
            info.name += " (" + game + ")";
            m_queue.append(info);
        }
    }
    if (!errors.empty())
        box("There were errors during the auto rate process:\n\n" + vlxMessageEscape(errors), "Auto Rate Errors",
            wxOK | wxICON_ERROR, nullptr);
}

// ---------------------------------------------------------------------------
// The dialog

WindowDialogAutoRate* WindowDialogAutoRate::open(wxWindow* parent, wxString game, wxString database)
{
    auto* dialog = new WindowDialogAutoRate(parent, game, database);
    dialog->ShowModal();
    // Deleted at the next idle time: the caller may still look at it now.
    dialog->Destroy();
    return dialog;
}

// The game argument is ignored: editing starts with Holdem, which agrees with entry 0 selected in
// m_cmbGame. The pages must exist before load(), which fills their controls and calls their
// handlers directly.
WindowDialogAutoRate::WindowDialogAutoRate(wxWindow* parent, wxString, wxString database)
    : WindowDialog(parent, "Auto Rate - Database: " + database, true, true, false, true, false, false),
      m_database(database), m_game("Holdem"), m_timer(this, wxWindow::NewControlId())
{
    m_notebook = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_NO_X_BUTTON | wxFNB_NODRAG | wxFNB_VC8, "Flat Notebook");
    auto* criteria = new wxPanel(m_notebook, wxID_ANY);
    auto* rules = new wxPanel(m_notebook, wxID_ANY);
    auto* rate = new wxPanel(m_notebook, wxID_ANY);
    initCriteria(criteria);
    initRules(rules);
    initRate(rate);
    m_notebook->AddPage(criteria, "Criteria", true);
    m_notebook->AddPage(rules, "Rules", false);
    m_notebook->AddPage(rate, "Rate Players", false);

    // Command events travel up from the pages to the dialog, so they can all be bound here, by id.
    // The radio buttons and the timer are bound without an id, so any further one added to the
    // dialog would reach the same handler.
    Bind(wxEVT_BUTTON, &WindowDialogAutoRate::btnClose, this, ID_CLOSE);
    Bind(wxEVT_BUTTON, &WindowDialogAutoRate::btnRuleAdd, this, ID_RULE_ADD);
    Bind(wxEVT_BUTTON, &WindowDialogAutoRate::btnRuleDel, this, ID_RULE_DEL);
    Bind(wxEVT_BUTTON, &WindowDialogAutoRate::btnRuleSav, this, ID_RULE_SAV);
    Bind(wxEVT_BUTTON, &WindowDialogAutoRate::btnOptImport, this, ID_OPT_IMPORT);
    Bind(wxEVT_BUTTON, &WindowDialogAutoRate::btnOptExport, this, ID_OPT_EXPORT);
    Bind(wxEVT_BUTTON, &WindowDialogAutoRate::btnOptDefault, this, ID_OPT_DEFAULT);
    Bind(wxEVT_BUTTON, &WindowDialogAutoRate::btnRate, this, ID_RATE);
    Bind(wxEVT_BUTTON, &WindowDialogAutoRate::btnStop, this, ID_STOP);
    Bind(wxEVT_RADIOBUTTON, &WindowDialogAutoRate::radButton, this);
    Bind(wxEVT_CHOICE, &WindowDialogAutoRate::cmbGameType, this, ID_GAME);
    Bind(wxEVT_CHOICE, &WindowDialogAutoRate::cmbPat, this, ID_PAT);
    Bind(wxEVT_CHOICE, &WindowDialogAutoRate::cmbPriority, this, ID_PRIORITY);
    Bind(wxEVT_CHOICE, &WindowDialogAutoRate::cmbOper, this, ID_OPER);
    Bind(wxEVT_TEXT, &WindowDialogAutoRate::txtDesc, this, ID_DESC);
    Bind(wxEVT_TIMER, &WindowDialogAutoRate::tmrRating, this);

    // Runs after the bindings, so a control filled with a call that sends an event reaches its
    // handler even now; m_descLock exists to keep one of those from saving.
    load();

    m_btnClose = new wxButton(this, ID_CLOSE, "&Close");
    // Makes the Escape key act as the Close button, so leaving that way also goes through
    // btnClose() and its save().
    SetEscapeId(ID_CLOSE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 5);
    sizer->Add(m_btnClose, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
}

// The timer stops first so that no tick arrives during the teardown. A worker still present is
// then asked to stop and waited for, without the bell, while the buttons that stopRating() enables
// still exist.
WindowDialogAutoRate::~WindowDialogAutoRate()
{
    m_timer.Stop();
    if (m_thread) {
        m_thread->requestStop();
        stopRating(false);
    }
    // The views show the players' icons: they load them again.
    if (m_rated)
        if (WindowMain* main = WindowMain::get())
            main->databaseChange();
}

void WindowDialogAutoRate::initCriteria(wxPanel* page)
{
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* mine = new wxStaticBoxSizer(wxVERTICAL, page, "My Auto Rate");
    m_chkDontRateMe = new wxCheckBox(mine->GetStaticBox(), wxID_ANY, "&Don't Rate Me (this will improve performance)");
    mine->Add(m_chkDontRateMe, 0, wxALL, 5);
    left->Add(mine, 0, wxEXPAND | wxALL, 5);

    auto* hands = new wxStaticBoxSizer(wxHORIZONTAL, page, "Hands Played");
    // The controls are made children of the static box, not of the page, as wxWidgets advises for
    // controls placed inside a wxStaticBoxSizer.
    hands->Add(new wxStaticText(hands->GetStaticBox(), wxID_ANY, "Minimum Hands Required:"), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_txtMinHands = new wxTextCtrl(hands->GetStaticBox(), wxID_ANY, "1", wxDefaultPosition, wxDefaultSize, 0,
                                   wxTextValidator(wxFILTER_NUMERIC));
    hands->Add(m_txtMinHands, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    left->Add(hands, 0, wxEXPAND | wxALL, 5);

    auto* dates = new wxStaticBoxSizer(wxVERTICAL, page, "Dates Played");
    // wxRB_GROUP opens a group that the next radio button joins, so choosing one clears the other.
    // A radio button inserted between the two would join them.
    m_radAll = new wxRadioButton(dates->GetStaticBox(), wxID_ANY, "Use all hands to rate player", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP);
    m_radSince = new wxRadioButton(dates->GetStaticBox(), wxID_ANY, "Only rate based off hands played since:");
    m_dateSince = new wxDatePickerCtrl(dates->GetStaticBox(), wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                       wxDefaultSize, wxDP_DROPDOWN);
    m_radAll->SetValue(true);
    dates->Add(m_radAll, 0, wxALL, 5);
    auto* since = new wxBoxSizer(wxHORIZONTAL);
    since->Add(m_radSince, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    since->Add(m_dateSince, 0, wxALIGN_CENTER_VERTICAL);
    dates->Add(since, 0, wxALL, 5);
    left->Add(dates, 0, wxEXPAND | wxALL, 5);

    auto* table = new wxStaticBoxSizer(wxHORIZONTAL, page, "Players at Table");
    wxWindow* tableBox = table->GetStaticBox();
    wxArrayString which;
    for (const char* label : g_pat_which)
        which.Add(label);
    m_cmbPatWhich = new wxChoice(tableBox, ID_PAT, wxDefaultPosition, wxDefaultSize, which);
    m_cmbPatMin = new wxChoice(tableBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, playerCounts());
    m_cmbPatMax = new wxChoice(tableBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, playerCounts());
    m_cmbPatWhich->SetSelection(0);
    m_cmbPatMin->SetStringSelection("2");
    m_cmbPatMax->SetStringSelection("10");
    table->Add(new wxStaticText(tableBox, wxID_ANY, "Only use hands with:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    table->Add(m_cmbPatWhich, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    table->Add(m_cmbPatMin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    table->Add(new wxStaticText(tableBox, wxID_ANY, "and"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    table->Add(m_cmbPatMax, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    table->Add(new wxStaticText(tableBox, wxID_ANY, "players at the table"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    left->Add(table, 0, wxEXPAND | wxALL, 5);

    auto* imports = new wxStaticBoxSizer(wxHORIZONTAL, page, "Auto Rate During Imports");
    m_chkAutoImport = new wxCheckBox(imports->GetStaticBox(), wxID_ANY, "During &Auto Import");
    m_chkManualImport = new wxCheckBox(imports->GetStaticBox(), wxID_ANY, "After &Manual Import");
    imports->Add(m_chkAutoImport, 0, wxALL, 5);
    imports->Add(m_chkManualImport, 0, wxALL, 5);
    left->Add(imports, 0, wxEXPAND | wxALL, 5);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* limits = new wxStaticBoxSizer(wxVERTICAL, page, "Use Only Hands From Selected Limits");
    // Row i of the check list stands for m_limitItems entry i. load() and save() rely on that
    // match, so the list must not be sorted or filtered on its own.
    m_limitItems = AutoRateEditing::limitItems();
    wxArrayString texts;
    for (int i = 0; i < m_limitItems.getSize(); ++i)
        texts.Add(m_limitItems.access(i).text);
    m_lstLimits = new wxCheckListBox(limits->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(-1, 150), texts);
    limits->Add(m_lstLimits, 1, wxEXPAND | wxALL, 5);
    limits->Add(new wxStaticText(limits->GetStaticBox(), wxID_ANY, "Clear all to use all"), 0,
                wxLEFT | wxRIGHT | wxBOTTOM, 5);
    right->Add(limits, 1, wxEXPAND | wxALL, 5);
    auto* tournaments = new wxStaticBoxSizer(wxVERTICAL, page, "Tournaments");
    tournaments->Add(new wxStaticText(tournaments->GetStaticBox(), wxID_ANY,
                                      "Due to the dynamics involved in tournament play\n(increasing blinds and "
                                      "decreasing number\nof players at the table), auto rate does not\ntake "
                                      "tournament hands into consideration."),
                     0, wxALL, 5);
    right->Add(tournaments, 0, wxEXPAND | wxALL, 5);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 4, wxEXPAND);
    columns->Add(right, 3, wxEXPAND);
    page->SetSizer(columns);

    // Puts the date and the upper player count into the state that fits the initial choices. The
    // handlers ignore their event, so an empty one will do; load() repeats this, because setting
    // controls from code does not send these events.
    wxCommandEvent none;
    radButton(none);
    cmbPat(none);
}

// Builds the page, then fills the grid from the icon pictures on disk and the statistics list from
// StatManager. The rules themselves arrive later, through load().
void WindowDialogAutoRate::initRules(wxPanel* page)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(page, wxID_ANY, "Game:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxArrayString games;
    games.Add("Holdem");
    games.Add("Omaha");
    m_cmbGame = new wxChoice(page, ID_GAME, wxDefaultPosition, wxDefaultSize, games);
    m_cmbGame->SetSelection(0);
    top->Add(m_cmbGame, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* iconsBox = new wxStaticBoxSizer(wxVERTICAL, page, "Icons");
    m_lstIcons = new ReportCtrl(iconsBox->GetStaticBox(), "Auto-Rate Icons", wxID_ANY);
    m_lstIcons->allowRowHighlight(true);
    // Priorities sort as numbers so that 10 follows 9.
    m_lstIcons->addColumn("Icon", "Player Icon", 50, SORT_TYPE_NUMBER, ALIGN_LEFT, ALIGN_CENTER);
    m_lstIcons->addColumn("Description", "Icon Description", 120, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstIcons->addColumn("Priority", "Determines order of rules application", 50, SORT_TYPE_NUMBER, ALIGN_LEFT,
                          ALIGN_CENTER);
    // The descriptions are longer than the first width; the priority's
    // title, sorted, needs room for the sort mark beside it.
    m_lstIcons->setColumnFits(1, true);
    m_lstIcons->setColumnFits(2, true);
    m_lstIcons->SetMinSize(wxSize(230, 300));
    iconsBox->Add(m_lstIcons, 1, wxEXPAND | wxALL, 5);

    auto* details = new wxStaticBoxSizer(wxHORIZONTAL, page, "Icon Details");
    wxWindow* detailsBox = details->GetStaticBox();
    m_bmpIcon = new wxStaticBitmap(detailsBox, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(16, 16));
    m_txtDesc = new wxTextCtrl(detailsBox, ID_DESC);
    m_cmbPriority = new wxChoice(detailsBox, ID_PRIORITY);
    details->Add(m_bmpIcon, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    details->Add(new wxStaticText(detailsBox, wxID_ANY, "Description:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    details->Add(m_txtDesc, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    details->Add(new wxStaticText(detailsBox, wxID_ANY, "Priority:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    details->Add(m_cmbPriority, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* rulesBox = new wxStaticBoxSizer(wxVERTICAL, page, "Rules");
    m_lstRules = new ReportCtrl(rulesBox->GetStaticBox(), "Rules", wxID_ANY);
    m_lstRules->allowRowHighlight(true);
    m_lstRules->addColumn("Statistic", "Statistic to Evaluate", 120, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstRules->addColumn("Operator", "Operation to Perform on Statistic", 90, SORT_TYPE_TEXT, ALIGN_LEFT,
                          ALIGN_CENTER);
    m_lstRules->addColumn("Value", "Value to Check Against", 120, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstRules->SetMinSize(wxSize(340, 120));
    rulesBox->Add(m_lstRules, 1, wxEXPAND | wxALL, 5);

    auto* selected = new wxStaticBoxSizer(wxVERTICAL, page, "Selected Rule");
    wxWindow* selectedBox = selected->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    // Sorted by its visible text, so an entry's position says nothing about the statistic. Each
    // entry carries its index into m_statNames as client data instead.
    m_cmbStat = new wxChoice(selectedBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    m_cmbStat->SetMinSize(wxSize(200, -1));
    wxArrayString operators;
    for (const char* op : g_rop)
        operators.Add(op);
    m_cmbOper = new wxChoice(selectedBox, ID_OPER, wxDefaultPosition, wxDefaultSize, operators);
    m_cmbOper->SetSelection(0);
    m_txtValue = new wxTextCtrl(selectedBox, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                                wxTextValidator(wxFILTER_NUMERIC));
    m_txtValue2 = new wxTextCtrl(selectedBox, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                                 wxTextValidator(wxFILTER_NUMERIC));
    // Halves the natural width, so that both value boxes fit on one line with the operator.
    for (wxTextCtrl* value : {m_txtValue, m_txtValue2})
        value->SetMinSize(wxSize(value->GetBestSize().GetWidth() / 2, -1));
    grid->Add(new wxStaticText(selectedBox, wxID_ANY, "Statistic:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_cmbStat, 1, wxEXPAND);
    grid->Add(new wxStaticText(selectedBox, wxID_ANY, "Operator:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* operRow = new wxBoxSizer(wxHORIZONTAL);
    operRow->Add(m_cmbOper, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    operRow->Add(new wxStaticText(selectedBox, wxID_ANY, "Value:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    operRow->Add(m_txtValue, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    operRow->Add(new wxStaticText(selectedBox, wxID_ANY, "and"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    operRow->Add(m_txtValue2, 1, wxALIGN_CENTER_VERTICAL);
    grid->Add(operRow, 1, wxEXPAND);
    selected->Add(grid, 0, wxEXPAND | wxALL, 5);
    selected->AddSpacer(10);
    auto* ruleButtons = new wxBoxSizer(wxHORIZONTAL);
    const wxString icons = Options::getDirectory() + "/Data/Images/Icons/";
    // One row of the table below. A null disabled image means that the button gets no picture of
    // its own for that state, and the other images are file names inside the icons folder.
    struct PictureButton
    {
        int id;
        const char* image;
        const char* disabled;
        const char* tip;
    };
    const PictureButton pictures[] = {{ID_RULE_ADD, "sml_add.png", nullptr, "Add New Rule"},
                                      {ID_RULE_DEL, "sml_del.png", "sml_del_disabled.png", "Delete This Rule"},
                                      {ID_RULE_SAV, "sml_disk.png", "sml_disk_disabled.png", "Save This Rule"}};
    for (const PictureButton& picture : pictures) {
        const wxBitmap image = BitmapManager::inst()->getBitmap(icons + picture.image);
        auto* button = new wxBitmapButton(selectedBox, picture.id, image, wxDefaultPosition, wxDefaultSize,
                                          wxBU_EXACTFIT | wxBORDER_NONE);
        if (picture.disabled)
            button->SetBitmapDisabled(BitmapManager::inst()->getBitmap(icons + picture.disabled));
        // Close around the image, but never smaller than the theme needs to
        // show it whole.
        if (image.IsOk())
            button->SetMinSize(wxSize(std::max(image.GetWidth() + 2, button->GetBestSize().GetWidth()),
                                      std::max(image.GetHeight() + 2, button->GetBestSize().GetHeight())));
        button->SetToolTip(picture.tip);
        ruleButtons->Add(button, 0, wxRIGHT, 5);
    }
    selected->Add(ruleButtons, 0, wxLEFT | wxBOTTOM, 5);

    auto* options = new wxStaticBoxSizer(wxHORIZONTAL, page, "Options");
    options->Add(new wxButton(options->GetStaticBox(), ID_OPT_IMPORT, "&Import Rules"), 1, wxALL, 5);
    options->Add(new wxButton(options->GetStaticBox(), ID_OPT_EXPORT, "&Export Rules"), 1, wxALL, 5);
    options->Add(new wxButton(options->GetStaticBox(), ID_OPT_DEFAULT, "Use &Defaults"), 1, wxALL, 5);

    auto* rightColumn = new wxBoxSizer(wxVERTICAL);
    rightColumn->Add(details, 0, wxEXPAND | wxBOTTOM, 5);
    rightColumn->Add(rulesBox, 1, wxEXPAND | wxBOTTOM, 5);
    rightColumn->Add(selected, 0, wxEXPAND | wxBOTTOM, 5);
    rightColumn->Add(options, 0, wxEXPAND);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(iconsBox, 1, wxEXPAND | wxRIGHT, 5);
    body->Add(rightColumn, 2, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxALL, 5);
    sizer->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    page->SetSizer(sizer);

    // One row per icon picture, from 2 up to the first one missing.
    for (int n = 2; wxFileName::FileExists(iconImage(n)); ++n) {
        m_lstIcons->addRow(n);
        m_lstIcons->setData(n, 0, wxString::Format("{IMG:Icons/ar_%d.png}", n), wxString::Format("%d", n));
        m_lstIcons->setData(n, 1, AutoRateOptions::iconDescription(m_database, n));
        m_lstIcons->setData(n, 2, wxString::Format("%d", AutoRateOptions::iconPriority(m_database, n)));
        m_cmbPriority->Append(wxString::Format("%d", n - 1));
    }
    // Measured once the dialog is up: the grid does not measure its texts
    // before it is shown.
    CallAfter([this] { m_lstIcons->fitColumns(); });
    m_lstIcons->sort(2, true, false);

    // Connected only after the rows are filled and sorted, so the handlers do not run while the
    // icon sets are still empty.
    m_slots += m_lstIcons->sigRowChanged.connect(this, &WindowDialogAutoRate::lstIconChange);
    m_slots += m_lstRules->sigRowChanged.connect(this, &WindowDialogAutoRate::lstRuleChange);

    StatManager* stats = StatManager::inst();
    const Array<wxString> names = stats->getStats(kStatSection);
    for (int i = 0; i < names.getSize(); ++i) {
        const wxString& name = names.access(i);
        // Leaves out names that begin with an underscore and statistics with a group-by column;
        // they cannot be chosen for a rule.
        if (name.StartsWith("_") || stats->hasGroupByColumn(kStatSection, name))
            continue;
        // The title falls back to the name and the description to the title, so an entry is never
        // blank as long as the statistic has a name.
        wxString title = stats->getStatTitle(kStatSection, name);
        if (title.empty())
            title = name;
        wxString desc = stats->getStatDesc(kStatSection, name);
        if (desc.empty())
            desc = title;
        // Taken before the appends, so k is the index the new entry gets in the three parallel
        // arrays. These must grow together: after 5 statistics the next one has k = 5 in each,
        // wherever the sorted list puts its text.
        const int k = m_statNames.getSize();
        m_statNames.append(name);
        m_statTitles.append(title);
        m_statDescs.append(desc);
        m_cmbStat->Append(desc, reinterpret_cast<void*>(static_cast<wxIntPtr>(k)));
    }
}

// Builds the page that tmrRating() fills. Stop begins disabled, and it and Rate swap states
// through btnRate() and stopRating().
void WindowDialogAutoRate::initRate(wxPanel* page)
{
    auto* players = new wxStaticBoxSizer(wxVERTICAL, page, "Players Ratings");
    m_lstRated = new ReportCtrl(players->GetStaticBox(), "AutoRate-RatedPlayers", wxID_ANY);
    m_lstRated->allowRowHighlight(true);
    m_lstRated->addColumn("Site", "Site Player Belongs To", 40, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstRated->addColumn("Player", "Player Name", 150, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstRated->addColumn("Old", "Old Auto-Rate Icon", 50, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstRated->addColumn("New", "New Auto-Rate Icon", 50, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstRated->addColumn("Statistics Used", "Values of the statistics used to rate player", 300, SORT_TYPE_TEXT,
                          ALIGN_LEFT, ALIGN_CENTER);
    m_lstRated->SetMinSize(wxSize(600, 300));
    players->Add(m_lstRated, 1, wxEXPAND | wxALL, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_btnRate = new wxButton(page, ID_RATE, "&Rate Players");
    m_btnStop = new wxButton(page, ID_STOP, "&Stop");
    m_btnStop->Disable();
    // A range of 0 stands for "total not known yet"; tmrRating() sets the real one.
    m_gauge = new wxGauge(page, wxID_ANY, 0, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    row->Add(m_btnRate, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(m_btnStop, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(m_gauge, 1, wxALIGN_CENTER_VERTICAL);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(players, 1, wxEXPAND | wxALL, 5);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    page->SetSizer(sizer);
}

// ---------------------------------------------------------------------------
// Criteria, loading and saving

void WindowDialogAutoRate::load()
{
    m_chkDontRateMe->SetValue(AutoRateOptions::dontRateMe(m_database));
    // ChangeValue() sets the text without sending a text event, unlike SetValue().
    m_txtMinHands->ChangeValue(wxString::Format("%d", AutoRateOptions::minHands(m_database)));
    m_radAll->SetValue(AutoRateOptions::handsUseAll(m_database));
    if (AutoRateOptions::handsUseSince(m_database))
        m_radSince->SetValue(true);
    const wxDateTime since = AutoRateOptions::handsUseSinceDate(m_database);
    // A date that was never set or is invalid leaves the picker as it is, since it cannot show
    // one.
    if (since.IsValid())
        m_dateSince->SetValue(since);
    m_cmbPatWhich->SetStringSelection(
        AutoRateOptions::playersAtTableString(AutoRateOptions::playersAtTableWhich(m_database)));
    m_cmbPatMin->SetStringSelection(wxString::Format("%d", AutoRateOptions::playersAtTableMin(m_database)));
    m_cmbPatMax->SetStringSelection(wxString::Format("%d", AutoRateOptions::playersAtTableMax(m_database)));
    m_chkAutoImport->SetValue(AutoRateOptions::autoRateAutoImport(m_database));
    m_chkManualImport->SetValue(AutoRateOptions::autoRateManualImport(m_database));

    // One list serves both games: checkedItems() turns the two stored limit lists into a tick for
    // each row, and checkedLimits() in save() splits the ticks again. The loop stops at the
    // shorter of the two lengths, so a mismatch cannot index past the list.
    const Array<bool> checked = AutoRateEditing::checkedItems(
        m_limitItems, AutoRateOptions::limits(m_database, "Holdem"), AutoRateOptions::limits(m_database, "Omaha"));
    for (int i = 0; i < checked.getSize() && i < static_cast<int>(m_lstLimits->GetCount()); ++i)
        if (checked.access(i))
            m_lstLimits->Check(i, true);

    // An empty text asks loadRules() for the stored rules of m_game instead of an import.
    loadRules(wxString());

    wxCommandEvent none;
    radButton(none);
    cmbPat(none);
    if (m_lstIcons->getRowCount() > 0)
        m_lstIcons->setActiveRow(0, true, false, true);
}

// Writes all criteria and both icon sets, not just the page or game on view. Descriptions and
// priorities do not wait for it: changeDesc() and changePriority() store them at once.
void WindowDialogAutoRate::save()
{
    Array<bool> checked;
    for (unsigned i = 0; i < m_lstLimits->GetCount(); ++i)
        checked.append(m_lstLimits->IsChecked(i));
    Array<int> holdem, omaha;
    AutoRateEditing::checkedLimits(m_limitItems, checked, holdem, omaha);

    AutoRateOptions::dontRateMe(m_database, m_chkDontRateMe->GetValue());
    AutoRateOptions::minHands(m_database, wxGetAsInt(m_txtMinHands->GetValue(), 10, 0));
    AutoRateOptions::handsUseAll(m_database, m_radAll->GetValue());
    AutoRateOptions::handsUseSince(m_database, m_radSince->GetValue());
    AutoRateOptions::handsUseSinceDate(m_database, m_dateSince->GetValue());
    AutoRateOptions::playersAtTableWhich(m_database,
                                         AutoRateOptions::playersAtTableEnum(m_cmbPatWhich->GetStringSelection()));
    AutoRateOptions::playersAtTableMin(m_database, wxGetAsInt(m_cmbPatMin->GetStringSelection(), 10, 2));
    AutoRateOptions::playersAtTableMax(m_database, wxGetAsInt(m_cmbPatMax->GetStringSelection(), 10, 10));
    AutoRateOptions::autoRateAutoImport(m_database, m_chkAutoImport->GetValue());
    AutoRateOptions::autoRateManualImport(m_database, m_chkManualImport->GetValue());
    AutoRateOptions::limits(m_database, "Holdem", holdem);
    AutoRateOptions::limits(m_database, "Omaha", omaha);

    saveRules();
}

// The date matters only with the "since" choice, so it is disabled otherwise. Its value is kept
// and still saved.
void WindowDialogAutoRate::radButton(wxCommandEvent&)
{
    m_dateSince->Enable(m_radSince->GetValue());
}

void WindowDialogAutoRate::cmbPat(wxCommandEvent&)
{
    const wxString label = m_cmbPatWhich->GetStringSelection();
    // The upper count applies to "Between" alone. With "Greater Than or Equal To" the index is 0
    // and the list is disabled, though its value stays and is saved with the rest.
    for (int i = 0; i < 3; ++i)
        if (label == g_pat_which[i])
            m_cmbPatMax->Enable(i == AutoRate::pat_between);
}

// Saves before anything else because load() reads the new game's rules from storage; without that,
// edits would be lost when the user comes back to the first game. The last call shows the first
// icon of the new set and moves m_iconIndex to it.
void WindowDialogAutoRate::cmbGameType(wxCommandEvent&)
{
    save();
    m_game = m_cmbGame->GetStringSelection();
    load();
    lstIconChange(0);
}

// Saves first, then ends the modal loop that open() is waiting in. The other branch serves a
// dialog that was shown without ShowModal().
void WindowDialogAutoRate::btnClose(wxCommandEvent&)
{
    save();
    if (IsModal())
        EndModal(ID_CLOSE);
    else
        Close();
}

bool WindowDialogAutoRate::canClose(wxString& message, wxString& caption)
{
    // btnRate() starts the timer and stopRating() stops it, so a running timer doubles as the sign
    // that a rating is under way.
    if (m_timer.IsRunning()) {
        message = "You cannot close this window while players are being rated";
        caption = "Cannot Close Window";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Rules page

int WindowDialogAutoRate::iconOfRow(int row)
{
    return wxGetAsInt(m_lstIcons->getSortDataIndex(row, 0), 10, 0);
}

// Returns the icon's present position, or -1 when it has no row, as happens when a rule set names
// an icon without a picture.
int WindowDialogAutoRate::rowOfIcon(int icon)
{
    for (int i = 0; i < m_lstIcons->getRowCount(); ++i)
        if (iconOfRow(i) == icon)
            return i;
    return -1;
}

// Shows an icon's details and makes it the one being edited. A row outside the grid is ignored, so
// callers may pass getActiveRow() without checking it.
void WindowDialogAutoRate::lstIconChange(int row)
{
    if (row < 0 || row >= m_lstIcons->getRowCount())
        return;
    const int icon = iconOfRow(row);
    if (wxFileName::FileExists(iconImage(icon))) {
        m_bmpIcon->SetBitmap(BitmapManager::inst()->getBitmap(iconImage(icon)));
        m_bmpIcon->GetParent()->Layout();
    }
    // Written only when it differs: the row is shown again while the box is
    // being typed in (a priority change re-sorts the grid), and rewriting
    // it would move the caret.
    const wxString description = m_lstIcons->getDataIndex(row, 1);
    if (m_txtDesc->GetValue() != description) {
        // SetValue() sends a text event, which would make txtDesc() call saveIcon() while the
        // priority box still shows the previous icon's number. With 1 in the box and an icon of
        // priority 4 arriving, that icon would be moved to 1. The lock holds for just this call.
        m_descLock = true;
        m_txtDesc->SetValue(description);
        m_descLock = false;
    }
    m_cmbPriority->SetStringSelection(m_lstIcons->getDataIndex(row, 2));
    Array<AutoRate::icon_info>& icons = currentIcons();
    for (int i = 0; i < icons.getSize(); ++i)
        if (icons.access(i).icon == icon) {
            // The index into the icon set differs from the grid row, because the grid is sorted by
            // priority. The rule selection is dropped before the list is rebuilt, as it belonged
            // to the icon shown before.
            m_iconIndex = i;
            m_ruleIndex = -1;
            loadRulesForIcon(m_iconIndex);
        }
}

// Rebuilds the rule list from the set in memory, using the rule's index as row id. An index
// outside the set leaves the list untouched.
void WindowDialogAutoRate::loadRulesForIcon(int index)
{
    Array<AutoRate::icon_info>& icons = currentIcons();
    if (icons.getSize() == 0 || index < 0 || index >= icons.getSize())
        return;
    const Array<AutoRate::rule_info>& rules = icons.access(index).rules;
    m_lstRules->clear();
    for (int r = 0; r < rules.getSize(); ++r) {
        const AutoRate::rule_info& rule = rules.access(r);
        m_lstRules->addRow(r);
        m_lstRules->setData(r, 0, rule.statistic);
        m_lstRules->setData(r, 1, rule.oper);
        // A second value marks a range: 20 and 30 are shown as "20 and 30", a lone 20 as "20".
        m_lstRules->setData(r, 2, rule.value2.empty() ? rule.value : rule.value + " and " + rule.value2);
    }
    // Selects the edited rule again, since clear() dropped the selection. Callers that want none
    // set m_ruleIndex to -1 beforehand.
    if (m_ruleIndex >= 0)
        m_lstRules->setActiveRow(m_ruleIndex, true, false, true);
    m_lstRules->Refresh();
    wxCommandEvent none;
    cmbOper(none);
}

// Copies the chosen rule into the edit controls and notes its index, which turns the next save
// into a replacement. A row of -1 returns early and keeps the old index, so code that clears the
// selection must reset m_ruleIndex itself.
void WindowDialogAutoRate::lstRuleChange(int row)
{
    Array<AutoRate::icon_info>& icons = currentIcons();
    if (m_iconIndex < 0 || m_iconIndex >= icons.getSize())
        return;
    const Array<AutoRate::rule_info>& rules = icons.access(m_iconIndex).rules;
    if (row < 0 || row >= rules.getSize())
        return;
    m_ruleIndex = row;
    const AutoRate::rule_info& rule = rules.access(row);
    // The rule holds the statistic's name but the list shows descriptions, so the name is
    // translated through the parallel arrays.
    for (int k = 0; k < m_statNames.getSize(); ++k)
        if (m_statNames.access(k) == rule.statistic) {
            m_cmbStat->SetStringSelection(m_statDescs.access(k));
            break;
        }
    m_cmbOper->SetStringSelection(rule.oper);
    m_txtValue->ChangeValue(rule.value);
    m_txtValue2->ChangeValue(rule.value2);
    wxCommandEvent none;
    // Comes after the operator and values are set: cmbOper() reads the operator and empties the
    // second value unless it is "between".
    cmbOper(none);
}

void WindowDialogAutoRate::cmbOper(wxCommandEvent&)
{
    const bool between = m_cmbOper->GetStringSelection() == "between";
    if (!between)
        m_txtValue2->ChangeValue(wxString());
    m_txtValue2->Enable(between);
}

// Stores the edit controls as a rule: it replaces the selected one, or appends when none is
// selected. Input that cannot be stored rings the bell and changes nothing. The result stays in
// memory until save().
void WindowDialogAutoRate::btnRuleSav(wxCommandEvent&)
{
    // The list is sorted, so the index into m_statNames comes from the client data. No selection
    // becomes -1 and is refused below.
    const int selection = m_cmbStat->GetSelection();
    const int k = selection == wxNOT_FOUND
                      ? -1
                      : static_cast<int>(reinterpret_cast<wxIntPtr>(m_cmbStat->GetClientData(selection)));
    if (k < 0 || k >= m_statNames.getSize()) {
        vlxBell();
        return;
    }
    AutoRate::rule_info rule;
    rule.statistic = m_statNames.access(k);
    rule.oper = m_cmbOper->GetStringSelection();
    rule.value = m_txtValue->GetValue();
    rule.value2 = m_txtValue2->GetValue();
    // A comma or a double quote would break the stored rule text.
    if (rule.statistic.empty() || rule.value.empty() || (rule.oper == "between" && rule.value2.empty()) ||
        !AutoRateEditing::ruleFieldAllowed(rule.statistic) || !AutoRateEditing::ruleFieldAllowed(rule.value) ||
        !AutoRateEditing::ruleFieldAllowed(rule.value2)) {
        vlxBell();
        return;
    }
    if (rule.oper != "between")
        rule.value2.clear();
    Array<AutoRate::icon_info>& icons = currentIcons();
    if (m_iconIndex < 0 || m_iconIndex >= icons.getSize()) {
        vlxBell();
        return;
    }
    Array<AutoRate::rule_info>& rules = icons.access(m_iconIndex).rules;
    // With 3 rules and no selection, m_ruleIndex becomes 3 before the append, which is exactly
    // where the new rule lands. With index 1 selected, rule 1 is overwritten and keeps its place.
    if (m_ruleIndex < 0 || m_ruleIndex >= rules.getSize()) {
        m_ruleIndex = rules.getSize();
        rules.append(rule);
    } else {
        rules.access(m_ruleIndex) = rule;
    }
    loadRulesForIcon(m_iconIndex);
    m_txtValue->ChangeValue(wxString());
    m_txtValue2->ChangeValue(wxString());
    m_lstRules->setActiveRow(-1);
    m_lstRules->Refresh();
    // Clearing the row does not reset this, as lstRuleChange() ignores -1. Left set, it would make
    // the next save overwrite the rule just stored.
    m_ruleIndex = -1;
}

void WindowDialogAutoRate::btnRuleAdd(wxCommandEvent& event)
{
    // Always a new rule: the selected one is left as it is.
    m_ruleIndex = -1;
    btnRuleSav(event);
}

// Removes the selected rule from the set in memory. With no valid selection it just empties the
// edit boxes and the highlight.
void WindowDialogAutoRate::btnRuleDel(wxCommandEvent&)
{
    Array<AutoRate::icon_info>& icons = currentIcons();
    if (m_ruleIndex < 0 || m_iconIndex < 0 || m_iconIndex >= icons.getSize() ||
        m_ruleIndex >= icons.access(m_iconIndex).rules.getSize()) {
        m_ruleIndex = -1;
        m_txtValue->ChangeValue(wxString());
        m_txtValue2->ChangeValue(wxString());
        m_lstRules->setActiveRow(-1);
        m_lstRules->Refresh();
        return;
    }
    icons.access(m_iconIndex).rules.remove(m_ruleIndex);
    // Reset before the list is rebuilt, because loadRulesForIcon() would otherwise activate this
    // index. After the last of 3 rules is removed, index 2 no longer exists.
    m_ruleIndex = -1;
    loadRulesForIcon(m_iconIndex);
}

void WindowDialogAutoRate::txtDesc(wxCommandEvent&)
{
    // Saves on each keystroke the user makes, but not when lstIconChange() fills the box.
    if (!m_descLock)
        saveIcon();
}

void WindowDialogAutoRate::cmbPriority(wxCommandEvent&)
{
    saveIcon();
}

void WindowDialogAutoRate::saveIcon()
{
    const int row = m_lstIcons->getActiveRow();
    if (row < 0 || row >= m_lstIcons->getRowCount())
        return;
    // Fetched once, before the changes: changePriority() sorts the grid, after which row may hold
    // another icon. Both calls below therefore take the icon number and find the row again.
    const int icon = iconOfRow(row);
    changeDesc(icon, m_txtDesc->GetValue());
    changePriority(icon, wxGetAsInt(m_cmbPriority->GetStringSelection(), 10, 0));
    m_lstIcons->Refresh();
}

// Keeps three copies in step: the stored option, the grid and the icon set in memory. The option
// is written even if the icon has no row.
void WindowDialogAutoRate::changeDesc(int icon, wxString text)
{
    AutoRateOptions::iconDescription(m_database, icon, text);
    const int row = rowOfIcon(icon);
    if (row >= 0) {
        m_lstIcons->setDataIndex(row, 1, text);
        m_lstIcons->fitColumns();
    }
    Array<AutoRate::icon_info>& icons = currentIcons();
    for (int i = 0; i < icons.getSize(); ++i)
        if (icons.access(i).icon == icon) {
            icons.access(i).description = text;
            break;
        }
}

// Gives one icon a new priority and renumbers the others to match, in the grid, the icon set and
// the stored options. An icon without a row is left alone.
void WindowDialogAutoRate::changePriority(int icon, int priority)
{
    const int row = rowOfIcon(icon);
    if (row < 0)
        return;
    Array<int> shown;
    for (int i = 0; i < m_lstIcons->getRowCount(); ++i)
        shown.append(wxGetAsInt(m_lstIcons->getDataIndex(i, 2), 10, 0));
    // saveIcon() comes here for each typed character of a description; leaving when the priority
    // is unchanged avoids renumbering, storing and sorting every time.
    if (m_lstIcons->getDataIndex(row, 2) == wxString::Format("%d", priority))
        return;
    const Array<int> renumbered = AutoRateEditing::renumberPriorities(shown, row, priority);
    Array<AutoRate::icon_info>& icons = currentIcons();
    // renumbered is indexed by the row positions that shown was read from, so the rows must not
    // move during this loop. That is why the sort waits until all of them are written.
    for (int i = 0; i < m_lstIcons->getRowCount(); ++i) {
        const int n = iconOfRow(i);
        const int p = renumbered.access(i);
        m_lstIcons->setDataIndex(i, 2, wxString::Format("%d", p));
        for (int k = 0; k < icons.getSize(); ++k)
            if (icons.access(k).icon == n) {
                icons.access(k).priority = p;
                break;
            }
        AutoRateOptions::iconPriority(m_database, n, p);
    }
    m_lstIcons->sort(2, true, false);
}

// The text decides the source: a non-empty one is imported into the current set, an empty one
// loads the stored rules of m_game. Either way the grid is brought in line afterwards.
void WindowDialogAutoRate::loadRules(wxString text)
{
    Array<AutoRate::icon_info>& icons = currentIcons();
    if (!text.empty())
        AutoRate::inst()->importRules(icons, text);
    else
        AutoRate::inst()->load(m_database, icons, m_game);
    applyRuleSet();
}

// Carries the descriptions and priorities of the current set over to the grid and the stored
// options. It must follow any replacement of the set, or the grid would go on showing the old
// values.
void WindowDialogAutoRate::applyRuleSet()
{
    Array<AutoRate::icon_info>& icons = currentIcons();
    for (int i = 0; i < icons.getSize(); ++i)
        changeDesc(icons.access(i).icon, icons.access(i).description);
    // Copied first because each changePriority() call below may rewrite the priorities of the
    // whole set. Reading them from icons during the loop would use values already renumbered.
    Array<int> numbers, priorities;
    for (int i = 0; i < icons.getSize(); ++i) {
        numbers.append(icons.access(i).icon);
        priorities.append(icons.access(i).priority);
    }
    // Applies priorities in rising order, so the first places are settled first. Icons 2, 3 and 4
    // with priorities 3, 1 and 2 give the calls (3, 1), (4, 2) and (2, 3). Where two icons share a
    // priority the first one found is used, and values outside 1 to 14 are passed over.
    for (int j = 1; j <= 14; ++j)
        for (int i = 0; i < priorities.getSize(); ++i)
            if (priorities.access(i) == j) {
                changePriority(numbers.access(i), j);
                break;
            }
}

void WindowDialogAutoRate::saveRules()
{
    // An empty set is skipped, so a game whose rules have not been loaded keeps what is stored for
    // it.
    if (m_holdemIcons.getSize() > 0)
        AutoRate::inst()->save(m_database, m_holdemIcons, "Holdem");
    if (m_omahaIcons.getSize() > 0)
        AutoRate::inst()->save(m_database, m_omahaIcons, "Omaha");
}

// Replaces the current game's set with the built-in rules after a confirmation. Descriptions and
// priorities are stored straight away by applyRuleSet().
void WindowDialogAutoRate::btnOptDefault(wxCommandEvent&)
{
    if (box("Setting the default Auto Rate rules will overwrite the current rules and they cannot be "
            "recovered.\n\nAre you sure you want to do this?",
            "Import Rules?", wxYES_NO | wxICON_WARNING, this) != wxYES)
        return;
    wxBusyCursor busy;
    lstIconChange(m_lstIcons->getActiveRow());
    loadRules(AutoRate::defaultRules());
    // Refreshes the details and the rule list, which still show the replaced set. The sort may
    // also have put another icon in the active row.
    lstIconChange(m_lstIcons->getActiveRow());
}

void WindowDialogAutoRate::btnOptExport(wxCommandEvent&)
{
    wxString path;
    if (!FileChooser::inst()->chooseSaveFile(this, "Choose File to Save", Options::getDirectory(), "AutoRateVL3.ate",
                                             ruleFilter(), path))
        return;
    wxString error;
    bool ok;
    {
        wxBusyCursor busy;
        // Exports the set in memory for the game on view, including edits that have not been saved
        // yet.
        ok = AutoRateEditing::exportRulesFile(path, currentIcons(), error);
    }
    // Outside the block above, so the busy cursor is gone before the box appears.
    if (!ok)
        box(vlxMessageEscape(error), "Unable to Export Rules", wxOK | wxICON_ERROR, this);
}

void WindowDialogAutoRate::btnOptImport(wxCommandEvent&)
{
    wxString path;
    if (!FileChooser::inst()->chooseFile(this, "Choose File to Import", Options::getDirectory(), wxString(),
                                         ruleFilter(), path))
        return;
    if (box("Importing Auto Rate rules will overwrite the current rules and they cannot be recovered.\n\nAre you "
            "sure you want to import these rules?",
            "Import Rules?", wxYES_NO | wxICON_WARNING, this) != wxYES)
        return;
    wxString error;
    bool ok;
    {
        wxBusyCursor busy;
        lstIconChange(m_lstIcons->getActiveRow());
        // A file that cannot be read or holds nothing keeps the set as it is.
        ok = AutoRateEditing::importRulesFile(path, currentIcons(), error);
        // The grid and the stored options are changed only after a successful read, so a failed
        // import leaves them alone too.
        if (ok)
            applyRuleSet();
        lstIconChange(m_lstIcons->getActiveRow());
    }
    if (!ok)
        box(vlxMessageEscape(error), "Unable to Import Rules", wxOK | wxICON_ERROR, this);
}

// ---------------------------------------------------------------------------
// Rate Players page

void WindowDialogAutoRate::btnRate(wxCommandEvent&)
{
    save();
    wxBusyCursor busy;
    m_btnRate->Disable();
    m_btnClose->Disable();
    m_lstRated->clear();
    if (m_thread) {
        m_thread->requestStop();
        waitForThread();
    }
    // Back to "total unknown" after an earlier run, so that tmrRating() asks the new worker for
    // its total.
    m_gauge->SetRange(0);
    m_gauge->SetValue(0);
    // The worker is already running when this returns. The dialog owns it, and waitForThread() is
    // the place where it is joined and deleted.
    m_thread = new RateThread(m_database);
    m_timer.Start(500);
    m_btnStop->Enable();
}

void WindowDialogAutoRate::btnStop(wxCommandEvent&)
{
    stopRating(true);
}

// Returns once the worker has ended, and leaves m_thread null. It does not ask the worker to stop,
// so callers call requestStop() first; otherwise this would last for the whole rating.
void WindowDialogAutoRate::waitForThread()
{
    if (!m_thread)
        return;
    // The worker may be waiting for a message box, which the main window's
    // task queue shows from a timer: keep timers and thread events running
    // while the worker ends, so that the box comes up and can be answered.
    while (!m_thread->isFinished()) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_TIMER | wxEVT_CATEGORY_THREAD);
        else if (wxTheApp)
            wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    // m_finished is set shortly before the thread really ends, so a started thread must still be
    // joined before the object it runs on is deleted.
    if (m_thread->wasStarted())
        m_thread->Wait();
    delete m_thread;
    m_thread = nullptr;
}

// The common end of a rating, whether it finished, was stopped by the user or is cut short by the
// destructor. It needs no running worker, and the bell is left out where nobody is waiting for it.
void WindowDialogAutoRate::stopRating(bool bell)
{
    // A stop arriving while another waits (from a timer the wait lets run)
    // has nothing to add.
    if (m_stopping)
        return;
    m_stopping = true;
    {
        wxBusyCursor busy;
        m_btnStop->Disable();
        // Stopped before the wait, because waitForThread() lets timer events through and a tick
        // would otherwise keep arriving meanwhile.
        m_timer.Stop();
        if (m_thread)
            m_thread->requestStop();
        waitForThread();
        m_btnRate->Enable();
        m_btnClose->Enable();
    }
    m_stopping = false;
    if (bell)
        vlxBell();
}

// Moves the worker's progress into the gauge and the grid, so that only the GUI thread touches the
// controls. Ticks that come after the worker is gone, or while it is being stopped, do nothing.
void WindowDialogAutoRate::tmrRating(wxTimerEvent&)
{
    if (!m_thread || m_stopping)
        return;
    try {
        // Read before the queue is emptied, so that results queued just
        // before the worker ended are still shown.
        const bool finished = m_thread->isFinished();
        bool counting = true;
        if (m_gauge->GetRange() == 0) {
            const int total = m_thread->getTotalPlayerCount();
            // Nothing can be queued while the total is 0, since run() adds to it before rating the
            // first player. The gauge just shows movement and the queue is left for a later tick.
            if (total == 0) {
                m_gauge->Pulse();
                counting = false;
            } else {
                m_gauge->SetRange(total);
            }
        }
        if (counting) {
            // The range is set once, while the worker's total grows when the Omaha list is added.
            // With a range of 300 and a count of 310 the gauge gets 300, as a value above the
            // range is not valid.
            m_gauge->SetValue(std::min(m_thread->getCurrentPlayerCount(), m_gauge->GetRange()));
            int site = 0, oldIcon = 0, newIcon = 0;
            wxString name, statistics;
            while (m_thread->getLastPlayerInfo(site, name, oldIcon, newIcon, statistics)) {
                // The row count serves as the next id; rows are only appended during a run, so ids
                // stay unique.
                const int id = m_lstRated->getRowCount();
                m_rated = true;
                m_lstRated->addRow(id);
                m_lstRated->setData(id, 0, wxString::Format("{IMG:Icons/site_%d.png:55}", site),
                                    wxString::Format("%d", site));
                // The lower-case copy is the sort value, so that names sort without regard to
                // case.
                m_lstRated->setData(id, 1, name, name.Lower());
                // The visible value is an image tag and the second text the value to sort by. An
                // icon value of 3 shows ar_4.png and sorts as "3".
                m_lstRated->setData(id, 2, wxString::Format("{IMG:Icons/ar_%d.png:55}", oldIcon + 1),
                                    wxString::Format("%d", oldIcon));
                m_lstRated->setData(id, 3, wxString::Format("{IMG:Icons/ar_%d.png:55}", newIcon + 1),
                                    wxString::Format("%d", newIcon));
                m_lstRated->setData(id, 4, statistics);
                m_lstRated->makeRowVisible(id);
            }
            m_lstRated->Refresh();
        }
        // Must come last: stopRating() deletes the worker and sets m_thread to null, so nothing
        // after it may use the thread.
        if (finished)
            stopRating(true);
    } catch (const std::exception& e) {
        logMessage("WindowDialogAutoRate (Error)", wxString::FromUTF8(e.what()));
    } catch (...) {
        logMessage("WindowDialogAutoRate (Error)", "Unknown exception caught");
    }
}
