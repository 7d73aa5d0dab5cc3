// Statistic and report export files, passed from one installation to a
// second one (another temporary HOME).
#include "StatTestSupport.h"

#include <cstdlib>

using namespace stattest;

namespace {

const wxString kCash = "Holdem Cash Player Statistics";
const wxString kTourney = "Holdem Tournament Player Statistics";

// The shipped definitions both installations have.
void shippedSet(Sections& s)
{
    s.section(kCash, "cash");
    s.section(kTourney, "tournaments");
    // cnt_hands exists in both sections under one name but counts a different table in each. That
    // lets the formula of PFR work unchanged after the statistic is converted from cash to
    // tournaments.
    s.column(kCash, "cnt_hands", "count(holdem_hand_player_statistics.id_hand)");
    s.column(kTourney, "cnt_hands", "count(tourney_holdem_hand_player_statistics.id_hand)");
    s.stat(kCash, "Hands", "cnt_hands");
}

// The user's own definitions of the first installation.
void userSet(Sections& s)
{
    s.section(kCash);
    s.section(kTourney);
    // PFR uses cnt_pfr directly, while cnt_pfr_opp is reached only through var_pfr. An export that
    // looked at the columns of the formulas alone would miss the second one.
    s.column(kCash, "cnt_pfr", "sum(if[holdem_hand_player_statistics.cnt_p_raise > 0, 1, 0])")
        .column(kCash, "cnt_pfr_opp", "count(holdem_hand_player_statistics.id_hand)")
        .variable(kCash, "var_pfr", "cnt_pfr_opp * 1");
    s.stat(kCash, "PFR", "(cnt_pfr / cnt_hands) * 100");
    // PFR Ref starts the longest chain here: it needs PFR, which needs cnt_pfr and the shipped
    // cnt_hands, and it needs var_pfr, which needs cnt_pfr_opp.
    s.stat(kCash, "PFR Ref", "#PFR# + var_pfr * 0");
    s.stat(kTourney, "T Hands", "cnt_hands");
    s.report(kCash, "My Report", names({"Hands", "PFR"}));
    s.report(kCash, "Ref Report", names({"PFR Ref"}));
}

// A second installation: its own HOME, so its own user folder, with the
// same program folder.
class OtherHome
{
public:
    // Both members are built before this body runs, so m_dir already has a path here. HOME has to
    // change before Options::Initialize(), which makes the options follow the new folder; calls of
    // load() from then on see this installation.
    OtherHome()
    {
        m_home = getenv("HOME");
        setenv("HOME", m_dir.path().c_str(), 1);
        Options::Initialize();
    }
    // Puts back the HOME found at construction, not a fixed one, so objects can nest: a third
    // installation made while the second is alive returns to the second, and that one to the
    // first. The body runs before m_dir is destroyed, so HOME no longer names the folder when it
    // goes.
    ~OtherHome()
    {
        setenv("HOME", m_home.c_str(), 1);
        Options::Initialize();
    }

private:
    std::string m_home;
    vltest::TempDir m_dir;
};

// m_first is loaded once per test, under the fixture's own HOME, and stays in memory when the test
// switches to an OtherHome. It can therefore act as the sender while a second manager is the
// receiver.
class Exports : public StatFiles
{
protected:
    void SetUp() override
    {
        StatFiles::SetUp();
        Sections shipped, user;
        shippedSet(shipped);
        userSet(user);
        writeShipped(shipped);
        writeCustom(user, &user);
        m_first = load();
        // The export path lies in a temporary folder of its own, outside the HOME folders, so it
        // means the same file after a switch. Nothing exists there until a test exports or writes
        // it.
        m_file = m_files.path() + "/export";
    }

    std::unique_ptr<StatManager> m_first;
    vltest::TempDir m_files;
    std::string m_file;
    wxString file() const { return wxString::FromUTF8(m_file); }
};

} // namespace

