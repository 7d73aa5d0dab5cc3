// The query manager: one shared query per name, requests that bypass the
// cache, dropping entries, the preload of the queries folder, and the report
// queries a save of the statistic definitions drops.
#include "PgSupport.h"
#include "QueryTestRows.h"

#include "Query/QueryManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/FileUtil.h"

#include <wx/filefn.h>
#include <wx/filename.h>

using dbtest::LogCapture;

namespace {

std::string queryFile(const std::string& id)
{
    return "<query id=\"" + id + "\"><sql><raw>SELECT 1</raw><select type=\"int\" name=\"v\"/></sql></query>";
}

class QueryManagerCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::Initialize();
        m_previousDirectory = Options::getDirectory();
        Options::setDirectory(wxString::FromUTF8(m_program.path()));
        qm->clearQueries();
    }
    void TearDown() override
    {
        qm->clearQueries();
        Options::setDirectory(m_previousDirectory);
    }

    void writeQuery(const std::string& relative, const std::string& text)
    {
        const std::string path = m_program.path() + "/Data/Queries/" + relative;
        wxFileName::Mkdir(wxString::FromUTF8(path).BeforeLast('/'), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        vltest::writeFile(path, text);
    }

    SmartPointer<Query> get(const wxString& name, bool useCache = true)
    {
        wxString error;
        SmartPointer<Query> query = qm->getQuery(name, error, useCache);
        EXPECT_FALSE(query.isNull()) << name << ": " << error;
        return query;
    }

    QueryManager* qm = QueryManager::inst();
    vltest::TempDir m_program;
    wxString m_previousDirectory;
};

} // namespace

TEST_F(QueryManagerCache, QueriesAreSharedUnderTheirOwnNames)
{
    writeQuery("Players.xml", queryFile("Players"));
    writeQuery("Named.xml", queryFile("Other Id"));

    SmartPointer<Query> first = get("Players");
    EXPECT_EQ(get("Players").get(), first.get());
    // Without the cache: a new query every time, and none cached.
    EXPECT_NE(get("Players", false).get(), first.get());
    EXPECT_NE(get("Players", false).get(), get("Players", false).get());

    // A file whose id differs from its name is cached under the id.
    SmartPointer<Query> byFile = get("Named");
    EXPECT_NE(get("Named").get(), byFile.get());
    EXPECT_EQ(get("Other Id").get(), byFile.get());

    // XML text is a name too.
    wxString xml = wxString::FromUTF8(queryFile("Inline"));
    SmartPointer<Query> inlineQuery = get(xml);
    EXPECT_EQ(get("Inline").get(), inlineQuery.get());
}

TEST_F(QueryManagerCache, ClearingDropsTheFirstEntryOnly)
{
    writeQuery("Twice.xml", queryFile("Twice"));
    writeQuery("Copy.xml", queryFile("Twice"));
    SmartPointer<Query> a = get("Twice");
    SmartPointer<Query> b = get("Copy");
    ASSERT_NE(a.get(), b.get());
    EXPECT_EQ(get("Twice").get(), a.get());

    qm->clearQuery("Twice");
    EXPECT_EQ(get("Twice").get(), b.get());
    qm->clearQuery("Twice");
    SmartPointer<Query> rebuilt = get("Twice");
    EXPECT_NE(rebuilt.get(), a.get());
    EXPECT_NE(rebuilt.get(), b.get());
    // Holders keep their query.
    EXPECT_EQ(str(a->getName()), "Twice");

    qm->clearQueries();
    EXPECT_NE(get("Twice").get(), rebuilt.get());
}

TEST_F(QueryManagerCache, FailuresAreReportedAndNotCached)
{
    wxString error;
    EXPECT_TRUE(qm->getQuery("Absent", error, true).isNull());
    EXPECT_EQ(str(error), "Unable to load Query. Reason: Don't know how to load query file.");

    // A section and report the store does not hold is a file in a subfolder.
    writeQuery("Holdem Cash/Absent Report.xml", queryFile("From Folder"));
    SmartPointer<Query> fromFolder = get("Holdem Cash/Absent Report");
    EXPECT_EQ(str(fromFolder->getName()), "From Folder");

    writeQuery("Late.xml", "<query id=\"Late\"><sql>");
    error.clear();
    EXPECT_TRUE(qm->getQuery("Late", error, true).isNull());
    EXPECT_EQ(error.Find("Unable to load Query. Reason: "), 0) << error;
    writeQuery("Late.xml", queryFile("Late"));
    EXPECT_FALSE(get("Late").isNull());
}

TEST_F(QueryManagerCache, PreloadReadsTheWholeFolder)
{
    writeQuery("Top.xml", queryFile("Top"));
    writeQuery("Sub/Inner.xml", queryFile("Inner"));
    writeQuery("Displays/Hud.xml", "<displaydef name=\"d\" section=\"s\"></displaydef>");
    writeQuery("Broken.xml", "<query id=\"Broken\"><sql><raw>SELECT 1</raw><select type=\"int\"/></sql></query>");
    writeQuery("notes.txt", "not a query");
    writeQuery("Twin.xml", queryFile("Twin"));
    writeQuery("Twin.xml.vle", wxEncrypt(wxString::FromUTF8(queryFile("Twin Scrambled"))).utf8_string());

    LogCapture log;
    qm->loadQueries();
    const std::string text = log.text();
    EXPECT_NE(text.find("Loading queries"), std::string::npos);
    EXPECT_NE(text.find("Queries loaded."), std::string::npos);
    EXPECT_NE(text.find("Unable to load query file: " + m_program.path() + "/Data/Queries/Broken.xml; Reason: "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Unable to load query file: " + m_program.path() + "/Data/Queries/Displays"),
              std::string::npos);
    EXPECT_EQ(text.find("DisplayDefinition"), std::string::npos);

    EXPECT_FALSE(get("Top").isNull());
    EXPECT_FALSE(get("Inner").isNull());
    // The plain file and its twin were both read from the twin: two entries
    // of the twin's name.
    SmartPointer<Query> first = get("Twin Scrambled");
    qm->clearQuery("Twin Scrambled");
    SmartPointer<Query> second = get("Twin Scrambled");
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(str(second->getName()), "Twin Scrambled");
}

TEST_F(QueryManagerCache, SavingTheStatisticsDropsTheCachedReportQueries)
{
    // A query cached under a shipped report's name, and one under another.
    const std::string report = "Holdem Cash Player Statistics/Summary-Players";
    writeQuery(report + ".xml", queryFile(report));
    writeQuery("Players.xml", queryFile("Players"));
    SmartPointer<Query> before = get(wxString::FromUTF8(report));
    SmartPointer<Query> players = get("Players");
    ASSERT_EQ(get(wxString::FromUTF8(report)).get(), before.get());

    // A store of the shipped definitions, saved: the manager hears of it
    // without anyone passing it along.
    const wxString built = wxString::FromUTF8(vlBuildTreeDataDir());
    for (const char* file : {"StatDefinitions.vl3", "Reports.vl3"})
        ASSERT_TRUE(wxCopyFile(built + "/" + file, wxString::FromUTF8(m_program.path()) + "/Data/" + file))
            << "the build writes the shipped definitions";
    StatManager store;
    store.loadStats();
    ASSERT_TRUE(store.containsReport("Holdem Cash Player Statistics", "Summary-Players"));
    ASSERT_TRUE(store.saveStats());

    EXPECT_NE(get(wxString::FromUTF8(report)).get(), before.get()) << "the report's query is built anew";
    EXPECT_EQ(get("Players").get(), players.get()) << "other queries stay cached";
}
