// Expression functions that read stored hands and tournaments: all-in equity
// and expected winnings, ICM equity, on real PokerStars files imported into a
// test database.
#include "PgSupport.h"
#include "UseSite.h"

#include "FreshSettings.h"
#include "ManualImportRun.h"

#include "Database/ConnectionManager.h"
#include "Query/Query.h"
#include "Query/QueryExpressionEquity.h"
#include "HandModel/EquityCalculator.h"
#include "Import/ImportManual.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteInterface.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <regex>

namespace {

// ---------------------------------------------------------------------------
// ICM without a database
// ---------------------------------------------------------------------------

Array<double> doubles(std::initializer_list<double> values)
{
    // The order of the list is kept, which matters to the callers: index 0 of the payouts is the
    // first prize, and a stack's index is the player number passed to calculateEQ.
    Array<double> list;
    for (double v : values)
        list.append(v);
    return list;
}

TEST(EquityICM, ThreePlayersTwoPayouts)
{
    const Array<double> stacks = doubles({5000, 3000, 2000});
    const Array<double> payouts = doubles({50, 30});
    // Worked for the 3000 stack: it wins with chance 0.3, worth 15. It comes second behind the
    // 5000 stack with 0.5 x 3000/5000 = 0.3 and behind the 2000 stack with 0.2 x 3000/8000 =
    // 0.075, worth 0.375 x 30 = 11.25. Together that is 26.25. The three values add up to the 80
    // paid.
    const double expected[] = {35.1786, 26.25, 18.5714};
    for (int hero = 0; hero < 3; ++hero)
        EXPECT_NEAR(expected[hero], QE_FunctionEquityICM::calculateEQ(hero, 0, 10000, payouts, stacks), 1e-4)
            << "player " << hero;
    // The stacks come back as they went in.
    EXPECT_EQ(3000, stacks.access(1));
}

// Each paid place goes to exactly one player, so the chances for a place add up to 1 over all
// players and the values must add up to the prize money, whatever the stacks are. This checks the
// calculation without needing a known answer for each table.
TEST(EquityICM, ValuesOfAllPlayersSumToThePaidTotal)
{
    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so a
    // failing round comes back on the next run.
    std::mt19937 random(20261217);
    for (int round = 0; round < 200; ++round) {
        const int players = 2 + int(random() % 9);
        // Between one and four places are paid, and never more than there are players. With more
        // places than players a prize would go to nobody and the sum below would fall short of
        // paidTotal.
        const int paid = 1 + int(random() % unsigned(std::min(players, 4)));
        Array<double> stacks, payouts;
        double total = 0, paidTotal = 0;
        for (int i = 0; i < players; ++i) {
            // Stacks run from 1 to 20000. None is zero, so every player has a chance at each place
            // and the chips left to divide by never run out.
            stacks.append(1 + random() % 20000);
            total += stacks.access(i);
        }
        for (int i = 0; i < paid; ++i) {
            // Prizes start near 100, 80, 60 and 40. The random part stays below 1, so they always
            // descend.
            payouts.append(double(100 - 20 * i) + (random() % 100) / 100.0);
            paidTotal += payouts.access(i);
        }
        double sum = 0;
        for (int hero = 0; hero < players; ++hero)
            sum += QE_FunctionEquityICM::calculateEQ(hero, 0, total, payouts, stacks);
        ASSERT_NEAR(paidTotal, sum, 1e-6) << players << " players, " << paid << " paid";
    }
}

// ---------------------------------------------------------------------------
// Real hands in a test database
// ---------------------------------------------------------------------------

std::string fixture(const std::string& relative)
{
    return vltest::fixturesDir() + "/handhistories/" + relative;
}

// Each test gets a PostgreSQL database of its own, created in SetUp and reached under m_name. A
// test first fills it with import, then looks up row ids with handId and evaluates expressions
// with call on a query from ranQuery. Since nothing is shared between tests, a test may change or
// delete the stored rows.
class StoredHands : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        // The client preferences directory becomes this test's own temporary folder, in place of
        // whatever the settings would name.
        Options::setString("Directories", "ClientPreferences", wxString::FromUTF8(m_prefs.path()));
        PokerStarsOptions::resetForTests();
        vltest::useSite(new PokerStarsInterface);
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("StoredHands", m_db->name());
        // The queries and the import work on the active database, so it has to be set before a
        // test body starts. A fatal failure here makes GoogleTest skip the body, while TearDown
        // still runs.
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
    }
    void TearDown() override { PokerStarsOptions::resetForTests(); }

    // Paths are relative to the handhistories folder of the fixtures. Tournament summaries go in
    // through the same call as the hands they belong to.
    void import(std::initializer_list<std::string> files)
    {
        Array<wxString> paths;
        for (const std::string& f : files)
            paths.append(wxString::FromUTF8(fixture(f)));
        ImportManual::inst()->startImportingFiles(paths, false);
        // The import goes on after startImportingFiles returns, so the tables can be read only
        // once this wait has succeeded.
        ASSERT_TRUE(vltest::waitForManualImport(180000));
    }

    // A query of the given report name that has run, so that it holds a
    // connection to the test database.
    std::unique_ptr<Query> ranQuery(const wxString& name)
    {
        // The SQL is a constant because its result is of no interest. What counts is the query's
        // id, which carries the report name, and the fact that it has been executed.
        auto query = std::make_unique<Query>("<query id='" + name + "'><sql><raw>SELECT 1</raw>"
                                             "<select type='int' name='one'/></sql></query>");
        Filter filter;
        wxString error;
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(query->execute(m_name, Array<wxString>(), filter, error)) << error;
        return query;
    }

    // Parses and evaluates in one go, so an exception from either step reaches the caller. The
    // query may be null, which the tests use for the case of a function that has no owning query.
    QE_Token call(Query* query, const wxString& expression)
    {
        QE_Predicate predicate(query);
        return predicate.evaluate(predicate.parsePredicate(expression, true));
    }

    int handId(const std::string& table, const std::string& handNo)
    {
        // The hand number goes into the SQL without quotes, so it must be all digits. If the hand
        // was not imported there is no number to read, and std::stoi throws instead of returning
        // an id.
        return std::stoi(m_db->scalar("SELECT id_hand FROM " + table + " WHERE hand_no = " + handNo));
    }

    vltest::TempDir m_prefs;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
};

