// The Entraction (IGT Poker Network) hand-history parser. The client writes
// column-aligned text: labels padded with runs of blanks, whose lengths are
// part of the format. The parser gathers the lines of one hand until its
// end ("Game ended ..." and the rake line, or an empty line after the
// winners) and then walks them section by section, reporting the events of
// the hand.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

class EntractionHandHistory : public HandHistory, private SectionFrame
{
public:
    EntractionHandHistory();
    ~EntractionHandHistory() override;

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;
    void onTextEnd() override;

    // Amounts as the client writes them: blanks dropped, a decimal comma
    // ("1,50") read as a point, thousands commas ("1,000") ignored.
    static double convertCurrency(const wxString& text);
    // Cards split at blanks and "-" ("4c - 5c").
    static Array<wxString> extractCards(const wxString& text);

private:
    void walk(bool complete);
    void processGameInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    // A street's board line or action.
    void processStreet(Section street, wxString& line) override;
    void processSummary(wxString& line) override;
    bool verifyLine(wxString& line);
    bool parseAction(const wxString& line, siteactions::parsed_action& act);
    void startHand(const wxString& line);
    void actionBegin(wxString& line);
    // Reports the hand as refused: the walk stops and no hand end follows.
    void refuse(const wxString& handNo, const wxDateTime& when, const wxString& text);

    Array<wxString> m_pending;
    wxString m_handNumber;
    wxString m_gameName;
    wxString m_tableKind;
    wxString m_limitText;
    wxString m_tourneyNumber;
    wxString m_tableNameText;
    wxString m_mainPotWinner;
    double m_potTotal = 0;
    double m_rake = 0;
    double m_smallBlind = 0;
    double m_bigBlind = 0;
    Array<wxString> m_seatNames;
    int m_blindCount = 0;
    bool m_restart = false;
    bool m_abort = false;
    wxString m_currency;
    wxString m_euro;
    bool m_winnerSeen = false;
    bool m_endSeen = false;
    wxString m_gameEndedLine;
    // Whether the walk began a hand (its end is then reported).
    bool m_begun = false;
    // Whether the hand being walked was gathered to its end.
    bool m_complete = true;
};
