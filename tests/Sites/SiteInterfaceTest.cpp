/*
 * Checks what a site gets from its base class and how the manager finds a site by id, by text or
 * by position. Small fake sites override only what a test needs, so the rest of what is seen is
 * the base's own answer. Most manager tests build a manager of their own, but registering a site
 * also writes to the shared lookup cache, and the hand model's functions ask the shared manager,
 * so the last test registers its site there. The window tests need no real windows: they pass
 * lists of titles and a rule that rates each title, and expect positions in the list.
 */
#include "TestSupport.h"

#include "FreshSettings.h"
#include "Database/LookupManager.h"
#include "Foundation/Exception.h"
#include "HandModel/HandModelServices.h"
#include "Import/AutoImporter.h"
#include "Import/HandHistoryFeeder.h"
#include "Foundation/Options.h"
#include "Sites/GenericInterface.h"
#include "Sites/SiteInterface.h"

namespace {

// A site with an identity and nothing else. An empty display name stands for the site's name, so a
// test gives one only where the two must differ.
class TestSite : public SiteInterface
{
public:
    TestSite(int id, wxString abbr, wxString name, wxString display = wxString())
        : m_id(id), m_abbr(abbr), m_name(name), m_display(display)
    {
    }
    int getSiteID() override { return m_id; }
    wxString getSiteAbbr() override { return m_abbr; }
    wxString getSiteName() override { return m_name; }
    wxString getSiteDisplayName() override { return m_display.empty() ? m_name : m_display; }

