// What the hand model asks of higher layers: the site interfaces, the import
// settings and the query an equity calculation serves. Each is a small
// interface that its owner registers at start-up; until then the hand model
// gives the answer it gives for a site or query it does not know.
#pragma once

#include "Foundation/ServiceSlot.h"
#include "Foundation/Array.h"
#include "HandModel/HandHistoryDatabase.h"

#include <wx/string.h>

class Connection;
class HandHistory;
class Query;

// The registered sites as the hand model uses them (the import registers
// them from the site registry).
class HandSiteService
{
public:
    virtual ~HandSiteService() {}
    // The site interface's table-size permissions for a site id; false when no
    // interface is registered for it.
    virtual bool treatAsRules(int siteId, bool& cash, bool& tourney, bool& ignoreSeatNumbers) = 0;
    // Tells the site that the hero's tournament ended, where its tournament
    // numbers are not unique.
    virtual void endTourney(int siteId, const wxString& tourneyNo) = 0;
    // An interface is registered for the site id.
    virtual bool hasSite(int siteId) = 0;
    // The site's hand parser; null for a site without an interface or parser.
    virtual SmartPointer<HandHistory> getHandHistory(int siteId) = 0;
    // The site lets player's all-in of the hand be valued.
    virtual bool validAllinExp(int siteId, int player, const HandHistoryDatabase::hand_info& hand) = 0;
    // Feeds a stored hand's text through the parser into the model, as the
    // import's memory feeder reads it.
    virtual void replayHand(HandHistory& parser, const wxString& text, HandHistoryDatabase& model) = 0;
};

// The import settings that the parsers follow (the import registers them).
class HandImportOptions
{
public:
    virtual ~HandImportOptions() {}
    // Hands are stored for the table size the site's rules allow.
    virtual bool autoTreatAs() = 0;
    // Hands the hero only watched are imported.
    virtual bool importObservedHands() = 0;
};

// The query an equity calculation serves: its name tells the game and the
// cash or tournament family, its connection reads the stored hand (the
// query engine registers it).
class HandQueryAccess
{
public:
    virtual ~HandQueryAccess() {}
    virtual wxString queryName(Query* query) = 0;
    virtual SmartPointer<Connection> queryConnection(Query* query) = 0;
};

namespace HandModelServices {

inline ServiceSlot<HandSiteService>& sites() { return serviceSlot<HandSiteService>(); }
inline ServiceSlot<HandImportOptions>& importOptions() { return serviceSlot<HandImportOptions>(); }
inline ServiceSlot<HandQueryAccess>& queries() { return serviceSlot<HandQueryAccess>(); }

} // namespace HandModelServices

// The site interface's table-size permissions for a site id; false when no
// interface is registered for it.
bool handModelSiteTreatAsRules(int siteId, bool& cash, bool& tourney, bool& ignoreSeatNumbers);

// Tells the site that the hero's tournament ended, where its tournament
// numbers are not unique.
void handModelSiteEndTourney(int siteId, wxString tourneyNo);
