// Moving stored cash sessions to another limit: the limit names the limit
// adjust page composes, the limit row a new name makes, and the change of
// the chosen sessions.
//
// The page's database need not be the active one. Limit ids mean different
// limits in different databases, so for any other database the name is
// looked up, and the next id taken, in that database itself, and the lookup
// cache (which holds the active database's limits) is left alone. A new id
// that another writer took meanwhile (a key conflict) is retried from the
// database's new maximum.
#pragma once

#include "Foundation/Array.h"
#include "Database/Connection.h"

#include <wx/string.h>

#include <functional>

class LimitAdjust
{
public:
    // The choices of the page's "Custom" lists.
    static const Array<wxString>& currencies();
    static const Array<wxString>& structures();
    static const Array<wxString>& seats();
    static const Array<wxString>& modifiers();
    // The blinds list: the fixed-limit pairs, or the single no-limit and
    // pot-limit amounts, with "$" replaced by the currency's symbol.
    static Array<wxString> blinds(bool noLimit, const wxString& symbol);

    // What the "Custom" controls hold.
    struct Parts
    {
        wxString currency; // the code, e.g. "EUR"
        wxString blinds;
        bool ante = false;
        int structure = 0; // 0 "Limit", 1 "No Limit", 2 "Pot Limit"
        bool omaha = false;
        bool hiLo = false;
        wxString modifier;
        wxString seats;
    };
    // The limit name the controls compose, e.g. "$0.50 Ante $0.10 NL CAP (6 max)":
    // the ante is a fifth of the big blind the limit's row stores, written
    // in the sign of the limit's currency.
    static wxString compose(const Parts& parts);

    // The row a new limit of that name gets.
    struct NewLimit
    {
        double small = 0;
        double big = 0;
        bool nlpl = false;
        int mult = 1;
        bool lo = false;
        wxString currency;
    };
    // Reads the name: no-limit or pot-limit when it holds "NL" or "PL", the
    // blinds from its first word, Hi/Lo (Omaha) from " Hi/Lo"; nlplMult is
    // the multiplier of a no-limit or pot-limit limit.
    static NewLimit parse(const wxString& name, bool omaha, int nlplMult);
    // The INSERT of the new limit row, the name as a quoted literal.
    static wxString insertStatement(const wxString& game, int id, const wxString& name, const NewLimit& limit);

    // The id of the game's limit of that name in the connection's database,
    // creating the limit when there is none. With active set, the database is
    // the active one and the lookup cache is asked and told of a new limit.
    // created says whether a row was written. False with the reason (a limit
    // name without an amount is refused before anything is written).
    static bool findOrCreate(SmartPointer<Connection> connection, const wxString& game, const wxString& name,
                             bool active, int& id, bool& created, wxString& error);

    struct Outcome
    {
        int changed = 0;
        Array<wxString> errors;
    };
    // Moves each session, with every session sharing its hands, to the limit;
    // a failing session adds its error and the others go on. After each
    // session progress gets the count done and returns false to stop. Each
    // move empties the game's cash statistics cache in its own transaction.
    static Outcome changeSessions(SmartPointer<Connection> connection, const wxString& game,
                                  const Array<int>& sessions, int limitId,
                                  const std::function<bool(int done)>& progress);
};
