// The tournament choices of the filter dialog and the export and purge
// panels: the selection groups they make, and their SQL rendered from the
// shipped catalogue, run on the server against a few tournaments whose
// table types are known.
#include "PgSupport.h"

#include "FreshSettings.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/BuildPaths.h"
#include "Query/FilterManager.h"
#include "Query/FilterSelection.h"
#include "Tournaments/TourneyFilterChoices.h"

#include <wx/filename.h>

#include <memory>
#include <string>

namespace {

using K = TourneyFilterChoices;

// Gives each test a PostgreSQL database of its own with a handful of tournaments, plus the shipped
// filter catalogue, so that rendered conditions can be compared as text and also run. Tests build
// their own choices object; what they share is the database, the options directory and the
// singletons set up here.
class TourneyChoices : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        m_previous = Options::getDirectory();
        // The options directory becomes the parent of the build tree's data folder, and this has
        // to happen before loadFilters() on the next line so that the shipped catalogue is what
        // gets read.
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        FilterManager::inst()->loadFilters();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        // Table types: an STT 6-max turbo SNG, a 2-table 9-max bounty rebuy,
        // and an MTT full-ring hyper with no flags.
        m_db->exec("INSERT INTO tourney_table_type VALUES (1, 'a', 1, 6, 'T', 'S'), (2, 'b', 2, 9, 'N', 'BR'), "
                   "(3, 'c', 40, 10, 'H', '');"
                   "INSERT INTO lookup_tourney_type VALUES (10, 'Freeroll'), (11, 'Regular');"
                   "INSERT INTO tourney_holdem_summary (id_tourney, id_site, id_table_type, id_tourney_type) VALUES "
                   "(1, 100, 1, 11), (2, 100, 1, 11), (3, 100, 2, 10), (4, 100, 3, 11), (5, 100, 3, 10);"
                   "INSERT INTO tourney_omaha_summary (id_tourney, id_site, id_table_type, id_tourney_type) VALUES "
                   "(1, 100, 2, 10);");
        // The rows go in before the connection becomes active and the lookups load, so the tourney
        // type list can include Freeroll and Regular. If this assertion fails, the test body does
        // not run.
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Tourneys", m_db->name()), true));
        LookupManager::inst()->checkLoad();
    }
    void TearDown() override
    {
        // Connections close before the database object is released, since the active one still
        // points at that database.
        ConnectionManager::inst()->clearConnections(true);
        m_db.reset();
        // GoogleTest calls TearDown even when SetUp stopped early, so the old directory may never
        // have been stored; an empty value must not replace the current setting.
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
    }

    // Marks entries by their displayed text, not their SQL value. A text that matches no entry
    // marks nothing and raises no failure here, so spelling must follow the list exactly.
    static void check(K& choices, K::Kind kind, const wxString& text)
    {
        for (K::Entry& entry : choices.list(kind).entries)
            if (entry.text == text)
                entry.checked = true;
    }
    // How many of the game's tournaments the condition keeps.
    std::string count(const wxString& game, const wxString& condition)
    {
        const std::string g = game.Lower().utf8_string();
        // The condition has to be empty or start with " AND", because it is appended to "WHERE
        // true". The two tables are listed without a join; the join comes from the condition
        // itself, and without it each tournament would be counted once per table type.
        return m_db->scalar("SELECT count(*) FROM tourney_" + g + "_summary, tourney_table_type WHERE true" +
                            condition.utf8_string());
    }

    wxString m_previous;
    std::unique_ptr<vltest::PgTestDatabase> m_db;
};

TEST_F(TourneyChoices, TheListsOfferTheShippedChoicesAndTheDatabasesTourneyTypes)
{
    K choices;
    EXPECT_EQ(choices.list(K::Flags).entries.size(), 13u);
    EXPECT_EQ(choices.list(K::Flags).entries[3].text, "SHOOTOUT");
    EXPECT_EQ(choices.list(K::Flags).entries[3].value, "O");
    EXPECT_EQ(choices.list(K::Tables).entries[0].value, "<> 1");
    EXPECT_EQ(choices.list(K::Seats).entries.back().text, "FULL");
    EXPECT_EQ(choices.list(K::Seats).entries.back().value, "10");
    ASSERT_EQ(choices.list(K::TourneyTypes).entries.size(), 6u) << "the schema's four and the test's two";
    EXPECT_EQ(choices.list(K::TourneyTypes).entries[5].text, "Regular");
    EXPECT_EQ(choices.list(K::TourneyTypes).entries[5].value, "11");
}

TEST_F(TourneyChoices, ChecksBecomeOneOrGroupPerListInAFixedOrder)
{
    K choices;
    Filter::group root;
    root.section = "Holdem Tournament";
    choices.processChecks(root, true);
    EXPECT_EQ(root.groups.getSize(), 0) << "nothing checked, nothing added";
    EXPECT_EQ(choices.getSQL("Holdem"), "");

    // Checked as Seats, Tourney Type, Speed, yet the groups below come out as Speed, Tourney Type,
    // Seats: the order follows the lists, not the clicks.
    check(choices, K::Seats, "6 max");
    check(choices, K::TourneyTypes, "Regular");
    check(choices, K::Speed, "Turbo");
    choices.processChecks(root, true);
    ASSERT_EQ(root.groups.getSize(), 3);
    EXPECT_EQ(FilterSelection::entryText(root), "Speed: Turbo AND Tourney Type: Regular AND Seats: 6 max");
    EXPECT_EQ(root.groups.access(0).combination, Filter::group::combine_or);
    EXPECT_EQ(root.groups.access(2).items.access(0).name, "Details - Seats");
    EXPECT_EQ(root.groups.access(2).items.access(0).parameters.access(0), "6");
    EXPECT_EQ(root.groups.access(2).section, "Holdem Tournament");
    // processChecks() clears the marks once it has turned them into groups, which is why calling
    // it again leaves the count at 3. getSQL() differs: it keeps them.
    for (int kind = 0; kind < K::KindCount; ++kind)
        for (const K::Entry& entry : choices.list(K::Kind(kind)).entries)
            EXPECT_FALSE(entry.checked) << entry.text;
    choices.processChecks(root, true);
    EXPECT_EQ(root.groups.getSize(), 3) << "a second call adds nothing";
}

