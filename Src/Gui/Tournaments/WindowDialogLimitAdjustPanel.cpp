/*
 * Moves the highlighted cash sessions of a player to the limit named in the preview box. That box
 * is the single source of the name: picking an existing limit copies its text there, and a change
 * to a custom control composes the name anew and clears the existing choice. The handlers keep a
 * fixed order, first the existing box, then the blinds list if currency or structure changed, then
 * the preview. btnChange turns the name into a limit id, creating the limit if needed, and only
 * then changes the sessions.
 */
#include "Gui/Tournaments/WindowDialogLimitAdjustPanel.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Gui/Controls/PlayerListCtrl.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Replay/PurgeSelection.h"
#include "Tournaments/CurrencyManager.h"
#include "Tournaments/LimitAdjust.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

namespace {

const char* const kSource = "WindowDialogLimitAdjustPanel";
const int kProgressStyle = wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME;

// Selects shown if it is given, else the first entry, and nothing if both shown and texts are
// empty. A non-empty shown has to be one of the texts to become selected. Selecting in code raises
// no combo event, so the page's handlers do not run while the controls are being built.
wxComboBox* readOnlyCombo(wxWindow* parent, int id, const Array<wxString>& texts, const wxString& shown)
{
    wxArrayString choices;
    for (int i = 0; i < texts.getSize(); ++i)
        choices.Add(texts.access(i));
    auto* combo = new wxComboBox(parent, id, shown, wxDefaultPosition, wxDefaultSize, choices,
                                 wxCB_DROPDOWN | wxCB_READONLY);
    if (!shown.empty())
        combo->SetStringSelection(shown);
    else if (!choices.empty())
        combo->SetSelection(0);
    return combo;
}

} // namespace

// Both games share this table; on a Holdem page no control exists that could raise the ID_HILO
// entry.
wxBEGIN_EVENT_TABLE(WindowDialogLimitAdjustPanel, wxPanel)
    EVT_COMBOBOX(WindowDialogLimitAdjustPanel::ID_EXISTING, WindowDialogLimitAdjustPanel::changeExisting)
    EVT_COMBOBOX(WindowDialogLimitAdjustPanel::ID_CURRENCY, WindowDialogLimitAdjustPanel::changeCurrency)
    EVT_COMBOBOX(WindowDialogLimitAdjustPanel::ID_STRUCTURE, WindowDialogLimitAdjustPanel::changeStructure)
    EVT_COMBOBOX(WindowDialogLimitAdjustPanel::ID_BLINDS, WindowDialogLimitAdjustPanel::changeBlinds)
    EVT_COMBOBOX(WindowDialogLimitAdjustPanel::ID_SEATS, WindowDialogLimitAdjustPanel::changeSeats)
    EVT_COMBOBOX(WindowDialogLimitAdjustPanel::ID_MODS, WindowDialogLimitAdjustPanel::changeMods)
    EVT_CHECKBOX(WindowDialogLimitAdjustPanel::ID_ANTE, WindowDialogLimitAdjustPanel::changeCheckbox)
    EVT_CHECKBOX(WindowDialogLimitAdjustPanel::ID_HILO, WindowDialogLimitAdjustPanel::changeCheckbox)
    EVT_BUTTON(WindowDialogLimitAdjustPanel::ID_CHANGE, WindowDialogLimitAdjustPanel::btnChange)
wxEND_EVENT_TABLE()

