// Conversion of statistics between sections: table names rewritten, and
// statistics copied with what they need, checked on a database built from
// the schema script, with the backups and rollback of failed conversions.
#include "DefinitionDbSupport.h"

#include <sys/stat.h>

using namespace stattest;

namespace {

const wxString kOmahaTourney = "Omaha Tournament Player Statistics";

class Convert : public DefinitionDb
{
protected:
    // Names a backup in the user folder whichever definitions it belongs to: "StatDefinitions.vl3"
    // gives "StatDefinitions.vl3.conv_backup" there, although the file it copies lies in the data
    // folder.
    std::string backup(const char* name) { return userFile(std::string(name) + ".conv_backup"); }
    bool exists(const std::string& path) { return wxFileName::FileExists(wxString::FromUTF8(path)); }
};

} // namespace

// tableConvert is static and works on the text alone, so this test needs neither a store nor a
// database.
TEST(TableConvert, TablesFollowTheTargetSection)
{
    // Each case gives source section, target section, expression and expected result. Between cash
    // and tournament a prefix is not enough: holdem_limit turns into tourney_holdem_blinds, while
    // holdem_hand_summary just gains "tourney_". Several cases therefore mix both kinds of name.
    struct
    {
        const wxString& from;
        const wxString& to;
        const char* expression;
        const char* expected;
    } cases[] = {
        {kHoldemCash, kOmahaCash, "sum(holdem_hand_player_statistics.amt_won)",
         "sum(omaha_hand_player_statistics.amt_won)"},
        {kOmahaCash, kHoldemCash, "sum(omaha_hand_player_statistics.amt_won)",
         "sum(holdem_hand_player_statistics.amt_won)"},
        {kHoldemCash, kHoldemTourney, "max(holdem_limit.amt_bb) + count(holdem_hand_summary.id_hand)",
         "max(tourney_holdem_blinds.amt_bb) + count(tourney_holdem_hand_summary.id_hand)"},
        {kHoldemTourney, kHoldemCash, "max(tourney_holdem_blinds.amt_bb) + count(tourney_holdem_hand_summary.id_hand)",
         "max(holdem_limit.amt_bb) + count(holdem_hand_summary.id_hand)"},
        // Already in tournament form: one prefix only.
        {kHoldemCash, kHoldemTourney, "count(tourney_holdem_hand_summary.id_hand)",
         "count(tourney_holdem_hand_summary.id_hand)"},
        {kHoldemCash, kHoldemCash, "sum(holdem_hand_player_statistics.amt_won)",
         "sum(holdem_hand_player_statistics.amt_won)"},
        // Game and kind at once.
        {kHoldemCash, kOmahaTourney, "max(holdem_limit.amt_bb) / sum(if[holdem_hand_summary.amt_pot>0, 1, 0])",
         "max(tourney_omaha_blinds.amt_bb) / sum(if[tourney_omaha_hand_summary.amt_pot>0, 1, 0])"},
        {kHoldemCash, kOmahaCash, "cnt_hands + 1", "cnt_hands + 1"},
        {kHoldemCash, kOmahaCash, "", ""},
        // The whole text is rewritten, a longer name holding the token too.
        {kHoldemCash, kOmahaCash, "holdem_hand_summary.id_hand + xholdem_hand_summary.id_hand",
         "omaha_hand_summary.id_hand + xomaha_hand_summary.id_hand"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatManager::tableConvert(c.from, c.to, c.expression), c.expected) << c.expression;
}

// VPIP is "(cnt_vpip / cnt_hands) * 100" and the Omaha cash section has neither column at first,
// so both have to be brought over before the statistic is valid there.
TEST_F(Convert, MissingColumnsAreConvertedOneAttemptAtATime)
{
    wxString error;
    ASSERT_TRUE(m_store->convert(kHoldemCash, kOmahaCash, "VPIP", error, true)) << error;
    EXPECT_EQ(plain(m_store->m_convertedColumns), plain({"cnt_vpip", "cnt_hands"}));
    EXPECT_EQ(plain(m_store->m_convertedStats), plain({"VPIP"}));
    EXPECT_EQ(m_store->getColumnExpr(kOmahaCash, "cnt_vpip"), "sum(if[omaha_hand_player_statistics.flg_vpip, 1, 0])");
    EXPECT_EQ(m_store->getColumnType(kOmahaCash, "cnt_hands"), 3);
    EXPECT_EQ(m_store->getStatValue(kOmahaCash, "VPIP"), "(cnt_vpip / cnt_hands) * 100");
    // A built-in statistic gives a built-in copy.
    EXPECT_TRUE(m_store->getStatProtected(kOmahaCash, "VPIP"));
    EXPECT_TRUE(exists(backup("StatDefinitions.vl3")));
    // The shipped file is backed up in the user folder and nothing is left beside the original,
    // because the data folder may be read-only.
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(dataFile("StatDefinitions.vl3.conv_backup"))));

    // A statistic that refers to another brings it along; one that exists
    // already is left alone.
    ASSERT_TRUE(m_store->convert(kHoldemCash, kOmahaCash, "VPIP Twice", error, true)) << error;
    // The value keeps its #VPIP# reference as text instead of the expanded formula, so the copy
    // depends on a VPIP in its own section.
    EXPECT_EQ(m_store->getStatValue(kOmahaCash, "VPIP Twice"), "#VPIP# * 2");
    // Converting a statistic that the target already has counts as success, whereas a name unknown
    // to the source section fails with a message.
    EXPECT_TRUE(m_store->convert(kHoldemCash, kOmahaCash, "VPIP", error, true));
    EXPECT_FALSE(m_store->convert(kHoldemCash, kOmahaCash, "Nothing", error, true));
    EXPECT_EQ(error, "This stat needs to be saved before conversion.");
}

