/*
 * Shows one player's aliases in a modal list and carries out adding and removing them. The
 * constructor looks up the player for the title, then loads the "Aliases" query with the player id
 * as its parameter. Both button handlers take the same path: get an id, ask, call
 * ConnectionManager, then show its error or reload the list. Success also sets m_changed, which
 * the destructor turns into one databaseChange, however many edits were made.
 */
#include "Gui/Notes/WindowDialogAliases.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Notes/WindowDialogPlayerSearch.h"
#include "Gui/Shell/WindowMain.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

namespace {

int box(const wxString& message, const wxString& caption, int style, wxWindow* parent)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

} // namespace

void WindowDialogAliases::open(int playerId)
{
    if (ImportManual::inst()->isRunning() || ImportAuto::inst()->isRunning()) {
        box("You cannot set aliases when an import is running", "Unable to Change Aliases", wxOK | wxICON_WARNING,
            nullptr);
        return;
    }
    // Lives on the stack, so the destructor, and any databaseChange with it, runs as open()
    // returns, after the modal loop has ended.
    WindowDialogAliases dialog(playerId);
    dialog.ShowModal();
}

WindowDialogAliases::WindowDialogAliases(int playerId)
    : WindowDialog(nullptr, "Player Aliases", true, false, false, true, false, false), m_playerId(playerId)
{
    // These defaults stay if the lookup fails; the title is then built from an empty name and site
    // 0.
    wxString name;
    int site = 0;
    getPlayerInfo(playerId, &name, &site);
    const wxString title = "Aliases for " + name + " (" + LookupManager::inst()->getSiteDisplayName(site) + ")";
    SetTitle(title);

    auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, title);
    m_list = new QueryReportCtrl(frame->GetStaticBox(), wxID_ANY, "Player Aliases", wxEmptyString);
    wxString err;
    m_list->setQuery("Aliases", err);
    m_list->getReport()->allowRowHighlight(true);
    m_list->allowReportConfig(false);
    m_list->allowReportExpand(false);
    // With borders of 5 and 10 on either side, the sizer asks for at least 280 + 10 + 20 = 310
    // pixels of width.
    m_list->SetMinSize(wxSize(280, -1));
    frame->Add(m_list, 1, wxEXPAND | wxALL, 5);

    auto* add = new wxButton(this, ID_ADD, "&Add");
    auto* remove = new wxButton(this, ID_REMOVE, "&Remove");
    auto* close = new wxButton(this, wxID_OK, "&Close");
    Bind(wxEVT_BUTTON, &WindowDialogAliases::btnAdd, this, ID_ADD);
    Bind(wxEVT_BUTTON, &WindowDialogAliases::btnRem, this, ID_REMOVE);
    auto* buttons = new wxGridSizer(1, 3, 0, 0);
    for (wxButton* b : {add, remove, close})
        buttons->Add(b, 0, wxEXPAND | wxALL, 3);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(frame, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    SetSize(300, 250);
    Centre(wxBOTH);

    wxBusyCursor busy;
    Array<wxString> parameters;
    // The query's sole parameter is the player id as decimal text: 42 becomes "42".
    parameters.append(wxString::Format("%d", m_playerId));
    m_list->load(parameters, err, true, false);
    // btnRem works on the active row, so the first one is activated up front.
    m_list->getReport()->setActiveRow(0, true, false, false);
}

WindowDialogAliases::~WindowDialogAliases()
{
    // The views count the alias's hands as the player's now (or no longer).
    if (m_changed)
        if (WindowMain* main = WindowMain::get())
            main->databaseChange();
}

void WindowDialogAliases::getPlayerInfo(int playerId, wxString* name, int* site)
{
    wxBusyCursor busy;
    wxString err;
    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnection(ConnectionManager::inst()->getActiveDatabase(), err, true);
    if (connection.isNull())
        return;
    // A connection lost during the read is swallowed, so the constructor carries on with its
    // defaults, and err is not shown.
    try {
        // Column order matters: the reads below take id_site from 0 and player_name from 1.
        SmartPointer<ResultSet> rs = connection->execute(
            wxString::Format("SELECT id_site, player_name FROM player WHERE id_player = %d", playerId), err);
        if (rs.isNull() || !rs->next())
            return;
        *site = rs->getInt(0);
        *name = rs->getString(1);
    } catch (const ConnectionLostException&) {
    }
}

void WindowDialogAliases::btnAdd(wxCommandEvent&)
{
    // Held for the whole add, so the search, the name lookups and setAlias all address the same
    // database.
    const wxString database = ConnectionManager::inst()->getActiveDatabase();
    const int chosen = WindowDialogPlayerSearch::find(this, database, m_playerId, wxString());
    if (chosen <= 0)
        return;
    const wxString name = WindowDialogPlayerSearch::getName(chosen, database);
    const wxString site =
        LookupManager::inst()->getSiteDisplayName(WindowDialogPlayerSearch::getSite(chosen, database));
    // The question needs both texts; without them the add ends silently and nothing is changed.
    if (name.empty() || site.empty())
        return;
    if (box("Are you sure you want to have '" + vlxMessageEscape(name) + "' (" + vlxMessageEscape(site) +
                ") aliased to this screen name?\n\nAdding an alias may be a long process, especially if you have a "
                "large database.",
            "Confirm Alias", wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    wxString err;
    bool ok;
    {
        // The inner scope restores the cursor before an error box can open.
        wxBusyCursor busy;
        // Argument order sets the direction: chosen becomes the alias, m_playerId the player it is
        // joined to.
        ok = ConnectionManager::inst()->setAlias(database, chosen, m_playerId, err);
    }
    if (!ok) {
        box(vlxMessageEscape(err), "Unable to Create Alias", wxOK | wxICON_ERROR, this);
        return;
    }
    m_list->reload(err, false);
    m_changed = true;
}

void WindowDialogAliases::btnRem(wxCommandEvent&)
{
    ReportCtrl* grid = m_list->getReport();
    const int row = grid->getActiveRow();
    // Leaves quietly while rows are loading, when there are none or when none is active, before
    // any cell is read.
    if (m_list->isLoading() || grid->getRowCount() == 0 || row < 0)
        return;
    // Ties this handler to the query's column order: alias id, name, site. An id of 0 or a blank
    // text ends the removal before the question.
    const int alias = wxGetAsInt(grid->getDataIndex(row, 0), 10, 0);
    const wxString name = grid->getDataIndex(row, 1);
    const wxString site = grid->getDataIndex(row, 2);
    if (alias <= 0 || name.empty() || site.empty())
        return;
    if (box("Are you sure you want to remove '" + vlxMessageEscape(name) + "' (" + vlxMessageEscape(site) +
                ") as an alias to this screen name?\n\nDoing this will require the cache to be rebuilt.",
            "Confirm Alias Removal", wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    wxString err;
    bool ok;
    {
        wxBusyCursor busy;
        // Unlike setAlias, this takes the alias alone, without m_playerId.
        ok = ConnectionManager::inst()->removeAlias(ConnectionManager::inst()->getActiveDatabase(), alias, err);
    }
    if (!ok) {
        box(vlxMessageEscape(err), "Unable to Remove Alias", wxOK | wxICON_ERROR, this);
        return;
    }
    // Reached only on success; a declined or refused removal leaves both the list and m_changed as
    // they were.
    m_list->reload(err, false);
    m_changed = true;
}
