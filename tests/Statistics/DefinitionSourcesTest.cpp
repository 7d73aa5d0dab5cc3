// The definition sources: their reader and writer, the compiled files, the
// faults that stop the build, derived sections, and the shipped sources
// (every name the program asks for, in its sections, in the built files).
#include "TestSupport.h"

#include "ShippedHudStats.h"

#include "Foundation/BuildPaths.h"
#include "Query/FilterManager.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Statistics/DefinitionSources.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using DS = DefinitionSources;

namespace {

// Written in the exact form that writeSources gives, because the round trip test compares it byte
// for byte: indentation, attribute order, self-closed empty elements and the final newline all
// count. The condition's "]]>" cannot stand inside one CDATA block, so it is split over two, the
// first ending in "]]" and the second starting with ">". The derived section test also builds on
// this text and relies on its two columns, two statistics, one report and the wording of the first
// expression.
const std::string kSection = R"(<?xml version="1.0" encoding="UTF-8"?>
<section name="Holdem Cash Player Statistics" description="Cash &amp; &quot;more&quot;">
  <category name="Preflop" description="Before&#10;the&#9;flop"/>
  <column name="cnt_hands" type="bigint" summary="Sum" group-by="false" description="Hands">
    <expression><![CDATA[count(holdem_hand_player_statistics.id_hand)]]></expression>
  </column>
  <column name="str_player_name" type="string" summary="Copy" group-by="true" description="">
    <expression><![CDATA[player.player_name]]></expression>
  </column>
  <variable name="half" summary="Sum" description="Half the hands">
    <expression><![CDATA[cnt_hands / 2]]></expression>
  </variable>
  <stat name="Hands" title="Hands" description="Hands played" width="50" align="32" filterable="true">
    <value><![CDATA[cnt_hands]]></value>
    <format><![CDATA[/%d]]></format>
    <format-summary/>
    <category>Preflop</category>
    <color hud="true" reports="false" rgb="#FF8000"><![CDATA[cnt_hands < 10 && 'a]]]]><![CDATA[>b' <> "x"]]></color>
  </stat>
  <stat name="Player" title="Player" description="" width="120" align="16" filterable="false">
    <value><![CDATA[str_player_name]]></value>
    <format/>
    <format-summary/>
  </stat>
  <report name="Summary" description="Every player" active-player="true" summary="false" filter-simple="Hands &gt; 5">
    <stat>Player</stat>
    <stat>Hands</stat>
    <filter><![CDATA[#Hands# > 1]]></filter>
    <group-by><![CDATA[str_player_name]]></group-by>
    <order-by stat="Hands" method="desc"/>
    <override key="stat:format:Hands"><![CDATA[/%.1f]]></override>
  </report>
</section>
)";

// Also in the dump's own form. Between them the entries cover a filter without data and one with a
// list, a placeholder for text and one for a number, groups nested three deep, and an empty group
// with 0 columns, which has to come back as a self-closed element.
const std::string kFilters = R"(<?xml version="1.0" encoding="UTF-8"?>
<filters section="Holdem Cash">
  <filter name="Hud - Limits" description="Limit" type="check-box" data=""><![CDATA[holdem_limit.limit_name = {text:1}]]></filter>
  <filter name="Size" description="Table size" type="drop-down" data="2|6|9"><![CDATA[holdem_hand_player_statistics.cnt_players = {int:1}]]></filter>
  <display>
    <group name="Root" kind="static-box" columns="1">
      <item>Size</item>
      <group name="Page" kind="drop-down" columns="2">
        <item>Hud - Limits</item>
        <group name="Empty" kind="horizontal" columns="0"/>
      </group>
    </group>
  </display>
</filters>
)";

// A source folder holding the given files (path below the folder -> text).
class Sources
{
public:
    // The keys carry their subfolder, as in "Statistics/01-Cash.xml", so both subfolders have to
    // exist before a file is written.
    explicit Sources(const std::map<std::string, std::string>& files)
    {
        // Both folders are made even if the test supplies files for one of them, so a source set
        // without filters still has a Filters folder, though an empty one.
        for (const char* sub : {"/Statistics", "/Filters"})
            wxFileName::Mkdir(wxString::FromUTF8(m_dir.path() + sub), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        for (const auto& [name, text] : files)
            vltest::writeFile(m_dir.file(name), text);
    }
    // The folder as a wxString for the calls into DefinitionSources; file() gives std::string
    // paths, which the fault test joins into the message it expects.
    wxString path() const { return wxString::FromUTF8(m_dir.path()); }
    std::string file(const std::string& name) const { return m_dir.file(name); }

private:
    // Owns the folder, so a Sources object has to stay in scope while its path is being read.
    vltest::TempDir m_dir;
};

// Puts one problem on a line. It serves as the failure message of readOk and as the text in which
// the fault test looks for its expected message.
std::string problemsText(const Array<DS::Problem>& problems)
{
    std::string out;
    for (int i = 0; i < problems.getSize(); ++i)
        out += problems.access(i).text().utf8_string() + "\n";
    return out;
}

// Reads sources that are expected to have no faults. A failure is recorded with the problems
// found, but the definitions are returned all the same and the test goes on, so callers check
// sizes before they index into the result. ASSERT_TRUE cannot be used here: it leaves the function
// with a bare return, which does not compile where a value is returned.
DS::Definitions readOk(const wxString& folder)
{
    DS::Definitions d;
    Array<DS::Problem> problems;
    EXPECT_TRUE(DS::readSources(folder, d, problems)) << problemsText(problems);
    return d;
}

} // namespace

// Sources written in the dump's own form come back byte for byte after a
// compile, a load of the compiled files and a dump: every field survives the
// binary files (texts with quotes, "&", "]]>", a line break and a tab in an
// attribute, and a colour included).
TEST(DefinitionSources, CompileLoadDumpGivesTheSourcesBack)
{
    // The file names matter as well as the texts: the dump is looked up below under these same
    // names, a number followed by the section name without its spaces.
    Sources src({{"Statistics/01-HoldemCashPlayerStatistics.xml", kSection}, {"Filters/01-HoldemCash.xml", kFilters}});
    DS::Definitions d = readOk(src.path());

    vltest::TempDir data;
    wxString error;
    // These steps are ASSERTs because each one reads what the step before it wrote or loaded;
    // going on after a failure would only add misleading differences.
    ASSERT_TRUE(DS::writeCompiled(d, wxString::FromUTF8(data.path()), error)) << error;
    DS::Definitions loaded;
    ASSERT_TRUE(DS::readCompiled(wxString::FromUTF8(data.path()), loaded, error)) << error;
    vltest::TempDir dumped;
    ASSERT_TRUE(DS::writeSources(loaded, wxString::FromUTF8(dumped.path()), error)) << error;

    // Compares bytes, not parsed content, so a change in the writer's layout fails here even if
    // the definitions are equal. Such a change needs the sample texts changed with it.
    EXPECT_EQ(vltest::readFile(dumped.file("Statistics/01-HoldemCashPlayerStatistics.xml")), kSection);
    EXPECT_EQ(vltest::readFile(dumped.file("Filters/01-HoldemCash.xml")), kFilters);

    // The colour is stored with red in the lowest byte; the report's fields
    // reach the store as written.
    const StatManager::st_section& s = loaded.sections.access(0);
    // Points into the loaded set, so it holds only while that array is left unchanged. The search
    // is by name and does not depend on the order of the statistics.
    const StatManager::st_stat* hands = nullptr;
    for (int i = 0; i < s.stats.getSize(); ++i)
        if (s.stats.access(i).name == "Hands")
            hands = &s.stats.access(i);
    // Has to come before the pointer is used: if no statistic has the name, the test ends here and
    // the null pointer is not followed.
    ASSERT_NE(hands, nullptr);
    ASSERT_EQ(hands->colors.getSize(), 1);
    // The source says #FF8000: red FF goes to the lowest byte, green 80 to the next and blue 00 to
    // the top, which gives 0x0080FF. Reading the text as a plain hexadecimal number would give
    // 0xFF8000.
    EXPECT_EQ(hands->colors.access(0).color, 0x0080FF);
    // The two CDATA blocks are joined again: "'a]]" and ">b'" become "'a]]>b'" with nothing
    // between them.
    EXPECT_EQ(hands->colors.access(0).condition.utf8_string(), "cnt_hands < 10 && 'a]]>b' <> \"x\"");
    // The source text has no attribute for this; a statistic that comes from the compiled files is
    // marked protected without one.
    EXPECT_TRUE(hands->isProtected);
    // The first column's type word "bigint" is held as the number 4 in the store.
    EXPECT_EQ(s.columns.access(0).type, 4);
    EXPECT_EQ(s.reports.access(0).filterSimple.utf8_string(), "Hands > 5");
}

// Each fault stops the compile with the file, the line and the reason.
TEST(DefinitionSources, FaultsNameTheFileTheLineAndTheReason)
{
    const std::string head = "<?xml version=\"1.0\"?>\n<section name=\"Holdem Cash Player Statistics\" description=\"\">\n";
    const std::string hands =
        "  <column name=\"cnt_hands\" type=\"bigint\" summary=\"Sum\" group-by=\"false\" description=\"\">\n"
        "    <expression>count(holdem_hand_player_statistics.id_hand)</expression>\n  </column>\n";
    struct Case
    {
        const char* what;
        std::string body;
        int line;
        // The start of the reason is enough, since it is matched as part of a longer text, but it
        // has to follow the line number directly.
        const char* reason;
    } cases[] = {
        {"syntax error", "  <column name=\"x\"\n", 4, "Error parsing"},
        {"missing type",
         "  <column name=\"x\" summary=\"Sum\" group-by=\"false\" description=\"\">\n"
         "    <expression>count(player.id_player)</expression>\n  </column>\n",
         3, "missing attribute 'type' of <column>"},
        {"unknown type",
         "  <column name=\"x\" type=\"number\" summary=\"Sum\" group-by=\"false\" description=\"\">\n"
         "    <expression>count(player.id_player)</expression>\n  </column>\n",
         3, "attribute 'type' is 'number'"},
        {"missing expression", "  <column name=\"x\" type=\"int\" summary=\"Sum\" group-by=\"false\" description=\"\"/>\n", 3,
         "missing element <expression> of <column>"},
        {"duplicate name", hands + hands, 6, "duplicate column 'cnt_hands'"},
        {"misspelt field",
         "  <column name=\"x\" type=\"int\" summary=\"Sum\" groupby=\"false\" description=\"\">\n"
         "    <expression>count(player.id_player)</expression>\n  </column>\n",
         3, "unknown attribute 'groupby'"},
        {"bad flag",
         "  <column name=\"x\" type=\"int\" summary=\"Sum\" group-by=\"yes\" description=\"\">\n"
         "    <expression>count(player.id_player)</expression>\n  </column>\n",
         3, "attribute 'group-by' must be true or false"},
        {"tournament table in a cash section",
         "  <column name=\"x\" type=\"int\" summary=\"Sum\" group-by=\"false\" description=\"\">\n"
         "    <expression>count(tourney_holdem_hand_player_statistics.id_hand)</expression>\n  </column>\n",
         3, "a cash section names the tournament table tourney_holdem_hand_player_statistics"},
        {"unknown statistic reference", hands +
                                            "  <stat name=\"A\" title=\"A\" description=\"\" width=\"5\" align=\"32\" "
                                            "filterable=\"false\">\n    <value>#B# / cnt_hands</value><format/>"
                                            "<format-summary/>\n  </stat>\n",
         2, "statistic 'A': refers to the unknown statistic #B#"},
        {"bad alignment",
         "  <stat name=\"A\" title=\"A\" description=\"\" width=\"5\" align=\"7\" filterable=\"false\">\n"
         "    <value>1</value><format/><format-summary/>\n  </stat>\n",
         3, "alignment 7 is none of"},
        {"report lists an unknown statistic",
         "  <report name=\"R\" description=\"\" active-player=\"false\" summary=\"true\" filter-simple=\"\">\n"
         "    <stat>Nope</stat>\n  </report>\n",
         2, "report 'R': lists the unknown statistic 'Nope'"},
    };
    // The loop uses EXPECT, so one wrong message does not hide the results of the cases after it;
    // the trace tells which case failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sources src({{"Statistics/01-Cash.xml", head + c.body + "</section>\n"}});
        DS::Definitions d;
        Array<DS::Problem> problems;
        // The call has to report failure as well as fill the list. Further problems in the list
        // are tolerated; the expected one just has to be among them.
        EXPECT_FALSE(DS::readSources(src.path(), d, problems));
        const std::string text = problemsText(problems);
        // Searches for one joined string, "<path>:<line>: <reason>", so the right reason on a
        // wrong line does not pass.
        EXPECT_NE(text.find(src.file("Statistics/01-Cash.xml") + ":" + std::to_string(c.line) + ": " + c.reason),
                  std::string::npos)
            << text;
    }
}

