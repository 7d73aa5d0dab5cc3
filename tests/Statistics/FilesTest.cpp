/*
 * Checks how a StatManager loads its definitions from four files, the shipped and the user's
 * statistics and reports, and what a save does to the two user files. The fixture writes a set
 * with deliberate clashes; some tests then change or remove a file, and a manager is loaded and
 * compared with what it should hold, log and leave on disk. A change to a file counts only if it
 * comes before load(). A rule that several tests share is that user definitions which could not be
 * loaded are copied aside before a save replaces them.
 */
#include "StatTestSupport.h"

#include <csignal>
#include <sys/resource.h>

using namespace stattest;

namespace {

const wxString S = "Holdem Cash Player Statistics";

// Records the query names dropped on save.
class FakeQueryCache : public QueryCache
{
public:
    void clearQuery(const wxString& name) override { cleared.push_back(name.utf8_string()); }
    std::vector<std::string> cleared;
};

class ChangeCounter
{
public:
    void statsChanged() { ++count; }
    int count = 0;
};

class DefinitionFiles : public StatFiles
{
protected:
    // Shipped: column b, variable v, statistic VPIP, report R. User: columns
    // b (a clash) and b0, variable v (a clash), statistics VPIP (a clash)
    // and Mine, a column of a section that is not shipped, report U and the
    // user's list of R.
    void writeAllFour()
    {
        Sections shipped;
        shipped.column(S, "b", "sum(b)");
        shipped.variable(S, "v", "1");
        shipped.stat(S, "VPIP", "b");
        Sections shippedReports;
        shippedReports.report(S, "R", names({"VPIP", "Hands"}));
        writeShipped(shipped, &shippedReports);

        Sections custom;
        custom.section(S);
        custom.column(S, "b", "sum(mine)").column(S, "b0", "sum(b0)").column("Gone", "g", "1");
        custom.variable(S, "v", "2");
        custom.stat(S, "VPIP", "b0");
        custom.stat(S, "Mine", "b0 + 1");
        Sections customReports;
        customReports.report(S, "U", names({"Mine"}));
        SM::st_report_over over;
        over.section = S;
        over.report = "R";
        // The signature names VPIP alone, while R ships with VPIP and Hands: the user's list
        // belongs to a shorter R. Loading merges the two, so Hands is not lost and Mine is added
        // behind it.
        over.signature = "VPIP\t";
        over.stats = names({"Mine", "VPIP"});
        customReports.section(S).reportOvers.append(over);
        writeCustom(custom, &customReports);
    }

    // Adds no order of its own to the paths found in the user folder, so a caller that compares a
    // list with several entries sorts it first.
    std::vector<std::string> files(const std::string& pattern)
    {
        std::vector<std::string> out;
        Array<wxString> paths = wxDirFiles(Options::getConfigDirectory(), wxString::FromUTF8(pattern));
        for (int i = 0; i < paths.getSize(); ++i)
            out.push_back(paths.access(i).utf8_string());
        return out;
    }
};

} // namespace

TEST_F(DefinitionFiles, LoadsTheFourFilesAndRenamesUserItemsNamedLikeShippedOnes)
{
    writeAllFour();
    std::unique_ptr<StatManager> m = load();
    // Shipped items come first and a renamed one goes to the end: the file has b before b0, but
    // the manager lists b0 before b_custom. The suffix _custom keeps a column name one token in an
    // expression; a statistic can take blanks and brackets because it is referred to between #
    // signs.
    EXPECT_EQ(plain(m->getColumns(S)), plain({"b", "b0", "b_custom"}));
    EXPECT_EQ(m->getColumnExpr(S, "b_custom"), "sum(mine)");
    EXPECT_EQ(m->getColumnExpr(S, "b"), "sum(b)");
    EXPECT_EQ(plain(m->getVariables(S)), plain({"v", "v_custom"}));
    EXPECT_EQ(plain(m->getStats(S)), plain({"VPIP", "Mine", "VPIP (Custom)"}));
    EXPECT_EQ(m->getStatValue(S, "VPIP (Custom)"), "b0");
    EXPECT_TRUE(m->getStatProtected(S, "VPIP"));
    EXPECT_FALSE(m->getStatProtected(S, "Mine"));
    EXPECT_EQ(plain(m->getReports(S)), plain({"R", "U"}));
    // The user's list of R follows the report's own list, which gained Hands.
    EXPECT_EQ(plain(m->getReportStats(S, "R", true)), plain({"VPIP", "Hands", "Mine"}));
    EXPECT_EQ(m->getColumn("Gone", "g"), nullptr);

    std::string log = logText();
    for (const char* line : {"[StatManager] Loading stats and reports...",
                             "[StatManager] Duplicate Column in Holdem Cash Player Statistics: 'b' renamed to 'b_custom'",
                             "[StatManager] Duplicate Variable in Holdem Cash Player Statistics: 'v' renamed to 'v_custom'",
                             "[StatManager] Duplicate Stat in Holdem Cash Player Statistics: 'VPIP' renamed to 'VPIP (Custom)'",
                             "[StatManager] Stats and reports loaded. Load: "})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("StatManager (Error)"), std::string::npos) << log;
}

