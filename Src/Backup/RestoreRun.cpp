#include "Backup/RestoreRun.h"

#include "Backup/BackupArchive.h"
#include "Backup/BackupTables.h"
#include "Backup/DumpScan.h"
#include "Backup/RestoreLeftovers.h"
#include "Database/ConnectionManager.h"
#include "Database/ConnectionValue.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/arrstr.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Backup {

namespace {

const char* const kRule = "-------------------\n";

std::string utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// A name as shown in the status log: control characters as "?".
wxString shown(const wxString& name)
{
    wxString out;
    for (wxUniChar c : name)
        out += c < 32 || c == 127 ? wxUniChar('?') : c;
    return out;
}

bool hasControl(const wxString& text)
{
    for (wxUniChar c : text)
        if (c < 32 || c == 127)
            return true;
    return false;
}

// A maintenance connection to the target's server.
bool maintenance(PostgresConnection& connection, const RestoreTarget& target, wxString& error)
{
    return connection.connect("postgres", target.server, target.port, target.user, target.password, error);
}

// Runs one statement; false with the reason.
bool statement(PostgresConnection& connection, const wxString& sql, wxString& error)
{
    return !connection.execute(sql, error).isNull();
}

bool dropDatabase(const RestoreTarget& target, const wxString& database, wxString& error)
{
    PostgresConnection connection;
    return maintenance(connection, target, error) &&
           statement(connection, "DROP DATABASE IF EXISTS " + PostgresConnection::quoteIdentifier(database) + ";",
                     error);
}

bool renameDatabase(PostgresConnection& connection, const wxString& from, const wxString& to, wxString& error)
{
    return statement(connection,
                     "ALTER DATABASE " + PostgresConnection::quoteIdentifier(from) + " RENAME TO " +
                         PostgresConnection::quoteIdentifier(to) + ";",
                     error);
}

// True when a plain dump file ends with pg_dump's closing line.
bool plainDumpComplete(const wxString& path)
{
    FILE* f = fopen(path.fn_str(), "rb");
    if (!f)
        return false;
    std::string tail(512, '\0');
    long size = 0;
    if (fseek(f, 0, SEEK_END) == 0)
        size = ftell(f);
    long from = size > 512 ? size - 512 : 0;
    size_t n = 0;
    if (size >= 0 && fseek(f, from, SEEK_SET) == 0)
        n = fread(&tail[0], 1, tail.size(), f);
    fclose(f);
    tail.resize(n);
    return tail.find(BackupArchive::kDumpCompleteLine) != std::string::npos;
}

// The target as the tool lookup takes it.
DatabaseChoice choiceOf(const RestoreTarget& target)
{
    DatabaseChoice choice;
    choice.name = target.configuredName;
    choice.database = target.database;
    choice.server = target.server;
    choice.port = target.port;
    choice.user = target.user;
    choice.password = target.password;
    return choice;
}

} // namespace

bool passwordWanted(const RestoreTarget& target)
{
    return target.password.empty() && needsPassword(target.server, target.port, target.user, "postgres");
}

int databaseExists(const RestoreTarget& target, wxString& error)
{
    PostgresConnection connection;
    if (!maintenance(connection, target, error))
        return -1;
    SmartPointer<ResultSet> rs = connection.execute(
        "SELECT count(*) FROM pg_database WHERE datname=" + PostgresConnection::quoteLiteral(target.database) + ";",
        error);
    if (rs.isNull() || !rs->next())
        return -1;
    return rs->getInt(0) > 0 ? 1 : 0;
}

void versionNumbers(const wxString& version, int& major, int& minor)
{
    auto number = [](const wxString& text) {
        long value = 0;
        size_t digits = 0;
        while (digits < text.length() && wxIsdigit(text[digits]))
            ++digits;
        if (digits == 0 || !text.Left(digits).ToLong(&value))
            return 0;
        return static_cast<int>(value);
    };
    int dot = version.Find('.');
    if (dot == wxNOT_FOUND) {
        major = 0;
        minor = 0;
        return;
    }
    major = number(version.Left(dot));
    minor = number(version.Mid(dot + 1));
}

wxString unsafeNameReason(const wxString& name)
{
    if (name.empty())
        return "an empty name";
    if (name.StartsWith("/"))
        return "an absolute name";
    if (name.Find('\\') != wxNOT_FOUND)
        return "a backslash in the name";
    if (hasControl(name))
        return "a control character in the name";
    wxString rest = name;
    while (!rest.empty()) {
        wxString part = rest.BeforeFirst('/');
        rest = rest.Find('/') == wxNOT_FOUND ? wxString() : rest.AfterFirst('/');
        if (part == "..")
            return "a \"..\" part in the name";
    }
    return wxString();
}

wxString unsafeDatabaseReason(const wxString& name)
{
    const wxString lower = name.Lower();
    if (name.empty())
        return "the archive names no database.";
    if (lower == "postgres" || lower == "template0" || lower == "template1")
        return "the database name " + name + " is never restored into.";
    if (hasControl(name))
        return "the database name " + shown(name) + " holds a control character.";
    if (restoreOwnForm(name))
        return "the database name " + name + " has the form of a restore's own temporary databases, which the "
               "clean-up after a restore drops; it is never restored into.";
    return wxString();
}

wxString dumpDatabaseName(const wxString& toc)
{
    const int at = toc.Find("CREATE DATABASE ");
    if (at == wxNOT_FOUND)
        return wxString();
    const wxString rest = toc.Mid(at + 16);
    const int end = rest.Find(" WITH TEMPLATE");
    if (end == wxNOT_FOUND)
        return wxString();
    wxString name = rest.Left(end);
    // A quoted identifier, its inner quotes doubled.
    if (name.length() >= 2 && name.StartsWith("\"") && name.EndsWith("\"")) {
        name = name.Mid(1, name.length() - 2);
        name.Replace("\"\"", "\"");
    }
    return name;
}

namespace {

// A tool run against the target's server, connecting to database.
ToolRun targetRun(std::vector<wxString> argv, const RestoreTarget& target, const wxString& database)
{
    ToolRun run;
    run.argv = std::move(argv);
    run.password = target.password;
    run.server = target.server;
    run.port = target.port;
    run.user = target.user;
    run.database = database;
    return run;
}

} // namespace

ToolRun createdbRun(const wxString& createdb, const RestoreTarget& target, const wxString& database,
                    const wxString& comment)
{
    // The C locale goes with SQL_ASCII on any server: a role that may create
    // databases needs no superuser rights for it.
    ToolRun run = targetRun({createdb, "-T", "template0", "-E", "SQL_ASCII", "--lc-collate=C", "--lc-ctype=C", "-h",
                             target.server, "-p", wxString::Format("%d", target.port), "-U", target.user, "-w",
                             "--maintenance-db=dbname=" + vlpgConnectionValue("postgres") + vlpgSessionSettings(),
                             "--", database},
                            target, "postgres");
    if (!comment.empty())
        run.argv.push_back(comment);
    return run;
}

ToolRun psqlRun(const wxString& psql, const RestoreTarget& target, const wxString& database, const wxString& dump,
                const wxString& restrictKey)
{
    // One transaction: a failed or stopped load leaves nothing in the
    // database, and a dump cannot create or drop databases.
    std::vector<wxString> argv = {psql, "-X", "-q", "--single-transaction", "-v", "ON_ERROR_STOP=1", "-d",
                                  "dbname=" + vlpgConnectionValue(database) + vlpgSessionSettings(),
                                  "-h", target.server, "-p", wxString::Format("%d", target.port), "-U", target.user,
                                  "-w"};
    // Restricted mode before the first line of the file: psql then refuses
    // every command of its own.
    if (!restrictKey.empty()) {
        argv.push_back("-c");
        argv.push_back("\\restrict " + restrictKey);
    }
    argv.push_back("-f");
    argv.push_back(dump);
    return targetRun(std::move(argv), target, database);
}

