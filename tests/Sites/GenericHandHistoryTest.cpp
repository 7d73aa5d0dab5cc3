/*
 * Feeds hand-written summary lines to the generic parser and compares the signals it raises,
 * turned into text, with the expected list. A recorder is connected to the parser first, then the
 * lines go in one at a time, and the recorder's list is read at the end. Because the signals land
 * in one list in the order they were raised, the tests can check order as well as content. Blank
 * lines are part of the input: one closes the header block and another closes the list of places.
 * The file check, which takes the head of a text and not single lines, is tested on its own and is
 * also called before feeding in some tests.
 */
#include "TestSupport.h"

#include "Database/LookupManager.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/GenericInterface.h"
#include "Sites/SiteInterface.h"
#include "Sites/SiteRegistration.h"

#include <string>
#include <vector>

namespace {

// Every event of the summary reader as one text, in order.
struct Recorder
{
    // Must be built before the first line is fed, since a signal raised earlier would not be
    // recorded. The connections hold the address of this object, so a copy would not receive the
    // events. The tests declare it after the parser, and it is therefore destroyed before the
    // parser.
    explicit Recorder(HandHistory& parser)
    {
        slots += parser.sigLine.connect(this, &Recorder::line);
        slots += parser.sigSiteInfo.connect(this, &Recorder::site);
        slots += parser.sigTnySumBegin.connect(this, &Recorder::begin);
        slots += parser.sigTnySumWhen.connect(this, &Recorder::when);
        slots += parser.sigTnySumBuyin.connect(this, &Recorder::buyin);
        slots += parser.sigTnySumTableType.connect(this, &Recorder::tableType);
        slots += parser.sigTnySumTourneyType.connect(this, &Recorder::tourneyType);
        slots += parser.sigTnySumPlayerCount.connect(this, &Recorder::players);
        slots += parser.sigTnySumPlace.connect(this, &Recorder::place);
        slots += parser.sigTnySumRebuys.connect(this, &Recorder::rebuys);
        slots += parser.sigTnySumAddons.connect(this, &Recorder::addons);
        slots += parser.sigTnySumEnd.connect(this, &Recorder::end);
    }
    void line(wxString text) { events.push_back("line " + text); }
    void site(int id, wxString name) { events.push_back(wxString::Format("site %d %s", id, name)); }
    // The two flags are dropped, so no expectation here would notice a change in them.
    void begin(wxString no, bool, bool) { events.push_back("begin " + no); }
    void when(wxDateTime start, wxDateTime end)
    {
        events.push_back("when " + start.Format("%Y-%m-%d %H:%M:%S") + " / " + end.Format("%Y-%m-%d %H:%M:%S"));
    }
    // Two fixed decimals keep the expected texts simple: a buy-in of 10 is recorded as "10.00".
    void buyin(double b, double f) { events.push_back(wxString::Format("buyin %.2f %.2f", b, f)); }
    void tableType(const wxString& t) { events.push_back("tabletype " + t); }
    void tourneyType(int t, wxString game) { events.push_back(wxString::Format("tourneytype %d %s", t, game)); }
    void players(int n) { events.push_back(wxString::Format("players %d", n)); }
    void place(wxString p, int place, double won, bool sat)
    {
        events.push_back(wxString::Format("place %s %d %.2f %d", p, place, won, sat ? 1 : 0));
    }
    void rebuys(wxString p, int n, double amt, double chips)
    {
        events.push_back(wxString::Format("rebuys %s %d %.2f %.0f", p, n, amt, chips));
    }
    void addons(wxString p, int n, double amt) { events.push_back(wxString::Format("addons %s %d %.2f", p, n, amt)); }
    void end() { events.push_back("end"); }

    // The events that are not lines.
    std::vector<wxString> summary() const
    {
        // Works because no other event's text starts with "line ". A new event whose text did
        // would vanish from the result.
        std::vector<wxString> out;
        for (const wxString& e : events)
            if (!e.StartsWith("line "))
                out.push_back(e);
        return out;
    }

    // All signals share this list, which is what lets a test see that a site event falls between
    // two line events.
    std::vector<wxString> events;
    SlotContainer slots;
};

// An empty string is passed on as a line of its own, since the parser needs the blank lines to
// find the end of a block.
void feed(HandHistory& parser, const std::vector<wxString>& lines)
{
    for (const wxString& l : lines)
        parser.nextLine(l);
}

} // namespace

TEST(GenericInterface, Answers)
{
    GenericInterface generic;
    EXPECT_EQ(0, generic.getSiteID());
    EXPECT_EQ("GEN", generic.getSiteAbbr());
    EXPECT_EQ("Generic", generic.getSiteName());
    EXPECT_EQ(1, generic.getSiteExportEncoding());
    EXPECT_FALSE(generic.autoStartSuggestion());
    EXPECT_EQ(nullptr, generic.getConfiguration(nullptr));
    EXPECT_EQ(0.0, generic.getPayoutSnG(1, 100.0));
    SmartPointer<HandHistory> parser = generic.getHandHistory();
    // Stops the test on a null pointer, because the next check dereferences it.
    ASSERT_FALSE(parser.isNull());
    EXPECT_EQ("GenericHandHistory", parser->getParserName());
    EXPECT_FALSE(generic.getHandHistoryFeeder().isNull());
}

TEST(GenericHandHistory, AcceptsItsHeaderInAnyCase)
{
    GenericHandHistory parser;
    // Starts as true, so the first call shows that accepting leaves it set and the second that
    // refusing clears it.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("a.txt", "junk\r\nVANTREL 3 tournament SUMMARY\r\n", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(parser.supportsHistory("a.txt", "PokerStars Hand #1: Hold'em", flag));
    EXPECT_FALSE(flag);

    // Accepted, but the header line itself must be written as the program writes it.
    Recorder rec(parser);
    // With the header in lower case the tournament number and the place line raise no summary
    // event, although the file check accepts such a header.
    feed(parser, {"vantrel 3 tournament summary", "Tournament #: 5", "", "Place: 1, Player: a, Won: 1, ", ""});
    EXPECT_TRUE(rec.summary().empty());
}

