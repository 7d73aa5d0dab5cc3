// The auto-import of a file that comes with many hands at once (a client's
// history copied into a followed folder, or hands written while Vantrel was
// closed): the hands behind which more are waiting are written together, a
// batch at a time, and still told hand by hand; only the last one goes to
// the HUD, with its XML. Hands held back that a lost connection takes are
// read again from the file once the database is back.
#include "FreshSettings.h"
#include "LiveStarsImport.h"
#include "StoredRowsCheck.h"
#include "TestSupport.h"

#include "HandModel/HandEvaluator.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/AutoImporter.h"
#include "Import/HandHistoryDatabaseImport.h"
#include "Import/ImportAuto.h"
#include "Import/ImportServices.h"
#include "Foundation/TextUtil.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The hands handed to table tracking, and whether each came with its XML;
// the last one's XML.
std::mutex g_trackedLock;
std::vector<std::pair<std::string, bool>> g_tracked;
wxString g_trackedXml;

void trackHand(HandHistoryDatabase& hand)
{
    const HandHistoryDatabase::hand_info& info = hand.accessHandInfo();
    std::lock_guard<std::mutex> lock(g_trackedLock);
    g_tracked.emplace_back(info.hand_no.utf8_string(), info.hand_xml.Contains("<VL3Hand") &&
                                                          info.hand_xml.Contains("</VL3Hand>"));
    g_trackedXml = info.hand_xml;
}

std::vector<std::pair<std::string, bool>> tracked()
{
    std::lock_guard<std::mutex> lock(g_trackedLock);
    return g_tracked;
}

class LiveBacklog : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        AutoImporter::setRetryWaitsForTests(50, 200);
        {
            std::lock_guard<std::mutex> lock(g_trackedLock);
            g_tracked.clear();
        }
        importSetTrackingForTests(&trackHand);
    }
    void TearDown() override
    {
        importSetTrackingForTests(nullptr);
        HandHistoryDatabaseImport::setCommitHookForTests(nullptr);
        AutoImporter::setRetryWaitsForTests(500, 5000);
    }

    // How many status messages hold part.
    static int countSaid(vltest::LiveStarsImport& live, const wxString& part)
    {
        int count = 0;
        for (const wxString& m : live.messages())
            count += m.Contains(part) ? 1 : 0;
        return count;
    }
};

} // namespace

TEST_F(LiveBacklog, AFileThatComesAtOnceIsWrittenInBatchesAndToldHandByHand)
{
    const int kHands = 1000;
    std::atomic<int> commits{0};
    HandHistoryDatabaseImport::setCommitHookForTests([&commits](bool answered) {
        if (answered)
            ++commits;
    });
    vltest::TempDir prefs, folder, staging;
    vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveBacklog");
    live.begin();
    vltest::moveInWhole(staging.path(), folder.file("table.txt"), vltest::starsCashHands(100000, kHands, 1));
    ASSERT_TRUE(live.waitForStored(kHands)) << live.allSaid();

    EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(100000, kHands));
    const vltest::LiveStarsImport::Counts counts = live.counts();
    EXPECT_EQ(counts.imported, kHands);
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(counts.duplicates, 0);
    // Written together: far fewer transactions than hands.
    EXPECT_LT(commits.load(), kHands / 20);
    // Each hand told once, with its own number and table.
    EXPECT_EQ(countSaid(live, "PokerStars: Hand Imported (#"), kHands) << live.allSaid();
    for (const long number : {100000L, 100001L, 100500L, 100998L, 100999L})
        EXPECT_EQ(countSaid(live, "PokerStars: Hand Imported (#" + std::to_string(number) + ") from Stop 1"), 1)
            << number;
    // Only the hand the table shows now goes to the HUD, with its XML.
    EXPECT_EQ(tracked(), (std::vector<std::pair<std::string, bool>>{{"100999", true}}));
    EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());

    // The next hand played is written as it comes, and shown.
    vltest::appendToFile(folder.file("table.txt"), vltest::starsCashHand(101000, 1, kHands));
    EXPECT_TRUE(live.waitForStored(kHands + 1)) << live.allSaid();
    live.stop();
    const auto shown = tracked();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back(), std::make_pair(std::string("101000"), true));
    EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
}

