// The MicroGaming network's site descriptor: ties the MicroGaming parser,
// feeder, auto-importer, settings and settings panel to the site framework,
// finds the client's cash table windows for the HUD and hands out the
// tournament numbers of the network, whose own numbers are not unique.
#pragma once

#include "Sites/SiteInterface.h"

#include <wx/datetime.h>
#include <wx/thread.h>

class MicroGamingInterface : public SiteInterface
{
public:
    // One tournament seen in imported hands.
    struct tourney_info
    {
        wxString key;
        wxString siteNumber;
        wxDateTime firstSeen;
        wxDateTime lastSeen;
        double bigBlind = 0;
        bool ended = false;
    };

    MicroGamingInterface();

    // Cash tables only: the first window whose title holds " <table> [".
    void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found) override;
    bool hasUniqueTourneyIds() override { return false; }
    void endTourney(wxString& tourneyNo) override;

    // The tournament number of a hand: the key of the tournament of that
    // site number whose last hand was at most 15 minutes before (or after
    // this one), whose big blind was not higher and which has not ended
    // (unless force); else a new key, the site number followed by the
    // minutes from 1 January 2003 to the hand.
    wxString generateUniqueTourneyNo(const wxString& siteNumber, const wxString& dateText, double bigBlind, bool force);
    // Forgets every tournament: a new file numbers its tournaments afresh.
    void clearTourneys();

    // The table seat count a window and hand give.
    static int seatCount(const wxString& tableType, const wxString& limit, const wxString& title);
    static void resetTournamentNoticeForTests();

private:
    Array<tourney_info> m_tourneys;
    // Parsers of the automatic and the manual import number tournaments,
    // and the hand model ends them, from their own threads.
    wxCriticalSection m_tourneyLock;
};