ToolRun pgRestoreScriptRun(const wxString& pgRestore, const wxString& dump, const wxString& script)
{
    ToolRun run;
    run.argv = {pgRestore, "-f", script, dump};
    return run;
}

ToolRun pgRestoreListRun(const wxString& pgRestore, const wxString& dump)
{
    ToolRun run;
    run.argv = {pgRestore, "--list", dump};
    return run;
}

namespace {

// Whether the four keys of the stem ("DB1.Postgres." + "Server", ...) are the
// same in both files.
bool sameKeys(const wxString& group, const wxString& stem, const wxString& restoredFile, const wxString& currentFile)
{
    for (const char* part : {"Server", "Port", "User", "Database"})
        if (Options::getString(group, stem + part, wxString(), restoredFile) !=
            Options::getString(group, stem + part, wxString(), currentFile))
            return false;
    return true;
}

// Whether the restored file names, beside a password's key, the same server,
// port, user and database as this machine's file: the keys of the same stem
// ("DB1.Postgres.Password" goes with "DB1.Postgres.Server", ...,
// "Email:Pop:Password" with "Email:Pop:Server", ...). An archive's entry of
// that number may name another server, which the next connection would send
// this machine's password to. A database entry's passwords are kept only
// where the entry is of the same kind in both files and names the same
// server, port, user and database for that kind (DB1.Type "postgres": the
// "DB1.Postgres." keys): a MySQL password, whose server keys neither file
// may hold, never stays with an entry that the archive points at another
// PostgreSQL server.
bool namesTheSameServer(const wxString& group, const wxString& passwordKey, const wxString& restoredFile,
                        const wxString& currentFile)
{
    const wxString stem = passwordKey.Left(passwordKey.length() - strlen("Password"));
    if (!sameKeys(group, stem, restoredFile, currentFile))
        return false;
    if (group != "Database" || !stem.StartsWith("DB") || stem.Find('.') == wxNOT_FOUND)
        return true;
    const wxString entry = stem.BeforeFirst('.') + ".";
    const auto typeIn = [&](const wxString& file) {
        const wxString type = Options::getString(group, entry + "Type", wxString(), file).Lower();
        return type.empty() ? wxString("postgres") : type;
    };
    const wxString type = typeIn(restoredFile);
    if (type != typeIn(currentFile))
        return false;
    const wxString kind = type == "mysql" ? "MySQL." : type == "sqlite" ? "SQLite." : "Postgres.";
    return sameKeys(group, entry + kind, restoredFile, currentFile);
}

} // namespace

