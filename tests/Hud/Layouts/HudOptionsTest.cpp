// The HUD settings in a temporary HOME: stored forms, list parsing, the
// database list that follows the import databases, default profiles.
#include "FreshSettings.h"

#include "Database/DatabaseOptions.h"
#include "Foundation/Md5.h"
#include "Foundation/Options.h"
#include "Hud/Layouts/HudOptions.h"
#include "Import/ImportOptions.h"

#include <string>

namespace {

using HudSettings = FreshSettings;

// Reads the settings file from disk on every call, so a check sees the text that was stored and
// not a value handed back by Options.
std::string cfg() { return vltest::readFile(Options::getDefaultConfigFile().utf8_string()); }

// The loop runs to the size of the first array, so the second must hold at least as many entries.
// {2, 7} with {6, 10} gives "2,6 7,10 ", with a space after the last pair too.
std::string pairs(const Array<int>& a, const Array<int>& b)
{
    std::string text;
    for (int i = 0; i < a.getSize(); ++i)
        text += std::to_string(a.access(i)) + "," + std::to_string(b.access(i)) + " ";
    return text;
}

// As with pairs(), the first array sets the length; the other two must not be shorter.
std::string triples(const Array<int>& a, const Array<int>& b, const Array<int>& c)
{
    std::string text;
    for (int i = 0; i < a.getSize(); ++i)
        text += std::to_string(a.access(i)) + "," + std::to_string(b.access(i)) + "," +
                std::to_string(c.access(i)) + " ";
    return text;
}

// Each name ends in a semicolon, so a list with one empty name gives ";" and differs from an empty
// list.
std::string names(const Array<wxString>& list)
{
    std::string text;
    for (int i = 0; i < list.getSize(); ++i)
        text += list.access(i).utf8_string() + ";";
    return text;
}

Array<int> ints(std::initializer_list<int> values)
{
    Array<int> result;
    for (int v : values)
        result.append(v);
    return result;
}

Array<wxString> strings(std::initializer_list<const char*> values)
{
    Array<wxString> result;
    for (const char* v : values)
        result.append(v);
    return result;
}

// Fills the database slots from 0 upwards.
void configureDatabases(std::initializer_list<const char*> list)
{
    int i = 0;
    for (const char* name : list) {
        // The index moves on in the second call, so name and type land in the same slot.
        DatabaseOptions::name(i, name);
        DatabaseOptions::type(i++, "postgres");
    }
}

} // namespace

TEST_F(HudSettings, WithoutAHudSectionTheDefaultsApply)
{
    Array<int> from, to, every;
    HudOptions::refreshRatesGet(from, to, every);
    EXPECT_EQ("0,25,1 25,100,5 100,200,10 200,100000,20 ", triples(from, to, every));
    // Unlike the refresh rates, player ranges have no built-in entries.
    Array<int> mins, maxes;
    HudOptions::playerRangesGet(mins, maxes);
    EXPECT_EQ(0, mins.getSize());
    // Runs after both getters: reading the defaults must not write them to the file.
    EXPECT_EQ(std::string::npos, cfg().find("[Hud]"));
}