WindowDialogLimitAdjustPanel::WindowDialogLimitAdjustPanel(wxWindow* parent, const wxString& game,
                                                           const wxString& database)
    : wxPanel(parent, wxID_ANY), m_database(database), m_game(game)
{
    auto* inner = new wxPanel(this, wxID_ANY);

    auto* players = new wxStaticBoxSizer(wxVERTICAL, inner, "Players");
    m_players = new PlayerListCtrl(players->GetStaticBox(), wxID_ANY, game, database);
    players->Add(m_players, 1, wxEXPAND | wxALL, 3);
    m_slots += m_players->m_sigChange.connect(this, &WindowDialogLimitAdjustPanel::plyChangeSess);
    m_players->retrieve(database, true);

    auto* sessions = new wxStaticBoxSizer(wxVERTICAL, inner, "Sessions");
    m_sessions = new QueryReportCtrl(sessions->GetStaticBox(), wxID_ANY, "WindowDialogLimitAdjustPanel::Sessions",
                                     wxEmptyString);
    wxString err;
    m_sessions->setQuery(game + " Cash Session/Sessions", err);
    m_sessions->getReport()->allowRowHighlight(true);
    m_sessions->getReport()->allowMultiHighlight(true);
    m_sessions->allowReportConfig(false);
    m_sessions->allowReportExpand(false);
    // Every column of both lists shows without scrolling.
    m_sessions->widenToColumns();
    m_players->getList()->widenToColumns();
    sessions->Add(m_sessions, 1, wxEXPAND | wxALL, 3);

    auto* limit = new wxStaticBoxSizer(wxVERTICAL, inner, "Limit");
    wxWindow* limitBox = limit->GetStaticBox();
    auto* existing = new wxStaticBoxSizer(wxVERTICAL, limitBox, "Existing");
    m_existing = new wxComboBox(existing->GetStaticBox(), ID_EXISTING, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, wxArrayString(), wxCB_DROPDOWN | wxCB_READONLY);
    existing->Add(m_existing, 0, wxEXPAND | wxALL, 3);

    auto* custom = new wxStaticBoxSizer(wxVERTICAL, limitBox, "Custom");
    wxWindow* customBox = custom->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 3, 3);
    grid->AddGrowableCol(1);
    m_currency = readOnlyCombo(customBox, ID_CURRENCY, LimitAdjust::currencies(), "USD");
    m_structure = readOnlyCombo(customBox, ID_STRUCTURE, LimitAdjust::structures(), "Limit");
    // A combo box takes its width from its entries, so this one long entry makes room for the real
    // blinds, which updateBlinds puts in its place before the constructor ends.
    Array<wxString> widest;
    widest.append("P2000/P4000");
    m_blinds = readOnlyCombo(customBox, ID_BLINDS, widest, "P2000/P4000");
    m_mods = readOnlyCombo(customBox, ID_MODS, LimitAdjust::modifiers(), wxEmptyString);
    m_seats = readOnlyCombo(customBox, ID_SEATS, LimitAdjust::seats(), wxEmptyString);
    const std::pair<const char*, wxComboBox*> rows[] = {
        {"Currency:", m_currency}, {"Structure:", m_structure}, {"Blinds:", m_blinds},
        {"Modifiers:", m_mods},    {"Seats:", m_seats}};
    for (const auto& row : rows) {
        grid->Add(new wxStaticText(customBox, wxID_ANY, row.first), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(row.second, 1, wxEXPAND);
    }
    auto* checks = new wxBoxSizer(wxVERTICAL);
    m_ante = new wxCheckBox(customBox, ID_ANTE, "Ante");
    checks->Add(m_ante, 0, wxALL, 3);
    // m_hiLo stays null on a Holdem page. updateLimit takes the null pointer as the sign that the
    // game is not Omaha, so the box must not be created for other games.
    if (game == "Omaha") {
        m_hiLo = new wxCheckBox(customBox, ID_HILO, "Hi/Lo");
        checks->Add(m_hiLo, 0, wxALL, 3);
    }
    custom->Add(grid, 0, wxEXPAND | wxALL, 3);
    custom->Add(checks, 0, wxALL, 3);

    auto* preview = new wxStaticBoxSizer(wxVERTICAL, limitBox, "Preview");
    // This text is replaced by updateLimit at the end of the constructor.
    m_preview = new wxTextCtrl(preview->GetStaticBox(), wxID_ANY, "$0.00 Ante $0.00 NL CAP RUSH");
    preview->Add(m_preview, 0, wxEXPAND | wxALL, 3);

    limit->Add(existing, 0, wxEXPAND | wxALL, 3);
    limit->Add(custom, 0, wxEXPAND | wxALL, 3);
    limit->Add(preview, 0, wxEXPAND | wxALL, 3);
    limit->AddStretchSpacer(1);
    limit->Add(new wxButton(limitBox, ID_CHANGE, "Change Limit"), 0, wxALIGN_RIGHT | wxALL, 3);

    auto* innerSizer = new wxBoxSizer(wxHORIZONTAL);
    innerSizer->Add(players, 1, wxEXPAND | wxALL, 3);
    innerSizer->Add(sessions, 2, wxEXPAND | wxALL, 3);
    innerSizer->Add(limit, 1, wxEXPAND | wxALL, 3);
    inner->SetSizer(innerSizer);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(inner, 1, wxEXPAND | wxALL, 10);
    SetSizer(sizer);

    // Comes last because these calls use the controls made above. The blinds must be listed before
    // updateLimit, which reads the selected one. m_noLimit is still false here, to go with the
    // preset "Limit" structure.
    addLimits();
    updateBlinds();
    updateLimit();
}

WindowDialogLimitAdjustPanel::~WindowDialogLimitAdjustPanel() = default;

bool WindowDialogLimitAdjustPanel::isActive() const
{
    return ConnectionManager::inst()->getActiveDatabase() == m_database;
}

