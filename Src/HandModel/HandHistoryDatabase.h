// The in-memory hand model: listens to one parser's events and builds one hand
// (hand_info with its players and their rounds) or one tournament summary.
//
// The records are value types: plain assignment shares texts and lists
// (Array handles share storage); copyHandInfo() and threadfix() give a hand
// its own storage before it leaves the parsing thread.
//
// Names the hand writer reads under other words:
//  - the quiet flag of a summary is tourney_summary_info::begin_flag;
//  - a place's "pending" and "first rebuy" marks are rebuys_known and
//    created_by_rebuy;
//  - the open-raise mark is steal_attempt (set only for an unopened raise from
//    the button, the cut-off or the small blind, which is where it is read);
//  - the shown mark is showed, the showdown mark at_showdown;
//  - the first and second kinds of all-in faced are faced_allin and
//    allin_after_action;
//  - the three final-hand values are final_hand_rank, then the river values of
//    analysis (handValue[2]), and the low value hand_value.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/Hand.h"
#include "HandModel/HandHistory.h"
#include "Foundation/Signal.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class HandHistoryDatabase
{
public:
    struct round_info
    {
        double pot_before = 0;
        double to_call = 0;
        double bet_faced = 0;
        bool faced_raise = false;
        bool faced_raise_callers = false;
        bool squeeze_opp = false;
        bool faced_3bet = false;
        bool faced_4bet = false;
        bool faced_cbet = false;
        bool squeeze_def_opp = false;
        bool faced_allin = false;
        bool call_puts_allin = false;
        bool allin_on_street = false;
        bool faced_float = false;
        bool allin_after_action = false;
        bool acting_after_aggressor = false;
        bool made_3bet = false;
        bool opp_3bet = false;
        bool made_4bet = false;
        bool opp_4bet = false;
        bool aggressive = false;
        double added = 0;
        double raised_to = 0;
        bool called = false;
        double call_amount = 0;
        bool folded_here = false;
        bool checked = false;
        bool opened = false;
        bool open_opp = false;
        bool allin = false;
        int callers_before = 0;
        int aggressor_seat = -1;
        int action = 0;
    };

    struct player_info
    {
        wxString name;
        int seat = 0;
        int position = 0;
        wxString card1;
        wxString card2;
        wxString card3;
        wxString card4;
        bool hero = false;
        bool showed = false;
        bool at_showdown = false;
        bool folded = false;
        double chips = 0;
        double chips_after = 0;
        double won = 0;
        double blinds_posted = 0;
        double antes_posted = 0;
        // The blind posted: 0 none, 1 small, 2 big, 3 dead small, 4 a big
        // blind out of turn, 5 both, 6 a straddle.
        int blind_type = 0;
        bool blind_defense_opp = false;
        bool blind_folded_to_steal = false;
        bool steal_opp = false;
        bool steal_attempt = false;
        // The steal marks as seen before the positions are final: an action
        // with nothing voluntary in before it, a raise after such an action,
        // and, for a blind, the seat of an open-raiser he faced with no
        // caller in (0: none) and whether he folded to him.
        bool unopened_preflop = false;
        bool raised_unopened = false;
        int faced_raiser_seat = 0;
        bool folded_to_raiser = false;
        double preflop_bet = 0;
        double preflop_total = 0;
        double flop_bet = 0;
        double flop_total = 0;
        double turn_bet = 0;
        double turn_total = 0;
        double river_bet = 0;
        double river_total = 0;
        double committed = 0;
        double effective_stack_preflop = 0;
        double effective_stack_flop = 0;
        double effective_stack_turn = 0;
        double effective_stack_river = 0;
        wxString final_hand;
        int final_hand_rank = 0;
        Hand::analysis analysis;
        int hand_value = 0;
        bool bb_position = false;
        bool posted_bb = false;
        bool limped = false;
        bool unopened_action = false;
        bool flop_first = false;
        bool flop_last = false;
        bool turn_first = false;
        bool turn_last = false;
        bool flop_first_caller = false;
        int flop_called_aggressor = -1;
        bool turn_float_opp = false;
        bool turn_float = false;
        bool turn_donk_opp = false;
        bool turn_donk = false;
        bool turn_donk_def_opp = false;
        bool river_first = false;
        bool river_last = false;
        bool turn_first_caller = false;
        int turn_called_aggressor = -1;
        bool river_float_opp = false;
        bool river_float = false;
        bool river_donk_opp = false;
        bool river_donk = false;
        bool river_donk_def_opp = false;
        Array<round_info> preflop_rounds;
        Array<round_info> flop_rounds;
        Array<round_info> turn_rounds;
        Array<round_info> river_rounds;
        double uncalled_returned = 0;
        // What the site paid the player for his share of the pot (cash-out):
        // added to won once the pot has been checked.
        double cashed_out = 0;
        // won as the hand's analysis reads it: as it stood when the money
        // was checked, before the hand end's later repairs and cash-outs.
        double analysed_won = 0;

        // Makes this record own its texts and round lists.
        void threadfix();
    };

    struct hand_info
    {
        wxString tourney_no;
        wxString buyin_text;
        // The code of the currency the hand names for its tournament
        // outside its buy-in text (onTnyCurrency), empty when none.
        wxString tourney_currency;
        int site_id = 0;
        wxString game;
        wxString hand_no;
        wxDateTime date;
        wxString table_name;
        wxString table_type;
        wxString limit;
        wxString limit_reported;
        int button_seat = 0;
        double pot = 0;
        double rake = 0;
        double big_blind = 0;
        double small_blind = 0;
        wxString flop1;
        wxString flop2;
        wxString flop3;
        wxString turn;
        wxString river;
        int street = 0;
        wxString winning_hand;
        int winning_hand_rank = 0;
        wxString preflop_raiser;
        int max_seats = 0;
        bool observed = false;
        void* window = nullptr;
        wxString raw_text;
        wxString hand_xml;
        Array<player_info> players;
        Array<player_info> sitting_out;
        int window_id = 0;
        bool should_import = false;
        bool ignore_in_hud = false;
        bool ignore_seat_in_session = false;
        // The hand ended with its analysis left to analyseHand.
        bool analysis_pending = false;

        // Makes this record own its texts and lists, players included.
        void threadfix();
        void threadfixTexts();
    };

    struct tourney_place_info
    {
        wxString name;
        int place = 0;
        double winnings = 0;
        double rebuy_amount = 0;
        double addon_amount = 0;
        int rebuy_count = 0;
        int addon_count = 0;
        bool place_flag = false;
        double tracked_chips = 0;
        wxString last_hand;
        bool rebuys_known = false;
        bool created_by_rebuy = false;
    };

    struct tourney_summary_info
    {
        tourney_summary_info();

        int site_id = 0;
        wxString tourney_no;
        wxString table_type_text;
        int tourney_type = 0;
        wxString game;
        double buyin = 0;
        double fee = 0;
        // The code of the currency the summary's buy-in or amounts are
        // written in ("USD"), empty when they name none.
        wxString currency;
        wxDateTime start_time;
        wxDateTime end_time;
        bool begin_flag = false;
        int player_count = 0;
        Array<tourney_place_info> places;
        wxString hero_last_hand;
        bool ended = false;
        bool continued = false;
        int end_at_players = 1;
    };

    HandHistoryDatabase();
    ~HandHistoryDatabase();

    HandHistoryDatabase(const HandHistoryDatabase&) = delete;
    HandHistoryDatabase& operator=(const HandHistoryDatabase&) = delete;

    void listenTo(HandHistory& parser, bool buildXml);
    // With defer set, the last step of a hand's XML (its players' equities
    // and its text, the costly part) waits until completeXml asks for it:
    // only the hands handed on to the HUD need it, and a file read at once
    // has many hands before its last. A hand begun drops what waited.
    void deferXml(bool defer) { m_deferXml = defer; }
    void completeXml();
    // Asked as each hand begins, when given: whether that hand's XML is
    // built (a hand with a great deal of text behind it is never the one
    // handed to the HUD). Empty: every hand's is, as listenTo said.
    void xmlOnlyIf(std::function<bool()> wanted) { m_xmlWanted = std::move(wanted); }
    // Ends the connections to the reader listened to (listenTo ends them
    // too): a model handed to another thread lets go first, so that the
    // reader, going away on this one, has nothing of the model to touch.
    void stopListening();
    // Whether a completed hand's players' hands are valued (made hand, rank,
    // winning hand); on by default. A reader that wants only the hand's
    // number and the hero's cards (the replayer's chooser) turns it off.
    void analyseAtHandEnd(bool analyse) { m_analyse = analyse; }
    // With later, a completed hand leaves the model with its analysis
    // pending (hand_info::analysis_pending), so that another thread does it
    // with analyseHand on the hand taken from the model, with the same
    // outcome.
    void analyseLater(bool later) { m_analyseLater = later; }
    // A hand that ended with its analysis pending and is still in the model
    // (isHandComplete not asked yet) is analysed in place, as its end would
    // have; should the analysis fail, the hand is no longer complete, as when
    // its end fails.
    void analysePending();
    // The analysis of a hand's end: each player's made hand, rank and draws,
    // and the hand's winning hand.
    static void analyseHand(hand_info& hand);
    void reset(bool, bool keepSummary);
    // Whether listening to another reader now leaves the model as a new
    // one: no tournament whose state goes on, no hand refused or being read
    // again. A model that carries nothing reads a text as a new model does.
    bool carriesNothing() const;
    bool isHandComplete();
    // Whether a hand ended that isHandComplete has not told yet (asking
    // leaves it to be told).
    bool handEnded() const { return m_complete; }
    const hand_info& accessHandInfo() const { return m_hand; }
    static void copyHandInfo(const hand_info& from, hand_info& to);
    void copyHandInfo(hand_info& to) const { copyHandInfo(m_hand, to); }
    // The buy-in and fee of a tournament hand's buy-in text ("$10.00+$1.00");
    // false, with both 0, for a text without the two.
    static bool buyinOf(const wxString& buyinText, double& buyin, double& fee);
    // The code of the currency a tournament hand's amounts are in: the one
    // its buy-in is written in, else the one it names elsewhere; empty when
    // it names none.
    static wxString tourneyCurrencyOf(const hand_info& hand);
    // The finished hand for another thread, without copying what is large:
    // its player lists and raw text move into to, leaving the model without
    // players as a reset would (its next hand begins clean, and nothing the
    // model keeps shares storage with to); the other texts are copied.
    void takeHandInfo(hand_info& to);
    bool hasError() const { return !m_error.empty(); }
    const wxString& getError() const { return m_error; }
    bool hasWarning() const { return !m_warning.empty(); }
    const wxString& getWarning() const { return m_warning; }
    bool heroExists() const;
    bool checkRetry();
    void setDealerFromBlinds();
    // The raw text collected for the current hand (COPY text escaping).
    wxString getHistoryText() const;
    // A text as getHistoryText gives it, read as a COPY text row: its lines
    // as the file had them, each ended by a line feed.
    static wxString plainHistoryText(const wxString& escaped);
    // The same into text, taken out of the model when it is a summary of its
    // own (a large tournament's runs to megabytes; a text assigned is a copy
    // of its characters): the text of the model's next record begins anew in
    // any case. A hand's text is copied, as a summary that came with it goes
    // on in the model.
    void takeHistoryText(wxString& text);

    // Tournament summaries.
    bool isTourneySummary() const { return m_isSummary; }
    tourney_summary_info& accessTourneySummaryInfo();
    void copyTourneySummaryInfo(tourney_summary_info& to) const { to = m_tourney; }
    // A summary record as constructed, without the cost of constructing one
    // (its default dates are local clock readings): a copy of it starts a
    // record that a hand or a summary then fills.
    static const tourney_summary_info& freshTourneySummary();
    void tourneyReset();
    bool tourneyEnded() const { return m_tourney.ended; }
    bool tourneyContinued() const { return m_tourney.continued; }
    void endTourney();

    // Betting.
    double getEffectiveStack(int index, int street);
    bool canPlayerRaise(const round_info& round, const player_info& player);
    int preprocessAllin(const wxString& name, double& amount, double stackLeft, double streetBet,
                        double streetTotal, unsigned savedFlags);
    void processAction(round_info& round, double playerBet, double effectiveStack, int index, int& kind,
                       double& amount, bool allin, bool& first, bool repeat);

    // Event handlers, connected by listenTo.
    void onHandBegin(wxString handNo, wxDateTime date, int flags);
    void onHandInfo(wxString game, wxString tableType, wxString tableName, wxString limit,
                    wxString limitReported, wxString tourneyNo, int seats);
    void onSeatButton(int seat);
    void onPlayerInfo(int seat, const wxString& name, double chips, double chipsAfter);
    void onActionBegin(int flags);
    void onSetFlags(int flags);
    void onBlindPostSmall(const wxString& name, double amount);
    void onBlindPostBig(const wxString& name, double amount);
    void onBlindPostDead(const wxString& name, double amount);
    void onBlindPostStraddle(const wxString& name, double amount);
    void onAntePost(const wxString& name, double amount);
    void onDownCards(const wxString& name, const Array<wxString>& cards);
    void onPreflopAction(const wxString& name, HandHistory::e_action kind, double amount, bool allIn, int flags);
    void onFlop(const wxString& c1, const wxString& c2, const wxString& c3);
    void onFlopAction(const wxString& name, HandHistory::e_action kind, double amount, bool allIn, int flags);
    void onTurn(const wxString& card);
    void onTurnAction(const wxString& name, HandHistory::e_action kind, double amount, bool allIn, int flags);
    void onRiver(const wxString& card);
    void onRiverAction(const wxString& name, HandHistory::e_action kind, double amount, bool allIn, int flags);
    void onUncalledBet(const wxString& name, double amount, bool returnNow);
    void onActionEnd();
    void onShowdown(const wxString& name, const Array<wxString>& cards, bool mucked);
    void onWinner(const wxString& name, double amount, bool includesUncalled);
    void onCashOut(const wxString& name, double amount, double fee);
    void onHandEnd(double pot, double rake, bool potFlag);
    void onError(wxString text);
    void onWarning(wxString text);
    void onLine(const wxString& text);
    void onTnySumBegin(wxString tourneyNo, bool fromHand, bool flag);
    void onTnySumBuyin(double buyin, double fee);
    void onTnySumCurrency(wxString code);
    void onTnyCurrency(wxString code);
    void onTnySumTableType(const wxString& tableType);
    void onTnySumTourneyType(int tourneyType, wxString game);
    void onTnySumTableTypeInfo(int tables, int seats, const wxString& speed, const wxString& tags);
    void onTnySumWhen(wxDateTime start, wxDateTime end);
    void onTnySumAddons(wxString name, int count, double amount);
    void onTnySumRebuys(wxString name, int count, double amount, double chips);
    void onTnySumPlace(const wxString& name, int place, double winnings, bool flag);
    void onTnySumPlayerCount(int count);
    void onTnySumPlacesComing(int count);
    void onTnySumEnd();
    void onTnyEndAtXPlayers(int count);
    void onForceRetry();
    void onSiteInfoChange(int id, wxString name);
    void onShouldImport(bool import);
    void onIgnoreInHud(bool ignore);
    void onIgnoreSeatInSession(bool ignore);

private:
    // Raises an error of the model itself: the hand stops.
    void errorMessage(const wxString& text);
    // Refuses the hand unless it could be handed back for a retry; false when
    // the hand was retried (nothing is reported then).
    bool refuse(const wxString& text);
    int findPlayer(const wxString& name) const;
    int findSeat(int seat) const;
    void markStealsOverPlayersDealtIn(int button);
    player_info& playerAt(int index) { return m_hand.players.access(index); }
    double blindCap(const player_info& p, double amount) const;
    void appendPostRound(player_info& p, bool onlyWhenNone, bool allin);
    // A blind's live money: posted, in the street's bet and total, the pot.
    void postLive(player_info& p, double a);
    // The post's round (when the player has none yet) and its XML.
    void postDone(player_info& p, const wxString& type, double a);
    // The player an event names, or -1 when the hand stopped or he is unknown.
    int eventPlayer(const wxString& name) const;
    // A negative or unreadable amount cannot be counted: the hand is refused,
    // at once (posts, returned bets) or at its end (actions).
    bool validAmount(const wxString& name, double amount, bool stopNow);
    static void setCards(player_info& p, const Array<wxString>& cards);
    void streetAction(int street, const wxString& name, int kind, double amount, bool allIn, int flags);
    void settleStreet(int street);
    void streetEvent(int street);
    // The turn or river card: checked, stored in slot, then the street event.
    void boardCard(int street, const wxString& card, const wxString& streetName, wxString& slot);
    void rebuyTrackPlayer(const wxString& name, double chips);
    // The checks and repairs of the money at hand end; false when the hand
    // end stops here.
    bool checkPot(double pot, double rake, bool potFlag, bool& mismatch);
    // Why the hand's figures do not balance in whole cents as its rows keep
    // them ("" when they do): the pot is what was put in, the winnings are
    // the pot less the rake (less, no more, when a player cashed out; the
    // whole pot when rakeUnreported). Every hand passes it before it is
    // complete.
    wxString balanceRefusal(bool rakeUnreported) const;
    // Index of the player's first place in m_tourney.places, -1 when none.
    int findPlace(const wxString& name);
    // What a tournament summary lacks to be stored ("" when nothing).
    wxString summaryGap() const;
    void handEndRun(double pot, double rake, bool potFlag);
    void appendXml(const wxString& piece);
    // Showdown players without a winner amount who tie with a paid winner.
    void splitShowdownPot();
    void analyseHands();
    // The all-in equities of a showdown and the end of the hand XML.
    void finishHandXml();

    std::unique_ptr<SlotContainer> m_slots;
    hand_info m_hand;
    tourney_summary_info m_tourney;
    unsigned m_flags = 0;
    bool m_stopped = false;
    bool m_complete = false;
    bool m_isSummary = false;
    bool m_analyseLater = false;
    double m_pot = 0;
    double m_prevBet = 0;
    double m_bet = 0;
    double m_lastRaise = 0;
    int m_aggressor = -1;
    bool m_blindAggressor = false;
    double m_uncalled = 0;
    // The player an uncalled-bet event of the street named, to be paid back
    // when the street ends (-1: none).
    int m_uncalledReportedTo = -1;
    // Place index by name: of the list at m_placeIndexData, its first
    // m_placeIndexSize entries. An open-addressed table of positions (-1
    // free) with each indexed entry's name hash: the names stay in the list.
    std::vector<int> m_placeSlots;
    std::vector<size_t> m_placeHashes;
    const void* m_placeIndexData = nullptr;
    int m_placeIndexSize = 0;
    // The summary being read had its buy-in line.
    bool m_summaryBuyinRead = false;
    // Cash-out fees of the hand; true when a player cashed out.
    double m_cashOutFees = 0;
    bool m_cashedOut = false;
    int m_shortCaller = -1;
    int m_lastActor = -1;
    int m_raises = 0;
    int m_aggressorPosition = 0;
    int m_calls = 0;
    int m_callsSinceRaise = 0;
    int m_streetActions = 0;
    int m_preflopRaiser = -1;
    bool m_cbetFlop = false;
    bool m_cbetTurn = false;
    bool m_cbetRiver = false;
    int m_boardStreet = 0;
    bool m_squeezed = false;
    bool m_allinOnStreet = false;
    bool m_bbAllin = false;
    double m_lastPost = 0;
    int m_actionsOnStreet = 0;
    int m_voluntaryOnStreet = 0;
    int m_inHand = 0;
    wxString m_raw;
    int m_rawLength = 0;
    wxString m_invalidAction;
    wxString m_error;
    wxString m_warning;
    HandHistory* m_history = nullptr;
    bool m_trackRebuys = false;
    bool m_buildXml = false;
    // listenTo's choice, which m_xmlWanted narrows hand by hand.
    bool m_buildXmlAsked = false;
    std::function<bool()> m_xmlWanted;
    bool m_deferXml = false;
    bool m_xmlPending = false;
    bool m_analyse = true;
    wxString m_xml;
    wxString m_retryText;
    // Whether the reader listened to may ask for a hand again (its text is
    // kept in m_retryText only then).
    bool m_keepRetryText = true;
    // The first refusal of the hand being read again (retried), and its
    // number: the hand is refused with it when no reading passes.
    wxString m_firstRefusalHand;
    wxString m_firstRefusal;
    // The street of the action being processed (0 preflop to 3 river).
    int m_actionStreet = 0;
    // Nesting of hand-end runs (the missing-ante repair runs hand end again).
    int m_handEndDepth = 0;
};
