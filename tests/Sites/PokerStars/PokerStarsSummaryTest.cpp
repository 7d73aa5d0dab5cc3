// PokerStars tournament summaries, finishes read from tournament hands, and
// re-buy lines.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "StarsRun.h"

namespace {

// One table-type event as the tests compare it. The signal's wxString arguments are stored as
// UTF-8 std::string, so expected rows can be written as plain literals and printed without
// conversion.
struct TableType
{
    // The rows below expect tables to be 0 where tags is empty, as for the large field. Otherwise
    // it is the number of tables the field fills: 18 players at 9 seats give 2.
    int tables, seats;
    std::string speed, tags;
    // Comparing two vectors of TableType goes through this operator, so a test that uses EXPECT_EQ
    // on them checks the number and order of the events as well as the four fields.
    bool operator==(const TableType& o) const
    {
        return tables == o.tables && seats == o.seats && speed == o.speed && tags == o.tags;
    }
};

// gtest finds this by argument-dependent lookup when a comparison fails. Without it the failure
// message would show raw bytes instead of the four values.
std::ostream& operator<<(std::ostream& out, const TableType& t)
{
    return out << "(" << t.tables << ", " << t.seats << ", " << t.speed << ", " << t.tags << ")";
}

// Serves both as a recorded event and as an expected row in the satellite test. Place 0 stands for
// a player who has not finished.
struct Place
{
    std::string name;
    int place;
    double winnings;
    bool ticket;
};

// Records the summary events of a parser.
struct SummaryRecorder
{
    // The connections carry this object's address, so a recorder must stay where it was built and
    // not be copied or moved while connected. It has to exist before text is fed, since events
    // sent earlier are not kept. The tests declare it after the StarsRun, so it is destroyed
    // before the parser.
    explicit SummaryRecorder(PokerStarsHandHistory& parser)
    {
        slots += parser.sigTnySumBuyin.connect(this, &SummaryRecorder::onBuyin);
        slots += parser.sigTnySumTableTypeInfo.connect(this, &SummaryRecorder::onTableType);
        slots += parser.sigTnySumPlace.connect(this, &SummaryRecorder::onPlace);
        slots += parser.sigTnySumRebuys.connect(this, &SummaryRecorder::onRebuys);
    }
    void onBuyin(double b, double f) { buyins.push_back({b, f}); }
    void onTableType(int tables, int seats, const wxString& speed, const wxString& tags)
    {
        tableTypes.push_back({tables, seats, speed.utf8_string(), tags.utf8_string()});
    }
    void onPlace(wxString name, int place, double winnings, bool ticket)
    {
        places.push_back({name.utf8_string(), place, winnings, ticket});
    }
    void onRebuys(wxString name, int count, double amount, double chips)
    {
        // Flattens the event into one string such as "Ann 2 2.00 1500" (name, count, amount,
        // chips), so a whole list can be compared at once. Chips are rounded to whole numbers and
        // the amount to two decimals.
        rebuys.push_back(name.utf8_string() + wxString::Format(" %d %.2f %.0f", count, amount, chips).utf8_string());
    }

    std::vector<std::pair<double, double>> buyins;
    std::vector<TableType> tableTypes;
    std::vector<Place> places;
    std::vector<std::string> rebuys;
    // Declared last and therefore destroyed first, before the vectors that the connected methods
    // write to.
    SlotContainer slots;
};

// Adds nothing to FreshSettings but the suite's name. gtest builds a new fixture for each TEST_F,
// not for each row of a case table, so rows within one test share their settings.
class PokerStarsSummary : public FreshSettings
{
};

} // namespace