// The part before the slash names the game and whether it is cash or tournament. The tests always
// pair a hand with the query of its own kind, since a hand id is unique only within the hand table
// of one game.
const wxString kHoldemCash = "Holdem Cash Player Statistics/Equity";
const wxString kOmahaCash = "Omaha Cash Player Statistics/Equity";
const wxString kOmahaTourney = "Omaha Tournament Player Statistics/ICM";
const wxString kHoldemTourney = "Holdem Tournament Player Statistics/ICM";

TEST_F(StoredHands, AllinEquityAgainstAnExactEnumeration)
{
    import({"cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt",
            "cash/Stars/Flop/PLO-FR-USD-0.01-0.02-201006.sidepots.txt"});
    const int aces = handId("holdem_hand_summary", "37165169101");
    const int sidePots = handId("omaha_hand_summary", "22865231671");
    std::unique_ptr<Query> holdem = ranQuery(kHoldemCash);
    std::unique_ptr<Query> omaha = ranQuery(kOmahaCash);

    // Exact pre-flop equities of an independent enumeration of every board;
    // the function samples 10,000 deals, so a tolerance of about four
    // standard deviations.
    struct Case
    {
        Query* query;
        int hand;
        const char* player;
        double exact;
    };
    // The first two figures add up to 1 because those two players share a single pot. The Omaha
    // figures do not, as two of the four hands are not listed.
    const Case cases[] = {
        {holdem.get(), aces, "Hero", 0.830128587},          // Ac As against Kd 5d
        {holdem.get(), aces, "AAALISAAAA", 0.169871413},
        {omaha.get(), sidePots, "Hero", 0.243239},          // four hands, three pots
        {omaha.get(), sidePots, "Player2", 0.241303},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        const QE_Token equity =
            call(c.query, wxString::Format("equity_allin(%d, 100, '%s', true, true, 0.0)", c.hand, c.player));
        EXPECT_EQ(QE_Token::type_number, equity.getType());
        // The share won in a deal lies between 0 and 1, so its standard deviation is at most 0.5.
        // Over 10,000 deals that leaves at most 0.5 / 100 = 0.005 for the average, and four times
        // that is the 0.02 allowed.
        EXPECT_NEAR(c.exact, equity.getValueNumberDouble(), 0.02);
    }

    // Expected winnings: the equity's share of the pot less its share of the
    // rake ($41.40, rake $2.05), less the $20.20 put in.
    const QE_Token expected = call(holdem.get(), wxString::Format("equity_allin_amt(%d, 100, 'Hero', true, true, "
                                                                  "-20.2)", aces));
    // In numbers: 0.830128587 x 39.35 is about 32.67, less 20.20 gives about 12.47. The tolerance
    // is the equity's 0.02 carried over to the 39.35 pot, about 0.79.
    EXPECT_NEAR(0.830128587 * (41.40 - 2.05) - 20.20, expected.getValueNumberDouble(), 0.02 * 39.35);
}

