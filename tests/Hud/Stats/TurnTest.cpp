// The statistics part of a table's turn: finished queries shown on the
// seats' items (all hands, then this session), failures dropped, and the
// showdown cards put up and taken down.
#include "TestSupport.h"

#include "StatsFixture.h"
#include "../../Query/QueryTestRows.h"

#include "Hud/Layouts/HudOptions.h"
#include "Statistics/StatManager.h"

using statstest::hand;
using statstest::profileQuery;
using statstest::StatsTest;
using TM = TableManager;

namespace {

// A connection whose every statement fails.
class FailingConnection : public Connection
{
public:
    // Reports failure as a null result set together with an error text, the pair a query run on
    // this connection receives whatever statement it sends. The text has the form PostgreSQL uses
    // for a missing table, here one of the cache tables.
    SmartPointer<ResultSet> execute(const wxString&, wxString& error) override
    {
        error = "relation \"holdem_cache\" does not exist";
        return SmartPointer<ResultSet>();
    }
    wxString fix(const wxString& sql) override { return sql; }
    // Cancel and reconnect report success, so the statement itself is the only thing that fails on
    // this connection.
    bool cancel(wxString&) override { return true; }
    bool reconnect(wxString&) override { return true; }
    void disconnect() override {}
};

// The rows fed to this query hold their values in the order of the select entries: name, hands,
// VPIP, PFR. The raw SQL can stay "x" because results are either fed by hand or come from a
// connection that fails on any text.
const char* const kQuery = "<query id='Holdem Cash Player Statistics/Hud'><sql><raw>x</raw>"
                           "<select type='string' name='who'/><select type='string' name='hands'/>"
                           "<select type='string' name='vpip'/><select type='string' name='pfr'/></sql>"
                           "<display><column title='Player' value='who'/><column title='Hands' value='hands'/>"
                           "<column title='VPIP' value='vpip'/><column title='PFR' value='pfr'/></display></query>";

} // namespace

