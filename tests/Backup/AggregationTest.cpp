// The merges of aggregated notes and filters into a database: files as the
// backup writes them and as older versions wrote them (names not escaped),
// the filter lists, and the notes the merge must skip or find.
#include "PgSupport.h"

#include "FreshSettings.h"
#include "StoredRowsCheck.h"

#include "Backup/Aggregation.h"
#include "Database/ConnectionManager.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <malloc.h>
#include <unistd.h>

namespace {

// Gives each test a PostgreSQL database of its own, a temporary folder and a log of the progress
// text. A test fills m_db with SQL, writes a file into m_dir, runs a merge against the connection
// name "Target", then compares both m_log and the rows read back through m_db. The merges reach
// the database through ConnectionManager while m_db queries it directly, so what is checked is
// what was stored, not what the merge reported.
class AggregationTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        // Stands ahead of everything that needs the server, the creation of the database included.
        VLTEST_REQUIRE_PG();
        FreshSettings::SetUp();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        // The merges take the configured name "Target", while m_db->name() is the name on the
        // server; this ties the two together.
        dbtest::addDatabase("Target", m_db->name());
        // Appends, so the texts of successive calls run together in m_log; a test that compares a
        // second call's text clears it first.
        m_progress.report = [this](const wxString& text) { m_log += text; };
    }
    // Runs before the fixture's members are destroyed, so the connections the merges opened are
    // closed while m_db still exists. PostgreSQL refuses a plain DROP DATABASE while other
    // sessions are connected.
    void TearDown() override { ConnectionManager::inst()->clearConnections(true); }

    // Reads one row of settings. The inner SELECT yields NULL when the name is absent and coalesce
    // turns that into "(none)", so a missing setting differs from one holding an empty text. The
    // name goes into the SQL literal as it is and must therefore hold no single quote.
    std::string setting(const std::string& name)
    {
        return m_db->scalar("SELECT coalesce((SELECT setting_value FROM settings WHERE setting_name='" + name +
                            "'), '(none)')");
    }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    vltest::TempDir m_dir;
    Aggregation::Progress m_progress;
    wxString m_log;
};

// The opening of a filters file up to the inside of its DB element; a test appends the FILTER
// elements and the closing tags, or leaves the latter out to get a broken file. The text "old"
// after <DB> is not the merge's target, which is the name passed in the call.
const char* const kFrame = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<VL_FILTERS Version=\"1.0\" "
                           "VL3Version=\"3, 15, 0, 0\">\n<DB>old\n";

} // namespace

