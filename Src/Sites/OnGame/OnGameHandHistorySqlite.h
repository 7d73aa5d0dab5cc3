// Reader of the text that the OnGame client-database feeder writes for the
// hands and tournaments of the client's own database. The text names a
// hand's dealer only in its summary: the lines from "PRE-FLOP" on are held
// until the "Dealer:" line and then read again with the button known. The
// parser shares its hand model with the P5 reader (both derive virtually
// from HandHistory); OnGameHandHistory chooses between them.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

class OnGameHandHistorySqlite : public virtual HandHistory, private SectionFrame
{
public:
    struct Blind
    {
        wxString player;
        double amount = 0.0;
        wxString kind; // "SB", "BB" or "DB"
    };

    OnGameHandHistorySqlite();
    ~OnGameHandHistorySqlite() override;

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;

    // The cards of the line's last bracketed group, "board cards" dropped
    // ("[ 10H,AS ]" gives Th, As); empty when a piece is not two characters.
    static Array<wxString> extractCards(const wxString& text);

    // Set when the line just handled ended the hand or gave it up.
    bool sqliteHandFinished() const { return m_handFinished; }
    // Refuses a hand half read (as cut, or, while its lines wait for the
    // dealer, as without its dealer line): a hand of the other form begins.
    void endCutHand();

private:
    void processGameInfo(wxString& line) override;
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    // A street's header (the pre-flop has none) or one of its action lines.
    void processStreet(Section street, wxString& line) override;
    void processShowdown(wxString& line) override;
    void processSummary(wxString& line) override;
    void processTnySumInfo(wxString& line) override;
    void processTnySumPlace(wxString& line) override;
    bool verifyLine(wxString& line);
    bool parseAction(wxString text, siteactions::parsed_action& act);
    void flushBlindBuffer();
    void actionLine(const wxString& line, int street);
    void post(wxString& line);
    void endHand();
    void giveUp(const wxString& text);
    // The seated name the text starts with, followed by a blank (or by one
    // of the further separators).
    wxString seatedNameAtStart(const wxString& text, const wxString& alsoAfter = wxString()) const;
    // A held hand that meets the next hand, or a reset, before its dealer
    // line is refused: its lines would otherwise wait for ever.
    void dropHeldHand();
    void clearHand();

    wxString m_handNumber;
    wxString m_game;
    wxString m_tableKind;
    wxString m_limitText;
    wxString m_tourneyNumber;
    wxString m_gameLine;
    wxDateTime m_handTime;
    wxString m_limitSuffix;
    std::vector<Blind> m_blinds;
    bool m_blindsFlushed = false;
    bool m_spacedCards = false;
    bool m_deferredStreets = false;
    wxString m_flopHeader;
    wxString m_turnHeader;
    wxString m_riverHeader;
    wxString m_lastActionText;
    double m_lastAmount = 0.0;
    double m_pot = 0.0;
    double m_rake = 0.0;
    int m_bufferedPosts = 0;
    double m_smallBlind = 0.0;
    double m_bigBlind = 0.0;
    int m_dealerIndex = -1;
    int m_seatLines = 0;
    int m_posts = 0;
    int m_winners = 0;
    Array<wxString> m_seatNames;
    bool m_showdownWinners[10] = {};
    int m_streetBets = 0;
    bool m_holding = false;
    wxString m_held;
    bool m_skipRecord = false;
    wxString m_rawHandNumber;
    wxString m_lastFinishedHand;
    wxString m_tnyStart;
    wxString m_tnyBuyin;
    bool m_handFinished = false;
    wxString m_deferredActions;
    bool m_startMoney = false;
    double m_repeatedPost = 0.0;
};
