// Parser of the text the PokerStars client writes: hand histories of cash
// games, tournaments, Zoom tables and home games, and tournament summaries.
// A feeder hands it one line at a time; the parser keeps the section it is in
// and reports what it reads as the HandHistory events.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "Sites/PlayerFinish.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <map>

class PokerStarsHandHistory : public HandHistory
{
public:
    struct collected_t
    {
        wxString player;
        double amount = 0;
    };

    PokerStarsHandHistory();
    ~PokerStarsHandHistory() override;

    void nextLine(const wxString& line) override;
    bool supportsHistory(wxString fileName, wxString headText, bool& flag) override;
    std::vector<std::string> headMarks(const wxString& fileName) const override;
    // Its hands are never read again.
    bool mayRetryHands() const override { return false; }
    bool readsApart() const override { return true; }
    void reset() override;
    bool satelliteTicketValue(wxString text, double& buyin, double& fee) override;

    // A line once its first characters are mended (a byte-order mark, an
    // archive's indent or separator, a no-break space): where the reading
    // state sends it.
    void readLineAsGiven(const wxString& line);
    bool getGameType(wxString text, wxString& suffix);
    // Takes the summer-time hour off a header date, by the rules of the zone
    // that the date text names at its end ("ET", "CET", ...).
    void adjustForDST(wxDateTime& when, const wxString& zone);

    void processGameInfo(wxString line);
    void processTableInfo(const wxString& line);
    bool verifyLine(const wxString& line, bool strict);

    // Seats, streets and summary of a hand.
    void processPlayers(const wxString& line);
    void processPreflop(const wxString& line);
    void processFlop(const wxString& line);
    void processTurn(const wxString& line);
    void processRiver(const wxString& line);
    void processSummary(const wxString& line);
    void checkNextSection(const wxString& line);
    bool isActionLine(const wxString& line);
    // A chat line ("<player> said, \"...\""): one that no seated name holding
    // those words begins (such a player is a player wherever his name stands).
    bool isChatLine(const wxString& line) const;
    void parseAction(const wxString& text, wxString& player, HandHistory::e_action& action, double& amount,
                     bool& allIn);
    Array<wxString> extractCards(const wxString& line);
    bool showCards(const wxString& line, const wxString& player, bool mucked);
    bool processUncalled(const wxString& line);
    // A cash-out line: reported, true; any other line: false.
    bool cashOutLine(const wxString& line);

    // Tournament summaries and re-buys.
    void processTnySumInfo(wxString line);
    void processTnySumBuyin(wxString line);
    void processTnySumPlace(const wxString& line);
    bool extractBuyinRakeCurr(const wxString& line, wxString& buyin, wxString& rake, wxString& currency,
                              wxString prefix, bool matchPrefix);
    bool extractBuyinRake(const wxString& line, double& buyin, double& rake, wxString prefix);
    void setTableTypeInfo();
    bool processRebuys(const wxString& line);

    // Finishes: settled and reported when the place list has ended.
    void processBufferedTournamentSummaryPlaces();
    void flushBufferedTournamentSummaryPlaces();

    // Playing-history audits: one tournament summary per tournament of the
    // account, read from the rows of its money movements.
    struct StructRebuyAddonBounty
    {
        wxString line;       // the first row seen for the tournament
        wxString tourneyNo;
        int count = 0;
        double amount = 0;
        double buyin = 0;
        double fee = 0;
    };
    bool processAuditFile(wxString line);
    bool auditRegister(wxString row, wxString kind, bool registration);
    bool auditUnregister(wxString number);
    int auditFind(const wxString& row, const wxString& kind);
    bool auditGetTNumDesc(wxString row, wxString kind, wxString& number, wxString& description);
    bool auditGetCurrency(wxString row, wxString& code, wxString& symbol);
    double auditGetMoney(wxString row);
    wxString csvFix(const wxString& text);

    // Whether a header date read at the standard offset of the zone named
    // ("ET", "CET", ...) falls in that zone's summer time, by the US rules for
    // the US zones and the European rules for WET, CET and EET.
    static bool inSummerTime(const wxString& zone, const wxDateTime& utc);

protected:
    int handFlags() const;
    void handBegin();
    // A seat line of seat (1 to 10, read by seatPrefix).
    void seatLine(const wxString& line, int seat);
    void postLine(wxString line);
    void endSeatList();
    void streetLine(const wxString& line, int street);
    void summarySeatLine(const wxString& line, int seat);
    void tourneyFinishLine(const wxString& line);
    // A header date text read in universal time, corrected for summer time.
    wxDateTime readDate(wxString text);
    // A seat number from 1 to 10 at the start of a "Seat N: " line; 0 when the
    // line is no seat line, -1 when the number is outside the table.
    static int seatPrefix(const wxString& line);

    int m_state = 1;
    wxString m_fileName;
    wxString m_summaryStart;
    wxString m_gameName;
    wxString m_tableKind;
    wxString m_limitText;
    wxString m_tourneyNumber;
    double m_pot = 0;
    double m_rake = 0;
    // The summary's "Total pot" line of the current hand has been read: the
    // pot and rake are known.
    bool m_totalSeen = false;
    int m_blindPosts = 0;
    double m_bigBlind = 0;
    double m_smallBlind = 0;
    int m_summarySeats = 0;
    bool m_nameHasColon = false;
    bool m_ownHand = true;
    bool m_exportFile = false;
    wxString m_anteText;
    bool m_postAllIn = false;
    wxString m_tags;
    bool m_zoom = false;
    bool m_auditMode = false;
    double m_prizePool = 0;
    int m_handFinishes = 0;
    double m_buyin = 0;
    double m_fee = 0;
    double m_targetBuyin = 0;
    double m_targetFee = 0;
    int m_entrants = 0;
    int m_seatCount = 0;
    Array<wxString> m_seatNames;
    // The name of an action line's player, read into the same room line
    // after line (parseAction).
    wxString m_actionPlayer;
    Array<wxString> m_deferredRebuys;
    Array<PlayerFinish> m_finishes;
    // The option to count add-ons from the hands, read at the first hand:
    // the import makes a parser for every text it shows this site, most of
    // which are none of its hands. -1 before it is read.
    mutable int m_calculateAddons = -1;
    wxString m_euroSign;
    wxString m_poundSign;
    Array<collected_t> m_collected;
    bool m_nameHasBracket = false;
    bool m_runTwice = false;
    // Lines are indented by one blank (the archive layout).
    bool m_archiveLayout = false;

    // The registration row of a tournament number (-1 when none).
    int auditRegistrationOf(const wxString& number);
    // Buy-in and fee named by an audit row.
    void auditBuyin(const wxString& row, double& buyin, double& fee);

    wxString m_auditAccount;
    int m_amountColumn = -1;
    int m_tMoneyColumn = -1;
    int m_wMoneyColumn = -1;
    double m_satelliteValue = 0;
    std::map<wxString, wxString> m_auditAliases;
    Array<wxString> m_registrations;
    Array<wxString> m_finishedTourneys;
    Array<wxString> m_tourneyResults;
    Array<StructRebuyAddonBounty> m_rebuys;
    Array<StructRebuyAddonBounty> m_addons;
};
