// Named filters in a database's settings table: the list and the filters
// kept per view key and database, saving over a name, removing only a whole
// entry, and a database that cannot be reached, which must leave the stored
// list as it was.
#include "PgSupport.h"

#include "FreshSettings.h"

#include "Database/ConnectionManager.h"
#include "Query/NamedFilters.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Turns the names into a standard vector, which the test macros can compare as a whole and print
// when they differ.
std::vector<std::string> strings(const Array<wxString>& names)
{
    std::vector<std::string> out;
    for (int i = 0; i < names.getSize(); ++i)
        out.push_back(names.access(i).utf8_string());
    return out;
}

// Works on the list text alone and needs no server.
TEST(NamedFilterList, EntriesAreWholeNamesEndedByATab)
{
    const wxString list = "Pots\tBig Pots\tPots 2\t";
    EXPECT_TRUE(NamedFilters::contains(list, "Big Pots"));
    // "Big" begins an entry and "ots" ends one, so a plain search for the text would wrongly find
    // both.
    EXPECT_FALSE(NamedFilters::contains(list, "Big"));
    EXPECT_FALSE(NamedFilters::contains(list, "ots"));
    // Adding a name that is already there returns the list unchanged, so no entry is doubled; a
    // new name goes to the end with its own tab.
    EXPECT_EQ(NamedFilters::with(list, "Pots"), list);
    EXPECT_EQ(NamedFilters::with(list, "Small"), list + "Small\t");
    // The text "Pots" also stands inside "Big Pots" and "Pots 2", and both must survive its
    // removal.
    EXPECT_EQ(NamedFilters::without(list, "Pots"), "Big Pots\tPots 2\t");
    EXPECT_EQ(NamedFilters::without(list, "Big Pots"), "Pots\tPots 2\t");
    EXPECT_EQ(NamedFilters::without(list, "Pots 2"), "Pots\tBig Pots\t");
    EXPECT_EQ(NamedFilters::without(list, "Pot"), list);
    // Empty pieces, here from the leading tab and the doubled one, give no names.
    EXPECT_EQ(strings(NamedFilters::split("\tA\t\tB\t")), (std::vector<std::string>{"A", "B"}));
}

// Two server databases, each known to the program under a configured name, so that a test can tell
// whether a filter stays in the database it was saved to.
class NamedFiltersOnServer : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        m_first = std::make_unique<vltest::PgTestDatabase>();
        m_second = std::make_unique<vltest::PgTestDatabase>();
        dbtest::addDatabase("First", m_first->name());
        dbtest::addDatabase("Second", m_second->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase("First", true));
    }
    void TearDown() override
    {
        // Connections are closed before the test databases are let go, since PostgreSQL refuses to
        // drop a database that still has sessions.
        ConnectionManager::inst()->clearConnections(true);
        // Resetting an empty pointer does nothing, so this also holds when SetUp ended before the
        // databases were made.
        m_first.reset();
        m_second.reset();
    }

    std::unique_ptr<vltest::PgTestDatabase> m_first, m_second;
};

TEST_F(NamedFiltersOnServer, SavedNamesBelongToOneViewOfOneDatabase)
{
    NamedFilters cash("First", "holdem-cash");
    Array<wxString> names;
    wxString error;
    ASSERT_TRUE(cash.save("Pots", "BEG\tone\t", names, error)) << error;
    ASSERT_TRUE(cash.save("Big Pots", "BEG\ttwo\t", names, error)) << error;
    // Saving under an existing name replaces its text and leaves its place in the list.
    ASSERT_TRUE(cash.save("Pots", "BEG\tthree\t", names, error)) << error;
    EXPECT_EQ(strings(names), (std::vector<std::string>{"Pots", "Big Pots"})) << "a second save keeps one entry";
    // Reads the rows directly to pin the stored form: one row holds the list of a view, and each
    // filter has a row of its own with the view key and the name in its key. Changing these keys
    // would hide filters that users have already saved.
    EXPECT_EQ(m_first->scalar("SELECT setting_value FROM settings WHERE setting_name = 'filters-list:holdem-cash'"),
              "Pots\tBig Pots\t");
    EXPECT_EQ(m_first->scalar("SELECT setting_value FROM settings WHERE setting_name = 'filters-holdem-cash:Pots'"),
              "BEG\tthree\t");

    // Other views and the other database see none of them.
    for (auto [database, view] : {std::pair<const char*, const char*>{"First", "omaha-cash"},
                                  {"First", "holdem-tourney"},
                                  {"Second", "holdem-cash"}}) {
        Array<wxString> other;
        ASSERT_TRUE(NamedFilters(database, view).names(other, error)) << error;
        EXPECT_EQ(other.getSize(), 0) << database << " " << view;
    }

    // Removing Pots leaves Big Pots, and its filter goes with the entry.
    bool removed = false;
    ASSERT_TRUE(cash.remove("Pots", removed, names, error)) << error;
    EXPECT_TRUE(removed);
    EXPECT_EQ(strings(names), std::vector<std::string>{"Big Pots"});
    wxString text;
    // Loading a name that has no filter succeeds with an empty text; it is not reported as an
    // error.
    ASSERT_TRUE(cash.load("Pots", text, error));
    EXPECT_EQ(text, "");
    ASSERT_TRUE(cash.load("Big Pots", text, error));
    EXPECT_EQ(text, "BEG\ttwo\t");
    // A name the list does not hold: nothing is written.
    ASSERT_TRUE(cash.remove("Pots", removed, names, error));
    // The return value says whether the database could be used, and this flag whether an entry
    // went.
    EXPECT_FALSE(removed);
}

TEST_F(NamedFiltersOnServer, ADatabaseThatCannotBeReachedChangesNothingAndSaysWhy)
{
    NamedFilters cash("First", "holdem-cash");
    Array<wxString> names;
    wxString error;
    ASSERT_TRUE(cash.save("Kept", "BEG\tkept\t", names, error)) << error;

    // The settings of a configured database whose server database is gone.
    dbtest::addDatabase("Gone", "vl_no_such_database");
    NamedFilters gone("Gone", "holdem-cash");
    EXPECT_FALSE(gone.names(names, error));
    EXPECT_FALSE(error.empty());
    // Cleared so that the next check proves the save itself gave a reason.
    error.clear();
    EXPECT_FALSE(gone.save("New", "BEG\tnew\t", names, error));
    EXPECT_FALSE(error.empty());
    // Starts as true, so the check below shows that a failed removal sets it to false.
    bool removed = true;
    EXPECT_FALSE(gone.remove("Kept", removed, names, error));
    EXPECT_FALSE(removed);

    wxString value;
    // A failed read still fills in the default, so the value alone looks the same as for a missing
    // row. Callers must look at the return value: saving a list built on that default would
    // replace the stored names.
    EXPECT_FALSE(ConnectionManager::inst()->getSetting("Gone", "filters-list:holdem-cash", "default", value, error));
    EXPECT_EQ(value, "default");
    EXPECT_FALSE(ConnectionManager::inst()->setSetting("Gone", "filters-list:holdem-cash", "x\t", error));
    EXPECT_FALSE(error.empty());
    // A missing row is no failure.
    EXPECT_TRUE(ConnectionManager::inst()->getSetting("Second", "no-such-setting", "default", value, error));
    EXPECT_EQ(value, "default");

    // The list of the reachable database must have come through the failed calls unchanged.
    ASSERT_TRUE(cash.names(names, error));
    EXPECT_EQ(strings(names), std::vector<std::string>{"Kept"});
}

} // namespace
