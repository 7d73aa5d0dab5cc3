// A server the user already has, as an ordinary installation makes it: a
// cluster with a UTF-8 locale, and a role that may create databases but is no
// superuser. The program creates its database there itself (the SQL_ASCII
// encoding it keeps, with the C locale that encoding needs), with its tables,
// and uses it; a role without the right to create databases is told so in one
// sentence.
#include "FreshSettings.h"
#include "PgSupport.h"
#include "PrivateCluster.h"
#include "StoredRowsCheck.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseAdmin.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"

#include <string>

namespace {

class Utf8Server : public FreshSettings
{
};

} // namespace

TEST_F(Utf8Server, ARoleThatMayCreateDatabasesGetsOneWithItsTablesAndOneThatMayNotIsToldWhatItLacks)
{
    VLTEST_REQUIRE_PG();
    // A cluster of its own with a UTF-8 locale.
    vltest::PrivateCluster::Options utf8;
    utf8.locale = "C.UTF-8";
    vltest::PrivateCluster cluster(utf8);
    ASSERT_TRUE(cluster.ready()) << cluster.why();
    wxString error;
    {
        PostgresConnection admin;
        ASSERT_TRUE(admin.connect("postgres", cluster.socket(), cluster.port(), "postgres", "", error)) << error;
        ASSERT_FALSE(admin.execute("CREATE ROLE creator LOGIN CREATEDB NOSUPERUSER; CREATE ROLE plain LOGIN;", error)
                         .isNull())
            << error;
    }
    // The database dialog's form, as the user fills it in.
    const auto form = [&](const char* name, const char* database, const char* user) {
        DatabaseAdmin::PostgresForm f;
        f.name = name;
        f.database = database;
        f.server = cluster.socket();
        f.port = wxString::Format("%d", cluster.port());
        f.user = user;
        return f;
    };

    const DatabaseAdmin::FormResult made =
        DatabaseAdmin::applyPostgresForm(DatabaseAdmin::FormAction::Create, form("Made", "vl_made", "creator"));
    EXPECT_TRUE(made.written) << made.message.text;
    EXPECT_EQ("PostgreSQL database 'vl_made' successfully created.", made.message.text);
    // Configured, reached by its entry, a Vantrel database of that role's.
    ASSERT_EQ(made.index, DatabaseOptions::indexFromName("Made"));
    PostgresConnection used;
    ASSERT_TRUE(used.connect("Made", error)) << error;
    EXPECT_TRUE(used.isVL3Database());
    EXPECT_FALSE(used.execute("INSERT INTO settings VALUES ('made-here', 'yes');", error).isNull()) << error;
    SmartPointer<ResultSet> rs = used.execute(
        "SELECT pg_encoding_to_char(d.encoding) || ' ' || d.datcollate || ' ' || d.datctype || ' ' || "
        "pg_get_userbyid(d.datdba) || ' ' || (SELECT string_agg(DISTINCT pg_get_userbyid(c.relowner), ',') FROM "
        "pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND c.relkind = 'r') "
        "FROM pg_database d WHERE d.datname = current_database()",
        error);
    ASSERT_FALSE(rs.isNull()) << error;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ("SQL_ASCII C C creator creator", rs->getString(0));
    used.disconnect();
    ConnectionManager::inst()->clearConnections(true);
    EXPECT_STORED_ROWS_CONSISTENT(cluster.conninfo("vl_made"));
    // Nothing the program asked for was refused.
    EXPECT_EQ(std::string::npos, cluster.serverLog().find("ERROR:")) << cluster.serverLog();

    const DatabaseAdmin::FormResult refused =
        DatabaseAdmin::applyPostgresForm(DatabaseAdmin::FormAction::Create, form("Refused", "vl_refused", "plain"));
    EXPECT_FALSE(refused.written);
    EXPECT_EQ("PostgreSQL Database Error", refused.message.caption);
    EXPECT_EQ("Unable to create PostgreSQL database: vl_refused\nReason: The role \"plain\" may not create databases "
              "on this server: it needs the CREATEDB right or superuser rights.",
              refused.message.text);
    EXPECT_LT(DatabaseOptions::indexFromName("Refused"), 0);
}
