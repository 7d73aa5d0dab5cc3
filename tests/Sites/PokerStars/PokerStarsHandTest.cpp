// The PokerStars hand parser: header and table lines, action lines, whole
// hands through the hand model, and bad input.
#include "TestSupport.h"

#include "StarsRun.h"
#include "Foundation/TextUtil.h"

#include <cstdlib>
#include <ctime>

namespace {

// One hand as the signals reported it. seats starts at -1 so that a missing table event can be
// told from a table line that names no size, which is expected to report 0 (hand #8 in the header
// test). button starts at 0, a seat number the parser refuses.
struct Begun
{
    wxString handNo;
    wxDateTime when;
    wxString game, kind, table, limit, tourney;
    int seats = -1;
    int button = 0;
};

// Records the header and table events of a parser.
struct HeaderRecorder
{
    // Each connection binds this object's address, so the recorder must stay where it is while the
    // parser can still emit. The tests declare it after the parser, which also means it is
    // destroyed first.
    explicit HeaderRecorder(PokerStarsHandHistory& parser)
    {
        slots += parser.sigHandBegin.connect(this, &HeaderRecorder::onBegin);
        slots += parser.sigHandInfo.connect(this, &HeaderRecorder::onInfo);
        slots += parser.sigSeatButton.connect(this, &HeaderRecorder::onButton);
        slots += parser.sigWarning.connect(this, &HeaderRecorder::onText);
        slots += parser.sigError.connect(this, &HeaderRecorder::onText);
    }
    // Opens a new entry for the hand. onInfo and onButton write to the last entry without checking
    // that there is one, so this event has to arrive before theirs. The trailing int of the signal
    // is ignored.
    void onBegin(wxString no, wxDateTime when, int) { Begun b;
        b.handNo = no;
        b.when = when;
        hands.push_back(b); }
    // Fills in the hand begun last. The fifth text of the signal has no name here and is dropped;
    // the tests make no statement about it.
    void onInfo(wxString game, wxString kind, wxString table, wxString limit, wxString, wxString tourney, int seats)
    {
        Begun& b = hands.back();
        b.game = game, b.kind = kind, b.table = table, b.limit = limit, b.tourney = tourney, b.seats = seats;
    }
    void onButton(int seat) { hands.back().button = seat; }
    // Takes warnings and errors alike, in order of arrival, so a test that expects a quiet parse
    // needs only one emptiness check.
    void onText(wxString text) { messages.push_back(text); }