TEST_F(PokerStarsSummary, BuyInEntrantsAndPrizePoolGiveFeeAndTableType)
{
    struct Case
    {
        const char* what;
        const char* lines;
        double buyin, fee;
        // All table types reported for the summary, in order. Two entries mean the parser reported
        // twice, the second time with more tags.
        std::vector<TableType> tableTypes;
    };
    // In the first row 162 / 18 = 9 reaches the pool per player, out of 11 + 1 = 12 paid, so the
    // buy-in is 9 and the fee 12 - 9 = 3. The second row has the same pool, but its three-part
    // line keeps 10 and 2. The large field matches its pool exactly, 1,234 x 50 = 61,700, so 50
    // and 5 stay. Literals are split after \xAC because a following digit would be read as part of
    // the hex escape.
    const Case cases[] = {
        {"bounty taken out of the prize pool is booked as fee",
         "Buy-In: $11.00/$1.00 USD\n18 players\nTotal Prize Pool: $162.00 USD\n", 9, 3,
         {{2, 9, "N", "S"}, {2, 9, "N", "SB"}}},
        {"three-part buy-in names the bounty itself",
         "Buy-In: $10.00/$10.00/$2.00 USD\n18 players\nTotal Prize Pool: $162.00 USD\n", 10, 2, {{2, 9, "N", "SB"}}},
        {"turbo fifty-fifty", "Buy-In: $5.00/$0.24 USD\n10 players\nTotal Prize Pool: $50.00 USD\n", 5, 0.24,
         {{1, 10, "T", "SF"}}},
        {"fifty-fifty", "Buy-In: $10.00/$0.60 USD\n10 players\nTotal Prize Pool: $100.00 USD\n", 10, 0.6,
         {{1, 10, "N", "SF"}}},
        {"nine players sit at a ten-seat table", "Buy-In: $1.00/$0.10 USD\n9 players\nTotal Prize Pool: $9.00 USD\n", 1,
         0.1, {{1, 10, "N", "S"}}},
        {"large field", "Buy-In: \xE2\x82\xAC" "50/\xE2\x82\xAC" "5\n1,234 players\nTotal Prize Pool: \xE2\x82\xAC" "61,700\n",
         50, 5, {{0, 9, "N", ""}}},
        {"points", "Buy-In: 100 FPP\n36 players\nTotal Prize Pool: $55.00 USD\n", 0, 0, {{0, 9, "N", ""}}},
        {"freeroll", "Freeroll\n180 players\nTotal Prize Pool: $10.00 USD\n", 0, 0, {{20, 9, "N", "S"}}},
    };
    for (const Case& c : cases) {
        // A new parser and model per row, so nothing read from one summary can influence the next.
        StarsRun run;
        SummaryRecorder rec(run.parser);
        // The rows contain multi-byte text, so they are converted explicitly from UTF-8. The
        // shared tail covers a country with nested brackets, an amount with a thousands comma and
        // a player without a result; the empty line at the end closes the summary.
        run.text(wxString::FromUTF8("PokerStars Tournament #00123, No Limit Hold'em\n") + wxString::FromUTF8(c.lines) +
                 "Tournament started 2010/05/01 14:00:00 CET [2010/05/01 8:00:00 ET]\n"
                 "Tournament finished 2010/05/01 16:00:00 CET [2010/05/01 10:00:00 ET]\n"
                 "  1: Ann (Korea (South)), $1,234.50 (50%)\n"
                 "  2: Bob (Germany), $50.00\n"
                 "  3: Cid (Canada), still playing\n\n");
        // ASSERT rather than EXPECT, because summaries[0] is read next. A failure here leaves the
        // test, so later rows are not run.
        ASSERT_EQ(run.summaries.size(), 1u) << c.what;
        const StarsRun::tourney_summary_info& s = run.summaries[0];
        // The header says #00123: leading zeros are dropped from the stored number.
        EXPECT_EQ(s.tourney_no, "123") << c.what;
        EXPECT_EQ(s.game, "Holdem") << c.what;
        EXPECT_NEAR(s.buyin, c.buyin, 1e-9) << c.what;
        EXPECT_NEAR(s.fee, c.fee, 1e-9) << c.what;
        EXPECT_EQ(rec.tableTypes, c.tableTypes) << c.what;
        // Start and end in universal time: 8:00 and 10:00 US summer time.
        EXPECT_EQ(s.start_time.Format("%Y-%m-%d %H:%M"), "2010-05-01 12:00") << c.what;
        EXPECT_EQ(s.end_time.Format("%Y-%m-%d %H:%M"), "2010-05-01 14:00") << c.what;
        // The size follows the three listed lines, not the player count, which is 9 or more in
        // these rows.
        ASSERT_EQ(s.places.getSize(), 3) << c.what;
        EXPECT_EQ(s.places.access(0).name, "Ann");
        EXPECT_EQ(s.places.access(0).place, 1);
        EXPECT_NEAR(s.places.access(0).winnings, 1234.5, 1e-9);
        EXPECT_EQ(s.places.access(1).name, "Bob");
        EXPECT_EQ(s.places.access(1).place, 2);
        EXPECT_NEAR(s.places.access(1).winnings, 50, 1e-9);
        EXPECT_EQ(s.places.access(2).name, "Cid");
        EXPECT_EQ(s.places.access(2).place, 0);
        EXPECT_NEAR(s.places.access(2).winnings, 0, 1e-9);
    }
}

