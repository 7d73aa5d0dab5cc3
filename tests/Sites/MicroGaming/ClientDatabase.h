#pragma once

// A MicroGaming client hand database written by the tests: the client's
// HandHistory table and its four columns, filled with game XML.

#include "TestSupport.h"

#include "Database/SQLiteConnection.h"
#include "Foundation/TextUtil.h"

#include <wx/filename.h>

#include <string>
#include <sys/stat.h>
#include <utime.h>

namespace mgtest {

// One small cash game of two players; id and table name are filled in.
inline wxString cashGame(long long id, const wxString& table = "Newbury")
{
    return wxString::Format("<Game hhversion=\"2\" id=\"%lld\" date=\"2012-08-11 01:38:10\" ", id) + "tablename=\"" +
        table +
        "\" stakes=\"0.10|0.20\" betlimit=\"NL\" tabletype=\"Cash Game\" gametype=\"Hold&apos;em\" "
        "realmoney=\"true\" currencysymbol=\"rCA=\" istournament=\"0\">\n<Seats>\n"
        "<Seat num=\"1\" alias=\"Ann\" balance=\"10.00\" endbalance=\"10.10\"/>\n"
        "<Seat num=\"2\" alias=\"Bob\" balance=\"20.00\" endbalance=\"19.90\" dealer=\"true\"/>\n</Seats>\n"
        "<Gameplay>\n<Action seq=\"1\" type=\"SmallBlind\" seat=\"2\" value=\"0.10\"/>\n"
        "<Action seq=\"2\" type=\"BigBlind\" seat=\"1\" value=\"0.20\"/>\n"
        "<Action seq=\"3\" type=\"Fold\" seat=\"2\"/>\n"
        "<Action type=\"Win\"><Seat num=\"1\" amount=\"0.30\" pot=\"0\"/></Action>\n</Gameplay>\n</Game>";
}

class ClientDatabase
{
public:
    explicit ClientDatabase(const std::string& path) : m_path(wxString::FromUTF8(path))
    {
        wxString error;
        EXPECT_TRUE(m_db.connect(m_path, error, true)) << error;
        run("CREATE TABLE HandHistory (HandID INTEGER, XMLDump TEXT, TableName TEXT, TableType TEXT)");
        settle();
    }
    ~ClientDatabase() { m_db.disconnect(); }

    void add(const wxString& handId, const wxString& xml, const wxString& tableName = "Newbury",
             const wxString& tableType = "Cash Game")
    {
        run("INSERT INTO HandHistory VALUES (" + handId + ", " + quoted(xml) + ", " + quoted(tableName) + ", " +
            quoted(tableType) + ")");
    }
    // Many hands in one transaction.
    void addCash(long long first, int count)
    {
        run("BEGIN");
        for (int i = 0; i < count; ++i)
            add(wxString::Format("%lld", first + i), cashGame(first + i));
        run("COMMIT");
        settle();
    }
    void run(const wxString& sql)
    {
        wxString error;
        EXPECT_FALSE(m_db.execute(sql, error).isNull()) << sql << ": " << error;
    }
    // Dates the file's last change two seconds back, as a client that has
    // stopped writing leaves it, yet after any earlier settle.
    void settle()
    {
        m_db.disconnect();
        dateBack(m_path);
        wxString error;
        EXPECT_TRUE(m_db.connect(m_path, error, false, true)) << error;
    }
    const wxString& path() const { return m_path; }

    static void dateBack(const wxString& path)
    {
        static long long step = 0;
        struct timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 2;
        times[0].tv_nsec = (++step % 1000) * 1000;
        times[1] = times[0];
        utimensat(AT_FDCWD, path.fn_str(), times, 0);
    }

    static wxString quoted(const wxString& text) { return "'" + wxReplace(text, "'", "''") + "'"; }

private:
    wxString m_path;
    SQLiteConnection m_db;
};

} // namespace mgtest