TEST_F(Exports, AStatisticTravelsWithWhatItNeeds)
{
    wxString error, section, stat;
    ASSERT_TRUE(m_first->exportStat(kCash, "PFR Ref", file(), error)) << error;

    OtherHome second;
    std::unique_ptr<StatManager> other = load();
    // Makes sure that the receiver starts without PFR; otherwise the checks below could pass on
    // definitions it already had.
    ASSERT_TRUE(other->getStatValue(kCash, "PFR").empty());
    ASSERT_TRUE(other->importStat(file(), error, section, stat, 0)) << error;
    EXPECT_EQ(section, kCash);
    EXPECT_EQ(other->getStatValue(kCash, "PFR Ref"), "#PFR# + var_pfr * 0");
    EXPECT_EQ(other->getStatValue(kCash, "PFR"), "(cnt_pfr / cnt_hands) * 100");
    EXPECT_EQ(other->getColumnExpr(kCash, "cnt_pfr"), "sum(if[holdem_hand_player_statistics.cnt_p_raise > 0, 1, 0])");
    // A variable brings its columns.
    EXPECT_EQ(other->getColumnExpr(kCash, "cnt_pfr_opp"), "count(holdem_hand_player_statistics.id_hand)");
    EXPECT_EQ(other->getVariableExpr(kCash, "var_pfr"), "cnt_pfr_opp * 1");
    // Imported items are stored as user definitions, without the protection that shipped ones
    // carry.
    EXPECT_FALSE(other->getStatProtected(kCash, "PFR Ref"));
    EXPECT_FALSE(other->getColumnProtected(kCash, "cnt_pfr"));
    // The shipped column both have is not a user column of the receiver.
    EXPECT_TRUE(other->getColumnProtected(kCash, "cnt_hands"));

    // The same file again adds nothing and names what is there.
    const int stats = other->getStats(kCash).getSize();
    // Emptied first, so that the name checked below must come from the second import and not from
    // the one before.
    stat.clear();
    ASSERT_TRUE(other->importStat(file(), error, section, stat, 0)) << error;
    EXPECT_EQ(other->getStats(kCash).getSize(), stats);
    EXPECT_FALSE(stat.empty());
    EXPECT_FALSE(other->getStatValue(kCash, stat).empty());

    // Kept across a save and a load of the second installation.
    ASSERT_TRUE(other->saveStats());
    EXPECT_EQ(load()->getStatValue(kCash, "PFR Ref"), "#PFR# + var_pfr * 0");
}

TEST_F(Exports, ClashingStatisticsTakeAFreeName)
{
    wxString error, section, stat;
    ASSERT_TRUE(m_first->exportStat(kCash, "PFR", file(), error)) << error;
    OtherHome second;
    // These definitions are written after the switch of HOME and before load(), so they belong to
    // the receiver and are present when the import looks for a free name.
    Sections theirs;
    theirs.section(kCash);
    theirs.section(kTourney);
    theirs.stat(kCash, "PFR", "cnt_hands * 2");
    theirs.stat(kCash, "PFR 2", "cnt_hands * 3");
    writeCustom(theirs);
    std::unique_ptr<StatManager> other = load();
    ASSERT_TRUE(other->importStat(file(), error, section, stat, 0)) << error;
    EXPECT_EQ(stat, "PFR 3");
    EXPECT_EQ(other->getStatValue(kCash, "PFR 3"), "(cnt_pfr / cnt_hands) * 100");
    EXPECT_EQ(other->getStatValue(kCash, "PFR"), "cnt_hands * 2");
}

