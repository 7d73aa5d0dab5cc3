/*
 * Plays tournament events by hand into a HandHistoryDatabase and checks the summary record it
 * builds from them. A parser with no reading logic of its own serves as the event source: listenTo
 * connects the model to it, and the test then calls the on... events in the order a real summary
 * or hand would send them. onTnySumBegin opens a record, the events after it fill it, and
 * onTnySumEnd lets isHandComplete report success or getError give the reason for refusal. Reading
 * through accessTourneySummaryInfo also clears the isTourneySummary flag, so that flag has to be
 * checked first.
 */
#include "TestSupport.h"

#include "HandModel/HandHistoryDatabase.h"
#include "Import/ImportOptions.h"
#include "StoredSpotRates.h"

typedef HandHistoryDatabase::tourney_summary_info summary_info;
typedef HandHistoryDatabase::tourney_place_info place_info;
typedef HandHistory H;

namespace {

// The pure reading hooks are stubbed out, so the model hears nothing but the events a test fires
// itself through the inherited on... methods.
class ScriptParser : public HandHistory
{
public:
    ScriptParser() : HandHistory("ScriptParser", "Generic", 0) {}
    void nextLine(const wxString&) override {}
    bool supportsHistory(wxString, wxString, bool&) override { return true; }
    void reset() override {}
};

// Linear search that returns the first entry of that name, or nullptr when there is none. Callers
// dereference the result at once, so ask only for names the summary is known to hold. The pointer
// leads into the summary's own list and is of no use once that list is reset.
const place_info* placeOf(const summary_info& summary, const char* name)
{
    for (int i = 0; i < summary.places.getSize(); ++i)
        if (summary.places.access(i).name == name)
            return &summary.places.access(i);
    return nullptr;
}

// One tournament hand: the hero and Villain at a table of tournament 555,
// blinds 10 and 20; the villain folds his small blind.
void tourneyHand(ScriptParser& parser, const char* handNo, double heroChips, double villainChips, int flags = 0)
{
    // The same flags go to both onHandBegin and onActionBegin, so a tracking flag is present at
    // the start of the hand and again when the action starts.
    parser.onHandBegin(handNo, wxDateTime(5, wxDateTime::Apr, 2026, 18, 0, 0), flags);
    // The part of this text before the bar carries the buy-in; the add-on check further down
    // expects its 20 back as the price of one add-on.
    parser.onHandInfo("Holdem", "Tournament", "T 555 1", "$20+$2|10/20 NL", "555", 9);
    parser.onPlayerInfo(1, "Hero", heroChips, 0);
    parser.onPlayerInfo(2, "Villain", villainChips, 0);
    parser.onSeatButton(2);
    parser.onBlindPostSmall("Villain", 10);
    parser.onBlindPostBig("Hero", 20);
    parser.onActionBegin(flags);
    Array<wxString> cards;
    cards.append("Ah");
    cards.append("Kd");
    parser.onDownCards("Hero", cards);
    parser.onPreflopAction("Villain", H::fold, 0, false, -1);
    // The hero posted 20 against a small blind of 10, so 10 comes back uncalled and the pot is 10
    // + 10 = 20. Over the whole hand he gains 10 and the villain loses 10.
    parser.onUncalledBet("Hero", 10, true);
    parser.onActionEnd();
    parser.onWinner("Hero", 20, false);
    parser.onHandEnd(20, 0, false);
}

} // namespace