TEST_F(DefinitionFiles, ReadsAUserReportFileOfVersion1001)
{
    writeAllFour();
    // Replaces the whole user report file, so U and the user's list of R go with it. 1001 is older
    // than the 1003 that a save writes, and a file of that version still has to load.
    vltest::writeFile(userFile("ReportsCustomized.vl3"), oldReportStream(1001, S, "Old"));
    std::unique_ptr<StatManager> m = load();
    EXPECT_TRUE(m->getReportSummary(S, "Old"));
    EXPECT_EQ(m->getReportFilterSimple(S, "Old"), "");
    EXPECT_EQ(plain(m->getReportStats(S, "Old", false)), plain({"Hands"}));
    EXPECT_EQ(m->getReportOver(S, "R"), nullptr);
    EXPECT_FALSE(logged("StatManager (Error)")) << logText();
}

TEST_F(DefinitionFiles, SaveWritesTheUserStoreKeepsBackupsAndTellsTheViews)
{
    writeAllFour();
    const std::string oldStats = vltest::readFile(userFile("StatDefinitionsCustomized.vl3"));
    const std::string oldReports = vltest::readFile(userFile("ReportsCustomized.vl3"));
    std::unique_ptr<StatManager> m = load();
    m->addVariable(S, "added", "3", "", "", false, false);
    FakeQueryCache cache;
    // setQueryCache() is static and returns the previous cache. That one is put back right after
    // the save, because cache is a local object and must not stay registered once the test ends.
    QueryCache* before = StatManager::setQueryCache(&cache);
    ChangeCounter counter;
    SlotContainer slots;
    slots += m->m_statsChanged.connect(&counter, &ChangeCounter::statsChanged);
    bool saved = m->saveStats();
    StatManager::setQueryCache(before);

    EXPECT_TRUE(saved);
    EXPECT_EQ(vltest::readFile(userFile("StatDefinitionsCustomized.vl3.backup")), oldStats);
    EXPECT_EQ(vltest::readFile(userFile("ReportsCustomized.vl3.backup")), oldReports);
    // Stream starts: empty header, versions 1001 and 1003.
    EXPECT_EQ(vltest::readFile(userFile("StatDefinitionsCustomized.vl3")).substr(0, 8), std::string("\0\0\0\0\0\0\x03\xE9", 8));
    // Four zero bytes stand for the empty header, then the version follows with its high byte
    // first: 0x03EB is 3 * 256 + 235 = 1003. The explicit length 8 is needed because the literal
    // starts with zero bytes, at which a plain conversion would stop.
    EXPECT_EQ(vltest::readFile(userFile("ReportsCustomized.vl3")).substr(0, 8), std::string("\0\0\0\0\0\0\x03\xEB", 8));
    EXPECT_EQ(cache.cleared, plain({"Holdem Cash Player Statistics/R", "Holdem Cash Player Statistics/U"}));
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(files("*.unloaded-*").empty());

    // What was saved loads again; the record of the missing section is gone.
    std::unique_ptr<StatManager> again = load();
    EXPECT_EQ(again->getVariableExpr(S, "added"), "3");
    EXPECT_EQ(plain(again->getColumns(S)), plain({"b", "b0", "b_custom"}));
    Sections gone;
    gone.section("Gone");
    // A manager leaves out records of sections it does not know, so it cannot tell whether Gone
    // was written. Reading the stream directly into a list that has only Gone shows it.
    wxSerialize in(vltest::readFile(userFile("StatDefinitionsCustomized.vl3")), 1001);
    SM::serializeColumns(in, gone.list, true);
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(gone.list.access(0).columns.getSize(), 0);
}

