// Base class of every site hand-history parser.
//
// A feeder hands a parser one line at a time through nextLine(); the parser
// recognises what the line says and reports it only through the non-virtual
// event emitters below (onHandBegin, onPlayerInfo, ...). Each emitter fires
// one signal; the hand model (HandHistoryDatabase) listens to all of them and
// builds the hand. The base also keeps the look-ahead line stack, a copy of
// the current hand's header, the retry counter and the table-size rules.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <initializer_list>
#include <string>
#include <vector>

class CurrencyService;

class HandHistory
{
public:
    // Kind of a betting action carried by the street-action events. The value 7
    // (no enumerator) is a call of whatever the player has left.
    // Of a fixed width, so that a kind out of these (a reader's fault) is a
    // value the betting code can refuse rather than undefined.
    enum e_action : int
    {
        unknown = 0,
        fold = 1,
        check = 2,
        call = 3,
        bet = 4,
        raise = 5,
        allin = 6
    };

    // Bits of the hand's flag word: how a site writes its amounts and which
    // checks the hand model makes at hand end.
    enum hand_flag_e : unsigned
    {
        FLAG_RAISE_BY = 0x2,
        FLAG_CALL_TO = 0x4,
        FLAG_RAKE_FROM_WINNERS = 0x8,
        FLAG_DEAD_SMALL_LIVE = 0x10,
        FLAG_STACK_AFTER_DEAD = 0x20,
        FLAG_ANTE_LIVE = 0x40,
        FLAG_ANTES_UNREPORTED = 0x80,
        FLAG_STACK_AFTER_POSTS = 0x100,
        FLAG_RETRY = 0x200,
        FLAG_DROP_IDLE_ANTES = 0x400,
        FLAG_NO_RETURN_UNCONTESTED = 0x800,
        FLAG_DROP_POSTS_FOR_RAKE = 0x1000,
        FLAG_CHECK_LIMIT_BLIND = 0x2000,
        FLAG_ALLIN_CALL_UNCALLED = 0x4000,
        FLAG_TRACK_REBUYS = 0x8000,
        FLAG_SPLIT_SHOWDOWN_POT = 0x10000,
        FLAG_ALLOW_LARGE_RAKE = 0x20000,
        FLAG_BET_AS_RAISE = 0x40000,
        FLAG_CALL_AUTO = 0x80000,
        FLAG_NO_STACK_CHECK = 0x200000,
        FLAG_CHIP_CHECKSUM = 0x400000,
        FLAG_ALLIN_AMOUNT_GIVEN = 0x800000
    };

    HandHistory(wxString parserName, wxString siteName, int siteID);
    virtual ~HandHistory();

    HandHistory(const HandHistory&) = delete;
    HandHistory& operator=(const HandHistory&) = delete;

    virtual void nextLine(const wxString& line);
    // Whether this reader reads the file that begins with headText. One
    // reader may be asked about several heads in turn (the look-through asks
    // one reader per site about each line start): its answer, and what it
    // keeps for reading the file once it says yes, come from the last head
    // alone.
    virtual bool supportsHistory(wxString fileName, wxString headText, bool& flag);
    // Texts of which every head that supportsHistory takes for this file
    // holds at least one, ASCII letters compared without case; a mark that
    // begins with a line feed stands for a line that begins with the rest.
    // The manual import looks through a file whose first bytes no site reads
    // only where one of them is near. None (the default): any head may be
    // taken, and every line of such a file is tried.
    virtual std::vector<std::string> headMarks(const wxString& fileName) const;
    virtual void reset();
    virtual bool satelliteTicketValue(wxString text, double& value1, double& value2);
    virtual bool trimLines();
    // Whether this reader may ask for a hand's lines again (the retry flag):
    // the hand model keeps the text of each hand for that only then.
    virtual bool mayRetryHands() const { return true; }
    // Whether this reader's outcome owes nothing to any other reader, nor
    // to the order in which texts are read: it keeps nothing of its site's
    // but what it reads from the settings. Texts of such readers may be read
    // at the same time on several threads (each with its own hand model).
    virtual bool readsApart() const { return false; }

    // Identity.
    wxString getPokerSite() const { return m_siteName; }
    // The file being read, when the driver or the recognition named it.
    const wxString& getSourceName() const { return m_sourceName; }
    void setSourceName(const wxString& name) { m_sourceName = name; }
    int getPokerSiteID() const { return m_siteId; }
    const wxString& getParserName() const { return m_parserName; }

    // Look-ahead line stack.
    void pushLine(wxString line, bool front);
    wxString popLine();
    bool hasLine() const { return !m_lines.empty(); }

