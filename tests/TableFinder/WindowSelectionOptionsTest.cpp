/*
 * Checks how the options are written to and read from the "Seatwise" section of the settings. Most
 * tests write through one side and look through the other: they save with a setter and inspect the
 * raw keys, or plant raw keys and read them with a getter. This pins the stored format, namely
 * chunked rule lists, numbered filters and separator-delimited lists, along with the defaults that
 * apply until something is saved. Changing a separator or a key name here would make settings that
 * are already stored unreadable.
 */
#include "FreshSettings.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "TableFinder/WindowSelectionOptions.h"

#include <vector>

namespace {

using Opt = WindowSelectionOptions;

// Chunks are numbered from 1. A missing key and a blank one both come back as "", so telling them
// apart takes Options::hasKey().
wxString chunk(const wxString& prefix, int n)
{
    return Options::getString("Seatwise", prefix + wxString::Format("%d", n), "");
}

Array<wxString> texts(std::initializer_list<const char*> list)
{
    Array<wxString> out;
    for (const char* t : list)
        out.append(t);
    return out;
}

// Adds nothing to FreshSettings; it gives these tests a suite name of their own.
class SeatwiseSettings : public FreshSettings
{
};

// The stored chunks of a list: full pieces of 128, a shorter last one (which
// may be empty), then blanks; read back whole.
TEST_F(SeatwiseSettings, ScoreRuleListsAreStoredInChunksAndReadBackWhole)
{
    struct Case
    {
        int ruleLength; // one rule: text of this length, ":" and "1.00", then the two-character separator
        // Expected lengths of the chunks in order. A list that fills its last chunk exactly is
        // followed by an empty one, hence {128, 0}, while 300 characters split into 128 + 128 +
        // 44.
        std::vector<int> chunkLengths;
    };
    // 121 + ":1.00" + separator = 128 characters; 293 + 7 = 300.
    const Case cases[] = {{121, {128, 0}}, {293, {128, 128, 44}}};
    for (const Case& c : cases) {
        const wxString category = "5-6 Max Tables: NL/PL";
        Array<wxString> rules;
        rules.append(wxString(c.ruleLength, 'A'));
        Array<double> scores;
        scores.append(1);
        Opt::setScoreRules(category, rules, scores);
        const wxString prefix = "ScoreRules." + category + ".";
        for (size_t n = 0; n < c.chunkLengths.size(); ++n)
            EXPECT_EQ(chunk(prefix, static_cast<int>(n) + 1).length(), static_cast<size_t>(c.chunkLengths[n]))
                << c.ruleLength << " chunk " << n + 1;
        // The blanks after the last chunk: present and empty.
        const int last = static_cast<int>(c.chunkLengths.size());
        // Fifty blanks follow the last chunk: with two chunks, number 52 exists and 53 does not.
        // They overwrite what a longer list saved earlier may have left under those numbers.
        EXPECT_TRUE(Options::hasKey("Seatwise", prefix + wxString::Format("%d", last + 50)));
        EXPECT_FALSE(Options::hasKey("Seatwise", prefix + wxString::Format("%d", last + 51)));
        Array<wxString> back;
        Array<double> backScores;
        Opt::getScoreRules(category, back, backScores, false);
        ASSERT_EQ(back.getSize(), 1);
        EXPECT_EQ(back.access(0), rules.access(0));
        // The score passes through text with two decimals, so it is compared with a tolerance.
        EXPECT_NEAR(backScores.access(0), 1, 1e-6);
    }
    // The category's "/" opens a sub-group of the section.
    const wxString file = wxReadFile(Options::getDefaultConfigFile(), 0);
    // Looks at the file itself, since reading through Options would hide the split: the part
    // before the slash ends up in the group header and "PL.1" becomes the key. Blanks and the
    // colon are escaped with backslashes there.
    EXPECT_TRUE(file.Contains("Max\\ Tables\\:\\ NL]\nPL.1=")) << file.Left(300);
}

TEST_F(SeatwiseSettings, AnEmptyCategoryFallsBackToDefaultOnlyWhenAsked)
{
    Array<double> one;
    one.append(2.5);
    Opt::setScoreRules("Default", texts({"RULE"}), one);
    // Saves the category as an empty list, so the fallback is tested for a category that was
    // stored without rules.
    Opt::setScoreRules("2 Max Tables: Limit", Array<wxString>(), Array<double>());
    Array<wxString> rules;
    Array<double> scores;
    Opt::getScoreRules("2 Max Tables: Limit", rules, scores, true);
    ASSERT_EQ(rules.getSize(), 1);
    EXPECT_EQ(rules.access(0), "RULE");
    Opt::getScoreRules("2 Max Tables: Limit", rules, scores, false);
    // The list still held "RULE" from the call before, so this also shows that the getter empties
    // its output lists and does not append to them.
    EXPECT_EQ(rules.getSize(), 0);
    // A real tab is no separator; a piece without ":" is an empty rule with 0.
    Options::setString("Seatwise", "ScoreRules.Default.1", "a\tb:1.00\\tnocolon\\t");
    Opt::getScoreRules("Default", rules, scores, false);
    ASSERT_EQ(rules.getSize(), 2);
    EXPECT_EQ(rules.access(0), "a\tb");
    EXPECT_EQ(rules.access(1), "");
    // The list has two pieces, each closed by the two characters backslash and t: "a<tab>b:1.00"
    // and "nocolon". The second still takes its place in both lists, which keeps rules and scores
    // aligned.
    EXPECT_EQ(scores.access(1), 0);
}

TEST_F(SeatwiseSettings, BuiltInRulesDecodeToTheirConditionLines)
{
    Array<wxString> rules;
    Array<double> scores;
    for (const char* none : {"2 Max Tables: Limit", "Default", "Anything"}) {
        Opt::getScoreRulesBuiltin(none, rules, scores);
        // Categories without built-in rules give empty lists, and "Default" is no exception.
        EXPECT_EQ(rules.getSize(), 0) << none;
    }
    Opt::getScoreRulesBuiltin("5-6 Max Tables: NL/PL", rules, scores);
    ASSERT_EQ(rules.getSize(), 15);
    EXPECT_NEAR(scores.access(0), 2.78, 1e-9);
    Opt::getScoreRulesBuiltin("8-9-10 Max Tables: NL/PL", rules, scores);
    ASSERT_EQ(rules.getSize(), 15);
    EXPECT_NEAR(scores.access(2), 44.07, 1e-9);
    // The third rule in readable form: "Total AF" from 0.01 to 1, "WTSD" from 30 to 99 and "VP$IP"
    // above 22. Operator 4 uses both numbers and operator 1 only the first, yet the unused second
    // number is still written, because a line needs its four fields.
    EXPECT_EQ(wxBase64Decode(rules.access(2)).toString(false),
              "Total AF\t4\t0.0100\t1.0000\nWTSD\t4\t30.0000\t99.0000\nVP$IP\t1\t22.0000\t0.0000\n");
}

TEST_F(SeatwiseSettings, FiltersDefaultUntilSavedAndStopAtTheFirstGap)
{
    Array<Opt::filter_typ_e> types;
    Array<Array<wxString>> rules;
    Array<Opt::filter_act_e> actions;
    Array<long> colors;
    Opt::getFilters(types, rules, actions, colors);
    // Nothing has been saved yet, so these are the defaults: one filter for a score below 0 and
    // one for a score above 0. A score of exactly 0 matches neither.
    ASSERT_EQ(types.getSize(), 2);
    EXPECT_EQ(colors.access(0), 15461375);
    EXPECT_EQ(colors.access(1), 15466475);
    EXPECT_EQ(actions.access(0), Opt::filter_color);
    EXPECT_EQ(wxBase64Decode(rules.access(0).access(0)).toString(false), " SW: Score\t3\t0\t0");
    EXPECT_EQ(wxBase64Decode(rules.access(1).access(0)).toString(false), " SW: Score\t1\t0\t0");

    // Saved empty: no filters, and the defaults do not come back.
    Opt::setFilters({}, {}, {}, {});
    Opt::getFilters(types, rules, actions, colors);
    EXPECT_EQ(types.getSize(), 0);

    // Filters 1, 2 and 4 without 3 read as two.
    for (int i : {1, 2, 4}) {
        // Written key by key, past setFilters(), because a save numbers its filters without gaps
        // and would not produce this state. Reading walks up from 1 and ends at the missing 3, so
        // filter 4 is not reached.
        Options::setInteger("Seatwise", wxString::Format("Filters.%d.Type", i), i);
        Options::setString("Seatwise", wxString::Format("Filters.%d.Rules.1", i), wxString::Format("R%d\\t", i));
    }
    Opt::getFilters(types, rules, actions, colors);
    ASSERT_EQ(types.getSize(), 2);
    EXPECT_EQ(rules.access(1).access(0), "R2");
}

TEST_F(SeatwiseSettings, SavingFiltersBlanksTheFollowingNumbersAndRefusesMismatchedLists)
{
    Array<Opt::filter_typ_e> types;
    types.append(static_cast<Opt::filter_typ_e>(2));
    Array<Array<wxString>> rules;
    // One filter with two rules; they are stored joined in one string, each closed by the
    // characters backslash and t.
    rules.append(texts({"X", "Y"}));
    Array<Opt::filter_act_e> actions;
    actions.append(Opt::filter_hide);
    Array<long> colors;
    colors.append(-1);
    // A stale filter 2 from an earlier save.
    Options::setInteger("Seatwise", "Filters.2.Type", 1);
    Options::setString("Seatwise", "Filters.2.Rules.7", "old");
    Opt::setFilters(types, rules, actions, colors);
    EXPECT_EQ(Options::getString("Seatwise", "Filters.1.Rules.1", ""), "X\\tY\\t");
    EXPECT_EQ(Options::getString("Seatwise", "Filters.1.Color", ""), "-1");
    EXPECT_EQ(Options::getString("Seatwise", "Filters.2.Type", ""), "");
    // Rule chunk 7 of the old filter must go as well, even though the filter has no chunks 1 to 6.
    // Left in place, it could later be read as part of a new filter 2.
    EXPECT_EQ(Options::getString("Seatwise", "Filters.2.Rules.7", ""), "");
    EXPECT_EQ(Options::getInteger("Seatwise", "Filters.Count", -1), 1);

    const wxString before = wxReadFile(Options::getDefaultConfigFile(), 0);
    // Logging is switched on and the log restarted so that the message ends up in a file that can
    // be searched; the override is taken back at the end.
    ApplicationOptions::setLoggingOverride(true);
    vlxLog::restart();
    // Now there are two actions but one type, rule list and colour. The save must be refused as a
    // whole, which the unchanged settings file proves: no key was written before the lengths were
    // compared.
    actions.append(Opt::filter_color);
    Opt::setFilters(types, rules, actions, colors);
    EXPECT_EQ(wxReadFile(Options::getDefaultConfigFile(), 0), before);
    EXPECT_NE(vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string())
                  .find("Unable to save filters. Reason: mismatched array sizes."),
              std::string::npos);
    ApplicationOptions::setLoggingOverride(false);
}

