// The notes store on real PokerStars hands: every type code keeps its
// target's flag with its notes, a failing flag statement stores nothing,
// dates go to UTC seconds, names with quotes, backslashes and accents find
// their player, and bad input is refused with a clear text.
#include "FreshSettings.h"
#include "ImportedStarsHands.h"
#include "PgSupport.h"
#include "StoredRowsCheck.h"
#include "ZoneGuard.h"

#include "Backup/Aggregation.h"
#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/TextUtil.h"
#include "Notes/Notes.h"
#include "Query/NamedFilters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <time.h>

namespace {

// A local date of the test's zone.
wxDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    // wxDateTime counts months from zero while the tests write them from one, so March is passed
    // as 3 and becomes Month(2).
    return wxDateTime(wxDateTime::wxDateTime_t(d), wxDateTime::Month(mo - 1), y, wxDateTime::wxDateTime_t(h),
                      wxDateTime::wxDateTime_t(mi), wxDateTime::wxDateTime_t(s), wxDateTime::wxDateTime_t(ms));
}

// Ends each text with a bar instead of putting bars between them, so the number of entries shows
// too: no entries give "", one empty text gives "|".
std::string joined(const Array<wxString>& texts)
{
    std::string out;
    for (int i = 0; i < texts.getSize(); ++i)
        out += texts.access(i).utf8_string() + "|";
    return out;
}

// Fixture for tests that share one imported hand database. Because the hands stay from test to
// test and only the notes are cleared, a test that adds players, triggers or changed hand numbers
// has to undo that itself.
class NotesStore : public FreshSettings
{
public:
    // Runs once after the last test of the suite, so the costly import is done for the suite and
    // not for each test.
    static void TearDownTestSuite() { vltest::ImportedStarsHands::release(); }

protected:
    // The base class comes first, then the checks for a server and fixtures, then the database. A
    // fatal failure or a skip in here keeps googletest from running the test body, so the bodies
    // use m_db and m_conn without testing them for null.
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        std::string why;
        m_db = vltest::ImportedStarsHands::get(why);
        ASSERT_NE(nullptr, m_db) << why;
        // The tests compare absolute numbers, such as a count of "0" or a highest id_note of "1",
        // so each has to start without the notes of the one before.
        vltest::ImportedStarsHands::clearNotes();
        m_conn = connection();
        ASSERT_FALSE(m_conn.isNull());
    }
    // Also runs when SetUp stopped early, so it must cope with an m_conn that was never set. The
    // fixture lets go of its own reference before the manager clears its connections.
    void TearDown() override
    {
        m_conn = SmartPointer<Connection>();
        ConnectionManager::inst()->clearConnections(true);
    }

    // The error text is dropped here, so a caller learns of a failure only by testing the result
    // with isNull().
    static SmartPointer<Connection> connection()
    {
        wxString error;
        return ConnectionManager::inst()->getConnection(vltest::ImportedStarsHands::name(), error, true);
    }
    // Reads through m_db and not through m_conn, so that a check does not go through the
    // connection whose work it judges.
    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }
    // bool_or folds the matching rows into one boolean, which comes back as the text "t" or "f".
    // Over no rows it is NULL, so a wrong id does not pass for a cleared flag. The arguments go
    // into the SQL as they are and must be plain names and numbers.
    std::string flagOf(const std::string& table, const std::string& key, const std::string& id)
    {
        return scalar("SELECT bool_or(flg_note) FROM " + table + " WHERE " + key + "=" + id);
    }
    // The counterpart of flagOf: "0" here shows that the flag statement was limited to its target
    // and did not mark the whole table.
    std::string othersFlagged(const std::string& table, const std::string& key, const std::string& id)
    {
        return scalar("SELECT count(*) FROM " + table + " WHERE flg_note AND " + key + "<>" + id);
    }

    // Not owned by the fixture: it points to the shared database that TearDownTestSuite releases,
    // and stays null if SetUp stops before fetching it.
    vltest::PgTestDatabase* m_db = nullptr;
    SmartPointer<Connection> m_conn;
};

// One kind of target and the typed operations that reach it.
struct Kind
{
    // The code expected in enum_type, with the table and key column where the flag of the target
    // is looked up.
    const char* type;
    const char* table;
    const char* key;
    // The target of the first row (id, site, number or name).
    std::string pick;
    // The target is bound inside each function, so the test loop passes only date, text and error
    // and can treat a player, a hand and a session alike.
    std::function<bool(const wxDateTime&, const wxString&, wxString&)> add;
    // Takes the old text before the new one: a note is picked out by its date and its present
    // text, not by a number.
    std::function<bool(const wxDateTime&, const wxString&, const wxString&, wxString&)> change;
    std::function<bool(const wxDateTime&, const wxString&, wxString&)> remove;
    std::function<bool(Array<wxString>&, Array<wxDateTime>&, wxString&)> get;
};