    // What a feeder calls to hand the reader its next line (nextLine): a
    // line new from the text, or (givenBack) one that the reader put back
    // and is now given again. A reader given back more lines in a row than
    // any hand holds makes no progress (it puts back what it reads, for
    // ever): its hand is refused with the line, what it put back is dropped,
    // and it starts again between hands at the text's next line.
    void readLine(const wxString& line, bool givenBack);
    static const int kMostGivenBack = 10000;

    // Retry counter.
    int onRetry() const { return m_retries; }
    int onRetry(const wxString& handNo) const;

    // Writes a line to the application log; reaches no listener.
    void onInfo(wxString text);

    // The refusal of a hand for a line of its betting that names a player
    // but no action the reader knows: left out, it would leave the hand's
    // figures or its players' play wrong.
    static wxString actionLineError(const wxString& line);
    // A betting line of a seated player that names no action and carries no
    // amount (a client's remark such as "Hero Forward Folds" before his
    // "Hero folds"): passed over when the player's action is read from a
    // line after it. When the hand ends and the player had no street action
    // after the line, it stood for his action (his only one, or one that a
    // damaged line took the place of): the hand is refused with it.
    void holdUnplacedLine(const wxString& player, const wxString& line);

    // The first line of a hand was read: whatever goes wrong from here on
    // is this hand's, even before its number and date are known
    // (onHandBegin), so a hand that fails in its header has its own error
    // however the hand before it ended. handNo names the hand in that
    // error when the line gave it.
    void onHandHeader(const wxString& handNo = wxString());
    // A hand has begun (its header was read) and has neither ended nor been
    // refused since.
    bool handOpen() const { return m_handOpen; }
    // The current hand was refused: nothing more of it goes out.
    bool handFailed() const { return m_failed; }
    // How many records (hands begun, summaries begun, errors, warnings) the
    // parser has told of so far; a feeder compares it to tell a text that
    // gave nothing at all.
    int recordsSeen() const { return m_records; }
    // The text ended (its file was read to the end): a hand still open is
    // cut off and refused, a tournament summary still open is ended. A
    // parser that holds a finished hand until more text comes gives it out
    // first.
    virtual void onTextEnd();
    // The text is to be read again from its start: a hand or summary begun
    // and not ended is dropped without a word (it comes again whole).
    void dropOpenHand();

    static void tourneyNoSanity(wxString& tourneyNo);
    // Why the database cannot hold a tournament number (its leading zeros
    // gone; read is the number as it was read), in the reader's words:
    // "Invalid tournament number: ..."; empty when it can.
    static wxString tourneyNumberProblem(const wxString& tourneyNo, const wxString& read);
    // Whether an amount fits the database's money columns (numeric(11,2)).
    static bool amountFits(double amount);

    // Table-size rules.
    void use5Max6Max(bool use5Max, bool use6Max);
    void treatAs(bool cash, bool tourney, bool useSeatNumbers);
    static wxString getNMax(int players, int maxSeat, bool allow2, bool allow5, bool allow6);
    static wxString getTreatAs(int siteID, wxString tableName, int players, int maxSeat, wxDateTime when,
                               bool allow5, bool allow6, bool allow2);

