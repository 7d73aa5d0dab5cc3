/*
 * Collects the choices a page offers for sites, buy-ins, limits and table types, and builds the
 * framed check lists that show them. AdvancedChoices::read does all the database work first and
 * reports each failure in its own box, so a partly filled result is still returned. The layout
 * functions then only copy those texts into controls and hand the list pointers back through
 * reference parameters.
 */
#include "Gui/Replay/AdvancedChoices.h"

#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/MessageBox.h"
#include "Gui/Filters/TourneyFilterGroup.h"

#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {

void showError(const wxString& message, const wxString& caption, wxWindow* parent)
{
    wxMessageBoxVL3(message, caption, wxOK | wxICON_ERROR, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

} // namespace

AdvancedChoices AdvancedChoices::read(wxWindow* parent, const wxString& database, const wxString& game,
                                      const BuyinReader& readBuyins)
{
    AdvancedChoices choices;
    choices.siteIds = LookupManager::inst()->getSites();
    // siteTexts runs parallel to siteIds: text i names site i. framedCheckList appends in the same
    // order, so row i of the sites list stands for siteIds entry i.
    for (int i = 0; i < choices.siteIds.getSize(); ++i)
        choices.siteTexts.append(LookupManager::inst()->getSiteDisplayName(choices.siteIds.access(i)));
    wxString error;
    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnectionWait(database, error, "TournamentBuyinsPurge", true);
    // Without a connection one box says so; the lists stay empty.
    if (!PurgeSelection::reachable(connection, error))
        connection = SmartPointer<Connection>();
    // A null connection ends the test before readBuyins is called, and error still holds the
    // reason from the connection attempt. The two reads below are then skipped, which keeps it to
    // one box. If only the buy-ins fail, the limits and table types are still read.
    if (connection.isNull() || !readBuyins(connection, choices.buyins, error))
        showError("Unable to retrieve tournament buy-ins.\nReason: " + vlxMessageEscape(error),
                  "Error Retrieving Buy-Ins", parent);
    if (!connection.isNull() && !PurgeSelection::limitChoices(connection, game, choices.limits, error))
        showError("Unable to retrieve the limits.\nReason: " + vlxMessageEscape(error), "Error Retrieving Limits",
                  parent);
    if (!connection.isNull() && !PurgeSelection::tableTypeChoices(connection, choices.tableTypes, error))
        showError("Unable to retrieve the table types.\nReason: " + vlxMessageEscape(error),
                  "Error Retrieving Table Types", parent);
    return choices;
}

wxStaticBoxSizer* framedCheckList(wxWindow* page, const wxString& title, const Array<wxString>& texts,
                                  wxCheckListBox*& list)
{
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, page, title);
    // The list is a child of the static box, not of the page, as wxWidgets advises for controls
    // inside a wxStaticBoxSizer. The caller gets the list through the reference and must add the
    // returned sizer to its layout.
    list = new wxCheckListBox(frame->GetStaticBox(), wxID_ANY);
    for (int i = 0; i < texts.getSize(); ++i)
        list->Append(texts.access(i));
    frame->Add(list, 1, wxEXPAND | wxALL, 3);
    return frame;
}

void addTournamentLists(wxPanel* page, wxSizer* rows, const AdvancedChoices& choices, wxCheckListBox*& sites,
                        wxCheckListBox*& buyins, wxCheckListBox*& tableTypes, TourneyFilterGroup& filters)
{
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(framedCheckList(page, "Sites", choices.siteTexts, sites), 1, wxEXPAND | wxALL, 3);
    lists->Add(framedCheckList(page, "Buyins", choices.buyins, buyins), 1, wxEXPAND | wxALL, 3);
    lists->Add(framedCheckList(page, "Table Types", choices.tableTypes.texts, tableTypes), 1, wxEXPAND | wxALL, 3);
    // This must follow the three framedCheckList calls, which set the pointers. Each list may
    // shrink to half its best height, so a best height of 120 gives a minimum of 60; the -1 sets
    // no minimum width.
    for (wxCheckListBox* list : {sites, buyins, tableTypes})
        list->SetMinSize(wxSize(-1, list->GetBestSize().GetHeight() / 2));
    rows->Add(lists, 1, wxEXPAND);
    // The filter controls are created on the page before getSizer is asked for their sizers below.
    filters.init(page);
    // One row of five columns matches the five kinds listed below, whose order is the order from
    // left to right. Adding a kind means raising the column count as well.
    auto* grid = new wxGridSizer(1, 5, 3, 3);
    for (TourneyFilterChoices::Kind kind : {TourneyFilterChoices::Flags, TourneyFilterChoices::Tables,
                                            TourneyFilterChoices::Seats, TourneyFilterChoices::Speed,
                                            TourneyFilterChoices::TourneyTypes})
        grid->Add(filters.getSizer(kind), 1, wxEXPAND);
    // This row and the lists above both have proportion 1, so they share spare height equally.
    rows->Add(grid, 1, wxEXPAND | wxALL, 3);
}