TEST(HandHistoryTourney, SummaryEventsFillTheRecord)
{
    ScriptParser parser;
    HandHistoryDatabase model;
    model.listenTo(parser, false);

    // The leading zeros are part of the case: "000777" has to come out as tournament number 777.
    // The last argument is expected back as begin_flag.
    parser.onTnySumBegin("000777", false, true);
    parser.onTnySumTourneyType(1, "Holdem");
    parser.onTnySumBuyin(10, 1);
    parser.onTnySumPlayerCount(18);
    parser.onTnySumPlace("Ann", 1, 50, true);
    // A repeated name must update its entry and not add another. Ann's 50 survives this later 30,
    // while a first value of 0 does give way to a later win, as the large-field test shows.
    parser.onTnySumPlace("Ann", 1, 30, false);
    // Negative winnings are expected to end up as 0 in the record.
    parser.onTnySumPlace("Bob", 2, -5, false);
    parser.onTnySumRebuys("Bob", 1, 10, 1500);
    // The same rebuy event sent twice counts twice: 1 + 1 rebuys and 10 + 10 in amount.
    parser.onTnySumRebuys("Bob", 1, 10, 1500);
    parser.onTnySumAddons("Bob", 1, 10);
    // Add-on counts do not add up the way rebuys do: 1 followed by 2 gives 2, not 3.
    parser.onTnySumAddons("Bob", 2, 20);
    // Cid and Dan have no place event, so these two events must create their entries. Only an
    // entry born from a rebuy gets created_by_rebuy; one born from an add-on does not, though its
    // rebuys count as known.
    parser.onTnySumRebuys("Cid", 1, 10, 1500);
    parser.onTnySumAddons("Dan", 1, 10);
    // Until onTnySumEnd arrives the summary is not complete, however much of it has been read.
    EXPECT_FALSE(model.isHandComplete());
    parser.onTnySumEnd();

    ASSERT_TRUE(model.isHandComplete());
    ASSERT_TRUE(model.isTourneySummary());
    // This access takes the isTourneySummary flag down, which is why the flag is asserted before
    // it and expected false after it. The reference points at the model's own record, so finish
    // with it before the next onTnySumBegin.
    const summary_info& s = model.accessTourneySummaryInfo();
    EXPECT_FALSE(model.isTourneySummary());
    EXPECT_EQ(s.tourney_no, "777");
    EXPECT_TRUE(s.begin_flag);
    EXPECT_EQ(s.game, "Holdem");
    EXPECT_EQ(s.buyin, 10);
    EXPECT_EQ(s.player_count, 18);
    // No time was sent, so the defaults remain, with the start in 2101 lying after the end in
    // 1979.
    EXPECT_EQ(s.start_time.GetYear(), 2101);
    EXPECT_EQ(s.end_time.GetYear(), 1979);
    // Ann, Bob, Cid and Dan: seven events on Ann and Bob, and one each on the others, leave one
    // entry per name.
    ASSERT_EQ(s.places.getSize(), 4);
    EXPECT_EQ(placeOf(s, "Ann")->winnings, 50);
    EXPECT_FALSE(placeOf(s, "Ann")->place_flag);
    EXPECT_EQ(placeOf(s, "Bob")->winnings, 0);
    EXPECT_EQ(placeOf(s, "Bob")->rebuy_count, 2);
    EXPECT_EQ(placeOf(s, "Bob")->rebuy_amount, 20);
    EXPECT_EQ(placeOf(s, "Bob")->addon_count, 2);
    EXPECT_TRUE(placeOf(s, "Bob")->rebuys_known);
    EXPECT_FALSE(placeOf(s, "Bob")->created_by_rebuy);
    EXPECT_TRUE(placeOf(s, "Cid")->created_by_rebuy);
    EXPECT_FALSE(placeOf(s, "Dan")->created_by_rebuy);
    EXPECT_TRUE(placeOf(s, "Dan")->rebuys_known);

    // The next summary starts from a fresh record.
    parser.onTnySumBegin("778", false, false);
    EXPECT_EQ(model.accessTourneySummaryInfo().places.getSize(), 0);
}

TEST(HandHistoryTourney, SummaryIsStoredOnlyWithItsNumberBuyInAndPlaces)
{
    // One row per summary to play. The error text is compared in full, so a change of wording in
    // the model has to be made here too.
    struct Case
    {
        const char* what;
        const char* number;
        bool buyin;
        int places;
        const char* error; // "" when the summary is complete
    };
    const Case cases[] = {
        {"complete", "77", true, 3, ""},
        {"freeroll: a buy-in of 0 read", "77", true, 1, ""},
        {"no buy-in line read", "77", false, 3,
         "Tournament summary #77 not stored: no buy-in was read (file /data/TS77.txt)"},
        {"no places read", "77", true, 0, "Tournament summary #77 not stored: no places were read (file /data/TS77.txt)"},
        {"no number", "", true, 3, "Tournament summary not stored: no tournament number was read (file /data/TS77.txt)"},
    };
    for (const Case& c : cases) {
        ScriptParser parser;
        // The refusal messages end with this name, so it is set before any event is played.
        parser.setSourceName("/data/TS77.txt");
        HandHistoryDatabase model;
        model.listenTo(parser, false);
        // A hand before the summary leaves no hand number on its messages.
        parser.onHandBegin("4242", wxDateTime::Now(), 0);
        parser.onTnySumBegin(c.number, false, false);
        parser.onTnySumTourneyType(0, "Holdem");
        // The row with a single place is the freeroll and sends a buy-in of 0. That counts as
        // read; only a summary that sends no buy-in event at all is refused for lacking one.
        if (c.buyin)
            parser.onTnySumBuyin(c.places == 1 ? 0 : 10, c.places == 1 ? 0 : 1);
        for (int i = 1; i <= c.places; ++i)
            parser.onTnySumPlace(wxString::Format("P%d", i), i, 0, false);
        parser.onTnySumEnd();
        EXPECT_EQ(model.getError(), c.error) << c.what;
        // An empty expected error means the summary must be complete; with any other text it must
        // not be.
        EXPECT_EQ(model.isHandComplete(), *c.error == 0) << c.what;
    }
}

