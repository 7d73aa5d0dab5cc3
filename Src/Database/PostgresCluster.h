// The program's own PostgreSQL cluster. When no server is configured,
// Vantrel keeps its databases in a cluster of its own: a data folder made by
// initdb, reachable only through a Unix socket in a private folder (no TCP),
// with the user's own login name as superuser and peer authentication, so no
// password exists anywhere. The program starts it with pg_ctl when it finds
// it stopped and stops it again at exit when it was the one that started it.
//
// As root the server programs run as the "postgres" system user (the server
// refuses to run as root) and the folder belongs to that user; the superuser
// role is still named after the login, so the program connects as itself.
//
// An existing cluster is reused and never initialised again; a folder that is
// not empty and holds no cluster is left alone.
#pragma once

#include <wx/string.h>

class PostgresCluster
{
public:
    // The cluster folder: the setting "Database"/"Embedded.Folder" when it is
    // set; otherwise /var/lib/vantrel/PostgreSQL as root, else the folder
    // "PostgreSQL" of the user data folder.
    static wxString configuredFolder();

    explicit PostgresCluster(const wxString& folder);

    const wxString& folder() const { return m_folder; }
    // The folder holds a cluster (its PG_VERSION file).
    bool exists() const;

    // Makes the folder a ready cluster: an empty or missing folder gets
    // initdb and the program's settings; an existing cluster is taken as it
    // is (its settings written once when it has none). Fills the connection
    // values below. False with a reason a user can act on.
    bool setUp(wxString& error);
    // Reads the connection values of a cluster set up before.
    bool load(wxString& error);

    // Whether the server of this folder runs (pg_ctl status).
    bool isRunning();
    // Starts the stopped server and waits until it takes connections. The
    // error carries pg_ctl's words and the end of the server's log.
    bool start(wxString& error);
    // Stops the server (fast mode: open sessions are ended).
    bool stop(wxString& error);

    // Connection values, valid after setUp or load.
    const wxString& socketFolder() const { return m_socketFolder; }
    int port() const { return m_port; }
    const wxString& role() const { return m_role; }
    // The major version of the programs that serve this cluster.
    const wxString& major() const { return m_major; }

    // Stores the connection values as the default PostgreSQL server: server
    // the socket folder, the port, user the role, an empty password, and the
    // cluster folder as "Database"/"Embedded.Folder".
    void storeAsDefault() const;
    // The default server is this program's cluster: "Embedded.Folder" holds a
    // cluster whose socket folder is the stored default server. Fills
    // cluster when given.
    static bool isDefaultServer(PostgresCluster* cluster = nullptr);

    // Stops every cluster this process started and has not stopped yet; also
    // run at process exit, so fatal paths that skip the normal shutdown do
    // not leave a server behind.
    static void stopStarted();

    // The folder that holds one folder per major version with its server
    // programs ("<root>/15/bin"); /usr/lib/postgresql unless tests change it.
    static void setProgramsRootForTests(const wxString& root);

private:
    bool findPrograms(const wxString& major, wxString& error);
    bool findNewestPrograms(wxString& error);
    bool initialise(wxString& error);
    bool configure(wxString& error);
    bool prepareSocketFolder(wxString& error);
    // pg_hba.conf as the program keeps it (written when it differs).
    bool writeAccess(wxString& error);
    int run(const wxString& program, const wxArrayString& args, wxString& output);
    wxString logTail() const;

    wxString m_folder;
    wxString m_bin;
    wxString m_major;
    wxString m_socketFolder;
    int m_port = 0;
    wxString m_role;
};
