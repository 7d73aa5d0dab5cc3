// The system restore without its windows: the free-space check and the run
// that puts the chosen settings files back, re-creates the chosen databases
// from their dumps, enters them in the configuration, brings their schema up
// to date and merges the archived notes and filters into them.
//
// Nothing is lost when a step fails. Settings files are written whole
// (temporary file beside the target, renamed over it) and only from an entry
// that extracted whole. A database is loaded into a new database under a
// name this program makes; only when the dump was whole and every tool run
// succeeded does it take the place of the existing database (which is kept
// aside until the new one carries its name). Otherwise the new one is
// dropped and the existing one stays as it was.
//
// Names from the archive's table of contents never build a path: dumps and
// aggregated files go to names this run makes in its private folder,
// settings files to the row's own file in the configuration folder.
#pragma once

#include "Backup/BackupRun.h"
#include "Backup/BackupToc.h"
#include "Backup/DumpScan.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

namespace Backup {

// The choices of the restore dialog, read once on the GUI thread.
struct RestoreChoices
{
    wxString archivePath;
    BackupToc::Toc toc;
    // Per Database element of the table of contents: its row is checked.
    std::vector<bool> databases;
    // Per optional-file row: checked.
    std::vector<bool> files;
    bool alwaysPrompt = true;
    bool defaultUser = true;
    bool defaultServer = true;
    bool includeInConfiguration = true;
    double estimate = 0;
    // The version of the installed server (PostgresConnection::getVersion).
    wxString installedVersion;
    // Where settings files go.
    wxString configFolder;
    // The configured name of the active database (merges when no database
    // row is checked).
    wxString activeDatabase;
};

// One database of the restore, as the run uses it.
struct RestoreTarget
{
    wxString configuredName;
    wxString database;
    wxString server;
    int port = 0;
    wxString user;
    wxString password;
};

class RestoreHost
{
public:
    virtual ~RestoreHost() {}
    virtual void report(const wxString& text) = 0;
    virtual bool stopRequested() = 0;
    virtual ToolOutcome runTool(const ToolRun& run) = 0;
    virtual wxString toolPath(const wxString& tool, const DatabaseChoice& database) = 0;
    // A question; style holds wxYES_NO (and wxCANCEL) and an icon. The
    // labels replace Yes, No and Cancel where given. wxYES, wxNO or wxCANCEL.
    virtual int ask(const wxString& message, const wxString& title, int style, const wxString& yes = "&Yes",
                    const wxString& no = "&No", const wxString& cancel = "&Cancel") = 0;
    // The database edit dialog over the target (the Rename answer); true
    // with the edited values when it was closed with OK.
    virtual bool editDatabase(RestoreTarget& target) = 0;
    // The database whose growing size the dialog shows; null for none.
    virtual void setSizeRecord(const RestoreTarget* target) = 0;
    // The notes and filters merges of the file into a configured database;
    // false with the reason in why.
    virtual bool mergeNotes(const wxString& configuredName, const wxString& file, wxString& why) = 0;
    virtual bool mergeFilters(const wxString& configuredName, const wxString& file, wxString& why) = 0;
    // The run ended without a stop: the dialog shows its completion box.
    virtual void setFinished() = 0;
    // The password of the target's server, asked for when none is stored
    // and the server wants one (passwordWanted); false when none was given.
    // Without anyone to ask there is none.
    virtual bool askPassword(const RestoreTarget&, wxString&) { return false; }
};

// True when the target holds no password and its server asks for one.
bool passwordWanted(const RestoreTarget& target);

// The parts of a version text ("15.9 (Debian)" gives 15 and 9).
void versionNumbers(const wxString& version, int& major, int& minor);

// The reason an archive's name cannot be used ("" when it can): an absolute
// name, a ".." part, a backslash or a control character.
wxString unsafeNameReason(const wxString& name);

// The tool commands of one database load (the database is the temporary
// one; the dump a file this run made).
// The database is made with the comment given (the restore's mark), if any.
ToolRun createdbRun(const wxString& createdb, const RestoreTarget& target, const wxString& database,
                    const wxString& comment = wxString());
// restrictKey: psql is put in restricted mode with this key before it
// reads the dump ("" for a psql that has no restricted mode).
ToolRun psqlRun(const wxString& psql, const RestoreTarget& target, const wxString& database, const wxString& dump,
                const wxString& restrictKey = wxString());
// An archive of pg_restore written out as the SQL script it stands for.
ToolRun pgRestoreScriptRun(const wxString& pgRestore, const wxString& dump, const wxString& script);
ToolRun pgRestoreListRun(const wxString& pgRestore, const wxString& dump);

// Makes a restored Vantrel.cfg (restoredFile, a private copy) keep this
// machine's own values from currentFile: the four default connection
// settings, the private cluster folder and every "...Password" of any group
// that the archive left empty or does not hold, where the restored file
// names the same server, port, user and database beside it as currentFile
// (an entry the archive points elsewhere gets none). False with the reason.
bool keepMachineSettings(const wxString& restoredFile, const wxString& currentFile, wxString& error);

// Whether the target's database exists on its server: 1 yes, 0 no, -1
// when the server cannot tell (error says why).
int databaseExists(const RestoreTarget& target, wxString& error);

// Runs a tool and reports its outcome: "...Success.\n", or its error lines
// and an empty line (also logged; the first of them in firstError).
bool reportedRun(RestoreHost& host, const ToolRun& run, wxString* firstError = nullptr);

// Loads a dump (plain SQL, else an archive that pg_restore first writes out
// as SQL) through psql into a new database under a name of its own, once the
// SQL was found to hold only what a dump of one database holds (DumpScan.h;
// otherwise nothing runs), and only when
// every tool run succeeded puts it in the place of the target's database
// (exists: there is one to replace, which is kept aside until the new one
// carries its name, then dropped). Otherwise the new database is dropped and
// the existing one is left as it was. True when the target now holds the
// dump; otherwise why says in a sentence what went wrong. The new database is
// noted as a restore's leftover while it exists (RestoreLeftovers.h).
// psql loads it, in one transaction, as a role made for the load without
// rights beyond the new database and dropped after it, the database and its
// objects then given to the connecting role with a new database's rights
// (what the dump granted to others is taken away and said); where no such
// role can be made (the connecting role is no superuser and may not create
// roles) nothing is run. A stop while psql runs (the host's runTool ends
// it) ends the load's sessions and leaves nothing, as a failed load.
bool loadIntoPlace(RestoreHost& host, const RestoreTarget& target, const wxString& dump, bool exists, bool plain,
                   wxString* why = nullptr);

// Tests only: the check a dump passes before its load, in the place of
// checkDumpFileForLoad (which an empty one puts back), so that a test can
// hand the load's psql what the check refuses and see the server refuse it.
void setDumpCheckForTests(std::function<DumpCheck(const wxString&)> check);

// The database name a tar-format dump's table of contents creates: the text
// between "CREATE DATABASE " and " WITH TEMPLATE", without enclosing double
// quotes; "" when either is missing.
wxString dumpDatabaseName(const wxString& toc);

// The reason a database name cannot be a restore's target ("" when it can):
// empty, a server's own database, a control character or the form of the
// restore's own temporary databases (RestoreLeftovers.h).
wxString unsafeDatabaseReason(const wxString& name);

class Restore
{
public:
    Restore(RestoreHost& host, RestoreChoices choices);
    ~Restore();