bool keepMachineSettings(const wxString& restoredFile, const wxString& currentFile, wxString& error)
{
    const wxString database = "Database";
    const bool current = !currentFile.empty() && wxFileName::FileExists(currentFile);
    // group -> the values this machine keeps
    std::map<wxString, std::vector<std::pair<wxString, wxString>>> kept;
    for (const char* key : {"Default.Postgres.Server", "Default.Postgres.Port", "Default.Postgres.User",
                            "Default.Postgres.Password", "Embedded.Folder"})
        kept[database].emplace_back(key,
                                    current ? Options::getString(database, key, wxString(), currentFile) : wxString());
    std::string bytes;
    if (!vlxReadFileBytes(restoredFile, bytes)) {
        error = "Can't read " + restoredFile;
        return false;
    }
    // Every password of this machine, in any group, that the archive holds
    // empty (an archive never holds one) or not at all, where the restored
    // file names the same server for it. The keys are taken by the names the
    // settings readers use, not as the file writes them (the e-mail
    // password's key is written "Email\:Pop\:Password").
    if (current)
        for (const auto& [group, key] : Options::getEntryNames(currentFile)) {
            if (!key.Lower().EndsWith("password") || (group == database && key == "Default.Postgres.Password"))
                continue;
            const wxString value = Options::getString(group, key, wxString(), currentFile);
            if (!value.empty() && Options::getString(group, key, wxString(), restoredFile).empty() &&
                namesTheSameServer(group, key, restoredFile, currentFile))
                kept[group].emplace_back(key, value);
        }
    for (const auto& [group, values] : kept)
        if (!Options::setStrings(group, values, restoredFile, &error))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// The run

Restore::Restore(RestoreHost& host, RestoreChoices choices)
    : freeBytes(BackupArchive::freeBytesIn),
      dataPath([] { return PostgresConnection::getDataPath(); }), segmentBytes(BackupArchive::kSegmentBytes),
      m_host(host), m_choices(std::move(choices))
{
}

Restore::~Restore()
{
    removeTempFolder();
}

bool reportedRun(RestoreHost& host, const ToolRun& run, wxString* firstError)
{
    ToolOutcome outcome = host.runTool(run);
    if (outcome.result == kToolSuccess) {
        host.report("...Success.\n");
        return true;
    }
    logMessage("ThreadBackupRestore", "Restore Error: " + outcome.errorText);
    host.report(outcome.errorText);
    host.report("\n");
    if (firstError)
        *firstError = outcome.errorText.BeforeFirst('\n').Trim();
    return false;
}

bool Restore::checkDiskSpace()
{
    m_host.report("Checking disk space needed for restore...");
    const wxString folder = dataPath();
    const double free = folder.empty() ? 0.0 : static_cast<double>(freeBytes(folder));
    if (m_choices.estimate > free) {
        m_host.report("WARNING\n");
        return m_host.ask("Estimated space needed is greater than free space on PostgreSQL data volume. Do you want "
                          "to continue",
                          "File Size Warning", wxYES_NO | wxICON_WARNING) == wxYES;
    }
    m_host.report("OK\n");
    return true;
}

bool Restore::makeTempFolder()
{
    std::string pattern = utf8(vlxTempDir()) + "/_VL3_TEMP_BACKUP-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return false;
    m_temp = wxString::FromUTF8(pattern);
    for (const char* sub : {"Databases", "Optional", "Aggregated", "UNDO", "UNDO/Optional"})
        if (mkdir((pattern + "/" + sub).c_str(), 0700) != 0)
            return false;
    return true;
}

void Restore::removeTempFolder()
{
    if (!m_temp.empty() && wxFileName::DirExists(m_temp))
        wxFileName::Rmdir(m_temp, wxPATH_RMDIR_RECURSIVE);
    forgetTempFolder();
}

void Restore::forgetTempFolder()
{
    if (!m_temp.empty() && !wxFileName::DirExists(m_temp))
        forgetScratchPath(m_temp);
    m_temp.clear();
}

bool Restore::restore()
{
    wxLogNull quiet;
    m_defaultServer = DatabaseOptions::defaultPostgresServer();
    m_defaultPort = DatabaseOptions::defaultPostgresPort();
    m_defaultUser = DatabaseOptions::defaultPostgresUser();
    m_defaultPassword = DatabaseOptions::defaultPostgresPassword();
    m_failed = false;
    m_notRestored.clear();

    if (!m_choices.alwaysPrompt &&
        m_host.ask("Restore will overwrite files without prompts.\n\nAre you sure you want to continue?",
                   "Restore Confirm", wxYES_NO) != wxYES)
        return false;

    m_host.report("Starting Restore...\n");
    m_host.report("Creating temporary folder\n");
    if (!makeTempFolder()) {
        m_host.report("Error: the temporary folder could not be created: " + wxString::FromUTF8(strerror(errno)) +
                      "\n");
        removeTempFolder();
        m_host.report("Restore Canceled.\n");
        return false;
    }
    // What an earlier restore that was cut short left on a server or in the
    // temporary folder goes first. Then this run's folder is noted: a run
    // that is killed leaves its dumps to the next restore or start.
    clearLeftovers([&](const wxString& text) { m_host.report(text + "\n"); });
    wxString noteError;
    if (!noteScratchPath(m_temp, noteError))
        logMessage("Restore", "The folder " + m_temp + " is not noted for a later clean-up: " + noteError);

    std::vector<PendingFile> pending;
    wxString notesFile, filtersFile;
    try {
        restoreFiles(pending, notesFile, filtersFile);
        restoreDatabases(notesFile, filtersFile);
    } catch (const std::exception& lost) {
        // A server that went away mid-run: what was left where is reported
        // by the step that left it.
        m_host.report(wxString("\nError: ") + wxString::FromUTF8(lost.what()) + "\n");
        leftOut("what was not restored before the run stopped", wxString::FromUTF8(lost.what()), true);
    }

    // Merges into the active database when no database row is checked.
    int checkedDatabases = 0;
    for (bool checked : m_choices.databases)
        checkedDatabases += checked ? 1 : 0;
    struct Merge
    {
        const wxString& file;
        const char* question;
        bool notes;
    };
    for (const Merge& m : {Merge{notesFile, "Merge Aggregated Notes into Active Database?", true},
                           Merge{filtersFile, "Merge Aggregated Filters into Active Database?", false}}) {
        if (m.file.empty())
            continue;
        if (checkedDatabases == 0 && !m_failed &&
            (!m_choices.alwaysPrompt || m_host.ask(m.question, "Confirmation", wxYES_NO) == wxYES)) {
            try {
                merge(m.notes, m_choices.activeDatabase, m.file);
            } catch (const std::exception& lost) {
                m_host.report(wxString("Error: ") + wxString::FromUTF8(lost.what()) + "\n");
                leftOut(wxString(m.notes ? "the archived notes" : "the archived filters") + ", into " +
                            shown(m_choices.activeDatabase),
                        wxString::FromUTF8(lost.what()), true);
            }
        }
        wxRemoveFile(m.file);
    }

    // The settings files only once everything chosen was restored: after a
    // stop or a failure they stay as they were.
    const bool stopped = m_host.stopRequested();
    if (!pending.empty()) {
        if (stopped) {
            m_host.report("The settings files were not put in place: the restore was stopped.\n");
        } else if (m_failed) {
            m_host.report("Error: the settings files were not put in place, as not everything chosen was "
                          "restored; they are as they were.\n");
            leftOut(pendingNames(pending),
                    "the settings files are put in place only when every database and file chosen was restored",
                    true);
        } else {
            putFilesInPlace(pending);
        }
    }

    m_host.report("Remove Temp TOC File...");
    m_host.report("OK\n");
    m_host.report("Remove Temp Undo Folder...");
    m_host.report(wxFileName::Rmdir(m_temp + "/UNDO", wxPATH_RMDIR_RECURSIVE) ? "OK\n" : "Error\n");
    for (const char* sub : {"Databases", "Optional", "Aggregated"}) {
        m_host.report(wxString("Temp ") + sub + " Files...");
        m_host.report(wxFileName::Rmdir(m_temp + "/" + sub, wxPATH_RMDIR_RECURSIVE) ? "OK\n" : "Error\n");
    }
    m_host.report("Remove Temp Folder...");
    m_host.report(wxFileName::Rmdir(m_temp, wxPATH_RMDIR_RECURSIVE) ? "OK\n" : "Error\n");
    forgetTempFolder();
    m_host.report(kRule);

    if (stopped) {
        m_host.report("Restore Canceled.\n");
        return false;
    }
    if (m_failed || !m_notRestored.empty()) {
        // The last words say what is missing and why (the log names each as
        // it happens, and the dialog's last box lists them too).
        m_host.report(m_failed ? "Restore Failed: not everything chosen was restored; what was not restored is as it "
                                 "was before. Not restored:\n"
                               : "Restore Incomplete: not everything chosen was restored. Not restored:\n");
        for (const wxString& part : m_notRestored)
            m_host.report("- " + part + "\n");
        if (!m_failed)
            m_host.report("Vantrel must be restarted for the changes made to take effect.\n");
    } else {
        m_host.report("Restore Complete. Vantrel must be restarted for all changes to take effect.\n");
    }
    m_host.setFinished();
    return !m_failed && m_notRestored.empty();
}

void Restore::leftOut(const wxString& what, const wxString& why, bool failure)
{
    wxString reason = why;
    reason.Trim();
    while (reason.EndsWith("."))
        reason.RemoveLast();
    if (reason.empty())
        reason = "it failed (the errors are above)";
    m_notRestored.push_back(what + ": " + reason + ".");
    logMessage("Restore", "Not restored: " + m_notRestored.back());
    if (failure)
        m_failed = true;
}

bool Restore::merge(bool notes, const wxString& configuredName, const wxString& file)
{
    wxString why;
    if ((notes ? m_host.mergeNotes(configuredName, file, why) : m_host.mergeFilters(configuredName, file, why)))
        return true;
    leftOut(wxString(notes ? "the archived notes" : "the archived filters") + ", into " + shown(configuredName),
            why.empty() ? wxString("the merge failed") : why, false);
    return false;
}

wxString Restore::pendingNames(const std::vector<PendingFile>& pending)
{
    wxString names;
    for (const PendingFile& file : pending)
        names += (names.empty() ? "" : ", ") + shown(file.entry);
    return "the settings file" + wxString(pending.size() == 1 ? " " : "s ") + names;
}

// ---------------------------------------------------------------------------
// Settings files

void Restore::restoreFiles(std::vector<PendingFile>& pending, wxString& notesFile, wxString& filtersFile)
{
    m_host.report(kRule);
    m_host.report("Optional Files\n");
    m_host.report(kRule);
    const std::vector<BackupTables::FileEntry>& rows = BackupTables::files();
    for (const wxString& entry : m_choices.toc.files()) {
        if (m_host.stopRequested())
            break;
        const wxString reason = unsafeNameReason(entry);
        if (!reason.empty()) {
            m_host.report("Error: the archive's file " + shown(entry) + " was refused (" + reason + ").\n");
            leftOut("the archive's file " + shown(entry), "its name was refused (" + reason + ")", true);
            continue;
        }
        const wxString shortName = entry.AfterLast('/');
        // The row that lists this very file name.
        int row = -1;
        for (size_t r = 0; r < rows.size() && row < 0; ++r)
            for (const wxString& name : BackupTables::splitNames(rows[r].files))
                if (name.AfterLast('/') == shortName)
                    row = static_cast<int>(r);
        if (row < 0) {
            m_host.report("Not available for restoration:" + shown(entry) + ".\n");
            continue;
        }
        const BackupTables::FileEntry& info = rows[row];
        m_host.report(info.generated ? info.label + " Archive" : shown(entry));
        if (row >= static_cast<int>(m_choices.files.size()) || !m_choices.files[row]) {
            m_host.report("...Skipped\n");
            continue;
        }
        if (m_choices.alwaysPrompt && !info.generated &&
            m_host.ask("Do you want to restore this file:" + shortName, "Restore Optional File", wxYES_NO) !=
                wxYES) {
            m_host.report("...Skipped\n");
            continue;
        }
        if (m_choices.toc.otherPlatform() && info.warnCrossPlatform &&
            m_host.ask("It is not STRONGLY recommended to NOT attempt a cross-platform restore on file:" + shortName +
                           "\n\nAre you sure you want to do this?",
                       "Restore Optional File Warning", wxYES_NO | wxICON_WARNING) != wxYES) {
            m_host.report("...Skipped\n");
            continue;
        }
        if (info.generated) {
            const wxString file = m_temp + "/Aggregated/" + shortName;
            wxString error;
            if (!BackupArchive::extractEntry(m_choices.archivePath, entry, file, error, 0, freeBytes)) {
                m_host.report("...Error: " + error + "\n");
                leftOut("the " + info.label + " (" + shown(entry) + ")", error, true);
                continue;
            }
            (row == BackupTables::kNotesRow ? notesFile : filtersFile) = file;
            m_host.report("...Restored\n");
            continue;
        }
        if (stageFile(row, entry, shortName, pending))
            m_host.report("...Read\n");
    }
}

bool Restore::stageFile(int row, const wxString& entry, const wxString& shortName, std::vector<PendingFile>& pending)
{
    PendingFile file;
    file.entry = entry;
    file.shortName = shortName;
    file.target =
        BackupArchive::fileFromTokenGroup(BackupTables::files()[row].files, shortName, m_choices.configFolder);
    if (file.target.empty()) {
        m_host.report("\nError: Optional File:" + shortName + " not supported.\n");
        leftOut("the settings file " + shown(entry), "it is not supported", true);
        return false;
    }
    wxString error;
    if (!BackupArchive::readEntry(m_choices.archivePath, entry, file.bytes, error)) {
        m_host.report("...Error: " + error + "\n");
        leftOut("the settings file " + shown(entry), error, true);
        return false;
    }
    pending.push_back(std::move(file));
    return true;
}

void Restore::putFilesInPlace(const std::vector<PendingFile>& pending)
{
    m_host.report(kRule);
    m_host.report("Settings Files\n");
    m_host.report(kRule);
    // target, undo copy ("" when there was no file)
    std::vector<std::pair<wxString, wxString>> written;
    bool ok = true;
    // Why the file named failed.
    wxString failure;
    for (const PendingFile& file : pending) {
        m_host.report(shown(file.entry));
        std::string bytes = file.bytes;
        wxString error;
        failure = shown(file.entry) + " could not be written: ";
        if (file.shortName == "Vantrel.cfg") {
            // The archived file in a private copy, given this machine's own
            // values before it replaces the settings file.
            const wxString copy = m_temp + "/Optional/Vantrel.cfg";
            if (!vlxReplaceFile(copy, bytes, error) || !keepMachineSettings(copy, file.target, error) ||
                !vlxReadFileBytes(copy, bytes)) {
                m_host.report("...Error: " + error + "\n");
                failure += error;
                ok = false;
                break;
            }
        }
        wxString undo;
        if (wxFileName::FileExists(file.target)) {
            undo = m_temp + "/UNDO/Optional/" + file.shortName;
            if (!wxCopyFile(file.target, undo, true)) {
                m_host.report("...Error: no copy of " + file.target + " could be kept to undo with.\n");
                logMessage("Restore", "UNDO copy failure: " + file.target + " " + undo);
                failure += "no copy of the file there could be kept to undo with";
                ok = false;
                break;
            }
        }
        written.emplace_back(file.target, undo);
        if (!vlxReplaceFile(file.target, bytes, error)) {
            m_host.report("...Error: " + error + "\n");
            failure += error;
            ok = false;
            break;
        }
        if (file.shortName == "Vantrel.cfg")
            for (const RestoreTarget& entry : m_configured) {
                int at = DatabaseOptions::indexFromName(entry.configuredName);
                if (at < 0)
                    at = DatabaseOptions::indexMax();
                DatabaseOptions::postgresEntry(at, entry.configuredName, entry.database, entry.server, entry.port,
                                               entry.user, entry.password);
            }
        m_host.report("...Restored\n");
    }
    if (ok)
        return;
    leftOut(pendingNames(pending), failure + "; every one of them is as it was before the restore", true);
    // One file failed: the ones written before it are put back.
    for (const auto& [target, undo] : written) {
        std::string bytes;
        wxString error;
        if (undo.empty() ? !wxRemoveFile(target) : !vlxReadFileBytes(undo, bytes) || !vlxReplaceFile(target, bytes, error))
            m_host.report("Error: " + target + " could not be put back: " + error + "\n");
    }
    m_host.report("The settings files are as they were before the restore.\n");
}

// ---------------------------------------------------------------------------
// Databases

void Restore::restoreDatabases(const wxString& notesFile, const wxString& filtersFile)
{
    const std::vector<BackupToc::Database>& elements = m_choices.toc.databases();
    if (elements.empty())
        return;
    const wxString archived = m_choices.toc.postgresVersion();
    const wxString installed = m_choices.installedVersion;
    int aMajor = 0, aMinor = 0, iMajor = 0, iMinor = 0;
    versionNumbers(archived, aMajor, aMinor);
    versionNumbers(installed, iMajor, iMinor);
    if (!archived.empty() && !(aMajor < iMajor || (aMajor == iMajor && aMinor <= iMinor)) &&
        m_host.ask("Databases were archived in PostgreSQL version " + archived + " (" + m_choices.toc.platform() +
                       "). PostgreSQL version " + installed +
                       " currently installed is an older version and may not fully support the archived "
                       "database.\n\nAre you sure you want to restore databases?\n\n(If errors are encountered, "
                       "please upgrade your PostgreSQL.)",
                   "PostgreSQL version", wxYES_NO | wxICON_WARNING) != wxYES)
        return;
    m_host.report(kRule);
    m_host.report("Databases\n");
    m_host.report(kRule);
    for (size_t i = 0; i < elements.size() && !m_host.stopRequested(); ++i)
        if (!restoreDatabase(i, elements[i], notesFile, filtersFile))
            m_failed = true;
}

bool Restore::restoreDatabase(size_t index, const BackupToc::Database& element, const wxString& notesFile,
                              const wxString& filtersFile)
{
    const std::vector<BackupToc::Toc::Row> rows = m_choices.toc.rows();
    m_host.report(shown(element.name));
    if (index >= m_choices.databases.size() || !m_choices.databases[index]) {
        m_host.report("...Skipped\n");
        return true;
    }
    RestoreTarget target;
    target.configuredName = index < rows.size() ? rows[index].shown : wxString();
    target.database = element.name;
    target.server = element.server;
    target.port = element.port;
    target.user = element.user;
    target.password = element.password;

    // What the last words call this database: its name as the archive gives
    // it (the user may rename it on the way).
    const wxString named = "the database " + shown(element.name);
    auto notLoaded = [&](const wxString& why) {
        leftOut(named, why, true);
        return false;
    };
    auto refused = [&](const wxString& why) {
        m_host.report("\nError: " + why + "\n...Skipped\n");
        return notLoaded(why);
    };
    wxString unsafe = unsafeDatabaseReason(target.database);
    if (!unsafe.empty())
        return refused(unsafe);
    const wxString unsafeEntry = unsafeNameReason(element.fileName);
    if (!unsafeEntry.empty())
        return refused("the dump " + shown(element.fileName) + " was refused (" + unsafeEntry + ").");
    if (hasControl(target.configuredName) || target.configuredName.empty())
        return refused("the configured name " + shown(target.configuredName) + " holds a control character or is "
                       "empty.");

    const double version = m_choices.toc.version();
    const bool modern = version >= 1.03 - 1e-9;
    // The configured entry gets these values only once the database was
    // restored (below), so a failed restore leaves the settings as they were.
    if (m_choices.defaultUser) {
        target.user = m_defaultUser;
        target.password = m_defaultPassword;
    }
    if (m_choices.defaultServer) {
        target.server = m_defaultServer;
        target.port = m_defaultPort;
    }
    // An archive holds no password: the one this machine keeps for the
    // configured entry of that name, when the entry names this very server,
    // port, user and database (and never when the archive points it at
    // another).
    if (target.password.empty()) {
        const int entry = DatabaseOptions::indexFromName(target.configuredName);
        if (entry >= 0 && DatabaseOptions::postgresServer(entry) == target.server &&
            DatabaseOptions::postgresPort(entry) == target.port && DatabaseOptions::postgresUser(entry) == target.user &&
            DatabaseOptions::postgresDatabase(entry) == target.database)
            target.password = DatabaseOptions::postgresPassword(entry);
    }

    // Every connection and tool run of this database needs the password.
    if (passwordWanted(target)) {
        wxString given;
        if (!m_host.askPassword(target, given))
            return refused(wxString::Format("the server %s:%d asks for the password of %s, and none was given.",
                                            shown(target.server), target.port, shown(target.user)));
        target.password = given;
    }

    // Whether the database exists, and the questions about it.
    wxString error;
    int exists = databaseExists(target, error);
    while (exists == 1 && m_choices.alwaysPrompt) {
        if (modern) {
            int answer = m_host.ask("\nDatabase:" + target.database + ".\n\nA database with this name already exists.",
                                    "Restore", wxYES_NO | wxCANCEL, "Overwrite", "Rename", "Skip");
            if (answer == wxYES)
                break;
            if (answer != wxNO) {
                m_host.report("...Skipped\n");
                m_host.report("Error Removing Temp file\n");
                return true;
            }
            logMessage("BackupRestore", wxString::Format("%s;%s;%s;%s;%d;%s;%s", "{EDIT_DLG}", target.configuredName,
                                                         target.database, target.server, target.port, target.user,
                                                         wxString()));
            m_host.editDatabase(target);
            unsafe = unsafeDatabaseReason(target.database);
            if (!unsafe.empty())
                return refused(unsafe);
            exists = databaseExists(target, error);
        } else {
            if (m_host.ask("\nThis archive must be restored into a database named:" + target.database +
                               ".\n\nA database with this name already exists. Would you like to overwrite this "
                               "database?",
                           "Restore", wxYES_NO) != wxYES) {
                m_host.report("...Skipped\n");
                m_host.report("Error Removing Temp file\n");
                return true;
            }
            break;
        }
    }
    if (exists < 0) {
        m_host.report("Connect Error\n" + error + "\n");
        logMessage("Restore", "Connect Error: " + error);
        return notLoaded("its server could not be reached: " + error);
    }

    // The dump, whole, in this run's own file.
    const wxString dump = m_temp + wxString::Format("/Databases/DB%d.dump", static_cast<int>(index));
    m_host.report(" Decompressing...");
    if (!BackupArchive::extractEntry(m_choices.archivePath, element.fileName, dump, error, segmentBytes, freeBytes)) {
        m_host.report("Error\n" + error + "\n");
        wxRemoveFile(dump);
        return notLoaded(error);
    }
    const DatabaseChoice lookup = choiceOf(target);
    bool whole = true;
    wxString why;
    if (modern) {
        whole = plainDumpComplete(dump);
        why = shown(element.fileName) + " is not a complete dump";
        if (!whole)
            m_host.report("Error\n" + element.fileName + " is not a complete dump.\n");
    } else {
        ToolOutcome listed = m_host.runTool(pgRestoreListRun(m_host.toolPath("pg_restore", lookup), dump));
        whole = listed.result == kToolSuccess;
        why = shown(element.fileName) + " is not a readable archive: " + listed.errorText.BeforeFirst('\n');
        if (!whole)
            m_host.report("Error\n" + element.fileName + " is not a readable archive: " + listed.errorText);
    }
    bool loaded = whole && loadIntoPlace(m_host, target, dump, exists == 1, modern, &why);
    if (!wxRemoveFile(dump))
        m_host.report("Error Removing Temp file\n");
    if (!loaded)
        return notLoaded(why);

    wxString configured;
    if (m_choices.includeInConfiguration) {
        int at = DatabaseOptions::indexFromName(target.configuredName);
        if (at < 0)
            at = DatabaseOptions::indexMax();
        DatabaseOptions::postgresEntry(at, target.configuredName, target.database, target.server, target.port,
                                       target.user, target.password);
        configured = target.configuredName;
        m_configured.push_back(target);
    }
    {
        PostgresConnection connection;
        if (!connection.connect(configured, error)) {
            logMessage("Restore", "Connect Error: " + configured);
        } else if (!connection.update(error)) {
            logMessage("Restore", "Update Error: " + configured + "-" + error);
        }
    }
    if (!notesFile.empty() &&
        (!m_choices.alwaysPrompt || m_host.ask("Merge Aggregated Notes?", "Confirmation", wxYES_NO) == wxYES))
        merge(true, configured, notesFile);
    if (!filtersFile.empty() &&
        (!m_choices.alwaysPrompt || m_host.ask("Merge Aggregated Filters?", "Confirmation", wxYES_NO) == wxYES) &&
        !merge(false, configured, filtersFile))
        m_host.report("Error Merging Filters\n");
    return true;
}

namespace {

// A private file of the temporary folder, removed with this object. It is
// noted while it exists: a run that is killed leaves it to the next restore
// or start.
struct ScratchFile
{
    ScratchFile()
    {
        std::string pattern = utf8(vlxTempDir()) + "/_VL3_RESTORE_SCRIPT-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            close(fd);
            path = wxString::FromUTF8(pattern);
            wxString error;
            if (!noteScratchPath(path, error))
                logMessage("Restore", "The file " + path + " is not noted for a later clean-up: " + error);
        }
    }
    ~ScratchFile()
    {
        if (!path.empty() && wxRemoveFile(path))
            forgetScratchPath(path);
    }
    wxString path;
};

// The loaded temporary database (noted) takes the target's name (the
// existing one kept aside until then); a failing step calls abandon.
// asideLeft: the existing database is still kept aside (the next restore or
// start then finds it through the restore's note).
bool putInPlace(RestoreHost& host, const RestoreTarget& target, Leftover& noted, bool exists,
                const std::function<bool(const wxString&)>& abandon, bool& asideLeft);

// What the next restore or start does with a database kept aside.
wxString nameBackLater()
{
    return "the next restore or the next start of Vantrel gives it its name back, or, when another database has "
           "taken that name meanwhile, keeps both and says where it is";
}

// Random hexadecimal digits, two per byte.
wxString randomHex(int bytes)
{
    std::random_device random;
    wxString out;
    for (int i = 0; i < bytes; ++i)
        out += wxString::Format("%02x", static_cast<unsigned>(random() & 0xff));
    return out;
}

std::function<DumpCheck(const wxString&)>& dumpCheck()
{
    static std::function<DumpCheck(const wxString&)> check;
    return check;
}

// The role psql loads a dump as. psql runs what the dump holds with the
// rights of the role it connects as, and the server's rights are the guard
// that holds whatever the dump check missed: the role has none beyond the
// temporary database it fills (no superuser, no CREATEROLE, CREATEDB,
// REPLICATION or BYPASSRLS, a member of no role), so a COPY ... TO PROGRAM, a
// server file read, a role or a C function made by the dump is refused by the
// server. The connecting role makes the role for the load with a random name
// and password (the password handed to psql in a file of the user's alone,
// and to the server only as its SCRAM secret), gives it the temporary
// database's public schema, and after the load gives everything in the
// database back to itself and drops the role. The role is noted with the
// database (RestoreLeftovers.h): a run cut short leaves it to the next
// restore or start, which ends its sessions and drops it.
//
// What a loaded database may hold is what this program's databases hold:
// tables, their columns of the server's own types, indexes, sequences,
// primary keys and unique constraints, comments and rows. Anything else the
// dump made is named here and the database is refused: every object of the
// catalogs that hold code, types, access rules and definitions (functions,
// operators, triggers, rules, policies, types and domains, statistics
// objects, collations, casts, text search objects, extensions but plpgsql,
// schemas, large objects, default privileges, ...: anything of those made
// after the server's own, whose numbers start at 16384), relations other
// than tables, indexes and sequences, row security on a table, checks,
// foreign keys and exclusion constraints, a constraint not validated,
// inheritance, and defaults and index expressions that call a function
// which is not immutable (nextval but), since each would run as whoever
// later writes or reads the tables or make the program's own writes fail.
// The first one found, as a text. The names are read with the search path
// pg_catalog alone, so that no operator or function of the loaded database
// takes part in the read.
wxString foreignObjects(int serverVersion)
{
    // Statistics objects have held expressions since PostgreSQL 14.
    const wxString statisticExpressions =
        serverVersion >= 140000 ? "UNION ALL SELECT stxexprs::text FROM pg_statistic_ext WHERE stxexprs IS NOT NULL "
                                : "";
    return "SELECT what FROM ("
    "SELECT 'a call of ' || f.oid::regprocedure::text AS what FROM (SELECT adbin::text AS tree FROM pg_attrdef "
    "UNION ALL SELECT conbin::text FROM pg_constraint WHERE conbin IS NOT NULL "
    "UNION ALL SELECT typdefaultbin::text FROM pg_type WHERE typdefaultbin IS NOT NULL "
    + statisticExpressions +
    "UNION ALL SELECT indexprs::text FROM pg_index WHERE indexprs IS NOT NULL "
    "UNION ALL SELECT indpred::text FROM pg_index WHERE indpred IS NOT NULL) e "
    "CROSS JOIN LATERAL regexp_matches(e.tree, ':(?:op)?funcid (\\d+)', 'g') AS m JOIN pg_proc f ON f.oid = "
    "m[1]::oid WHERE f.provolatile <> 'i' AND f.oid <> 'pg_catalog.nextval(regclass)'::regprocedure "
    "UNION ALL SELECT 'the ' || pg_describe_object(o.classid, o.objid, 0) FROM ("
    "SELECT 'pg_proc'::regclass AS classid, oid AS objid FROM pg_proc WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_trigger'::regclass, oid FROM pg_trigger WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_rewrite'::regclass, oid FROM pg_rewrite WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_policy'::regclass, oid FROM pg_policy "
    "UNION ALL SELECT 'pg_operator'::regclass, oid FROM pg_operator WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_opclass'::regclass, oid FROM pg_opclass WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_opfamily'::regclass, oid FROM pg_opfamily WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_am'::regclass, oid FROM pg_am WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_cast'::regclass, oid FROM pg_cast WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_transform'::regclass, oid FROM pg_transform "
    "UNION ALL SELECT 'pg_collation'::regclass, oid FROM pg_collation WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_conversion'::regclass, oid FROM pg_conversion WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_language'::regclass, oid FROM pg_language WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_extension'::regclass, oid FROM pg_extension WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_ts_config'::regclass, oid FROM pg_ts_config WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_ts_dict'::regclass, oid FROM pg_ts_dict WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_ts_parser'::regclass, oid FROM pg_ts_parser WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_ts_template'::regclass, oid FROM pg_ts_template WHERE oid >= 16384 "
    "UNION ALL SELECT 'pg_statistic_ext'::regclass, oid FROM pg_statistic_ext "
    "UNION ALL SELECT 'pg_event_trigger'::regclass, oid FROM pg_event_trigger "
    "UNION ALL SELECT 'pg_foreign_data_wrapper'::regclass, oid FROM pg_foreign_data_wrapper "
    "UNION ALL SELECT 'pg_foreign_server'::regclass, oid FROM pg_foreign_server "
    "UNION ALL SELECT 'pg_user_mapping'::regclass, umid FROM pg_user_mappings "
    "UNION ALL SELECT 'pg_publication'::regclass, oid FROM pg_publication "
    "UNION ALL SELECT 'pg_largeobject'::regclass, oid FROM pg_largeobject_metadata "
    "UNION ALL SELECT 'pg_default_acl'::regclass, oid FROM pg_default_acl "
    "UNION ALL SELECT 'pg_namespace'::regclass, oid FROM pg_namespace WHERE oid >= 16384 AND nspname !~ "
    "'^pg_(toast_)?temp_[0-9]+$' "
    // Types but the row types of tables and sequences and their arrays.
    "UNION ALL SELECT 'pg_type'::regclass, t.oid FROM pg_type t LEFT JOIN pg_type e ON e.oid = t.typelem AND "
    "t.typcategory = 'A' WHERE t.oid >= 16384 AND NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.oid IN (t.typrelid, "
    "e.typrelid) AND c.relkind IN ('r', 'S')) "
    "UNION ALL SELECT 'pg_class'::regclass, oid FROM pg_class WHERE oid >= 16384 AND relkind NOT IN ('r', 'i', "
    "'S', 't') "
    "UNION ALL SELECT 'pg_constraint'::regclass, oid FROM pg_constraint WHERE oid >= 16384 AND (contype NOT IN "
    "('p', 'u') OR NOT convalidated)) o "
    "UNION ALL SELECT 'row security on the table ' || oid::regclass::text FROM pg_class WHERE relrowsecurity OR "
    "relforcerowsecurity "
    "UNION ALL SELECT 'the table ' || inhrelid::regclass::text || ' inheriting from ' || inhparent::regclass::text "
    "FROM pg_inherits"
    ") found LIMIT 1;";
}

class LoadRole
{
public:
    explicit LoadRole(const RestoreTarget& target) : m_target(target) {}
    ~LoadRole()
    {
        drop();
        if (!m_folder.empty() && wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE))
            forgetScratchPath(m_folder);
    }

    // The role to make for the load (name()). False with one sentence of
    // why none can be had: only a superuser or a role that may create roles
    // can make one. The connecting role never loads a dump itself: whatever
    // it may do outside the database it fills (set its own password and
    // settings, rename or drop its other databases, create new ones) a dump
    // would do with it.
    bool choose(wxString& why)
    {
        PostgresConnection connection;
        wxString error;
        if (!maintenance(connection, m_target, error)) {
            why = "its server could not be reached: " + error;
            return false;
        }
        SmartPointer<ResultSet> rs = connection.execute(
            "SELECT r.rolsuper, r.rolcreaterole FROM pg_catalog.pg_roles r WHERE r.rolname = "
            "pg_catalog.current_user();",
            error);
        if (rs.isNull() || !rs->next()) {
            why = "the rights of the role " + shown(m_target.user) + " could not be read: " + error;
            return false;
        }
        m_superuser = rs->getString(0) == "t";
        if (!m_superuser && rs->getString(1) != "t") {
            why = "a dump is loaded only by a role made for the load, without rights beyond the database it fills, "
                  "and the role " + shown(m_target.user) + " may not create one: restore as a role with the "
                  "CREATEROLE right or as a superuser; nothing of the dump was run.";
            return false;
        }
        m_name = "vl_load_" + randomHex(8);
        m_password = randomHex(16);
        return true;
    }

    // The name of the role made for the load.
    const wxString& name() const { return m_name; }

    // Makes the role, with the mark (RestoreLeftovers.h), and the file that
    // holds its password. False with why.
    bool create(const wxString& mark, wxString& why)
    {
        PostgresConnection connection;
        wxString error;
        if (!maintenance(connection, m_target, error)) {
            why = "its server could not be reached: " + error;
            return false;
        }
        const wxString secret = connection.scramSecret(m_password, m_name, error);
        const wxString role = PostgresConnection::quoteIdentifier(m_name);
        if (secret.empty()) {
            why = "the password of the role to load the dump as could not be made: " + error;
            return false;
        }
        if (!statement(connection,
                       "CREATE ROLE " + role +
                           " LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS PASSWORD " +
                           PostgresConnection::quoteLiteral(secret) + ";",
                       error)) {
            why = "the role to load the dump as could not be made: " + error;
            return false;
        }
        m_exists = true;
        // A role that may create roles but is no superuser may give a
        // database to one it is a member of.
        if (!statement(connection, "COMMENT ON ROLE " + role + " IS " + PostgresConnection::quoteLiteral(mark) + ";",
                       error) ||
            (!m_superuser && !statement(connection, "GRANT " + role + " TO CURRENT_USER;", error))) {
            why = "the role to load the dump as could not be made: " + error;
            return false;
        }
        std::string pattern = utf8(vlxTempDir()) + "/_VL3_TEMP_BACKUP-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            why = "the folder of the load's password file could not be made: " + wxString::FromUTF8(strerror(errno));
            return false;
        }
        m_folder = wxString::FromUTF8(pattern);
        if (!noteScratchPath(m_folder, error))
            logMessage("Restore", "The folder " + m_folder + " is not noted for a later clean-up: " + error);
        m_file = m_folder + "/pgpass";
        const std::string line = "*:*:*:" + utf8(m_name) + ":" + utf8(m_password) + "\n";
        const int fd = open(m_file.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const bool written = fd >= 0 && write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        if (fd >= 0 && close(fd) != 0) {
            why = "the load's password file could not be written: " + wxString::FromUTF8(strerror(errno));
            return false;
        }
        if (!written) {
            why = "the load's password file could not be written: " + wxString::FromUTF8(strerror(errno));
            return false;
        }
        return true;
    }

    // Gives the temporary database's public schema to the role (so that it
    // may make its tables there, and write the comment and grants on the
    // schema an older pg_dump writes), and checks that the server lets the
    // role log in to the database. The database itself stays the connecting
    // role's. False with why.
    bool give(const wxString& database, wxString& why)
    {
        PostgresConnection connection;
        wxString error;
        if (!connection.connect(database, m_target.server, m_target.port, m_target.user, m_target.password, error) ||
            !statement(connection, "ALTER SCHEMA public OWNER TO " + PostgresConnection::quoteIdentifier(m_name) + ";",
                       error)) {
            why = "the temporary database could not be given to the role the dump is loaded as: " + error;
            return false;
        }
        PostgresConnection probe;
        if (!probe.connect(database, m_target.server, m_target.port, m_name, m_password, error)) {
            why = "the server does not let the role made to load the dump log in by password over this connection "
                  "(a dump is loaded only by a role without rights beyond the database it fills): its pg_hba.conf "
                  "needs a rule that accepts a password for other roles there, such as \"local all all "
                  "scram-sha-256\" after the lines for your own role, or \"host all all 127.0.0.1/32 "
                  "scram-sha-256\" for a connection to localhost; nothing of the dump was run. The server said: " +
                  error;
            return false;
        }
        return true;
    }

    // The psql run of the load, as the role.
    ToolRun psql(const wxString& program, const wxString& database, const wxString& dump, const wxString& key) const
    {
        RestoreTarget loader = m_target;
        loader.user = m_name;
        loader.password.clear();
        ToolRun run = psqlRun(program, loader, database, dump, key);
        run.passFile = m_file;
        return run;
    }

    // Once loaded, the database holds nothing but what this program's
    // databases hold (foreignObjects): then it and everything in it are given
    // to the connecting role, every right the dump granted to PUBLIC or
    // another role is taken away (each added to reset), and the role is
    // dropped. False with why.
    bool handBack(const wxString& database, std::vector<wxString>& reset, wxString& why)
    {
        PostgresConnection connection;
        wxString error;
        if (!connection.connect(database, m_target.server, m_target.port, m_target.user, m_target.password, error) ||
            !statement(connection, "SET search_path = pg_catalog;", error)) {
            why = "the loaded database could not be read: " + error;
            return false;
        }
        SmartPointer<ResultSet> found = connection.execute(foreignObjects(connection.version()), error);
        if (found.isNull()) {
            why = "the loaded database could not be read: " + error;
            return false;
        }
        if (found->next()) {
            why = "the loaded database holds " + found->getString(0) +
                  ", which no dump of this program's databases holds";
            return false;
        }
        const wxString role = PostgresConnection::quoteIdentifier(m_name);
        // The public schema goes back to the owner a new database gives it.
        if (!statement(connection,
                       "REASSIGN OWNED BY " + role + " TO CURRENT_USER; DROP OWNED BY " + role + "; " +
                           (connection.version() >= 140000 ? "ALTER SCHEMA public OWNER TO pg_database_owner;"
                                                                    : ""),
                       error) ||
            !connection.ownerOnlyRights(reset, error)) {
            why = "the loaded database could not be given to " + shown(m_target.user) + ": " + error;
            return false;
        }
        connection.disconnect();
        if (!drop(&error)) {
            why = "the role " + m_name + " the dump was loaded as could not be dropped: " + error;
            return false;
        }
        return true;
    }

    // Ends the sessions of the role and of the temporary database (a load
    // that was stopped, or whose psql is gone, may leave its server session
    // running); false with the reason.
    bool endLoad(const wxString& database, wxString& why)
    {
        PostgresConnection connection;
        return maintenance(connection, m_target, why) && endSessions(connection, database, m_name, why);
    }

    // Drops the role made for the load (its database is gone or no longer
    // its own); true when there is none left.
    bool drop(wxString* why = nullptr)
    {
        if (!m_exists)
            return true;
        PostgresConnection connection;
        wxString error;
        if (maintenance(connection, m_target, error) &&
            statement(connection, "DROP ROLE IF EXISTS " + PostgresConnection::quoteIdentifier(m_name) + ";", error))
            m_exists = false;
        else if (why)
            *why = error;
        else
            logMessage("Restore", "The role " + m_name + " the dump was loaded as could not be dropped: " + error +
                                      "; the next restore or the next start of Vantrel drops it.");
        return !m_exists;
    }

private:
    const RestoreTarget& m_target;
    wxString m_name, m_password, m_folder, m_file;
    bool m_superuser = false;
    bool m_exists = false;
};

} // namespace