// When no equity can be worked out, equity_allin answers with a negative code, while
// equity_allin_amt falls back to the amount in its last argument. Most situations are therefore
// checked in pairs, once for the code and once for the amount.
TEST_F(StoredHands, AllinCodesAndFallbacks)
{
    import({"cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt",
            "tour/Stars/Flop/NLHE-USD-STT-201109.ShowsOneCard.txt",
            "tour/Stars/Flop/LHE-USD-STT-5-20100607.allInPreflop.txt"});
    const int aces = handId("holdem_hand_summary", "37165169101");
    const int oneCard = handId("tourney_holdem_hand_summary", "68217212777");
    const int shortAllin = handId("tourney_holdem_hand_summary", "45201040897");
    std::unique_ptr<Query> cash = ranQuery(kHoldemCash);
    std::unique_ptr<Query> tourney = ranQuery(kHoldemTourney);

    struct Case
    {
        Query* query;
        wxString expression;
        // The exact text matters. With no showdown or an unknown site the amount comes back as it
        // was written, such as 7 or 2.5. In the other cases it comes back as a number with six
        // decimals, so 2.0 turns into 2.000000 and the integer -110 into -110.000000.
        wxString text;
        QE_Token::type_e type;
    };
    const wxString hand = wxString::Format("%d", aces);
    const Case cases[] = {
        // No showdown: -3, and the amount argument unchanged in its kind.
        {cash.get(), "equity_allin(" + hand + ", 100, 'Hero', true, false, 1.5)", "-3.000000", QE_Token::type_number},
        {cash.get(), "equity_allin_amt(" + hand + ", 100, 'Hero', true, false, 7)", "7", QE_Token::type_integer},
        // A player who folded before the all-in: not among the hands.
        {cash.get(), "equity_allin(" + hand + ", 100, 'Arbaz', true, true, 0.0)", "-4.000000",
         QE_Token::type_number},
        {cash.get(), "equity_allin_amt(" + hand + ", 100, 'Arbaz', true, true, -0.25)", "-0.250000",
         QE_Token::type_number},
        // Nobody of that name, an unknown hand, a site without interface.
        {cash.get(), "equity_allin(" + hand + ", 100, 'nobody', true, true, 0.0)", "-4.000000",
         QE_Token::type_number},
        {cash.get(), "equity_allin(999999, 100, 'Hero', true, true, 0.0)", "-1.000000", QE_Token::type_number},
        {cash.get(), "equity_allin_amt(999999, 100, 'Hero', true, true, -3.5)", "-3.500000",
         QE_Token::type_number},
        {cash.get(), "equity_allin(" + hand + ", 4200, 'Hero', true, true, 0.0)", "-1.000000",
         QE_Token::type_number},
        {cash.get(), "equity_allin_amt(" + hand + ", 4200, 'Hero', true, true, 2.5)", "2.5", QE_Token::type_number},
        // The folding player showed one card; the winner showed none.
        {tourney.get(), wxString::Format("equity_allin(%d, 100, 'Player1', true, true, 0.0)", oneCard), "-4.000000",
         QE_Token::type_number},
        {tourney.get(), wxString::Format("equity_allin_amt(%d, 100, 'Player1', true, true, 2.0)", oneCard),
         "2.000000", QE_Token::type_number},
        // The short stack's all-in pot has a caller who folded later: the
        // pots cannot be settled.
        {tourney.get(), wxString::Format("equity_allin(%d, 100, 'Slush11', true, true, 0.0)", shortAllin),
         "-5.000000", QE_Token::type_number},
        {tourney.get(), wxString::Format("equity_allin_amt(%d, 100, 'Slush11', true, true, -110)", shortAllin),
         "-110.000000", QE_Token::type_number},
        // No owning query: nothing can be read.
        {nullptr, "equity_allin(" + hand + ", 100, 'Hero', true, true, 0.0)", "-1.000000", QE_Token::type_number},
        {nullptr, "equity_allin_amt(" + hand + ", 100, 'Hero', true, true, 4.0)", "4.000000", QE_Token::type_number},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.utf8_string());
        const QE_Token result = call(c.query, c.expression);
        // These results are codes or passed-through amounts, not sampled values, so they can be
        // compared exactly.
        EXPECT_EQ(c.text, result.getValue());
        EXPECT_EQ(c.type, result.getType());
    }

    // The equity itself: 9d As against 9c 4c and Td Th, pre-flop (exact
    // enumeration of every board).
    EquityCalculator calculator(tourney.get(), shortAllin, 100, "Slush11", -110);
    // Through the expression function this hand yields just the code -5, so the calculator is
    // asked directly. Its result gets the same tolerance as the equities in the test above.
    EXPECT_NEAR(0.236088313, calculator.getEquityForHero(true, 0xffff, 0, 3), 0.02);

    // Only argument kinds throw.
    EXPECT_THROW(call(cash.get(), "equity_allin(" + hand + ", 100, 'Hero', 'yes', true, 0.0)"), std::exception);
    // A string where the hand id belongs throws, and so does one in place of the site in the next
    // check. A value of the right kind that matches nothing, such as hand 999999, gives a code
    // instead.
    EXPECT_THROW(call(cash.get(), "equity_allin('x', 100, 'Hero', true, true, 0.0)"), std::exception);
    EXPECT_THROW(call(cash.get(), "equity_ICM(" + hand + ", 'Stars', 'Hero')"), std::exception);
}

