/*
 * Fills a panel with one player's details and two reports, and lets the icon, buddy mark, notes
 * and aliases be edited from it. init() builds the widgets, playerInfo() fills the name, site and
 * icon, and load() runs the reports for the ids it stores in m_players, which the icon, notes and
 * alias handlers read later. reset() empties that array, so those handlers then do nothing. In a
 * tournament tab a loaded summary can also start a background query, polled by a timer, that may
 * end in the missing-summaries notice.
 */
#include "Gui/Stats/HOTabGeneral.h"

#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Query/QueryManager.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Players.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/NameField.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ResizerCtrl.h"
#include "Gui/Stats/StatsDialogServices.h"
#include "Gui/Stats/WindowStatsTab.h"

#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/hyperlink.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// Shared by the tabs of every window, not held per tab: once one tab has shown the
// missing-summaries notice, the others stay quiet.
bool g_summaryNoticeDue = true;

// The button-face background marks the field as not editable, yet its text can still be selected
// and copied, unlike that of a disabled control.
wxTextCtrl* readOnlyField(wxWindow* parent)
{
    wxTextCtrl* field = new wxTextCtrl(parent, -1, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    field->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    return field;
}

// The URL is empty because a handler bound to the id answers the click; wxWidgets opens a browser
// only if no handler takes the event. The visited colour equals the normal one, so the link looks
// the same after its first click.
wxHyperlinkCtrl* editLink(wxWindow* parent, int id, const wxString& label)
{
    wxHyperlinkCtrl* link = new wxHyperlinkCtrl(parent, id, label, wxEmptyString);
    link->SetVisitedColour(link->GetNormalColour());
    return link;
}

// Fixes the default answer and the button captions, so callers choose just the text, the icon and
// whether opting out is offered. The text may hold markup, like the bold heading in
// missingSummariesText(), which is why raw error messages pass through vlxMessageEscape() first.
void showBox(const wxString& text, const wxString& caption, int style, wxWindow* parent, bool optOut)
{
    wxMessageBoxVL3(text, caption, style, parent, optOut, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

} // namespace

// The same string is shown in the box and handed to messageOptOut(), so it identifies the user's
// opt-out as well as being the message. Both uses have to take it from here to stay in step.
const wxString& HOTabGeneral::explanationText()
{
    static const wxString text =
        "The Player Summary and Player Statistics numbers might not always match up, depending on the filters you "
        "have set.\n\nSome filters, such as those that filter for individual hands, cannot be applied to the Player "
        "Summary report.  This also applies to other tabs that show session statistics.";
    return text;
}

const wxString& HOTabGeneral::missingSummariesText()
{
    static const wxString text =
        "<b>Please Note:</b>\n\nYou have imported hand histories for at least one tournament without also loading "
        "the corresponding summary for that tournament.\n\nThe tournament summaries are essential because they "
        "contain the buy-in amount, fee, place of finish, etc. that are needed to show you proper information on "
        "your play.\n\nUntil you enter or load the tournament summary, the information will be incomplete and if "
        "you don't see your wins in some of the reports, this is the reason why.\n\nYou can manually enter the "
        "tournament summary information by going to the Tournaments menu and choosing Enter Results.";
    return text;
}

void HOTabGeneral::setSummaryNoticeDue(bool due)
{
    g_summaryNoticeDue = due;
}

bool HOTabGeneral::summaryNoticeDue()
{
    return g_summaryNoticeDue;
}

// No widget exists until init() has run. The timer picks its own id, so the handler is bound to
// GetId() and hears no other timer of this tab.
HOTabGeneral::HOTabGeneral(wxWindow* parent, wxString game, bool tournament)
    : WindowStatsSubTab(parent), m_game(game), m_tournament(tournament), m_checkTimer(this)
{
    Bind(wxEVT_TIMER, &HOTabGeneral::onCheckTimer, this, m_checkTimer.GetId());
}

HOCashTabGeneral::HOCashTabGeneral(wxWindow* parent, wxString game) : HOTabGeneral(parent, game, false) {}

HOTourneyTabGeneral::HOTourneyTabGeneral(wxWindow* parent, wxString game) : HOTabGeneral(parent, game, true) {}

// A player has one icon for Omaha and another for the remaining games, kept in two columns of the
// same row. playerInfo() reads and cmbIcon() writes through this name, so both use the same
// column.
wxString HOTabGeneral::iconColumn() const
{
    return m_game == "Omaha" ? "val_icon_omaha" : "val_icon";
}

void HOTabGeneral::init()
{
    // Tournament tabs pass a name per game, such as "Omaha-General", while the cash tabs of all
    // games share "HO-General".
    ResizerCtrl* resizer = new ResizerCtrl(this, -1, m_tournament ? m_game + "-General" : wxString("HO-General"));

    // Player details.
    wxPanel* details = new wxPanel(resizer, -1);
    m_details = details;
    wxStaticBoxSizer* detailsBox = new wxStaticBoxSizer(wxVERTICAL, details, "Player Details");
    wxWindow* box = detailsBox->GetStaticBox();
    // The name, site and icon on a line of their own, apart from the notes'
    // and aliases' columns below: the line needs the width of its values.
    wxBoxSizer* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(box, -1, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_name = readOnlyField(box);
    m_site = readOnlyField(box);
    nameRow->Add(m_name, 1, wxALIGN_CENTER_VERTICAL);
    nameRow->Add(new wxStaticText(box, -1, "Site:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    nameRow->Add(m_site, 1, wxALIGN_CENTER_VERTICAL);
    // m_buddy stays null in a tournament tab, so playerInfo() and chkBuddy() test it before use.
    if (!m_tournament) {
        m_buddy = new wxCheckBox(box, ID_BUDDY, "&Buddy", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
        nameRow->Add(m_buddy, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
        const wxBitmap buddy =
            BitmapManager::inst()->getBitmap(Options::getDirectory() + "/Data/Images/Icons/buddy.png", 0);
        // If the picture cannot be loaded it is left out, and the check box works without it.
        if (buddy.IsOk())
            nameRow->Add(new wxStaticBitmap(box, -1, buddy), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
        Bind(wxEVT_CHECKBOX, &HOTabGeneral::chkBuddy, this, ID_BUDDY);
    }
    nameRow->Add(new wxStaticText(box, -1, "Icon:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    m_icon = new wxBitmapComboBox(box, -1, wxEmptyString, wxDefaultPosition, wxSize(160, -1), 0, nullptr,
                                  wxCB_READONLY);
    m_icon->Bind(wxEVT_COMBOBOX, &HOTabGeneral::cmbIcon, this);
    nameRow->Add(m_icon, 0, wxALIGN_CENTER_VERTICAL);

    // One row holds label, notes, label, aliases. Columns count from 0, so growable column 1 is
    // the notes report: it takes the spare width while the aliases keep to their own.
    wxFlexGridSizer* grid = new wxFlexGridSizer(1, 4, 6, 6);
    grid->AddGrowableCol(1);
    wxBoxSizer* notesLabel = new wxBoxSizer(wxVERTICAL);
    notesLabel->Add(new wxStaticText(box, -1, "Notes:"));
    m_notesLink = editLink(box, ID_NOTES, "Edit");
    notesLabel->Add(m_notesLink);
    grid->Add(notesLabel);
    m_notes = new QueryReportCtrl(box, -1, "Player Notes", wxEmptyString);
    grid->Add(m_notes, 1, wxEXPAND);
    wxBoxSizer* aliasesLabel = new wxBoxSizer(wxVERTICAL);
    aliasesLabel->Add(new wxStaticText(box, -1, "Aliases:"));
    m_aliasesLink = editLink(box, ID_ALIASES, "Edit");
    aliasesLabel->Add(m_aliasesLink);
    grid->Add(aliasesLabel);
    m_aliases = new QueryReportCtrl(box, -1, "Player Aliases", wxEmptyString);
    grid->Add(m_aliases, 1, wxEXPAND);
    detailsBox->Add(nameRow, 0, wxEXPAND | wxALL, 3);
    detailsBox->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    details->SetSizer(detailsBox);
    Bind(wxEVT_HYPERLINK, &HOTabGeneral::hlNotes, this, ID_NOTES);
    Bind(wxEVT_HYPERLINK, &HOTabGeneral::hlAliases, this, ID_ALIASES);

    wxString err;
    m_notes->setQuery("Notes", err);
    m_notes->allowReportConfig(false);
    m_notes->allowReportExpand(false);
    m_notes->getReport()->drawGridLines(false);
    m_notes->getReport()->setColumnWidth(3, 320);
    m_notes->SetMinSize(wxSize(255, 75));
    m_aliases->setQuery("Aliases", err);
    m_aliases->allowReportConfig(false);
    m_aliases->allowReportExpand(false);
    m_aliases->getReport()->drawGridLines(false);
    m_aliases->SetMinSize(wxSize(255, 75));
    details->Fit();

    // Player summary.
    wxPanel* summary = new wxPanel(resizer, -1);
    wxStaticBoxSizer* summaryBox = new wxStaticBoxSizer(wxVERTICAL, summary, "Player Summary");
    m_summary = new QueryReportCtrl(summaryBox->GetStaticBox(), -1, "Player Summary", wxEmptyString);
    // For Omaha this gives "Omaha Tournament Tournaments/General-Player-Summary" or "Omaha Cash
    // Sessions/General-Player-Summary". The spaces in front of the suffixes are part of the names.
    m_summary->setQuery(m_game + (m_tournament ? " Tournament Tournaments/General-Player-Summary"
                                               : " Cash Sessions/General-Player-Summary"),
                        err);
    summaryBox->Add(m_summary, 1, wxEXPAND | wxALL, 1);
    summary->SetSizer(summaryBox);

    // Player statistics.
    wxPanel* statistics = new wxPanel(resizer, -1);
    wxStaticBoxSizer* statisticsBox = new wxStaticBoxSizer(wxVERTICAL, statistics, "Player Statistics");
    m_statistics = new QueryReportCtrl(statisticsBox->GetStaticBox(), -1, "Player Statistics", wxEmptyString);
    m_statistics->setQuery(m_game + (m_tournament ? " Tournament Player Statistics/Player-Statistics-Main"
                                                  : " Cash Player Statistics/General-Player-Statistics"),
                           err);
    statisticsBox->Add(m_statistics, 1, wxEXPAND | wxALL, 1);
    // After an opt-out the link is not made at all, and m_notMatch and m_notMatchSizer stay null.
    // Otherwise it starts hidden, because whether it applies depends on the filter, which is first
    // known in load().
    if (!m_tournament && !ApplicationOptions::messageOptOut(explanationText())) {
        m_notMatch = editLink(statisticsBox->GetStaticBox(), ID_NOT_MATCH,
                              "These numbers may not match the above numbers.  Why?");
        wxFont font = m_notMatch->GetFont();
        // One point smaller than the normal link font but never below 1: 9 becomes 8, and 1 stays
        // 1.
        font.SetPointSize(std::max(1, font.GetPointSize() - 1));
        m_notMatch->SetFont(font);
        statisticsBox->Add(m_notMatch, 0, wxALL, 2);
        statisticsBox->Hide(m_notMatch);
        m_notMatchSizer = statisticsBox;
        Bind(wxEVT_HYPERLINK, &HOTabGeneral::hlNotMatch, this, ID_NOT_MATCH);
    }
    statistics->SetSizer(statisticsBox);

    resizer->add(details, 0);
    resizer->add(summary, 1);
    resizer->add(statistics, 1);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(resizer, 1, wxEXPAND);
    SetSizer(sizer);

    // The cash tab has no missing-summaries check, so only the tournament tab listens for the
    // loaded signal.
    if (m_tournament)
        m_slots += m_summary->sigLoaded()->connect(this, &HOTabGeneral::lstSummaryLoaded);
    m_summary->SetFocus();
}

// Rebuilds the icon list on every call, since the descriptions come from the active database's
// settings and can differ after a change of database. The caller does not pass the saved icon, so
// it is queried here.
void HOTabGeneral::playerInfo(int playerId, wxString name, wxString site)
{
    m_icon->Clear();
    ConnectionManager* cm = ConnectionManager::inst();
    const wxString database = cm->getActiveDatabase();
    // Files are numbered from 1 and the first missing one ends the list: with ar_1.png, ar_2.png
    // and ar_4.png there are two entries. Entry 0 is ar_1.png, so a position is one less than its
    // file number.
    for (int n = 1;; ++n) {
        const wxString path = Options::getDirectory() + wxString::Format("/Data/Images/Icons/ar_%d.png", n);
        if (!wxFileExists(path))
            break;
        const wxString label =
            cm->getSetting(database, wxString::Format("icon_desc_%d", n), wxString::Format("Icon %d", n));
        m_icon->Append(label, BitmapManager::inst()->getBitmap(path, 0));
    }
    showInNameField(m_name, name, 60);
    showInNameField(m_site, site, 60);
    if (m_buddy)
        m_buddy->SetValue(Players::inst()->isBuddy(name, site));

    wxString err;
    SmartPointer<Connection> connection =
        cm->getConnectionWait(database, err, m_tournament ? "HOTourneyTabGeneral" : "HOCashTabGeneral", true);
    if (!connection.isNull()) {
        try {
            SmartPointer<ResultSet> result = connection->execute(
                wxString::Format("SELECT %s FROM player WHERE id_player=%d;", iconColumn(), playerId), err);
            if (!result.isNull() && result->next()) {
                // The column holds the list position, not the file number: 2 selects ar_3.png. A
                // value outside the list, such as 7 when there are five files, leaves nothing
                // selected.
                const int icon = result->getInt(0);
                if (icon >= 0 && icon < int(m_icon->GetCount()))
                    m_icon->SetSelection(icon);
            }
        } catch (const std::exception& e) {
            err = wxString::FromUTF8(e.what());
        }
    }
    if (!err.empty())
        showBox(vlxMessageEscape(err), "Error Loading Icon", wxOK, this, false);
    fitDetails();
}

void HOTabGeneral::fitDetails()
{
    // A site's name ("PartyGaming") and the ratings' icon descriptions
    // ("Semi-Loose-Aggressive/Passive") are longer than the first widths;
    // the name and site fields were sized as they were filled.
    m_icon->SetMinSize(wxDefaultSize);
    // The cached best size is dropped so that the width is measured from the icons just added. A
    // best width of 210 gives 210, while 120 gives the floor of 160.
    m_icon->InvalidateBestSize();
    m_icon->SetMinSize(wxSize(std::max(160, m_icon->GetBestSize().x), -1));
    m_details->Layout();
    // Laying out the panel moves only what is inside it; its own size is settled by the resizer
    // around it.
    m_details->GetParent()->Layout();
}

// Expects the player's id, as text, in the first entry of players, because cmbIcon() and
// hlAliases() read it from there.
void HOTabGeneral::load(Array<wxString> players, Filter& filter)
{
    wxBusyCursor busy;
    // m_players and m_filter are stored before m_summary->load(), since the check that starts on
    // its loaded signal reads both.
    m_players = players.copy();
    if (m_tournament)
        m_filter = filter;
    m_summary->clear();
    m_statistics->clear();
    wxString err;
    m_summary->load(m_players.copy(), filter, err, false, false);
    m_statistics->load(m_players.copy(), filter, err, false, false);
    m_aliases->load(m_players.copy(), err, false, false);
    // The notes query takes a note type after the id, so player 42 is loaded with "42" and "P".
    // The type goes into a copy, which keeps m_players to the ids that the other reports and
    // handlers expect.
    Array<wxString> notes = m_players.copy();
    notes.append("P");
    m_notes->load(notes, err, false, false);

    if (m_notMatch && m_notMatchSizer) {
        // Without filters the two reports have no reason to differ, so an empty filter list hides
        // the link again.
        m_notMatchSizer->Show(m_notMatch, !filter.getFilterList(false).empty());
        Layout();
        Refresh();
    }
}

void HOTabGeneral::reset()
{
    // The player belongs to the database and filter being left: the links
    // and the icon must not act on it once the tab has been emptied.
    m_players = Array<wxString>();
    m_summary->clear();
    m_statistics->clear();
    m_aliases->clear();
    m_notes->clear();
    showInNameField(m_name, wxEmptyString, 60);
    showInNameField(m_site, wxEmptyString, 60);
    m_icon->Clear();
}

// Saves the choice at once. Only a choice by the user gets here: SetSelection() in playerInfo()
// sends no event, so showing a stored icon does not write it back.
void HOTabGeneral::cmbIcon(wxCommandEvent&)
{
    const int selection = m_icon->GetSelection();
    if (selection == wxNOT_FOUND || m_players.getSize() == 0)
        return;
    long long player = 0;
    // The id must parse completely and fit an int, as it is cast for the %d below. "3000000000"
    // parses as a long long but is turned away instead of wrapping round to a different id.
    if (!m_players.access(0).ToLongLong(&player) || player < INT_MIN || player > INT_MAX)
        return;
    wxString err;
    ConnectionManager* cm = ConnectionManager::inst();
    SmartPointer<Connection> connection = cm->getConnectionWait(
        cm->getActiveDatabase(), err, m_tournament ? "HOTourneyTabGeneral" : "HOCashTabGeneral", true);
    if (!connection.isNull()) {
        try {
            SmartPointer<ResultSet> result = connection->execute(
                wxString::Format("UPDATE player SET %s=%d WHERE id_player=%d;", iconColumn(), selection, int(player)),
                err);
            // A null result with no error text would otherwise look like success, so a message is
            // supplied.
            if (result.isNull() && err.empty())
                err = "The icon was not saved.";
        } catch (const std::exception& e) {
            err = wxString::FromUTF8(e.what());
        }
    }
    if (!err.empty()) {
        showBox(vlxMessageEscape(err), "Error Saving Icon", wxOK, this, false);
        return;
    }
    // Reached only when no error was reported, so a failed save does not make the window update
    // the player.
    if (WindowStatsTab* tab = getParent())
        tab->updatePlayer();
}

// With a third argument isBuddy() stores the mark; playerInfo() calls it with two to read it. The
// player is identified by the text of the name and site fields, not by the id in m_players.
void HOTabGeneral::chkBuddy(wxCommandEvent&)
{
    if (m_buddy)
        Players::inst()->isBuddy(m_name->GetValue(), m_site->GetValue(), m_buddy->GetValue());
}

// The dialog is given the site id and name taken from the fields, together with the notes report.
// m_players only tells whether a player is loaded.
void HOTabGeneral::hlNotes(wxHyperlinkEvent&)
{
    if (m_players.getSize() == 0)
        return;
    StatsDialogServices::get()->windowDialogNotesOpenPlayer(this, LookupManager::inst()->getSiteId(m_site->GetValue()),
                                                           m_name->GetValue(), m_notes, true, false);
}

void HOTabGeneral::hlAliases(wxHyperlinkEvent&)
{
    if (m_players.getSize() == 0)
        return;
    StatsDialogServices::get()->windowDialogAliasesOpen(wxGetAsInt(m_players.access(0), 10, 0));
}

// The opt-out is looked up after the box has closed, since the user may have just chosen it there.
// If so, the link goes now and init() will not create it in later tabs; if not, it stays.
void HOTabGeneral::hlNotMatch(wxHyperlinkEvent&)
{
    showBox(explanationText(), "Explanation", wxOK, this, true);
    if (!m_notMatch || !ApplicationOptions::messageOptOut(explanationText()))
        return;
    m_notMatchSizer->Detach(m_notMatch);
    m_notMatch->Destroy();
    // Cleared along with the destroyed link, because load() tests both pointers before showing it.
    m_notMatch = nullptr;
    m_notMatchSizer = nullptr;
    Layout();
    Refresh();
}

// At most one check runs per tab: while m_check is set, further loads start none, until
// onCheckTimer() clears it.
void HOTabGeneral::lstSummaryLoaded(QueryReportCtrl*)
{
    // The check runs on a query of its own in the background; the flag is
    // tested here and again when the answer comes, both on the GUI thread.
    if (!g_summaryNoticeDue || ApplicationOptions::messageOptOut(missingSummariesText()) || !m_check.isNull())
        return;
    wxString err;
    SmartPointer<Query> query = QueryManager::inst()->getQuery(m_summary->getQueryName(), err, false);
    if (query.isNull())
        return;
    // The extra condition goes into a copy, so m_filter stays as load() stored it. With it, any
    // row that comes back stands for a tournament whose results are needed.
    Filter filter(m_filter);
    filter.requireFilter(m_game + " Tournament", "Results Needed");
    m_check = query;
    m_check->executeBackground(ConnectionManager::inst()->getActiveDatabase(), m_players.copy(), filter, false);
    // The query is still running when executeBackground() returns, so the timer asks for the
    // outcome every 50 milliseconds.
    m_checkTimer.Start(50);
}

void HOTabGeneral::onCheckTimer(wxTimerEvent&)
{
    if (m_check.isNull()) {
        m_checkTimer.Stop();
        return;
    }
    wxString err;
    const bool done = m_check->executeComplete(err);
    // There are three outcomes: not done and no error means still running, so the timer goes on;
    // not done with an error means the check failed; done means the rows can be read.
    if (!done && err.empty())
        return;
    // The timer and m_check are cleared before a message box can open, because a modal box keeps
    // handling events. A further tick would otherwise process the same answer again, and a load
    // meanwhile could not start its own check.
    m_checkTimer.Stop();
    SmartPointer<Query> check = m_check;
    m_check = SmartPointer<Query>();
    if (!done)
        return; // failed: the check runs again after the next load
    SmartPointer<ResultSet> rows = check->getResultSet();
    // When no rows come back the flag stays set, so a later load, perhaps of another player, can
    // still bring the notice.
    if (rows.isNull() || rows->getRowCount() <= 0 || !g_summaryNoticeDue)
        return;
    // Cleared before the box opens, so a check that ends in another tab meanwhile does not show a
    // second one.
    g_summaryNoticeDue = false;
    showBox(missingSummariesText(), "Missing Tournament Summaries", wxOK | wxICON_WARNING, this, true);
}
