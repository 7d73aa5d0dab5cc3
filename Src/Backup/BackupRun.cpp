#include "Backup/BackupRun.h"

#include "Backup/BackupArchive.h"
#include "Backup/BackupTables.h"
#include "Backup/BackupToc.h"
#include "Database/ConnectionValue.h"
#include "Database/PostgresConnection.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Platform.h"
#include "Foundation/ProcessRun.h"

#include <wx/filefn.h>
#include <wx/utils.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <libpq-fe.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Backup {

namespace {

const char* const kSource = "BackupRestore";
const char* const kRule = "-------------------\n";

std::string utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

bool containsNoCase(const wxString& text, const char* word)
{
    return text.Lower().Find(wxString(word).Lower()) != wxNOT_FOUND;
}

} // namespace

// ---------------------------------------------------------------------------
// Tools

ToolRun dumpRun(const wxString& pgDump, const wxString& dumpFile, const wxString& server, int port,
                const wxString& user, const wxString& password, const wxString& database)
{
    ToolRun run;
    // pg_dump writes its literals, and the dump's "SET standard_conforming_strings",
    // as its session has the setting; the session asks for it on, whatever
    // the server's or the database's default, since a restore loads only
    // dumps written that way.
    run.argv = {pgDump, "-E", "SQL_ASCII", "-f", dumpFile, "-F", "p", "-h", server, "-p", wxString::Format("%d", port),
                "-U", user, "-w", "-d",
                "dbname=" + vlpgConnectionValue(database) + vlpgSessionSettings()};
    run.password = password;
    run.server = server;
    run.port = port;
    run.user = user;
    run.database = database;
    return run;
}

wxString commandText(const std::vector<wxString>& argv)
{
    wxString out;
    for (const wxString& arg : argv) {
        if (!out.empty())
            out += " ";
        bool plain = !arg.empty();
        for (wxUniChar c : arg)
            if (!(wxIsalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '='))
                plain = false;
        out += plain ? arg : "\"" + arg + "\"";
    }
    return out;
}

ToolOutcome runTool(const ToolRun& run, const std::function<void()>& idle, const std::function<bool()>& stop)
{
    ToolOutcome outcome;
    const wxString command = commandText(run.argv);
    if (run.argv.empty() || run.argv[0].empty() || !wxFileName::FileExists(run.argv[0])) {
        wxString text = wxString::Format("Unable to execute %s.  Reason: %s", command,
                                         run.argv.empty() || run.argv[0].empty() ? wxString("no program found")
                                                                                 : wxString("no such file"));
        logMessage(kSource, text);
        outcome.errorText = text + "\n";
        return outcome;
    }
    ProcessRun::Spec spec;
    for (const wxString& arg : run.argv)
        spec.argv.push_back(utf8(arg));
    // A client encoding of the user's environment would make psql read the
    // head of a dump in it, before the dump's own SET, where the dump check
    // reads the server's.
    spec.removeEnv = {"PGPASSWORD", "PGCLIENTENCODING"};
    // A password file names the only password the tool is to use.
    if (!run.password.empty() && run.passFile.empty())
        spec.addEnv = {"PGPASSWORD=" + utf8(run.password)};
    if (!run.passFile.empty()) {
        spec.removeEnv.push_back("PGPASSFILE");
        spec.addEnv.push_back("PGPASSFILE=" + utf8(run.passFile));
    }
    spec.idle = idle;
    spec.stop = stop;
    ProcessRun::Result result = ProcessRun::run(spec);
    if (!result.started) {
        wxString text = wxString::Format("Unable to execute %s.  Reason: %s", command, "it could not be started");
        logMessage(kSource, text);
        outcome.errorText = text + "\n";
        return outcome;
    }
    for (const std::string& line : ProcessRun::lines(result.errorOutput))
        outcome.errorText += vlxDecodeText(line.data(), line.size()) + "\n";
    outcome.stopped = result.stopped;
    if (result.stopped)
        outcome.errorText += wxString::Format("%s was ended: the run was canceled\n", commandText({run.argv[0]}));
    else if (result.exitCode != 0 && outcome.errorText.empty())
        outcome.errorText = wxString::Format("%s ended with exit code %d\n", command, result.exitCode);
    outcome.result = result.exitCode == 0 && outcome.errorText.empty() ? kToolSuccess : kToolFailure;
    return outcome;
}