TEST_F(Exports, ConversionFlagsMoveBetweenCashAndTournaments)
{
    wxString error, section, stat;
    ASSERT_TRUE(m_first->exportStat(kCash, "PFR", file(), error)) << error;
    OtherHome second;
    std::unique_ptr<StatManager> other = load();
    // The flag 4 turns a cash export into a tournament statistic: the section changes, and in the
    // column holdem_hand_player_statistics becomes tourney_holdem_hand_player_statistics. The
    // formula names only columns, so it stays as it was.
    ASSERT_TRUE(other->importStat(file(), error, section, stat, 4)) << error;
    EXPECT_EQ(section, kTourney);
    EXPECT_EQ(other->getStatValue(kTourney, "PFR"), "(cnt_pfr / cnt_hands) * 100");
    EXPECT_EQ(other->getColumnExpr(kTourney, "cnt_pfr"),
              "sum(if[tourney_holdem_hand_player_statistics.cnt_p_raise > 0, 1, 0])");
    EXPECT_TRUE(other->getStatValue(kCash, "PFR").empty());

    // And back: a tournament export into the cash section.
    ASSERT_TRUE(other->exportStat(kTourney, "PFR", file(), error)) << error;
    // The third installation has neither PFR nor cnt_pfr, so the items checked below cannot be
    // leftovers. The flag 8 works the other way and takes the tourney_ prefix off again.
    OtherHome third;
    std::unique_ptr<StatManager> cash = load();
    ASSERT_TRUE(cash->importStat(file(), error, section, stat, 8)) << error;
    EXPECT_EQ(section, kCash);
    EXPECT_EQ(cash->getColumnExpr(kCash, "cnt_pfr"), "sum(if[holdem_hand_player_statistics.cnt_p_raise > 0, 1, 0])");
}

TEST_F(Exports, BadStatisticFiles)
{
    wxString error, section, stat;
    EXPECT_FALSE(m_first->exportStat(kCash, "Nothing", file(), error));
    EXPECT_EQ(error, "Stat does not exist: " + kCash + " - Nothing");

    wxSerialize newer(1012);
    newer.WriteInt(0);
    vltest::writeFile(m_file, newer.getBytes());
    EXPECT_FALSE(m_first->importStat(file(), error, section, stat, 0));
    EXPECT_EQ(error, "This statistic was exported from a newer version of Vantrel. It cannot be imported.");

    // A file cut short adds nothing of what it held before the cut.
    ASSERT_TRUE(m_first->exportStat(kCash, "PFR Ref", file(), error)) << error;
    const std::string whole = vltest::readFile(m_file);
    OtherHome second;
    std::unique_ptr<StatManager> other = load();
    // One receiver takes the three cuts in turn: near the end, in the middle and after three
    // bytes. Anything stored by one attempt would still be there for the next, so the checks also
    // cover what could pile up.
    for (size_t cut : {whole.size() - 3, whole.size() / 2, size_t(3)}) {
        vltest::writeFile(m_file, whole.substr(0, cut));
        EXPECT_FALSE(other->importStat(file(), error, section, stat, 0)) << cut;
        EXPECT_EQ(error, "No stats found in import file");
        // PFR Ref brings this column and this variable along. Neither may be stored unless the
        // whole file can be read.
        EXPECT_TRUE(other->getColumnExpr(kCash, "cnt_pfr").empty());
        EXPECT_TRUE(other->getVariableExpr(kCash, "var_pfr").empty());
    }
}

TEST_F(Exports, AReportTravelsWithItsStatistics)
{
    wxString error, section, report;
    ASSERT_TRUE(m_first->exportReport(kCash, "My Report", file(), error)) << error;
    OtherHome second;
    Sections theirs;
    theirs.section(kCash);
    theirs.section(kTourney);
    theirs.stat(kCash, "PFR", "cnt_hands * 2");
    theirs.report(kCash, "My Report", names({"Hands"}));
    writeCustom(theirs, &theirs);
    std::unique_ptr<StatManager> other = load();
    // The receiver's PFR must really be the different one, since an equal formula would not force
    // a new name.
    ASSERT_EQ(other->getStatValue(kCash, "PFR"), "cnt_hands * 2");
    ASSERT_TRUE(other->importReport(file(), error, section, report)) << error;
    EXPECT_EQ(section, kCash);
    EXPECT_EQ(report, "My Report 2");
    // Their PFR differs: the imported one takes a new name, and the report
    // lists it by that name.
    EXPECT_EQ(plain(other->getReportStats(kCash, "My Report 2", false)), plain({"Hands", "PFR 2"}));
    EXPECT_EQ(other->getStatValue(kCash, "PFR 2"), "(cnt_pfr / cnt_hands) * 100");
    EXPECT_EQ(other->getColumnExpr(kCash, "cnt_pfr"), "sum(if[holdem_hand_player_statistics.cnt_p_raise > 0, 1, 0])");
    EXPECT_EQ(plain(other->getReportStats(kCash, "My Report", false)), plain({"Hands"}));
    EXPECT_FALSE(other->getReportProtected(kCash, "My Report 2"));
}