// A derived section copies the columns with its own tables, and what it
// lists replaces or removes items of the copy.
TEST(DefinitionSources, DerivedSectionsRenameTablesAndTakeOverrides)
{
    // Exercises the three ways an item of the base can fare: cnt_hands is copied, str_player_name
    // is replaced by the column of the same name, and the statistic Player is removed.
    const std::string tourney = R"(<?xml version="1.0"?>
<section name="Omaha Tournament Player Statistics" description="" derive="Holdem Cash Player Statistics">
  <remove kind="stat" name="Player"/>
  <column name="str_player_name" type="string" summary="Copy" group-by="true" description="">
    <expression>player_real.player_name</expression>
  </column>
</section>
)";
    // Works on a copy, since the constant is shared with the round trip test.
    std::string cash = kSection;
    // 44 is the length of the expression that is searched for, and has to change with it. The new
    // expression names two tables, one of them twice, so a rename that stopped at the first match
    // would show up. If the text were not found, replace would throw std::out_of_range.
    cash.replace(cash.find("count(holdem_hand_player_statistics.id_hand)"), 44,
                 "sum(if[holdem_limit.amt_bb > 0, holdem_hand_player_statistics.amt_won / holdem_limit.amt_bb, 0])");
    // The number prefixes put the base first and the derived section second, which is the order
    // the indexes 0 and 1 below expect.
    Sources src({{"Statistics/01-Cash.xml", cash}, {"Statistics/02-Tourney.xml", tourney}});
    DS::Definitions d = readOk(src.path());
    ASSERT_EQ(d.sections.getSize(), 2);
    const StatManager::st_section& t = d.sections.access(1);
    // Game and format change together: holdem_limit becomes tourney_omaha_blinds in both places,
    // and holdem_hand_player_statistics becomes tourney_omaha_hand_player_statistics. Column names
    // such as amt_won stay.
    EXPECT_EQ(t.columns.access(0).expression.utf8_string(),
              "sum(if[tourney_omaha_blinds.amt_bb > 0, tourney_omaha_hand_player_statistics.amt_won / "
              "tourney_omaha_blinds.amt_bb, 0])");
    // A copied column also carries the name of its section, which has to be that of the derived
    // section and not of the base.
    EXPECT_EQ(t.columns.access(0).section.utf8_string(), "Omaha Tournament Player Statistics");
    // The replacement takes the place of the column it overrides, index 1, and its expression
    // stands as written.
    EXPECT_EQ(t.columns.access(1).expression.utf8_string(), "player_real.player_name");
    // Two statistics in the base less the removed Player leaves one. The check guards the access
    // to index 0 that follows.
    ASSERT_EQ(t.stats.getSize(), 1);
    EXPECT_EQ(t.stats.access(0).name.utf8_string(), "Hands");
    // The base has the report Summary, which the derived source neither lists nor removes, and it
    // is still expected to be absent: reports are not taken over with the columns and statistics.
    EXPECT_EQ(t.reports.getSize(), 0);
    // The base section is left as it was.
    EXPECT_EQ(d.sections.access(0).stats.getSize(), 2);
    // Shows that the new section name was set on a copy and did not reach the statistics of the
    // base.
    EXPECT_EQ(d.sections.access(0).stats.access(0).section.utf8_string(), "Holdem Cash Player Statistics");
}