// Fixture with one table, three seated players and one profile query of two statistics for nine
// seats. The helpers below take the table lock themselves, so a test calls them outside its own
// locked blocks and looks the table up again under each new lock.
class HudTurnTest : public StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        // The sample counts lie on both sides of this limit: Ann's 120 and the user's 40 pass,
        // Bob's 5 does not.
        HudOptions::minHandsRequired(10);
        // Seats count from 1 but the items from 0, so Ann at seat 2 is read with item(row, 1). The
        // call takes the table lock itself and therefore comes before the locker below.
        m_table = addTable({hand("30", {"*Me@1", "Ann@2", "Bob@3"})});
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& t = driver().tables().access(m_table);
        t.m_windowUpdater = new WindowUpdater(5, "Alpha", "P", wxRect(0, 0, 800, 600), wxRect(), 0, 100, 0);
        LayoutManager::profile_data& data = t.m_tableItems->m_profileData;
        LayoutManager::profile_query q = profileQuery(LayoutManager::show_everyone);
        // Replaces the one-statement query that profileQuery() made, since the tests need a query
        // with named columns that match the statistics appended next.
        q.m_query = new Query(kQuery);
        // The first two statistics identify the player and the hand count and get no items. The
        // items start with the third, so item row 0 is VPIP and row 1 is PFR.
        q.m_stats.append("_PlayerNameReal");
        q.m_stats.append("Hands");
        q.m_stats.append("VPIP");
        q.m_stats.append("PFR");
        for (int row = 0; row < 2; ++row) {
            Array<SmartPointer<TableItemText>> items;
            for (int seat = 0; seat < 9; ++seat)
                items.append(new TableItemText("S", "", 0, 0, true, LayoutManager::font_info(), wxPoint(0, 0), "", "",
                                               0, 0, Array<TableItemText::cond_fmt>()));
            q.m_items.append(items);
        }
        data.m_queries.append(q);
        // Ten card items for nine seats: indexes 0 to 8 belong to the seats and index 9 to the
        // board.
        for (int seat = 0; seat <= 9; ++seat)
            data.m_cards.append(new TableItemCards(wxPoint(seat, seat), false));
        // addTable() leaves the table's player list empty. This step takes the players from the
        // newest hand, and it comes last so that the table's layout is complete by then.
        driver().processPlayers(m_table);
    }

    // Puts a finished run of the table's query into the queue and collects it.
    void finish(bool session, std::vector<std::vector<wxString>> rows)
    {
        // One lock covers feeding, queueing and collecting, so nothing else that takes the lock
        // can see the entry half way.
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& t = driver().tables().access(m_table);
        LayoutManager::profile_query& pq = t.m_tableItems->m_profileData.m_queries.access(0);
        feed(*pq.m_query, std::move(rows));
        TM::query_info entry;
        entry.m_query = pq.m_query;
        // Points into the table's own query array, so that array must not grow or be replaced
        // while the entry is queued.
        entry.m_profileQuery = &pq;
        // Marks the entry as one that has been started, so it is collected as a finished run
        // instead of waiting for its turn.
        entry.m_started = true;
        entry.m_session = session;
        entry.m_tableIndex = m_table;
        driver().queries().append(entry);
        driver().collectQueries();
    }

    // "text|tool tip|shown" of a statistic item (row, seat index).
    std::string item(int row, int seat)
    {
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& t = driver().tables().access(m_table);
        TableItemText& i = *t.m_tableItems->m_profileData.m_queries.access(0).m_items.access(row).access(seat);
        // An item that never received a value reads "||hidden", which is how the tests recognise
        // an untouched or suppressed seat.
        return str(i.getText()) + "|" + str(i.getToolTip(wxPoint())) + "|" + (i.isShown() ? "shown" : "hidden");
    }

    // Compares the name exactly as the hand spells it, so "Ann" is found even when a result wrote
    // "ann". A name not at the table gives -1, which no real count can be.
    int hands(const wxString& name)
    {
        wxMutexLocker lock(driver().getMutex());
        const TM::table_info& t = driver().tables().access(m_table);
        for (int p = 0; p < t.m_players.getSize(); ++p)
            if (t.m_players.access(p).m_name == name)
                return t.m_players.access(p).m_hands;
        return -1;
    }

    // Takes the wording from the layout manager, so the expected tool tips do not depend on the
    // text of the descriptions.
    std::string desc(const char* stat)
    {
        return str(LayoutManager::inst()->getStats().getStatDesc("Holdem Cash Player Statistics", stat));
    }

    // Kept as an index, not a reference, because a reference would not survive a change of the
    // table array between two locks.
    int m_table = 0;
};

TEST_F(HudTurnTest, ResultsGoToTheSeatsThenTheSessionIsAdded)
{
    // The rows are deliberately not in seat order: Ann, Bob, Me. Each has to find its seat by
    // name.
    finish(false, {{"ann", "{CLR:FF0000}120.00", "23.5", "11"}, {"Bob", "5", "50", "40"}, {"Me", "40", "20", "15"}});
    // Names match ignoring case; the hand count is read after the colour,
    // and as a number whatever its format's decimals.
    EXPECT_EQ(120, hands("Ann"));
    EXPECT_EQ("23.5|Player: ann\nStat: " + desc("VPIP") + "\nValue: 23.5|shown", item(0, 1));
    EXPECT_EQ("11|Player: ann\nStat: " + desc("PFR") + "\nValue: 11|shown", item(1, 1));
    // Bob has fewer hands than the minimum: no values.
    EXPECT_EQ(5, hands("Bob"));
    EXPECT_EQ("||hidden", item(0, 2));
    // The user's own row is marked as this session's.
    EXPECT_EQ("20|Player: Me\nStat: " + desc("VPIP") + "\nThis Session: 20|shown", item(0, 0));

    // The session result keeps the text and replaces only the session part.
    finish(true, {{"Ann", "7", "30", "10"}});
    // A second session result replaces the first, so 30 gives way to 31 and no second line
    // appears. Ann's 8 session hands are below the limit of 10, yet the value shows because the
    // limit is checked against her total of 120.
    finish(true, {{"Ann", "8", "31", "10"}});
    EXPECT_EQ(120, hands("Ann")); // a session count never replaces the total
    EXPECT_EQ("23.5|Player: ann\nStat: " + desc("VPIP") + "\nValue: 23.5\nThis Session: 31|shown", item(0, 1));
    // Locked only now, after the last call of item() and hands(), which take the same lock.
    wxMutexLocker lock(driver().getMutex());
    EXPECT_EQ(0, driver().queries().getSize());
}

