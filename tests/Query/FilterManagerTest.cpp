// The filter catalogue: its two files (round trip, older stream versions,
// damaged files, a read-only program folder), look-ups across the two
// stores, checking expressions on the server, player-list filters and reads
// while the catalogue changes.
#include "PgSupport.h"

#include "FreshSettings.h"
#include "NoLookups.h"

#include "Database/ConnectionManager.h"
#include "Query/FilterManager.h"
#include "Database/LookupManager.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Serialize.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>

using dbtest::addDatabase;

namespace {

const wxString kHC = "Holdem Cash";
const wxString kOC = "Omaha Cash";

// A program folder of its own (with Data/) and an empty catalogue.
class Catalogue : public FreshSettings
{
protected:
    // The folder setting is saved before it is changed, and Data must exist before reload writes
    // into it. Loading two empty files at the end clears whatever filters an earlier test left in
    // the manager.
    void SetUp() override
    {
        FreshSettings::SetUp();
        m_previousDirectory = Options::getDirectory();
        Options::setDirectory(wxString::FromUTF8(m_program.path()));
        // BeforeLast cuts the file name off, leaving the Data folder; the FULL flag also creates
        // missing parents.
        wxFileName::Mkdir(wxString::FromUTF8(shippedPath()).BeforeLast('/'), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        removeUserFiles();
        reload(FilterManager::fileVersion, {}, {}, {});
    }
    // Runs while the fixture's members still exist: the pool must drop its connections before m_db
    // goes, and its pointer to m_lookups before that object goes.
    void TearDown() override
    {
        if (m_activated) {
            pool->clearConnections(true);
            pool->setLookupCache(nullptr);
        }
        // The read-only test leaves Data at 0555; without write permission, files in it could be
        // neither created nor deleted.
        chmod((m_program.path() + "/Data").c_str(), 0755);
        reload(FilterManager::fileVersion, {}, {}, {});
        removeUserFiles();
        Options::setDirectory(m_previousDirectory);
    }

    // The trailing wildcard also matches the ".vl3.unloaded-*" copies, so a test that counts them
    // starts from none.
    static void removeUserFiles()
    {
        wxArrayString files;
        wxDir::GetAllFiles(Options::getConfigDirectory(), &files, "FilterDefinitionsCustomized.vl3*", wxDIR_FILES);
        for (const wxString& f : files)
            wxRemoveFile(f);
    }

    // Built from m_program and not from the folder setting, so it still names the real file while
    // a test has that setting on /proc.
    std::string shippedPath() { return m_program.path() + "/Data/FilterDefinitions.vl3"; }
    std::string userPath() { return (Options::getConfigDirectory() + "/FilterDefinitionsCustomized.vl3").utf8_string(); }

    // Both files written anew with the given stream version and loaded.
    void reload(int version, Array<FilterManager::st_filter> shipped, Array<FilterManager::st_filter_disp> displays,
                Array<FilterManager::st_filter> user)
    {
        {
            wxSerialize ar(version);
            FilterManager::serializeFilters(ar, shipped, false);
            // Only the shipped file gets a display block here, and only in versions that know one;
            // the user's file is written without it at every version.
            if (version > FilterManager::versionWithoutDisplays)
                FilterManager::serializeDisplays(ar, displays);
            vltest::writeFile(shippedPath(), ar.getBytes());
        }
        {
            wxSerialize ar(version);
            FilterManager::serializeFilters(ar, user, true);
            vltest::writeFile(userPath(), ar.getBytes());
        }
        // Loads only after both files are complete, since the two stores are read together.
        FilterManager::inst()->loadFilters();
    }

    static FilterManager::st_filter record(const wxString& section, const wxString& name, const wxString& expr,
                                           int type = 0, const wxString& data = wxString())
    {
        FilterManager::st_filter f;
        f.section = section;
        f.name = name;
        f.description = name + " description";
        f.expression = expr;
        f.type = type;
        f.typeData = data;
        return f;
    }

    // Collects its arguments in the order given; the tests rely on that order when they check
    // listings or cut the end off a file.
    template <class... R>
    static Array<FilterManager::st_filter> records(R... r)
    {
        Array<FilterManager::st_filter> list;
        (list.append(r), ...);
        return list;
    }

    // Makes a new database of the test cluster the active one; it lives
    // until the pool has let go of it.
    vltest::PgTestDatabase& activate(const wxString& name)
    {
        m_db = std::make_unique<vltest::PgTestDatabase>();
        // Set before the pool is touched, so TearDown cleans up even when the activation below
        // fails.
        m_activated = true;
        pool->setLookupCache(&m_lookups);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a reference.
        EXPECT_TRUE(pool->setActiveDatabase(addDatabase(name, m_db->name()), true));
        return *m_db;
    }

    FilterManager* fm = FilterManager::inst();
    ConnectionManager* pool = ConnectionManager::inst();
    dbtest::NoLookups m_lookups;
    bool m_activated = false;
    // Empty until activate() is called, so the tests that need no server create no database.
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    vltest::TempDir m_program;
    wxString m_previousDirectory;
};

// A tree with a nested group, several filters in order and differing numbers, so a lost level, a
// swapped order or a mixed-up field shows in the comparison.
FilterManager::st_filter_display displayTree()
{
    FilterManager::st_filter_display inner;
    inner.name = "Stakes";
    inner.kind = 1;
    inner.columns = 2;
    inner.filters.append("Limit");
    inner.filters.append("Blinds");
    FilterManager::st_filter_display root;
    root.name = "Root";
    root.kind = 0;
    root.columns = 1;
    root.filters.append("Won");
    root.groups.append(inner);
    return root;
}

// Turns a tree into one string, a group's filters before its subgroups, so that a single
// comparison covers every level. displayTree() gives "Root/0/1[Won,Stakes/1/2[Limit,Blinds,]]".
std::string describe(const FilterManager::st_filter_display& d)
{
    std::string text = d.name.utf8_string() + "/" + std::to_string(d.kind) + "/" + std::to_string(d.columns) + "[";
    for (int i = 0; i < d.filters.getSize(); ++i)
        text += d.filters.access(i).utf8_string() + ",";
    for (int i = 0; i < d.groups.getSize(); ++i)
        text += describe(d.groups.access(i));
    return text + "]";
}

} // namespace

TEST_F(Catalogue, SavedCatalogueReadsBackWhole)
{
    // The last argument chooses the store: true puts the filter in the shipped catalogue, false in
    // the user's. One of each makes the save cover both files.
    fm->addFilter(kHC, "Limit", "The limit", "holdem_limit.limit_name = {text:1}", 1, "NL|PL|FL", true);
    fm->addFilter(kOC, "Won", "Won money", "omaha_hand_player_statistics.amt_won > {dbl:1}", 0, "", false);
    fm->setFilterDisplay(kHC, displayTree());
    FilterManager::st_filter_display unnamed;
    fm->setFilterDisplay("", unnamed);
    wxString error;
    ASSERT_TRUE(fm->saveFilters(error)) << error;

    // Emptied in memory, then read back from the files just written.
    fm->remFilter(kHC, "Limit");
    fm->remFilter(kOC, "Won");
    fm->loadFilters();

    EXPECT_EQ(fm->getFilterExpr(kHC, "Limit"), "holdem_limit.limit_name = {text:1}");
    EXPECT_EQ(fm->getFilterDescription(kHC, "Limit"), "The limit");
    EXPECT_EQ(fm->getFilterType(kHC, "Limit"), 1);
    EXPECT_EQ(fm->getFilterData(kHC, "Limit"), "NL|PL|FL");
    EXPECT_TRUE(fm->getFilterProtected(kHC, "Limit"));
    EXPECT_EQ(fm->getFilterExpr(kOC, "Won"), "omaha_hand_player_statistics.amt_won > {dbl:1}");
    EXPECT_FALSE(fm->getFilterProtected(kOC, "Won"));
    FilterManager::st_filter_display read;
    fm->getFilterDisplay(kHC, read);
    EXPECT_EQ(describe(read), describe(displayTree()));
    // The display entry without a section was dropped by the save.
    FilterManager::st_filter_display untouched;
    // Filled in beforehand because getFilterDisplay leaves its output alone when the section has
    // no entry; the name surviving proves that nothing was found.
    untouched.name = "untouched";
    fm->getFilterDisplay("", untouched);
    EXPECT_EQ(untouched.name, "untouched");
}

TEST_F(Catalogue, OlderStreamVersionsReadWithoutTheFieldsTheyLack)
{
    // Written with type fields although the version says they are absent:
    // the reader skips them with the rest of each record.
    Array<FilterManager::st_filter> shipped = records(record(kHC, "A", "x.a", 1, "p|q"), record(kHC, "B", "x.b", 1, "r"));
    Array<FilterManager::st_filter_disp> displays;
    FilterManager::st_filter_disp entry;
    entry.section = kHC;
    entry.display = displayTree();
    displays.append(entry);

    struct Case
    {
        // The stream version to write, followed by what the reader should return from it: type
        // fields, display trees.
        int version;
        bool typed;
        bool hasDisplays;
    };
    // Displays arrive with 1012 and type fields with 1013. At 1012, filter A therefore reads back
    // as type 0 with empty data although 1 and "p|q" were written, while the tree "Root" is there.
    for (Case c : {Case{1002, false, false}, Case{1011, false, false}, Case{1012, false, true},
                   Case{1013, true, true}}) {
        reload(c.version, shipped, displays, records(record(kOC, "U", "y.u", 1, "s")));
        // B is the second record, so it is only right if skipping the rest of A ended exactly
        // where B begins.
        EXPECT_EQ(fm->getFilterExpr(kHC, "B"), "x.b") << c.version;
        EXPECT_EQ(fm->getFilterType(kHC, "A"), c.typed ? 1 : 0) << c.version;
        EXPECT_EQ(fm->getFilterData(kHC, "A"), c.typed ? "p|q" : "") << c.version;
        EXPECT_EQ(fm->getFilterExpr(kOC, "U"), "y.u") << c.version;
        FilterManager::st_filter_display read;
        fm->getFilterDisplay(kHC, read);
        EXPECT_EQ(read.name, c.hasDisplays ? "Root" : "") << c.version;
    }

    // A newer stream is refused and leaves nothing of it.
    reload(FilterManager::fileVersion + 1, shipped, displays, {});
    // The 1013 pass had just loaded A and B into this section, so zero shows that the refused load
    // also cleared the earlier content.
    EXPECT_EQ(fm->getFilters(kHC).getSize(), 0);
}

TEST_F(Catalogue, ShippedStoreIsSearchedFirstAndTheUsersRemovedFirst)
{
    reload(FilterManager::fileVersion, records(record(kHC, "Same", "shipped.x")), {},
           records(record(kHC, "Same", "user.x"), record(kHC, "Own", "own.x")));
    // Shipped names come first, then the user's, and a name in both stores is listed twice.
    Array<wxString> names = fm->getFilters(kHC);
    ASSERT_EQ(names.getSize(), 3);
    EXPECT_EQ(names.access(0), "Same");
    EXPECT_EQ(names.access(1), "Same");
    EXPECT_EQ(names.access(2), "Own");
    EXPECT_EQ(fm->getFilterExpr(kHC, "Same"), "shipped.x");
    // Look-ups match case exactly and stay within their section; a miss gives an empty string.
    EXPECT_EQ(fm->getFilterExpr(kHC, "same"), "");
    EXPECT_EQ(fm->getFilterExpr(kOC, "Same"), "");

    // Adding to the user store never touches the shipped record.
    fm->addFilter(kHC, "Same", "d", "user.y", 0, "", false);
    EXPECT_EQ(fm->getFilterExpr(kHC, "Same"), "shipped.x");

    // The first removal takes the user's "Same", leaving the shipped one and "Own", hence two
    // names. The second finds "Same" only in the shipped store and removes it there.
    fm->remFilter(kHC, "Same");
    EXPECT_EQ(fm->getFilterExpr(kHC, "Same"), "shipped.x");
    EXPECT_EQ(fm->getFilters(kHC).getSize(), 2);
    fm->remFilter(kHC, "Same");
    EXPECT_EQ(fm->getFilterExpr(kHC, "Same"), "");
}

TEST_F(Catalogue, DamagedFileKeepsWhatWasReadAndIsCopiedAsideBeforeASave)
{
    // Two records, so that the cut damages the last one and leaves the first complete.
    reload(FilterManager::fileVersion, {}, {},
           records(record(kHC, "First", "a.first"), record(kHC, "Second", "a.second")));
    std::string bytes = vltest::readFile(userPath());
    // Cut inside the second record.
    vltest::writeFile(userPath(), bytes.substr(0, bytes.size() - 12));
    fm->loadFilters();
    EXPECT_EQ(fm->getFilterExpr(kHC, "First"), "a.first");
    EXPECT_EQ(fm->getFilterExpr(kHC, "Second"), "");

    wxString error;
    // The save is what makes the copy: the catalogue in memory holds only "First", and writing it
    // over the damaged file would lose the remaining bytes.
    ASSERT_TRUE(fm->saveFilters(error)) << error;
    wxArrayString aside;
    wxDir::GetAllFiles(Options::getConfigDirectory(), &aside, "FilterDefinitionsCustomized.vl3.unloaded-*",
                       wxDIR_FILES);
    ASSERT_EQ(aside.size(), 1u);
    // The copy has to equal the cut file byte for byte, including the half record that could not
    // be read.
    EXPECT_EQ(vltest::readFile(aside[0].utf8_string()), bytes.substr(0, bytes.size() - 12));
}

TEST_F(Catalogue, ShippedCatalogueInAReadOnlyProgramFolderIsNotChanged)
{
    std::string before = vltest::readFile(shippedPath());
    if (geteuid() == 0) {
        // Permissions do not bind the superuser: a program folder where
        // nothing can be created stands in for the read-only one.
        Options::setDirectory("/proc");
    } else {
        // Both are needed: the folder mode prevents creating or renaming files in it, the file
        // mode prevents writing the existing one in place.
        chmod((m_program.path() + "/Data").c_str(), 0555);
        chmod(shippedPath().c_str(), 0444);
    }
    // One filter for each store, so a single save has one part that must fail and one that must
    // succeed.
    fm->addFilter(kHC, "Shipped", "", "x.shipped", 0, "", true);
    fm->addFilter(kHC, "Mine", "", "x.mine", 0, "", false);
    wxString error;
    // The result is false as soon as one catalogue could not be written, even though the other
    // was.
    EXPECT_FALSE(fm->saveFilters(error));
    EXPECT_NE(error.Find("the shipped catalogue cannot be changed"), wxNOT_FOUND) << error;
    EXPECT_EQ(vltest::readFile(shippedPath()), before);
    // The user's catalogue was written all the same.
    fm->remFilter(kHC, "Mine");
    fm->loadFilters();
    EXPECT_EQ(fm->getFilterExpr(kHC, "Mine"), "x.mine");
    chmod(shippedPath().c_str(), 0644);
    fm->remFilter(kHC, "Shipped");
    // TearDown loads through this setting, so it has to point at the test's own folder again.
    Options::setDirectory(wxString::FromUTF8(m_program.path()));
}

// Installed, the shipped catalogue is read-only: a display tree the user
// saves (with the user's own filter in it) is kept in the user's file, is
// read back from it in place of the shipped tree, and stays there.
TEST_F(Catalogue, DisplayTreesSavedBesideAReadOnlyShippedCatalogueAreTheUsers)
{
    Array<FilterManager::st_filter_disp> displays;
    FilterManager::st_filter_disp entry;
    entry.section = kHC;
    entry.display = displayTree();
    displays.append(entry);
    // The shipped file starts with a tree for this section, so the user's tree has one to take
    // precedence over.
    reload(FilterManager::fileVersion, {}, displays, records(record(kHC, "Mine", "x.mine", 0, "")));
    const std::string before = vltest::readFile(shippedPath());
    // Switches the shipped catalogue between read-only and writable, changing folder and file
    // together.
    auto readOnly = [&](bool on) {
        if (geteuid() == 0) {
            // Permissions do not bind the superuser: a program folder where
            // nothing can be created stands in for the read-only one.
            Options::setDirectory(on ? wxString("/proc") : wxString::FromUTF8(m_program.path()));
        } else {
            chmod((m_program.path() + "/Data").c_str(), on ? 0555 : 0755);
            chmod(shippedPath().c_str(), on ? 0444 : 0644);
        }
    };
    FilterManager::st_filter_display mine;
    mine.name = "Root";
    mine.filters.append("Mine");
    readOnly(true);
    fm->setFilterDisplay(kHC, mine);
    wxString error;
    // Succeeds, unlike the save in the test above: only a display tree changed, and that can go
    // into the user's file.
    EXPECT_TRUE(fm->saveFilters(error)) << error;
    // Undone before the load, so that the shipped tree is readable again and really competes with
    // the user's.
    readOnly(false);
    EXPECT_EQ(vltest::readFile(shippedPath()), before);

    fm->loadFilters();
    FilterManager::st_filter_display read;
    fm->getFilterDisplay(kHC, read);
    // The shipped file still holds displayTree(), so reading back the other tree shows that the
    // user's entry wins.
    EXPECT_EQ(describe(read), describe(mine));
    EXPECT_EQ(fm->getFilterExpr(kHC, "Mine"), "x.mine");

    // The shipped catalogue writable again: the section's tree is the
    // user's, and a later save of it stays in the user's file.
    mine.filters.append("Won");
    fm->setFilterDisplay(kHC, mine);
    ASSERT_TRUE(fm->saveFilters(error)) << error;
    // The file could be written this time, so unchanged bytes show that the tree stayed with the
    // user by choice and not for lack of permission.
    EXPECT_EQ(vltest::readFile(shippedPath()), before);
    fm->loadFilters();
    FilterManager::st_filter_display again;
    fm->getFilterDisplay(kHC, again);
    EXPECT_EQ(describe(again), describe(mine));
}

TEST_F(Catalogue, ReadsDuringEditsOnAnotherThreadSeeWholeValues)
{
    // Written by this thread and read by the editor, hence atomic.
    std::atomic<bool> stop{false};
    std::thread editor([&] {
        // Each name lives for ten steps: F3 is added at i = 3 and removed at i = 13, since (13 +
        // 10) % 20 is 3. About half of the twenty names exist at a time, so the reader meets both
        // hits and misses.
        for (int i = 0; !stop; ++i) {
            fm->addFilter(kHC, wxString::Format("F%d", i % 20), "", "x.long_expression_value", 0, "", false);
            fm->remFilter(kHC, wxString::Format("F%d", (i + 10) % 20));
        }
    });
    int seen = 0;
    for (int i = 0; i < 20000; ++i) {
        wxString expr = fm->getFilterExpr(kHC, wxString::Format("F%d", i % 20));
        // An empty result only means that the filter is absent at that moment; anything else must
        // be the complete text.
        if (!expr.empty()) {
            ASSERT_EQ(expr, "x.long_expression_value");
            ++seen;
        }
        // The result is not used; the call walks the whole list while the other thread changes it.
        fm->getFilters(kHC);
    }
    // Must come before join, because the editor loops until it sees the flag.
    stop = true;
    editor.join();
    // Without at least one hit the comparison in the loop would never have run.
    EXPECT_GT(seen, 0);
}

TEST_F(Catalogue, PlayerListFiltersFollowTheDatabaseSetting)
{
    VLTEST_REQUIRE_PG();
    activate("PlayerLists");
    // The list is delimited by semicolons, and this one holds a single name, which becomes the
    // filter "_PlayerList-Cake".
    pool->setSetting(pool->getActiveDatabase(), "player-list-filter", ";Cake;");

    Filter filter(kHC);
    filter.appendFilter("Stakes", Array<wxString>(), "");
    GeneralOptions::filterPlayerList(false);
    // With the option off the call changes nothing, so "Stakes" remains the only item.
    FilterManager::applyPlayerListFilters(filter, kHC);
    Filter::group root;
    filter.getFilters(root);
    EXPECT_EQ(root.items.getSize(), 1);

    GeneralOptions::filterPlayerList(true);
    // With a section given, the player list replaces the selection: "Stakes" is gone. The count is
    // 1 as before, so it is the name that shows the difference.
    FilterManager::applyPlayerListFilters(filter, kHC);
    filter.getFilters(root);
    ASSERT_EQ(root.items.getSize(), 1);
    EXPECT_EQ(root.items.access(0).name, "_PlayerList-Cake");
    EXPECT_EQ(root.section, kHC);

    // Without a section the selection is kept and the list appended.
    filter.appendFilter("Stakes", Array<wxString>(), "");
    FilterManager::applyPlayerListFilters(filter, "");
    filter.getFilters(root);
    // The three are the list filter from the previous step, "Stakes" and the list filter once
    // more; a repeated one is not merged.
    EXPECT_EQ(root.items.getSize(), 3);

    // Switched off again so that the option does not carry over into other tests.
    GeneralOptions::filterPlayerList(false);
}

TEST_F(Catalogue, ExpressionsAreCheckedOnTheActiveDatabase)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase& db = activate("Checks");
    // GetPath drops the last path component, so the program folder becomes the parent of the test
    // data folder instead of the nearly empty temporary one.
    Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());

    struct Case
    {
        const char* expression;
        bool valid;
    };
    // An expression has to be a condition on known columns: a bare number column, an unknown
    // column and "1 = 1", which names no column, are refused. Placeholders may stand for values,
    // and a tourney table is accepted under a cash section. A pipe separates parts that must each
    // be valid, so a bad part fails in either position.
    for (Case c : std::initializer_list<Case>{
             {"holdem_hand_summary.cnt_players >= {int:1}", true},
             {"holdem_hand_summary.amt_pot > {dbl:1} AND holdem_hand_summary.date_played > {date:2}", true},
             {"holdem_limit.limit_name = '{str:1}'", true},
             {"holdem_limit.limit_name = {text:1}", true},
             {"tourney_holdem_hand_player_statistics.amt_won > 0", true},
             {"holdem_hand_player_statistics.flg_vpip AND lookup_actions_p.action = 'R'", true},
             {"holdem_hand_summary.cnt_players", false},
             {"holdem_hand_summary.no_such_column > 0", false},
             {"1 = 1", false},
             {"holdem_hand_summary.cnt_players > 0|holdem_hand_summary.cnt_players", false},
             {"holdem_hand_summary.cnt_players|holdem_hand_summary.cnt_players > 0", false},
             {"holdem_hand_summary.cnt_players > 0|holdem_limit.amt_bb > 0", true},
         }) {
        EXPECT_EQ(fm->validFilterExpr(kHC, c.expression), c.valid) << c.expression;
    }

    // A second statement written into an expression is never run.
    db.exec("INSERT INTO notes VALUES (1, 1, 'PLR', now(), 'kept')");
    // The text brings its own FROM and WHERE, and ends in a statement that yields true, so judging
    // by the last result alone would accept it.
    EXPECT_FALSE(fm->validFilterExpr(
        kHC, "holdem_hand_summary.cnt_players > 0 FROM holdem_hand_summary WHERE 1=2; DELETE FROM notes; SELECT true"));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM notes"), "1");
}