// Builds a table of nine targets and then takes each through the same life: add two notes, change
// one, list, remove both. The flag is read at each stage where it should hold or turn.
TEST_F(NotesStore, EveryTypeCodeKeepsItsTargetsFlagWithItsNotes)
{
    // The lambdas below capture by value but name notes by reference, since a plain [=] would copy
    // the Notes object itself.
    Notes& notes = *Notes::inst();
    SmartPointer<Connection> c = m_conn;
    std::vector<Kind> kinds;
    // Looks up the site and name of the player and reaches him by those, while the checks use the
    // id. The name is put in upper case so that the lookup has to ignore case.
    auto player = [&](const char* type, const char* table, const char* key, const std::string& id) {
        const std::string site = scalar("SELECT id_site FROM player WHERE id_player=" + id);
        const wxString name = wxString::FromUTF8(scalar("SELECT upper(player_name) FROM player WHERE id_player=" + id));
        const int s = std::stoi(site);
        // Site and name are locals of this helper and are gone when the loop runs, which is why
        // the stored functions must hold copies of them.
        kinds.push_back({type, table, key, id,
                         [=, &notes](const wxDateTime& d, const wxString& t, wxString& e) {
                             return notes.addPlayerNote(c, s, name, d, t, e);
                         },
                         [=, &notes](const wxDateTime& d, const wxString& o, const wxString& n, wxString& e) {
                             return notes.changePlayerNote(c, s, name, d, o, n, e);
                         },
                         [=, &notes](const wxDateTime& d, const wxString& t, wxString& e) {
                             return notes.removePlayerNote(c, s, name, d, t, e);
                         },
                         [=, &notes](Array<wxString>& n, Array<wxDateTime>& d, wxString& e) {
                             return notes.getPlayerNotes(c, s, name, n, d, e);
                         }});
    };
    // Passes only the game, never whether the hand is a cash or a tournament hand: HH and THH are
    // both called with "Holdem", so the store has to tell them apart by where the hand is found.
    auto hand = [&](const char* type, const char* table, const char* game) {
        const std::string id = scalar(std::string("SELECT min(id_hand) FROM ") + table);
        // A fatal assertion inside a lambda leaves only the lambda. The test itself goes on until
        // the count of kinds below finds one missing.
        ASSERT_FALSE(id.empty()) << "no hand in " << table;
        const int s = std::stoi(scalar(std::string("SELECT id_site FROM ") + table + " WHERE id_hand=" + id));
        const wxString no = wxString::FromUTF8(scalar(std::string("SELECT hand_no FROM ") + table + " WHERE id_hand=" + id));
        const wxString g = game;
        kinds.push_back({type, table, "id_hand", id,
                         [=, &notes](const wxDateTime& d, const wxString& t, wxString& e) {
                             return notes.addHandNote(c, s, no, g, d, t, e);
                         },
                         [=, &notes](const wxDateTime& d, const wxString& o, const wxString& n, wxString& e) {
                             return notes.changeHandNote(c, s, no, g, d, o, n, e);
                         },
                         [=, &notes](const wxDateTime& d, const wxString& t, wxString& e) {
                             return notes.removeHandNote(c, s, no, g, d, t, e);
                         },
                         [=, &notes](Array<wxString>& n, Array<wxDateTime>& d, wxString& e) {
                             return notes.getHandNotes(c, s, no, g, n, d, e);
                         }});
    };
    // Sessions and tournaments are both named by a number and a game, so one helper serves both
    // and the flag picks the family of calls.
    auto byId = [&](const char* type, const char* table, const char* key, const char* game, bool tourney) {
        const std::string id = scalar(std::string("SELECT min(") + key + ") FROM " + table);
        ASSERT_FALSE(id.empty()) << "no row in " << table;
        const int n = std::stoi(id);
        const wxString g = game;
        kinds.push_back(
            {type, table, key, id,
             [=, &notes](const wxDateTime& d, const wxString& t, wxString& e) {
                 return tourney ? notes.addTourneyNote(c, n, g, d, t, e) : notes.addSessionNote(c, n, g, d, t, e);
             },
             [=, &notes](const wxDateTime& d, const wxString& o, const wxString& nw, wxString& e) {
                 return tourney ? notes.changeTourneyNote(c, n, g, d, o, nw, e)
                                : notes.changeSessionNote(c, n, g, d, o, nw, e);
             },
             [=, &notes](const wxDateTime& d, const wxString& t, wxString& e) {
                 return tourney ? notes.removeTourneyNote(c, n, g, d, t, e) : notes.removeSessionNote(c, n, g, d, t, e);
             },
             [=, &notes](Array<wxString>& nt, Array<wxDateTime>& d, wxString& e) {
                 return tourney ? notes.getTourneyNotes(c, n, g, nt, d, e) : notes.getSessionNotes(c, n, g, nt, d, e);
             }});
    };
    // The player by site and name (given in upper case), and by id.
    player("P", "player", "id_player", scalar("SELECT min(id_player) FROM player WHERE id_player > 0"));
    hand("HH", "holdem_hand_summary", "Holdem");
    hand("OH", "omaha_hand_summary", "Omaha");
    hand("THH", "tourney_holdem_hand_summary", "Holdem");
    hand("TOH", "tourney_omaha_hand_summary", "Omaha");
    byId("HS", "holdem_table_session_summary", "id_session", "Holdem", false);
    byId("OS", "omaha_table_session_summary", "id_session", "Omaha", false);
    byId("THS", "tourney_holdem_summary", "id_tourney", "Holdem", true);
    byId("TOS", "tourney_omaha_summary", "id_tourney", "Omaha", true);
    // Stops the test if a helper above gave up early; otherwise a kind without rows would drop out
    // of the loop unnoticed.
    ASSERT_EQ(9u, kinds.size());

    // Five minutes apart, so the two notes of a target differ in date as well as in text.
    const wxDateTime first = local(2024, 3, 1, 10, 0, 0), second = local(2024, 3, 1, 10, 5, 0);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.type);
        wxString error;
        // Single and double quotes in one text: the single one would end an SQL literal early if
        // it were not escaped.
        ASSERT_TRUE(k.add(first, "It's \"first\"", error)) << error;
        // Each kind starts on an empty table: its first note is number 1.
        const std::string stored = "1";
        EXPECT_EQ(stored, scalar("SELECT max(id_note) FROM notes"));
        EXPECT_EQ("t", flagOf(k.table, k.key, k.pick));
        EXPECT_EQ("0", othersFlagged(k.table, k.key, k.pick));
        // Checks target, code and date in one string. The hour is the same as the local one given
        // above, which holds while the zone of the test equals UTC; the shift between zones has
        // its own test below. trim removes any padding of the code.
        EXPECT_EQ(k.pick + "|" + k.type + "|2024-03-01 10:00:00",
                  scalar("SELECT id_x || '|' || trim(enum_type) || '|' || date_note FROM notes WHERE id_note=" + stored));
        ASSERT_TRUE(k.add(second, "second", error)) << error;
        EXPECT_EQ("2", scalar("SELECT max(id_note) FROM notes"));
        // Keeps the date and replaces the text, so the later removal has to name "first, changed".
        ASSERT_TRUE(k.change(first, "It's \"first\"", "first, changed", error)) << error;

        Array<wxString> texts;
        // The arrays start with one entry each to show that the call appends and does not clear.
        // That makes three entries in the end, with the second note at index 2.
        texts.append("before");
        Array<wxDateTime> dates;
        dates.append(wxDateTime::Now());
        ASSERT_TRUE(k.get(texts, dates, error)) << error;
        EXPECT_EQ("before|first, changed|second|", joined(texts));
        ASSERT_EQ(3, dates.getSize());
        EXPECT_EQ("2024/03/01 10:05:00", dates.access(2).Format("%Y/%m/%d %H:%M:%S"));

        // One note left keeps the flag; the last one clears it.
        ASSERT_TRUE(k.remove(second, "second", error)) << error;
        EXPECT_EQ("t", flagOf(k.table, k.key, k.pick));
        ASSERT_TRUE(k.remove(first, "first, changed", error)) << error;
        EXPECT_EQ("f", flagOf(k.table, k.key, k.pick));
        // Leaves the table without notes of this kind, which the next round relies on when it
        // expects its first note to be number 1.
        EXPECT_EQ("0", scalar("SELECT count(*) FROM notes WHERE enum_type='" + std::string(k.type) + "'"));
        // Removing what is not there is no failure.
        EXPECT_TRUE(k.remove(first, "never stored", error)) << error;
    }
}