TEST_F(PokerStarsSummary, TheGameComesFromTheHeaderWordsWithOrWithoutALimit)
{
    struct Case
    {
        const char* header;
        const char* game; // "" when the summary is not stored
    };
    // The Mixed headers name no limit, yet still give a game from the word Omaha or Hold'em.
    // "8-Game" contains neither, so that summary is refused.
    const Case cases[] = {
        {"PokerStars Tournament #11, Mixed Omaha Hi/Lo", "Omaha"},
        {"PokerStars Tournament #12, Mixed Omaha", "Omaha"},
        {"PokerStars Tournament #13, Pot Limit Omaha Hi/Lo", "Omaha"},
        {"PokerStars Tournament #14, No Limit Hold'em", "Holdem"},
        {"PokerStars Tournament #15, Mixed Hold'em", "Holdem"},
        {"PokerStars Tournament #16, 8-Game", ""},
    };
    for (const Case& c : cases) {
        StarsRun run;
        run.text(wxString(c.header) +
                 "\nBuy-In: $10.00/$1.00 USD\n3 players\nTotal Prize Pool: $30.00 USD\n"
                 "Tournament started 2016/05/01 14:00:00 ET\nTournament finished 2016/05/01 16:00:00 ET\n"
                 "  1: Ann (Canada), $20.00 (66.67%)\n  2: Bob (Canada), $10.00 (33.33%)\n  3: Cid (Canada),\n\n");
        // An empty expected game marks a refused summary. The row must end here, since there is no
        // summaries[0] to read.
        if (!*c.game) {
            EXPECT_TRUE(run.summaries.empty()) << c.header;
            ASSERT_EQ(run.warnings.size(), 1u) << c.header;
            // Compares the beginning alone, so the wording after the colon is free to change.
            EXPECT_TRUE(run.warnings[0].StartsWith("Unrecognized game type: ")) << c.header;
            continue;
        }
        ASSERT_EQ(run.summaries.size(), 1u) << c.header;
        EXPECT_EQ(run.summaries[0].game, c.game) << c.header;
        // Cid's line ends at the comma with no amount, and still counts as a place.
        EXPECT_EQ(run.summaries[0].places.getSize(), 3) << c.header;
    }
}

TEST_F(PokerStarsSummary, SatelliteSeatsAreValuedFromTheRemainingPool)
{
    struct Case
    {
        const char* target;
        std::vector<Place> expected; // the places reported, in order
    };
    // The finish lines fed below carry no amounts, so the whole pool of 90 is left for tickets. A
    // ticket costs buy-in plus fee: 28 + 2 = 30 and 90 / 30 = 3 seats, while 20 + 2 = 22 leaves a
    // remainder of 2 and 2 - 2 = 0 cannot be divided by.
    const Case cases[] = {
        // 90 left, tickets of 30: three seats, which share first place.
        {"Target Tournament #6 Buy-In: $28.00/$2.00 USD",
         {{"P1", 1, 30, true}, {"P2", 1, 30, true}, {"P3", 1, 30, true}, {"P4", 4, 0, false}}},
        // Tickets of 22 do not divide 90: no seat value is given.
        {"Target Tournament #6 Buy-In: $20.00/$2.00 USD",
         {{"P1", 1, 0, false}, {"P2", 2, 0, false}, {"P3", 3, 0, false}, {"P4", 4, 0, false}}},
        // A ticket worth nothing must not loop for ever.
        {"Target Tournament #6 Buy-In: $2.00/-2.00 USD",
         {{"P1", 1, 0, false}, {"P2", 2, 0, false}, {"P3", 3, 0, false}, {"P4", 4, 0, false}}},
    };
    for (const Case& c : cases) {
        StarsRun run;
        SummaryRecorder rec(run.parser);
        // The target line differs between rows; the satellite's own buy-in, pool and finish lines
        // stay the same, so a changed result comes from the ticket price.
        run.text(wxString("PokerStars Tournament #5, No Limit Hold'em\nSuper Satellite\nBuy-In: $9.00/$1.00 USD\n"
                          "9 players\nTotal Prize Pool: $90.00 USD\n") +
                 c.target +
                 "\nTournament started 2013/09/03 15:21:56 ET\n"
                 "  1: P1 (Russia),\n  2: P2 (Russia),\n  3: P3 (Russia),\n  4: P4 (Russia),\n\n");
        ASSERT_EQ(run.summaries.size(), 1u) << c.target;
        // Must hold before the loop, which indexes both lists by the same i.
        ASSERT_EQ(rec.places.size(), c.expected.size()) << c.target;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(rec.places[i].name, c.expected[i].name) << c.target;
            // In the first row P2 and P3 are listed as 2 and 3 but reported as 1, because seat
            // winners share first place. P4 won no seat and keeps 4.
            EXPECT_EQ(rec.places[i].place, c.expected[i].place) << c.target << " " << c.expected[i].name;
            EXPECT_NEAR(rec.places[i].winnings, c.expected[i].winnings, 1e-9) << c.target;
            EXPECT_EQ(rec.places[i].ticket, c.expected[i].ticket) << c.target << " " << c.expected[i].name;
        }
    }
}