// Returns the button the user chose. The message is shown as HTML, so callers escape error texts
// and notices before they pass them in, and leave their own line breaks outside the escaped part.
int WindowDialogLimitAdjustPanel::box(const wxString& message, const wxString& caption, int style, bool optOut)
{
    return wxMessageBoxVL3(message, caption, style, this, optOut, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// Takes the names from the lookup cache if the page's database is the active one, else from that
// database itself. It only appends, so a second call on the same page would list the limits twice.
void WindowDialogLimitAdjustPanel::addLimits()
{
    const bool omaha = m_game == "Omaha";
    if (isActive()) {
        LookupManager* lookups = LookupManager::inst();
        const Array<int> ids = omaha ? lookups->getOmahaLimits() : lookups->getLimits();
        for (int i = 0; i < ids.getSize(); ++i)
            m_existing->Append(omaha ? lookups->getOmahaLimitDesc(ids.access(i)) : lookups->getLimitDesc(ids.access(i)));
        return;
    }
    // Another database: its own limits, whose ids the cache does not know.
    wxString error;
    PurgeSelection::Choices choices;
    SmartPointer<Connection> connection = PurgeSelection::connect(m_database, true, error);
    if (connection.isNull() || !PurgeSelection::limitChoices(connection, m_game, choices, error)) {
        // The page stays usable without the list: the existing box is left empty, and a name can
        // still be composed or typed.
        logMessage(kSource, error);
        return;
    }
    for (int i = 0; i < choices.texts.getSize(); ++i)
        m_existing->Append(choices.texts.access(i));
}

// Rebuilds the list from the selected currency's symbol and m_noLimit, so both must be current
// before the call. The former blinds choice is lost, as the first entry is selected again. That
// selection raises no event, which is why callers run updateLimit afterwards.
void WindowDialogLimitAdjustPanel::updateBlinds()
{
    wxWindowUpdateLocker freeze(this);
    const wxString symbol = CurrencyManager::m_inst.getSymbol(m_currency->GetStringSelection());
    const Array<wxString> blinds = LimitAdjust::blinds(m_noLimit, symbol);
    m_blinds->Clear();
    for (int i = 0; i < blinds.getSize(); ++i)
        m_blinds->Append(blinds.access(i));
    m_blinds->SetSelection(0);
}

// Composes the name from all custom controls and overwrites the preview, including anything typed
// there by hand. The structure is passed as its index in LimitAdjust::structures(), while
// currency, blinds, modifier and seats go as text, so the order of that list matters here and in
// changeStructure.
void WindowDialogLimitAdjustPanel::updateLimit()
{
    wxWindowUpdateLocker freeze(this);
    LimitAdjust::Parts parts;
    parts.currency = m_currency->GetStringSelection();
    parts.blinds = m_blinds->GetStringSelection();
    parts.ante = m_ante->GetValue();
    parts.structure = m_structure->GetSelection();
    parts.omaha = m_hiLo != nullptr;
    parts.hiLo = m_hiLo && m_hiLo->GetValue();
    parts.modifier = m_mods->GetStringSelection();
    parts.seats = m_seats->GetStringSelection();
    m_preview->ChangeValue(LimitAdjust::compose(parts));
}

void WindowDialogLimitAdjustPanel::clearExisting()
{
    // The box shows no name once the preview is composed again.
    m_existing->SetSelection(wxNOT_FOUND);
    // Dropping the selection may leave the old text in the box, so it is emptied as well.
    if (!m_existing->GetValue().empty())
        m_existing->ChangeValue(wxEmptyString);
}

// The custom controls keep their own choices. The next change to one of them composes the name
// from these again and replaces the limit picked here.
void WindowDialogLimitAdjustPanel::changeExisting(wxCommandEvent&)
{
    m_preview->ChangeValue(m_existing->GetStringSelection());
}

void WindowDialogLimitAdjustPanel::changeCurrency(wxCommandEvent&)
{
    clearExisting();
    // The blinds texts carry the currency's symbol, so they are rebuilt before the name is
    // composed from them.
    updateBlinds();
    updateLimit();
}

void WindowDialogLimitAdjustPanel::changeStructure(wxCommandEvent&)
{
    clearExisting();
    // Index 0 gives false, any other index true: entry 2 sets m_noLimit. It must be set before
    // updateBlinds, which picks the list of blinds by it.
    m_noLimit = m_structure->GetSelection() != 0;
    updateBlinds();
    updateLimit();
}

// The common path for controls that do not affect the blinds list; seats, modifiers and both check
// boxes forward to it.
void WindowDialogLimitAdjustPanel::changeBlinds(wxCommandEvent&)
{
    clearExisting();
    updateLimit();
}

void WindowDialogLimitAdjustPanel::changeSeats(wxCommandEvent& event)
{
    changeBlinds(event);
}

void WindowDialogLimitAdjustPanel::changeMods(wxCommandEvent& event)
{
    changeBlinds(event);
}

void WindowDialogLimitAdjustPanel::changeCheckbox(wxCommandEvent& event)
{
    changeBlinds(event);
}

// Reads the player from m_players, the only list connected to this slot, and loads that player's
// sessions with the id as the query's single value.
void WindowDialogLimitAdjustPanel::plyChangeSess(PlayerListCtrl*)
{
    int playerId = -1, siteId = -1;
    wxString name, siteName;
    m_players->getPlayerInfo(playerId, siteId, name, siteName);
    m_sessions->clear();
    Array<wxString> values;
    values.append(wxString::Format("%d", playerId));
    wxString err;
    m_sessions->load(m_database, values, err, false, false);
}

// The steps run from harmless to lasting: check the selection, connect, count the sessions
// affected, ask, find or create the limit, change the sessions. A failure or a refusal at one step
// returns before the next, so keep new checks ahead of findOrCreate, the first step that can
// write.
void WindowDialogLimitAdjustPanel::btnChange(wxCommandEvent&)
{
    ReportCtrl* grid = m_sessions->getReport();
    const Array<int> rows = grid->getActiveRows();
    if (rows.getSize() == 0) {
        box("Please select the session whose limit you wish to change.", "No Sessions Selected",
            wxOK | wxICON_ERROR);
        return;
    }
    // Column 0 of the list holds the session id; rows 2 and 5 give the ids found there, in the
    // same order.
    Array<int> sessions;
    for (int i = 0; i < rows.getSize(); ++i)
        sessions.append(wxAtoi(grid->getDataIndex(rows.access(i), 0)));

    wxString error;
    SmartPointer<Connection> connection = PurgeSelection::connect(m_database, true, error);
    if (connection.isNull()) {
        box(vlxMessageEscape(error), "Database Error", wxOK | wxICON_ERROR);
        return;
    }
    // Every session sharing a hand with a chosen one moves too: the user
    // sees how many before anything (a new limit row included) is written.
    wxString notice;
    bool counted;
    {
        // The inner scope restores the normal cursor before a message box can open; the later
        // blocks do the same for the cursor and the progress window.
        wxBusyCursor busy;
        counted = PurgeSelection::unitNotice(connection, m_game, sessions, PurgeSelection::Change::Limit, notice, error);
    }
    if (!counted) {
        box(vlxMessageEscape(error), "Database Error", wxOK | wxICON_ERROR);
        return;
    }
    // An empty notice means there is nothing to confirm and no question is asked. Otherwise only
    // Yes goes on; any other answer leaves the database as it was.
    if (!notice.empty() && box(vlxMessageEscape(notice) + "\n\nDo you want to go on?", "Confirm Limit Change",
                               wxYES_NO | wxICON_EXCLAMATION) != wxYES)
        return;
    int limitId = -1;
    bool created = false;
    {
        wxBusyCursor busy;
        // The name is read from the preview, so text typed by hand counts as much as a composed
        // name. isActive() tells the function whether this is the database the lookup cache stands
        // for.
        if (!LimitAdjust::findOrCreate(connection, m_game, m_preview->GetValue(), isActive(), limitId, created,
                                       error)) {
            box("Error adding new limit to database.\n\n" + vlxMessageEscape(error), "Error", wxOK | wxICON_ERROR);
            return;
        }
    }

    LimitAdjust::Outcome outcome;
    {
        wxProgressDialog progress("Updating sessions...", "Updating sessions...", sessions.getSize(), this,
                                  kProgressStyle);
        // The callback runs the bar and carries the cancel button at once: Update returns false
        // after a cancel, and that result goes back to changeSessions. done is measured against
        // the number of chosen sessions, the bar's maximum.
        outcome = LimitAdjust::changeSessions(connection, m_game, sessions, limitId,
                                              [&progress](int done) { return progress.Update(done); });
    }
    if (outcome.errors.getSize() > 0) {
        wxString text = "There were errors during the update:\n\n";
        for (int i = 0; i < outcome.errors.getSize(); ++i)
            text += vlxMessageEscape(outcome.errors.access(i)) + "\n";
        box(text, "Errors During Update", wxOK | wxICON_ERROR);
        return;
    }
    wxString err;
    // Loads the list again so that it shows the sessions with their new limit. The box after it is
    // the only one on this page that passes true for optOut.
    m_sessions->reload(err, false);
    box("Change complete. You will now need to update the cache.", "Limit Adjust Complete",
        wxOK | wxICON_INFORMATION, true);
}