bool needsPassword(const wxString& server, int port, const wxString& user, const wxString& database)
{
    std::string host = utf8(server), portText = std::to_string(port), login = utf8(user), db = utf8(database);
    const char* keys[] = {"host", "port", "user", "dbname", "connect_timeout", "client_encoding", "options", nullptr};
    const char* values[] = {host.c_str(),  portText.c_str(), login.c_str(), db.c_str(), "10", "SQL_ASCII",
                            "-c standard_conforming_strings=on", nullptr};
    PGconn* connection = PQconnectdbParams(keys, values, 0);
    bool needs = connection && PQstatus(connection) != CONNECTION_OK && PQconnectionNeedsPassword(connection);
    PQfinish(connection);
    return needs;
}

std::string withoutPasswords(const std::string& settings)
{
    std::string out;
    out.reserve(settings.size());
    size_t start = 0;
    while (start < settings.size()) {
        size_t end = settings.find('\n', start);
        size_t next = end == std::string::npos ? settings.size() : end + 1;
        std::string line = settings.substr(start, next - start);
        size_t equals = line.find('=');
        if (equals != std::string::npos && line[0] != '[' && line[0] != ';' && line[0] != '#') {
            std::string key = line.substr(0, equals);
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
                key.pop_back();
            const std::string suffix = "password";
            std::string lower = key;
            for (char& c : lower)
                c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            if (lower.size() >= suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0) {
                std::string ending = line.back() == '\n' ? (line.size() > 1 && line[line.size() - 2] == '\r' ? "\r\n" : "\n") : "";
                line = line.substr(0, equals + 1) + ending;
            }
        }
        out += line;
        start = next;
    }
    return out;
}

wxString fileSizeText(long long bytes)
{
    if (bytes < 1048576)
        return wxString::Format("file size: %lldKB", bytes / 1024);
    if (bytes < 1073741824)
        return wxString::Format("file size: %.2fMB", static_cast<double>(bytes) / 1048576);
    return wxString::Format("file size: %.3fGB", static_cast<double>(bytes) / 1073741824);
}

wxString cantFindText(const wxString& path)
{
    return "Can't Find: " + vlxMessageEscape(path) +
           "\n\nThis file is normally contained in /usr/lib/postgresql/NN/bin (NN the server's major version; "
           "Debian package "
           "postgresql-client). If you are using a remote install of PostgreSQL, you will need to install "
           "PostgreSQL on your local computer or, if possible and compatible, find this application on the server.";
}

// ---------------------------------------------------------------------------
// The run

Run::Run(Host& host, Choices choices)
    : freeBytes(BackupArchive::freeBytesIn),
      segmentBytes(BackupArchive::kSegmentBytes), m_host(host), m_choices(std::move(choices))
{
}

Run::~Run()
{
    removeTempFolder();
}

bool Run::exe(const ToolRun& run)
{
    ToolOutcome outcome = m_host.runTool(run);
    if (outcome.result == kToolSuccess) {
        m_host.report("...Success.\n");
        return true;
    }
    logMessage("ThreadBackupRestore", "Restore Error: " + outcome.errorText);
    m_host.report(outcome.errorText);
    m_host.report("\n");
    return false;
}

bool Run::checkDiskSpace()
{
    m_host.report("Checking disk space needed for backup...");
    wxString destination = wxFileName(m_choices.archivePath).GetPath();
    if (destination.empty())
        destination = ".";
    const wxString temporary = vlxTempDir();
    const double destFree = static_cast<double>(freeBytes(destination));
    const double tempFree = static_cast<double>(freeBytes(temporary));
    logMessage("ThreadBackupRestore", wxString::Format("FREE SPACE Dest Volume: %.2fG\n", destFree / 1024 / 1024 / 1024));
    logMessage("ThreadBackupRestore", wxString::Format("FREE SPACE Temp Volume: %.2fG\n", tempFree / 1024 / 1024 / 1024));
    bool asked = false;
    if (m_choices.estimate > destFree) {
        m_host.report("WARNING\n");
        if (!m_host.askYesNo("Estimated backup size is greater than free space on selected volume. Do you want to "
                             "continue",
                             "File Size Warning"))
            return false;
        asked = true;
    }
    if (m_choices.largest > tempFree) {
        m_host.report("WARNING\n");
        return m_host.askYesNo("Estimated temporary space needed is greater than free space on your temporary volume. "
                               "You will need to free up some space on your system volume for the backup to complete "
                               "successfully. Do you want to continue",
                               "File Size Warning");
    }
    if (!asked)
        m_host.report("OK\n");
    return true;
}