// The connection goes as a batch of held hands is about to commit: nothing
// of that batch is stored, and no hand of it is called lost. Once the
// database can be reached the file is read again from its start: the hands
// stored before come back as duplicates, the others are stored, each once.
// The file comes whole (moved in): one seen half written would have the
// last hand of what was seen written at once, with the hands before it, and
// fewer hands would be stored before the loss. The file's five batches are
// written as they fill, the last one as the file ends: the loss comes at the
// first batch's commit, in the middle and at the last.
TEST_F(LiveBacklog, HandsHeldBackThatALostConnectionTakesAreReadAgainOnceTheDatabaseIsBack)
{
    const int kHands = 600;
    for (const int lostCommit : {1, 3, 5})
    {
        SCOPED_TRACE("the connection lost at commit " + std::to_string(lostCommit));
        std::atomic<int> commits{0};
        HandHistoryDatabaseImport::setCommitHookForTests([&commits, lostCommit](bool answered) {
            if (!answered && ++commits == lostCommit)
                throw ConnectionLostException("Connection Lost to Database: gone");
        });
        vltest::TempDir prefs, folder, staging;
        vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveBacklogLost" + std::to_string(lostCommit));
        live.begin();
        vltest::moveInWhole(staging.path(), folder.file("table.txt"), vltest::starsCashHands(200000, kHands, 2));
        ASSERT_TRUE(live.waitForStored(kHands)) << live.allSaid();
        // The file read again is told from its start: its last hand comes last.
        ASSERT_TRUE(live.waitUntil([&] { return live.counts().imported >= kHands; }, 20000)) << live.allSaid();
        live.stop();
        HandHistoryDatabaseImport::setCommitHookForTests(nullptr);

        EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(200000, kHands));
        const vltest::LiveStarsImport::Counts counts = live.counts();
        EXPECT_EQ(counts.imported, kHands);
        EXPECT_EQ(counts.errors, 0) << live.allSaid();
        // The batches committed before the loss (on its connections at once),
        // read again.
        EXPECT_GE(counts.duplicates, (lostCommit - 1) * 120) << live.allSaid();
        EXPECT_LT(counts.duplicates, kHands) << live.allSaid();
        EXPECT_TRUE(live.said("it is read again from its start; the hands already stored are skipped as duplicates."))
            << live.allSaid();
        EXPECT_TRUE(live.said("PokerStars: The database can be reached again: auto-import goes on.")) << live.allSaid();
        EXPECT_FALSE(live.said("Unable to import hand")) << live.allSaid();
        EXPECT_FALSE(live.said("Warning:")) << live.allSaid();
        EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
    }
}

namespace {

// Cash hands of table 3 enough for a backlog read ahead several times over
// (a hand is about 800 bytes).
const int kBacklogHands = int(3 * AutoImporter::kReadAheadFrom / 800);

// A cash hand whose flop line is cut: the parser refuses it.
std::string refusedCashHand(long number, int index)
{
    std::string text = vltest::starsCashHand(number, 3, index);
    const std::string flop = "*** FLOP *** [2c 7d Jh]\n";
    text.replace(text.find(flop), flop.size(), "*** FLOP *** [2c 7d\n");
    return text;
}

} // namespace

