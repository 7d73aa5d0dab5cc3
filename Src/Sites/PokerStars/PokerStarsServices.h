// What the PokerStars parser asks of the import controllers and of the
// PokerStars settings. Each call goes through a replaceable hook so that the
// parser builds and runs before those parts are connected; the defaults
// answer as when no automatic import runs and no tournament value is stored.
#pragma once

#include <wx/string.h>

#include <functional>

class HandHistory;

struct PokerStarsServices
{
    // Whether an automatic import is active, and whether its worker runs.
    std::function<bool()> autoImporting;
    std::function<bool()> autoImportRunning;
    // The file name of the automatic import's feeder that drives the parser.
    std::function<wxString(HandHistory*)> feederFileName;
    // A status line of the import window (kind 0 information, 2 warning).
    std::function<void(const wxString&, int)> importMessage;
    // The value configured for a tournament entry or ticket ("" when none),
    // and storing one.
    std::function<wxString(const wxString&)> tourneyValue;
    std::function<void(const wxString&, const wxString&)> storeTourneyValue;

    // The hooks in force (never empty: unset hooks answer the defaults).
    static PokerStarsServices& inst();
};