TEST(HandHistoryTourney, ManyPlacesKeepOnePlacePerName)
{
    // Large fields are looked up through an index; repeated names still
    // find their first place, and a new summary starts a new list.
    ScriptParser parser;
    HandHistoryDatabase model;
    model.listenTo(parser, false);
    // The second run reuses the model with the same 3000 names. If lookups still led to entries of
    // the first run, its count or its values would come out wrong.
    for (int run = 0; run < 2; ++run) {
        parser.onTnySumBegin(run == 0 ? "1" : "2", false, false);
        parser.onTnySumBuyin(1, 0);
        for (int i = 1; i <= 3000; ++i)
            parser.onTnySumPlace(wxString::Format("Player %d", i), i, i == 1 ? 100 : 0, false);
        parser.onTnySumPlace("Player 2000", 2000, 7, false);
        parser.onTnySumRebuys("Player 2999", 1, 1, 0);
        parser.onTnySumRebuys("Newcomer", 1, 1, 0);
        parser.onTnySumEnd();
        ASSERT_TRUE(model.isHandComplete()) << run;
        const summary_info& s = model.accessTourneySummaryInfo();
        // 3000 listed names plus Newcomer; the repeated Player 2000 and the rebuy of Player 2999
        // land on entries that already exist.
        ASSERT_EQ(s.places.getSize(), 3001) << run;
        EXPECT_NEAR(placeOf(s, "Player 2000")->winnings, 7, 1e-9);
        EXPECT_EQ(placeOf(s, "Player 2999")->rebuy_count, 1);
        // Index 3000 is the last of 3001 entries: a name first seen in a rebuy goes to the end of
        // the list.
        EXPECT_EQ(s.places.access(3000).name, "Newcomer");
    }
}

TEST(HandHistoryTourney, AHintOfThePlacesComingChangesNoPlace)
{
    // The hint may be low, exact or high, or come when places are listed
    // already; the places are those of the same summary without it.
    struct Case
    {
        // The number passed to onTnySumPlacesComing; -1 means the event is not sent at all, which
        // gives the plain summary the others must match.
        int hint;
        // How many places are sent before the hint. With 50, players 1 to 50 come first, then the
        // hint, then 51 to 600.
        int listedBefore;
    } const cases[] = {{-1, 0}, {0, 0}, {40, 0}, {600, 0}, {5000, 0}, {600, 50}};
    for (const Case& c : cases) {
        ScriptParser parser;
        HandHistoryDatabase model;
        model.listenTo(parser, false);
        parser.onTnySumBegin("9", false, false);
        parser.onTnySumBuyin(1, 0);
        for (int i = 1; i <= c.listedBefore; ++i)
            parser.onTnySumPlace(wxString::Format("Player %d", i), i, 0, false);
        if (c.hint >= 0)
            parser.onTnySumPlacesComing(c.hint);
        for (int i = c.listedBefore + 1; i <= 600; ++i)
            parser.onTnySumPlace(wxString::Format("Player %d", i), i, i == 1 ? 100 : 0, false);
        // A repeated name after the hint must still find its entry, so the count stays 600 and the
        // 0 of Player 30 becomes 4.
        parser.onTnySumPlace("Player 30", 30, 4, false);
        parser.onTnySumEnd();
        const summary_info& s = model.accessTourneySummaryInfo();
        ASSERT_EQ(s.places.getSize(), 600) << c.hint << "/" << c.listedBefore;
        // Checks order as well as content: the entry at index i - 1 must be Player i, with no gaps
        // or blank entries from a hint that was too high.
        for (int i = 1; i <= 600; ++i)
            ASSERT_EQ(s.places.access(i - 1).name, wxString::Format("Player %d", i)) << c.hint << "/" << c.listedBefore;
        EXPECT_NEAR(placeOf(s, "Player 30")->winnings, 4, 1e-9) << c.hint << "/" << c.listedBefore;
        EXPECT_EQ(placeOf(s, "Player 600")->place, 600) << c.hint << "/" << c.listedBefore;
    }
}