// Adding or removing a note takes two writes, the note row and the flag of its target, and they
// have to succeed or fail together. Triggers make one of them fail, and the test then looks for
// traces of the other.
TEST_F(NotesStore, AFlagStatementThatFailsLeavesTheNotesAsTheyWere)
{
    const std::string id = scalar("SELECT min(id_player) FROM player WHERE id_player > 0");
    const int site = std::stoi(scalar("SELECT id_site FROM player WHERE id_player=" + id));
    const wxString name = wxString::FromUTF8(scalar("SELECT player_name FROM player WHERE id_player=" + id));
    // The function is created once and stays, while the trigger that calls it is dropped and made
    // again to switch the refusal off and on.
    m_db->exec("CREATE FUNCTION vl_refuse() RETURNS trigger AS $$BEGIN RAISE EXCEPTION 'flag refused'; END$$ "
               "LANGUAGE plpgsql;");
    const wxDateTime when = local(2024, 3, 1, 10, 0, 0);
    wxString error;
    // A row trigger fires only when the update really reaches a row, so the refusal also shows
    // that the flag statement found the player.
    m_db->exec("CREATE TRIGGER vl_refuse BEFORE UPDATE ON player FOR EACH ROW EXECUTE FUNCTION vl_refuse();");
    EXPECT_FALSE(Notes::inst()->addPlayerNote(m_conn, site, name, when, "refused", error));
    // The text raised by the server has to come through to the caller, not just a general failure.
    EXPECT_NE(wxNOT_FOUND, error.Find("flag refused")) << error;
    EXPECT_EQ("0", scalar("SELECT count(*) FROM notes"));

    // The refusal is lifted for one call so that a flagged note exists, then restored so that the
    // removal fails while clearing the flag.
    m_db->exec("DROP TRIGGER vl_refuse ON player;");
    ASSERT_TRUE(Notes::inst()->addPlayerNote(m_conn, site, name, when, "kept", error)) << error;
    m_db->exec("CREATE TRIGGER vl_refuse BEFORE UPDATE ON player FOR EACH ROW EXECUTE FUNCTION vl_refuse();");
    // Emptied so that "flag refused" found below can come only from the removal and not from the
    // earlier call.
    error.clear();
    EXPECT_FALSE(Notes::inst()->removePlayerNote(m_conn, site, name, when, "kept", error));
    EXPECT_NE(wxNOT_FOUND, error.Find("flag refused")) << error;
    // The deletion has been rolled back with the failed update: the note is still there and the
    // flag still matches it.
    EXPECT_EQ("1", scalar("SELECT count(*) FROM notes"));
    EXPECT_EQ("t", flagOf("player", "id_player", id));
    // The database outlives the test, so both must go. The trigger is dropped first, as PostgreSQL
    // will not drop a function that a trigger still uses.
    m_db->exec("DROP TRIGGER vl_refuse ON player; DROP FUNCTION vl_refuse();");

    // The session ending in the middle of the transaction (as when the
    // server restarts) stores nothing either, and the connection serves the
    // next call.
    m_db->exec("CREATE FUNCTION vl_end() RETURNS trigger AS $$BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
               "RETURN NEW; END$$ LANGUAGE plpgsql;"
               "CREATE TRIGGER vl_end BEFORE INSERT ON notes FOR EACH ROW EXECUTE FUNCTION vl_end();");
    error.clear();
    // The trigger ends the very session that runs the insert, which is the one of m_conn. The
    // commands sent through m_db go on working.
    EXPECT_FALSE(Notes::inst()->addPlayerNote(m_conn, site, name, local(2024, 3, 2, 9, 0, 0), "lost", error));
    EXPECT_NE(wxNOT_FOUND, error.Find("Connection Lost")) << error;
    m_db->exec("DROP TRIGGER vl_end ON notes; DROP FUNCTION vl_end();");
    // The one row is "kept" from above; "lost" went with its transaction.
    EXPECT_EQ("1", scalar("SELECT count(*) FROM notes"));
    Array<wxString> texts;
    Array<wxDateTime> dates;
    // Uses the same m_conn whose session was just ended, without asking the manager for another.
    ASSERT_TRUE(Notes::inst()->getPlayerNotes(m_conn, site, name, texts, dates, error)) << error;
    EXPECT_EQ("kept|", joined(texts));
}