// The passes of one profile query run side by side; when the session result
// is ready first it still waits for the all-hands result, which brings the
// hand counts the minimum-hands rule reads.
TEST_F(HudTurnTest, ASessionResultReadyFirstIsShownAfterTheAllHandsResult)
{
    {
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& t = driver().tables().access(m_table);
        LayoutManager::profile_query& pq = t.m_tableItems->m_profileData.m_queries.access(0);
        // The two passes need separate query objects, because each holds the rows of its own run
        // while both wait to be collected.
        SmartPointer<Query> sessionQuery(new Query(kQuery));
        feed(*pq.m_query, {{"Ann", "120", "23.5", "11"}});
        feed(*sessionQuery, {{"Ann", "7", "31", "10"}});
        for (bool session : {false, true}) {
            TM::query_info entry;
            entry.m_query = session ? sessionQuery : pq.m_query;
            entry.m_priority = session ? 2 : 1;
            entry.m_profileQuery = &pq;
            entry.m_started = true;
            entry.m_session = session;
            entry.m_tableIndex = m_table;
            driver().queries().append(entry);
        }
        // A single call has to deal with both entries: the queue is empty right after it, and the
        // tool tip carries both the total and the session value.
        driver().collectQueries();
        EXPECT_EQ(0, driver().queries().getSize());
    }
    EXPECT_EQ(120, hands("Ann"));
    EXPECT_EQ("23.5|Player: Ann\nStat: " + desc("VPIP") + "\nValue: 23.5\nThis Session: 31|shown", item(0, 1));
}

TEST_F(HudTurnTest, AFailedQueryIsDroppedAndTheCacheIsNoLongerRead)
{
    {
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& t = driver().tables().access(m_table);
        // Switched on first, so that the check at the end can only pass if the failure turned it
        // off.
        t.m_useCache = true;
        LayoutManager::profile_query& pq = t.m_tableItems->m_profileData.m_queries.access(0);
        TM::query_info entry;
        entry.m_query = pq.m_query;
        entry.m_profileQuery = &pq;
        entry.m_started = true;
        entry.m_tableIndex = m_table;
        Filter filter;
        // The statement runs in the background, so its failure may not be there yet when this call
        // returns; the loop below polls for it.
        pq.m_query->executeBackground(SmartPointer<Connection>(new FailingConnection), Array<wxString>(), filter,
                                      false);
        driver().queries().append(entry);
    }
    // Takes the lock anew for each attempt and releases it in between. The entry has to leave the
    // queue although it never brings a result.
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] {
        wxMutexLocker lock(driver().getMutex());
        driver().collectQueries();
        return driver().queries().getSize() == 0;
    }));
    EXPECT_EQ("||hidden", item(0, 1));
    wxMutexLocker lock(driver().getMutex());
    // Queues a fresh set of queries for the table, whose first entry then tells whether the cache
    // may still be read.
    driver().retrieve(m_table, false, false);
    // An assertion that ends the test, since access(0) below needs at least one entry.
    ASSERT_GT(driver().queries().getSize(), 0);
    EXPECT_FALSE(driver().queries().access(0).m_allowCache);
}