    bool checkDiskSpace();
    // The run; true when everything chosen was restored.
    bool restore();
    // What was chosen and not restored, in order, each as "what: why.".
    const std::vector<wxString>& notRestored() const { return m_notRestored; }
    // A database or settings file chosen was not restored: the settings
    // files then stay as they were. (A merge of the archived notes or
    // filters that fails leaves the rest in place.)
    bool failed() const { return m_failed; }

    // Tests: the free bytes of a volume, the server's data folder and the
    // segment size.
    std::function<unsigned long long(const wxString&)> freeBytes;
    std::function<wxString()> dataPath;
    long long segmentBytes;

private:
    bool makeTempFolder();
    void removeTempFolder();
    // The temporary folder is no longer this run's; its note goes once it is
    // gone.
    void forgetTempFolder();
    // A settings file read from the archive, put in place at the end.
    struct PendingFile
    {
        wxString entry, shortName, target;
        std::string bytes;
    };
    void restoreFiles(std::vector<PendingFile>& pending, wxString& notesFile, wxString& filtersFile);
    // Records a part that is not restored, and logs it; failure: one the
    // settings files wait for.
    void leftOut(const wxString& what, const wxString& why, bool failure);
    // The notes or filters merge into the configured database; a failure is
    // recorded as left out.
    bool merge(bool notes, const wxString& configuredName, const wxString& file);
    static wxString pendingNames(const std::vector<PendingFile>& pending);
    bool stageFile(int row, const wxString& entry, const wxString& shortName, std::vector<PendingFile>& pending);
    void putFilesInPlace(const std::vector<PendingFile>& pending);
    void restoreDatabases(const wxString& notesFile, const wxString& filtersFile);
    // One database; true when it was restored.
    bool restoreDatabase(size_t index, const BackupToc::Database& element, const wxString& notesFile,
                         const wxString& filtersFile);

    RestoreHost& m_host;
    RestoreChoices m_choices;
    wxString m_temp;
    // The machine's default connection, captured at the start.
    wxString m_defaultServer, m_defaultUser, m_defaultPassword;
    int m_defaultPort = 0;
    bool m_failed = false;
    std::vector<wxString> m_notRestored;
    // The configured entries the run wrote (written again over a restored
    // Vantrel.cfg).
    std::vector<RestoreTarget> m_configured;
};

} // namespace Backup