TEST_F(NotesStore, ANoteTakesTheUtcSecondOfItsLocalMoment)
{
    // Five hours behind UTC, no summer time.
    ZoneGuard zone("EST5");
    const std::string id = scalar("SELECT min(id_session) FROM holdem_table_session_summary");
    const int session = std::stoi(id);
    wxString error;
    // Noon and 750 milliseconds in a zone five hours behind UTC: 12 + 5 gives 17:00:00, and the
    // fraction is dropped, not rounded up to 17:00:01.
    ASSERT_TRUE(Notes::inst()->addSessionNote(m_conn, session, "Holdem", local(2024, 6, 1, 12, 0, 0, 750), "noon",
                                              error))
        << error;
    EXPECT_EQ("2024-06-01 17:00:00", scalar("SELECT date_note FROM notes"));
    // The date is given without the milliseconds this time and still has to find the note, so
    // notes are matched by whole seconds.
    ASSERT_TRUE(Notes::inst()->changeSessionNote(m_conn, session, "Holdem", local(2024, 6, 1, 12, 0, 0), "noon",
                                                 "changed", error))
        << error;
    EXPECT_EQ("changed", scalar("SELECT notes FROM notes"));
    // The stored text read back names the same moment.
    const wxDateTime back = Notes::fromStoredDateText("2024-06-01 17:00:00");
    // The way back: 17:00:00 UTC less five hours is noon local time.
    EXPECT_EQ("2024/06/01 12:00:00", back.Format("%Y/%m/%d %H:%M:%S"));
    // Removing with the date read back closes the circle: a date taken from a listing can be used
    // to name the same note again.
    ASSERT_TRUE(Notes::inst()->removeSessionNote(m_conn, session, "Holdem", back, "changed", error)) << error;
    EXPECT_EQ("0", scalar("SELECT count(*) FROM notes"));
    EXPECT_EQ("f", flagOf("holdem_table_session_summary", "id_session", id));
}