TEST_F(AggregationTest, FiltersAreAddedOrReplacedAndListedOnceInTheirSection)
{
    // "Tight" is both stored and listed beforehand, so the merge has to replace its text without
    // listing it a second time. The E'' literal makes \t a real tab, which ends each name in a
    // list.
    m_db->exec("INSERT INTO settings VALUES ('filters-holdem-cash:Tight', 'old text'),"
               "('filters-list:holdem-cash', E'Tight\\t')");
    // Written as an older version did: names not escaped, a bare "&".
    const std::string file = m_dir.file("vlfilters.xml");
    // One filter is held already and three are new, which gives the "3 filters added, 1 filters
    // updated" below. The names carry a raw "&" and a raw ">" inside the attribute, which a strict
    // XML reader would not take in the case of "&".
    vltest::writeFile(file, std::string(kFrame) +
                                "<FILTER setting_name=\"filters-holdem-cash:Tight\">\"new[TAB]text\"</FILTER>\n"
                                "<FILTER setting_name=\"filters-holdem-cash:A&B\">\"a [LESSTHAN]b[GREATERTHAN]\"</FILTER>\n"
                                "<FILTER setting_name=\"filters-omaha-tourney:VPIP > 30\">\"v\"</FILTER>\n"
                                "<FILTER setting_name=\"filters-stud-cash:Other\">\"s\"</FILTER>\n"
                                "</DB>\n</VL_FILTERS>");
    ASSERT_TRUE(Aggregation::mergeFilters("Target", wxString::FromUTF8(file), m_progress));
    EXPECT_EQ("Merging Filters...done. (3 filters added, 1 filters updated)\n", m_log.utf8_string());
    // The quotation marks around the element's text are not part of the value, and [TAB] has
    // become a tab.
    EXPECT_EQ("new\ttext", setting("filters-holdem-cash:Tight"));
    EXPECT_EQ("a <b>", setting("filters-holdem-cash:A&B"));
    EXPECT_EQ("v", setting("filters-omaha-tourney:VPIP > 30"));
    EXPECT_EQ("s", setting("filters-stud-cash:Other"));
    // The new name goes behind the one already listed, and "Tight" still appears once.
    EXPECT_EQ("Tight\tA&B\t", setting("filters-list:holdem-cash"));
    // This section had no list before; the merge creates one, again with a tab after the name.
    EXPECT_EQ("VPIP > 30\t", setting("filters-list:omaha-tourney"));
    // No filter of the file belongs to omaha-cash, so no empty list may appear for it.
    EXPECT_EQ("(none)", setting("filters-list:omaha-cash"));

    // A file that does not parse changes nothing; one without filters
    // reports nothing added.
    const std::string before = m_db->scalar("SELECT string_agg(setting_name || '=' || setting_value, '|' ORDER BY "
                                            "setting_name) FROM settings");
    // The first text breaks off inside a FILTER element; the second is complete but holds no
    // filter.
    for (const std::string& text : {std::string(kFrame) + "<FILTER setting_name=\"x\">", std::string(kFrame) +
                                                                                              "</DB>\n</VL_FILTERS>"}) {
        vltest::writeFile(file, text);
        m_log.clear();
        bool parsed = Aggregation::mergeFilters("Target", wxString::FromUTF8(file), m_progress);
        // The blank in "FILTER " matters: it matches "<FILTER setting_name" but not "VL_FILTERS
        // Version", so the search fails for the second text alone, the one that must parse.
        EXPECT_EQ(text.find("FILTER ") == std::string::npos, parsed) << text;
        // A file that does not parse leaves the log empty, without even the "Merging Filters..."
        // text.
        EXPECT_EQ(parsed ? "Merging Filters...done. (0 filters added, 0 filters updated)\n" : "", m_log.utf8_string());
        EXPECT_EQ(before, m_db->scalar("SELECT string_agg(setting_name || '=' || setting_value, '|' ORDER BY "
                                       "setting_name) FROM settings"));
    }
}

TEST_F(AggregationTest, NotesAreFoundByNameSkippedWhenBrokenAndNeverAddedTwice)
{
    // The doubled quotes are SQL's escape: the player is called O'Br|x. The name holds both a
    // quote, which would end an SQL literal, and the "|" that separates the fields of other notes'
    // ids.
    m_db->exec("INSERT INTO player (id_player, id_site, player_name, player_name_search) VALUES "
               "(7, 100, 'O''Br|x', 'o''br|x')");
    const std::string file = m_dir.file("vlnotes.xml");
    // Of the four notes the first can be stored: its text has a bare "&", an unescaped tag and a
    // line break. The others have an unknown type, a session id with too few fields, and a hand
    // number the database does not hold.
    vltest::writeFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<VL_PLAYER_NOTES Version=\"1.0\" "
                            "VL3Version=\"3, 15, 0, 0\">\n<DB>old\n"
                            "<NOTE type=\"P  \" id=\"O'Br|x\" site_id=\"100\" date_note=\"2013-05-04 21:07:33\">a & <b>\n"
                            "line</NOTE>"
                            "<NOTE type=\"ZZ \" id=\"1\" site_id=\"100\" date_note=\"2013-05-04 21:07:33\">odd</NOTE>"
                            "<NOTE type=\"HS \" id=\"t|2013-01-01 00:00:00|2013-01-01 01:00:00|\" site_id=\"100\" "
                            "date_note=\"2013-05-04 21:07:33\">three fields</NOTE>"
                            "<NOTE type=\"HH \" id=\"999\" site_id=\"100\" date_note=\"2013-05-04 21:07:33\">no hand</NOTE>"
                            "</DB>\n</VL_PLAYER_NOTES>");
    // The same file is merged twice. The second run finds the first note already stored and
    // reports 0, while the total stays 4 because skipped notes are counted as well.
    for (const char* expected : {".done. (1 notes merged of 4)\n", ".done. (0 notes merged of 4)\n"}) {
        m_log.clear();
        dbtest::LogCapture logged;
        ASSERT_TRUE(Aggregation::mergeNotes("Target", wxString::FromUTF8(file), m_progress));
        EXPECT_TRUE(m_log.EndsWith(expected)) << m_log;
        EXPECT_NE(std::string::npos, logged.text().find("Session Note token error"));
    }
    // One row after two merges. The type has lost the padding it has in the file ("P  " becomes
    // "P"), and the line break in the text is kept.
    EXPECT_EQ("7|P|2013-05-04 21:07:33|a & <b>\nline", m_db->scalar("SELECT id_x || '|' || enum_type || '|' || "
                                                                       "date_note || '|' || notes FROM notes"));
    m_log.clear();
    EXPECT_FALSE(Aggregation::mergeNotes("Not Configured", wxString::FromUTF8(file), m_progress));
}