TEST_F(SeatwiseSettings, ValueEdgeCases)
{
    // Until saved, the minimum hands and the limit option follow the HUD.
    Options::setInteger("Hud", "MinHands", 7);
    EXPECT_EQ(Opt::minHandsRequired(), 7);
    Options::setInteger("Hud", "MinHands", 9);
    EXPECT_EQ(Opt::minHandsRequired(), 9);
    Opt::minHandsRequired(3);
    Options::setInteger("Hud", "MinHands", 11);
    // Once the option has a value of its own, the later change to 11 no longer shows through. Up
    // to that point each read followed the HUD, first 7 and then 9.
    EXPECT_EQ(Opt::minHandsRequired(), 3);

    Opt::limits(texts({"$10/$20"}));
    EXPECT_FALSE(Opt::useLimit("$1/$2"));
    EXPECT_TRUE(Opt::useLimit("$10/$20"));
    // A limit must match an entry as a whole; the beginning of one is not enough.
    EXPECT_FALSE(Opt::useLimit("$10"));

    Opt::sites(texts({"PokerStars", "PokerStars.IT"}));
    // Each name is followed by a semicolon, the last one included. One name is the beginning of
    // the other, and they must still come back as two entries.
    EXPECT_EQ(Options::getString("Seatwise", "Sites", ""), "PokerStars;PokerStars.IT;");
    EXPECT_EQ(Opt::sites().getSize(), 2);

    // Launch entries: a piece of three parts is ignored; unequal lists store
    // nothing.
    Options::setString("Seatwise", "Launch.Mysite", "A,/bin/a;B,/bin/b,extra;C,/bin/c;");
    Array<wxString> labels, commands;
    Opt::getAppLaunchInfo("Mysite", labels, commands);
    // The middle entry has three comma-separated parts and is left out of both lists, so index 1
    // is the entry "C" in labels and commands alike.
    ASSERT_EQ(labels.getSize(), 2);
    EXPECT_EQ(labels.access(1), "C");
    EXPECT_EQ(commands.access(1), "/bin/c");
    // One label and no command: the stored text stays as it was. The next call has equal lists and
    // replaces the whole text, including the entry that reading ignored.
    Opt::setAppLaunchInfo("Mysite", texts({"A"}), Array<wxString>());
    EXPECT_EQ(Options::getString("Seatwise", "Launch.Mysite", ""), "A,/bin/a;B,/bin/b,extra;C,/bin/c;");
    Opt::setAppLaunchInfo("Mysite", texts({"Z"}), texts({"/opt/z"}));
    EXPECT_EQ(Options::getString("Seatwise", "Launch.Mysite", ""), "Z,/opt/z;");
}

} // namespace