TEST_F(NotesStore, NamesWithQuotesBackslashesAndAccentsFindTheirPlayer)
{
    const std::string site = scalar("SELECT min(id_site) FROM player WHERE id_player > 0");
    const int s = std::stoi(site);
    // Players as the hand writer stores them: the search key in lower case.
    const char* const names[] = {"O'Br\\ien", "Zoë Ünal", "a{2}b"};
    // Ids 900001 to 900003. The third name would match "aab" but not itself if it were read as a
    // regular expression, so finding it needs a plain comparison.
    for (int i = 0; i < 3; ++i) {
        const wxString name = wxString::FromUTF8(names[i]);
        m_db->exec(wxString::Format("INSERT INTO player (id_player, id_site, player_name, player_name_search, "
                                    "id_player_alias) VALUES (%d, %s, ",
                                    900001 + i, site)
                       .utf8_string() +
                   PostgresConnection::quoteLiteral(name).utf8_string() + ", " +
                   PostgresConnection::quoteLiteral(vlxLower(name)).utf8_string() + ", 0);");
    }
    // A second loop, so that all three players are present during each search and a match on the
    // wrong one would show in id_x.
    for (int i = 0; i < 3; ++i) {
        const wxString name = wxString::FromUTF8(names[i]);
        const std::string id = std::to_string(900001 + i);
        SCOPED_TRACE(names[i]);
        // Given in another case.
        const wxString asTyped = name.Upper();
        const wxDateTime when = local(2024, 1, 2, 3, 4, 5);
        wxString error;
        ASSERT_TRUE(Notes::inst()->addPlayerNote(m_conn, s, asTyped, when, name + " can't", error)) << error;
        // The doubled quote is SQL for a single one. One row at most can match, because each round
        // removes its note before the next begins.
        EXPECT_EQ(id, scalar("SELECT id_x FROM notes WHERE notes.notes LIKE '%can''t'"));
        EXPECT_EQ("t", flagOf("player", "id_player", id));
        // The note was added under the upper-case name and is changed under the original spelling,
        // so both must lead to the same player. The new text brings in a line break and a
        // backslash.
        ASSERT_TRUE(Notes::inst()->changePlayerNote(m_conn, s, name, when, name + " can't", "line\none\\two", error))
            << error;
        // Two lists for the two ways to ask, by site and name and by id, which must give the same
        // note.
        Array<wxString> byName, byId;
        Array<wxDateTime> dates;
        ASSERT_TRUE(Notes::inst()->getPlayerNotes(m_conn, s, asTyped, byName, dates, error)) << error;
        ASSERT_TRUE(Notes::inst()->getPlayerNotes(m_conn, 900001 + i, byId, dates, error)) << error;
        EXPECT_EQ("line\none\\two|", joined(byName));
        EXPECT_EQ("line\none\\two|", joined(byId));
        ASSERT_TRUE(Notes::inst()->removePlayerNote(m_conn, s, name, when, "line\none\\two", error)) << error;
        EXPECT_EQ("f", flagOf("player", "id_player", id));
    }
    // Takes out the inserted players, since later tests work on the same database.
    m_db->exec("DELETE FROM player WHERE id_player > 900000;");
}

