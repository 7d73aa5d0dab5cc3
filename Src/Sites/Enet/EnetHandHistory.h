// The parser of the text hands that EnetHandHistoryFeeder writes from the
// Enet and Winning Poker clients' hand-record files: a first line naming the
// network and "Game #", the table, the tournament (tournaments only) and the
// seat count, the seats, the button, blinds, "*** HOLE CARDS ***", the
// streets and "*** SUMMARY ***"; an empty line ends a hand.
//
// HandHistory is a virtual base, so that YatahayHandHistory can join this
// parser with the Yatahay text parser over one HandHistory.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/hashmap.h>
#include <wx/string.h>

#include <vector>

WX_DECLARE_STRING_HASH_MAP(int, StrIntHash);

class EnetHandHistory : public virtual HandHistory, protected SectionFrame
{
public:
    EnetHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    static bool isActionLine(const wxString& line);
    // The cards of the line's last bracketed group.
    static Array<wxString> extractCards(const wxString& line);

protected:
    void processGameInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    // The blinds and antes.
    void processPosts(wxString& line) override;
    void processPreflop(wxString& line) override;
    void processStreet(Section street, wxString& line) override;
    void processSummary(wxString& line) override;
    void checkNextSection(wxString& line);
    bool parseAction(const wxString& line, siteactions::parsed_action& act);
    // The seat number of a "Seat n:" line, 0 when outside 1 to 10.
    static int seatOf(const wxString& line, const wxString& close);

    wxString m_currency;
    wxString m_gameText;
    wxString m_limit;
    wxString m_tableName;
    wxString m_game;
    wxString m_tourney;
    wxString m_limitKind;
    int m_seatCount = 0;
    std::vector<wxString> m_seatNames = std::vector<wxString>(10);
    std::vector<double> m_seatStacks = std::vector<double>(10);
    wxString m_straddler;
    bool m_smallPosted = false;
    bool m_bigPosted = false;
    double m_pot = 0;
    double m_rake = 0;
    bool m_trackBusts = false;
    StrIntHash m_matchCounters{100};
};