// The chip counts of a hand's seat lines, by player, from the hand's text.
std::map<std::string, double> seatStacks(const std::string& file, const std::string& handNo)
{
    // A file that cannot be opened gives an empty map, because the first getline already fails.
    // Callers have to check for that.
    std::ifstream in(file);
    std::string line;
    bool inHand = false;
    std::map<std::string, double> stacks;
    // The name is matched greedily up to the last bracket with a chip count, so a name may itself
    // contain brackets. "Seat 3: Player1 (1500 in chips)" gives 1500 for Player1. Amounts with a
    // currency sign or decimals do not match.
    const std::regex seat(R"(^Seat \d+: (.+) \((\d+) in chips\))");
    while (std::getline(in, line)) {
        // Every header line switches inHand on or off. The "#" before and the ":" after the number
        // keep a hand from matching one whose longer number merely contains it.
        if (line.find("PokerStars Game #") != std::string::npos)
            inHand = line.find("#" + handNo + ":") != std::string::npos;
        std::smatch m;
        if (inHand && std::regex_search(line, m, seat))
            stacks[m[1]] = std::stod(m[2]);
        // The starting stacks are listed before the hole cards, so the rest of the file need not
        // be read.
        if (inHand && line.find("*** HOLE CARDS ***") != std::string::npos)
            break;
    }
    return stacks;
}

