// Full Tilt auto-import: which files of the watched folder are fed, and the
// run's messages.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "ImportFakes.h"
#include "Import/ImportAuto.h"
#include "Foundation/Options.h"
#include "Sites/FullTilt/FullTiltAutoImporter.h"
#include "Sites/FullTilt/FullTiltOptions.h"

#include <wx/filename.h>

#include <algorithm>

namespace {

// SetUp drops what this returns and makes the call just to take out messages left from before, so
// later checks see the messages of the running test.
std::vector<wxString> importMessages()
{
    return vltest::takeAutoImportMessages();
}

bool has(const std::vector<wxString>& v, const wxString& text)
{
    return std::find(v.begin(), v.end(), text) != v.end();
}

class FullTiltAutoImportTest : public FreshSettings
{
protected:
    void SetUp() override
    {
        // Must come first: the directory options below are meant to land in the fresh settings.
        FreshSettings::SetUp();
        // No client installed: its own folder is empty.
        Options::setString("Directories", "ClientApplicationSupport", m_client.path());
        Options::setString("Directories", "ClientApplications", m_client.path());
        // The options are reached through static functions, so a folder set by one test would
        // outlive its fixture; hence the reset here and again in TearDown.
        FullTiltOptions::resetForTests();
        importMessages();
    }
    void TearDown() override { FullTiltOptions::resetForTests(); }

    vltest::TempDir m_client;
    vltest::TempDir dir;
};

TEST_F(FullTiltAutoImportTest, FeedsTextAndTempFilesButNotClientFiles)
{
    // The content is the same in all four files, so the name alone decides. FTC0001.txt has an
    // accepted extension and is still left out; notes.doc fails on its extension.
    for (const char* f : {"hand1.txt", "hand2.tmp", "FTC0001.txt", "notes.doc"})
        vltest::writeFile(dir.file(f), "Full Tilt Poker Game #1: Table A\n");
    FullTiltOptions::handHistoryDirectory(wxString::FromUTF8(dir.path()));

    FullTiltAutoImporter importer;
    wxString err;
    ASSERT_TRUE(importer.load(err)) << err;
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    std::vector<wxString> names;
    for (int i = 0; i < feeders.getSize(); ++i)
        names.push_back(wxFileName(feeders.access(i)->getFileName()).GetFullName());
    // A directory listing has no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<wxString>{"hand1.txt", "hand2.tmp"}));
    EXPECT_TRUE(has(importMessages(), "Full Tilt: Found 2 files to monitor."));

    // Later passes feed only what is new.
    vltest::writeFile(dir.file("hand3.txt"), "Full Tilt Poker Game #2: Table A\n");
    // A new array keeps the first pass out of the count. The importer is the same object and must
    // remember hand1.txt and hand2.tmp, so one feeder is expected, not three.
    Array<SmartPointer<HandHistoryFeeder>> more;
    importer.getNewFeeders(more);
    ASSERT_EQ(more.getSize(), 1);
    EXPECT_EQ(more.access(0)->getFileName(), wxString::FromUTF8(dir.file("hand3.txt")));
    importer.stop();
    // Stopping an importer that is already stopped is allowed and writes its message again, which
    // gives the count of 2 below.
    importer.stop();
    std::vector<wxString> messages = importMessages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Full Tilt: Stopping auto-import."), 2);
}

TEST_F(FullTiltAutoImportTest, CountsFilesWithGroupedDigits)
{
    for (int i = 0; i < 1200; ++i)
        vltest::writeFile(dir.file("h" + std::to_string(i) + ".txt"), "x");
    FullTiltOptions::handHistoryDirectory(wxString::FromUTF8(dir.path()));
    // Counting works without load(), on an importer of its own. The files hold a bare "x", so a
    // file is counted without a hand in it.
    FullTiltAutoImporter counter;
    wxString err;
    EXPECT_EQ(counter.getFileCount(err), 1200);

    FullTiltAutoImporter importer;
    ASSERT_TRUE(importer.load(err));
    Array<SmartPointer<HandHistoryFeeder>> feeders;
    importer.getNewFeeders(feeders);
    EXPECT_TRUE(has(importMessages(), "Full Tilt: Found 1,200 files to monitor."));
    importer.stop();
}

TEST_F(FullTiltAutoImportTest, NothingConfiguredIsRefused)
{
    FullTiltAutoImporter importer;
    wxString err;
    EXPECT_EQ(importer.getFileCount(err), 0);
    EXPECT_EQ(err, "FullTilt auto-importer needs to be configured.");
    // The path is set but was never created, which is a different refusal from having no path: the
    // count is again 0, and err, used a second time, now holds the new text.
    FullTiltOptions::handHistoryDirectory(wxString::FromUTF8(dir.file("missing")));
    EXPECT_EQ(importer.getFileCount(err), 0);
    EXPECT_EQ(err, "Unable to monitor FullTilt directory: " + wxString::FromUTF8(dir.file("missing")));
}

} // namespace