// A summary's currency is the one it names, whatever the record before it
// named: with rebuy tracking on, the record is kept from hand to hand, and a
// currency a stored or a refused summary left in it must not stick to the
// next.
TEST(HandHistoryTourney, ASummaryHasTheCurrencyItNamesAndNoOther)
{
    vltest::loadCurrenciesInDollars();
    const struct
    {
        const char* what;
        bool refused; // the first summary has an error before its currency
        const char* next; // the amount the second summary names, "" for none
        const char* currency;
    } cases[] = {
        {"after a stored summary", false, "10.00 PLY", "PLY"},
        {"after a stored summary, naming none", false, "", ""},
        {"after a refused summary", true, "10.00 PLY", "PLY"},
        {"after a refused summary, naming none", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptParser parser;
        HandHistoryDatabase model;
        model.listenTo(parser, false);
        // Played with tracking on so that the record carries over into the summaries below;
        // without the flag nothing would be left over to test.
        tourneyHand(parser, "1", 1500, 1500, H::FLAG_TRACK_REBUYS);
        ASSERT_TRUE(model.isHandComplete()) << model.getError();

        parser.onTnySumBegin("800", false, false);
        if (c.refused)
            parser.onError("Invalid date: 1901/01/01 lies before 1990");
        parser.onTnySumCurrency("$10.00");
        parser.onTnySumBuyin(10, 1);
        parser.onTnySumPlace("Ann", 1, 20, false);
        parser.onTnySumEnd();
        // The result is not asserted because the first summary is stored in some rows and refused
        // in others.
        model.isHandComplete();

        parser.onTnySumBegin("801", false, false);
        // With an empty amount no currency event is sent, so an expected "" proves that the
        // currency of summary 800 is gone.
        if (*c.next)
            parser.onTnySumCurrency(c.next);
        parser.onTnySumBuyin(10, 1);
        parser.onTnySumPlace("Ann", 1, 20, false);
        parser.onTnySumEnd();
        ASSERT_TRUE(model.isHandComplete()) << model.getError();
        EXPECT_EQ(model.accessTourneySummaryInfo().tourney_no, "801");
        EXPECT_EQ(model.accessTourneySummaryInfo().currency, c.currency);
    }
}

TEST(HandHistoryTourney, SummaryTableTypeFromItsParts)
{
    ScriptParser parser;
    HandHistoryDatabase model;
    model.listenTo(parser, false);
    parser.onTnySumBegin("9", false, false);
    parser.onTnySumTableTypeInfo(1, 6, "T", "S");
    // Asked before the access below, which would clear the flag. No onTnySumEnd is needed: the
    // flag is up while the summary is still being read.
    EXPECT_TRUE(model.isTourneySummary());
    EXPECT_FALSE(model.accessTourneySummaryInfo().table_type_text.empty());
}

TEST(HandHistoryTourney, SummaryInsideAHandKeepsTheHand)
{
    ScriptParser parser;
    HandHistoryDatabase model;
    model.listenTo(parser, false);
    parser.onHandBegin("4242", wxDateTime::Now(), 0);
    parser.onHandInfo("Holdem", "Tournament", "T", "10/20 NL", "555", 9);
    // The second argument decides the fate of the hand in progress: false keeps hand 4242, true,
    // as further down, clears its number.
    parser.onTnySumBegin("555", false, false);
    EXPECT_EQ(model.accessHandInfo().hand_no, "4242");
    parser.onTnySumPlace("Ann", 3, 0, false);
    EXPECT_TRUE(model.isTourneySummary());

    parser.onTnySumBegin("555", true, false);
    EXPECT_EQ(model.accessHandInfo().hand_no, "");
}

TEST(HandHistoryTourney, PlacesOfWatchedHandsFollowTheSetting)
{
    // The setting belongs to ImportOptions and not to the model, so it is set explicitly before
    // the hand starts.
    ImportOptions::importObservedHands(false);
    ScriptParser parser;
    HandHistoryDatabase model;
    model.listenTo(parser, false);
    parser.onHandBegin("1", wxDateTime::Now(), 0);
    parser.onTnySumPlace("Ann", 3, 0, false);
    EXPECT_EQ(model.accessTourneySummaryInfo().places.getSize(), 0);
    ImportOptions::importObservedHands(true);
    // The same event in the same hand is now accepted: the setting is consulted when the place
    // arrives, not fixed when the hand begins.
    parser.onTnySumPlace("Ann", 3, 0, false);
    EXPECT_EQ(model.accessTourneySummaryInfo().places.getSize(), 1);
}

TEST(HandHistoryTourney, RebuyTrackingFindsAddOnsFromStacks)
{
    ScriptParser parser;
    HandHistoryDatabase model;
    model.listenTo(parser, false);
    const int track = H::FLAG_TRACK_REBUYS;

    tourneyHand(parser, "1", 1500, 1500, track);
    ASSERT_TRUE(model.isHandComplete()) << model.getError();
    summary_info s;
    // Copies into a separate record, so the model's own one stays in place for the next hand to be
    // compared with.
    model.copyTourneySummaryInfo(s);
    EXPECT_EQ(s.hero_last_hand, "1");
    // 1500 less the folded small blind of 10 is 1490; the hero's 1500 - 20 + 10 + 20 is 1510.
    // These are the stacks expected at the start of the next hand.
    EXPECT_EQ(placeOf(s, "Villain")->tracked_chips, 1490);
    EXPECT_EQ(placeOf(s, "Hero")->tracked_chips, 1510);

    // The villain comes back with far more than he had: one add-on at the
    // buy-in part of the buy-in text.
    tourneyHand(parser, "2", 1510, 3000, track);
    ASSERT_TRUE(model.isHandComplete()) << model.getError();
    model.copyTourneySummaryInfo(s);
    // He was tracked at 1490 and sits down with 3000, a surplus of 1510. The hero arrives with
    // exactly his tracked 1510.
    EXPECT_EQ(placeOf(s, "Villain")->addon_count, 1);
    // 20 and not 22: the second part of "$20+$2" is left out of the price.
    EXPECT_NEAR(placeOf(s, "Villain")->addon_amount, 20, 1e-6);

    // Without tracking the record starts afresh with each hand.
    tourneyHand(parser, "3", 1510, 3000, 0);
    model.copyTourneySummaryInfo(s);
    EXPECT_EQ(s.places.getSize(), 0);
}

TEST(HandHistoryTourney, HeroWithoutChipsEndsTheTournament)
{
    ScriptParser parser;
    HandHistoryDatabase model;
    model.listenTo(parser, false);
    parser.onHandBegin("9", wxDateTime::Now(), 0);
    parser.onHandInfo("Holdem", "Tournament", "T", "$20+$2|10/20 NL", "555", 9);
    parser.onPlayerInfo(1, "Hero", 30, 0);
    parser.onPlayerInfo(2, "Villain", 1500, 0);
    parser.onPlayerInfo(3, "Third", 1500, 0);
    parser.onSeatButton(3);
    parser.onBlindPostSmall("Hero", 10);
    parser.onBlindPostBig("Villain", 20);
    parser.onActionBegin(0);
    Array<wxString> cards;
    cards.append("7h");
    cards.append("2d");
    parser.onDownCards("Hero", cards);
    parser.onPreflopAction("Third", H::fold, 0, false, -1);
    // The amount is what he adds: 20 on top of his small blind of 10 uses up all 30 chips. The
    // villain's call of 10 on top of 20 matches it, giving the pot of 60.
    parser.onPreflopAction("Hero", H::allin, 20, true, -1);
    parser.onPreflopAction("Villain", H::call, 10, false, -1);
    parser.onFlop("2c", "8d", "Jh");
    parser.onTurn("9s");
    parser.onRiver("Kc");
    parser.onActionEnd();
    parser.onWinner("Villain", 60, false);
    parser.onHandEnd(60, 0, false);
    ASSERT_TRUE(model.isHandComplete()) << model.getError();
    // The hero is left with 0 chips, which ends the tournament for the record even though Villain
    // and Third still have theirs.
    EXPECT_TRUE(model.tourneyEnded());
    EXPECT_FALSE(model.tourneyContinued());
    EXPECT_EQ(model.accessHandInfo().street, 4);
}
