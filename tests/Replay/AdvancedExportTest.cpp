// The export dialog's Advanced export on copies of a database holding real
// PokerStars and Full Tilt hands: its statements, the files of a chosen
// size, the summaries, the limits of a database whose ids differ from the
// active one's, and a failure that stops the run.
#include "ExportDatabase.h"

#include "Database/ConnectionManager.h"
#include "Replay/AdvancedExport.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <string>

namespace {

// A progress that never cancels, or cancels at a given step.
class Quiet : public AdvancedExport::Progress
{
public:
    // The newest title marks the phase in progress, and step() reads it back. The list keeps
    // growing when one object serves several runs, so only its last entry describes the present.
    void begin(const wxString& title, int) override { titles.push_back(title.utf8_string()); }
    bool step(int done) override
    {
        // Calling back() on an empty vector is undefined, so begin() must have run before the
        // first step().
        const bool summaries = titles.back().find("summaries") != std::string::npos;
        // Returning false asks the export to stop. With cancelAt at 10, steps 1 to 9 return true
        // and step 10 returns false; cancelSummaries refuses from the very first step, but only
        // while the current title mentions summaries.
        return (cancelAt == 0 || done < cancelAt) && !(cancelSummaries && summaries);
    }
    void end() override {}

    // Zero turns the step limit off, so a default object lets a run go to its end.
    int cancelAt = 0;
    bool cancelSummaries = false;
    std::vector<std::string> titles;
};

// Months are given from 1 to 12. wxDateTime::Month starts at 0 for January, hence the subtraction,
// and its constructor takes the day before the month and the year last.
PurgeSelection::Dates between(int y1, int m1, int d1, int y2, int m2, int d2)
{
    PurgeSelection::Dates dates;
    // The value 3 puts both ends into the condition, as the expected statements show; the cash
    // case below uses 2 and gets only the lower bound. The last day counts in full: 31 January
    // becomes "<= '2014/01/31 23:59:59'".
    dates.which = 3;
    dates.first = wxDateTime(d1, static_cast<wxDateTime::Month>(m1 - 1), y1);
    dates.second = wxDateTime(d2, static_cast<wxDateTime::Month>(m2 - 1), y2);
    return dates;
}

} // namespace

