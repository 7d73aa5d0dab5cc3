// Saving and deleting a named filter while the PostgreSQL server is down:
// the dialog says why in a box in place of the success, and the stored list
// keeps every name. The tests stop the whole test server, so they run alone.
#include "../FilterDialogFixture.h"

#include "TestServer.h"

namespace {

using namespace filtertest;

class NamedFilterServerStop : public FilterDialogFixture
{
protected:
    void SetUp() override
    {
        FilterDialogFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!getenv("VL_PG_CTL"))
            GTEST_SKIP() << "needs the server of the test command (VL_PG_CTL)";
    }
    // The server runs again however the test ended, so that the fixture can
    // drop its database.
    void TearDown() override
    {
        if (getenv("VL_PG_CTL") && !testServerControl("status"))
            testServerControl("start");
        FilterDialogFixture::TearDown();
    }
};

TEST_F(NamedFilterServerStop, SaveAndDeleteWithTheServerGoneShowTheReasonAndKeepTheList)
{
    Filter filter("Holdem Cash");
    HOWindowDialogFilters* dialog = open(filter);
    dialog->choose(dialog->getDateType(), "Today");
    click(dialog, HOWindowDialogFilters::ID_ADD_SELECTED);
    for (const char* name : {"Kept", "Also kept"}) {
        dialog->getDescriptionBox()->SetValue(name);
        click(dialog, HOWindowDialogFilters::ID_FILTER_SAVE);
    }
    ASSERT_EQ(setting("filters-list:holdem-cash"), "Kept\tAlso kept\t");
    const std::string kept = setting("filters-holdem-cash:Kept");
    boxes.reset();

    ASSERT_TRUE(testServerControl("stop"));
    dialog->getDescriptionBox()->SetValue("New");
    click(dialog, HOWindowDialogFilters::ID_FILTER_SAVE);
    dialog->choose(dialog->getFiltersCombo(), "Kept");
    click(dialog, HOWindowDialogFilters::ID_FILTER_DELETE);
    ASSERT_TRUE(testServerControl("start"));

    ASSERT_GE(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].caption, "Unable to Save Filter");
    EXPECT_NE(boxes.boxes[0].message.Find("Reason: "), wxNOT_FOUND) << boxes.boxes[0].message;
    EXPECT_EQ(boxes.boxes.back().caption, "Unable to Delete Filter");
    for (const auto& b : boxes.boxes) {
        EXPECT_NE(b.caption, "Filter Saved");
        EXPECT_NE(b.caption, "Filter Deleted");
    }
    EXPECT_EQ(setting("filters-list:holdem-cash"), "Kept\tAlso kept\t");
    EXPECT_EQ(setting("filters-holdem-cash:Kept"), kept);
    EXPECT_EQ(setting("filters-holdem-cash:New"), "");

    // With the server back the same save goes through.
    boxes.reset();
    ConnectionManager::inst()->clearConnections(true);
    dialog->getDescriptionBox()->SetValue("New");
    click(dialog, HOWindowDialogFilters::ID_FILTER_SAVE);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().caption, "Filter Saved");
    EXPECT_EQ(setting("filters-list:holdem-cash"), "Kept\tAlso kept\tNew\t");
}

} // namespace