void setDumpCheckForTests(std::function<DumpCheck(const wxString&)> check)
{
    dumpCheck() = std::move(check);
}

bool loadIntoPlace(RestoreHost& host, const RestoreTarget& target, const wxString& dump, bool exists, bool plain,
                   wxString* why)
{
    // Every failure says why, for the run's last words.
    wxString unasked;
    wxString& reason = why ? *why : unasked;
    reason.clear();
    const DatabaseChoice lookup = choiceOf(target);
    const wxString createdb = host.toolPath("createdb", lookup);
    const wxString psql = host.toolPath("psql", lookup);

    // An archive of pg_restore is read as the SQL it stands for, so that
    // one check and one loader serve both kinds of dump.
    std::optional<ScratchFile> scratch;
    wxString sql = dump;
    if (!plain) {
        const ScratchFile& script = scratch.emplace();
        if (script.path.empty()) {
            reason = "the temporary script file could not be created: " + wxString::FromUTF8(strerror(errno));
            host.report("Error: " + reason + "\n");
            return false;
        }
        host.report(" Reading...");
        if (!reportedRun(host, pgRestoreScriptRun(host.toolPath("pg_restore", lookup), dump, script.path),
                         &reason)) {
            reason = "pg_restore could not read the dump: " + reason;
            return false;
        }
        sql = script.path;
    }
    // Nothing runs unless the dump holds only one database's own tables. Its
    // owner statements name the roles of the server it was dumped on, which
    // this one may lack: left out, the tables belong to the role that loads
    // them, and then to the user the configuration connects as. Its own \restrict
    // and \unrestrict lines are left out too: their key is in the file.
    const DumpCheck check = dumpCheck() ? dumpCheck()(sql) : checkDumpFileForLoad(sql);
    if (!check.accepted) {
        reason = "the dump was refused: it holds " + check.reason +
                 ". A restore loads only the tables of one database as this program's backup dumps them; nothing of "
                 "it was run.";
        host.report("Error: " + reason + "\n");
        logMessage("Restore", "Error: " + reason);
        return false;
    }
    // psql refuses every command of its own from the first line of the dump
    // on, and only a key that no archive can know ends that.
    wxString restrictKey;
    if (psqlHasRestrict(psql)) {
        std::random_device random;
        restrictKey = wxString::Format("vl%08x%08x%08x%08x", random(), random(), random(), random());
    }

    // Who loads it: a role without rights beyond the database it fills.
    LoadRole loader(target);
    if (!loader.choose(reason)) {
        host.report("Error: " + reason + "\n");
        logMessage("Restore", "Error: " + reason);
        return false;
    }

    // A new database under a name of this run's own; the existing one is
    // not touched until the new one is known good.
    const wxString temporary = wxString::Format("vl_restore_%ld_%lld", static_cast<long>(getpid()),
                                                static_cast<long long>(time(nullptr)) * 1000 + rand() % 1000);
    RestoreTarget loading = target;
    loading.database = temporary;
    // Noted before it exists, with the mark it is made with and the role
    // that loads it: a run cut short leaves them to the next restore or start
    // (RestoreLeftovers.h), which drops them.
    Leftover noted;
    noted.temporary = temporary;
    noted.target = target.database;
    noted.server = target.server;
    noted.port = target.port;
    noted.user = target.user;
    noted.mark = randomHex(16);
    noted.role = loader.name();
    const wxString mark = restoreMark(noted.mark);
    wxString noteError;
    if (!noteLeftover(noted, noteError))
        logMessage("Restore", "The database " + temporary + " is not noted for a later clean-up: " + noteError);
    bool asideLeft = false;
    wxString toolError;
    bool ok = loader.create(mark, toolError);
    if (ok) {
        host.report(" Create...");
        ok = reportedRun(host, createdbRun(createdb, target, temporary, mark), &toolError);
        if (!ok)
            toolError = "createdb failed: " + toolError;
    }
    if (ok && !(ok = loader.give(temporary, toolError)))
        host.report("Error: " + toolError + "\n");
    if (ok) {
        host.setSizeRecord(&loading);
        host.report(" Extracting...");
        ok = reportedRun(host, loader.psql(psql, temporary, sql, restrictKey), &toolError);
        if (!ok)
            toolError = host.stopRequested() ? wxString("the restore was canceled while psql loaded it")
                                             : "psql failed to load it: " + toolError;
        host.setSizeRecord(nullptr);
    }
    std::vector<wxString> reset;
    if (ok && !(ok = loader.handBack(temporary, reset, toolError)))
        host.report("Error: " + toolError + "\n");
    if (ok && !reset.empty()) {
        wxString rights;
        for (const wxString& right : reset)
            rights += "\n- " + right;
        const wxString text = "The restored database no longer grants what its dump granted beyond a new "
                              "database's rights:" + rights;
        host.report(text + "\n");
        logMessage("Restore", text);
    }
    auto abandon = [&](const wxString& why) {
        reason = why;
        wxString dropError;
        // A psql that was ended, or that is gone, may leave its server
        // session running as the load role, holding the database open.
        if (!loader.endLoad(temporary, dropError))
            logMessage("Restore", "The sessions of the load of " + temporary + " could not be ended: " + dropError);
        if (!dropDatabase(target, temporary, dropError)) {
            const wxString left = "Error: the half-loaded database " + temporary + " is left on the server " +
                                  target.server + ":" + wxString::Format("%d", target.port) +
                                  " and can be dropped: " + dropError +
                                  "\nThe next restore or the next start of Vantrel drops it.";
            host.report(left + "\n");
            logMessage("Restore", left);
        } else if (!loader.drop(&dropError)) {
            const wxString left = "Error: the role " + loader.name() +
                                  " the dump was loaded as is left on the server " + target.server + ":" +
                                  wxString::Format("%d", target.port) + ": " + dropError +
                                  "\nThe next restore or the next start of Vantrel drops it.";
            host.report(left + "\n");
            logMessage("Restore", left);
        } else if (!asideLeft) {
            forgetLeftover(temporary);
        }
        host.report("Error: " + why + "\n");
        logMessage("Restore", "Error: " + why);
        return false;
    };
    if (!ok)
        return abandon(toolError + "; " + (exists ? "the existing database " + target.database + " was not changed."
                                                  : target.database + " was not created."));
    try {
        if (!putInPlace(host, target, noted, exists, abandon, asideLeft))
            return false;
        // The database in place keeps no mark of the restore.
        wxString error;
        PostgresConnection connection;
        if (!maintenance(connection, target, error) ||
            !statement(connection,
                       "COMMENT ON DATABASE " + PostgresConnection::quoteIdentifier(target.database) + " IS NULL;",
                       error))
            logMessage("Restore", "The mark of the restore stays on the database " + target.database + ": " + error);
        if (!asideLeft)
            forgetLeftover(temporary);
        return true;
    } catch (const std::exception& lost) {
        // Where the renames got to is not known: the note stays for the
        // next restore or start to look.
        asideLeft = exists;
        return abandon(wxString::FromUTF8(lost.what()) + "; " +
                       (exists ? "the existing database " + target.database + " may be kept as " + temporary +
                                     kAsideSuffix + " if it is not there; " + nameBackLater() + "."
                               : target.database + " was not created."));
    }
}