TEST_F(TourneyChoices, TheConditionHasTheJoinAndOneParenthesisedGroupPerList)
{
    FilterManager* catalogue = FilterManager::inst();
    // Builds the expected text from the catalogue, so rewording a shipped expression does not
    // break the test. A filter may use a text or a number placeholder; replacing the one it lacks
    // changes nothing.
    auto filled = [&](const char* section, const char* filter, const wxString& value) {
        wxString e = catalogue->getFilterExpr(section, filter);
        e.Replace("{str:1}", value);
        e.Replace("{int:1}", value);
        return e;
    };
    // The last parenthesis opened here wraps all the groups together, and the final one in each
    // expected string closes it.
    const wxString join = " AND (tourney_holdem_summary.id_table_type = tourney_table_type.id_table_type) AND (";

    K stt;
    check(stt, K::Tables, "STT");
    EXPECT_EQ(stt.getSQL("Holdem"), join + "((" + filled("Holdem Tournament", "Details - Table Count", "= 1") + ")))");
    EXPECT_EQ(stt.getSQL("Holdem"), stt.getSQL("Holdem")) << "the checks stay";

    K two;
    check(two, K::Flags, "SNG");
    check(two, K::Flags, "BOUNTY");
    check(two, K::Seats, "2 max");
    // SNG and BOUNTY come from one list, so they share a group joined by OR; the seat choice forms
    // a second group joined by AND.
    EXPECT_EQ(two.getSQL("Holdem"), join + "((" + filled("Holdem Tournament", "Details - Flags", "S") + ") OR (" +
                                        filled("Holdem Tournament", "Details - Flags", "B") + ")) AND ((" +
                                        filled("Holdem Tournament", "Details - Seats", "2") + ")))");

    K omaha;
    check(omaha, K::TourneyTypes, "Freeroll");
    const wxString sql = omaha.getSQL("Omaha");
    EXPECT_TRUE(sql.StartsWith(" AND (tourney_omaha_summary.id_table_type")) << sql;
    EXPECT_NE(sql.Find(filled("Omaha Tournament", "Tourney Types", "10")), wxNOT_FOUND) << sql;
}

TEST_F(TourneyChoices, EachShippedFilterRunsOnTheServerAndKeepsTheRightTournaments)
{
    struct Case
    {
        K::Kind kind;
        const char* entry;
        // Expected count as text, since the scalar query returns text.
        const char* holdem;
    };
    // Tournaments 1 and 2 use table type 1, 3 uses type 2, and 4 and 5 use type 3. MTT means a
    // table count other than 1, so types 2 and 3 give 3 tournaments; Freeroll is set on 3 and 5,
    // giving 2.
    const std::vector<Case> cases = {
        {K::Flags, "SNG", "2"},          {K::Flags, "REBUY", "1"},        {K::Speed, "Hyper", "2"},
        {K::Tables, "MTT", "3"},         {K::Tables, "STT", "2"},         {K::Tables, "40", "2"},
        {K::TourneyTypes, "Freeroll", "2"}, {K::Seats, "6 max", "2"},     {K::Seats, "FULL", "2"},
    };
    for (const Case& c : cases) {
        K choices;
        check(choices, c.kind, c.entry);
        EXPECT_EQ(count("Holdem", choices.getSQL("Holdem")), c.holdem) << c.entry;
        // The Omaha section's filters run on the Omaha tables.
        EXPECT_NE(count("Omaha", choices.getSQL("Omaha")), "") << c.entry;
    }
    // Across lists the groups are joined by AND: SNG 6-max turbo tournaments.
    K combined;
    // SNG or BOUNTY admits table types 1 and 2, Turbo leaves only type 1, and the seat group
    // accepts its 6 seats, so tournaments 1 and 2 remain.
    check(combined, K::Flags, "SNG");
    check(combined, K::Flags, "BOUNTY");
    check(combined, K::Speed, "Turbo");
    check(combined, K::Seats, "6 max");
    check(combined, K::Seats, "2 max");
    EXPECT_EQ(count("Holdem", combined.getSQL("Holdem")), "2");
}

TEST_F(TourneyChoices, AFilterTheSectionLacksIsLeftOutOfTheCondition)
{
    // The group is built by hand because it needs a filter name the catalogue does not have. The
    // unknown item comes first, so the expected text also shows that no stray OR or empty
    // parentheses stay behind.
    Filter::group root;
    root.section = "Holdem Tournament";
    Filter::group choices;
    choices.section = root.section;
    choices.combination = Filter::group::combine_or;
    Filter::info missing, seats;
    missing.name = "No Such Filter";
    seats.name = "Details - Seats";
    seats.parameters.append("6");
    choices.items.append(missing);
    choices.items.append(seats);
    root.groups.append(choices);
    const wxString rendered = FilterSelection::renderSQL(root);
    wxString seatsSql = FilterManager::inst()->getFilterExpr("Holdem Tournament", "Details - Seats");
    seatsSql.Replace("{int:1}", "6");
    EXPECT_EQ(rendered, " AND ((" + seatsSql + "))");
}

} // namespace