// ---------------------------------------------------------------------------
// The shipped sources

namespace {

const wxString kHCP = "Holdem Cash Player Statistics";
const wxString kHTP = "Holdem Tournament Player Statistics";
const wxString kOCP = "Omaha Cash Player Statistics";
const wxString kOTP = "Omaha Tournament Player Statistics";

// HUD statistics that are not percentages.
const std::set<std::string> kNotPercent = {"Player", "Hands", "Amount Won", "BB/100", "Total AF", "Preflop AF",
                                           "Flop AF", "Turn AF", "River AF"};

// The source folder in the source tree, as opposed to vlBuildTreeDataDir(), which holds the
// compiled files. The comparison of the two is the point of the first test below.
wxString shippedSources()
{
    return wxString(VL_DATA_DIR) + "/Definitions";
}

// The store and the catalogue loaded from the build's Data folder.
class Shipped : public ::testing::Test
{
protected:
    // The directory has to be set before the two loads, which take their files from the place the
    // options name. The statistics go into the fixture's own m_stats, while the filters go into
    // the shared FilterManager and are read through inst().
    void SetUp() override
    {
        // Kept first, because the next line overwrites it and TearDown needs it.
        m_previous = Options::getDirectory();
        // The option takes the parent of the data folder. wxFileName treats the last part as a
        // file name, so GetPath() turns "x/build/Data" into "x/build". With a trailing separator
        // it would give back the data folder itself.
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        m_stats.loadStats();
        FilterManager::inst()->loadFilters();
    }
    // Runs after a failed ASSERT too, so later tests in the process get the former directory back.
    void TearDown() override { Options::setDirectory(m_previous); }