// Each note the database lacks is added once, in the file's order, with
// the ids after the largest one held, and its player is flagged: a note
// written twice in the file, one held already, the same text at another
// time, a player of that name on another site, more notes than one
// statement adds, and among them a note whose date the server refuses.
TEST_F(AggregationTest, EachMissingNoteIsAddedOnceNumberedOnAndItsPlayerFlagged)
{
    // The cases are laid out by id: Ann (7) gets her first note, Bob (9) holds note 40 and is
    // flagged already, the Bob of site 200 (10) shares that name, and Cy (11) gets no note and
    // must stay unflagged. New notes are numbered from 41.
    m_db->exec("INSERT INTO player (id_player, id_site, player_name, player_name_search) VALUES "
               "(7, 100, 'Ann', 'ann'), (9, 100, 'Bob', 'bob'), (10, 200, 'Bob', 'bob'), (11, 100, 'Cy', 'cy');"
               "INSERT INTO notes VALUES (40, 9, 'P', '2013-05-04 21:07:33', 'held');"
               "UPDATE player SET flg_note = true WHERE id_player = 9");
    auto note = [](const char* name, int site, const std::string& date, const std::string& text) {
        return "<NOTE type=\"P  \" id=\"" + std::string(name) + "\" site_id=\"" + std::to_string(site) +
               "\" date_note=\"" + date + "\">" + text + "</NOTE>";
    };
    // Of these five, the first and third are added. The second equals note 40, the fourth repeats
    // the first within the file, and the fifth names a player the database lacks.
    std::string notes = note("Ann", 100, "2013-05-04 21:07:33", "a") + note("Bob", 100, "2013-05-04 21:07:33", "held") +
                        note("Bob", 100, "2013-05-04 21:07:34", "held") + note("Ann", 100, "2013-05-04 21:07:33", "a") +
                        note("Nobody", 100, "2013-05-04 21:07:33", "n");
    std::string expected = "41|7|P|2013-05-04 21:07:33|a#42|9|P|2013-05-04 21:07:34|held";
    for (int i = 0; i < 1500; ++i) {
        char date[32];
        // Turns i into a time of day so that each note has its own second: i = 700 gives 00:11:40
        // and the last, 1499, gives 00:24:59.
        snprintf(date, sizeof date, "2013-06-01 %02d:%02d:%02d", i / 3600, i / 60 % 60, i % 60);
        // PostgreSQL knows no year 0 and refuses this date. The note stands in the middle of the
        // run, so the notes around it show whether one refusal costs its neighbours.
        if (i == 700)
            notes += note("Bob", 200, "0000-01-01 00:00:00", "year 0");
        notes += note("Bob", 200, date, "n" + std::to_string(i));
        // Ids 41 and 42 are taken by the notes above, so note i gets 43 + i. The refused note
        // leaves no gap: i = 700 still gets 743.
        expected += "#" + std::to_string(43 + i) + "|10|P|" + date + "|n" + std::to_string(i);
    }
    const std::string file = m_dir.file("vlnotes.xml");
    vltest::writeFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<VL_PLAYER_NOTES Version=\"1.1\" "
                            "VL3Version=\"3, 15, 0, 0\">\n<DB>old\n" + notes + "\n</DB>\n</VL_PLAYER_NOTES>");
    const std::string added = "SELECT string_agg(id_note || '|' || id_x || '|' || enum_type || '|' || date_note || "
                              "'|' || notes, '#' "
                              "ORDER BY id_note) FROM notes WHERE id_note > 40";
    // Added are 2 + 1500 = 1502; the file holds 5 + 1500 + 1 = 1506. The second merge adds
    // nothing, and the checks below must hold unchanged after it.
    for (const char* done : {".done. (1502 notes merged of 1506)\n", ".done. (0 notes merged of 1506)\n"}) {
        m_log.clear();
        ASSERT_TRUE(Aggregation::mergeNotes("Target", wxString::FromUTF8(file), m_progress));
        EXPECT_TRUE(m_log.EndsWith(done)) << m_log.Right(200);
        EXPECT_EQ(expected, m_db->scalar(added));
        EXPECT_EQ("40|9|P|2013-05-04 21:07:33|held",
                  m_db->scalar("SELECT id_note || '|' || id_x || '|' || enum_type || '|' || date_note || '|' || notes "
                               "FROM notes WHERE id_note <= 40"));
        // Sorted by the number, not by its text, which would put 10 before 7.
        EXPECT_EQ("7,9,10", m_db->scalar("SELECT string_agg(id_player::text, ',' ORDER BY id_player) FROM player "
                                         "WHERE flg_note"));
    }
    EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_db->name()));
}

