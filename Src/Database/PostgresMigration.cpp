// Schema migration steps, one version each. The steps come with the schema
// migration work; until then each step reports that it is not available, so
// an older database is never half-migrated.
#include "Database/PostgresConnection.h"

#include "Log.h"

namespace {

bool notAvailable(int version, wxString& error)
{
    error = wxString::Format("Schema migration from version %d is not available", version);
    logMessage("PostgresConnection (Error)", "PostgresConnection::updateFrom" + wxString::Format("%d", version) +
                                                 " not available");
    return false;
}

} // namespace

bool PostgresConnection::updateFrom300029(wxString& error) { return notAvailable(300029, error); }
bool PostgresConnection::updateFrom300030(wxString& error) { return notAvailable(300030, error); }
bool PostgresConnection::updateFrom300031(wxString& error) { return notAvailable(300031, error); }
bool PostgresConnection::updateFrom300032(wxString& error) { return notAvailable(300032, error); }
bool PostgresConnection::updateFrom300033(wxString& error) { return notAvailable(300033, error); }
bool PostgresConnection::updateFrom300034(wxString& error) { return notAvailable(300034, error); }
bool PostgresConnection::updateFrom300035(wxString& error) { return notAvailable(300035, error); }
bool PostgresConnection::updateFrom300036(wxString& error) { return notAvailable(300036, error); }
bool PostgresConnection::updateFrom300037(wxString& error) { return notAvailable(300037, error); }
bool PostgresConnection::updateFrom300038(wxString& error) { return notAvailable(300038, error); }
bool PostgresConnection::updateFrom300039(wxString& error) { return notAvailable(300039, error); }
bool PostgresConnection::updateFrom300040(wxString& error) { return notAvailable(300040, error); }
bool PostgresConnection::updateFrom300041(wxString& error) { return notAvailable(300041, error); }
bool PostgresConnection::updateFrom300042(wxString& error) { return notAvailable(300042, error); }
bool PostgresConnection::updateFrom300043(wxString& error) { return notAvailable(300043, error); }
bool PostgresConnection::updateFrom300044(wxString& error) { return notAvailable(300044, error); }
bool PostgresConnection::updateFrom300045(wxString& error) { return notAvailable(300045, error); }
bool PostgresConnection::updateFrom300046(wxString& error) { return notAvailable(300046, error); }
bool PostgresConnection::updateFrom300047(wxString& error) { return notAvailable(300047, error); }
bool PostgresConnection::updateFrom300048(wxString& error) { return notAvailable(300048, error); }