// The count of entrants is the file's word: a summary that claims two
// billion of them and lists two places gives its two places (the room for
// the places is taken for no more than the text can hold, not for the
// count it claims).
TEST_F(PokerStarsSummary, AClaimedCountOfEntrantsBeyondTheTextGivesThePlacesListed)
{
    StarsRun run;
    SummaryRecorder rec(run.parser);
    // Two billion is still below 2,147,483,647, the largest signed 32-bit value, so the count can
    // be read as a valid number and reach the code that makes room for places.
    run.text("PokerStars Tournament #7, No Limit Hold'em\nBuy-In: $1.00/$0.10 USD\n2000000000 players\n"
             "Total Prize Pool: $2.00 USD\nTournament started 2013/09/03 15:21:56 ET\n"
             "  1: P1 (Russia), $2.00\n  2: P2 (Russia),\n\n");
    ASSERT_EQ(run.summaries.size(), 1u);
    ASSERT_EQ(rec.places.size(), 2u);
    EXPECT_EQ(rec.places[0].name, "P1");
    EXPECT_NEAR(rec.places[0].winnings, 2.0, 1e-9);
    EXPECT_EQ(rec.places[1].name, "P2");
    // P2 has no amount, but keeps the place written on the line.
    EXPECT_EQ(rec.places[1].place, 2);
}

TEST_F(PokerStarsSummary, UnknownTargetIsStoredAsUnknownUnderASafeKey)
{
    StarsRun run;
    // The target's name is made of brackets, a slash and an equals sign, characters that have a
    // meaning of their own in a settings file.
    run.text("PokerStars Tournament #5, No Limit Hold'em\nBuy-In: $9.00/$1.00 USD\n9 players\n"
             "Target Tournament #[Other]/Group=1\n"
             "Tournament started 2013/09/03 15:21:56 ET\n  1: P1 (Russia), qualified for the target tournament\n\n");
    ASSERT_EQ(run.summaries.size(), 1u);
    // The file text never opens a settings group of its own.
    const std::string cfg = vltest::readFile((Options::getConfigDirectory() + "/PokerStars.cfg").utf8_string());
    // Looks at the raw file text rather than asking the settings object, because the question is
    // what was written to disk.
    EXPECT_EQ(cfg.find("[Other]"), std::string::npos) << cfg;
}