TEST_F(Exports, AReportBringsWhatItsStatisticsReferTo)
{
    wxString error, section, report;
    ASSERT_TRUE(m_first->exportReport(kCash, "Ref Report", file(), error)) << error;
    OtherHome second;
    std::unique_ptr<StatManager> other = load();
    ASSERT_TRUE(other->importReport(file(), error, section, report)) << error;
    // Nothing clashes in this receiver, so the report keeps its name. It lists only PFR Ref; the
    // items below arrive by following what that statistic refers to.
    EXPECT_EQ(report, "Ref Report");
    EXPECT_EQ(other->getStatValue(kCash, "PFR"), "(cnt_pfr / cnt_hands) * 100");
    EXPECT_EQ(other->getVariableExpr(kCash, "var_pfr"), "cnt_pfr_opp * 1");
    EXPECT_EQ(other->getColumnExpr(kCash, "cnt_pfr_opp"), "count(holdem_hand_player_statistics.id_hand)");
}

TEST_F(Exports, BadReportFiles)
{
    wxString error, section, report;
    EXPECT_FALSE(m_first->exportReport(kCash, "Nothing", file(), error));
    EXPECT_EQ(error, "Report does not exist: " + kCash + " - Nothing");

    // 1004 is one above the 1003 with which the empty report file further down gets past the
    // version check. The text is the header that marks a stream as a report export.
    wxSerialize newer(1004, "VL3.Report.Export");
    vltest::writeFile(m_file, newer.getBytes());
    EXPECT_FALSE(m_first->importReport(file(), error, section, report));
    EXPECT_EQ(error, "This report was exported from a newer version of Vantrel. It cannot be imported.");

    // A statistic export is not a report export.
    ASSERT_TRUE(m_first->exportStat(kCash, "PFR", file(), error));
    const int reports = m_first->getReports(kCash).getSize();
    EXPECT_FALSE(m_first->importReport(file(), error, section, report));
    EXPECT_EQ(error, "This file is not a report export: " + file());

    // A report file without a report.
    wxSerialize empty(1003, "VL3.Report.Export");
    Array<SM::st_section> none;
    // The parts must come in the order in which an import reads them: sections, columns,
    // variables, categories, statistics, reports. With an empty list each part is present but
    // holds nothing, so the file is well formed and fails only for lack of a report.
    SM::serializeSections(empty, none);
    SM::serializeColumns(empty, none, false);
    SM::serializeVariables(empty, none, false);
    SM::serializeCategories(empty, none);
    SM::serializeStats(empty, none, false);
    SM::serializeReports(empty, none, false);
    vltest::writeFile(m_file, empty.getBytes());
    EXPECT_FALSE(m_first->importReport(file(), error, section, report));
    EXPECT_EQ(error, "No report found in import file: " + file());

    // A cut report file adds nothing.
    ASSERT_TRUE(m_first->exportReport(kCash, "My Report", file(), error));
    const std::string whole = vltest::readFile(m_file);
    // Four bytes less leave the header and the version intact, so the import gets past the first
    // checks and fails while reading the contents.
    vltest::writeFile(m_file, whole.substr(0, whole.size() - 4));
    EXPECT_FALSE(m_first->importReport(file(), error, section, report));
    EXPECT_TRUE(error.StartsWith("The report file is damaged")) << error;
    EXPECT_EQ(m_first->getReports(kCash).getSize(), reports);
}
