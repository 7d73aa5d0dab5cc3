// Every file of every site folder of the fixtures through the manual import,
// one folder into one database: each hand (or tournament summary) a file
// holds is stored, refused with a message, left out with a warning, or found
// to be a duplicate, so that the outcomes of a file add up to the hands it
// holds; every stored hand balances; what the import reports stored is what
// the database holds.
#include "FixtureImport.h"
#include "FixtureHands.h"
#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "PgSupport.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Options.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/SiteRegistration.h"

#include <wx/filename.h>

#include <sstream>

namespace {

class FixtureOutcomes : public FixtureImport, public ::testing::WithParamInterface<vltest::FixtureSite>
{
};

const char* const kStored = vltest::storedHandsQuery();

std::string nameOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

TEST_P(FixtureOutcomes, EveryHandOfEveryFileHasItsOutcome)
{
    const vltest::FixtureSite& site = GetParam();
    vltest::PgTestDatabase db;
    const wxString database = dbtest::addDatabase("Fixtures", db.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(database, true));

    const std::vector<std::string> files = vltest::siteFolderFiles(site);
    Array<wxString> list;
    for (const std::string& file : files)
        list.append(wxString::FromUTF8(file));
    std::vector<wxString> messages;
    ImportManual* im = ImportManual::inst();
    ASSERT_EQ(im->startImportingFiles(list, false), wxOK);
    ASSERT_TRUE(vltest::waitForManualImport(600000, &messages)) << site.folder;
    const std::map<std::string, vltest::FileOutcome> outcomes = vltest::outcomesByFile(messages);

    int unread = 0;
    std::string unreadNames;
    for (const std::string& file : files) {
        // An e-mail's sections are imported as files of their own, under
        // other names.
        if (wxString::FromUTF8(file).EndsWith(".eml"))
            continue;
        const std::string bytes = vltest::readFile(file);
        const int hands = static_cast<int>(vltest::recordLines(bytes, site.hand).size());
        const int summaries = static_cast<int>(vltest::recordLines(bytes, site.summary).size());
        auto found = outcomes.find(file);
        if (found == outcomes.end() || found->second.unrecognized) {
            // A file no site reads (an empty one is passed over without a word).
            ++unread;
            unreadNames += " " + nameOf(file);
            continue;
        }
        const vltest::FileOutcome& o = found->second;
        std::ostringstream why;
        why << site.folder << "/" << nameOf(file) << ": " << o.hands << " stored, " << o.errors << " refused, "
            << o.notStored << " left out, " << o.duplicates << " duplicates, " << o.summaries << " summaries";
        for (const std::string& problem : o.problems)
            why << "\n  " << problem;
        // A summary the site made from the hands' finish lines is no record
        // of a file that holds none of its own.
        const int made = summaries == 0 ? o.summaryRefusals : 0;
        EXPECT_EQ(o.total() - made, hands + summaries)
            << hands << " hands and " << summaries << " summaries in " << why.str();
    }
    EXPECT_EQ(unread, site.unread) << site.folder << ": not read:" << unreadNames;
    EXPECT_EQ(db.scalar(kStored), std::to_string(im->getCurrentHands())) << site.folder;
    EXPECT_EQ(db.scalar(vltest::unbalancedHandsQuery()), "") << site.folder << ": hands that do not balance";
}

INSTANTIATE_TEST_SUITE_P(Folders, FixtureOutcomes, ::testing::ValuesIn(vltest::fixtureSites()),
                         [](const ::testing::TestParamInfo<vltest::FixtureSite>& info) {
                             std::string name = info.param.folder;
                             for (char& c : name)
                                 if (c == '/')
                                     c = '_';
                             return name;
                         });