    // Events.
    void onHandBegin(wxString handNo, wxDateTime when, int handFlags);
    void onHandInfo(wxString game, wxString tableType, wxString tableName, wxString limit, wxString tourneyNo,
                    int seats);
    void onHandLimit(wxString limit);
    void onSeatButton(int seat);
    void onPlayerInfo(int seat, const wxString& player, double chips, double chipsAfter);
    void onActionBegin(int handFlags);
    void onSetFlags(int handFlags);
    void onBlindPostSmall(const wxString& player, double amount);
    void onBlindPostBig(const wxString& player, double amount);
    void onBlindPostDead(const wxString& player, double amount);
    // A straddle: a live blind posted after the big blind that raises the
    // level to call (the straddler's own raise later is a total that holds it).
    void onBlindPostStraddle(const wxString& player, double amount);
    void onAntePost(const wxString& player, double amount);
    void onDownCards(const wxString& player, const Array<wxString>& cards);
    void onPreflopAction(const wxString& player, e_action action, double amount, bool allIn, int handFlags);
    void onFlop(const wxString& card1, const wxString& card2, const wxString& card3);
    void onFlopAction(const wxString& player, e_action action, double amount, bool allIn, int handFlags);
    void onTurn(const wxString& card);
    void onTurnAction(const wxString& player, e_action action, double amount, bool allIn, int handFlags);
    void onRiver(const wxString& card);
    // The board cards of a street (1 flop, 2 turn, 3 river) as its event.
    void onBoardCards(int street, const Array<wxString>& cards);
    // An action of a street (0 pre-flop, 1 flop, 2 turn, 3 river) as its event.
    void onStreetAction(int street, const wxString& player, e_action action, double amount, bool allIn,
                        int handFlags);
    void onRiverAction(const wxString& player, e_action action, double amount, bool allIn, int handFlags);
    void onUncalledBet(const wxString& player, double amount, bool returnNow);
    void onActionEnd();
    void onShowdown(const wxString& player, const Array<wxString>& cards, bool mucked);
    void onWinner(const wxString& player, double amount, bool includesUncalled);
    // A player sold his share of an all-in pot to the site before the cards
    // were dealt out: he gets amount (the fee already taken off) whatever
    // the pot does.
    void onCashOut(const wxString& player, double amount, double fee);
    void onHandEnd(double pot, double rake, bool potFlag);
    void onError(wxString text);
    void onWarning(wxString text);
    void onLine(const wxString& line);
    void onTnySumBegin(wxString tourneyNo, bool fromHand, bool flag);
    void onTnySumBuyin(double buyin, double fee);
    // The summary's amounts are in the currency this buy-in or amount text
    // names (its sign or code); a text that names none changes nothing, and
    // the first named holds.
    void onTnySumCurrency(const wxString& amountText);
    // The currency a tournament hand names for its tournament outside its
    // buy-in: the one an amount's text names (a bounty "$0.91", the table's
    // currency code "CAD"), or the one the tournament's name states its
    // prize pool in ("$7,000 KO Guarantee"). It counts where the buy-in
    // names none; a text that names none changes nothing.
    void onTnyCurrency(const wxString& amountText);
    void onTnyNameCurrency(const wxString& name);
    void onTnySumTableType(const wxString& tableType);
    void onTnySumTourneyType(int tourneyType, wxString game);
    // The texts, when given, are what the summary wrote: a date the reader
    // could not make out of a text that is there is the summary's error, as
    // is a date before 1990 or more than a day ahead.
    void onTnySumWhen(wxDateTime start, wxDateTime end, const wxString& startText = wxString(),
                      const wxString& endText = wxString());
    void onTnySumPlace(const wxString& player, int place, double winnings, bool flag);
    // About this many places follow (a hint for the room they take).
    void onTnySumPlacesComing(int count);
    void onTnySumAddons(wxString player, int count, double amount);
    void onTnySumRebuys(wxString player, int count, double amount, double chips);
    void onTnySumPlayerCount(int entrants);
    void onTnySumEnd();
    void onForceRetry(bool force);
    void setSiteInfo(int siteID, wxString siteName);
    void shouldImport(bool import);
    void ignoreInHud(bool ignore);
    void ignoreSeatInSession(bool ignore);
    void onTnySumTableTypeInfo(int tables, int seats, const wxString& speed, const wxString& tags);
    void onTnyEndAtXPlayers(int players);

protected:
    bool m_use5Max;
    bool m_use6Max;
    wxString m_tableName;
    wxString m_sourceName;
    wxString m_siteName;
    wxString m_parserName;
    int m_siteId;
    wxString m_lines;
    int m_treatAs;
    bool m_useSeatNumbers;
    int m_players;
    int m_maxSeat;
    wxString m_handNo;
    // The tournament number of the summary being read, a summary of its own
    // or one a reader makes from a hand file; empty once it ends or a hand
    // begins.
    wxString m_summaryNo;
    wxString m_game;
    wxString m_tableType;
    wxString m_limit;
    wxString m_limitReported;
    wxString m_tourneyNo;
    wxDateTime m_date;
    int m_seats;
    wxString m_lastHandNo;
    int m_retries;

private:
    // Decides the table-size switches once and writes the size class into the
    // limit before action begins.
    void applyTreatAs();
    // Whether an event of the hand may go out: once the hand had its error,
    // nothing more of it reaches the listeners until the next header.
    bool live() const { return !m_failed; }
    // Whether the amounts fit the database's money columns; an amount that
    // does not is the hand's error.
    bool amountsFit(std::initializer_list<double> amounts);
    // Whether the hand's date is one a hand can have; one it cannot have is
    // the hand's error.
    bool dateFits();
    // Whether a player's name is one the database can hold (no zero
    // character); one it cannot is the hand's or (summary) the summary's
    // error.
    bool nameFits(const wxString& player, bool summary);
    // Whether a summary's date (read from text) is one a tournament can have.
    bool summaryDateFits(const wxDateTime& date, const wxString& text);
    // " (tournament summary #n)" while a summary is read, its own or one made
    // from a hand file.
    wxString summaryNamed() const;
    // Whether a tournament number (of a tournament hand or a summary, its
    // leading zeros gone; read is the number as the reader gave it) is one
    // the database's bigint column holds; one it is not is the hand's or the
    // summary's error.
    bool tourneyNumberFits(const wxString& tourneyNo, const wxString& read);
    // Whether a hand number fits the database's bigint column; a number with
    // other characters than digits is not judged here.
    static bool numberFits(const wxString& number);
    static const char* const kLargestNumber;
    // The latest date a hand can have, a day past the UTC clock; read afresh
    // when date lies past it.
    static wxDateTime latestDate(const wxDateTime& date);
    // A date as the refusals write it, "yyyy/mm/dd hh:mm:ss".
    static wxString shownDate(const wxDateTime& date);