TEST_F(HudTurnTest, ShowdownCardsGoUpAndComeDownAfterTheirTime)
{
    HudOptions::muckedCardsDisplay(true);
    // The length is in seconds while the clock counts milliseconds, so the cards are due to come
    // down 5000 after the hand.
    HudOptions::muckedCardsLength(5);
    // Gives one digit per card item, the nine seats first and the board last. "1100000001" means
    // seats 1 and 2 and the board.
    auto cardsShown = [&] {
        wxMutexLocker lock(driver().getMutex());
        std::string out;
        const Array<SmartPointer<TableItemCards>>& cards =
            driver().tables().access(m_table).m_tableItems->m_profileData.m_cards;
        for (int c = 0; c < cards.getSize(); ++c)
            out += cards.access(c)->isShown() ? "1" : "0";
        return out;
    };
    auto showdown = [&](HandHistoryDatabase::hand_info h) {
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& t = driver().tables().access(m_table);
        // Hands are kept newest first, so the hand goes in at index 0, where the showdown looks
        // for it.
        t.m_hands.insert(h, 0);
        // Starts the display time at the current test clock; takeCardsOff() is later measured
        // against it.
        t.m_lastHandClock = m_now;
        driver().showdownCards(m_table);
    };
    // Only the user's own cards: nothing, unless a review was asked for.
    auto ownCards = [] {
        HandHistoryDatabase::hand_info own = hand("31", {"*Me@1", "Ann@2", "Bob@3"});
        own.players.access(0).card1 = "Ah";
        own.players.access(0).card2 = "Kd";
        return own;
    };
    const HandHistoryDatabase::hand_info own = ownCards();
    showdown(own);
    EXPECT_EQ("0000000000", cardsShown());

    // Ann shows four cards (Omaha), Bob mucked; the board goes up last.
    HandHistoryDatabase::hand_info shown = ownCards();
    HandHistoryDatabase::player_info& ann = shown.players.access(1);
    ann.card1 = "2c", ann.card2 = "3c", ann.card3 = "4c", ann.card4 = "5c";
    ann.showed = true;
    ann.final_hand = "a straight";
    // Bob's cards are known but he folded, so his digit stays 0. The user's own cards do go up
    // this time, because another player showed.
    HandHistoryDatabase::player_info& bob = shown.players.access(2);
    bob.card1 = "9s", bob.card2 = "9h", bob.folded = true;
    shown.flop1 = "Ac", shown.flop2 = "6d", shown.flop3 = "7h";
    showdown(shown);
    EXPECT_EQ("1100000001", cardsShown());
    EXPECT_TRUE(deliver("setCards\t2c,3c,4c,5c,\t"));
    {
        wxMutexLocker lock(driver().getMutex());
        EXPECT_EQ("a straight", str(driver().tables().access(m_table).m_tableItems->m_profileData.m_cards.access(1)
                                        ->getToolTip(wxPoint())));
    }

    // One millisecond short of the five seconds: everything must still be up.
    m_now += 4999;
    {
        wxMutexLocker lock(driver().getMutex());
        driver().takeCardsOff(driver().tables().access(m_table));
    }
    EXPECT_EQ("1100000001", cardsShown());
    // Now exactly 5000 have passed, and the limit itself already counts as expired.
    m_now += 1;
    {
        wxMutexLocker lock(driver().getMutex());
        driver().takeCardsOff(driver().tables().access(m_table));
    }
    EXPECT_EQ("0000000000", cardsShown());

    // A review shows the user's own cards too, whatever their age.
    m_now += 60000;
    {
        wxMutexLocker lock(driver().getMutex());
        TM::table_info& t = driver().tables().access(m_table);
        t.m_hands.insert(own, 0);
        // The request holds for one showdown: the call below clears it.
        t.m_review = true;
        driver().showdownCards(m_table);
        EXPECT_FALSE(t.m_review);
    }
    // Only the user's seat and the last item are up. The last item is shown even though this hand
    // has no board cards.
    EXPECT_EQ("1000000001", cardsShown());
}

namespace {

// Notes of the stand-in store: one note per player, Bob's cannot be read.
class FakePlayerNotes : public HudPlayerNotes
{
public:
    bool getPlayerNotes(SmartPointer<Connection>, int siteId, const wxString& player, Array<wxString>& notes,
                        Array<wxDateTime>&, wxString& error) override
    {
        // Recorded before the failure is decided, so the log also holds the players whose notes
        // could not be read.
        asked += str(player) + "@" + std::to_string(siteId) + ";";
        if (player == "Bob") {
            error = "locked";
            return false;
        }
        notes.append("note on " + player);
        return true;
    }
    std::string asked;
};

} // namespace

