// Texts with backslashes and apostrophes on a database whose own setting
// reads backslashes in quoted text as escapes (standard_conforming_strings
// off, as a user's server may have it): every session of the program turns
// the setting on, so settings, notes, filter values and player names are
// stored and found as they are, and a crafted text never runs as SQL.
#include "FreshSettings.h"
#include "PgSupport.h"
#include "StoredRowsCheck.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Notes/Notes.h"
#include "Query/Filter.h"
#include "Query/FilterManager.h"
#include "Query/Query.h"

#include <wx/filename.h>

#include <memory>
#include <string>

namespace {

const wxString kSection = "Holdem Cash";

class BackslashTexts : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_db->exec("ALTER DATABASE \"" + m_db->name() + "\" SET standard_conforming_strings = off;");
        m_db->closeSession();
        // The test's own sessions take the database's setting.
        ASSERT_EQ(m_db->scalar("SHOW standard_conforming_strings"), "off");
        m_name = dbtest::addDatabase("Backslashes", m_db->name());
        // The filters read the database's table list from the Data folder.
        m_previousDirectory = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString::FromUTF8(vltest::dataDir())).GetPath());
    }
    void TearDown() override
    {
        ConnectionManager::inst()->clearConnections(true);
        if (m_db)
            Options::setDirectory(m_previousDirectory);
    }

    SmartPointer<Connection> connection()
    {
        wxString error;
        SmartPointer<Connection> c = ConnectionManager::inst()->getConnection(m_name, error, true);
        EXPECT_FALSE(c.isNull()) << error;
        return c;
    }
    // A text as a literal that the test's own session (setting off) reads
    // as it is.
    static std::string dollar(const std::string& text) { return "$vl$" + text + "$vl$"; }
    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
    wxString m_previousDirectory;
};

// A text ending in a backslash (which would leave the literal open) and one
// that would close it early and run its own statements.
const char* const kTexts[] = {"C:\\hands\\", "x\\'); DELETE FROM notes; DELETE FROM settings; DELETE FROM player; --"};

} // namespace

TEST_F(BackslashTexts, ProgramSessionsReadBackslashesAsOrdinaryCharacters)
{
    SmartPointer<Connection> c = connection();
    ASSERT_FALSE(c.isNull());
    wxString error;
    SmartPointer<ResultSet> rs = c->execute("SHOW standard_conforming_strings", error);
    ASSERT_FALSE(rs.isNull()) << error;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(0), "on");
}

TEST_F(BackslashTexts, SettingsNotesFiltersAndPlayerNamesKeepTheirText)
{
    const int site = 100;
    // Rows the crafted text would delete.
    m_db->exec("INSERT INTO player VALUES (1, " + std::to_string(site) + ", 'keep', 'keep', 0, 0, 0, true);");
    m_db->exec("INSERT INTO notes VALUES (1, 1, 'P', '2024-01-01', 'kept');");
    FilterManager::inst()->addFilter(kSection, "Limit", "", "holdem_limit.limit_name = {text:1}", 0, "", false);

    int serial = 1;
    for (const char* raw : kTexts) {
        SCOPED_TRACE(raw);
        const std::string text = raw;
        const wxString wide = wxString::FromUTF8(raw);
        ++serial;
        const std::string id = std::to_string(serial);
        m_db->exec("INSERT INTO player VALUES (" + id + ", " + std::to_string(site) + ", " + dollar(text) + ", lower(" +
                   dollar(text) + "), 0, 0, 0, false);");
        m_db->exec("INSERT INTO holdem_limit VALUES (" + id + ", " + dollar(text) + ", 1, 2, true, 1, 'USD');");
        SmartPointer<Connection> c = connection();
        ASSERT_FALSE(c.isNull());
        wxString error, value;

        // A setting, by its name and value.
        ASSERT_TRUE(ConnectionManager::inst()->setSetting(m_name, wide, wide, error)) << error;
        EXPECT_EQ(scalar("SELECT setting_value FROM settings WHERE setting_name=" + dollar(text)), text);
        ASSERT_TRUE(ConnectionManager::inst()->getSetting(m_name, wide, "unset", value, error)) << error;
        EXPECT_EQ(value, wide);

        // A player found by that name, and a note with that text.
        EXPECT_EQ(LookupManager::inst()->getPlayerId(c, wide, site), serial);
        ASSERT_TRUE(Notes::inst()->addPlayerNote(c, site, wide, wxDateTime(2, wxDateTime::Mar, 2026), wide, error))
            << error;
        Array<wxString> notes;
        Array<wxDateTime> dates;
        ASSERT_TRUE(Notes::inst()->getPlayerNotes(c, serial, notes, dates, error)) << error;
        ASSERT_EQ(notes.getSize(), 1);
        EXPECT_EQ(notes.access(0), wide);

        // A filter value that names the limit.
        Filter limit(kSection);
        Array<wxString> parameters;
        parameters.append(wide);
        limit.appendFilter("Limit", parameters, "");
        Query query("<query id=\"limits\"><sql><raw><![CDATA[SELECT id_limit AS v FROM holdem_limit WHERE id_limit > "
                    "0]]></raw><select type=\"int\" name=\"v\"/></sql><display><column title=\"V\" "
                    "value=\"v\"/></display></query>");
        ASSERT_TRUE(query.execute(m_name, Array<wxString>(), limit, error)) << error;
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.getString(0), wxString(id));
        EXPECT_FALSE(query.next());
    }
    EXPECT_EQ(scalar("SELECT notes FROM notes WHERE id_note = 1"), "kept");
    EXPECT_EQ(scalar("SELECT player_name FROM player WHERE id_player = 1"), "keep");
    EXPECT_EQ(scalar("SELECT count(*) FROM settings WHERE setting_name = 'dbversion'"), "1");
    FilterManager::inst()->remFilter(kSection, "Limit");
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}