TEST_F(PokerStarsSummary, HandsReportFinishesAndRebuys)
{
    // Hand 1 ends tournament 99: three stacks of 1500 make the pot of 4500, and the three finish
    // lines follow. Hands 2 and 3 belong to tournament 98. In hand 2 Ann re-buys before the hole
    // cards while seated, and Dee after them without a seat; hand 3 then seats Dee, which her
    // pending re-buy needs.
    const char* text =
        "PokerStars Hand #1: Tournament #99, $10+$1 USD Hold'em No Limit - Level I (10/20) - 2010/01/05 20:15:00 ET\n"
        "Table '99 1' 9-max Seat #1 is the button\n"
        "Seat 1: Ann (1500 in chips)\n"
        "Seat 2: Bob (1500 in chips)\n"
        "Seat 3: Cid (1500 in chips)\n"
        "Ann: posts small blind 10\n"
        "Bob: posts big blind 20\n"
        "*** HOLE CARDS ***\n"
        "Cid: raises 1480 to 1500 and is all-in\n"
        "Ann: calls 1490 and is all-in\n"
        "Bob: calls 1480 and is all-in\n"
        "*** FLOP *** [2c 3d 4h]\n"
        "*** TURN *** [2c 3d 4h] [5s]\n"
        "*** RIVER *** [2c 3d 4h 5s] [9c]\n"
        "*** SHOW DOWN ***\n"
        "Ann: shows [Ah Ad] (a straight)\n"
        "Bob: shows [Kc Ks] (a pair)\n"
        "Cid: shows [Qc Qs] (a pair)\n"
        "Ann collected 4500 from pot\n"
        "Bob finished the tournament in 3rd place and received $4.50.\n"
        "Cid finished the tournament in 2nd place and received $8.00.\n"
        "Ann wins the tournament and receives $12.00 - congratulations!\n"
        "*** SUMMARY ***\n"
        "Total pot 4500 | Rake 0\n"
        "Seat 1: Ann (button) (small blind) showed [Ah Ad] and won (4500) with a straight\n"
        "Seat 2: Bob (big blind) showed [Kc Ks] and lost with a pair\n"
        "Seat 3: Cid showed [Qc Qs] and lost with a pair\n"
        "\n"
        "PokerStars Hand #2: Tournament #98, $1+$0.10 USD Hold'em No Limit - Level I (10/20) - 2010/01/05 20:15:00 ET\n"
        "Table '98 1' 9-max Seat #1 is the button\n"
        "Seat 1: Ann (1500 in chips)\n"
        "Seat 2: Bob (1500 in chips)\n"
        "Ann: posts small blind 10\n"
        "Bob: posts big blind 20\n"
        "Ann re-buys and receives 1500 chips for $2.00\n"
        "*** HOLE CARDS ***\n"
        "Dee re-buys and receives 1500 chips for $1.00\n"
        "Ann: folds\n"
        "Uncalled bet (10) returned to Bob\n"
        "Bob collected 20 from pot\n"
        "*** SUMMARY ***\n"
        "Total pot 20 | Rake 0\n"
        "Seat 1: Ann (button) (small blind) folded before Flop\n"
        "Seat 2: Bob (big blind) collected (20)\n"
        "\n"
        "PokerStars Hand #3: Tournament #98, $1+$0.10 USD Hold'em No Limit - Level I (10/20) - 2010/01/05 20:16:00 ET\n"
        "Table '98 1' 9-max Seat #2 is the button\n"
        "Seat 1: Dee (1500 in chips)\n"
        "Seat 2: Bob (1500 in chips)\n"
        "Bob: posts small blind 10\n"
        "Dee: posts big blind 20\n"
        "*** HOLE CARDS ***\n"
        "Bob: folds\n"
        "Uncalled bet (10) returned to Dee\n"
        "Dee collected 20 from pot\n"
        "*** SUMMARY ***\n"
        "Total pot 20 | Rake 0\n"
        "Seat 1: Dee (big blind) collected (20)\n"
        "Seat 2: Bob (button) (small blind) folded before Flop\n"
        "\n";
    StarsRun run;
    SummaryRecorder rec(run.parser);
    run.text(text);
    // The three hands must all come out whole. On failure the message shows the reason kept for
    // the first refused hand.
    ASSERT_EQ(run.hands.size(), 3u) << (run.refused.empty() ? "" : run.refused[0].utf8_string());
    EXPECT_NEAR(playerOf(run.hands[0], "Ann")->won, 4500, 1e-9);
    // The finishes of the first hand in the order of their lines; players
    // who re-buy are reported still playing (place 0) with the hand that
    // names them.
    const std::vector<std::string> expected = {"Bob 3 4.50", "Cid 2 8.00", "Ann 1 12.00", "Ann 0 0.00", "Dee 0 0.00",
                                               "Dee 0 0.00"};
    // Name, place and winnings are joined into one string per event, so order and number are
    // checked together. The ticket flag is left out.
    std::vector<std::string> places;
    for (const Place& p : rec.places)
        places.push_back(p.name + wxString::Format(" %d %.2f", p.place, p.winnings).utf8_string());
    EXPECT_EQ(places, expected);
    // A double re-buy counts two; the re-buy of a player not seated yet waits
    // for the next seat list that has him.
    const std::vector<std::string> rebuys = {"Ann 2 2.00 1500", "Dee 1 1.00 1500"};
    // Ann pays $2.00 where the entry is $1+$0.10, hence a count of 2, with the chips as printed on
    // the line. Dee appears once here although she is reported twice among the places.
    EXPECT_EQ(rec.rebuys, rebuys);
}