bool Run::makeTempFolder()
{
    std::string pattern = utf8(vlxTempDir()) + "/_VL3_TEMP_BACKUP-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return false;
    m_temp = wxString::FromUTF8(pattern);
    for (const char* sub : {"Databases", "Optional", "Aggregated"})
        if (mkdir((pattern + "/" + sub).c_str(), 0700) != 0)
            return false;
    return true;
}

void Run::removeTempFolder()
{
    if (!m_temp.empty() && wxFileName::DirExists(m_temp))
        wxFileName::Rmdir(m_temp, wxPATH_RMDIR_RECURSIVE);
    m_temp.clear();
}

bool Run::backup()
{
    // Failures are reported in the status log, not by the toolkit's log.
    wxLogNull quiet;
    m_host.setFileInProgress(wxString());
    m_host.report("Starting Backup...\n");
    m_host.report("Creating temporary folder\n");
    bool failed = false;
    if (!makeTempFolder()) {
        m_host.report("Error: the temporary folder could not be created: " + wxString::FromUTF8(strerror(errno)) + "\n");
        removeTempFolder();
        failed = true;
    }

    // The archive goes to a temporary file beside its target; it replaces
    // the target only once it has been read back whole.
    const wxString target = m_choices.archivePath;
    wxFileName targetName(target);
    wxString partial;
    BackupArchive::Writer archive;
    archive.setSegmentBytes(segmentBytes);
    bool archiveOk = false;
    if (!failed) {
        std::string pattern = utf8(targetName.GetPathWithSep() + "." + targetName.GetFullName() + ".partial-XXXXXX");
        int fd = mkstemp(pattern.data());
        wxString error;
        if (fd < 0) {
            error = "Can't create a file in " + targetName.GetPath() + ": " + wxString::FromUTF8(strerror(errno));
        } else {
            close(fd);
            partial = wxString::FromUTF8(pattern);
            archiveOk = archive.open(partial, error);
        }
        if (!archiveOk) {
            m_host.report("Error: " + error + "\n");
            failed = true;
        }
    }
    auto add = [&](const wxString& source, const wxString& entry) {
        if (!archiveOk)
            return false;
        wxString error;
        if (archive.addFile(source, entry, error,
                            [&](const wxString& segment) { m_host.report("Writing Segment:" + segment + "\n"); }))
            return true;
        m_host.report("Error: " + error + "\n");
        archiveOk = false;
        failed = true;
        return false;
    };

    std::string toc = utf8(BackupToc::openingLine(m_choices.postgresVersion));

    if (m_choices.backupDatabases && archiveOk) {
        m_host.report(kRule);
        m_host.report("Databases\n");
        m_host.report(kRule);
        for (const DatabaseChoice& db : m_choices.databases) {
            if (m_host.stopRequested() || !archiveOk)
                break;
            const wxString entry = wxString::Format("DB%d.backup", db.index);
            const wxString dumpFile = m_temp + "/Databases/" + entry;
            const wxString pgDump = m_host.toolPath("pg_dump", db);
            m_host.report("Database:" + db.name + "...");
            m_host.setFileInProgress(dumpFile);
            bool dumped = exe(dumpRun(pgDump, dumpFile, db.server, db.port, db.user, db.password, db.database));
            m_host.setFileInProgress(wxString());
            if (!dumped) {
                failed = true;
                if (wxFileName::FileExists(dumpFile))
                    wxRemoveFile(dumpFile);
                continue;
            }
            BackupToc::Database element;
            element.fileName = "Databases/" + entry;
            element.localName = db.name;
            element.name = db.database;
            element.user = db.user;
            element.server = db.server;
            element.port = db.port;
            toc += utf8(BackupToc::databaseElement(element));
            add(dumpFile, "Databases/" + entry);
            wxRemoveFile(dumpFile);
        }
        m_host.setFileInProgress(wxString());
        m_host.clearSizeDisplay();
    }

    bool notes = false, filters = false;
    if (archiveOk) {
        m_host.report(kRule);
        m_host.report("Optional Files\n");
        m_host.report(kRule);
    }
    const std::vector<BackupTables::FileEntry>& rows = BackupTables::files();
    for (int row : m_choices.optionalRows) {
        if (row < 0 || row >= static_cast<int>(rows.size()))
            continue;
        if (row == BackupTables::kNotesRow)
            notes = true;
        if (row == BackupTables::kFiltersRow)
            filters = true;
        if (rows[row].generated || m_host.stopRequested() || !archiveOk)
            continue;
        for (const wxString& name : BackupTables::splitNames(rows[row].files)) {
            m_host.report("File:" + name + "\n");
            const wxString fileName = wxFileName(name).GetFullName();
            const wxString source = m_choices.configFolder + "/" + name;
            std::string bytes;
            if (!wxFileName::FileExists(source) || !vlxReadFileBytes(source, bytes)) {
                logMessage("Backup", "Warning: " + source + " can't be opened for backup. (This file may not exist.)");
                continue;
            }
            if (!archiveOk)
                continue;
            bool added = false;
            if (fileName == "Vantrel.cfg") {
                wxString error;
                added = archive.addBytes(withoutPasswords(bytes), "Optional/" + fileName, error);
                if (!added) {
                    m_host.report("Error: " + error + "\n");
                    archiveOk = false;
                    failed = true;
                }
            } else {
                added = add(source, "Optional/" + fileName);
            }
            // The table of contents lists what the archive holds.
            if (added)
                toc += utf8(BackupToc::fileElement("Optional/" + fileName));
        }
    }

    struct Export
    {
        bool chosen;
        const char* start;
        const char* entry;
        bool (Host::*run)(const std::vector<DatabaseChoice>&, const wxString&);
    };
    for (const Export& e : {Export{notes, "Notes Aggregation Started...", "vlnotes.xml", &Host::exportNotes},
                            Export{filters, "Filter Aggregation Started...", "vlfilters.xml", &Host::exportFilters}}) {
        if (!e.chosen || !archiveOk)
            continue;
        m_host.report(e.start);
        const wxString file = m_temp + "/Aggregated/" + e.entry;
        bool exported = false;
        try {
            exported = (m_host.*e.run)(m_choices.databases, file);
        } catch (const std::exception& lost) {
            m_host.report(wxString("Error: ") + wxString::FromUTF8(lost.what()) + "\n");
        }
        if (!exported) {
            // A backup without what was chosen does not replace the
            // earlier archive.
            m_host.report("Error\n");
            failed = true;
        } else if (add(file, wxString("Aggregated/") + e.entry)) {
            toc += utf8(BackupToc::fileElement(wxString("Aggregated/") + e.entry));
            m_host.report("OK\n");
        }
        m_host.report(kRule);
    }
    toc += utf8(BackupToc::closingTag());
    if (archiveOk) {
        wxString error;
        if (!archive.addBytes(toc, "TOC.xml", error)) {
            m_host.report("Error: " + error + "\n");
            archiveOk = false;
            failed = true;
        }
    }

    bool kept = false;
    if (!partial.empty()) {
        wxString error;
        if (archiveOk && !archive.close(error)) {
            m_host.report("Error: " + error + "\n");
            archiveOk = false;
        }
        if (archiveOk) {
            m_host.report("Verifying archive...");
            if (BackupArchive::verify(partial, error, segmentBytes)) {
                m_host.report("OK\n");
            } else {
                m_host.report("Error\n" + error + "\n");
                archiveOk = false;
            }
        }
        if (archiveOk && !failed) {
            if (wxRenameFile(partial, target, true)) {
                kept = true;
                partial.clear();
            } else {
                m_host.report("Error: the archive could not be moved to " + target + ": " +
                              wxString::FromUTF8(strerror(errno)) + "\n");
            }
        } else if (archiveOk) {
            m_host.report("Error: " + target + " was not written, since not everything chosen could be backed up.\n");
        }
        if (!partial.empty())
            wxRemoveFile(partial);
    }

    m_host.report("Remove Temp Files...");
    m_host.report("OK\n");
    m_host.report("Remove Temp Folders\n");
    for (const char* sub : {"Databases", "Optional", "Aggregated"}) {
        m_host.report(wxString("Temp ") + sub + " Files...");
        bool ok = m_temp.empty() || wxFileName::Rmdir(m_temp + "/" + sub, wxPATH_RMDIR_RECURSIVE);
        m_host.report(ok ? "OK\n" : "Error\n");
    }
    bool ok = m_temp.empty() || wxFileName::Rmdir(m_temp, wxPATH_RMDIR_RECURSIVE);
    m_temp.clear();
    m_host.report(ok ? "OK\n" : "Error\n");
    m_host.report(kRule);

    if (m_host.stopRequested()) {
        m_host.report("Backup Canceled.\n");
        m_host.enableCancel();
        return kept;
    }
    const wxString log = m_host.statusLogText();
    if (containsNoCase(log, "Error") || containsNoCase(log, "FATAL") || containsNoCase(log, "aborting"))
        m_host.report("Errors were detected during backup.");
    else
        m_host.report("Backup Complete.\n");
    return kept;
}

} // namespace Backup
