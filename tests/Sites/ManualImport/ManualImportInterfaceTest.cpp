// The manual-import site descriptors: identity, a fresh parser and feeder per
// call, and "no" to every automatic-import question.
#include "TestSupport.h"

#include "HandModel/HandHistory.h"
#include "Import/AutoImporter.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/ManualImport/ManualImportInterface.h"

namespace {

class CountingParser : public HandHistory
{
public:
    CountingParser() : HandHistory("CountingParser", "Counting", 3700) {}
    void nextLine(wxString) override { ++lines; }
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

TEST(ManualImportSite, EveryCallMakesItsOwnParserAndFeeder)
{
    ManualImportSite<CountingParser> site(3700, "CNT", "Counting Network");
    SmartPointer<HandHistory> first = site.getHandHistory();
    SmartPointer<HandHistory> second = site.getHandHistory();
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first.get(), second.get());
    first->nextLine("one");
    EXPECT_EQ(static_cast<CountingParser*>(first.get())->lines, 1);
    EXPECT_EQ(static_cast<CountingParser*>(second.get())->lines, 0);

    SmartPointer<HandHistoryFeeder> feeder = site.getHandHistoryFeeder();
    ASSERT_FALSE(feeder.isNull());
    EXPECT_NE(dynamic_cast<HandHistoryFeederUTF16*>(feeder.get()), nullptr);
    EXPECT_NE(site.getHandHistoryFeeder().get(), feeder.get());
}