// Malmuth-Harville by listing every order of finish for the paid places.
double icmByOrders(const std::string& hero, const std::map<std::string, double>& stacks,
                   const std::vector<double>& payouts)
{
    std::vector<std::string> names;
    for (const auto& s : stacks)
        names.push_back(s.first);
    double value = 0;
    // A std::function is needed because the lambda calls itself. "placed" holds the finishers so
    // far in order, "left" the chips of everybody else, and "chance" the probability of exactly
    // that order.
    std::function<void(std::vector<std::string>&, double, double)> place = [&](std::vector<std::string>& placed,
                                                                             double left, double chance) {
        // Stopping after the last paid place keeps the index into payouts in range. The second
        // condition covers tables with fewer players than prizes.
        if (placed.size() == payouts.size() || placed.size() == names.size())
            return;
        for (const std::string& n : names) {
            if (std::find(placed.begin(), placed.end(), n) != placed.end())
                continue;
            // The next place goes to each remaining player in proportion to the chips still in
            // play. With stacks of 5000, 3000 and 2000, the 3000 stack finishes second behind the
            // 5000 stack with 0.5 x 3000 / 5000 = 0.3.
            const double p = chance * stacks.at(n) / left;
            if (n == hero)
                value += p * payouts[placed.size()];
            // The same vector serves all levels of the recursion, so the name must come off again
            // before the next one is tried.
            placed.push_back(n);
            place(placed, left - stacks.at(n), p);
            placed.pop_back();
        }
    };
    std::vector<std::string> placed;
    double total = 0;
    for (const auto& s : stacks)
        total += s.second;
    place(placed, total, 1.0);
    return value;
}

