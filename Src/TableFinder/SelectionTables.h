#pragma once

// The table finder's exchange with its service: the request of one site and
// limit, the reply read into table records, and the record itself. The
// reply is outside input: its size is bounded by the caller's read, it is
// decoded once as UTF-8, and tables or players that cannot be real are
// dropped with a log line.

#include "Database/Connection.h"
#include "Foundation/Array.h"
#include "Foundation/Buffer.h"
#include "Query/Query.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>

// One table of a reply, with the statistics the search found for it.
struct SelectionTableInfo
{
    int tableId = 0;
    int siteId = 0; // the program's site id, rounded down to its hundred
    int serviceCode = 0;
    int gameId = 0;
    double smallBet = 0;
    double bigBet = 0;
    int structure = 0; // 0 fixed limit, 1 no limit, 2 pot limit
    wxString limit;
    wxString name;
    int serviceSiteId = 0;
    int seats = 0;
    int seated = 0;
    int buddies = 0;
    wxString serviceTableId;
    bool hiddenByFilter = false;
    SmartPointer<Query> query;
    SmartPointer<ResultSet> result;
    Array<wxString> players;
    Array<double> stacks;
    Array<int> tables;
    wxDateTime lastUpdate;
};

namespace selection {

// Bounds of what a reply may hold.
constexpr std::size_t maxReplyBytes = 4 * 1024 * 1024;
constexpr int maxSeats = 10;
// The reply text kept in the log.
constexpr int loggedReplyChars = 4096;

// "/vl_feed.php?min_players=..&max_players=..&bigblind=..&stid=..&shash=..&gid=.."
wxString requestPath(int minPlayers, int maxPlayers, double amount, int structure, int serviceId, int game);

// The reply's bytes as text: false when they are not UTF-8.
bool decodeReply(const Buffer& body, wxString& text);

// The reply's optional first line.
struct reply_head
{
    bool hasMessage = false;
    // Ready for the HTML message box: escaped, each "<br/>" kept as a break.
    wxString message;
    // The "Error:" line, trimmed; empty when there is none.
    wxString errorLine;
    // What follows the first line (all of it when there is no such line).
    wxString rest;
};
reply_head splitReply(const wxString& text);

// "$0.50/$1 (6 max)", "$2 NL", "$1 PL".
wxString limitText(int structure, double smallBet, double bigBet, int seats);

// Which table sizes the results show.
struct size_choice
{
    bool show2 = true;
    bool show6 = true;
    bool show10 = true;
    bool keeps(int seats) const;
};

// Reads the tables of one reply (what follows its first line) into records
// appended to out. clockOffset becomes local time minus the server's time,
// in seconds. False when a table element is not well-formed XML (the tables
// read before it stay in out). Tables that cannot be real (seats outside 2
// to 10, more players than seats) and players whose names hold control
// characters are left out and logged.
bool readTables(const wxString& rest, int siteId, int serviceCode, const size_choice& sizes, const wxDateTime& now,
                int& clockOffset, Array<SelectionTableInfo>& out);

} // namespace selection

namespace selection {

// What one search asks: the chosen sites (index-aligned lists) and limits.
struct search_request
{
    int game = 0; // 0 Hold'em, 1 Omaha Hi, 2 Omaha Hi/Lo
    Array<int> serviceIds;
    Array<int> siteIds;
    Array<int> serviceCodes;
    Array<double> amounts;
    Array<int> structures;
    int minPlayers = 0;
    int maxPlayers = 0;
};

enum class search_end
{
    done,        // every request answered; the tables were delivered
    failed,      // error holds the text for the failed-search report
    messageOnly, // the service sent only a message: the search ends quietly
    stopped      // the stop test said so
};

struct search_hooks
{
    // Polled before each request and while a read waits.
    std::function<bool()> stopRequested;
    // A message of the service, as HTML for the box.
    std::function<void(const wxString& html)> showMessage;
    // The tables of one reply, in reply order.
    std::function<void(Array<SelectionTableInfo>& tables, int clockOffset)> deliver;
    // A reply held a table element that is not XML: the tables so far are
    // void (the search goes on with the next request).
    std::function<void()> invalidElement;
};

// Asks the service at server (https only) for the tables of every chosen
// site and limit, site by site, limit by limit. error is set for a failed
// search.
search_end fetchTables(const wxString& server, const search_request& request, const size_choice& sizes,
                       const search_hooks& hooks, wxString& error, int timeoutMs = 60000);

} // namespace selection