    int m_id;
    wxString m_abbr, m_name, m_display;
};

// A site that overrides nothing it must.
class BareSite : public SiteInterface
{
};

TEST(SiteInterfaceManager, IdLookupFallsBackToTheFamilyHundred)
{
    SiteInterfaceManager sites;
    SiteInterface* stars = new TestSite(9100, "T1", "SiteOne");
    SiteInterface* skin = new TestSite(9210, "T2", "SiteTwoSkin");
    // The skin is registered before its family, 9210 before 9200, so the lookup cannot lean on the
    // order of registration.
    sites.addInterface(stars);
    sites.addInterface(skin);
    SiteInterface* family = new TestSite(9200, "T3", "SiteTwo");
    sites.addInterface(family);

    // The exact id comes first, then the id rounded down to its hundred: 9150 finds 9100, and 9211
    // finds 9200 rather than its neighbour 9210. 9350 falls back to 9300, which nobody registered.
    // Negative ids have to give null too; in C++ -1 / 100 is 0 and -150 / 100 is -1, so rounding
    // alone does not keep them apart from real hundreds.
    struct Case { int id; SiteInterface* expected; } cases[] = {
        {9100, stars}, {9150, stars}, {9199, stars}, {9210, skin}, {9211, family},
        {9200, family}, {9300, nullptr}, {9350, nullptr}, {0, nullptr}, {-1, nullptr}, {-150, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, sites.getInterfaceFromID(c.id)) << c.id;
}

TEST(SiteInterfaceManager, GenericSiteSitsPastTheRegisteredOnes)
{
    SiteInterfaceManager sites;
    // addInterface returns the new site's position, the same number getInterface takes.
    EXPECT_EQ(0, sites.addInterface(new TestSite(9400, "T4", "SiteFour")));
    EXPECT_EQ(1, sites.addInterface(new TestSite(9500, "T5", "SiteFive")));
    EXPECT_EQ(2, sites.getInterfaceCount(false));
    EXPECT_EQ(3, sites.getInterfaceCount(true));

    // With two sites registered, position 2 is the first one past them and gives the generic site.
    // Any later position, such as 7, gives the same object, so callers may compare pointers.
    SiteInterface* generic = sites.getInterface(2);
    ASSERT_NE(nullptr, generic);
    EXPECT_EQ(0, generic->getSiteID());
    EXPECT_EQ("GEN", generic->getSiteAbbr());
    EXPECT_EQ("Generic", generic->getSiteDisplayName());
    EXPECT_EQ(generic, sites.getInterface(2));
    EXPECT_EQ(generic, sites.getInterface(7));
    // Never found by id or by text.
    EXPECT_EQ(nullptr, sites.getInterfaceFromID(0));
    // A loop over the sites that wants the generic one has to ask by position, with the count that
    // includes it; its abbreviation and its display name lead nowhere.
    EXPECT_EQ(nullptr, sites.getInterface("GEN", true));
    EXPECT_EQ(nullptr, sites.getInterface("Generic", false));
}

TEST(SiteInterfaceManager, TextLookupIsExactThenByDisplayNamePrefix)
{
    SiteInterfaceManager sites;
    // "Shared" is the display name of the first site and the abbreviation of the second, so the
    // table can show which of them wins a tie.
    SiteInterface* first = new TestSite(9600, "AA", "Alpha", "Shared");
    SiteInterface* second = new TestSite(9700, "Shared", "Beta", "Beta Poker");
    sites.addInterface(first);
    sites.addInterface(second);

    // Abbreviation, name and display name are compared whole first. With the prefix flag a text
    // that begins with a display name also counts, so "Beta Poker.IT" finds "Beta Poker", while
    // "Beta.FR" begins only with a name and finds nothing.
    struct Case { const char* text; bool prefix; SiteInterface* expected; } cases[] = {
        {"AA", false, first},
        {"aa", false, nullptr},          // case counts
        {"Alpha", false, first},
        {"Beta Poker", false, second},
        {"Shared", false, first},        // the earlier site's display name wins
        {"Beta Poker.IT", false, nullptr},
        {"Beta Poker.IT", true, second},
        {"Shared.FR", true, first},
        {"Beta.FR", true, nullptr},       // prefixes are display names only
        {"", true, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, sites.getInterface(wxString(c.text), c.prefix)) << c.text << " " << c.prefix;
}

TEST(SiteInterfaceManager, RegisteringFillsTheLookupCache)
{
    SiteInterfaceManager sites;
    sites.addInterface(new TestSite(9800, "LC", "LookupSite", "Lookup Site"));
    LookupManager* lookups = LookupManager::inst();
    int rows = 0;
    Array<int> ids = lookups->getSites();
    // Counts the rows instead of stopping at the first, so a site entered twice is caught. The
    // cache is shared by the whole process, and the id used here must not be registered by another
    // test.
    for (int i = 0; i < ids.getSize(); ++i)
        rows += ids.access(i) == 9800 ? 1 : 0;
    EXPECT_EQ(1, rows);
    EXPECT_EQ("LC", lookups->getSiteAbbr(9800));
    EXPECT_EQ("LookupSite", lookups->getSiteName(9800));
    EXPECT_EQ("Lookup Site", lookups->getSiteDisplayName(9800));
}

TEST(SiteInterface, MissingRequiredOverridesAreReported)
{
    // The class compiles with nothing overridden, so the compiler does not catch a forgotten
    // method; it shows only when the method is called, as an Exception.
    BareSite site;
    EXPECT_THROW(site.getSiteID(), Exception);
    EXPECT_THROW(site.getSiteName(), Exception);
    EXPECT_THROW(site.getHandHistory(), Exception);
    EXPECT_THROW(site.getConfiguration(nullptr), Exception);
}

// A site built on a description that leaves out its auto-importer, panel
// and selection entry has none of them; what it must have and does not
// describe (here its feeder) is still reported.
TEST(SiteInterface, ADescribedSiteHasNoneOfWhatItLeavesOut)
{
    // Members that the designated initialisers do not name keep their defaults, and those are what
    // this test is about. The parser is given as a function that makes a new one, so the
    // description itself holds no parser.
    class DescribedSite : public SiteInterface
    {
    public:
        DescribedSite()
            : SiteInterface(
                  {.id = 9800, .abbr = "DS", .name = "Described", .parser = [] { return new GenericHandHistory(); }})
        {
        }
    };
    DescribedSite site;
    EXPECT_EQ(9800, site.getSiteID());
    EXPECT_FALSE(site.getHandHistory().isNull());
    EXPECT_TRUE(site.getAutoImporter().isNull());
    EXPECT_EQ(nullptr, site.getConfiguration(nullptr));
    EXPECT_FALSE(site.autoStartSuggestion());
    Array<int> codes, codes2, ids;
    Array<wxString> names;
    site.getSelectionSites(codes, names, codes2, ids);
    EXPECT_EQ(0, codes.getSize());
    // The auto-importer, which a site may lack, came back null above; the feeder, which it may not
    // lack, throws. A caller has to test the first and may count on the second.
    EXPECT_THROW(site.getHandHistoryFeeder(), Exception);
}

// Fills in only the title of each window. The windows keep the order of the titles, so the
// positions the tests expect can be read off the list.
SiteInterface::WindowList windowsTitled(const std::vector<const char*>& titles)
{
    SiteInterface::WindowList windows;
    for (const char* title : titles) {
        WindowManager::window_detail window;
        window.name = title;
        windows.append(window);
    }
    return windows;
}

// One pass: the first exact title wins; a loose candidate only when it is
// the only one; a second loose one ends the pass or, without stopping,
// leaves a later exact title to win.
TEST(SiteInterface, WindowSearchTakesTheExactTitleOrTheOnlyLooseOne)
{
    // The first letter decides: E is exact, L is loose, anything else is no match.
    const SiteInterface::TitleTest match = [](const wxString& title) {
        return title.StartsWith("E")   ? SiteInterface::TitleMatch::Exact
               : title.StartsWith("L") ? SiteInterface::TitleMatch::Loose
                                       : SiteInterface::TitleMatch::None;
    };
    struct Case
    {
        std::vector<const char*> titles;
        bool stop;
        int exact, loose;
    };
    // -1 means none. In the first row the pass goes on past the one loose title and stops caring
    // at E1, so both 2 and 1 come back. In {"L1", "L2", "E1"} the second loose title ends the pass
    // before E1 is seen, or, without stopping, only wipes out the loose result. The row with three
    // shows that a third loose title does not become the only candidate again.
    const Case cases[] = {
        {{"x", "L1", "E1", "E2"}, true, 2, 1},
        {{"x", "L1", "x"}, true, -1, 1},
        {{"L1", "L2", "E1"}, true, -1, -1},
        {{"L1", "L2", "E1"}, false, 2, -1},
        {{"L1", "L2", "L3"}, false, -1, -1},
        {{"x"}, false, -1, -1},
    };
    for (const Case& c : cases) {
        const SiteInterface::WindowSearch found =
            SiteInterface::searchWindows(windowsTitled(c.titles), match, c.stop);
        EXPECT_EQ(found.exact, c.exact) << c.titles.front() << " ... stop " << c.stop;
        EXPECT_EQ(found.loose, c.loose) << c.titles.front() << " ... stop " << c.stop;
    }
}

// Two passes, titles beginning with the table name, then titles holding it:
// either pass's exact title beats any loose one, and the first pass's loose
// candidate beats the second's.
TEST(SiteInterface, TableWindowIsSoughtAtTheTitlesStartThenAnywhere)
{
    // Nothing is rated None here, so whether a title counts at all is decided by the table name
    // alone: "Elm" must drop out before this rule matters.
    const SiteInterface::TitleTest match = [](const wxString& title) {
        return title.EndsWith("!") ? SiteInterface::TitleMatch::Exact : SiteInterface::TitleMatch::Loose;
    };
    struct Case
    {
        std::vector<const char*> titles;
        bool stop;
        int chosen;
    };
    // In the first row "Oak 2" is the loose find at the start, yet "Big Oak!" wins because it is
    // exact. "Big Oak" alone is found only by the second pass. Two loose titles at the start leave
    // no winner, and "Big Oak" does not win in their place. "Oak!" after two loose ones is reached
    // only when the search does not stop.
    const Case cases[] = {
        {{"Elm", "Oak 2", "Big Oak!"}, true, 2},
        {{"Big Oak", "Oak 2"}, true, 1},
        {{"Big Oak", "Elm"}, true, 0},
        {{"Oak 1", "Oak 2", "Big Oak"}, true, -1},
        {{"Oak 1", "Oak 2", "Oak!"}, true, -1},
        {{"Oak 1", "Oak 2", "Oak!"}, false, 2},
        {{"Elm", "Ash"}, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SiteInterface::beginningThenHolding(windowsTitled(c.titles), "Oak", match, c.stop), c.chosen)
            << c.titles.front() << " ... stop " << c.stop;
}

TEST(SiteInterface, BaseDefaults)
{
    TestSite site(9900, "DF", "Defaults");
    EXPECT_EQ("Defaults", site.getSiteDisplayName());
    // The argument is true for a tournament. By default the table-size adjustment is allowed for
    // cash games only; RepeatingSite further down turns this round.
    EXPECT_TRUE(site.allowAutoTreatAs(false));
    EXPECT_FALSE(site.allowAutoTreatAs(true));
    EXPECT_FALSE(site.ignoreSeatNumberTreatAs(false));
    EXPECT_EQ("\r\n\r\n", site.getExportHandSeparator());
    EXPECT_TRUE(site.hasUniqueTourneyIds());
    EXPECT_TRUE(site.supportsAutoImport());
    EXPECT_EQ(0, site.getSiteExportEncoding());
}

class SiteSetupInstructions : public FreshSettings
{
};

TEST_F(SiteSetupInstructions, HelpFileTextElseTheOnlineLink)
{
    TestSite site(9901, "SI", "Setup");
    const std::string help = (Options::getConfigDirectory() + "/HelpMessages.cfg").utf8_string();
    // An empty help file first, so the result does not depend on what the configuration directory
    // held. No link is stored yet either, which is why only the beginning of the sentence is
    // compared.
    vltest::writeFile(help, "");
    EXPECT_TRUE(site.getSiteSetupInstructions("x").StartsWith("See the Site Configuration link for this site at "));
    Options::setString("SetupWizard", "SiteConfigurationUrl", "https://example.org/setup");
    EXPECT_EQ("See the Site Configuration link for this site at https://example.org/setup",
              site.getSiteSetupInstructions(""));
    // The link is still stored, so this also shows that the help text goes before it. The file
    // changed after it had been looked up, and the new text must be seen at the next call. The key
    // is made from the site's id, 9901, and the line break at the end is not part of the text.
    vltest::writeFile(help, "[SetupWizard]\nSite9901.body=Open the client's options.\n");
    EXPECT_EQ("Open the client's options.", site.getSiteSetupInstructions(""));
}

TEST(SiteInterface, AdjustAccentedChars)
{
    // A run of replaced characters leaves a single star. That is what makes the two readings of
    // the same name equal: one accented letter, or its two bytes taken as two letters, both give
    // "Caf*". In the last but one text the two letters become one star and the tab, a control
    // character, another.
    struct Case { wxString in; wxString out; } cases[] = {
        {"Plain Table 7", "Plain Table 7"},
        {wxString::FromUTF8("Caf\xC3\xA9 Noir"), "Caf* Noir"},             // one accented letter
        {wxString::From8BitData("Caf\xC3\xA9 Noir"), "Caf* Noir"},         // its UTF-8 bytes read as 8-bit text
        {wxString::FromUTF8("Ca*\xC3\xA9t"), "Ca*t"},                      // no second star
        {wxString::FromUTF8("\xC3\xA9\xC3\xA8x\ty"), "*x*y"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, SiteInterface::adjustAccentedChars(c.in)) << c.in;
}

Array<wxString> pointsOf(std::initializer_list<const char*> list)
{
    Array<wxString> points;
    for (const char* p : list)
        points.append(p);
    return points;
}

TEST(SiteInterface, ValidPoints)
{
    // The points must be as many as the defaults, and where the default is 0,0 the point must be
    // 0,0 as well. Other points may move freely, so 11,12 passes for 10,10 while 5,5 in the second
    // place is refused. Empty pieces between or after the bars of the defaults do not count: the
    // last text still holds three points.
    const wxString defaults = "10,10|0,0|30,30";
    EXPECT_TRUE(SiteInterface::validPoints(pointsOf({"11,12", "0,0", "33,33"}), defaults));
    EXPECT_FALSE(SiteInterface::validPoints(pointsOf({"10,10", "5,5", "30,30"}), defaults));
    EXPECT_FALSE(SiteInterface::validPoints(pointsOf({"10,10", "0,0"}), defaults));
    EXPECT_TRUE(SiteInterface::validPoints(pointsOf({"1,1", "0,0", "3,3"}), "10,10||0,0|30,30|"));
}

// A site whose tournament numbers repeat and which allows the table-size
// adjustment for tournaments only.
class RepeatingSite : public TestSite
{
public:
    RepeatingSite() : TestSite(9300, "RP", "Repeating") {}
    bool allowAutoTreatAs(bool tourney) override { return tourney; }
    bool ignoreSeatNumberTreatAs(bool) override { return true; }
    bool hasUniqueTourneyIds() override { return false; }
    void endTourney(wxString& tourneyNo) override { ended.append(tourneyNo); }
    // The tournament numbers passed to endTourney, in order, so a test can see which calls reached
    // this site.
    Array<wxString> ended;
};

TEST(SiteInterfaceManager, HandModelAsksTheRegisteredSite)
{
    // The hand model's functions take no manager, so the site has to be in the shared one. It
    // stays registered after the test, hence the look before adding. The lookup gives null when
    // the id is free, and dynamic_cast passes that null on.
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    RepeatingSite* site = dynamic_cast<RepeatingSite*>(sites->getInterfaceFromID(9300));
    if (!site) {
        site = new RepeatingSite();
        sites->addInterface(site);
    }
    // Each flag starts as the opposite of what is expected, so a call that returns true without
    // setting them fails. Id 9355 also shows that the family's hundred, 9300, is used here.
    bool cash = true, tourney = false, ignoreSeats = false;
    ASSERT_TRUE(handModelSiteTreatAsRules(9355, cash, tourney, ignoreSeats));
    EXPECT_FALSE(cash);
    EXPECT_TRUE(tourney);
    EXPECT_TRUE(ignoreSeats);
    EXPECT_FALSE(handModelSiteTreatAsRules(9850, cash, tourney, ignoreSeats));

    // Only 9300 has a site; the number sent to 9850 has to be dropped quietly and not reach
    // another site, so exactly one is recorded.
    handModelSiteEndTourney(9300, "T77");
    handModelSiteEndTourney(9850, "T78");
    ASSERT_EQ(1, site->ended.getSize());
    EXPECT_EQ("T77", site->ended.access(0));
}

} // namespace