// The program's connections write in the client encoding they ask for,
// whatever PGCLIENTENCODING the environment holds: with SJIS there (whose
// reading of UTF-8 bytes fails or changes them) a note and a named filter of
// accented text are stored as their UTF-8 bytes.
TEST_F(NotesStore, NotesAndFiltersOfAccentedTextAreStoredWhateverTheEnvironmentsClientEncoding)
{
    // libpq reads this variable when a connection opens, so it is set first and the connection
    // made in SetUp is then thrown away. Otherwise the writes below would go through a connection
    // that never saw it.
    setenv("PGCLIENTENCODING", "SJIS", 1);
    m_conn = SmartPointer<Connection>();
    ConnectionManager::inst()->clearConnections(true);
    m_conn = connection();
    ASSERT_FALSE(m_conn.isNull());
    const std::string id = scalar("SELECT min(id_player) FROM player WHERE id_player > 0 AND player_name <> ''");
    const wxString note = wxString::FromUTF8("Zoë ♠ «çà» €");
    wxString error;
    // This check and the next do not end the test on failure, so the run still gets to the line
    // that unsets the variable for later tests.
    EXPECT_TRUE(Notes::inst()->addNote(m_conn, wxString::FromUTF8(id), "P", local(2024, 1, 2, 3, 4, 5), note, error))
        << error;
    Array<wxString> names;
    EXPECT_TRUE(NamedFilters(vltest::ImportedStarsHands::name(), "holdem-cash")
                    .save(wxString::FromUTF8("Pöts ♣"), wxString::FromUTF8("BEG\tÜber\t"), names, error))
        << error;
    // Connections opened under the changed environment are dropped, so that none is handed on once
    // the variable is gone.
    m_conn = SmartPointer<Connection>();
    ConnectionManager::inst()->clearConnections(true);
    unsetenv("PGCLIENTENCODING");
    // Two lower-case digits a byte, the form that encode(..., 'hex') gives: "Z" becomes 5a and
    // "ë", two bytes in UTF-8, becomes c3ab.
    const auto hex = [](const wxString& text) {
        std::string out;
        for (unsigned char c : text.utf8_string())
            out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
        return out;
    };
    // Comparing hex keeps the client encoding out of the way back, as the result is plain ASCII.
    // The cast to bytea reads a backslash as an escape, so the texts of this test hold none.
    EXPECT_EQ(hex(note), scalar("SELECT encode(notes::bytea, 'hex') FROM notes WHERE id_x = " + id));
    // The name under which a filter is stored: "filters-", the kind given to NamedFilters, a colon
    // and the name of the filter.
    const wxString key = wxString::FromUTF8("filters-holdem-cash:Pöts ♣");
    EXPECT_EQ(hex(wxString::FromUTF8("BEG\tÜber\t")),
              scalar("SELECT encode(setting_value::bytea, 'hex') FROM settings WHERE setting_name = " +
                     PostgresConnection::quoteLiteral(key).utf8_string()));
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(NotesStore, HandTypesComeFromWhereTheHandIsStored)
{
    struct Case
    {
        const char* table; // where the number is taken from ("" for none)
        // Used only when no table is given; otherwise the number is read from that table.
        const char* number;
        const char* game;
        // An empty type means that no hand is found. The call then returns an empty string and
        // sets the error.
        const char* type;
    } cases[] = {
        {"holdem_hand_summary", "", "Holdem", "HH"},
        {"tourney_holdem_hand_summary", "", "Holdem", "THH"},
        {"omaha_hand_summary", "", "Omaha", "OH"},
        {"tourney_omaha_hand_summary", "", "Omaha", "TOH"},
        {"", "123", "Holdem", ""},
        {"", "12a", "Holdem", ""},
        {"", "1 OR true", "Omaha", ""},
        {"", "", "Holdem", ""},
    };
    for (const Case& c : cases) {
        wxString number = c.number;
        int site = 100;
        if (*c.table) {
            number = wxString::FromUTF8(scalar(std::string("SELECT hand_no FROM ") + c.table + " LIMIT 1"));
            site = std::stoi(scalar(std::string("SELECT id_site FROM ") + c.table + " LIMIT 1"));
        }
        SCOPED_TRACE(std::string(c.table) + " " + number.utf8_string());
        wxString error;
        EXPECT_EQ(c.type, Notes::inst()->getHandType(m_conn, site, number, c.game, error));
        // An absent number, "12a", "1 OR true" and an empty one all get the same answer, so text
        // that is no number counts as a hand that does not exist.
        if (!*c.type) {
            EXPECT_EQ("Hand #" + number + " does not exist in this database", error);
            // A note on it is refused with the same text.
            error.clear();
            EXPECT_FALSE(Notes::inst()->addHandNote(m_conn, site, number, c.game, wxDateTime::Now(), "x", error));
            EXPECT_EQ("Hand #" + number + " does not exist in this database", error);
        }
        // The find key of every hand type finds the hand, or nothing.
        for (const char* type : {"HH", "THH", "OH", "TOH", "H"}) {
            // The key is itself a query, so it is run as a subquery and its rows are counted. Rows
            // made up of NULL are left out and do not pass for a hand.
            const wxString key = Notes::getHandFindKey(site, number, type);
            const std::string found = scalar("SELECT count(*) FROM (" + key.utf8_string() + ") k WHERE k IS NOT NULL");
            // Only the key of the type where the hand is stored may find it: for the HH case that
            // is 1 for "HH" and 0 for the other four. "H" is the type of no case and always
            // expects 0, as do all keys when the hand does not exist.
            EXPECT_EQ(std::string(type) == c.type ? "1" : "0", found) << type << ": " << key;
        }
    }
    EXPECT_EQ("0", scalar("SELECT count(*) FROM notes"));
}

// A hand note merged from a notes file is stored as the store stores it:
// the same target, type code, id and date, and the same hand flagged, for
// each kind of hand and for a number held both as a cash and as a
// tournament hand of the site.
TEST_F(NotesStore, AMergedHandNoteIsTheRowTheStoreWrites)
{
    // Ordered by id_hand like the lookup in the loop, so the case with the shared number works on
    // this very cash hand.
    const std::string cashNumber = scalar("SELECT hand_no FROM holdem_hand_summary ORDER BY id_hand LIMIT 1");
    // A tournament hand of the same site as the cash hand. It has to be the same site, since
    // number and site together name a hand.
    const std::string twin = scalar("SELECT id_hand FROM tourney_holdem_hand_summary WHERE id_site = (SELECT id_site "
                                    "FROM holdem_hand_summary WHERE hand_no = " + cashNumber + " LIMIT 1) ORDER BY "
                                    "id_hand LIMIT 1");
    ASSERT_FALSE(twin.empty());
    // Kept so that the number can be put back after the last case.
    const std::string twinNumber = scalar("SELECT hand_no FROM tourney_holdem_hand_summary WHERE id_hand = " + twin);
    const char* const tables[] = {"holdem_hand_summary", "tourney_holdem_hand_summary", "omaha_hand_summary",
                                  "tourney_omaha_hand_summary"};
    // The notes and the flagged hands, as one text.
    const auto stored = [&] {
        // The ORDER BY inside the aggregate fixes the sequence, so two equal states always give
        // equal texts.
        std::string text = scalar("SELECT string_agg(id_note || '|' || id_x || '|' || enum_type || '|' || date_note || "
                                  "'|' || notes, '#' ORDER BY id_note) FROM notes");
        // Covers all four tables and not just the one of the case, so a flag set on the wrong
        // hand, such as the tournament twin, shows up as a difference.
        for (const char* table : tables)
            text += std::string(" ") + table + ":" +
                    scalar(std::string("SELECT string_agg(id_hand::text, ',' ORDER BY id_hand) FROM ") + table +
                           " WHERE flg_note");
        return text;
    };
    struct Case
    {
        const char* what;
        const char* table; // where the hand is taken from
        const char* game;
        bool twinned;      // its number given to a tournament hand as well
    } cases[] = {
        {"a cash hand", "holdem_hand_summary", "Holdem", false},
        {"a tournament hand", "tourney_holdem_hand_summary", "Holdem", false},
        {"an Omaha cash hand", "omaha_hand_summary", "Omaha", false},
        {"an Omaha tournament hand", "tourney_omaha_hand_summary", "Omaha", false},
        {"a number held as both", "holdem_hand_summary", "Holdem", true},
    };
    vltest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.twinned)
            m_db->exec("UPDATE tourney_holdem_hand_summary SET hand_no = " + cashNumber + " WHERE id_hand = " + twin);
        // Number and site are read in one query so that both come from the same row, then split at
        // the bar: "123|100" gives hand 123 on site 100.
        const std::string hand =
            scalar(std::string("SELECT hand_no || '|' || id_site FROM ") + c.table + " ORDER BY id_hand LIMIT 1");
        const wxString number = wxString::FromUTF8(hand.substr(0, hand.find('|')));
        const int site = std::stoi(hand.substr(hand.find('|') + 1));
        vltest::ImportedStarsHands::clearNotes();
        wxString error;
        // First the store writes the note; its result is the yardstick for the merge.
        ASSERT_TRUE(Notes::inst()->addHandNote(m_conn, site, number, c.game, local(2024, 3, 4, 5, 6, 7), "seen",
                                               error))
            << error;
        const std::string byTheStore = stored();
        // Type and date go into the file as the store wrote them, so the merge starts from the
        // same values.
        const std::string type = scalar("SELECT trim(enum_type) FROM notes");
        const std::string date = scalar("SELECT to_char(date_note, 'YYYY-MM-DD HH24:MI:SS') FROM notes");
        // The merge has to begin with no notes, because the compared text includes id_note.
        vltest::ImportedStarsHands::clearNotes();
        const std::string file = dir.file("notes.xml");
        // The type is padded to three characters, "HH" to "HH " while "THH" stays. The subtraction
        // is unsigned, so a code longer than three characters would not fit here.
        vltest::writeFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<VL_PLAYER_NOTES Version=\"1.0\" "
                                "VL3Version=\"3, 15, 0, 0\">\n<DB>Stars\n<NOTE type=\"" + type +
                                    std::string(3 - type.size(), ' ') + "\" id=\"" + number.utf8_string() +
                                    "\" site_id=\"" + std::to_string(site) + "\" date_note=\"" + date +
                                    "\">seen</NOTE>\n</DB>\n</VL_PLAYER_NOTES>");
        Aggregation::Progress progress;
        // Does nothing but has to be set: calling an empty std::function throws.
        progress.report = [](const wxString&) {};
        wxString why;
        EXPECT_TRUE(Aggregation::mergeNotes(vltest::ImportedStarsHands::name(), wxString::FromUTF8(file), progress,
                                            &why))
            << why;
        EXPECT_EQ(byTheStore, stored());
        // Gives the tournament hand its own number again, for the sake of later tests. The merge
        // is checked without ending the test, so a failed merge still gets here.
        if (c.twinned)
            m_db->exec("UPDATE tourney_holdem_hand_summary SET hand_no = " + twinNumber + " WHERE id_hand = " + twin);
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(NotesStore, BadInputIsRefusedWithAClearTextAndStoresNothing)
{
    Notes& n = *Notes::inst();
    SmartPointer<Connection> none;
    Array<wxString> texts;
    Array<wxDateTime> dates;
    const wxDateTime now = wxDateTime::Now();
    struct Case
    {
        // True means that the call went through. getHandType returns a text instead, so its cases
        // turn "not empty" into true to fit the same check.
        std::function<bool(wxString&)> call;
        const char* error;
    } cases[] = {
        {[&](wxString& e) { return n.addNote(none, "1", "P", now, "x", e); }, "Cannot add a note with a null connection"},
        {[&](wxString& e) { return n.changeNote(none, "1", "P", now, "x", "y", e); },
         "Cannot change a note with a null connection"},
        {[&](wxString& e) { return n.removeNote(none, "1", "P", now, "x", e); },
         "Cannot remove a note with a null connection"},
        {[&](wxString& e) { return n.getNotes(none, "1", "P", texts, dates, e); },
         "Cannot get notes with a null connection"},
        {[&](wxString& e) { return !n.getHandType(none, 100, "1", "Holdem", e).empty(); },
         "Cannot get hand type with a null connection"},
        {[&](wxString& e) { return n.addPlayerNote(m_conn, 100, "Nobody Of That Name", now, "x", e); },
         "Player Nobody Of That Name does not exist in this database"},
        {[&](wxString& e) { return n.addSessionNote(m_conn, 987654, "Holdem", now, "x", e); },
         "Session 987654 does not exist in this database"},
        {[&](wxString& e) { return n.addTourneyNote(m_conn, 987654, "Omaha", now, "x", e); },
         "Tournament 987654 does not exist in this database"},
        {[&](wxString& e) { return n.addNote(m_conn, "1", "H", now, "x", e); }, "Unknown note type 'H'"},
        {[&](wxString& e) { return n.addNote(m_conn, "1", "P'); DELETE FROM notes; --", now, "x", e); },
         "Unknown note type 'P'); DELETE FROM notes; --'"},
        {[&](wxString& e) { return n.addSessionNote(m_conn, 1, "Holdem", wxDateTime(), "x", e); },
         "The note has no valid date"},
        {[&](wxString& e) { return !n.getHandType(m_conn, 100, "1", "holdem_hand_summary;--", e).empty(); },
         "Unknown game 'holdem_hand_summary;--'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        wxString error;
        EXPECT_FALSE(c.call(error));
        // The whole text is compared, including the rejected value that several of the messages
        // repeat.
        EXPECT_EQ(c.error, error);
    }
    EXPECT_EQ("0", scalar("SELECT count(*) FROM notes"));
    // The refused getNotes call must not have put anything into the list of the caller.
    EXPECT_EQ(0, texts.getSize());
}

TEST_F(NotesStore, LongNotesAndRepeatedOnesRoundTrip)
{
    const std::string id = scalar("SELECT min(id_tourney) FROM tourney_holdem_summary");
    const int tourney = std::stoi(id);
    wxString big;
    // 65536 rounds of 16 characters make 1,048,576, just over the million asked for below. The
    // line breaks have to survive as well.
    for (int i = 0; i < 1 << 16; ++i)
        big += "0123456789abcde\n";
    ASSERT_GE(big.length(), 1000000u);
    const wxDateTime when = local(2024, 5, 5, 5, 5, 5);
    wxString error;
    ASSERT_TRUE(Notes::inst()->addTourneyNote(m_conn, tourney, "Holdem", when, big, error)) << error;
    // The same second and text twice: listed once, removed together.
    ASSERT_TRUE(Notes::inst()->addTourneyNote(m_conn, tourney, "Holdem", when, "twice", error)) << error;
    ASSERT_TRUE(Notes::inst()->addTourneyNote(m_conn, tourney, "Holdem", when, "twice", error)) << error;
    Array<wxString> texts;
    Array<wxDateTime> dates;
    ASSERT_TRUE(Notes::inst()->getTourneyNotes(m_conn, tourney, "Holdem", texts, dates, error)) << error;
    // Three rows are stored but two texts listed: the big one, and "twice" once.
    ASSERT_EQ(2, texts.getSize());
    // All notes carry the same second, so the test does not rely on their order.
    EXPECT_TRUE(texts.access(0) == big || texts.access(1) == big);
    // One call deletes both rows with this date and text, which leaves one of three. The big note
    // then still holds the flag.
    ASSERT_TRUE(Notes::inst()->removeTourneyNote(m_conn, tourney, "Holdem", when, "twice", error)) << error;
    EXPECT_EQ("1", scalar("SELECT count(*) FROM notes"));
    EXPECT_EQ("t", flagOf("tourney_holdem_summary", "id_tourney", id));
}

TEST_F(NotesStore, TwoConnectionsAddingAtOnceLoseNoNote)
{
    const std::string id = scalar("SELECT min(id_player) FROM player WHERE id_player > 0");
    const int playerId = std::stoi(id);
    const int site = std::stoi(scalar("SELECT id_site FROM player WHERE id_player=" + id));
    const wxString name = wxString::FromUTF8(scalar("SELECT player_name FROM player WHERE id_player=" + id));
    // One text per thread, each written only by its own thread and read after both joins, so no
    // lock is needed. The threads collect failures here and leave the assertions to the main
    // thread.
    std::string failures[2];
    auto writer = [&](int w) {
        // Fetched inside the thread, so that the two writers do not share the m_conn of the
        // fixture.
        SmartPointer<Connection> own = connection();
        // Two writers of 25 notes, with texts from "0-0" to "1-24". No two are alike, so notes of
        // the same second are not folded together in the listing.
        for (int i = 0; i < 25; ++i) {
            wxString error;
            if (!Notes::inst()->addPlayerNote(own, site, name, wxDateTime::Now(), wxString::Format("%d-%d", w, i),
                                              error))
                failures[w] += error.utf8_string() + ";";
        }
    };
    std::thread a(writer, 0), b(writer, 1);
    a.join();
    b.join();
    EXPECT_EQ("", failures[0]);
    EXPECT_EQ("", failures[1]);
    // Counting distinct texts shows that each of the 50 notes arrived; a plain count could hide a
    // lost note behind a doubled one.
    EXPECT_EQ("50", scalar("SELECT count(DISTINCT notes) FROM notes WHERE id_x=" + id));
    Array<wxString> texts;
    Array<wxDateTime> dates;
    wxString error;
    ASSERT_TRUE(Notes::inst()->getPlayerNotes(m_conn, playerId, texts, dates, error)) << error;
    // The listing has to agree with the table, here asked by player id although the notes were
    // added by site and name.
    EXPECT_EQ(50, texts.getSize());
    EXPECT_EQ("t", flagOf("player", "id_player", id));
}

} // namespace