// Calls the query directly on a new parser, with no feeder, model or settings fixture.
TEST(PokerStarsSatelliteQuery, TargetBuyInIsReadFromTheTargetLine)
{
    struct Case
    {
        const char* text;
        bool answer;
        double buyin, fee;
    };
    // The second row has no dollar sign before the fee and must still be read. The last two each
    // lack one half of what is needed: a target line without a buy-in, and a buy-in that belongs
    // to no target.
    const Case cases[] = {
        {"Super Satellite\nTarget Tournament #123 Buy-In: $200.00/$15.00 USD\n5 tickets", true, 200, 15},
        {"Target Tournament #123 Buy-In: $10.00/1.00 USD", true, 10, 1},
        {"Target Tournament #123", false, -1, -1},
        {"Buy-In: $10.00/$1.00 USD", false, -1, -1},
    };
    for (const Case& c : cases) {
        PokerStarsHandHistory parser;
        // Starting from -1 shows that a false answer leaves both outputs untouched, since the
        // refused rows expect -1 back.
        double buyin = -1, fee = -1;
        EXPECT_EQ(parser.satelliteTicketValue(c.text, buyin, fee), c.answer) << c.text;
        EXPECT_NEAR(buyin, c.buyin, 1e-9) << c.text;
        EXPECT_NEAR(fee, c.fee, 1e-9) << c.text;
    }
}

namespace {

// Puts the flags of two different signals into one list, in the order they arrive, so a test can
// check both at once.
struct FlagRecorder
{
    void onBegin(wxString, wxDateTime, int f) { flags.push_back(f); }
    void onAction(int f) { flags.push_back(f); }
    std::vector<int> flags;
    SlotContainer slots;
};

} // namespace

TEST_F(PokerStarsSummary, RebuyTrackingFlagFollowsTheSettingExceptInExportedFiles)
{
    struct Case
    {
        bool setting;
        const char* file;
        int flags;
    };
    // The last two rows differ in the file name alone, so the 0 in the third shows that an
    // exported file overrides the setting.
    const Case cases[] = {
        {false, "/hh/HH20100105.txt", 0},
        {true, "/hh/HH20100105.txt", HandHistory::FLAG_TRACK_REBUYS},
        {true, "/export/HandsExport_1.txt", 0},
    };
    for (const Case& c : cases) {
        // Set before the parser is built, so the row's value is in place whenever the parser reads
        // it.
        Options::setBoolean("Import", "CalculateAddonsFromHH", c.setting);
        PokerStarsHandHistory parser;
        FlagRecorder rec;
        rec.slots += parser.sigHandBegin.connect(&rec, &FlagRecorder::onBegin);
        rec.slots += parser.sigActionBegin.connect(&rec, &FlagRecorder::onAction);
        bool flag = true;
        // The parser learns the file name here; the lines fed below do not carry it. The call
        // therefore has to come before the first line.
        parser.supportsHistory(c.file, "PokerStars Hand #1", flag);
        // The lines go straight to the parser without a feeder and stop at the hole cards. The
        // hand is never finished, as the two signals under test have been sent by then.
        for (const char* line :
             {"PokerStars Hand #1: Tournament #9, $1+$0.10 USD Hold'em No Limit - Level I (10/20) - 2010/01/05 20:15:00 ET",
              "Table '9 1' 9-max Seat #1 is the button", "Seat 1: Ann (1500 in chips)", "*** HOLE CARDS ***"})
            parser.nextLine(line);
        // One entry from the start of the hand and one from the start of the action. A signal that
        // is missing or sent twice fails the comparison too.
        const std::vector<int> expected = {c.flags, c.flags};
        EXPECT_EQ(rec.flags, expected) << c.setting << " " << c.file;
    }
}