// Files read in place read as they always have: an entity that decodes to
// the markup, a note read twice after a stray end tag before it (counted
// twice, added once), an element whose name the merge finds inside its text,
// and a file of Windows-1252 bytes.
TEST_F(AggregationTest, NotesFilesReadInPlaceReadAsBefore)
{
    m_db->exec("INSERT INTO player (id_player, id_site, player_name, player_name_search) VALUES "
               "(7, 100, 'Ann', 'ann'), (8, 100, 'A&B', 'a&b'), (9, 100, 'Jos\xC3\xA9', 'jos\xC3\xA9')");
    // The two heads differ in Version alone. Under 1.1 the cases below expect entities to be
    // decoded; 1.0 carries the bytes that are not UTF-8.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<VL_PLAYER_NOTES Version=\"1.1\" "
                             "VL3Version=\"3, 15, 0, 0\">\n<DB>db\n";
    const std::string oldHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<VL_PLAYER_NOTES Version=\"1.0\" "
                                "VL3Version=\"3, 15, 0, 0\">\n<DB>db\n";
    const std::string tail = "</DB>\n</VL_PLAYER_NOTES>";
    struct Case
    {
        const char* name;
        std::string file;
        const char* done;
        const char* stored;
    };
    // In the first case the stray end tag raises the count to 2 though one note is stored, and the
    // decoded "</NOTE>" must not end the text. In the second the tag has no id: the &quot; form is
    // passed over and the literal id="A&amp;B" within the text names player 8. In the third, byte
    // E9 becomes é and 80 the euro sign, which tells Windows-1252 from Latin-1, where 80 is a
    // control character.
    const Case cases[] = {
        {"an entity that decodes to the markup, after a stray end tag",
         head + "</NOTE><NOTE type=\"P  \" id=\"A&amp;B\" site_id=\"100\" date_note=\"2013-05-04 21:07:33\">a "
                "&lt;/NOTE&gt; b &#9;c</NOTE>" + tail,
         ".done. (1 notes merged of 2)\n", "8|a </NOTE> b \tc"},
        {"the name found inside the text",
         head + "<NOTE type=\"P  \" site_id=\"100\" date_note=\"2013-05-04 21:07:33\">x id=&quot;y id=\"A&amp;B\" "
                "z</NOTE>" + tail,
         ".done. (1 notes merged of 1)\n", "8|x id=\"y id=\"A&B\" z"},
        {"Windows-1252 bytes",
         oldHead + "<NOTE type=\"P  \" id=\"Jos\xE9\" site_id=\"100\" date_note=\"2013-05-04 21:07:33\">caf\xE9 "
                   "\x80</NOTE>" + tail,
         ".done. (1 notes merged of 1)\n", "9|caf\xC3\xA9 \xE2\x82\xAC"},
    };
    const std::string file = m_dir.file("vlnotes.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no notes and no flags, since the expected count and the aggregated
        // row cover the whole table.
        m_db->exec("DELETE FROM notes; UPDATE player SET flg_note = false");
        vltest::writeFile(file, c.file);
        m_log.clear();
        ASSERT_TRUE(Aggregation::mergeNotes("Target", wxString::FromUTF8(file), m_progress));
        EXPECT_TRUE(m_log.EndsWith(c.done)) << m_log;
        EXPECT_EQ(c.stored, m_db->scalar("SELECT string_agg(id_x || '|' || notes, '#') FROM notes"));
        EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_db->name()));
    }
}

