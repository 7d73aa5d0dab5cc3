// Real hands with a line their reader cannot place as an action, each
// imported alone into a fresh database beside its undamaged control: stored
// as the control (a client's remark, a chat line quoting an action) or
// refused with a message that names the line (an action of a damaged name);
// never a player more or less.
#include "FixtureImport.h"
#include "StoredRowsCheck.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <string>

namespace {

// The hands and players stored, one line each, in order.
const char* const kUnplacedStoredRows =
    "SELECT coalesce(string_agg(line, E'\\n' ORDER BY line), '') FROM ("
    "SELECT 'holdem ' || (to_jsonb(s) - 'date_imported')::text AS line FROM holdem_hand_summary s UNION ALL "
    "SELECT 'omaha ' || (to_jsonb(s) - 'date_imported')::text FROM omaha_hand_summary s UNION ALL "
    "SELECT 'holdem player ' || p::text FROM holdem_hand_player_statistics p UNION ALL "
    "SELECT 'omaha player ' || p::text FROM omaha_hand_player_statistics p) rows";

std::string unplacedReproDir()
{
    return vltest::fixturesDir() + "/../repro/import-6";
}

// The one file of a reproducer's folder.
std::string onlyFileOf(const std::string& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(folder), &files, wxEmptyString, wxDIR_FILES);
    EXPECT_EQ(files.GetCount(), 1u) << folder;
    return files.IsEmpty() ? std::string() : files[0].utf8_string();
}

class UnplacedLinesImport : public FixtureImport
{
protected:
    void SetUp() override
    {
        FixtureImport::SetUp();
        if (IsSkipped())
            return;
        if (!wxDirExists(wxString::FromUTF8(unplacedReproDir()))) {
            if (vltest::runningInCi())
                FAIL() << "reproducers missing: " << unplacedReproDir();
            GTEST_SKIP() << "reproducers absent (" << unplacedReproDir() << "): skipping";
        }
    }

    // The rows stored by importing the file alone into a fresh database,
    // what the run said, and the hands it refused; the database ends
    // consistent.
    std::string storedAfter(const std::string& path, std::string& said, int& errors)
    {
        vltest::PgTestDatabase db;
        EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(
            dbtest::addDatabase(wxString::Format("UnplacedLines%d", ++m_databases), db.name()), true));
        Array<wxString> files;
        files.append(wxString::FromUTF8(path));
        EXPECT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        std::vector<wxString> messages;
        EXPECT_TRUE(vltest::waitForManualImport(60000, &messages)) << path;
        for (const wxString& m : messages)
            said += m.utf8_string() + "\n";
        errors = ImportManual::inst()->getErrorCount();
        const std::string rows = db.scalar(kUnplacedStoredRows);
        EXPECT_STORED_ROWS_CONSISTENT(db.conninfo());
        ConnectionManager::inst()->clearConnections(true);
        return rows;
    }

    int m_databases = 0;
};

TEST_F(UnplacedLinesImport, EachDamagedHandIsStoredAsItsControlOrRefusedWithTheLine)
{
    const struct
    {
        const char* control; // folders below the reproducers
        const char* damaged;
        const char* refusedFor; // the line the refusal names; nullptr: stored as the control
    } cases[] = {
        {"party_forward_folds/control", "party_forward_folds/forward_folds", nullptr},
        {"ftp_fold_prefixed/ftp_control", "ftp_fold_prefixed/ftp_fold_prefixed", "xPlayer1 folds"},
        {"cake_phantom_player/cake_control", "cake_phantom_player/cake_fold_prefixed", "xPlayer0: folds"},
        {"cake_phantom_player/cake_control", "cake_phantom_player/cake_chat_copy", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged);
        std::string said;
        int errors = 0;
        const std::string control = storedAfter(onlyFileOf(unplacedReproDir() + "/" + c.control), said, errors);
        ASSERT_NE(control, "") << said;
        ASSERT_EQ(errors, 0) << said;
        said.clear();
        const std::string damaged = storedAfter(onlyFileOf(unplacedReproDir() + "/" + c.damaged), said, errors);
        if (!c.refusedFor) {
            EXPECT_EQ(errors, 0) << said;
            EXPECT_EQ(damaged, control) << said;
        } else {
            EXPECT_EQ(errors, 1) << said;
            EXPECT_EQ(damaged, "") << said;
            EXPECT_NE(said.find(std::string("Invalid action line encountered: ") + c.refusedFor), std::string::npos)
                << said;
        }
    }
}

} // namespace