    std::vector<Begun> hands;
    std::vector<wxString> messages;
    // Declared last, so it is destroyed before the vectors that the connected methods write to.
    SlotContainer slots;
};

// Dates in universal time are held as their clock read in local time.
std::string utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    // Gives the same layout as iso(), so that expected and parsed times are compared as plain
    // text: utc(2012, 7, 1, 10, 0) is "2012-07-01 10:00:00".
    return wxString::Format("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s).utf8_string();
}

// Formats in local time, which gives back the universal clock reading whatever zone is set,
// because the parser stores that reading as local time. An invalid date becomes a word that no
// utc() text can equal, so the comparison fails with a readable message.
std::string iso(const wxDateTime& when)
{
    return when.IsValid() ? when.Format("%Y-%m-%d %H:%M:%S").utf8_string() : "invalid";
}

// Sets the machine's time zone for the life of the object.
struct ZoneGuard
{
    // The old value is copied into a string before setenv, because the pointer from getenv may no
    // longer be valid once the environment changes. tzset makes the C library read the new TZ at
    // once.
    explicit ZoneGuard(const char* zone)
    {
        const char* old = getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Puts back the exact former state. A variable that was not set is removed instead of being
    // set to an empty text, since the C library treats an unset TZ and an empty one differently.
    ~ZoneGuard()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Tells "TZ was not set" from "TZ was set to an empty text"; m_old is empty in both cases.
    bool m_had;
    std::string m_old;
};

// Built from the UTF-8 bytes of the euro sign, so the result does not depend on the source file's
// encoding or the machine's locale.
const wxString kEuro = wxString::FromUTF8("\xE2\x82\xAC");

} // namespace

// Feeds one header and one table line per case to a fresh parser and compares the recorded events
// with the table. The 17 cases run in three time zones, since a conversion that goes through the
// local clock could be right in one zone and wrong in another.
TEST(PokerStarsHeader, HeaderAndTableLinesGiveGameLimitTableAndUniversalTime)
{
    struct Case
    {
        const char* header;
        const char* table;
        const char* game;
        const char* kind;
        // A wxString and not a plain literal like its neighbours, because the euro cases join
        // kEuro with the amount.
        wxString limit;
        const char* tourney;
        int seats;
        std::string when;
        // Not always the quoted text of the table line: for the fast-fold table
        // 'bltable.12345.678' the last part is dropped and "bltable.12345" is expected.
        const char* tableName;
    };
    // Times follow the US and European clock changes. 16:37:05 ET in May is four hours behind
    // universal time and gives 20:37:05; 20:15 ET on 5 January is five hours behind and gives
    // 01:15 on the 6th. Limits keep the big blind alone, except for fixed limit, and amounts are
    // normalised: "$1.00" becomes "$1", "$.50" becomes "$0.50". Play money gets a "P". The euro
    // literals are split after \xAC because a hex escape would otherwise swallow the digits that
    // follow.
    const Case cases[] = {
        // Cash no limit, US summer time.
        {"PokerStars Hand #123456:  Hold'em No Limit ($0.01/$0.02 USD) - 2009/05/22 16:37:05 ET",
         "Table 'Alcor II' 6-max Seat #3 is the button", "Holdem", "Cash", "$0.02 NL (6 max)", "", 6,
         utc(2009, 5, 22, 20, 37, 5), "Alcor II"},
        // The bracketed time counts; summer and winter.
        {"PokerStars Hand #2:  Hold'em No Limit ($0.05/$0.10 USD) - 2012/07/01 12:00:00 CET [2012/07/01 6:00:00 ET]",
         "Table 'X' 9-max Seat #1 is the button", "Holdem", "Cash", "$0.10 NL", "", 9, utc(2012, 7, 1, 10, 0), "X"},
        {"PokerStars Hand #3:  Hold'em No Limit ($0.05/$0.10 USD) - 2012/01/10 12:00:00 CET [2012/01/10 6:00:00 ET]",
         "Table 'X' 9-max Seat #1 is the button", "Holdem", "Cash", "$0.10 NL", "", 9, utc(2012, 1, 10, 11, 0), "X"},
        // Central European time, winter and summer.
        {"PokerStars Hand #4:  Hold'em No Limit (\xE2\x82\xAC" "0.05/\xE2\x82\xAC" "0.10 EUR) - 2012/12/01 10:00:00 CET",
         "Table 'Y' 6-max Seat #2 is the button", "Holdem", "Cash", kEuro + "0.10 NL (6 max)", "", 6,
         utc(2012, 12, 1, 9, 0), "Y"},
        {"PokerStars Hand #5:  Hold'em No Limit (\xE2\x82\xAC" "1/\xE2\x82\xAC" "2 EUR) - 2012/08/01 10:00:00 CET",
         "Table 'Y' 6-max Seat #2 is the button", "Holdem", "Cash", kEuro + "2 NL (6 max)", "", 6,
         utc(2012, 8, 1, 8, 0), "Y"},
        // Omaha pot limit hi/lo; fixed limit keeps both blinds; old short amounts.
        {"PokerStars Game #6: Omaha Hi/Lo Pot Limit ($0.50/$1.00 USD) - 2010/01/05 20:15:00 ET",
         "Table 'Z' 9-max Seat #9 is the button", "Omaha", "Cash", "$1 PL Hi/Lo", "", 9, utc(2010, 1, 6, 1, 15), "Z"},
        {"PokerStars Game #7: Hold'em Limit ($0.10/$0.20 USD) - 2010/01/05 20:15:00 ET",
         "Table 'Z' 10-max Seat #10 is the button", "Holdem", "Cash", "$0.10/$0.20", "", 10,
         utc(2010, 1, 6, 1, 15), "Z"},
        {"PokerStars Game #8: Hold'em No Limit ($.25/$.50) - 2006/10/28 20:15:00 ET",
         "Table 'Z' Seat #1 is the button", "Holdem", "Cash", "$0.50 NL", "", 0, utc(2006, 10, 29, 0, 15), "Z"},
        // Play money and a fast-fold table.
        {"PokerStars Hand #9:  Hold'em No Limit (10/20) - 2011/02/01 10:00:00 ET",
         "Table 'Alcor II' 6-max (Play Money) Seat #3 is the button", "Holdem", "Cash", "P20 NL (6 max)", "", 6,
         utc(2011, 2, 1, 15, 0), "Alcor II"},
        {"PokerStars Zoom Hand #10:  Hold'em No Limit ($0.01/$0.02) - 2013/03/20 23:00:00 ET",
         "Table 'bltable.12345.678' 6-max Seat #1 is the button", "Holdem", "Cash", "$0.02 NL (6 max) ZOOM", "", 6,
         utc(2013, 3, 21, 3, 0), "bltable.12345"},
        // Tournaments: buy-in, blinds; a mixed game names the game played.
        {"PokerStars Hand #11: Tournament #456789, $10+$1 USD Hold'em No Limit - Level I (10/20) - 2010/01/05 20:15:00 ET",
         "Table '456789 1' 9-max Seat #1 is the button", "Holdem", "Tournament", "$10+$1|10/20 NL", "456789", 9,
         utc(2010, 1, 6, 1, 15), "456789 1"},
        {"PokerStars Hand #12: Tournament #1, $5+$0.50 USD Mixed NLH/PLO (Hold'em No Limit) - Level I (10/20) - "
         "2011/01/01 10:00:00 ET",
         "Table '1 1' 6-max Seat #1 is the button", "Holdem", "Tournament", "$5+$0.50|10/20 NL (6 max)", "1", 6,
         utc(2011, 1, 1, 15, 0), "1 1"},
        {"PokerStars Hand #13: Tournament #2, Freeroll  Hold'em No Limit - Level I (10/20) - 2011/01/01 10:00:00 ET",
         "Table '2 1' 9-max Seat #1 is the button", "Holdem", "Tournament", "|10/20 NL", "2", 9,
         utc(2011, 1, 1, 15, 0), "2 1"},
        {"PokerStars Hand #14: Tournament #3, 1000+100 Hold'em No Limit - Level I (10/20) - 2011/01/01 10:00:00 ET",
         "Table '3 1' 9-max Seat #1 is the button", "Holdem", "Tournament", "P1000+100|10/20 NL", "3", 9,
         utc(2011, 1, 1, 15, 0), "3 1"},
        // Home game with its club removed; a hand of a watched table.
        {"PokerStars Home Game #15: {My Club} Hold'em No Limit ($0.01/$0.02) - 2011/01/01 10:00:00 ET",
         "Table 'Home' 6-max Seat #1 is the button", "Holdem", "Cash", "$0.02 NL (6 max)", "", 6,
         utc(2011, 1, 1, 15, 0), "Home"},
        {"OBSERVED PokerStars Hand #16:  Hold'em No Limit ($1/$2 USD) - 2011/01/01 10:00:00 ET",
         "Table 'W' 9-max Seat #1 is the button", "Holdem", "Cash", "$2 NL", "", 9, utc(2011, 1, 1, 15, 0), "W"},
        // A watched table's tournament hand: the line cut from its mark is
        // still known for a tournament's.
        {"OBSERVED PokerStars Hand #17: Tournament #4, $10+$1 USD Hold'em No Limit - Level I (10/20) - 2011/01/01 "
         "10:00:00 ET",
         "Table '4 1' 9-max Seat #1 is the button", "Holdem", "Tournament", "$10+$1|10/20 NL", "4", 9,
         utc(2011, 1, 1, 15, 0), "4 1"},
    };
    // The result must not depend on the machine's own time zone.
    for (const char* zone : {"UTC", "Australia/Sydney", "America/New_York"}) {
        // Lives for one pass of the loop, so the machine's own zone is back before the next zone
        // is set, and also when an ASSERT leaves the test early.
        ZoneGuard guard(zone);
        for (const Case& c : cases) {
            PokerStarsHandHistory parser;
            HeaderRecorder rec(parser);
            // Decoded explicitly because some headers hold the euro sign as UTF-8 bytes; the table
            // lines are plain ASCII and need no decoding.
            parser.nextLine(wxString::FromUTF8(c.header));
            parser.nextLine(c.table);
            // Has to stop the test and not merely record a failure, because the next line reads
            // the first entry.
            ASSERT_EQ(rec.hands.size(), 1u) << c.header;
            const Begun& b = rec.hands[0];
            // The expected number is cut out of the header itself, between " #" and the colon. In
            // tournament headers this also checks that the hand's number is taken and not the
            // tournament's: header #11 must give 11, not 456789.
            EXPECT_EQ(b.handNo, wxGetBetween(wxString::FromUTF8(c.header), " #", ":")) << c.header;
            EXPECT_EQ(b.game, wxString(c.game)) << c.header;
            EXPECT_EQ(b.kind, wxString(c.kind)) << c.header;
            EXPECT_EQ(b.limit, c.limit) << c.header;
            EXPECT_EQ(b.tourney, wxString(c.tourney)) << c.header;
            EXPECT_EQ(b.seats, c.seats) << c.header;
            EXPECT_EQ(b.table, wxString(c.tableName)) << c.header;
            EXPECT_EQ(iso(b.when), c.when) << c.header << " in zone " << zone;
            // A header that is read correctly but also raises a warning counts as a failure.
            EXPECT_TRUE(rec.messages.empty()) << c.header;
        }
    }
}

// Covers the failures that show within the first two lines. The last two cases put an empty line
// and a second header where the table line is due; both end the hand, and the message must name
// the hand that was cut (#3 and #4), not the one that follows.
TEST(PokerStarsHeader, UnknownGamesAndBadTableLinesAreReported)
{
    struct Case
    {
        const char* header;
        const char* table;
        // The whole text is compared, including the hand number in brackets. For an unknown game
        // the message quotes the game in lower case and without the currency code.
        const char* message;
    };
    const Case cases[] = {
        {"PokerStars Hand #1:  Razz Limit ($0.10/$0.20 USD) - 2011/01/01 10:00:00 ET", "Table 'R' 8-max Seat #1 is the button",
         "Unrecognized game type:  razz limit ($0.10/$0.20)"},
        {"PokerStars Hand #2:  Hold'em No Limit ($1/$2 USD) - 2011/01/01 10:00:00 ET", "Table 'T' 9-max Seat #11 is the button",
         "Invalid button value: Table 'T' 9-max Seat #11 is the button (Hand #2)"},
        {"PokerStars Hand #3:  Hold'em No Limit ($1/$2 USD) - 2011/01/01 10:00:00 ET", "",
         "Encountered unexpected end of hand history. (Hand #3)"},
        {"PokerStars Hand #4:  Hold'em No Limit ($1/$2 USD) - 2011/01/01 10:00:00 ET",
         "PokerStars Hand #5:  Hold'em No Limit ($1/$2 USD) - 2011/01/01 10:00:00 ET",
         "Encountered unexpected end of hand history. (Hand #4)"},
    };
    for (const Case& c : cases) {
        PokerStarsHandHistory parser;
        HeaderRecorder rec(parser);
        parser.nextLine(c.header);
        parser.nextLine(c.table);
        // Guards the access to the first message below. Further messages after the first are
        // allowed and not compared.
        ASSERT_FALSE(rec.messages.empty()) << c.header;
        EXPECT_EQ(rec.messages[0].utf8_string(), c.message);
    }
}

// Calls parseAction directly on a parser that already knows the players, so each phrase is judged
// apart from the betting in a hand.
TEST(PokerStarsActions, ActionPhrasesGiveKindAmountAndAllIn)
{
    struct Case
    {
        const char* line;
        // Empty when the line is no action. "Gus: sits out" yields no name although Gus has a
        // seat.
        const char* player;
        HandHistory::e_action action;
        // For a raise this is the total after "to", not the increase: "raises 40 to 60" gives 60.
        // A comma groups thousands, so "$1,250.50" is 1250.5. Lines without money give 0.
        double amount;
        // Also true for a player who has reached the cap, although the line does not say "all-in".
        bool allIn;
    };
    const Case cases[] = {
        {"Bob: raises 40 to 60", "Bob", HandHistory::raise, 60, false},
        {"Ann: calls 40 and is all-in", "Ann", HandHistory::call, 40, true},
        {"Cid: raises $1 to $3 and has reached the $3 cap", "Cid", HandHistory::raise, 3, true},
        {"Dee: bets $1,250.50", "Dee", HandHistory::bet, 1250.5, false},
        {"Eve: checks", "Eve", HandHistory::check, 0, false},
        {"Fay: folds", "Fay", HandHistory::fold, 0, false},
        {"Mr: X: calls 20", "Mr: X", HandHistory::call, 20, false},
        {"Gus: sits out", "", HandHistory::unknown, 0, false},
        {"Hal: is disconnected", "", HandHistory::unknown, 0, false},
        // A name that no seat line has: no action (the hand is refused).
        {"Zed: folds", "", HandHistory::unknown, 0, false},
    };
    // The seat lines must be read before any action, because names are matched against them. That
    // is how "Mr: X: calls 20" gives the player "Mr: X" and not "Mr". Nine names are seated; Zed
    // is left out on purpose for the last case.
    PokerStarsHandHistory parser;
    parser.nextLine("PokerStars Hand #1:  Hold'em No Limit ($1/$2 USD) - 2011/01/01 10:00:00 ET");
    parser.nextLine("Table 'T' 9-max Seat #1 is the button");
    parser.nextLine("Seat 1: Bob (200 in chips)");
    parser.nextLine("Seat 2: Ann (200 in chips)");
    parser.nextLine("Seat 3: Mr: X (200 in chips)");
    parser.nextLine("Seat 4: Cid (200 in chips)");
    parser.nextLine("Seat 5: Dee (200 in chips)");
    parser.nextLine("Seat 6: Eve (200 in chips)");
    parser.nextLine("Seat 7: Fay (200 in chips)");
    parser.nextLine("Seat 8: Gus (200 in chips)");
    parser.nextLine("Seat 9: Hal (200 in chips)");
    for (const Case& c : cases) {
        // Set afresh for each line, so a result cannot leak from one case into the next. The
        // starting values equal what a line without an action is expected to give.
        wxString player;
        HandHistory::e_action action = HandHistory::unknown;
        double amount = 0;
        bool allIn = false;
        parser.parseAction(c.line, player, action, amount, allIn);
        EXPECT_EQ(player, wxString::FromUTF8(c.player)) << c.line;
        EXPECT_EQ(action, c.action) << c.line;
        // Amounts are doubles, so they are compared with a small tolerance, here and in the tests
        // below.
        EXPECT_NEAR(amount, c.amount, 1e-9) << c.line;
        EXPECT_EQ(allIn, c.allIn) << c.line;
    }
}

// Checks which brackets of a line hold its cards. A turn line repeats the flop in its first
// brackets, so only the last pair counts: "[3c Jd 6d] [Th]" gives Th alone. A line cut before its
// closing bracket still gives the card that was read.
TEST(PokerStarsActions, CardsAreTheLastBracketsAfterTheName)
{
    struct Case
    {
        const char* line;
        const char* cards;
    };
    const Case cases[] = {
        {"Dealt to Hero [Ac As]", "Ac As"},
        {"*** TURN *** [3c Jd 6d] [Th]", "Th"},
        {"*** RIVER *** [3c Jd 6d Th] [2s", "2s"},
        {"Bob: shows [Kd Kh] (a pair of Kings)", "Kd Kh"},
        // A name's own brackets are no cards, before or after the line's.
        {"x[y]: folds", ""},
        {"x[y]: shows [Qc Qd]", "Qc Qd"},
        {"Eve: folds", ""},
    };
    // Only the player with brackets in his name needs a seat here, so that the parser can tell his
    // name from the cards. Bob and Eve have no seat line, and the cards on Bob's line are still
    // expected.
    PokerStarsHandHistory parser;
    parser.nextLine("PokerStars Hand #1:  Hold'em No Limit ($1/$2 USD) - 2011/01/01 10:00:00 ET");
    parser.nextLine("Table 'T' 9-max Seat #1 is the button");
    parser.nextLine("Seat 3: x[y] (200 in chips)");
    for (const Case& c : cases) {
        const Array<wxString> cards = parser.extractCards(c.line);
        wxString read;
        // Joins the cards with single blanks and no leading one, so order and number are checked
        // with one comparison; no cards at all reads as an empty text.
        for (int i = 0; i < cards.getSize(); ++i)
            read += (i ? " " : "") + cards.access(i);
        EXPECT_EQ(read, wxString(c.cards)) << c.line;
    }
}

namespace {

// The money adds up, which the parser checks: Hero and Cid put in $20.20 each and Dee $0.25,
// together $40.65, of which $39.35 is collected and $1.30 is rake. The test of bad hands cuts and
// replaces exact phrases of this text, so a changed wording or amount here must be carried over to
// the cases there.
const char* const kCashHand =
    "PokerStars Game #37165169101:  Hold'em No Limit ($0.10/$0.25 USD) - 2009/12/25 9:50:09 ET\n"
    "Table 'Lucretia IV' 6-max Seat #2 is the button\n"
    "Seat 1: Ann ($55.10 in chips)\n"
    "Seat 2: Bob ($31.40 in chips)\n"
    "Seat 3: Cid ($20.20 in chips)\n"
    "Seat 4: Dee ($25 in chips)\n"
    "Seat 5: Hero ($29.85 in chips)\n"
    "Seat 6: Eve ($41.35 in chips) is sitting out\n"
    "Cid: posts small blind $0.10\n"
    "Dee: posts big blind $0.25\n"
    "*** HOLE CARDS ***\n"
    "Dealt to Hero [Ac As]\n"
    "Hero: raises $0.50 to $0.75\n"
    "Ann: folds\n"
    "Bob: folds\n"
    "Cid: raises $1.50 to $2.25\n"
    "Dee: folds\n"
    "Hero: raises $3.50 to $5.75\n"
    "Cid: raises $14.45 to $20.20 and is all-in\n"
    "Hero: calls $14.45\n"
    "*** FLOP *** [3d 7h Kh]\n"
    "*** TURN *** [3d 7h Kh] [Ts]\n"
    "*** RIVER *** [3d 7h Kh Ts] [5c]\n"
    "*** SHOW DOWN ***\n"
    "Cid: shows [Kd 5d] (two pair, Kings and Fives)\n"
    "Hero: shows [Ac As] (a pair of Aces)\n"
    "Cid collected $39.35 from pot\n"
    "*** SUMMARY ***\n"
    "Total pot $40.65 | Rake $1.30\n"
    "Board [3d 7h Kh Ts 5c]\n"
    "Seat 1: Ann folded before Flop (didn't bet)\n"
    "Seat 2: Bob (button) folded before Flop (didn't bet)\n"
    "Seat 3: Cid (small blind) showed [Kd 5d] and won ($39.35) with two pair, Kings and Fives\n"
    "Seat 4: Dee (big blind) folded before Flop\n"
    "Seat 5: Hero showed [Ac As] and lost with a pair of Aces\n"
    "Seat 6: Eve folded before Flop (didn't bet)\n"
    "\n\n";

// The intact hand that follows a damaged one in later tests, recognised there by its number 2002.
// Ann takes back $4 of her $6, which leaves $2 from each player: a pot of $4 without rake. It has
// to begin directly with the site's name, because one test appends it to the middle of a cut line.
const char* const kSecondHand =
    "PokerStars Hand #2002:  Hold'em No Limit ($1/$2 USD) - 2012/07/01 12:00:00 CET [2012/07/01 6:00:00 ET]\n"
    "Table 'Two' 6-max Seat #1 is the button\n"
    "Seat 1: Ann ($200 in chips)\n"
    "Seat 2: Bob ($200 in chips)\n"
    "Ann: posts small blind $1\n"
    "Bob: posts big blind $2\n"
    "*** HOLE CARDS ***\n"
    "Ann: raises $4 to $6\n"
    "Bob: folds\n"
    "Uncalled bet ($4) returned to Ann\n"
    "Ann collected $4 from pot\n"
    "*** SUMMARY ***\n"
    "Total pot $4 | Rake $0\n"
    "Seat 1: Ann (button) (small blind) collected ($4)\n"
    "Seat 2: Bob (big blind) folded before Flop\n"
    "\n\n";

} // namespace

// Sends two hands through the whole chain in one text, one with a showdown and one that ends
// before the flop, and checks what the hand model stores for each.
TEST(PokerStarsHand, WholeCashHandBuildsPlayersWinnerPotAndRake)
{
    StarsRun run;
    run.text(wxString::FromUTF8(kCashHand) + kSecondHand);
    // On failure the first refusal is printed, which usually tells why a hand is missing. The test
    // must stop here, since both entries are read below.
    ASSERT_EQ(run.hands.size(), 2u) << (run.refused.empty() ? "" : run.refused[0].utf8_string());
    const StarsRun::hand_info& h = run.hands[0];
    EXPECT_EQ(h.hand_no, "37165169101");
    EXPECT_EQ(h.table_name, "Lucretia IV");
    EXPECT_EQ(h.site_id, 100);
    EXPECT_NEAR(h.pot, 40.65, 1e-9);
    EXPECT_NEAR(h.rake, 1.30, 1e-9);
    EXPECT_EQ(h.flop1, "3d");
    EXPECT_EQ(h.river, "5c");
    EXPECT_EQ(h.button_seat, 2);
    const HandHistoryDatabase::player_info* cid = playerOf(h, "Cid");
    const HandHistoryDatabase::player_info* hero = playerOf(h, "Hero");
    // playerOf gives a pointer, so both players must have been found before their fields are read.
    ASSERT_TRUE(cid && hero);
    // The amount collected, not the profit: Cid gets $39.35 although $20.20 of it was his own
    // stake. chips is the stack at the start of the hand, before any bet.
    EXPECT_NEAR(cid->won, 39.35, 1e-9);
    EXPECT_NEAR(cid->chips, 20.20, 1e-9);
    EXPECT_EQ(cid->card1 + cid->card2, "Kd5d");
    EXPECT_EQ(hero->card1 + hero->card2, "AcAs");
    // A player who loses at showdown keeps his shown cards but has won nothing.
    EXPECT_NEAR(hero->won, 0, 1e-9);
    // The stored hand keeps its source text, not only the values read from it.
    EXPECT_TRUE(h.raw_text.Contains("Dealt to Hero [Ac As]"));

    const StarsRun::hand_info& walk = run.hands[1];
    EXPECT_EQ(walk.hand_no, "2002");
    // Only the $4 collected from the pot counts. Adding the uncalled $4 that was returned would
    // give 8.
    EXPECT_NEAR(playerOf(walk, "Ann")->won, 4, 1e-9);
    // The header's bracketed 6:00 ET in July is 10:00 universal time.
    EXPECT_EQ(iso(walk.date), utc(2012, 7, 1, 10, 0));
    EXPECT_TRUE(run.refused.empty());
}

// Each case puts one damaged text in front of a good hand and runs both through the same reader.
// This shows two things at once: the damage is reported with the right reason, and the reader
// finds its way back to the next hand.
TEST(PokerStarsHand, BadHandIsRefusedWithAReasonAndTheNextHandParses)
{
    const wxString cash = wxString::FromUTF8(kCashHand);
    const wxString good = kSecondHand;
    // Keeps what stands before the first occurrence of the mark. The mark must occur in the text:
    // a failed Find gives -1, which Left takes as a huge count, and the hand would stay whole.
    auto cut = [&](const wxString& text, const wxString& at) { return text.Left(text.Find(at)); };
    struct Case
    {
        const char* what;
        wxString text;
        // Compared as the beginning of the refusal, since many messages go on with the offending
        // line or the hand number.
        const char* reason; // "" when the bad part begins no hand
    };
    // Most cases change one detail of the cash hand, so the refusal can be traced to that detail.
    // The tournament number 18272685271857837393 is above 9223372036854775807, the largest signed
    // 64-bit value, though it would still fit an unsigned one. A summary that ends after its total
    // and board is refused for its winnings, so the total alone is not enough.
    const Case cases[] = {
        {"truncated on the river", cut(cash, "*** SHOW DOWN ***") + "\n", "Encountered unexpected end of hand history."},
        // Without the summary's total the pot and rake are unknown: taken
        // from what was read, the whole pot would be rake.
        {"cut before the summary", cut(cash, "*** SUMMARY ***") + "\n", "Encountered unexpected end of hand history."},
        {"cut after the summary header", cut(cash, "Total pot") + "\n", "Encountered unexpected end of hand history."},
        {"summary cut after its total", cut(cash, "Seat 1: Ann folded") + "\n", "Invalid pot size/winnings"},
        {"date that does not read", wxReplace(cash, "2009/12/25", wxString::FromUTF8("2009/1\xC3\x87/25")),
         "Invalid date: "},
        {"date with a letter in the month", wxReplace(cash, "2009/12/25", "2009/1x/25"), "Invalid date: "},
        {"month out of range", wxReplace(cash, "2009/12/25", "2009/13/05"), "Invalid date: "},
        {"hand number with a letter", wxReplace(cash, "#37165169101", "#37165a69101"), "Invalid hand number: "},
        {"stack beyond the money columns", wxReplace(cash, "$55.10 in chips", "$1e30 in chips"),
         "Amount out of range: "},
        {"bet beyond the money columns", wxReplace(cash, "raises $0.50 to $0.75", "raises $0.50 to $5000000000"),
         "Amount out of range: "},
        {"cut off by the next header", cut(cash, "*** FLOP ***"), "Encountered unexpected end of hand history."},
        {"seat number outside the table", wxReplace(cash, "Seat 6: Eve", "Seat 11: Eve"), "Invalid seat number: "},
        {"seat number zero", wxReplace(cash, "Seat 1: Ann ($55.10", "Seat 0: Ann ($55.10"), "Invalid seat number: "},
        {"flop with two cards", wxReplace(cash, "[3d 7h Kh]\n", "[3d 7h]\n"), "Invalid flop line encountered: "},
        {"button outside the table", wxReplace(cash, "Seat #2 is", "Seat #12 is"), "Invalid button value: "},
        // A post whose kind the reader cannot place: its money would go where
        // it does not belong.
        {"post of an unknown kind", wxReplace(cash, "Dee: posts big blind $0.25\n", "Dee: posts big blind $0.25\nAnn: posts bounty $0.25\n"),
         "Invalid post line encountered: Ann: posts bounty $0.25"},
        {"cancelled hand", cut(cash, "*** HOLE CARDS") + "Hand cancelled\n\n", "Encountered cancelled hand history."},
        {"hand number with a letter", wxReplace(cash, "#37165169101:", "#37165a69101:"), "Invalid hand number: 37165a69101"},
        {"tournament number beyond bigint",
         "PokerStars Hand #5: Tournament #18272685271857837393, $1+$0.10 USD Hold'em No Limit - Level I (10/20) - "
         "2011/01/01 10:00:00 ET\nTable '18272685271857837393 1' 9-max Seat #1 is the button\n"
         "Seat 1: A (1500 in chips)\nSeat 2: B (1500 in chips)\n\n",
         "Invalid tournament number: 18272685271857837393"},
        {"garbage lines between hands", "random text\n*** FLOP *** [2c]\nSeat 1: x\n\n", ""},
        {"another site's format", "Full Tilt Poker Game #123: Table X - $1/$2 - No Limit Hold'em - 10:00:00 ET\n"
                                  "Seat 1: A ($10)\n\n", ""},
        {"an unsupported game", "PokerStars Hand #9:  Razz Limit ($1/$2 USD) - 2011/01/01 10:00:00 ET\n"
                                "Table 'R' 8-max Seat #1 is the button\nSeat 1: A ($10 in chips)\n\n", ""},
    };
    for (const Case& c : cases) {
        StarsRun run;
        // The extra line end makes sure that the good hand's header starts on a line of its own; a
        // header inside a line has its own test.
        const wxString bad = c.text + "\n";
        run.text(bad + good);
        // Exactly one hand: the damaged one must not be stored, and the good one must not be lost
        // with it.
        ASSERT_EQ(run.hands.size(), 1u) << c.what;
        EXPECT_EQ(run.hands[0].hand_no, "2002") << c.what;
        // Texts in which no supported hand begins, such as garbage lines, another site's hand or
        // an unsupported game, are passed over without a refusal.
        if (*c.reason) {
            ASSERT_EQ(run.refused.size(), 1u) << c.what;
            EXPECT_TRUE(run.refused[0].StartsWith(c.reason)) << c.what << ": " << run.refused[0];
            // One reason for the hand: the rest of it is not read any more.
            EXPECT_EQ(run.errors.size() + run.warnings.size(), 1u) << c.what;
        } else {
            EXPECT_TRUE(run.refused.empty()) << c.what;
        }
    }
    // An empty text and a text with a byte-order mark.
    StarsRun empty;
    // Nothing to read is not an error: neither a hand nor a refusal may come out.
    empty.text("");
    EXPECT_TRUE(empty.hands.empty() && empty.refused.empty());
    StarsRun marked;
    // The mark stands directly before the site's name and must not keep the header from being
    // recognised.
    marked.text(wxString(wxUniChar(0xFEFF)) + good);
    ASSERT_EQ(marked.hands.size(), 1u);
}

// A history that goes on with the next hand in the middle of a cut hand's
// line: the cut hand is refused there and the next hand is read whole, not
// taken as the rest of the cut one.
TEST(PokerStarsHand, NextHandBeginningInsideALineEndsTheCutHand)
{
    // Runs six combinations: the cash hand is cut before the flop or before the summary, and three
    // different fragments stand between the cut and the next header on the same line.
    const wxString cash = wxString::FromUTF8(kCashHand);
    const wxString good = kSecondHand;
    // What the cut line held before the header, capitals of the site's name
    // among it.
    for (const char* at : {"*** FLOP ***", "*** SUMMARY ***"}) {
        // The last two fragments are traps for the search for the site's name. One ends in a
        // capital P, giving "PPokerStars", the other in most of the name, giving
        // "PokerStarPokerStars". A search that does not start again after a failed partial match
        // would run past the real header.
        for (const char* before : {"Ann: ", "Pam: raises $2 to $4 P", "PokerStar"}) {
            StarsRun run;
            // No line end is placed before the good hand, so its header begins inside the cut
            // line.
            run.text(cash.Left(cash.Find(at)) + before + good + "\n");
            ASSERT_EQ(run.hands.size(), 1u) << at << " " << before;
            EXPECT_EQ(run.hands[0].hand_no, "2002") << at;
            // Ann sits in both hands, so her winnings show that nothing of the cut hand was
            // carried into the next one.
            EXPECT_NEAR(playerOf(run.hands[0], "Ann")->won, 4, 1e-9) << at;
            ASSERT_EQ(run.refused.size(), 1u) << at;
            EXPECT_TRUE(run.refused[0].StartsWith("Encountered unexpected end of hand history.")) << run.refused[0];
        }
    }
}

// Two boards are dealt for one pot. The $200 less $1 rake leaves $199, so each player collects
// $99.50. Both summary lines name a loss and a win, in either order, so a "lost" on the line must
// not wipe out the amount won on the other board.
TEST(PokerStarsHand, RunTwiceAndShownLoserWhoCollectedElsewhere)
{
    const char* text =
        "PokerStars Hand #77:  Hold'em No Limit ($1/$2 USD) - 2012/12/01 10:00:00 ET\n"
        "Table 'RIT' 6-max Seat #1 is the button\n"
        "Seat 1: Ann ($100 in chips)\n"
        "Seat 2: Bob ($100 in chips)\n"
        "Ann: posts small blind $1\n"
        "Bob: posts big blind $2\n"
        "*** HOLE CARDS ***\n"
        "Ann: raises $98 to $100 and is all-in\n"
        "Bob: calls $98 and is all-in\n"
        "*** FIRST FLOP *** [2c 3d 4h]\n"
        "*** FIRST TURN *** [2c 3d 4h] [5s]\n"
        "*** FIRST RIVER *** [2c 3d 4h 5s] [9c]\n"
        "*** SECOND FLOP *** [Jc Qd Kh]\n"
        "*** SECOND TURN *** [Jc Qd Kh] [Ts]\n"
        "*** SECOND RIVER *** [Jc Qd Kh Ts] [8c]\n"
        "*** FIRST SHOW DOWN ***\n"
        "Ann: shows [Ah Ad] (a straight)\n"
        "Bob: shows [Kc Ks] (three of a kind)\n"
        "Ann collected $99.50 from pot\n"
        "*** SECOND SHOW DOWN ***\n"
        "Bob collected $99.50 from pot\n"
        "*** SUMMARY ***\n"
        "Hand was run twice\n"
        "Total pot $200 | Rake $1\n"
        "Seat 1: Ann (button) (small blind) showed [Ah Ad] and won ($99.50) with a straight, and lost with a pair\n"
        "Seat 2: Bob (big blind) showed [Kc Ks] and lost with three of a kind, and won ($99.50) with a straight\n"
        "\n";
    StarsRun run;
    run.text(text);
    ASSERT_EQ(run.hands.size(), 1u) << (run.refused.empty() ? "" : run.refused[0].utf8_string());
    EXPECT_NEAR(playerOf(run.hands[0], "Ann")->won, 99.5, 1e-9);
    EXPECT_NEAR(playerOf(run.hands[0], "Bob")->won, 99.5, 1e-9);
    // The first board is the one stored; the second flop would give Jc.
    EXPECT_EQ(run.hands[0].flop1, "2c");
}

// A cash-out is paid outside the pot, so winnings and pot no longer balance as in other hands. The
// test checks that such hands are accepted, that each player gets what he was really paid, and
// that the fees are added to the rake.
TEST(PokerStarsHand, CashedOutPlayersGetTheCashOutAndTheFeeIsRake)
{
    // The part common to all cases, up to the showdown. Ann and Bob put in $100 each and Cid $50,
    // which makes the pot of $250 expected in every case.
    const wxString head = "PokerStars Hand #501:  Hold'em No Limit ($1/$2 USD) - 2025/08/02 11:00:00 ET\n"
                          "Table 'Wezen' 6-max Seat #1 is the button\n"
                          "Seat 1: Ann ($100 in chips)\n"
                          "Seat 2: Bob ($100 in chips)\n"
                          "Seat 3: Cid ($50 in chips)\n"
                          "Bob: posts small blind $1\n"
                          "Cid: posts big blind $2\n"
                          "*** HOLE CARDS ***\n"
                          "Ann: raises $98 to $100 and is all-in\n"
                          "Bob: calls $99 and is all-in\n"
                          "Cid: calls $48 and is all-in\n"
                          "*** FLOP *** [Qh Ad Ts]\n"
                          "*** TURN *** [Qh Ad Ts] [As]\n"
                          "*** RIVER *** [Qh Ad Ts As] [Qd]\n"
                          "*** SHOW DOWN ***\n"
                          "Ann: shows [Qs Js] (a full house, Queens full of Aces)\n"
                          "Bob: shows [Th Tc] (a full house, Tens full of Aces)\n"
                          "Cid: shows [2c 3c] (two pair, Aces and Queens)\n";
    struct Case
    {
        const char* what;
        wxString tail;
        double ann, bob, cid, rake;
    };
    // In the first case Ann collects 149 + 100 = 249 and Bob is paid 56.99 on top; rake is 1 +
    // 0.58 = 1.58. In the second the summary still says "won ($124.50)" for both, but they are
    // credited with their cash-outs of 120 and 80, and rake is 1 + 1.20 + 0.80 = 3.
    const Case cases[] = {
        // The loser sold his share: the pot goes to the winner as usual.
        {"loser cashed out",
         "Ann collected $149 from main pot\nAnn collected $100 from side pot\n"
         "Bob cashed out the hand for $56.99 | Cash Out Fee $0.58\n"
         "*** SUMMARY ***\nTotal pot $250 Main pot $149. Side pot $100. | Rake $1\nBoard [Qh Ad Ts As Qd]\n"
         "Seat 1: Ann (button) showed [Qs Js] and won ($249) with a full house, Queens full of Aces\n"
         "Seat 2: Bob (small blind) showed [Th Tc] and lost with a full house, Tens full of Aces (cashed out)\n"
         "Seat 3: Cid (big blind) showed [2c 3c] and lost with two pair, Aces and Queens\n\n",
         249, 56.99, 0, 1.58},
        // Both winners sold their shares: the pot they would have won is not
        // awarded.
        {"winners cashed out, pot not awarded",
         "Ann cashed out the hand for $120.00 | Cash Out Fee $1.20\n"
         "Bob cashed out the hand for $80.00 | Cash Out Fee $0.80\n"
         "*** SUMMARY ***\nTotal pot $250 Main pot $149. Side pot $100. | Rake $1\nBoard [Qh Ad Ts As Qd]\n"
         "Seat 1: Ann (button) showed [Qs Js] and won ($124.50) with a full house (pot not awarded as player cashed out)\n"
         "Seat 2: Bob (small blind) showed [Th Tc] and won ($124.50) with a full house (pot not awarded as player cashed out)\n"
         "Seat 3: Cid (big blind) showed [2c 3c] and lost with two pair, Aces and Queens\n\n",
         120, 80, 0, 3},
    };
    for (const Case& c : cases) {
        StarsRun run;
        run.text(head + c.tail);
        ASSERT_EQ(run.hands.size(), 1u) << c.what << ": " << (run.refused.empty() ? "" : run.refused[0].utf8_string());
        const StarsRun::hand_info& h = run.hands[0];
        EXPECT_NEAR(playerOf(h, "Ann")->won, c.ann, 1e-9) << c.what;
        EXPECT_NEAR(playerOf(h, "Bob")->won, c.bob, 1e-9) << c.what;
        EXPECT_NEAR(playerOf(h, "Cid")->won, c.cid, 1e-9) << c.what;
        // The pot stays at the amount the summary names, whatever was paid for cash-outs.
        EXPECT_NEAR(h.pot, 250, 1e-9) << c.what;
        EXPECT_NEAR(h.rake, c.rake, 1e-9) << c.what;
    }
    // Without a cash-out the same short winnings are still refused.
    StarsRun bad;
    // Takes the second case from its summary on, which drops both "cashed out the hand" lines. The
    // case is picked by its position, so inserting another one before it would change what is
    // tested here.
    bad.text(head + cases[1].tail.Mid(cases[1].tail.Find("*** SUMMARY")));
    EXPECT_TRUE(bad.hands.empty());
    ASSERT_EQ(bad.refused.size(), 1u);
    EXPECT_TRUE(bad.refused[0].StartsWith("Invalid pot size/winnings")) << bad.refused[0];
}

// Rewrites the two known hands into the archive layout and expects the same result as from the
// plain text.
TEST(PokerStarsHand, ArchiveLayoutWithIndentedLinesAndNumberedSeparators)
{
    // The archive layout: every line indented by one blank, each hand
    // opened by a "*** # N ***" line and no empty line between hands.
    const wxString plain = wxString::FromUTF8(kCashHand) + kSecondHand;
    wxString archive;
    int number = 0;
    // The zero escape character switches off wxSplit's special treatment of backslashes, so the
    // lines are split at line ends alone.
    for (const wxString& line : wxSplit(plain, '\n', '\0')) {
        // The layout has no empty lines, so the reader must find the end of a hand without one.
        if (line.empty())
            continue;
        // Tested on the line before it is indented. Each header gets a separator with the next
        // number in front of it.
        if (line.StartsWith("PokerStars "))
            archive += wxString::Format("*********** # %d **************\n", ++number);
        archive += " " + line + "\n";
    }
    // Makes sure that the rewriting found both headers; otherwise the comparison below would run
    // on a text in another layout.
    ASSERT_EQ(number, 2);

    // The plain text is parsed first and serves as the reference, so no expected values have to be
    // repeated here.
    StarsRun expected;
    expected.text(plain);
    ASSERT_EQ(expected.hands.size(), 2u);
    // Recognised from the file's head, and from the text alone as the
    // automatic import reads it.
    for (bool fromHead : {true, false}) {
        StarsRun run;
        if (fromHead) {
            run.text(archive);
        } else {
            // Skips the first separator line, so the text begins with an indented header and
            // offers no separator at its head. The separator before the second hand remains and
            // must be coped with on the way.
            HandHistoryFeederMemory feeder;
            wxString err;
            feeder.loadFile(archive.Mid(archive.Find('\n') + 1), true, err);
            run.feed(feeder);
        }
        ASSERT_EQ(run.hands.size(), 2u) << fromHead << ": " << (run.refused.empty() ? "" : run.refused[0].utf8_string());
        EXPECT_TRUE(run.refused.empty());
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(run.hands[i].hand_no, expected.hands[i].hand_no);
            EXPECT_EQ(run.hands[i].table_name, expected.hands[i].table_name);
            EXPECT_NEAR(run.hands[i].pot, expected.hands[i].pot, 1e-9);
            EXPECT_NEAR(run.hands[i].rake, expected.hands[i].rake, 1e-9);
            // Goes through the expected players and looks each one up by name, so the order in
            // which players are stored does not matter.
            for (int p = 0; p < expected.hands[i].players.getSize(); ++p) {
                const HandHistoryDatabase::player_info& e = expected.hands[i].players.access(p);
                const HandHistoryDatabase::player_info* got = playerOf(run.hands[i], e.name);
                ASSERT_TRUE(got) << e.name;
                EXPECT_NEAR(got->won, e.won, 1e-9) << e.name;
                EXPECT_NEAR(got->chips, e.chips, 1e-9) << e.name;
            }
        }
    }
}