// A backlog read ahead of the writer meets what it leaves to the feed loop
// (a refused hand, a tournament's hands) in the middle of its cash hands,
// and goes on reading after them: every hand is stored once and told once,
// the refused one is said with its reason, only the file's last hand goes
// to the HUD.
TEST_F(LiveBacklog, ABacklogWithARefusedHandAndTournamentHandsInItsMiddleIsStoredWhole)
{
    const int kTourney = 20, kAfter = 600;
    std::string text = vltest::starsCashHands(300000, kBacklogHands, 3);
    text += refusedCashHand(310000, kBacklogHands);
    for (int i = 0; i < kTourney; ++i)
        text += vltest::starsTourneyHand(320000 + i, 1, i, 10);
    text += vltest::starsCashHands(330000, kAfter, 3);
    vltest::TempDir prefs, folder, staging;
    vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveBacklogMixed");
    // The day's log may hold earlier runs: only what this one adds counts.
    const size_t logBefore = vltest::readFile(AutoImporter::getLogFileName().utf8_string()).size();
    live.begin();
    vltest::moveInWhole(staging.path(), folder.file("table.txt"), text);
    ASSERT_TRUE(live.waitForStored(kBacklogHands + kAfter)) << live.allSaid();
    ASSERT_TRUE(live.waitUntil([&] { return live.counts().imported >= kBacklogHands + kTourney + kAfter; }, 20000))
        << live.allSaid();
    live.stop();

    EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(300000, kBacklogHands) + vltest::handNumbers(330000, kAfter));
    EXPECT_EQ(live.db->scalar("SELECT string_agg(hand_no::text || ',', '' ORDER BY hand_no) FROM "
                              "tourney_holdem_hand_summary"),
              vltest::handNumbers(320000, kTourney));
    const vltest::LiveStarsImport::Counts counts = live.counts();
    EXPECT_EQ(counts.imported, kBacklogHands + kTourney + kAfter);
    EXPECT_EQ(counts.errors, 1) << live.allSaid();
    EXPECT_EQ(counts.duplicates, 0);
    EXPECT_EQ(countSaid(live, "PokerStars: Hand Imported (#"), kBacklogHands + kTourney + kAfter) << live.allSaid();
    for (const long number : {300000L, 300000L + kBacklogHands - 1, 320000L, 320000L + kTourney - 1, 330000L})
        EXPECT_EQ(countSaid(live, "Hand Imported (#" + std::to_string(number) + ") from "), 1) << number;
    EXPECT_EQ(countSaid(live, "PokerStars: Error: "), 1) << live.allSaid();
    EXPECT_EQ(countSaid(live, "310000"), 1) << live.allSaid();
    // The daily log holds the refused hand's message, then its text, and
    // the hands after it are told after both.
    const std::string log = vltest::readFile(AutoImporter::getLogFileName().utf8_string()).substr(logBefore);
    const size_t said = log.find("Error: Invalid flop line encountered");
    const size_t raw = log.find("PokerStars Hand #310000:");
    const size_t after = log.find("Hand Imported (#330000) from ");
    ASSERT_NE(said, std::string::npos) << log.substr(0, 2000);
    EXPECT_LT(said, raw);
    EXPECT_LT(raw, after);
    EXPECT_EQ(log.find("PokerStars Hand #310000:", raw + 1), std::string::npos);
    // Its text as the file had it, up to its bad line.
    const std::string refused = refusedCashHand(310000, kBacklogHands);
    EXPECT_EQ(log.compare(raw, refused.find("*** FLOP ***"), refused, 0, refused.find("*** FLOP ***")), 0)
        << log.substr(raw, 600);
    EXPECT_EQ(tracked(), (std::vector<std::pair<std::string, bool>>{{std::to_string(330000 + kAfter - 1), true}}));
    EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
}

// A hand the client writes while the backlog before it is still being read
// goes to the HUD as the file's last hand, with its XML; no hand of the
// backlog but its own last one (when it was read before the new hand came)
// does.
TEST_F(LiveBacklog, AHandWrittenWhileABacklogIsReadGoesToTheHud)
{
    vltest::TempDir prefs, folder, staging;
    vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveBacklogAppended");
    live.begin();
    const std::string table = folder.file("table.txt");
    vltest::moveInWhole(staging.path(), table, vltest::starsCashHands(400000, kBacklogHands, 3));
    ASSERT_TRUE(live.waitUntil([&] { return live.counts().imported > 0; }, 20000)) << live.allSaid();
    const long next = 400000 + kBacklogHands;
    vltest::appendToFile(table, vltest::starsCashHand(next, 3, kBacklogHands));
    ASSERT_TRUE(live.waitForStored(kBacklogHands + 1)) << live.allSaid();
    live.stop();

    EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(400000, kBacklogHands + 1));
    EXPECT_EQ(live.counts().imported, kBacklogHands + 1);
    const auto shown = tracked();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), std::make_pair(std::to_string(next), true));
    for (const auto& hand : shown)
        EXPECT_TRUE(hand.first == std::to_string(next) || hand.first == std::to_string(next - 1)) << hand.first;
    EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
}

