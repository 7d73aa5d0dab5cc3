// Automatic player rating after an import. The rating itself belongs to the
// notes and auto-rating subsystem; until it is built these calls log that
// rating is not available: the options answer false and ratePlayers rates
// nobody.
#pragma once

#include "Foundation/Array.h"
#include "Database/Connection.h"

#include <wx/string.h>

class AutoRateOptions
{
public:
    static bool autoRateAutoImport(SmartPointer<Connection> connection);
    static bool autoRateManualImport(SmartPointer<Connection> connection);
    // The description of a rating icon (1-based), read through the
    // connection; empty when there is none.
    static wxString iconDescription(SmartPointer<Connection> connection, int icon);
};

class AutoRate
{
public:
    static AutoRate* inst();
    bool ratePlayers(SmartPointer<Connection> connection, Array<wxString> names, Array<int> siteIds,
                     Array<wxString>* ratedNames, Array<int>* ratedIcons, bool holdem, bool omaha, wxString& error);
};