    // The lines held by holdUnplacedLine in this hand, each with the count
    // of street actions before it, and the players of the hand's street
    // actions so far: the first m_acted of m_actors (the slots are reused
    // from hand to hand).
    struct Unplaced
    {
        wxString player;
        wxString line;
        size_t actedBefore;
    };
    std::vector<Unplaced> m_unplaced;
    std::vector<wxString> m_actors;
    size_t m_acted = 0;
    void noteActor(const wxString& player);
    // The held line of a player who had no street action after it ("" when
    // none).
    wxString unplacedOnlyLine() const;
    void clearUnplaced()
    {
        m_unplaced.clear();
        m_acted = 0;
    }

    bool m_failed = false;
    bool m_handOpen = false;
    int m_records = 0;
    // A tournament summary of its own has begun and not ended.
    bool m_summaryOpen = false;
    // The line handed out last from the stack, and how often in a row the
    // reader gave that very line back.
    wxString m_lastPopped;
    int m_givenBack = 0;
    // Lines given back to the reader in a row since its last new line, and
    // that line.
    int m_givenBackInRow = 0;
    wxString m_newLine;
    // The currency text onTnyCurrency looked up last, the service that
    // answered and its code.
    wxString m_currencyText;
    const CurrencyService* m_currencyService = nullptr;
    wxString m_currencyCode;
    // The hand's error for a line the reader never gets past.
    void refuseUnreadLine(const wxString& line);

public:
    Signal_3<wxString, wxDateTime, int> sigHandBegin;
    Signal_7<wxString, wxString, wxString, wxString, wxString, wxString, int> sigHandInfo;
    Signal_1<int> sigSeatButton;
    Signal_4<int, wxString, double, double> sigPlayerInfo;
    Signal_1<int> sigActionBegin;
    Signal_1<int> sigSetFlags;
    Signal_2<wxString, double> sigBlindPostSmall;
    Signal_2<wxString, double> sigBlindPostBig;
    Signal_2<wxString, double> sigBlindPostDead;
    Signal_2<wxString, double> sigBlindPostStraddle;
    Signal_2<wxString, double> sigAntePost;
    Signal_2<wxString, Array<wxString>> sigDownCards;
    Signal_5<wxString, e_action, double, bool, int> sigPreflopAction;
    Signal_3<wxString, wxString, wxString> sigFlop;
    Signal_5<wxString, e_action, double, bool, int> sigFlopAction;
    Signal_1<wxString> sigTurn;
    Signal_5<wxString, e_action, double, bool, int> sigTurnAction;
    Signal_1<wxString> sigRiver;
    Signal_5<wxString, e_action, double, bool, int> sigRiverAction;
    Signal_3<wxString, double, bool> sigUncalledBet;
    Signal_0 sigActionEnd;
    Signal_3<wxString, Array<wxString>, bool> sigShowdown;
    Signal_3<wxString, double, bool> sigWinner;
    Signal_3<wxString, double, double> sigCashOut;
    Signal_3<double, double, bool> sigHandEnd;
    Signal_1<wxString> sigError;
    Signal_1<wxString> sigWarning;
    Signal_1<wxString> sigLine;
    Signal_3<wxString, bool, bool> sigTnySumBegin;
    Signal_2<double, double> sigTnySumBuyin;
    Signal_1<wxString> sigTnySumCurrency;
    Signal_1<wxString> sigTnyCurrency;
    Signal_1<wxString const&> sigTnySumTableType;
    Signal_2<int, wxString> sigTnySumTourneyType;
    Signal_2<wxDateTime, wxDateTime> sigTnySumWhen;
    Signal_4<wxString, int, double, bool> sigTnySumPlace;
    Signal_1<int> sigTnySumPlacesComing;
    Signal_3<wxString, int, double> sigTnySumAddons;
    Signal_4<wxString, int, double, double> sigTnySumRebuys;
    Signal_1<int> sigTnySumPlayerCount;
    Signal_0 sigTnySumEnd;
    Signal_0 sigForceRetry;
    Signal_2<int, wxString> sigSiteInfo;
    Signal_1<bool> sigShouldImport;
    Signal_1<bool> sigIgnoreInHud;
    Signal_1<bool> sigIgnoreSeatInSession;
    Signal_4<int, int, wxString const&, wxString const&> sigTnySumTableTypeInfo;
    Signal_1<int> sigTnyEndAtXPlayers;
};
