// A file's hands imported in two runs, cut anywhere between two hands, give
// the sessions that one import of the whole file gives: every column of every
// session row, the amounts worked out from the shares of each hand (the rake
// a player paid, his share of the hand's rake) among them.
#include "FixtureImport.h"
#include "StoredRowsCheck.h"

#include <wx/filename.h>

#include <vector>

namespace {

// Every column of every session row of both games, one line each, in the
// order of the ids.
const char* const kSplitSessionRows =
    "SELECT coalesce(string_agg(line, E'\\n' ORDER BY line), '') FROM (SELECT 'holdem ' || s::text AS line FROM "
    "holdem_table_session_summary s UNION ALL SELECT 'omaha ' || s::text FROM omaha_table_session_summary s) rows";

// A hand file cut at its hands: what comes before the first hand (a header
// that every part repeats) and each hand's text.
struct SplitHandFile
{
    std::string header;
    std::vector<std::string> hands;

    // The header and the hands [from, to).
    std::string part(size_t from, size_t to) const
    {
        std::string text = header;
        for (size_t i = from; i < to; ++i)
            text += hands[i];
        return text;
    }
};

// The file's text cut where a line begins with marker.
SplitHandFile splitAtHands(const std::string& text, const std::string& marker)
{
    std::vector<size_t> starts;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
        if (at == 0 || text[at - 1] == '\n')
            starts.push_back(at);
    SplitHandFile file;
    if (starts.empty())
        return file;
    file.header = text.substr(0, starts[0]);
    for (size_t i = 0; i < starts.size(); ++i)
        file.hands.push_back(text.substr(starts[i], (i + 1 < starts.size() ? starts[i + 1] : text.size()) - starts[i]));
    return file;
}

class SplitImports : public FixtureImport
{
protected:
    // The session rows after importing the texts one after the other into
    // one fresh database, each under the name the file has (the readers
    // judge a file by its name and first bytes) in a folder of its own. The
    // database ends consistent.
    std::string sessionsAfter(const std::string& name, const std::vector<std::string>& texts)
    {
        vltest::PgTestDatabase db;
        EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(
            dbtest::addDatabase(wxString::Format("SplitImports%d", ++m_databases), db.name()), true));
        for (const std::string& text : texts) {
            const std::string dir = m_work.file(std::to_string(++m_copies));
            wxMkdir(wxString::FromUTF8(dir));
            const std::string path = dir + "/" + name;
            vltest::writeFile(path, text);
            Array<wxString> files;
            files.append(wxString::FromUTF8(path));
            EXPECT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
            EXPECT_TRUE(vltest::waitForManualImport(60000)) << path;
        }
        const std::string rows = db.scalar(kSplitSessionRows);
        EXPECT_STORED_ROWS_CONSISTENT(db.conninfo());
        ConnectionManager::inst()->clearConnections(true);
        return rows;
    }

    vltest::TempDir m_work;
    int m_databases = 0;
    int m_copies = 0;
};

const char* const kSplitMergeFile = "cash/Merge/Flop/FLHE-9max-USD-0.02-0.04.20110416.xml";

std::string splitFixturePath(const std::string& relative)
{
    return vltest::fixturesDir() + "/handhistories/" + relative;
}

// The two parts of the reproducer, the first game and the other nine of the
// Merge file, each imported on its own.
TEST_F(SplitImports, TheMergeGamesInTwoRunsGiveTheSessionsOfOneRun)
{
    const std::string repro = vltest::fixturesDir() + "/../repro/import-5/session_mgr_merge_two_runs";
    if (!wxDirExists(wxString::FromUTF8(repro))) {
        if (vltest::runningInCi())
            FAIL() << "reproducer missing: " << repro;
        GTEST_SKIP() << "reproducer absent (" << repro << "): skipping";
    }
    const std::string name = wxFileName(kSplitMergeFile).GetFullName().utf8_string();
    const std::string whole = sessionsAfter(name, {vltest::readFile(splitFixturePath(kSplitMergeFile))});
    ASSERT_NE(whole, "");
    EXPECT_EQ(sessionsAfter(name, {vltest::readFile(repro + "/run1/part1.xml"),
                                   vltest::readFile(repro + "/run2/part2.xml")}),
              whole);
}

// Real files of two sites whose players stay at the table for the whole
// file, cut after each hand in turn.
TEST_F(SplitImports, ACutAfterAnyHandGivesTheSessionsOfOneRun)
{
    struct Case
    {
        const char* file;
        // What each hand's first line begins with.
        const char* marker;
    };
    const Case cases[] = {
        {kSplitMergeFile, "<game "},
        {"cash/PacificPoker/Flop/888-FLH-USD-0.02-0.04.txt", "#Game No :"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = vltest::readFile(splitFixturePath(c.file));
        const SplitHandFile file = splitAtHands(text, c.marker);
        ASSERT_GE(file.hands.size(), 2u);
        const std::string name = wxFileName(c.file).GetFullName().utf8_string();
        const std::string whole = sessionsAfter(name, {text});
        ASSERT_NE(whole, "");
        for (size_t cut = 1; cut < file.hands.size(); ++cut) {
            SCOPED_TRACE("cut after hand " + std::to_string(cut));
            EXPECT_EQ(sessionsAfter(name, {file.part(0, cut), file.part(cut, file.hands.size())}), whole);
        }
    }
}

} // namespace