TEST_F(Convert, ColumnsNamingMissingColumnsConvertThroughTheirReferences)
{
    m_store->addColumn(kHoldemCash, "cnt_inner", "sum(holdem_hand_player_statistics.cnt_p_raise)", false, "Sum", "",
                       false, false);
    m_store->addColumn(kHoldemCash, "cnt_outer", "cnt_inner + count(holdem_hand_summary.id_hand)", false, "Sum", "",
                       false, false);
    // The statistic names cnt_outer alone; cnt_inner can be found only through the expression of
    // cnt_outer.
    m_store->addStat(kHoldemCash, "Outer", "", "Outer", "cnt_outer", "", "", 10, 1, false, false);
    wxString error;
    ASSERT_TRUE(m_store->convert(kHoldemCash, kOmahaCash, "Outer", error, true)) << error;
    EXPECT_EQ(plain(m_store->m_convertedColumns), plain({"cnt_inner", "cnt_outer"}));
    // Only table names are rewritten. The reference to cnt_inner stays as it is and now means the
    // Omaha column converted along with it.
    EXPECT_EQ(m_store->getColumnExpr(kOmahaCash, "cnt_outer"), "cnt_inner + count(omaha_hand_summary.id_hand)");
    // The counterpart of the built-in VPIP above: a statistic added by the test itself gives an
    // unprotected copy.
    EXPECT_FALSE(m_store->getStatProtected(kOmahaCash, "Outer"));
}

TEST_F(Convert, AFailedConversionLeavesTheUserFileAndReloads)
{
    Sections custom;
    custom.section(kHoldemCash);
    custom.section(kHoldemTourney);
    custom.section(kOmahaCash);
    // cnt_hands can be converted but ghost is a column of no section, so the conversion fails with
    // part of its work possibly done, and that part has to be undone.
    custom.stat(kHoldemCash, "Mine", "cnt_hands + ghost");
    writeCustom(custom);
    const std::string before = vltest::readFile(userFile("StatDefinitionsCustomized.vl3"));
    // The store made by the fixture has not read the custom file written above, so a new one is
    // loaded.
    m_store = load();
    // An unsaved change is discarded by the reload of a rollback.
    m_store->addVariable(kHoldemCash, "var_unsaved", "1", "Sum", "", false, false);

    wxString error;
    EXPECT_FALSE(m_store->convert(kHoldemCash, kOmahaCash, "Mine", error, true));
    EXPECT_EQ(error, "Value expression is NOT valid!\nUnknown token encountered: ghost");
    EXPECT_EQ(vltest::readFile(userFile("StatDefinitionsCustomized.vl3")), before);
    EXPECT_TRUE(m_store->getColumnExpr(kOmahaCash, "cnt_hands").empty());
    EXPECT_TRUE(m_store->getStatValue(kOmahaCash, "Mine").empty());
    // The variable existed in memory only, so its absence shows that the definitions were read
    // again from the files; "Mine", which is in the custom file, is still there.
    EXPECT_TRUE(m_store->getVariableExpr(kHoldemCash, "var_unsaved").empty());
    EXPECT_EQ(m_store->getStatValue(kHoldemCash, "Mine"), "cnt_hands + ghost");
    // A rollback also removes its backups, unlike a successful conversion, which leaves them.
    EXPECT_FALSE(exists(backup("StatDefinitions.vl3")));
    EXPECT_FALSE(exists(backup("StatDefinitionsCustomized.vl3")));
}

