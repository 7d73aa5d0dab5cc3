// The Bodog hand-history parser. A hand is a block of lines: a separator of
// dashes, the "Bodog History" line, the game line, the table line, seats and
// posts, then sections opened by "--- DEALING ..." lines and a summary that
// starts at a line beginning with "Hand"; an empty line ends it.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/string.h>

#include <vector>

class BodogHandHistory : public HandHistory, private SectionFrame
{
public:
    BodogHandHistory();

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // The cards of the last bracketed group, split at commas and blanks.
    static Array<wxString> extractCards(const wxString& line);

private:
    void processGameInfo(wxString& line) override;
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processPreflop(wxString& line) override;
    void processStreet(Section street, wxString& line) override;
    void processSummary(wxString& line) override;
    void checkNextSection(wxString& line);
    bool verifyLine(wxString& line, bool atEnd);
    bool parseAction(const wxString& line, siteactions::parsed_action& act);
    static bool isShowCardsLine(const wxString& line);
    static bool isActionLine(const wxString& line);

    wxString m_handNumber;
    wxString m_game;
    wxString m_tableType;
    wxString m_limit;
    wxString m_tourneyNumber;
    wxString m_headerText;
    double m_currentBet = 0;
    bool m_importHand = false;
    bool m_bigBlindSeen = false;
    bool m_historyLineSeen = false;
    std::vector<wxString> m_seatNames;
    std::vector<wxString> m_showLines;
};