TEST(GenericHandHistory, ExportedSummaryBecomesTournamentEvents)
{
    // The shipped sites, as the program registers them: a stand-in site
    // registered here would stay in the registry for the program's later
    // tests, which expect the shipped list.
    registerSiteInterfaces();
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    // The expected id is taken from the registry, so the test holds whatever number the site has.
    // The text names the site "Pacific Poker", and the event must carry the registered name "888
    // Poker".
    const int id888 = sites->getInterface("888 Poker", false)->getSiteID();

    GenericHandHistory parser;
    bool flag = true;
    ASSERT_TRUE(parser.supportsHistory("s.txt", "Vantrel 3 Tournament Summary", flag));
    Recorder rec(parser);
    // The blank line after "Players" ends the header, and the last one ends the summary. Two of
    // the four place lines must give no event: the third names no player, and the fourth starts
    // with the player and has no winnings.
    feed(parser, {
        "Vantrel 3 Tournament Summary",
        "Site: Pacific Poker",
        "Game: Omaha",
        "Tournament #: 123456",
        "Started: 2009-03-01 18:00:00",
        "Finished: 2009-03-01 19:30:15",
        "Buyin: $10.00",
        "Fee: $1.00",
        "Table Type: STT",
        "Tourney Type: Normal",
        "Players: 9",
        "",
        "Place: 1, Player: Hero Name, Won: $45.00, Rebuys: 2, Rebuys Amt: $20.00, Addons: 1, Addons Amt: $10.00,",
        "Place: 2, Player: Villain, Won: $0.00, Satellite: true,",
        "Place: 3, Won: $9.00,",
        "Player: Nobody, Place: 4,",
        "",
    });
    const int normal = LookupManager::inst()->getTourneyType("Normal");
    // The game arrives in lower case. Villain's line has no rebuys or addons, so only his place is
    // reported, with the satellite flag set. Hero Name's rebuys carry 0 chips, as the text gives
    // no chip amount.
    const std::vector<wxString> expected = {
        wxString::Format("site %d 888 Poker", id888),
        "begin 123456",
        "when 2009-03-01 18:00:00 / 2009-03-01 19:30:15",
        "buyin 10.00 1.00",
        "tabletype STT",
        wxString::Format("tourneytype %d omaha", normal),
        "players 9",
        "place Hero Name 1 45.00 0",
        "rebuys Hero Name 2 20.00 0",
        "addons Hero Name 1 10.00",
        "place Villain 2 0.00 1",
        "end",
    };
    EXPECT_EQ(expected, rec.summary());

    // The lines before the tournament number are replayed after the summary begins.
    std::vector<wxString> head(rec.events.begin(), rec.events.begin() + 9);
    // Nine events reach just past the replay. The site event comes before the event of its own
    // line, and the three lines ahead of the number appear twice: once as read, once after
    // "begin".
    EXPECT_EQ((std::vector<wxString>{"line Vantrel 3 Tournament Summary", wxString::Format("site %d 888 Poker", id888),
                                     "line Site: Pacific Poker", "line Game: Omaha",
                                     "begin 123456", "line Vantrel 3 Tournament Summary",
                                     "line Site: Pacific Poker", "line Game: Omaha", "line Tournament #: 123456"}),
              head);
}

TEST(GenericHandHistory, SecondSummaryKeepsTheGameAndUnknownSiteStaysGeneric)
{
    GenericHandHistory parser;
    // Starts as false here, and the text is accepted all the same.
    bool flag = false;
    ASSERT_TRUE(parser.supportsHistory("s.txt", "Vantrel 3 Tournament Summary", flag));
    Recorder rec(parser);
    // The second summary has no game line and must still report holdem. Its unknown site raises no
    // site event. A comma ends a player's name, so "a, b" is recorded as "a".
    feed(parser, {
        "Vantrel 3 Tournament Summary", "Game: Holdem", "Tournament #: 1", "Tourney Type: Normal", "",
        "Place: 1, Player: a, b, Won: 5,", "",
        "Vantrel 3 Tournament Summary", "Site: Nowhere Poker", "Tournament #: 2", "Tourney Type: Normal", "",
        "Place: 1, Player: c, Won: 7,", "",
    });
    const int normal = LookupManager::inst()->getTourneyType("Normal");
    const std::vector<wxString> expected = {
        "begin 1", wxString::Format("tourneytype %d holdem", normal), "place a 1 5.00 0", "end",
        "begin 2", wxString::Format("tourneytype %d holdem", normal), "place c 1 7.00 0", "end",
    };
    EXPECT_EQ(expected, rec.summary());
}

TEST(GenericHandHistory, SummaryCutOffBeforeItsEndNeverEnds)
{
    GenericHandHistory parser;
    Recorder rec(parser);
    // No blank line follows the place, so "end" is missing, yet the place itself is reported as
    // soon as its line is read.
    feed(parser, {"Vantrel 3 Tournament Summary", "Tournament #: 9", "", "Place: 1, Player: x, Won: 1,"});
    EXPECT_EQ((std::vector<wxString>{"begin 9", "place x 1 1.00 0"}), rec.summary());
    parser.reset();
    // After the reset the open summary is forgotten: neither the blank line nor the second place
    // adds to the two events already recorded.
    feed(parser, {"", "Place: 2, Player: y, Won: 1,"});
    EXPECT_EQ(2u, rec.summary().size());
}
