#pragma once

// The window-free half of the session-rate pages of the currency dialog: the
// currencies of a game's cash limits with their spot rates to the display
// currency, the reading of a typed rate, and the run that sets the exchange
// rate of chosen cash sessions (each session's day rate or a fixed rate per
// currency). The run may go on a worker thread; it touches no window.

#include "Database/ConnectionManager.h"
#include "Foundation/Array.h"

#include <wx/string.h>

#include <atomic>

class CurrencyManager;

namespace SessionRates
{

// The currencies of the game's cash limits ("Holdem" or "Omaha"), in the
// order of the limit list, without duplicates; a limit stored without a
// currency gives the one its name shows, or none. None for another game.
Array<wxString> limitCurrencies(const wxString& game);

// A typed rate: every character other than "." and the digits dropped, the
// rest read as a decimal number. False, with rate untouched, when what is
// left is no number (no digit, or several points).
bool parseFixedRate(const wxString& text, double& rate);

// The code of a session's currency: the stored code, or for a blank one the
// currency taken from the limit's name; empty when neither names one.
wxString sessionCurrency(CurrencyManager& currencies, const ConnectionManager::SessionCurrencyInfo& info);

struct Request
{
    wxString database;
    wxString game;
    wxString global;
    bool automatic = true;
    // Fixed mode: the rate of each currency, in the same order. A session
    // whose currency has no rate here keeps its rate and is listed.
    Array<wxString> currencies;
    Array<double> rates;
    // The keeper of the rates (the process-wide one unless a test gives
    // its own).
    CurrencyManager* manager = nullptr;
};

struct Progress
{
    // Sessions written or listed as errors so far.
    std::atomic<int> done{0};
    // Set by the caller to stop before the next session.
    std::atomic<bool> abort{false};
    // The step running: 0 reading sessions, 1 fetching rates, 2 writing.
    std::atomic<int> step{0};
};

// Reads the sessions, fetches their day rates in automatic mode and writes
// each session's rate. Returns the error texts: a failed read, a session
// without a known currency, a session whose day rate could not be had or
// whose currency has no usable fixed rate (neither is written), a failed
// write. The sessions reached before an error stay
// written.
Array<wxString> apply(const Request& request, const Array<int>& sessions, Progress& progress);

} // namespace SessionRates