TEST_F(DefinitionFiles, AMissingShippedFileKeepsTheUsersDefinitions)
{
    writeAllFour();
    // Without this file no section exists, so the user's definitions have nothing to attach to and
    // the manager comes up empty. A save from that state would replace them with next to nothing.
    wxRemoveFile(wxString::FromUTF8(dataFile("StatDefinitions.vl3")));
    const std::string oldStats = vltest::readFile(userFile("StatDefinitionsCustomized.vl3"));
    const std::string oldReports = vltest::readFile(userFile("ReportsCustomized.vl3"));
    std::unique_ptr<StatManager> m = load();
    EXPECT_EQ(plain(m->getSections()), plain({}));
    EXPECT_TRUE(m->saveStats());

    // Both user files were copied aside whole before being replaced.
    std::vector<std::string> stats = files("StatDefinitionsCustomized.vl3.unloaded-*");
    std::vector<std::string> reports = files("ReportsCustomized.vl3.unloaded-*");
    ASSERT_EQ(stats.size(), 1u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(vltest::readFile(stats[0]), oldStats);
    EXPECT_EQ(vltest::readFile(reports[0]), oldReports);
    EXPECT_TRUE(logged("[StatManager] Kept a copy of " + userFile("StatDefinitionsCustomized.vl3"))) << logText();

    // The next save has nothing more to keep.
    EXPECT_TRUE(m->saveStats());
    // Still the two copies from the first save: the files now on disk were written by this manager
    // and hold nothing that it failed to load.
    EXPECT_EQ(files("*.unloaded-*").size(), 2u);
}

TEST_F(DefinitionFiles, DamagedOrTooNewFilesKeepWhatWasReadWhole)
{
    struct
    {
        const char* name;
        bool shipped;
        const char* file;
        int newVersion; // 0: the file is cut short instead
        const char* log;
        bool statsAside;
        bool reportsAside;
    } cases[] = {
        {"shipped statistics cut", true, "StatDefinitions.vl3", 0, "Error loading stats: Unexpected end of stream", true, true},
        {"shipped statistics too new", true, "StatDefinitions.vl3", 1012, "Error loading stats: Invalid version in stream", true, true},
        {"user statistics cut", false, "StatDefinitionsCustomized.vl3", 0, "Error loading custom stats: Unexpected end of stream", true, false},
        {"user statistics too new", false, "StatDefinitionsCustomized.vl3", 1002, "Error loading custom stats: Invalid version in stream", true, false},
        {"shipped reports cut", true, "Reports.vl3", 0, "Error loading reports: Unexpected end of stream", false, true},
        {"user reports cut", false, "ReportsCustomized.vl3", 0, "Error loading custom reports: Unexpected end of stream", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Backups and copies set aside by the previous entry would spoil the counts at the end of
        // the loop. writeAllFour() then also replaces the file that entry damaged.
        clearUserFiles();
        writeAllFour();
        std::string path = c.shipped ? dataFile(c.file) : userFile(c.file);
        std::string bytes = vltest::readFile(path);
        if (c.newVersion) {
            // The version fills bytes 4 to 7 behind the empty header, high byte first, so changing
            // the last two is enough: 1012 is 3 * 256 + 244 and gives 3 and 244.
            bytes[6] = static_cast<char>(c.newVersion >> 8);
            bytes[7] = static_cast<char>(c.newVersion & 0xFF);
        } else {
            bytes.resize(bytes.size() - 3);
        }
        vltest::writeFile(path, bytes);
        std::unique_ptr<StatManager> m = load();
        EXPECT_TRUE(logged(std::string("[StatManager (Error)] ") + c.log)) << logText();

        // The parts before the damage are there.
        if (c.newVersion == 0 && std::string(c.file) == "StatDefinitions.vl3") {
            EXPECT_EQ(m->getColumnExpr(S, "b"), "sum(b)");
            EXPECT_EQ(m->getStatValue(S, "Mine"), "b0 + 1");
            // The shipped VPIP, which the cut went through, is gone: the
            // user's VPIP is no longer a clash and keeps its name.
            EXPECT_FALSE(m->getStatProtected(S, "VPIP"));
            EXPECT_EQ(m->getStatValue(S, "VPIP"), "b0");
        }
        if (c.newVersion == 0 && std::string(c.file) == "StatDefinitionsCustomized.vl3") {
            EXPECT_EQ(m->getStatValue(S, "Mine"), "b0 + 1");
        }

        EXPECT_TRUE(m->saveStats());
        EXPECT_EQ(files("StatDefinitionsCustomized.vl3.unloaded-*").size(), c.statsAside ? 1u : 0u);
        EXPECT_EQ(files("ReportsCustomized.vl3.unloaded-*").size(), c.reportsAside ? 1u : 0u);
    }
}

TEST_F(DefinitionFiles, AFailedWriteLeavesTheOldFileAndIsReported)
{
    writeAllFour();
    const std::string oldStats = vltest::readFile(userFile("StatDefinitionsCustomized.vl3"));
    std::unique_ptr<StatManager> m = load();
    // Definitions much larger than what the disk has room for.
    m->addVariable(S, "large", wxString('x', 200000), "", "", false, false);
    // Makes sure that the log has content before its size is taken. The limit below is counted
    // from that size because the log grows under the same limit.
    logMessage("Test", "before the save");
    const size_t logSize = logText().size();

    // A nearly full disk: no file may grow beyond the log's size and a
    // little room for the log's next lines.
    struct rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the save can report.
    void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again. With
    // a log of 1000 bytes, for example, the limit is 17384: enough for a backup of the small old
    // file and some log lines, far below the 200000 characters of the new variable.
    small.rlim_cur = logSize + 16384;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved = m->saveStats();
    // The limit holds for the whole process, so it is lifted before the checks, which may write
    // output themselves.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(vltest::readFile(userFile("StatDefinitionsCustomized.vl3")), oldStats);
    EXPECT_EQ(vltest::readFile(userFile("StatDefinitionsCustomized.vl3.backup")), oldStats);
    // No temporary file is left behind.
    std::vector<std::string> left = files("StatDefinitionsCustomized.vl3*");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, std::vector<std::string>({userFile("StatDefinitionsCustomized.vl3"),
                                              userFile("StatDefinitionsCustomized.vl3.backup")}));
    EXPECT_TRUE(logged("[StatManager (Error)] Unable to save " + userFile("StatDefinitionsCustomized.vl3")))
        << logText();
}