namespace {

// AddressSanitizer pads every block and holds freed ones back for a while:
// under it the resident figures say nothing of the code's own needs.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryMeasured = false;
#else
constexpr bool kResidentMemoryMeasured = true;
#endif

// The process's resident memory figure of /proc/self/status ("VmRSS",
// "VmHWM"), in bytes.
long long residentBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    const std::string key = std::string(field) + ":";
    // The kernel writes such a line as the name, blanks, a number and "kB". atoll skips the blanks
    // and stops at the unit, so "VmRSS:   2048 kB" gives 2048 * 1024 = 2097152. The colon in the
    // key keeps a longer field name from matching.
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0)
            return std::atoll(line.c_str() + key.size()) * 1024;
    return -1;
}

// Starts the peak of resident memory (VmHWM) again from what is resident now.
bool resetResidentPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    // Without the flush the text would still sit in the stream's buffer when good() is asked, and
    // a refusal by the kernel would go unnoticed.
    out.flush();
    return out.good();
}

} // namespace

// A large notes file is merged holding little more than the file: the
// process's resident memory grows by at most three times the file's size
// (it is read in place, not copied into several structures note by note),
// and every note is merged, once.
TEST_F(AggregationTest, ALargeNotesFileMergesWithinAFewTimesItsSizeInMemory)
{
    std::string players = "INSERT INTO player (id_player, id_site, player_name, player_name_search) VALUES ";
    for (int p = 1; p <= 50; ++p)
        players += (p > 1 ? "," : "") + wxString::Format("(%d, 100, 'Player %d', 'player %d')", p, p, p).utf8_string();
    m_db->exec(players);
    std::string notes;
    constexpr int kNotes = 80000;
    for (int i = 0; i < kNotes; ++i) {
        char date[32];
        // The last i, 79999, gives 22:13:19, so 80,000 seconds fit into one day and no two notes
        // share a date.
        snprintf(date, sizeof date, "2013-01-01 %02d:%02d:%02d", i / 3600, i / 60 % 60, i % 60);
        // The players take turns, and 0 to 39 trailing x's vary the length. The &amp; makes every
        // note need decoding, so the merge cannot pass the text through as it stands.
        notes += "<NOTE type=\"P  \" id=\"Player " + std::to_string(1 + i % 50) +
                 "\" site_id=\"100\" date_note=\"" + date + "\">note " + std::to_string(i) +
                 ": raises &amp; folds to a 3-bet, calls wide out of position, " + std::string(i % 40, 'x') + "</NOTE>\n";
    }
    const std::string file = m_dir.file("vlnotes.xml");
    vltest::writeFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<VL_PLAYER_NOTES Version=\"1.1\" "
                            "VL3Version=\"3, 15, 0, 0\">\n<DB>bulk\n" + notes + "</DB>\n</VL_PLAYER_NOTES>");
    // Counts the notes without the few bytes of the frame, which makes the limit below slightly
    // tighter than the file's real size.
    const long long fileBytes = static_cast<long long>(notes.size());
    // Assigning a new string gives up the buffer; clear() would keep its capacity.
    notes = std::string();
    // Ensures a file above 8 MB, so that memory unrelated to its size weighs little in the
    // comparison.
    ASSERT_GT(fileBytes, 8LL << 20);

    // Hands freed heap pages back to the system. Kept, they would count in the figure taken next,
    // and the merge could reuse them without any growth being seen.
    malloc_trim(0);
    const long long before = residentBytes("VmRSS");
    // The peak has to be reset after the building of the file and before the merge, or VmHWM would
    // still show the memory the test itself used.
    ASSERT_TRUE(resetResidentPeak()) << "/proc/self/clear_refs cannot be written: the peak cannot be measured";
    ASSERT_TRUE(Aggregation::mergeNotes("Target", wxString::FromUTF8(file), m_progress));
    const long long grown = residentBytes("VmHWM") - before;
    if (kResidentMemoryMeasured) {
        EXPECT_LE(grown, 3 * fileBytes) << "the merge's peak: " << grown / 1048576 << " MB above the " << before / 1048576
                                        << " MB before, for a file of " << fileBytes / 1048576 << " MB";
    }
    EXPECT_TRUE(m_log.EndsWith(wxString::Format(".done. (%d notes merged of %d)\n", kNotes, kNotes))) << m_log.Right(200);
    // Counting distinct triples of player, date and text shows that all 80,000 different notes
    // arrived, whatever their ids.
    EXPECT_EQ(std::to_string(kNotes), m_db->scalar("SELECT count(DISTINCT (id_x, date_note, notes)) FROM notes"));
    // The highest id belongs to the file's last note: 79999 % 40 = 39, so 39 x's end its text, and
    // &amp; has been decoded.
    EXPECT_EQ("note 79999: raises & folds to a 3-bet, calls wide out of position, " + std::string(79999 % 40, 'x'),
              m_db->scalar("SELECT notes FROM notes ORDER BY id_note DESC LIMIT 1"));
    m_log.clear();
    ASSERT_TRUE(Aggregation::mergeNotes("Target", wxString::FromUTF8(file), m_progress));
    EXPECT_TRUE(m_log.EndsWith(wxString::Format(".done. (0 notes merged of %d)\n", kNotes))) << m_log.Right(200);
    EXPECT_STORED_ROWS_CONSISTENT(vltest::pgConninfo(m_db->name()));
}

