#include "Gui/Replay/AdvancedChoices.h"

#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/MessageBox.h"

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
    for (int i = 0; i < choices.siteIds.getSize(); ++i)
        choices.siteTexts.append(LookupManager::inst()->getSiteDisplayName(choices.siteIds.access(i)));
    wxString error;
    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnectionWait(database, error, "TournamentBuyinsPurge", true);
    // Without a connection one box says so; the lists stay empty.
    if (!PurgeSelection::reachable(connection, error))
        connection = SmartPointer<Connection>();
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
    list = new wxCheckListBox(frame->GetStaticBox(), wxID_ANY);
    for (int i = 0; i < texts.getSize(); ++i)
        list->Append(texts.access(i));
    frame->Add(list, 1, wxEXPAND | wxALL, 3);
    return frame;
}