TEST_F(HudTurnTest, NotesComeWithTheAllHandsResult)
{
    FakePlayerNotes notes;
    HudPlayerNotes* store = HudServices::playerNotes();
    // The store is handed over as a plain pointer to a local object, so the previous one must be
    // put back before this test ends.
    HudServices::setPlayerNotes(&notes);
    {
        wxMutexLocker lock(driver().getMutex());
        LayoutManager::profile_data& data = driver().tables().access(m_table).m_tableItems->m_profileData;
        for (int seat = 0; seat < 9; ++seat) {
            // Editors and show types are parallel arrays with one entry per seat, and must be
            // filled together.
            data.m_noteEditors.append(new TableItemNoteEditor);
            data.m_noteShowTypes.append(LayoutManager::show_everyone_but_hero);
        }
        data.m_hasNoteEditor = true;
    }
    auto shown = [&] {
        wxMutexLocker lock(driver().getMutex());
        std::string out;
        const LayoutManager::profile_data& data = driver().tables().access(m_table).m_tableItems->m_profileData;
        for (int seat = 0; seat < 3; ++seat)
            out += data.m_noteEditors.access(seat)->isShown() ? "1" : "0";
        return out;
    };
    // A session result reads no notes.
    finish(true, {{"Ann", "7", "30", "10"}});
    EXPECT_EQ("", notes.asked);
    finish(false, {{"Ann", "120", "23.5", "11"}, {"Me", "40", "20", "15"}});
    HudServices::setPlayerNotes(store);
    // The order is that of the seats, not of the rows. Bob is asked for too, although the result
    // has no row for him.
    EXPECT_EQ("Me@100;Ann@100;Bob@100;", notes.asked);
    // Shown for players other than the user who have hands; Bob's notes
    // could not be read.
    EXPECT_EQ("010", shown());
    EXPECT_TRUE(deliver("setNotes"));
}

// What a result puts on a table's items beyond plain values: an image value
// keeps its raw value in the tool tip; a group of table averages shows the
// column's summary once (its players' rows reach no seat), and a session
// result only adds its own line to that tool tip.
TEST_F(HudTurnTest, ImageValuesAndTableAverages)
{
    const char* const images =
        "<query id='Holdem Cash Player Statistics/Hud'><sql><raw>x</raw><select type='string' name='who'/>"
        "<select type='string' name='hands'/><select type='bool' name='fish'/><select type='string' name='pfr'/>"
        "</sql><display><column title='Player' value='who'/><column title='Hands' value='hands'/>"
        "<column title='VPIP' value='fish' format=\"format_bool(fish, 'check')\"/><column title='PFR' value='pfr'/>"
        "</display></query>";
    const char* const averages =
        "<query id='Holdem Cash Player Statistics/Hud'><sql><raw>x</raw><select type='string' name='who'/>"
        "<select type='string' name='hands'/><select type='float' name='vpip' summary='average'/>"
        "<select type='float' name='pfr' summary='average'/></sql><display hassummary='true'>"
        "<column title='Player' value='who'/><column title='Hands' value='hands'/><column title='VPIP' value='vpip'/>"
        "<column title='PFR' value='pfr'/></display></query>";
    // Swaps the query and show type in place. The items and the statistics list stay, which works
    // because both queries keep the column titles of the first one.
    const auto use = [&](const char* xml, LayoutManager::show_type_e show) {
        wxMutexLocker lock(driver().getMutex());
        LayoutManager::profile_query& pq =
            driver().tables().access(m_table).m_tableItems->m_profileData.m_queries.access(0);
        pq.m_query = new Query(xml);
        pq.m_showType = show;
    };

    use(images, LayoutManager::show_everyone);
    finish(false, {{"Ann", "120", "t", "11"}});
    const std::string image = item(0, 1);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // item's text begins with the image mark.
    EXPECT_EQ(image.rfind("{IMG:", 0), 0u) << image;
    EXPECT_NE(image.find("|Player: Ann\nStat: " + desc("VPIP") + "\nValue: "), std::string::npos) << image;
    // Starting at 1 skips the mark at the front, so a further one could only come from the rest,
    // which includes the tool tip.
    EXPECT_EQ(image.find("{IMG:", 1), std::string::npos) << "the tool tip shows the raw value: " << image;

    use(averages, LayoutManager::show_table_averages);
    finish(false, {{"Ann", "120", "10", "30"}, {"Bob", "80", "20", "10"}});
    // A plain mean of the rows: (10 + 20) / 2 = 15. Weighting by the 120 and 80 hands would give
    // 14. The summary lands on the first item of its row.
    EXPECT_EQ("15.000000|Stat: " + desc("VPIP") + "\nValue: 15.000000|shown", item(0, 0));
    EXPECT_EQ("20.000000|Stat: " + desc("PFR") + "\nValue: 20.000000|shown", item(1, 0));
    // Bob's 80 hands are above the minimum, so the empty item comes from the show type and not
    // from too few hands.
    EXPECT_EQ("||hidden", item(0, 2)) << "no seat gets a player's row";
    finish(true, {{"Ann", "7", "40", "30"}});
    finish(true, {{"Ann", "8", "50", "30"}});
    EXPECT_EQ("15.000000|Stat: " + desc("VPIP") + "\nValue: 15.000000\nThis Session: 50.000000|shown", item(0, 0));
}