// Gives only the beginning of a file to the parser. The file name is the same in each case, so the
// answers must come from the text.
TEST(PokerStarsHand, RecognisesItsOwnFilesOnly)
{
    struct Case
    {
        const char* head;
        bool answer;
        // Separate from the answer, because a refusal has two forms: a foreign or empty head
        // clears the flag, while the audit page in HTML is refused with the flag left true.
        bool flagAfter; // the flag starts true
    };
    const Case cases[] = {
        {"PokerStars Hand #1:  Hold'em No Limit ($1/$2 USD) - 2011/01/01 10:00:00 ET", true, true},
        {"POKERSTARS GAME #1: HOLD'EM NO LIMIT ($2/$4) - 2007/11/11 - 13:27:23 (ET)", true, true},
        {"PokerStars Zoom Hand #1:", true, true},
        {"PokerStars Home Game #1: {Club}", true, true},
        {"PokerStars Tournament #123, No Limit Hold'em", true, true},
        {"Playing History Audit Hero (1/1/2013 - 2/1/2013)", true, true},
        // The lobby's other audit forms are refused, leaving the flag alone.
        {"<html><title>Playing History Audit</title>", false, true},
        {"Full Tilt Poker Game #123: Table X", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        PokerStarsHandHistory parser;
        // Reset to true for each case, so a value of false afterwards can only come from the call.
        bool flag = true;
        EXPECT_EQ(parser.supportsHistory("file.txt", c.head, flag), c.answer) << c.head;
        EXPECT_EQ(flag, c.flagAfter) << c.head;
    }
}

// Goes through real files, so opening, decoding and line ends are covered as well, which the tests
// on texts in memory leave out.
TEST(PokerStarsHand, EmptyAndMarkedFilesOnDisk)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("empty.txt"), "");
    StarsRun empty;
    // An empty file still counts as read; it just yields nothing.
    ASSERT_TRUE(empty.file(dir.file("empty.txt")));
    EXPECT_TRUE(empty.hands.empty() && empty.refused.empty());

    // A UTF-8 mark, Windows line ends, and a hand cut off at the end of the file.
    std::string text = std::string("\xEF\xBB\xBF") + kSecondHand + kCashHand;
    // The second hand comes first here and has no flop, so the first match lies in the cash hand.
    // What remains is one whole hand and one that ends after the betting before the flop.
    text = text.substr(0, text.find("*** FLOP ***"));
    // Turns each line end into a carriage return and a line feed, giving Windows line ends on
    // every platform.
    std::string crlf;
    for (char ch : text)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    vltest::writeFile(dir.file("marked.txt"), crlf);
    StarsRun marked;
    ASSERT_TRUE(marked.file(dir.file("marked.txt")));
    ASSERT_EQ(marked.hands.size(), 1u);
    EXPECT_EQ(marked.hands[0].hand_no, "2002");
    // No empty line and no further header follows the cut hand, so the end of the file itself has
    // to close it and bring the refusal.
    ASSERT_EQ(marked.refused.size(), 1u);
    EXPECT_TRUE(marked.refused[0].StartsWith("Encountered unexpected end of hand history.")) << marked.refused[0];
}
