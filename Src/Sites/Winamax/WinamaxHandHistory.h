// The Winamax hand-history parser. The client writes UTF-8 text, one hand
// after another, each ended by an empty line: a "Winamax Poker - CashGame"
// or "Winamax Poker - Tournament" header, the table line, seats and posts,
// the streets and a summary. The same parser reads the client's tournament
// summaries, which are collected up to the hero's place line (their kind
// shows only on their sixth line) and then read again in order, and the
// rebuy lines that tournament hands carry.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/PlayerFinish.h"
#include "Sites/SectionFrame.h"
#include "Sites/SiteActions.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

class WinamaxHandHistory : public HandHistory, private SectionFrame
{
public:
    WinamaxHandHistory();
    ~WinamaxHandHistory() override;

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    void reset() override;
    bool satelliteTicketValue(wxString text, double& buyin, double& fee) override;
    void onTextEnd() override;

    // Line rules, public for the tests.
    // Takes the hour of United States summer time off a header time written
    // without a zone (decided on the time's own clock); a time the client
    // marked with a zone ("UTC") is the instant it names and is left alone.
    static void adjustForDST(wxDateTime& when, const wxString& dateText);
    // "Holdem" or "Omaha" (with " Hi" or " Hi/Lo" as suffix); false for
    // any other game, five-card Omaha included.
    bool getGameType(wxString text, wxString& suffix);
    static Array<wxString> extractCards(const wxString& line);
    // Buy-in and fee of texts such as "Buy-In : 4,50€ + 0,50€".
    bool extractBuyinRake(const wxString& text, double& buyin, double& fee, const wxString& marker);

    const wxString& game() const { return m_game; }

private:
    int getIdxFromPlayer(const wxString& name) const;
    bool verifyLine(const wxString& line, bool inHand);
    void processGameInfo(wxString& line) override;
    void processTableInfo(wxString& line) override;
    void processPlayers(wxString& line) override;
    void processStreet(Section street, wxString& line) override;
    void checkNextSection(wxString& line);
    void processSummary(wxString& line) override;
    bool isActionLine(const wxString& line) const;
    void parseAction(wxString line, siteactions::parsed_action& act);
    bool processUncalled(const wxString& line);
    void actionBegin();

    // Tournament summaries and rebuys.
    void startSummary(const wxString& line);
    // A summary collected but never finished is reported and let go.
    void dropCollectedSummary();
    void processTnySumInfo(wxString& line) override;
    void processTnySumBuyin(wxString& line) override;
    void processTnySumPlace(wxString& line) override;
    void processBufferedTournamentSummaryPlaces();
    bool processRebuys(const wxString& line);
    void tableTypeByEntrants();
    void tableTypeFromMode();
    PlayerFinish* finishOf(const wxString& name);

    wxString m_euro;
    wxString m_fileName;
    wxString m_heroName;
    wxString m_headerLine;
    wxString m_handId;
    wxDateTime m_handDate;
    wxString m_game;
    wxString m_tableType;
    wxString m_limitText;
    wxString m_tourneyNumber;
    double m_headerBuyin = 0;
    double m_headerFee = 0;
    bool m_quitteOuDouble = false;
    bool m_shouldImport = true;
    int m_seated = 0;
    Array<wxString> m_seatNames;
    double m_blindPosted[10] = {};
    double m_antePosted[10] = {};
    bool m_actedPreflop[10] = {};
    bool m_noUncalled[10] = {};
    bool m_antesPresent = false;
    double m_anteSize = 0;
    int m_summarySeats = 0;
    int m_finished = 0;

    int m_heroRebuys = 0;
    int m_heroAddons = 0;
    double m_rebuyCost = 0;
    double m_addonCost = 0;
    wxDateTime m_tnyStart;
    wxString m_tnyFlags;
    int m_registered = 0;
    std::vector<wxString> m_heldRebuys;
    std::vector<PlayerFinish> m_finishes;
    bool m_collecting = false;
    int m_collectedBlanks = 0; // blank lines in a row while collecting
    bool m_modeFormat = false;
    std::vector<wxString> m_collected;
};