// Which waiting query starts next: the groups shown on the tables before the
// popup grids, the lower pass first, and a table's popup grids only once its
// shown groups have their values (none of their queries waits or runs).
TEST(HudQueryOrder, PopupGridsStartAfterTheGroupsShownOnTheTables)
{
    // Both live for the whole test because the entries only point to them. No driver is needed:
    // the choice depends on the list alone.
    LayoutManager::profile_query shown = profileQuery(LayoutManager::show_everyone);
    LayoutManager::profile_query popup = profileQuery(LayoutManager::show_popup_only);
    struct Entry
    {
        LayoutManager::profile_query* of;
        int priority;
        int table;
        bool started;
    };
    struct Case
    {
        std::vector<Entry> entries;
        int expected;
        const char* why;
    };
    // The expected number is an index into the entries. It is -1 both when all of them run already
    // and when the only one waiting is held back.
    const Case cases[] = {
        {{{&popup, 1, 0, false}, {&shown, 1, 0, false}}, 1, "the shown group first, though queued later"},
        {{{&popup, 1, 0, false}, {&shown, 2, 0, false}}, 1, "the popup's all-hands pass waits for the shown session"},
        {{{&popup, 1, 0, false}, {&shown, 1, 0, true}}, -1, "the popup waits while its table's shown query runs"},
        {{{&popup, 1, 0, false}, {&shown, 2, 1, false}}, 1, "another table's shown group goes first"},
        {{{&popup, 1, 0, false}, {&shown, 1, 1, true}}, 0, "another table's running query does not hold it"},
        {{{&popup, 2, 0, false}, {&popup, 1, 0, false}}, 1, "among popups the lower pass first"},
        {{{&shown, 2, 0, false}, {&shown, 1, 0, false}, {&shown, 1, 1, false}}, 1, "the lower pass, first in the list"},
        {{{&shown, 1, 0, true}, {&popup, 1, 0, true}}, -1, "all started"},
    };
    for (const Case& c : cases) {
        Array<TM::query_info> queries;
        for (const Entry& e : c.entries) {
            TM::query_info entry;
            entry.m_query = new Query("<query id='Holdem Cash Player Statistics/Hud'><sql><raw>SELECT 1</raw></sql></query>");
            entry.m_profileQuery = e.of;
            entry.m_priority = e.priority;
            entry.m_tableIndex = e.table;
            entry.m_started = e.started;
            queries.append(entry);
        }
        EXPECT_EQ(c.expected, TM::nextToStart(queries)) << c.why;
    }
}