namespace {

bool putInPlace(RestoreHost& host, const RestoreTarget& target, Leftover& noted, bool exists,
                const std::function<bool(const wxString&)>& abandon, bool& asideLeft)
{
    const wxString& temporary = noted.temporary;
    wxString error;
    PostgresConnection connection;
    if (!maintenance(connection, target, error))
        return abandon("Connect Error " + error);
    if (!exists) {
        if (!renameDatabase(connection, temporary, target.database, error))
            return abandon(target.database + " could not be created: " + error);
        return true;
    }
    // The note learns the new database's number before the old one goes
    // aside: a run cut short from here on leaves the one put aside to be
    // dropped only when the database under the target's name is this one
    // (the number stays with it through the rename), never when the name was
    // given to another database meanwhile.
    std::map<wxString, unsigned long> numbers;
    if (!databaseNumbers(connection, {temporary}, numbers, error) || !numbers.count(temporary))
        return abandon("the number of the database " + temporary + " could not be read" +
                       (error.empty() ? wxString() : ": " + error) + "; the existing database " + target.database +
                       " was not changed.");
    noted.oid = numbers[temporary];
    wxString noteError;
    if (!noteLeftover(noted, noteError))
        logMessage("Restore", "The database " + temporary + " is not noted for a later clean-up: " + noteError);
    // The old database goes aside, the new one takes its name, then the old
    // one is dropped; a failing step puts the old one back.
    const int configured = DatabaseOptions::indexFromPostgresName(target.database);
    if (configured >= 0)
        ConnectionManager::inst()->DisconnectAll(DatabaseOptions::name(configured));
    const wxString aside = temporary + kAsideSuffix;
    if (!renameDatabase(connection, target.database, aside, error)) {
        host.report("\nError: This database can not be destroyed.\n" + error + "\n");
        return abandon("the existing database " + target.database + " was not changed.");
    }
    if (!renameDatabase(connection, temporary, target.database, error)) {
        wxString back;
        if (!renameDatabase(connection, aside, target.database, back)) {
            asideLeft = true;
            return abandon("the new database could not take the name " + target.database + ": " + error +
                           "; the existing one is kept as " + aside + ", and " + nameBackLater() + ".");
        }
        return abandon("the existing database " + target.database + " was not changed: " + error);
    }
    if (!statement(connection, "DROP DATABASE " + PostgresConnection::quoteIdentifier(aside) + ";", error)) {
        asideLeft = true;
        host.report("Error: the replaced database was kept as " + aside + ": " + error +
                    "; the next restore or the next start of Vantrel drops it.\n");
    }
    return true;
}

} // namespace

} // namespace Backup
