// What the query engine asks of higher layers, and its own answers to the
// hand model's hooks.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/ServiceSlot.h"
#include "Database/Connection.h"

#include <wx/string.h>

// The descriptions of the players' rating icons, read from a database's
// auto-rate settings (the notes register them).
class PlayerIconService
{
public:
    virtual ~PlayerIconService() {}
    // The description of icon number icon (1-based) in the database of the
    // connection.
    virtual wxString iconDescription(SmartPointer<Connection> connection, int icon) = 0;
};

namespace QueryServices {

inline ServiceSlot<PlayerIconService>& playerIcons() { return serviceSlot<PlayerIconService>(); }

// Registers the query engine's answers to the hand model's hooks: a query's
// name and connection for the equity calculations.
void registerHooks();

} // namespace QueryServices