TEST_F(StoredHands, IcmOfASitAndGoHand)
{
    const std::string hands = "tour/Stars/Flop/NLO8-USD-STT-201109.Knockout.sample.txt";
    import({hands, "summaries/Stars/NLO8-USD-STT-201109.Knockout.sample.txt",
            "tour/Stars/Flop/NLHE-Play-STT-20110405.txt", "summaries/Stars/NLHE-Play-STT-20110405.txt"});
    std::unique_ptr<Query> omaha = ranQuery(kOmahaTourney);
    std::unique_ptr<Query> holdem = ranQuery(kHoldemTourney);

    // The last hand of the file, three players left: payouts of the summary
    // ($4.87, $2.91, $1.94 for nine players).
    const std::string last = m_db->scalar("SELECT max(hand_no) FROM tourney_omaha_hand_summary");
    ASSERT_FALSE(last.empty());
    const int hand = handId("tourney_omaha_hand_summary", last);
    // The stacks are read from the hand's text and not from the database, so the expected values
    // do not depend on the import being tested.
    const std::map<std::string, double> stacks = seatStacks(fixture(hands), last);
    ASSERT_GE(stacks.size(), 2u);
    const std::vector<double> payouts = {4.87, 2.91, 1.94};
    const double buyin = std::stod(m_db->scalar("SELECT amt_buyin FROM tourney_omaha_summary"));
    double sum = 0;
    for (const auto& s : stacks) {
        SCOPED_TRACE(s.first);
        const double exact = icmByOrders(s.first, stacks, payouts);
        const QE_Token money =
            call(omaha.get(), wxString::Format("equity_ICM(%d, 100, '%s')", hand, wxString::FromUTF8(s.first)));
        EXPECT_EQ(QE_Token::type_number, money.getType());
        EXPECT_NEAR(exact, money.getValueNumberDouble(), 1e-5);
        const QE_Token percent =
            call(omaha.get(), wxString::Format("equity_ICMpct(%d, 100, '%s')", hand, wxString::FromUTF8(s.first)));
        // The percentage is taken of all buy-ins together, nine players times the buy-in, and not
        // of the prizes paid.
        EXPECT_NEAR(exact / (9 * buyin) * 100, percent.getValueNumberDouble(), 1e-4);
        sum += money.getValueNumberDouble();
    }
    // With just two players left the third prize is already gone, and the values would add up to
    // 4.87 + 2.91 = 7.78 instead of 9.72.
    if (stacks.size() >= payouts.size()) {
        EXPECT_NEAR(4.87 + 2.91 + 1.94, sum, 1e-4);
    }

    // The codes: each missing input in turn.
    const wxString h = wxString::Format("%d", hand);
    const std::string seated = stacks.begin()->first;
    const std::string playNo = m_db->scalar("SELECT min(hand_no) FROM tourney_holdem_hand_summary");
    const std::string playHand = std::to_string(handId("tourney_holdem_hand_summary", playNo));
    const std::map<std::string, double> playStacks =
        seatStacks(fixture("tour/Stars/Flop/NLHE-Play-STT-20110405.txt"), playNo);
    ASSERT_FALSE(playStacks.empty());
    const std::string playPlayer = playStacks.begin()->first;
    struct Case
    {
        Query* query;
        wxString expression;
        int code;
    };
    const std::vector<Case> before = {
        {omaha.get(), "equity_ICM(" + h + ", 4200, '" + wxString::FromUTF8(seated) + "')", -1},
        {omaha.get(), "equity_ICM(999999, 100, '" + wxString::FromUTF8(seated) + "')", -2},
        {nullptr, "equity_ICM(" + h + ", 100, '" + wxString::FromUTF8(seated) + "')", -2},
        {omaha.get(), "equity_ICM(" + h + ", 100, 'nobody')", -3},
        // The play-money tournament's summary lists no winnings yet.
        {holdem.get(), wxString::FromUTF8("equity_ICM(" + playHand + ", 100, '" + playPlayer + "')"), -6},
    };
    for (const Case& c : before) {
        SCOPED_TRACE(c.expression.utf8_string());
        const QE_Token result = call(c.query, c.expression);
        // The ICM functions return their codes as integers and their amounts as numbers, so the
        // kind tells the two apart. The codes of equity_allin are numbers like its equities.
        EXPECT_EQ(QE_Token::type_integer, result.getType());
        EXPECT_EQ(c.code, result.getValueNumberInt());
    }

    struct Change
    {
        std::string sql;
        int code;
        // Chooses equity_ICMpct, the function that divides by the buy-in and so the one that
        // reports a buy-in of zero.
        bool percent;
    };
    // Cumulative, from the last input read to the first.
    const std::string hid = std::to_string(hand);
    // Each statement leaves the earlier damage in place, and the new code has to win over the
    // older one. Unreadable history, for example, gives -10 although the winnings are still zero,
    // and deleting the result rows brings back -6 although the history is gone too. Reordering the
    // entries would change the expected codes.
    const Change changes[] = {
        {"UPDATE tourney_omaha_summary SET amt_buyin = 0", -5, true},
        {"UPDATE tourney_omaha_results SET amt_won = 0", -6, false},
        {"UPDATE tourney_omaha_hand_histories SET history = 'not a hand' WHERE id_hand = " + hid, -10, false},
        {"DELETE FROM tourney_omaha_hand_histories WHERE id_hand = " + hid, -9, false},
        {"DELETE FROM tourney_omaha_results", -6, false},
        {"UPDATE tourney_omaha_summary SET cnt_players = 11", -8, false},
        {"UPDATE tourney_omaha_summary SET cnt_players = 0", -8, false},
        {"DELETE FROM tourney_omaha_summary", -11, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.sql);
        m_db->exec(c.sql);
        const QE_Token result = call(omaha.get(), (c.percent ? "equity_ICMpct(" : "equity_ICM(") + h + ", 100, '" +
                                                      wxString::FromUTF8(seated) + "')");
        EXPECT_EQ(QE_Token::type_integer, result.getType());
        EXPECT_EQ(c.code, result.getValueNumberInt());
    }
}

} // namespace

