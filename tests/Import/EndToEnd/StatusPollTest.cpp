// The Import window polls the manual import's status while the import thread
// works: the poll writes the status lines to the log in the user data
// folder, and the thread looks up folders of its own (a Winamax summary makes
// the site look for its client's hand-history folder). The toolkit's reading
// of the environment frees its previous answer, so only the main thread may
// read it: the thread takes the folders the main thread read. Many runs,
// polled without a pause: under AddressSanitizer a shared read is a use
// after free; in any build the thread's reads are counted.
#include "TestSupport.h"

#include "EnvironmentReads.h"
#include "SiteIntoDatabase.h"
#include "Sites/Winamax/WinamaxInterface.h"

#include <wx/thread.h>

namespace {

class StatusPoll : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        SiteIntoDatabase::SetUp();
        useSite(m_winamax, "StatusPoll");
    }

    WinamaxInterface m_winamax;
};

} // namespace

TEST_F(StatusPoll, TheImportThreadReadsNoEnvironmentWhileTheWindowPollsTheStatus)
{
    const wxString folder = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/summaries/Winamax");
    vltest::EnvironmentReads reads;
    ImportManual* im = ImportManual::inst();
    for (int run = 0; run < 20; ++run) {
        ASSERT_EQ(im->startImportingDirectory(folder, false, false), wxOK);
        std::vector<std::string> said;
        for (long spins = 0; spins < 100000000 && (im->isImporting() || im->isRunning()); ++spins) {
            Array<wxString> texts;
            Array<ImportManual::status_type_e> kinds;
            im->getNextStatusMessages(texts, kinds);
            for (int i = 0; i < texts.getSize(); ++i)
                said.push_back(texts.access(i).utf8_string());
            wxThread::Yield();
        }
        ASSERT_FALSE(im->isImporting());
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back().rfind("Import complete. 0 hands in 9 files were imported.", 0), 0u) << said.back();
    }
    EXPECT_EQ(reads.offMainThread(), 0) << reads.names();
    expectStoredRowsConsistent();
}
