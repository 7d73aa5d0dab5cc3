// The system backup without its windows: the PostgreSQL tool commands and
// their outcome, the free-space check and the run that dumps the chosen
// databases, copies the chosen settings files, writes the table of contents,
// packs everything into a zip archive, checks that archive and only then
// puts it in place of the chosen file.
//
// The run works in a private temporary folder (owner-only, removed whole at
// the end); the archive is written to an owner-only temporary file beside
// its target. What it tells the user and what it needs of a window (a
// question, a tool run, the status log) goes through a Host, which the
// dialog's worker fills in and tests replace.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

namespace Backup {

// The two outcomes of a tool run, as the dialog's buttons give them.
constexpr int kToolSuccess = 5100;
constexpr int kToolFailure = 5101;

// One PostgreSQL command-line tool run: its argument vector (the program's
// full path first), the password it gets as PGPASSWORD, and the connection
// it makes (for the password prompt).
struct ToolRun
{
    std::vector<wxString> argv;
    wxString password;
    wxString server;
    int port = 0;
    wxString user;
    wxString database;
    // A password file of the user's alone (PGPASSFILE) that the tool reads
    // the password from, when it gets none in its environment.
    wxString passFile;
};

struct ToolOutcome
{
    int result = kToolFailure;
    // What the tool wrote to its error output, each line followed by "\n".
    wxString errorText;
    // The tool was ended on a stop.
    bool stopped = false;
};

// The pg_dump run of one database into the dump file (plain SQL, client
// encoding SQL_ASCII, standard_conforming_strings on, never prompting).
ToolRun dumpRun(const wxString& pgDump, const wxString& dumpFile, const wxString& server, int port,
                const wxString& user, const wxString& password, const wxString& database);
// The command line as shown and logged (each argument that needs it in
// double quotes); it never holds the password.
wxString commandText(const std::vector<wxString>& argv);

// Runs the tool on the calling thread with the password in its environment
// only; idle is called while it runs, and stop as often: once stop says
// true the tool is ended (the outcome then fails, stopped set). Exit code 0
// and nothing on the error output: success. Otherwise failure, with the
// error output's lines, or "Unable to execute <command>.  Reason: <why>"
// when it could not start.
ToolOutcome runTool(const ToolRun& run, const std::function<void()>& idle = {},
                    const std::function<bool()>& stop = {});

// True when the server refuses a connection without a password for want of
// one (so that a prompt makes sense); false when it accepts, or fails for
// another reason.
bool needsPassword(const wxString& server, int port, const wxString& user, const wxString& database);

// Settings text with the value of every key whose name ends in "Password"
// emptied (the archive never holds a password).
std::string withoutPasswords(const std::string& settings);

// The live size of a growing file: "%lldKB" below 1 MiB, "%.2fMB" below
// 1 GiB, "%.3fGB" above, after "file size: ".
wxString fileSizeText(long long bytes);

// The text of the tool lookup's box when the tool is not at the path (the
// path made safe for the box's markup).
wxString cantFindText(const wxString& path);

// A chosen database, as configured.
struct DatabaseChoice
{
    int index = 0;
    wxString name;
    wxString database;
    wxString server;
    int port = 0;
    wxString user;
    wxString password;
};

// The choices of the dialog, read once on the GUI thread when OK starts the
// run.
struct Choices
{
    wxString archivePath;
    bool backupDatabases = true;
    // The checked database rows, in list order.
    std::vector<DatabaseChoice> databases;
    // The checked rows of the optional-file table.
    std::vector<int> optionalRows;
    double estimate = 0;
    double largest = 0;
    // The version of the active database's server (PostgresConnection::getVersion).
    wxString postgresVersion;
    // The configuration folder the optional files are read from.
    wxString configFolder;
};

class Host
{
public:
    virtual ~Host() {}
    // Appends a text to the status log (and the program's log).
    virtual void report(const wxString& text) = 0;
    virtual bool stopRequested() = 0;
    // Runs a tool; an empty program path fails with the Unable-to-execute
    // text.
    virtual ToolOutcome runTool(const ToolRun& run) = 0;
    // The full path of a PostgreSQL tool; "" when it is not available.
    virtual wxString toolPath(const wxString& tool, const DatabaseChoice& database) = 0;
    // The file whose growing size the dialog shows ("" for none).
    virtual void setFileInProgress(const wxString& path) = 0;
    // Removes the live size text from the status log.
    virtual void clearSizeDisplay() = 0;
    // A Yes/No question with the warning icon; true for Yes.
    virtual bool askYesNo(const wxString& message, const wxString& title) = 0;
    virtual wxString statusLogText() = 0;
    virtual void enableCancel() = 0;
    // The notes and filters exports of the chosen databases into the file;
    // false when they could not be written.
    virtual bool exportNotes(const std::vector<DatabaseChoice>& databases, const wxString& file) = 0;
    virtual bool exportFilters(const std::vector<DatabaseChoice>& databases, const wxString& file) = 0;
};

class Run
{
public:
    Run(Host& host, Choices choices);
    ~Run();

    // The free-space check before the run; true to go on.
    bool checkDiskSpace();
    // The run itself; true when the archive was written, verified and put
    // in place.
    bool backup();
    // Runs a tool and reports its outcome: "...Success.\n", or its error
    // text and an empty line (and the log line "Restore Error: ...").
    bool exe(const ToolRun& run);

    // Tests: the free bytes of the volume holding a path, and the segment
    // size.
    std::function<unsigned long long(const wxString&)> freeBytes;
    long long segmentBytes;

private:
    bool makeTempFolder();
    void removeTempFolder();

    Host& m_host;
    Choices m_choices;
    wxString m_temp;
};

} // namespace Backup
