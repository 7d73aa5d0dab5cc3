// An Advanced export whose server stops while the hand texts are read: the
// reason is listed, the run stops, only whole files are left and only their
// hands are counted.
#include "../ExportDatabase.h"
#include "TestServer.h"

#include "Replay/AdvancedExport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ExportServerStop : public vltest::ExportDatabase
{
protected:
    void TearDown() override
    {
        if (!testServerControl("status"))
            testServerControl("start");
        vltest::ExportDatabase::TearDown();
    }
};

// Stops the server once the export has written `at` hands.
class StopAt : public AdvancedExport::Progress
{
public:
    explicit StopAt(int at) : m_at(at) {}
    void begin(const wxString&, int) override {}
    bool step(int done) override
    {
        if (done == m_at)
            testServerControl("stop", "fast");
        return true;
    }
    void end() override {}

private:
    int m_at;
};

TEST_F(ExportServerStop, ReasonListedWholeFilesHonestCount)
{
    // More PokerStars hands than one batch of texts holds.
    starsCashHands(1200);
    AdvancedExport::Selection cash;
    cash.sites.append(100);
    StopAt progress(150);
    const AdvancedExport::Outcome outcome = AdvancedExport::run(m_name, m_folder, cash, 100, progress);
    ASSERT_TRUE(testServerControl("start"));
    EXPECT_EQ(AdvancedExport::End::Complete, outcome.end) << outcome.reason;
    ASSERT_EQ(1, outcome.errors.getSize()) << "the run stopped at the failure";
    EXPECT_FALSE(outcome.errors.access(0).empty());
    EXPECT_TRUE(AdvancedExport::errorsText(outcome).StartsWith("There were errors during the export:\n\n"));

    // The first batch of texts was read before the stop: its whole files
    // are there, the file the failure interrupted is not.
    const wxString files = listing();
    EXPECT_FALSE(files.Contains(".export-")) << files;
    EXPECT_FALSE(files.Contains("Omaha")) << files;
    int count = 0;
    for (size_t at = files.find("_cash_"); at != wxString::npos; at = files.find("_cash_", at + 1))
        ++count;
    EXPECT_EQ(100 * count, outcome.hands) << files;
    EXPECT_GE(outcome.hands, 100);
    EXPECT_LT(outcome.hands, 1200);
}

} // namespace