// The auto-import stopped while a backlog is read ahead: every hand it
// counted is stored, none twice; started again, it reads the file from its
// start and stores the rest, the stored ones coming back as duplicates. With
// refused hands in the backlog, what was read ahead of each is kept between
// the feeding's rounds: the site's importer, stopped between two rounds,
// takes it as it ends.
TEST_F(LiveBacklog, AStopWhileABacklogIsReadLosesNoHand)
{
    const int kHands = 2 * kBacklogHands;
    for (const int refusedEvery : {0, 40}) {
        SCOPED_TRACE(refusedEvery ? "a refused hand every 40, the site stopped" : "cash hands only");
        std::string text;
        int refused = 0;
        for (int i = 0; i < kHands; ++i) {
            text += vltest::starsCashHand(500000 + i, 3, i);
            if (refusedEvery && i % refusedEvery == refusedEvery - 1)
                text += refusedCashHand(600000 + refused++, i);
        }
        vltest::TempDir prefs, folder, staging;
        vltest::LiveStarsImport live(prefs.path(), {folder.path()},
                                     refusedEvery ? "LiveBacklogStoppedRefused" : "LiveBacklogStopped");
        live.begin();
        vltest::moveInWhole(staging.path(), folder.file("table.txt"), text);
        ASSERT_TRUE(live.waitUntil([&] { return live.counts().imported > 0; }, 20000)) << live.allSaid();
        if (refusedEvery) {
            ImportAuto::inst()->stopImporting("PokerStars");
            ASSERT_TRUE(live.waitUntil([] { return ImportAuto::inst()->sitesImporting() == 0; }, 20000))
                << live.allSaid();
        }
        live.stop();
        const int first = live.counts().imported;
        EXPECT_EQ(live.stored(), first) << live.allSaid();
        const int saidBefore = countSaid(live, "PokerStars: Error: ");
        EXPECT_EQ(live.counts().errors, saidBefore) << live.allSaid();
        EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());

        live.begin();
        ASSERT_TRUE(live.waitForStored(kHands)) << live.allSaid();
        ASSERT_TRUE(live.waitUntil(
            [&] { return live.counts().imported + live.counts().duplicates >= kHands; }, 20000))
            << live.allSaid();
        ASSERT_TRUE(live.waitUntil([&] { return live.counts().errors >= refused; }, 20000)) << live.allSaid();
        live.stop();
        EXPECT_EQ(live.storedNumbers(), vltest::handNumbers(500000, kHands));
        EXPECT_EQ(live.counts().imported, kHands - first);
        EXPECT_EQ(live.counts().duplicates, first);
        // Read from its start again, the file's refused hands are refused
        // again, each said once.
        EXPECT_EQ(live.counts().errors, refused) << live.allSaid();
        EXPECT_EQ(countSaid(live, "PokerStars: Error: "), saidBefore + refused) << live.allSaid();
        EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
    }
}

namespace {

// A hand of Ann, Bob and Cid at "Stop 1" that Ann (the player) and Cid show
// down: Ann's Ah Kd against Cid's Jc Tc on 2c 7d Jh, Qs, 3h.
std::string showdownHand(long number, int index)
{
    return "PokerStars Hand #" + std::to_string(number) + ":  Hold'em No Limit ($0.05/$0.10 USD) - " +
           vltest::starsHandDate(index) +
           "\nTable 'Stop 1' 6-max Seat #1 is the button\nSeat 1: Ann1 ($10 in chips)\nSeat 2: Bob1 ($10 in "
           "chips)\nSeat 3: Cid1 ($10 in chips)\nBob1: posts small blind $0.05\nCid1: posts big blind "
           "$0.10\n*** HOLE CARDS ***\nDealt to Ann1 [Ah Kd]\nAnn1: raises $0.20 to $0.30\nBob1: folds\nCid1: "
           "calls $0.20\n*** FLOP *** [2c 7d Jh]\nCid1: checks\nAnn1: checks\n*** TURN *** [2c 7d Jh] [Qs]\nCid1: "
           "checks\nAnn1: checks\n*** RIVER *** [2c 7d Jh Qs] [3h]\nCid1: checks\nAnn1: checks\n*** SHOW DOWN "
           "***\nCid1: shows [Jc Tc] (a pair of Jacks)\nAnn1: shows [Ah Kd] (high card Ace)\nCid1 collected $0.62 "
           "from pot\n*** SUMMARY ***\nTotal pot $0.65 | Rake $0.03\nBoard [2c 7d Jh Qs 3h]\nSeat 1: Ann1 (button) "
           "showed [Ah Kd] and lost with high card Ace\nSeat 2: Bob1 (small blind) folded before Flop\nSeat 3: Cid1 "
           "(big blind) showed [Jc Tc] and won ($0.62) with a pair of Jacks\n\n\n";
}

// The equities of a player's showdown in a hand's XML ("" when none).
wxString showdownEquity(const wxString& xml, const wxString& player)
{
    const int at = xml.Find("<Showdown player=\"" + player + "\"");
    if (at == wxNOT_FOUND)
        return wxString();
    const wxString element = xml.Mid(size_t(at)).BeforeFirst('>');
    const int equity = element.Find("equity=\"");
    return equity == wxNOT_FOUND ? wxString() : element.Mid(size_t(equity) + 8).BeforeFirst('"');
}

// The pot shares of Ann's and Cid's hands on the board, by an evaluator of
// its own, every board counted (before the flop: the average over every
// flop, each with the same number of turns and rivers).
Array<double> plainEquities(const char* board)
{
    Array<Array<int>> hands;
    for (const char* hole : {"Ah Kd", "Jc Tc"}) {
        Array<int> cards;
        for (const wxString& c : wxSplit(hole, ' '))
            cards.append(wxGetCardIndex(c));
        hands.append(cards);
    }
    Array<int> cards;
    for (const wxString& c : wxSplit(board, ' '))
        if (!c.empty())
            cards.append(wxGetCardIndex(c));
    HandEvaluatorBitMask evaluator;
    Array<double> out;
    if (cards.getSize() > 0) {
        evaluator.getHoldemEquityValues(hands, 0, cards, Array<int>(), 50000, out);
        return out;
    }
    std::vector<int> deck;
    for (int card = 1; card <= 52; ++card)
        if (card != hands.access(0).access(0) && card != hands.access(0).access(1) &&
            card != hands.access(1).access(0) && card != hands.access(1).access(1))
            deck.push_back(card);
    double sums[2] = {0, 0};
    int flops = 0;
    for (size_t a = 0; a < deck.size(); ++a)
        for (size_t b = a + 1; b < deck.size(); ++b)
            for (size_t c = b + 1; c < deck.size(); ++c) {
                Array<int> flop;
                flop.append(deck[a]);
                flop.append(deck[b]);
                flop.append(deck[c]);
                Array<double> shares;
                evaluator.getHoldemEquityValues(hands, 0, flop, Array<int>(), 50000, shares);
                sums[0] += shares.access(0);
                sums[1] += shares.access(1);
                ++flops;
            }
    out.append(sums[0] / flops);
    out.append(sums[1] / flops);
    return out;
}

} // namespace