// Each attempt converts one missing column. With c01 to c22 all missing, 21 are converted and the
// limit stops the next, so c22 is the token still unknown at the end.
TEST_F(Convert, TheTwentySecondReferenceConversionFails)
{
    wxString value;
    for (int i = 1; i <= 22; ++i) {
        const wxString column = wxString::Format("c%02d", i);
        m_store->addColumn(kHoldemCash, column, "count(holdem_hand_summary.id_hand)", false, "Sum", "", false, false);
        value += (i > 1 ? " + " : "") + column;
    }
    m_store->addStat(kHoldemCash, "Many", "", "Many", value, "", "", 10, 1, false, false);
    dbtest::LogCapture log;
    wxString error;
    EXPECT_FALSE(m_store->convert(kHoldemCash, kOmahaCash, "Many", error, true));
    // The limit itself is reported in the log; the caller's error text names just the column that
    // was left over. The capture must therefore exist before convert runs.
    EXPECT_NE(log.text().find("Recursion Error"), std::string::npos);
    EXPECT_EQ(error.utf8_string(), "Value expression is NOT valid!\nUnknown token encountered: c22");
}

TEST_F(Convert, ABackupThatCannotBeMadeChangesNothing)
{
    // A folder under the backup's name makes the copy fail, since a file cannot replace it. It has
    // to be in place before the conversion starts.
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(backup("StatDefinitionsCustomized.vl3"))));
    Sections custom;
    custom.section(kHoldemCash);
    custom.stat(kHoldemCash, "Mine", "cnt_hands");
    writeCustom(custom);
    m_store = load();
    wxString error;
    EXPECT_FALSE(m_store->convert(kHoldemCash, kOmahaCash, "Mine", error, true));
    EXPECT_TRUE(error.StartsWith("Unable to back up the statistic definitions")) << error;
    // The backup comes before any change, so neither the statistic nor the column it needs may
    // have reached the target section.
    EXPECT_TRUE(m_store->getStatValue(kOmahaCash, "Mine").empty());
    EXPECT_TRUE(m_store->getColumnExpr(kOmahaCash, "cnt_hands").empty());
    wxFileName::Rmdir(wxString::FromUTF8(backup("StatDefinitionsCustomized.vl3")));
}

TEST_F(Convert, AReadOnlyDataFolderIsNeverWritten)
{
    const std::string data = dataFile("");
    // Mode 0555 lets the definitions be read but no file be created in the folder, so a backup
    // attempted there would fail.
    ASSERT_EQ(chmod(data.c_str(), 0555), 0);
    Sections custom;
    custom.section(kHoldemCash);
    custom.stat(kHoldemCash, "Mine", "cnt_hands + cnt_vpip");
    writeCustom(custom);
    m_store = load();
    wxString error;
    // The result is kept and checked after the permissions are restored: a failing ASSERT leaves
    // the test at once and would otherwise leave the folder read-only for the clean-up.
    const bool converted = m_store->convert(kHoldemCash, kHoldemTourney, "Mine", error, true);
    chmod(data.c_str(), 0755);
    ASSERT_TRUE(converted) << error;
    EXPECT_EQ(m_store->getColumnExpr(kHoldemTourney, "cnt_vpip"),
              "sum(if[tourney_holdem_hand_player_statistics.flg_vpip, 1, 0])");
    EXPECT_TRUE(exists(backup("StatDefinitionsCustomized.vl3")));
    EXPECT_EQ(wxDirFiles(wxString::FromUTF8(data), "*.conv_backup").getSize(), 0);
    EXPECT_TRUE(m_store->saveStats());
}