// The standard deviation of a player's session win rates runs a hidden
// session report for the player; its result is compared with the same
// figure computed straight from the session rows.
TEST_F(StoredHands, StdDevOfSessionWinRatesMatchesTheSessionRows)
{
    import({"cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt",
            "cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-201906.RIO.STP.txt",
            "cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-201906.RIO.STP.walk.txt",
            "cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-201906.RIO.walk.txt",
            "cash/Stars/Flop/NLHE-6max-EUR-1.00-2.00-201212.RunItTwice.txt",
            "cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt"});
    // Ties are broken by the player id, so every run picks the same player.
    const std::string player = m_db->scalar(
        "SELECT id_player FROM holdem_table_session_summary GROUP BY id_player "
        "HAVING count(*) >= 2 ORDER BY count(*) DESC, id_player LIMIT 1");
    ASSERT_FALSE(player.empty()) << "no player with two sessions in the files";
    // Each session's rate in big blinds per 100 hands is compared with the rate over all hands,
    // weighted by hands / 100 and divided by the sessions less one. Two sessions of +10 in 100
    // hands and -6 in 300 have rates 10 and -2 around 1. That gives sqrt(81 x 1 + 9 x 3) = 10.39.
    const std::string expected = m_db->scalar(
        "WITH s AS (SELECT ts.id_session, sum(CASE WHEN l.amt_bb > 0 THEN ts.amt_won / l.amt_bb ELSE 0 END) AS bb,"
        " sum(ts.cnt_hands)::float8 AS hands FROM holdem_table_session_summary ts"
        " JOIN holdem_limit l ON l.id_limit = ts.id_limit WHERE ts.id_player = " + player +
        " GROUP BY ts.id_session),"
        " m AS (SELECT sum(bb) / sum(hands) * 100 AS mean, count(*) AS n FROM s)"
        " SELECT sqrt(sum(power(bb / hands * 100 - mean, 2) * hands / 100) / (n - 1)) FROM s, m GROUP BY n, mean");
    ASSERT_FALSE(expected.empty());

    // The shipped session sections and the schema of the build's Data folder.
    struct ProgramFolder
    {
        // A member initializer runs before the constructor body, so the old directory is saved
        // before it is replaced. The destructor puts it back even when a failed ASSERT leaves the
        // test early.
        const wxString previous = Options::getDirectory();
        ProgramFolder() { Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath()); }
        ~ProgramFolder() { Options::setDirectory(previous); }
    } programFolder;
    // Has to come after the directory change, because the definitions are loaded from the program
    // folder.
    StatManager::inst()->loadStats();

    std::unique_ptr<Query> holdem = ranQuery(kHoldemCash);
    const QE_Token deviation = call(holdem.get(), wxString::Format("stddev_bb100(%s)", player));
    // The deviation functions can also answer with the bool true, as they do without a query, so
    // the kind is checked before the value is read as a number.
    ASSERT_EQ(QE_Token::type_number, deviation.getType()) << deviation.getValue();
    // The report shows rates to two places.
    const double exact = std::stod(expected);
    // The fixed 0.01 matters for small deviations and the one per cent for large ones: a deviation
    // of 50 may be off by 0.51.
    EXPECT_NEAR(exact, deviation.getValueNumberDouble(), 0.01 + exact * 0.01);
    // The hidden report was made once and is found the second time.
    const QE_Token again = call(holdem.get(), wxString::Format("stddev_bb100(%s)", player));
    EXPECT_DOUBLE_EQ(deviation.getValueNumberDouble(), again.getValueNumberDouble());
}