// The statements, whole: the tournament example, a cash query of Omaha
// limits, a tournament filter (its table joined, "{3}" dropped) and the
// summaries query with dates on date_start.
TEST(AdvancedExportSql, Statements)
{
    AdvancedExport::Selection tny;
    tny.tournaments = true;
    tny.dates = between(2014, 1, 1, 2014, 1, 31);
    tny.sites.append(100);
    // "N/A" must come out as 0.0 and "$10.00" as 10.00, giving "amt_buyin IN (0.0,10.00)" in the
    // expected text.
    tny.buyins.append("N/A");
    tny.buyins.append("$10.00");
    tny.tableTypes.append(2);
    // This one string feeds both the Hold'em hand query and the Omaha summaries query. The
    // expected texts differ in table names and in the date column, so those must be fitted to each
    // query when the statement is built.
    const wxString tnyConditions = AdvancedExport::conditions(tny, Array<int>(), wxString());

    AdvancedExport::Selection cash;
    cash.dates.which = 2;
    cash.dates.first = wxDateTime(5, wxDateTime::Mar, 2014);
    // The limit ids go in as a separate argument and cash.limits stays empty: the ids in the
    // statement are the ones passed here.
    Array<int> limits;
    limits.append(3);
    limits.append(4);

    // The filter names tourney_table_type, which the plain hand query doesn't read from. Passing
    // true as the last argument of handQuery adds that table to FROM; without it the statement
    // would refer to a table it never lists.
    const wxString filter = " AND (tourney_holdem_summary.id_table_type = tourney_table_type.id_table_type) AND "
                            "(({3}tourney_table_type.val_seats = 6))";
    AdvancedExport::Selection filtered;
    filtered.tournaments = true;

    // The texts are compared character by character, including the double space before WHERE where
    // no extra table is joined, so even a harmless change of spacing in the builders shows up
    // here.
    const struct
    {
        wxString sql;
        const char* expected;
    } cases[] = {
        {AdvancedExport::handQuery("holdem", true, tnyConditions, false),
         "SELECT tourney_holdem_hand_summary.id_hand, tourney_holdem_hand_summary.id_site FROM tourney_holdem_summary, "
         "tourney_holdem_hand_summary  WHERE (tourney_holdem_summary.id_tourney = "
         "tourney_holdem_hand_summary.id_tourney) AND (tourney_holdem_hand_summary.date_played >= '2014/01/01 "
         "00:00:00' AND tourney_holdem_hand_summary.date_played <= '2014/01/31 23:59:59') AND "
         "(tourney_holdem_hand_summary.id_site IN (100)) AND (tourney_holdem_summary.amt_buyin IN (0.0,10.00)) AND "
         "(tourney_holdem_summary.id_table_type IN (2)) ORDER BY tourney_holdem_summary.id_tourney ASC, "
         "tourney_holdem_hand_summary.date_played ASC, tourney_holdem_hand_summary.id_hand ASC;"},
        {AdvancedExport::handQuery("omaha", false, AdvancedExport::conditions(cash, limits, wxString()), false),
         "SELECT id_hand, id_site FROM omaha_hand_summary  WHERE 1=1 AND (date_played >= '2014/03/05 00:00:00') AND "
         "(id_limit IN (3,4)) ORDER BY id_table ASC, date_played ASC, hand_no ASC;"},
        {AdvancedExport::handQuery("holdem", true, AdvancedExport::conditions(filtered, Array<int>(), filter), true),
         "SELECT tourney_holdem_hand_summary.id_hand, tourney_holdem_hand_summary.id_site FROM tourney_holdem_summary, "
         "tourney_holdem_hand_summary , tourney_table_type WHERE (tourney_holdem_summary.id_tourney = "
         "tourney_holdem_hand_summary.id_tourney) AND (tourney_holdem_summary.id_table_type = "
         "tourney_table_type.id_table_type) AND ((tourney_table_type.val_seats = 6)) ORDER BY "
         "tourney_holdem_summary.id_tourney ASC, tourney_holdem_hand_summary.date_played ASC, "
         "tourney_holdem_hand_summary.id_hand ASC;"},
        {AdvancedExport::summariesQuery("omaha", tnyConditions),
         "SELECT DISTINCT tourney_omaha_summary.id_tourney FROM tourney_omaha_summary, tourney_omaha_results, "
         "tourney_table_type, lookup_tourney_type, player WHERE tourney_omaha_summary.id_tourney = "
         "tourney_omaha_results.id_tourney AND tourney_omaha_summary.id_table_type = tourney_table_type.id_table_type "
         "AND tourney_omaha_summary.id_tourney_type = lookup_tourney_type.id_type AND player.id_player = "
         "tourney_omaha_results.id_player_real  AND (tourney_omaha_summary.date_start >= '2014/01/01 00:00:00' AND "
         "tourney_omaha_summary.date_start <= '2014/01/31 23:59:59') AND (tourney_omaha_summary.id_site IN (100)) "
         "AND (tourney_omaha_summary.amt_buyin IN (0.0,10.00)) AND (tourney_omaha_summary.id_table_type IN (2)) "
         "ORDER BY tourney_omaha_summary.id_tourney;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.sql);
}

// The smallest file size is 100. Empty text, words, negatives and 99 all fall back to it, while
// 101 is the first value kept as typed.
TEST(AdvancedExportSql, HandsPerFile)
{
    const struct
    {
        const char* text;
        int count;
    } cases[] = {{"", 100}, {"many", 100}, {"-5", 100}, {"99", 100}, {"100", 100}, {"101", 101}, {"500", 500}};
    for (const auto& c : cases)
        EXPECT_EQ(c.count, AdvancedExport::handsPerFile(c.text)) << c.text;
}

namespace {

class AdvancedExportDb : public vltest::ExportDatabase
{
protected:
    // Takes a path relative to the export folder, with forward slashes, and gives the file's raw
    // content, so the mark at its start takes part in the comparisons.
    std::string bytes(const std::string& relative)
    {
        return vltest::readFile((m_folder.utf8_string() + "/" + relative));
    }
    // A fixed time makes the file names predictable: 15 December 2014, 18:03 becomes 201412151803
    // in each of them.
    const wxDateTime m_stamp{15, wxDateTime::Dec, 2014, 18, 3};
};

// This must stay the same order as the cash query of handQuery. The tests cut the expected files
// out of it with LIMIT and OFFSET, so a different order would put other hands in each piece.
const char* const kCashOrder = " ORDER BY id_table ASC, date_played ASC, hand_no ASC";

} // namespace

// 250 PokerStars hands at 100 a file: three files of 100, 100 and 50, each
// with the mark and the texts in order; the numbers run on across sites and
// start again for Omaha.
TEST_F(AdvancedExportDb, CashFilesOfAChosenSize)
{
    starsCashHands(250);
    const int fullTilt = number("SELECT count(*) FROM holdem_hand_summary WHERE id_site = 300");
    const int omaha = number("SELECT count(*) FROM omaha_hand_summary");
    // Both counts must be above zero, or the Full Tilt and Omaha files expected below would not
    // exist.
    ASSERT_GT(fullTilt, 0);
    ASSERT_GT(omaha, 0);

    // A default selection is for cash games and has no dates, sites or limits, so every cash hand
    // in the database is expected in the total.
    AdvancedExport::Selection cash;
    Quiet progress;
    const AdvancedExport::Outcome outcome = AdvancedExport::run(m_name, m_folder, cash, 100, progress, m_stamp);
    EXPECT_EQ(AdvancedExport::End::Complete, outcome.end) << outcome.reason;
    EXPECT_EQ(0, outcome.errors.getSize());
    EXPECT_EQ(250 + fullTilt + omaha, outcome.hands);
    EXPECT_EQ((std::vector<std::string>{"Exporting Holdem cash hands...", "Exporting Omaha cash hands..."}),
              progress.titles);

    // The Full Tilt tables come first or last in the table order: its file
    // takes number 1 or 4.
    const bool tiltFirst = number("SELECT ((SELECT min(id_table) FROM holdem_hand_summary WHERE id_site = 300) < "
                                  "(SELECT min(id_table) FROM holdem_hand_summary WHERE id_site = 100))::int") == 1;
    // Hands are ordered by table id, so the site with the lower ids is numbered first. If that is
    // Full Tilt, it takes 00001 and PokerStars 00002 to 00004; otherwise PokerStars takes 00001 to
    // 00003. This relies on the two sites' table ids not interleaving.
    const int first = tiltFirst ? 2 : 1;
    const wxString tilt = wxString::Format("Full Tilt/Full Tilt_HoldemHandsExport_201412151803_cash_%05d.txt",
                                           tiltFirst ? 1 : 4);
    // The listing is expected by folder and name, joined with "|". Full Tilt therefore stands
    // first here even when its file has number 4.
    wxString expected = tilt;
    for (int k = 0; k < 3; ++k)
        expected += wxString::Format("|PokerStars/PokerStars_HoldemHandsExport_201412151803_cash_%05d.txt", first + k);
    expected += "|PokerStars/PokerStars_OmahaHandsExport_201412151803_cash_00001.txt";
    EXPECT_EQ(expected, listing());

    for (int k = 0; k < 3; ++k) {
        // The offsets are 0, 100 and 200, and the last piece yields the 50 hands left. The order
        // is wrapped in std::string because two plain character pointers can't be added.
        const std::string chunk = "SELECT id_hand FROM holdem_hand_summary WHERE id_site = 100" +
                                  std::string(kCashOrder) + " LIMIT 100 OFFSET " + std::to_string(100 * k);
        EXPECT_EQ("\xEF\xBB\xBF" + texts("holdem_hand_histories", chunk),
                  bytes(wxString::Format("PokerStars/PokerStars_HoldemHandsExport_201412151803_cash_%05d.txt",
                                         first + k)
                            .utf8_string()))
            << "file " << k + 1;
    }
    // One file is expected to hold all the Omaha hands, so the database must have no more than 100
    // of them, all from PokerStars.
    EXPECT_EQ("\xEF\xBB\xBF" + texts("omaha_hand_histories", "SELECT id_hand FROM omaha_hand_summary" +
                                                                 std::string(kCashOrder)),
              bytes("PokerStars/PokerStars_OmahaHandsExport_201412151803_cash_00001.txt"));
}

// Tournament hands of a buy-in and a site, with the summary of the
// tournament; the filter's "{3}" leaves a statement that runs.
TEST_F(AdvancedExportDb, TournamentHandsAndSummaries)
{
    wxString error;
    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnectionWait(m_name, error, "AdvancedExportTest", true);
    Array<wxString> buyins;
    ASSERT_TRUE(AdvancedExport::buyinChoices(connection, buyins, error)) << error;
    // UNION ALL keeps repeats, but the DISTINCT count outside merges them, so a buy-in found in
    // both games counts once. The extra choice is "N/A", which comes first.
    const int distinct = number("SELECT count(DISTINCT amt_buyin) FROM (SELECT amt_buyin FROM tourney_holdem_summary "
                                "UNION ALL SELECT amt_buyin FROM tourney_omaha_summary) b");
    ASSERT_EQ(distinct + 1, buyins.getSize());
    EXPECT_EQ("N/A", buyins.access(0));
    // The format gives the spelling used in the list of choices: 10 becomes "$10.00", and FM drops
    // the padding that would spoil the comparison.
    const std::string starsBuyin = scalar("SELECT to_char(amt_buyin, 'FM$999,990.00') FROM tourney_holdem_summary "
                                          "WHERE id_site = 100 LIMIT 1");
    bool listed = false;
    for (int i = 0; i < buyins.getSize(); ++i)
        listed = listed || buyins.access(i) == wxString::FromUTF8(starsBuyin);
    EXPECT_TRUE(listed) << starsBuyin;

    AdvancedExport::Selection tny;
    tny.tournaments = true;
    tny.sites.append(100);
    tny.buyins.append(wxString::FromUTF8(starsBuyin));
    // The condition on the id is there to make the statement run with the joined table, not to
    // narrow the hands: the counts below are taken without it.
    tny.holdemFilter = " AND (tourney_holdem_summary.id_table_type = tourney_table_type.id_table_type) AND "
                       "(({3}tourney_table_type.id_table_type >= 0))";
    Quiet progress;
    const AdvancedExport::Outcome outcome = AdvancedExport::run(m_name, m_folder, tny, 500, progress, m_stamp);
    ASSERT_EQ(AdvancedExport::End::Complete, outcome.end) << outcome.reason;
    // The message after << is evaluated only when the check fails, so access(0) isn't reached on
    // an empty list.
    EXPECT_EQ(0, outcome.errors.getSize()) << outcome.errors.access(0);
    // This selects by site and not by buy-in, so it agrees with the export only while the
    // PokerStars Hold'em tournaments in the database share one buy-in. Their hands must also fit
    // in a single file of 500.
    const std::string handsSql = "SELECT h.id_hand FROM tourney_holdem_hand_summary h JOIN tourney_holdem_summary t ON "
                                 "t.id_tourney = h.id_tourney WHERE h.id_site = 100 ORDER BY t.id_tourney, "
                                 "h.date_played, h.id_hand";
    const int hands = number("SELECT count(*) FROM (" + handsSql + ") s");
    const int tourneys = number("SELECT count(*) FROM tourney_holdem_summary WHERE id_site = 100");
    ASSERT_GT(hands, 0);
    EXPECT_EQ(hands, outcome.hands);
    EXPECT_EQ(tourneys, outcome.summaries);
    EXPECT_EQ("\xEF\xBB\xBF" + texts("tourney_holdem_hand_histories", handsSql),
              bytes("PokerStars/PokerStars_HoldemHandsExport_201412151803_tourney_00001.txt"));
    EXPECT_EQ(wxString::Format("Export Complete.\n\n%d hands and %d tournament summaries exported.", hands, tourneys),
              AdvancedExport::completeText(outcome));
    EXPECT_EQ(wxString::npos, listing().find("Full Tilt")) << listing();
    EXPECT_NE(wxString::npos, listing().find(" - Summary.txt")) << listing();

    // Cancelled during the summaries: the export stops there.
    progress.cancelSummaries = true;
    // The hands phase isn't refused, so its count matches the first run. Unlike a cancel during
    // the hands, a cancel during the summaries ends the run as Aborted.
    const AdvancedExport::Outcome aborted = AdvancedExport::run(m_name, m_folder, tny, 500, progress, m_stamp);
    EXPECT_EQ(AdvancedExport::End::Aborted, aborted.end);
    EXPECT_EQ(hands, aborted.hands);
    // The first step is refused after one summary has been counted; min covers a database with no
    // tournament, where the count is 0.
    EXPECT_EQ(std::min(1, tourneys), aborted.summaries) << "the one in hand is written";
}

// A database that is not the active one, with other limit ids: its own ids
// select its hands; a ticked Hold'em limit selects the Omaha limit of the
// same name, and none of that name selects no Omaha hand.
TEST_F(AdvancedExportDb, LimitsOfANonActiveDatabase)
{
    const std::string other = copyWithOtherIds("Other");
    ASSERT_FALSE(other.empty());
    const int stars = number("SELECT min(id_limit) FROM holdem_hand_summary WHERE id_site = 100", other);
    // Without shifted ids, a run that wrongly used the active database's ids could still pass.
    ASSERT_GT(stars, 50) << "the ids are shifted";
    // Gives Hold'em a limit with the name of an Omaha one. No Hold'em hand is expected under id
    // 999, so ticking it can add only Omaha hands, matched by name.
    exec("INSERT INTO holdem_limit (id_limit, limit_name, amt_sb, amt_bb, flg_nlpl, val_nlpl_mult, limit_currency) "
         "SELECT 999, limit_name, amt_sb, amt_bb, flg_nlpl, val_nlpl_mult, limit_currency FROM omaha_limit WHERE id_limit = "
         "(SELECT min(id_limit) FROM omaha_hand_summary)",
         other);
    const std::string holdemSql = "SELECT id_hand FROM holdem_hand_summary WHERE id_limit = " + std::to_string(stars) +
                                  kCashOrder;
    const int holdem = number("SELECT count(*) FROM (" + holdemSql + ") s", other);
    const int omaha = number("SELECT count(*) FROM omaha_hand_summary WHERE id_limit = (SELECT min(id_limit) FROM "
                             "omaha_hand_summary)",
                             other);
    ASSERT_GT(holdem, 0);
    ASSERT_GT(omaha, 0);

    const struct
    {
        std::vector<int> limits;
        int hands;
        // The first case also needs the name of the stars limit to be absent from the Omaha
        // limits.
        bool omahaFile;
    } cases[] = {{{stars}, holdem, false}, {{stars, 999}, holdem + omaha, true}};
    for (const auto& c : cases) {
        // Each case starts from an empty folder, so that files of the previous one can't appear in
        // the listing.
        wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE);
        ASSERT_TRUE(wxMkdir(m_folder));
        AdvancedExport::Selection cash;
        for (int id : c.limits)
            cash.limits.append(id);
        Quiet progress;
        const AdvancedExport::Outcome outcome = AdvancedExport::run("Other", m_folder, cash, 1000, progress, m_stamp);
        EXPECT_EQ(AdvancedExport::End::Complete, outcome.end) << outcome.reason;
        EXPECT_EQ(c.hands, outcome.hands);
        // The Hold'em file is the same in both cases, since 999 brings in no hand of that game.
        EXPECT_EQ("\xEF\xBB\xBF" + texts("holdem_hand_histories", holdemSql, other),
                  bytes("PokerStars/PokerStars_HoldemHandsExport_201412151803_cash_00001.txt"));
        EXPECT_EQ(c.omahaFile, listing().Contains("Omaha")) << listing();
    }
}

// A file where a site folder should be: the error, the run stopped there,
// only the hands of files put in place counted, no partial file; cancelling
// keeps the file of the hands written so far.
TEST_F(AdvancedExportDb, AFailureStopsTheRunAndCancelKeepsWholeHands)
{
    vltest::writeFile((m_folder + "/PokerStars").utf8_string(), "in the way");
    AdvancedExport::Selection cash;
    Quiet progress;
    AdvancedExport::Outcome outcome = AdvancedExport::run(m_name, m_folder, cash, 100, progress, m_stamp);
    // A failed write still ends as Complete; callers have to look at errors to learn of it.
    EXPECT_EQ(AdvancedExport::End::Complete, outcome.end);
    ASSERT_EQ(1, outcome.errors.getSize());
    EXPECT_TRUE(outcome.errors.access(0).Contains("PokerStars")) << outcome.errors.access(0);
    // If Full Tilt came first, its file was in place before the failure and its hands count.
    // Otherwise the very first file failed and the total is 0.
    const bool tiltFirst = listing().Contains("Full Tilt/");
    EXPECT_EQ(tiltFirst ? number("SELECT count(*) FROM holdem_hand_summary WHERE id_site = 300") : 0, outcome.hands);
    EXPECT_FALSE(listing().Contains(".export-")) << listing();
    EXPECT_FALSE(listing().Contains("Omaha")) << "the run stopped: " << listing();
    EXPECT_TRUE(AdvancedExport::errorsText(outcome).StartsWith("There were errors during the export:\n\n"));

    wxRemoveFile(m_folder + "/PokerStars");
    wxFileName::Rmdir(m_folder + "/Full Tilt", wxPATH_RMDIR_RECURSIVE);
    // With PokerStars alone, the ten steps below fall on its hands and its file gets number 00001
    // whatever the table order.
    cash.sites.append(100);
    // The same limit applies to the Omaha phase, so the total below holds only while that game's
    // PokerStars hands don't run past it.
    progress.cancelAt = 10;
    outcome = AdvancedExport::run(m_name, m_folder, cash, 100, progress, m_stamp);
    EXPECT_EQ(AdvancedExport::End::Complete, outcome.end);
    EXPECT_EQ(10 + number("SELECT count(*) FROM omaha_hand_summary WHERE id_site = 100"), outcome.hands)
        << "the Hold'em hands cancelled at the tenth, then Omaha";
    // Step 10 is refused once the tenth hand is already taken, so the file holds ten hands and not
    // nine.
    const std::string first = "SELECT id_hand FROM holdem_hand_summary WHERE id_site = 100" +
                              std::string(kCashOrder) + " LIMIT 10";
    EXPECT_EQ("\xEF\xBB\xBF" + texts("holdem_hand_histories", first),
              bytes("PokerStars/PokerStars_HoldemHandsExport_201412151803_cash_00001.txt"));
}
