/*
 * Builds statistic, column, variable and report definitions in memory, writes them out through
 * StatManager's own serialization and loads them back, so that a test runs the real reading code.
 * A test fills Sections lists, passes them to writeShipped or writeCustom of the StatFiles
 * fixture, and then calls load for its store. The order matters: SetUp must have redirected the
 * program folder before a file is written, and the files must exist before load runs. The program
 * folder and the log are shared by the whole process, so TearDown restores the folder and switches
 * the logging override off.
 */
#pragma once

// Definition sets written by the tests into the four definition files of a
// temporary program folder and the temporary HOME, loaded into a store of
// the test's own.

#include "TestSupport.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Serialize.h"
#include "Statistics/StatManager.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <memory>
#include <string>
#include <vector>

typedef StatManager SM;

namespace stattest {

inline Array<wxString> names(std::initializer_list<const char*> list)
{
    Array<wxString> out;
    for (const char* n : list)
        out.append(wxString::FromUTF8(n));
    return out;
}

// Gives standard strings so that EXPECT_EQ compares two lists element by element, order and
// repeats included: "v", "v" differs from a single "v".
inline std::vector<std::string> plain(const Array<wxString>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.getSize(); ++i)
        out.push_back(list.access(i).utf8_string());
    return out;
}

// The expected side of such a comparison. plain({}) picks this overload too, because an empty
// brace list needs no conversion to an initializer list, and gives an empty vector.
inline std::vector<std::string> plain(std::initializer_list<const char*> list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

// A list of sections being put together by a test.
class Sections
{
public:
    Array<SM::st_section> list;

    // Finds the section by its exact name or appends it, which is why the other methods can name a
    // section not added before. The description counts only on creation: section(S, "Cash games")
    // followed by column(S, ...) keeps "Cash games", while in the reverse order the section would
    // stay without a description. The reference points into the list, so use it before adding
    // another section.
    SM::st_section& section(const wxString& name, const wxString& description = wxString())
    {
        for (int i = 0; i < list.getSize(); ++i)
            if (list.access(i).name == name)
                return list.access(i);
        SM::st_section s;
        s.name = name;
        s.description = description;
        list.append(s);
        return list.access(list.getSize() - 1);
    }

    // Appends without sorting or looking for a duplicate, so a test decides the stored order
    // itself. The default type 3 differs from the 1 that the store answers for an unknown column,
    // which lets a test tell a found column from a missing one.
    Sections& column(const wxString& sec, const wxString& name, const wxString& expression, int type = 3,
                     bool temporary = false)
    {
        SM::st_column c;
        c.section = sec;
        c.name = name;
        c.expression = expression;
        c.summary = "Sum";
        c.type = type;
        c.temporary = temporary;
        section(sec).columns.append(c);
        return *this;
    }

    Sections& variable(const wxString& sec, const wxString& name, const wxString& expression, bool temporary = false)
    {
        SM::st_variable v;
        v.section = sec;
        v.name = name;
        v.expression = expression;
        v.temporary = temporary;
        section(sec).variables.append(v);
        return *this;
    }

    // Returns the copy held in the list, not the local record, so that the caller can still set
    // fields such as the categories before the bytes are made.
    SM::st_stat& stat(const wxString& sec, const wxString& name, const wxString& value, bool temporary = false)
    {
        SM::st_stat s;
        s.section = sec;
        s.name = name;
        s.title = name;
        s.value = value;
        s.temporary = temporary;
        SM::st_section& target = section(sec);
        target.stats.append(s);
        return target.stats.access(target.stats.getSize() - 1);
    }

    // Both flags are set to true, which is also what the store answers for an unknown report; a
    // test that wants to see them read from the file has to clear them through the returned
    // reference.
    SM::st_report& report(const wxString& sec, const wxString& name, const Array<wxString>& stats)
    {
        SM::st_report r;
        r.section = sec;
        r.name = name;
        r.activePlayer = true;
        r.summary = true;
        r.stats = stats;
        SM::st_section& target = section(sec);
        target.reports.append(r);
        return target.reports.access(target.reports.getSize() - 1);
    }

    // Defines only the category's name and description. A statistic joins it by carrying the name
    // in its own category list.
    Sections& category(const wxString& sec, const wxString& name, const wxString& description)
    {
        SM::st_cat c;
        c.section = sec;
        c.name = name;
        c.description = description;
        section(sec).categories.append(c);
        return *this;
    }
};

// The bytes of the shipped statistic file of a list.
inline std::string shippedStatBytes(Sections& s, uint32_t version = 1011)
{
    wxSerialize ar(version);
    SM::serializeSections(ar, s.list);
    SM::serializeColumns(ar, s.list, false);
    SM::serializeVariables(ar, s.list, false);
    SM::serializeCategories(ar, s.list);
    SM::serializeStats(ar, s.list, false);
    return ar.getBytes();
}

// The override block follows the reports only on request: writeShipped leaves it out and
// writeCustom asks for it, so the two report files differ in layout.
inline std::string reportBytes(Sections& s, bool withOvers, uint32_t version = 1003)
{
    wxSerialize ar(version);
    SM::serializeReports(ar, s.list, true);
    if (withOvers)
        SM::serializeReportOvers(ar, s.list);
    return ar.getBytes();
}

// Unlike the shipped layout, this has no section or category block and ends with the statistic
// overrides. Section descriptions and categories put into such a list are therefore not written by
// a block of their own; the shipped list has to supply them.
inline std::string customStatBytes(Sections& s, uint32_t version = 1001)
{
    wxSerialize ar(version);
    SM::serializeColumns(ar, s.list, true);
    SM::serializeVariables(ar, s.list, true);
    SM::serializeStats(ar, s.list, true);
    SM::serializeStatOvers(ar, s.list);
    return ar.getBytes();
}

// A reports block of one report ("Hands" its only statistic) as a program of
// that stream version wrote it: no summary flag before 1002, no simple
// filter and no report override block before 1003.
inline std::string oldReportStream(uint32_t version, const wxString& section, const wxString& name,
                                   const wxString& after = wxString())
{
    // Written field by field, because the present serializer cannot be relied on for an older
    // layout. The nested objects are the block, the one report in it and that report's statistic
    // list, and each count of 1 comes before the entries it counts.
    wxSerialize out(version);
    out.EnterObject();
    out << 1;
    out.EnterObject();
    out << section << name << wxString("desc") << false;
    if (version >= 1002)
        out << false;
    if (version >= 1003)
        out << wxString("filter");
    out << 1;
    out.EnterObject();
    out << wxString("Hands");
    out.LeaveObject();
    // Four more lists of the report, each written as a bare count of zero.
    for (int list = 0; list < 4; ++list)
        out << 0;
    out.LeaveObject();
    out.LeaveObject();
    if (version >= 1003) {
        // The override block names the same section and report again, so its entry belongs to the
        // report written above.
        out.EnterObject();
        out << 1;
        out.EnterObject();
        out << section << name << wxString("Hands\t") << 0;
        out.LeaveObject();
        out.LeaveObject();
    }
    // Anything passed in lands behind the complete blocks, so a test can check where reading
    // stopped; an empty string adds no bytes at all.
    if (!after.empty())
        out << after;
    return out.getBytes();
}

// A temporary program folder (with Data/) and the user configuration folder
// of the temporary HOME, emptied of definition files; the log switched on.
class StatFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::Initialize();
        // Must be read before the next line replaces it, or TearDown would restore the temporary
        // folder.
        m_previousDirectory = Options::getDirectory();
        Options::setDirectory(wxString::FromUTF8(m_program.path()));
        wxFileName::Mkdir(dataFile(""), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // Comes before clearUserFiles, which restarts the log, so that the new log starts with
        // logging already on.
        ApplicationOptions::setLoggingOverride(true);
        clearUserFiles();
    }

    // Removes the user's definition files (with their backups and copies)
    // and starts a new log.
    void clearUserFiles()
    {
        // The trailing star also matches longer names that begin with the file's name. Without
        // this a test could load what an earlier one left in the same configuration folder.
        for (const char* name : {"StatDefinitionsCustomized.vl3", "ReportsCustomized.vl3"}) {
            Array<wxString> paths = wxDirFiles(Options::getConfigDirectory(), wxString(name) + "*");
            for (int i = 0; i < paths.getSize(); ++i)
                wxRemoveFile(paths.access(i));
        }
        vlxLog::restart();
    }

    void TearDown() override
    {
        // Runs while m_program still exists, since members are destroyed only after TearDown; the
        // options do not keep pointing at the test's folder.
        Options::setDirectory(m_previousDirectory);
        ApplicationOptions::setLoggingOverride(false);
        vlxLog::restart();
    }

    // With an empty name this gives the Data folder itself, which is how SetUp creates it.
    std::string dataFile(const std::string& name) { return m_program.path() + "/Data/" + name; }

    // The project's schema script in the program folder, for the table
    // catalogue.
    void copyShippedSchema()
    {
        wxFileName::Mkdir(dataFile("Schemas"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        vltest::writeFile(dataFile("Schemas/schema.postgres.sql"),
                          vltest::readFile(vltest::dataDir() + "/Schemas/schema.postgres.sql"));
    }
    std::string userFile(const std::string& name)
    {
        return (Options::getConfigDirectory() + "/").utf8_string() + name;
    }

    // Without a reports list Reports.vl3 is left as it is, so one written earlier in the same test
    // stays in place.
    void writeShipped(Sections& stats, Sections* reports = nullptr)
    {
        vltest::writeFile(dataFile("StatDefinitions.vl3"), shippedStatBytes(stats));
        if (reports)
            vltest::writeFile(dataFile("Reports.vl3"), reportBytes(*reports, false));
    }

    // The counterpart for the user's files, which go to the configuration folder instead of the
    // program folder. Here too a missing reports list leaves the existing file alone.
    void writeCustom(Sections& stats, Sections* reports = nullptr)
    {
        vltest::writeFile(userFile("StatDefinitionsCustomized.vl3"), customStatBytes(stats));
        if (reports)
            vltest::writeFile(userFile("ReportsCustomized.vl3"), reportBytes(*reports, true));
    }

    // A fresh store loaded from the files.
    std::unique_ptr<StatManager> load()
    {
        // A separate store rather than StatManager::inst(), so changes made by a test do not reach
        // the shared instance. Each call reads the files again and the caller owns the result.
        std::unique_ptr<StatManager> m(new StatManager);
        m->loadStats();
        return m;
    }

    // Reads the whole log each time, so the text covers everything since the last restart.
    std::string logText() { return vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string()); }
    bool logged(const std::string& text) { return logText().find(text) != std::string::npos; }

private:
    vltest::TempDir m_program;
    wxString m_previousDirectory;
};

} // namespace stattest