    // Exact comparison, case included, over the names of one section. It is used both to require
    // names and to rule them out.
    bool hasStat(const wxString& section, const wxString& name)
    {
        const Array<wxString> stats = m_stats.getStats(section);
        for (int i = 0; i < stats.getSize(); ++i)
            if (stats.access(i) == name)
                return true;
        return false;
    }

    StatManager m_stats;
    wxString m_previous;
};

} // namespace

// The build's files are those of the sources, and a dump of them compiles
// to the same bytes again.
TEST(ShippedDefinitions, BuiltFilesMatchTheSourcesAndSurviveADump)
{
    // First half: compiles the shipped sources in memory and compares the result with the three
    // files of the build, which catches a build folder that is out of date.
    DS::Definitions d = readOk(shippedSources());
    const wxString data = vlBuildTreeDataDir();
    std::string stat, reports, filters;
    ASSERT_TRUE(vlxReadFileBytes(data + "/" + DS::statFileName, stat));
    ASSERT_TRUE(vlxReadFileBytes(data + "/" + DS::reportFileName, reports));
    ASSERT_TRUE(vlxReadFileBytes(data + "/" + DS::filterFileName, filters));
    // EXPECT_TRUE over == keeps the bytes out of the output; EXPECT_EQ would print both binary
    // strings on a mismatch.
    EXPECT_TRUE(stat == DS::statBytes(d)) << "build/Data/StatDefinitions.vl3 is not built from the sources";
    EXPECT_TRUE(reports == DS::reportBytes(d));
    EXPECT_TRUE(filters == DS::filterBytes(d));

    // Second half: compiled files to definitions, to source texts, to definitions again, to bytes.
    // The dumped texts themselves are not compared with the shipped ones, only what they compile
    // to.
    DS::Definitions loaded;
    wxString error;
    ASSERT_TRUE(DS::readCompiled(data, loaded, error)) << error;
    vltest::TempDir dumped;
    ASSERT_TRUE(DS::writeSources(loaded, wxString::FromUTF8(dumped.path()), error)) << error;
    DS::Definitions again = readOk(wxString::FromUTF8(dumped.path()));
    EXPECT_TRUE(DS::statBytes(again) == stat);
    EXPECT_TRUE(DS::reportBytes(again) == reports);
    EXPECT_TRUE(DS::filterBytes(again) == filters);
}

