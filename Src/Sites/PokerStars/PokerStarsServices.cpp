#include "Sites/PokerStars/PokerStarsServices.h"

PokerStarsServices& PokerStarsServices::inst()
{
    static PokerStarsServices services = [] {
        PokerStarsServices s;
        s.autoImporting = [] { return false; };
        s.autoImportRunning = [] { return false; };
        s.feederFileName = [](HandHistory*) { return wxString(); };
        s.importMessage = [](const wxString&, int) {};
        s.tourneyValue = [](const wxString&) { return wxString(); };
        s.storeTourneyValue = [](const wxString&, const wxString&) {};
        return s;
    }();
    return services;
}