// The first hand the HUD gets after the auto-import starts (whose evaluator
// tables are built meanwhile on a thread of their own) carries the equities
// of its players' hands as an evaluator of their own gives them: before the
// flop within the hand's rounding to a hundredth and its sampling (50,000
// deals: five standard deviations are 0.011), on the flop and on the turn
// (every board counted: the same figures).
TEST_F(LiveBacklog, TheFirstHandToTheHudHasTheEquitiesOfAPlainComputation)
{
    vltest::TempDir prefs, folder, staging;
    vltest::LiveStarsImport live(prefs.path(), {folder.path()}, "LiveFirstEquities");
    live.begin();
    vltest::moveInWhole(staging.path(), folder.file("table.txt"),
                        vltest::starsCashHands(700000, 3, 1) + showdownHand(700003, 3));
    ASSERT_TRUE(live.waitForStored(4)) << live.allSaid();
    live.stop();
    ASSERT_EQ(tracked(), (std::vector<std::pair<std::string, bool>>{{"700003", true}}));
    wxString xml;
    {
        std::lock_guard<std::mutex> lock(g_trackedLock);
        xml = g_trackedXml;
    }
    const wxArrayString ann = wxSplit(showdownEquity(xml, "Ann1"), ',');
    const wxArrayString cid = wxSplit(showdownEquity(xml, "Cid1"), ',');
    ASSERT_EQ(ann.size(), 3u) << xml;
    ASSERT_EQ(cid.size(), 3u) << xml;
    const char* boards[] = {"", "2c 7d Jh", "2c 7d Jh Qs"};
    for (int moment = 0; moment < 3; ++moment) {
        SCOPED_TRACE(boards[moment]);
        const Array<double> plain = plainEquities(boards[moment]);
        ASSERT_EQ(plain.getSize(), 2);
        if (moment == 0) {
            const double tolerance = 0.005 + 5 * std::sqrt(0.25 / 50000);
            EXPECT_NEAR(std::atof(ann[0].utf8_str()), plain.access(0), tolerance);
            EXPECT_NEAR(std::atof(cid[0].utf8_str()), plain.access(1), tolerance);
        } else {
            EXPECT_EQ(ann[size_t(moment)], wxString::Format("%.2f", plain.access(0)));
            EXPECT_EQ(cid[size_t(moment)], wxString::Format("%.2f", plain.access(1)));
        }
    }
    EXPECT_STORED_ROWS_CONSISTENT(live.db->conninfo());
}