// Names and texts holding what the files' own markup is made of come back
// character for character, and each section's filters keep their order.
TEST_F(AggregationTest, EveryCharacterOfNotesAndFiltersSurvivesTheExportAndTheMerge)
{
    // A local object, destroyed when the test's body ends and thus before TearDown runs.
    vltest::PgTestDatabase source;
    dbtest::addDatabase("Source", source.name());
    const std::string players = "INSERT INTO player (id_player, id_site, player_name, player_name_search) VALUES "
                                "(1, 100, 'Chris\"otR\"', 'x'), (2, 100, 'a</NOTE>b', 'x'), (3, 100, E'x&y<z>\\t!', 'x'),"
                                "(4, 100, 'smile \U0001F600', 'x')";
    // The inserted 'x' is a filler; the search names are then derived from the names, alike in
    // both databases.
    source.exec(players + "; UPDATE player SET player_name_search = lower(player_name)");
    m_db->exec(players + "; UPDATE player SET player_name_search = lower(player_name)");
    const std::string longText(20000, 'n');
    // Several texts hold the escaped forms themselves: a literal "[TAB]" beside a real tab, and a
    // literal "&amp;" that must not come back as "&". The \r\n is there because XML readers
    // commonly reduce it to \n.
    source.exec("INSERT INTO notes (id_note, id_x, enum_type, date_note, notes) VALUES "
                "(1, 1, 'P', '2013-05-04 21:07:33', 'says \"hi\" & <leaves> </NOTE> <NOTE type=\"P\">'),"
                "(2, 2, 'P', '2013-05-04 21:07:33', E'[TAB] and\\ta tab\\r\\nand \U0001F600 &amp; &#9;'),"
                "(3, 3, 'P', '2013-05-04 21:07:33', '" + longText + "'),"
                "(4, 4, 'P', '2013-05-04 22:07:33', 'x'),"
                "(5, 1, 'P', '2013-05-04 23:07:33', '\">\"')");
    // Values and names again mix literal tokens with the characters they stand for, and one value
    // is empty. The holdem-cash list is deliberately not alphabetical, so a merge that sorted it
    // would show.
    source.exec("INSERT INTO settings VALUES ('filters-holdem-cash:Zed', E'[TAB]\\t[LESSTHAN]<&amp;'),"
                "('filters-holdem-cash:A \"q\" <b> & c', 'x'), ('filters-holdem-cash:lit [TAB] name', ''),"
                "('filters-omaha-tourney:\U0001F600', '\"'),"
                "('filters-list:holdem-cash', E'Zed\\tA \"q\" <b> & c\\tlit [TAB] name\\t'),"
                "('filters-list:omaha-tourney', E'\U0001F600\\t')");

    Backup::DatabaseChoice chosen;
    chosen.name = "Source";
    chosen.database = wxString::FromUTF8(source.name());
    const std::string notes = m_dir.file("vlnotes.xml"), filters = m_dir.file("vlfilters.xml");
    ASSERT_TRUE(Aggregation::exportNotes({chosen}, wxString::FromUTF8(notes), m_progress));
    ASSERT_TRUE(Aggregation::exportFilters({chosen}, wxString::FromUTF8(filters), m_progress));
    ASSERT_TRUE(Aggregation::mergeNotes("Target", wxString::FromUTF8(notes), m_progress));
    ASSERT_TRUE(Aggregation::mergeFilters("Target", wxString::FromUTF8(filters), m_progress));
    EXPECT_NE(wxNOT_FOUND, m_log.Find("(5 notes merged of 5)")) << m_log;

    // Joins to the player's name and leaves out id_note, so the two databases compare by content
    // even where the merge numbers notes differently.
    const std::string notesQuery = "SELECT string_agg(p.player_name || '|' || n.date_note || '|' || n.notes, '#' "
                                   "ORDER BY p.player_name, n.date_note) FROM notes n JOIN player p ON "
                                   "p.id_player = n.id_x";
    EXPECT_EQ(source.scalar(notesQuery), m_db->scalar(notesQuery));
    // The pattern also takes in the 'filters-list:' rows, so the order within each section is
    // compared along with the texts.
    const std::string filtersQuery = "SELECT string_agg(setting_name || '=' || setting_value, '#' ORDER BY "
                                     "setting_name) FROM settings WHERE setting_name LIKE 'filters-%'";
    EXPECT_EQ(source.scalar(filtersQuery), m_db->scalar(filtersQuery));
    EXPECT_EQ("Zed\tA \"q\" <b> & c\tlit [TAB] name\t", setting("filters-list:holdem-cash"));

    // A file beyond what a merge reads is refused, not read.
    {
        // Opened for appending so that the exported notes stay in place. ftruncate then extends
        // the file to one byte over the limit without the test writing the 64 MB.
        std::FILE* big = std::fopen(notes.c_str(), "ab");
        ASSERT_TRUE(big);
        ASSERT_EQ(0, ftruncate(fileno(big), Aggregation::kMaxFileBytes + 1));
        std::fclose(big);
    }
    m_log.clear();
    EXPECT_FALSE(Aggregation::mergeNotes("Target", wxString::FromUTF8(notes), m_progress));
    EXPECT_NE(wxNOT_FOUND, m_log.Find("is larger than the 64 MB a merge reads")) << m_log;
    // Needed here besides TearDown: source goes away at the end of this body, and the export's
    // connection to it has to be closed before that.
    ConnectionManager::inst()->clearConnections(true);
}
