// The statements with which the OnGame feeder selects the hands of the
// client's database: cash hands, then tournament hands, each hand once, in
// the order of its end time.
#pragma once

#include <wx/string.h>

extern const wxString g_sqlNewCashHands;
extern const wxString g_sqlNewTournamentHands;
