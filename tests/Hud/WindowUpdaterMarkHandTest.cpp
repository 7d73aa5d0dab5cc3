// "Mark Hand for Review": the databases are tried in order until one takes
// the note; the user hears only when none did.
#include "HudLinkFixture.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Options.h"

using dbtest::addDatabase;
using hudtest::LinkTest;

namespace {

// Notes that fail for the databases named in `refuse` and record every call
// as "database:hand:game:note;".
class FakeHandNotes : public HudHandNotes
{
public:
    // The name is looked up from the connection, so a call is recorded under the configured name,
    // such as "hudA". Recording comes before refusing, so calls also shows the databases that said
    // no.
    bool addHandNote(SmartPointer<Connection> connection, int site, const wxString& hand, const wxString& game,
                     const wxDateTime&, const wxString& note, wxString& error) override
    {
        wxString name = ConnectionManager::inst()->getDatabaseName(connection);
        calls += name.utf8_string() + ":" + std::to_string(site) + ":" + hand.utf8_string() + ":" +
                 game.utf8_string() + ":" + note.utf8_string() + ";";
        // The closing semicolon ends each name in refuse, so a name that is merely the beginning
        // of a listed one does not match.
        if (refuse.find(name.utf8_string() + ";") != std::string::npos) {
            error = "Hand #" + hand + " does not exist in this database";
            return false;
        }
        return true;
    }
    std::string refuse;
    std::string calls;
};

// Puts the fake in place of the notes store before start(). A test that wants the real store sets
// m_storeBefore again.
class MarkHand : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        HudServices::setHandNotes(&m_notes);
        start();
    }

    // Site 100 imports played hands into "hudNowhere" (not configured) and
    // observed hands into "hudA"; the general databases are "hudB" and "".
    void configure(const vltest::PgTestDatabase& a, const vltest::PgTestDatabase& b)
    {
        addDatabase("hudA", a.name());
        addDatabase("hudB", b.name());
        // The suffix is the site id, the same 100 that the tests pass to WindowUpdater. The keys
        // without a suffix are the general settings tried after the site's own.
        Options::setBoolean("Import", "PlayedHands.100", true);
        Options::setString("Import", "PlayedHandsDatabase.100", "hudNowhere");
        Options::setBoolean("Import", "ObservedHands.100", true);
        Options::setString("Import", "ObservedHandsDatabase.100", "hudA");
        Options::setString("Import", "PlayedHandsDatabase", "hudB");
    }

    FakeHandNotes m_notes;
};

} // namespace

// The walk meets "hudNowhere", which has no connection and so never reaches the notes, then
// "hudA", which refuses, then "hudB", which accepts. The two recorded calls prove that it stops
// there.
TEST_F(MarkHand, TheFirstDatabaseThatTakesTheNoteEndsTheWalkWithoutABox)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a(false), b(false);
    configure(a, b);
    m_notes.refuse = "hudA;";
    WindowUpdater table(1, "Cash", "Cash - A", wxRect(0, 0, 1, 1), wxRect(), 0, 100, 0);
    // The game passed along with the note comes from the table's current hand, so a hand has to be
    // set before marking.
    HandHistoryDatabase::hand_info hand;
    hand.game = "Omaha";
    hand.hand_xml = "<h/>";
    table.hand(hand);
    // Capturing starts after the setup, so the checks see the messages of the marking alone.
    dbtest::LogCapture log;

    table.ipcMarkHand("4455667788");

    EXPECT_EQ("hudA:100:4455667788:Omaha:Marked for review;hudB:100:4455667788:Omaha:Marked for review;",
              m_notes.calls);
    EXPECT_NE(std::string::npos, log.text().find("Marked hand 4455667788 in database: hudB"));
    EXPECT_EQ(std::string::npos, log.text().find("Unable to Mark Hand for Review"));
}

// Five databases are tried and each leaves its error, in order: "hudNowhere", "hudA", "hudB" and
// two empty names. Equal messages are kept, not merged.
TEST_F(MarkHand, WhenEveryDatabaseFailsTheCollectedErrorsAreShown)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase a(false), b(false);
    configure(a, b);
    m_notes.refuse = "hudA;hudB;";
    WindowUpdater table(1, "Cash", "Cash - A", wxRect(0, 0, 1, 1), wxRect(), 0, 100, 0);
    dbtest::LogCapture log;

    table.ipcMarkHand("42");

    // Observed-hands general database and active database: empty names.
    std::string expected = "\"Unable to Mark Hand for Review\": "
                           "Unable to establish database connection: hudNowhere\n"
                           "Unable to mark hand for review:\n\nHand #42 does not exist in this database\n"
                           "Unable to mark hand for review:\n\nHand #42 does not exist in this database\n"
                           "Unable to establish database connection: \n"
                           "Unable to establish database connection: \n";
    EXPECT_NE(std::string::npos, log.text().find(expected)) << log.text();
}

// Needs no database, because the number is checked before the walk starts; a call that got through
// would show in the fake. The last number uses full-width digits, which count as digits in Unicode
// but are refused here.
TEST_F(MarkHand, AHandNumberThatIsNotDigitsReachesNoDatabase)
{
    WindowUpdater table(1, "Cash", "Cash - A", wxRect(0, 0, 1, 1), wxRect(), 0, 100, 0);
    dbtest::LogCapture log;
    for (const char* number : {"", "12'; DROP TABLE holdem_hand_summary; --", "-5", "1 2", "１２"}) {
        table.ipcMarkHand(wxString::FromUTF8(number));
        EXPECT_EQ("", m_notes.calls) << number;
    }
    EXPECT_NE(std::string::npos, log.text().find("Not a hand number; nothing marked"));
}

// Goes through the real store and real tables. The hand exists in "hudB" alone, so "hudA" has to
// fail and the walk has to carry on.
TEST_F(MarkHand, TheNotesStoreMarksTheHandInTheDatabaseThatHoldsIt)
{
    VLTEST_REQUIRE_PG();
    ASSERT_NE(nullptr, m_storeBefore);
    HudServices::setHandNotes(m_storeBefore);
    vltest::PgTestDatabase a, b;
    // The hand number is larger than 32 bits can hold (4294967295), so a narrowed number would not
    // find the row.
    b.exec("INSERT INTO holdem_hand_summary (id_hand, id_site, id_limit, id_table, hand_no, date_played) "
           "VALUES (7, 100, 1, 1, 4455667788, '2024-03-01 10:00:00');");
    configure(a, b);
    WindowUpdater table(1, "Cash", "Cash - A", wxRect(0, 0, 1, 1), wxRect(), 0, 100, 0);
    HandHistoryDatabase::hand_info hand;
    hand.game = "Holdem";
    hand.hand_xml = "<h/>";
    table.hand(hand);
    dbtest::LogCapture log;

    table.ipcMarkHand("4455667788");

    EXPECT_NE(std::string::npos, log.text().find("Marked hand 4455667788 in database: hudB")) << log.text();
    EXPECT_EQ("0", a.scalar("SELECT count(*) FROM notes"));
    // The note refers to the row id 7, not to the hand number; trim() removes blanks that pad the
    // type.
    EXPECT_EQ("7|HH|Marked for review", b.scalar("SELECT id_x || '|' || trim(enum_type) || '|' || notes FROM notes"));
    EXPECT_EQ("t", b.scalar("SELECT flg_note FROM holdem_hand_summary WHERE id_hand=7"));
}