// Every name the program asks for exists in its sections.
TEST_F(Shipped, EveryRequiredNameExistsInItsSections)
{
    const std::vector<wxString> ps4 = {kHCP, kHTP, kOCP, kOTP};
    const std::vector<wxString> cashPlayer = {kHCP, kOCP};
    const std::vector<wxString> hands = {"Holdem Cash Hand", "Omaha Cash Hand", "Holdem Tournament Hand",
                                         "Omaha Tournament Hand"};
    const std::vector<wxString> tourneys = {"Holdem Tournament Tournaments", "Omaha Tournament Tournaments"};
    const std::vector<wxString> sessions = {"Holdem Cash Sessions", "Omaha Cash Sessions"};

    // Each row pairs sections with names, and every name of a row has to exist in every section of
    // that row. A name needed in only some sections therefore goes into a row of its own.
    std::vector<std::pair<std::vector<wxString>, std::vector<const char*>>> required = {
        {ps4, {"_PlayerNameReal", "Player Icon", "_Date", "Amount Won (Graph)", "BB Won"}},
        {cashPlayer, {"_PlayerID", "_SW_PlayerScore", "_SW_PlayerNameReal", "$/100", "Days Played", "$/Day", "VP$IP SB",
                      "Saw Flop", "Fold Flop", "Fold Turn", "Fold River", "Check Raise Total"}},
        {hands, {"Hand #", "_HandLaunch", "Date", "Amount Won (Graph)", "BB Won", "_EquityAllInBB"}},
        {{"Holdem Cash Hand", "Omaha Cash Hand"}, {"_EquityAllInCurrency"}},
        {{"Holdem Tournament Hand", "Omaha Tournament Hand"}, {"Prize Won", "_EquityAllIn"}},
        {tourneys, {"Player", "Net Won", "Tournaments", "$/Tournament", "ROI", "Days Played", "$/Day", "_DateGraph"}},
        {sessions, {"$/Hour Table", "Table Hours", "$/100", "BB/Hour Table", "BB/100", "_Hands/100", "_SessionID"}},
    };
    // Copied from the shared list, so the HUD names checked here are the same ones the next test
    // examines.
    std::vector<const char*> hud(std::begin(kHudStats), std::end(kHudStats));
    required.push_back({ps4, hud});

    const Array<wxString> sections = m_stats.getSections();
    // Four player sections, four hand sections, two of tournaments and two of sessions. A section
    // added to the shipped sources needs this number changed.
    EXPECT_EQ(sections.getSize(), 12);
    for (const auto& [where, names] : required)
        for (const wxString& section : where)
            for (const char* name : names)
                EXPECT_TRUE(hasStat(section, wxString::FromUTF8(name))) << section << ": " << name;
    // All-in EV is valued hand by hand: a player row, which sums hands, does
    // not offer it under a name that promises it.
    for (const wxString& section : ps4)
        for (const char* name : {"_EquityAllIn", "_EquityAllInCurrency", "_EquityAllInBB"})
            EXPECT_FALSE(hasStat(section, name)) << section << ": " << name;

    // Named columns.
    for (const wxString& section : ps4)
        for (const char* column : {"position_type", "cnt_hands", "val_icon", "str_player_name", "str_player_name_real",
                                   "str_player_name_search_real", "id_site", "cnt_days_played", "amt_bb"})
            EXPECT_FALSE(m_stats.getColumnExpr(section, column).empty()) << section << ": " << column;
    // The plain literals are wrapped in wxString because a braced list in a range for must have a
    // single element type; the constants beside them are wxStrings already.
    for (const wxString& section : {kHCP, kOCP, wxString("Holdem Cash Hand"), wxString("Omaha Cash Hand")})
        EXPECT_FALSE(m_stats.getColumnExpr(section, "limit_currency").empty()) << section;
    for (const wxString& section : hands)
        EXPECT_FALSE(m_stats.getColumnExpr(section, "amt_bb").empty()) << section;

    // Reports, eleven per game.
    for (const char* game : {"Holdem", "Omaha"}) {
        // The section names in the list start with a space, so that "Holdem" and " Cash Hand" join
        // to "Holdem Cash Hand". Both games thus share one list of reports.
        const wxString g = game;
        for (const auto& [section, report] : std::vector<std::pair<wxString, const char*>>{
                 {" Cash Player Statistics", "General-Player-Statistics"},
                 {" Cash Player Statistics", "Summary-Players"},
                 {" Cash Player Statistics", "Seatwise-Players"},
                 {" Cash Sessions", "General-Player-Summary"},
                 {" Tournament Player Statistics", "Player-Statistics-Main"},
                 {" Tournament Tournaments", "General-Player-Summary"},
                 {" Tournament Tournaments", "Summary-Players"},
                 {" Cash Hand", "Hand-Detail-Summary"},
                 {" Cash Hand", "Hand-Detail"},
                 {" Tournament Hand", "Hand-Detail-Summary"},
                 {" Tournament Hand", "Hand-Detail"}}) {
            EXPECT_TRUE(m_stats.containsReport(g + section, report)) << g + section << "/" << report;
            // A shipped report has to be marked protected as well as exist.
            EXPECT_TRUE(m_stats.getReportProtected(g + section, report));
        }
    }
    // The table finder's report: the name, "Stack" and "Tables" at display
    // columns 0, 1 and 3, and the score.
    for (const wxString& section : cashPlayer) {
        const Array<wxString> seatwise = m_stats.getReportStats(section, "Seatwise-Players", false);
        // Index 3 is read below, so four entries are needed. A shorter list ends the whole test
        // here, with the filter checks left undone.
        ASSERT_GE(seatwise.getSize(), 4);
        // The position is checked by the title of the statistic found there, not by its internal
        // name, so a renamed title fails too.
        EXPECT_EQ(m_stats.getStatTitle(section, seatwise.access(1)).utf8_string(), "Stack");
        EXPECT_EQ(m_stats.getStatTitle(section, seatwise.access(3)).utf8_string(), "Tables");
        // The score may stand at any position in the report, so the whole list is searched.
        bool score = false;
        for (int i = 0; i < seatwise.getSize(); ++i)
            score = score || seatwise.access(i) == "_SW_PlayerScore";
        EXPECT_TRUE(score);
    }

    // Filters.
    FilterManager* filters = FilterManager::inst();
    // Filter sections have shorter names than the statistics sections: "Holdem Cash", without
    // "Player Statistics".
    const std::vector<wxString> all = {"Holdem Cash", "Holdem Tournament", "Omaha Cash", "Omaha Tournament"};
    const std::vector<wxString> cash = {"Holdem Cash", "Omaha Cash"};
    const std::vector<wxString> tourn = {"Holdem Tournament", "Omaha Tournament"};
    const std::vector<wxString> omaha = {"Omaha Cash", "Omaha Tournament"};
    const std::vector<std::pair<std::vector<wxString>, std::vector<const char*>>> named = {
        {all, {"Hud - Date Played - Before", "Hud - Players In", "Hud - Last X Hands", "Players - At Table",
               "Players - At Flop", "Date Played", "Date Played - Since", "Date Played - Today",
               "Date Played - Yesterday", "Date Played - This Month", "Date Played - This Year", "Sites",
               "Position - >=", "Position - <=", "Position - =", "Position - Between", "_PlayerList-Cake"}},
        {cash, {"Hud - Limits", "Hud - Players", "Limits", "Sessions"}},
        {tourn, {"Hud - Blinds", "Buyins", "Blinds", "Table Types", "Details - Flags", "Details - Speed",
                 "Details - Table Count", "Tourney Types", "Details - Seats", "Tournaments", "Results Needed"}},
        {{"Holdem Cash", "Holdem Tournament"}, {"Hole Cards"}},
        {omaha, {"Hole Cards - 1", "Hole Cards - 2", "Hole Cards - 3", "Hole Cards - 4", "Hole Cards - 1 Pair",
                 "Hole Cards - 2 Pair", "Hole Cards - 3 of a Kind", "Hole Cards - 4 of a Kind",
                 "Hole Cards - 1 Connector", "Hole Cards - 2 Connector Straight", "Hole Cards - 2 Connector Gap",
                 "Hole Cards - 3 Connector", "Hole Cards - Suit Pattern"}},
    };
    for (const auto& [where, names] : named)
        for (const wxString& section : where)
            for (const char* name : names) {
                // A non-empty expression stands for the existence of the filter, so one that
                // exists with an empty expression fails as well.
                EXPECT_FALSE(filters->getFilterExpr(section, name).empty()) << section << ": " << name;
                EXPECT_TRUE(filters->getFilterProtected(section, name)) << section << ": " << name;
            }
    // The HUD's limit and blind texts come from hand files: they are put in
    // as quoted literals.
    EXPECT_NE(filters->getFilterExpr("Holdem Cash", "Hud - Limits").Find("{text:1}"), wxNOT_FOUND);
    // Find() returns a position, and 0 is a valid one, hence the comparison with wxNOT_FOUND and
    // not a test for true.
    EXPECT_NE(filters->getFilterExpr("Omaha Tournament", "Hud - Blinds").Find("{text:1}"), wxNOT_FOUND);
}

