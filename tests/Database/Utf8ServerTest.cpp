// A server the user already has, as an ordinary installation makes it: a
// cluster with a UTF-8 locale, and a role that may create databases but is no
// superuser. Creating a database there is refused by the server (the SQL_ASCII
// encoding the databases keep needs the C locale or a superuser): the
// refusal tells the user what to ask the server's administrator for.
#include "FreshSettings.h"
#include "PgSupport.h"
#include "PrivateCluster.h"

#include "Database/DatabaseAdmin.h"
#include "Database/PostgresConnection.h"

#include <string>

namespace {

class Utf8Server : public FreshSettings
{
};

} // namespace

TEST_F(Utf8Server, ARoleWithoutSuperuserRightsIsToldWhatToAskTheAdministratorFor)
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
        ASSERT_FALSE(admin.execute("CREATE ROLE creator LOGIN CREATEDB NOSUPERUSER;", error).isNull()) << error;
    }

    // The database dialog's form, as the user fills it in.
    DatabaseAdmin::PostgresForm form;
    form.name = "Made";
    form.database = "vl_made";
    form.server = cluster.socket();
    form.port = wxString::Format("%d", cluster.port());
    form.user = "creator";
    const DatabaseAdmin::FormResult result = DatabaseAdmin::applyPostgresForm(DatabaseAdmin::FormAction::Create, form);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.message.caption, "PostgreSQL Database Error");
    error = result.message.text;
    for (const char* said :
         {"Unable to create PostgreSQL database: vl_made",
          "did not let the role \"creator\" create the database \"vl_made\"", "Ask the server's administrator",
          "CREATE DATABASE \"vl_made\" WITH TEMPLATE template0 ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' "
          "OWNER \"creator\";",
          "a role that is a superuser of this server", "The server said: "})
        EXPECT_NE(error.Find(wxString::FromUTF8(said)), wxNOT_FOUND) << said << "\n" << error;

    // The statement the message gives makes a database the program then
    // takes as an existing one, for that role.
    {
        PostgresConnection admin;
        ASSERT_TRUE(admin.connect("postgres", cluster.socket(), cluster.port(), "postgres", "", error)) << error;
        ASSERT_FALSE(admin.execute("CREATE DATABASE \"vl_made\" WITH TEMPLATE template0 ENCODING 'SQL_ASCII' "
                                   "LC_COLLATE 'C' LC_CTYPE 'C' OWNER \"creator\";",
                                   error)
                         .isNull())
            << error;
    }
    PostgresConnection made;
    ASSERT_TRUE(made.connect("vl_made", cluster.socket(), cluster.port(), "creator", "", error)) << error;
    EXPECT_FALSE(made.execute("CREATE TABLE t (x text)", error).isNull()) << error;
    SmartPointer<ResultSet> rs = made.execute(
        "SELECT pg_encoding_to_char(encoding) || ' ' || datcollate FROM pg_database WHERE datname = current_database()",
        error);
    ASSERT_FALSE(rs.isNull()) << error;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(0), "SQL_ASCII C");
}
