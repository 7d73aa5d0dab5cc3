// The manual-import site descriptors: identity, a fresh parser and feeder per
// call, and "no" to every automatic-import question.
#include "TestSupport.h"

#include "HandModel/HandHistory.h"
#include "Import/AutoImporter.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Cryptologic/CryptologicInterface.h"
#include "Sites/ManualImport/ManualImportInterface.h"
#include "Sites/OldAP/OldAPInterface.h"
#include "Sites/OldUB/OldUBInterface.h"

namespace {

// Checks the ManualImportSite template in two steps: first alone, with a stub parser that only
// counts its lines, then through the three real descriptors built for manual import. The stub
// keeps the template tests independent of any hand format, and its counter shows whether two
// parsers share state. The last test registers the real descriptors with a SiteInterfaceManager
// and checks that lookups lead back to the same objects and to parsers of the matching site.
class CountingParser : public HandHistory
{
public:
    CountingParser() : HandHistory("CountingParser", "Counting", 3700) {}
    void nextLine(const wxString&) override { ++lines; }
    int lines = 0;
};

} // namespace

TEST(ManualImportSite, AnswersItsIdentityAndNoAutomaticImport)
{
    ManualImportSite<CountingParser> site(3700, "CNT", "Counting Network");
    EXPECT_EQ(site.getSiteID(), 3700);
    EXPECT_EQ(site.getSiteAbbr(), "CNT");
    EXPECT_EQ(site.getSiteName(), "Counting Network");
    EXPECT_EQ(site.getSiteDisplayName(), "Counting Network");
    EXPECT_FALSE(site.supportsAutoImport());
    EXPECT_FALSE(site.autoStartSuggestion());
    EXPECT_TRUE(site.getAutoImporter().isNull());
    EXPECT_EQ(site.getConfiguration(nullptr), nullptr);
    EXPECT_FALSE(site.canOpenTable(0));
    EXPECT_FALSE(site.allowAutoTreatAs(false));
    EXPECT_FALSE(site.allowAutoTreatAs(true));
}

// Both parsers are held at the same time, so different addresses prove two objects; a released
// first parser could have its address reused.
TEST(ManualImportSite, EveryCallMakesItsOwnParserAndFeeder)
{
    ManualImportSite<CountingParser> site(3700, "CNT", "Counting Network");
    SmartPointer<HandHistory> first = site.getHandHistory();
    SmartPointer<HandHistory> second = site.getHandHistory();
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first.get(), second.get());
    first->nextLine("one");
    // The cast is valid because the template was given CountingParser as its parser type. One line
    // fed to the first parser must leave the second at 0.
    EXPECT_EQ(static_cast<CountingParser*>(first.get())->lines, 1);
    EXPECT_EQ(static_cast<CountingParser*>(second.get())->lines, 0);

    SmartPointer<HandHistoryFeeder> feeder = site.getHandHistoryFeeder();
    ASSERT_FALSE(feeder.isNull());
    EXPECT_NE(dynamic_cast<HandHistoryFeederUTF16*>(feeder.get()), nullptr);
    // The earlier feeder is still held here, so a newly made one cannot sit at its address.
    EXPECT_NE(site.getHandHistoryFeeder().get(), feeder.get());
}

TEST(ManualImportSite, TheThreeSitesAreFoundByIdAbbreviationAndName)
{
    SiteInterfaceManager sites;
    // The plain pointers stay at hand after registration so that each lookup can be compared by
    // address, not just by name.
    SiteInterface* cryptologic = new CryptologicInterface();
    SiteInterface* oldUB = new OldUBInterface();
    SiteInterface* oldAP = new OldAPInterface();
    for (SiteInterface* site : {cryptologic, oldUB, oldAP})
        sites.addInterface(site);
    struct Case
    {
        int id;
        const char* text;
        SiteInterface* expected;
        const char* parser;
    };
    // An id need not be the descriptor's base number: 1500 and 1550 both lead to the Cryptologic
    // descriptor, 1700 and 1750 both to old AP. The text column alternates between abbreviation
    // and full name, so one lookup has to accept either.
    const Case cases[] = {
        {1500, "CRL", cryptologic, "CryptologicHandHistory"},
        {1550, "Cryptologic Network", cryptologic, "CryptologicHandHistory"},
        {1600, "UB", oldUB, "OldUBHandHistory"},
        {1600, "Ultimate Bet (pre-Cereus)", oldUB, "OldUBHandHistory"},
        {1700, "AP", oldAP, "OldAPHandHistory"},
        {1750, "Absolute Poker (pre-Cereus)", oldAP, "OldAPHandHistory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sites.getInterfaceFromID(c.id), c.expected) << c.id;
        EXPECT_EQ(sites.getInterface(c.text, false), c.expected) << c.text;
        EXPECT_EQ(c.expected->getSiteDisplayName(), c.expected->getSiteName());
        SmartPointer<HandHistory> parser = c.expected->getHandHistory();
        EXPECT_EQ(parser->getParserName(), c.parser);
        EXPECT_EQ(parser->getPokerSiteID(), c.expected->getSiteID());
        EXPECT_FALSE(c.expected->supportsAutoImport());
        EXPECT_TRUE(c.expected->getAutoImporter().isNull());
    }
}