TEST_F(HudSettings, ValuesAreStoredInTheirForms)
{
    HudOptions::retrieveSessionStats(false);
    HudOptions::lastXHands(250);
    // Above the upper bound of 90, so 90 is expected both in the file and from the getter.
    HudOptions::muckedCardsTranslucency(100);
    HudOptions::notesTranslucency(90);
    // A negative number of hands is stored as given, without a clamp.
    HudOptions::minHandsRequired(-5);
    HudOptions::currentLimitOnly(true);
    std::string text = cfg();
    for (const char* line : {"SessionStats=N", "LastXHands=250", "MuckedCards.Translucency=90",
                             "Notes.Translucency=90", "MinHands=-5", "CurrentLimit=Y"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;
    EXPECT_FALSE(HudOptions::retrieveSessionStats());
    EXPECT_EQ(90, HudOptions::muckedCardsTranslucency());
    // The translucency setters clamp from above only.
    HudOptions::muckedCardsTranslucency(-5);
    EXPECT_EQ(-5, HudOptions::muckedCardsTranslucency());
}

TEST_F(HudSettings, ListsAreReadLeniently)
{
    // Each text is read once as pairs and once as triples. In "5,10|1,2,3|" the pair reader takes
    // all that follows the first comma as one number, so 2,3 becomes 23; the triple reader drops
    // 5,10 and keeps 1,2,3. In "1.9,4|x,1,000|" the 1.9 is cut to 1 and x counts as 0.
    struct Case
    {
        const char* stored;
        const char* ranges;
        const char* rates;
    } cases[] = {
        {"|2,6||7|", "2,6 0,0 ", ""},
        {"5,10|1,2,3|", "5,10 1,23 ", "1,2,3 "},
        {"1.9,4|x,1,000|", "1,4 0,1000 ", "0,1,0 "},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Writes the raw text under both keys, past the typed setters, which take arrays and so
        // could not produce these malformed lists.
        Options::setStrings("Hud", {{"PlayerRanges", c.stored}, {"RefreshRates", c.stored}});
        Array<int> mins, maxes, from, to, every;
        HudOptions::playerRangesGet(mins, maxes);
        HudOptions::refreshRatesGet(from, to, every);
        EXPECT_EQ(c.ranges, pairs(mins, maxes)) << c.stored;
        // A stored list, even an empty one, replaces the default rates.
        EXPECT_EQ(c.rates, triples(from, to, every)) << c.stored;
    }
}

TEST_F(HudSettings, ListsAreWrittenWholeOrNotAtAll)
{
    HudOptions::playerRangesSet(ints({2, 7}), ints({6, 10}));
    HudOptions::refreshRatesSet(ints({0, 50}), ints({50, 1000}), ints({1, 10}));
    EXPECT_NE(std::string::npos, cfg().find("PlayerRanges=2,6|7,10|"));
    EXPECT_NE(std::string::npos, cfg().find("RefreshRates=0,50,1|50,1000,10|"));

    // Three minimums against two maximums: the setter must store nothing, so the text from the
    // first call is still found below.
    HudOptions::playerRangesSet(ints({1, 2, 3}), ints({4, 5}));
    // Here the first two arrays agree and the third is shorter, so comparing just two sizes would
    // not be enough.
    HudOptions::refreshRatesSet(ints({1, 2, 3}), ints({4, 5, 6}), ints({7, 8}));
    EXPECT_NE(std::string::npos, cfg().find("PlayerRanges=2,6|7,10|"));
    EXPECT_NE(std::string::npos, cfg().find("RefreshRates=0,50,1|50,1000,10|"));

    // Removing every rate keeps none, not the defaults.
    HudOptions::refreshRatesSet(Array<int>(), Array<int>(), Array<int>());
    Array<int> from, to, every;
    HudOptions::refreshRatesGet(from, to, every);
    EXPECT_EQ(0, from.getSize());
}

TEST_F(HudSettings, DatabasesFollowTheImportDatabasesUnlessChosen)
{
    // The names have to be configured first, because databases() leaves out a name that is not.
    configureDatabases({"Main", "Observed", "Other"});
    ImportOptions::playedHandsDatabase("Main");
    ImportOptions::observedHandsDatabase("Observed");
    EXPECT_EQ("Main;Observed;", names(HudOptions::databases()));

    // The same database for both: one entry.
    ImportOptions::observedHandsDatabase("Main");
    EXPECT_EQ("Main;", names(HudOptions::databases()));

    // Storing the import databases stores "": a later change is followed.
    HudOptions::databases(strings({"Main"}));
    // The key exists although its value is empty. An empty value and an absent key, as at the
    // start of this test, both mean that the import databases are followed.
    EXPECT_TRUE(Options::hasKey("Hud", "Databases"));
    ImportOptions::playedHandsDatabase("Other");
    EXPECT_EQ("Other;Main;", names(HudOptions::databases()));

    // A chosen list stays, minus names no longer configured.
    HudOptions::databases(strings({"Observed", "Gone", "Main"}));
    // The setter stores the names as given, "Gone" included; names are filtered on reading. The
    // separator is a backslash followed by the letter n, and the chosen order is kept.
    EXPECT_EQ("Observed\\nGone\\nMain", Options::getString("Hud", "Databases", ""));
    EXPECT_EQ("Observed;Main;", names(HudOptions::databases()));

    // Only names that are gone: the import databases again.
    HudOptions::databases(strings({"Gone", "Lost"}));
    EXPECT_EQ("Other;Main;", names(HudOptions::databases()));
}

TEST_F(HudSettings, DefaultProfilesAreKeptUnderTheDigestOfTheTableKey)
{
    HudOptions::defaultProfile("PokerStars NL 6 max", "Cash - Six");
    HudOptions::defaultProfile("PokerStars NL 9 max", "Cash - Full");
    EXPECT_EQ("Cash - Six", HudOptions::defaultProfile("PokerStars NL 6 max"));
    EXPECT_EQ("Cash - Full", HudOptions::defaultProfile("PokerStars NL 9 max"));
    EXPECT_EQ("", HudOptions::defaultProfile("unknown"));
    std::string text = cfg();
    std::string key = "DefaultProfile." + Md5::generateChecksum(wxString("PokerStars NL 6 max")).utf8_string();
    // "DefaultProfile." has 15 characters and an MD5 digest in hex has 32, which makes 47.
    EXPECT_EQ(47u, key.size());
    EXPECT_NE(std::string::npos, text.find(key + "=Cash - Six"));
    // The table key itself must not show up in the file; the digest stands in for it.
    EXPECT_EQ(std::string::npos, text.find("NL 6 max"));
}
