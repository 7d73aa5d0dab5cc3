// The Barriere hand-history parser. The client writes UTF-8 text: per hand
// one header line of tab-separated fields ("BarrierePoker Game #<no>: <table>",
// stakes, "<n> Handed <game>", date; tournaments carry seven fields), the
// "Seat #n:" lines, the posts and the button, "***" lines opening the hole
// cards, the streets, the showdown and the summary, and an empty line. The
// client numbers the seats as it draws them: the parser moves them back so
// that the hero sits at the client's preferred seat.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SectionFrame.h"

#include <wx/datetime.h>
#include <wx/string.h>

// The Barriere client's program name: its hand headers, its application, its
// data folder and its default hand-history folder are all named after it.
inline const wxString kBarriereClientName = "BarrierePoker";

class BarriereHandHistory : public HandHistory, private SectionFrame
{
public:
    BarriereHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // The last bracketed card group of a text ("10" written "T"); none
    // without "[" or when the group holds hidden cards ("xx").
    static Array<wxString> extractCards(const wxString& text);
    // A seat as written moved so that the hero sits at the preferred seat;
    // unchanged when either is unknown or a seat lies outside the table.
    static int rotatedSeat(int seat, int tableSize, int heroSeat, int preferredSeat);
    // A header's date, time and zone text as a time in UTC; invalid when
    // the date or the zone cannot be read.
    static wxDateTime startTime(const wxString& date, const wxString& time, const wxString& zone);

private:
    void processGameInfo(wxString& line) override;
    void processTournamentFinish(const wxString& line);
    void processHeader(const wxString& line);
    void processPlayers(wxString& line) override;
    void processPreflop(wxString& line) override;
    void processStreet(Section street, wxString& line) override;
    void processSummary(wxString& line) override;
    void checkNextSection(wxString& line);
    bool verifyLine(wxString& line);
    void parsePost(const wxString& line);
    void streetHeader(const wxString& line, Section street);
    // Reports the action of a betting line on the current street.
    void parseAction(wxString& line);
    void announcePlayers();
    void endHand();
    // The slot of the first seated player whose name and a blank begin the
    // line; -1 for nobody.
    int playerOf(const wxString& line) const;
    int rotated(int seat) const;

    wxString m_handNo;
    wxString m_game;
    wxString m_tableType;
    wxString m_limit;
    wxString m_tourneyNo;
    wxDateTime m_started;
    double m_pot = 0;
    double m_rake = 0;
    int m_postCount = 0;
    int m_seatedCount = 0;
    int m_winnerCount = 0;
    int m_finishCount = 0;
    Array<wxString> m_seatNames;
    Array<double> m_seatStacks;
    // What each slot posted in the hand: a hand folded to a blind is won by
    // that blind for the posts.
    Array<double> m_slotPosts;
    int m_tableSize = 0;
    // Kept from hand to hand: the client writes them only when they change.
    int m_heroSeat = 0;
    int m_preferredSeat = 0;
    bool m_playersAnnounced = false;
    // The last blind poster's slot, -1 once somebody put money in by choice.
    int m_blindSlot = 0;
    // The current line was put back to be read again: it is not this hand's.
    bool m_fedBack = false;
};