// The HUD statistics: percentages written "( a / b ) * 100" over columns,
// every column an aggregate (so that a position condition can go inside
// it), nothing grouped but the player's name, the same name in both games.
TEST_F(Shipped, HudStatisticsArePositionableAndShowTheirCounts)
{
    for (const wxString& section : {kHCP, kHTP, kOCP, kOTP}) {
        for (const char* n : kHudStats) {
            const wxString name = wxString::FromUTF8(n);
            SCOPED_TRACE((section + ": " + name).utf8_string());
            const wxString value = m_stats.getStatValue(section, name);
            ASSERT_FALSE(value.empty());
            const Array<wxString> columns = m_stats.getStatColumns(section, name);
            // Without a column the loop below would check nothing and pass.
            ASSERT_GT(columns.getSize(), 0);
            for (int i = 0; i < columns.getSize(); ++i) {
                const wxString& column = columns.access(i);
                // A grouping column holds a plain value and no aggregate, so it skips the count
                // below, but the player's name is the one such column allowed.
                const bool grouping = m_stats.getColumnGroupBy(section, column);
                if (grouping) {
                    EXPECT_EQ(column.utf8_string(), "str_player_name");
                    continue;
                }
                // Lower case, so that SUM( and sum( count alike.
                const std::string expr = m_stats.getColumnExpr(section, column).Lower().utf8_string();
                // Counts the calls of all five functions together. "sum(if[x, 1, 0])" gives 1 and
                // passes; "sum(x) / count(y)" gives 2 and fails, as does a bare column with 0. A
                // condition can then go inside the one aggregate. Each search resumes one
                // character after the last hit, so repeated calls of the same function are counted
                // too.
                int aggregates = 0;
                for (const char* fn : {"sum(", "count(", "max(", "min(", "avg("})
                    for (size_t at = expr.find(fn); at != std::string::npos; at = expr.find(fn, at + 1))
                        ++aggregates;
                EXPECT_EQ(aggregates, 1) << column << " = " << expr;
            }
            if (kNotPercent.count(n) == 0) {
                wxString a, b;
                // Both calls store the remainder in a, the second working on the result of the
                // first: "( x / y ) * 100" becomes "x / y ) * 100" and then "x / y". The spaces
                // inside the brackets are part of the required form.
                ASSERT_TRUE(value.StartsWith("( ", &a) && a.EndsWith(" ) * 100", &a)) << value;
                // Needed before the split: without a slash, BeforeFirst would return the whole
                // text and AfterFirst an empty one.
                ASSERT_NE(a.Find(" / "), wxNOT_FOUND) << value;
                // b has to be taken first, because the next line overwrites a with the part before
                // the slash.
                b = a.AfterFirst('/').Strip(wxString::both);
                a = a.BeforeFirst('/').Strip(wxString::both);
                // Both sides are looked up as column names, so the numerator and the denominator
                // have to be single columns. With "x / y / z" the second side would be "y / z",
                // which is not the name of one.
                EXPECT_FALSE(m_stats.getColumnExpr(section, a).empty()) << a;
                EXPECT_FALSE(m_stats.getColumnExpr(section, b).empty()) << b;
            }
        }
    }
}
