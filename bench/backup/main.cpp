// Backup figures: one database of the server that the PG* environment
// variables name (for example one kept by "bench_import FOLDER --repeat N
// --keep NAME") dumped with the real pg_dump, its dump written into a zip
// archive and the archive checked as the backup checks it; then the whole
// backup run over the same database. Prints the dump's seconds and size, the
// archive's size, and the write and verify rates in MB of dump per second
// (the aim: 50 MB/s or more of dump on one core for each). Then the restore
// of that archive into a new database: the extraction rate and the load
// seconds, against createdb and psql alone on the same dump (the aim: within
// 1.3 times their time).
//
//   bench_backup DATABASE

#include "../BenchServer.h"
#include "Backup/BackupArchive.h"
#include "Backup/BackupRun.h"
#include "Backup/BackupToc.h"
#include "Backup/RestoreRun.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Options.h"
#include "RecordingRestoreHost.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

typedef std::chrono::steady_clock Clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

wxString env(const char* name, const char* fallback)
{
    const char* value = getenv(name);
    return wxString::FromUTF8(value && *value ? value : fallback);
}

long long fileBytes(const wxString& path)
{
    wxULongLong size = wxFileName::GetSize(path);
    return size == wxInvalidSize ? 0 : static_cast<long long>(size.GetValue());
}

class QuietHost : public Backup::Host
{
public:
    void report(const wxString& text) override { log += text; }
    bool stopRequested() override { return false; }
    Backup::ToolOutcome runTool(const Backup::ToolRun& run) override { return Backup::runTool(run); }
    wxString toolPath(const wxString& tool, const Backup::DatabaseChoice&) override
    {
        return PostgresConnection::getBinPath(SmartPointer<Connection>(), tool);
    }
    void setFileInProgress(const wxString&) override {}
    void clearSizeDisplay() override {}
    bool askYesNo(const wxString&, const wxString&) override { return true; }
    wxString statusLogText() override { return log; }
    void enableCancel() override {}
    bool exportNotes(const std::vector<Backup::DatabaseChoice>&, const wxString&) override { return false; }
    bool exportFilters(const std::vector<Backup::DatabaseChoice>&, const wxString&) override { return false; }
    wxString log;
};

void dropDatabase(const Backup::RestoreTarget& target, const wxString& name)
{
    PostgresConnection connection;
    wxString error;
    if (connection.connect("postgres", target.server, target.port, target.user, target.password, error))
        connection.execute("DROP DATABASE IF EXISTS " + PostgresConnection::quoteIdentifier(name) + ";", error);
}

} // namespace

int main(int argc, char** argv)
{
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    if (argc < 2) {
        fprintf(stderr, "usage: bench_backup DATABASE\n");
        return 2;
    }
    wxInitializer init;
    Options::Initialize();
    const wxString database = wxString::FromUTF8(argv[1]);
    const wxString server = env("PGHOST", "localhost"), user = env("PGUSER", "postgres");
    const int port = wxAtoi(env("PGPORT", "5432"));
    char folderPattern[] = "/tmp/bench_backup-XXXXXX";
    if (!mkdtemp(folderPattern)) {
        perror("mkdtemp");
        return 1;
    }
    const wxString folder = wxString::FromUTF8(folderPattern);
    const wxString dump = folder + "/DB0.backup", archive = folder + "/a.zip";
    const wxString pgDump = PostgresConnection::getBinPath(SmartPointer<Connection>(), "pg_dump");

    Clock::time_point start = Clock::now();
    Backup::ToolOutcome outcome =
        Backup::runTool(Backup::dumpRun(pgDump, dump, server, port, user, env("PGPASSWORD", ""), database));
    const double dumpSeconds = since(start);
    if (outcome.result != Backup::kToolSuccess) {
        fprintf(stderr, "pg_dump failed: %s\n", outcome.errorText.utf8_string().c_str());
        return 1;
    }
    const double dumpMb = fileBytes(dump) / 1048576.0;

    BackupArchive::Writer writer;
    wxString error;
    double cpu = cpuSeconds();
    start = Clock::now();
    if (!writer.open(archive, error) || !writer.addFile(dump, "Databases/DB0.backup", error) ||
        !writer.addBytes("<VL3Backup Version=\"1.04\">\n\t<Database>\n\t\t<FileName>Databases/DB0.backup</FileName>\n"
                         "\t</Database>\n</VL3Backup>",
                         "TOC.xml", error) ||
        !writer.close(error)) {
        fprintf(stderr, "writing failed: %s\n", error.utf8_string().c_str());
        return 1;
    }
    const double writeSeconds = since(start), writeCpu = cpuSeconds() - cpu;
    cpu = cpuSeconds();
    start = Clock::now();
    if (!BackupArchive::verify(archive, error)) {
        fprintf(stderr, "verify failed: %s\n", error.utf8_string().c_str());
        return 1;
    }
    const double verifySeconds = since(start), verifyCpu = cpuSeconds() - cpu;

    printf("database %s: dump %.1f MB in %.2f s (pg_dump, %.1f MB/s)\n", argv[1], dumpMb, dumpSeconds,
           dumpMb / dumpSeconds);
    printf("archive: %.1f MB (%.1f%% of the dump)\n", fileBytes(archive) / 1048576.0,
           100.0 * fileBytes(archive) / 1048576.0 / dumpMb);
    printf("write:  %.1f MB/s of dump (%.2f s wall, %.2f s CPU; aim >= 50 MB/s)\n", dumpMb / writeSeconds,
           writeSeconds, writeCpu);
    printf("verify: %.1f MB/s of dump (%.2f s wall, %.2f s CPU; aim >= 50 MB/s)\n", dumpMb / verifySeconds,
           verifySeconds, verifyCpu);

    // Anchor: zlib's own deflate at its default level over the same file, in
    // the same 1 MiB chunks, output thrown away: what the writer costs above
    // the compression itself.
    {
        FILE* in = fopen(dump.utf8_string().c_str(), "rb");
        z_stream z{};
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        std::vector<unsigned char> chunk(1048576), out(1048576 + 1024);
        cpu = cpuSeconds();
        start = Clock::now();
        size_t n = 0;
        while (in && (n = fread(chunk.data(), 1, chunk.size(), in)) > 0) {
            z.next_in = chunk.data();
            z.avail_in = static_cast<uInt>(n);
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, Z_NO_FLUSH);
            } while (z.avail_out == 0);
        }
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
        } while (deflate(&z, Z_FINISH) == Z_OK);
        const double seconds = since(start);
        deflateEnd(&z);
        if (in)
            fclose(in);
        printf("anchor, zlib deflate alone: %.1f MB/s of dump (%.2f s); the writer takes %.2f times as long\n",
               dumpMb / seconds, seconds, writeSeconds / seconds);
    }

    // The same write at zlib's fastest level, for comparison.
    {
        BackupArchive::Writer fast;
        const wxString fastArchive = folder + "/fast.zip";
        start = Clock::now();
        if (fast.open(fastArchive, error)) {
            fast.setLevel(1);
            if (fast.addFile(dump, "Databases/DB0.backup", error) && fast.close(error)) {
                const double seconds = since(start);
                printf("write at level 1: %.1f MB/s of dump (%.2f s), archive %.1f MB\n", dumpMb / seconds, seconds,
                       fileBytes(fastArchive) / 1048576.0);
            }
        }
        wxRemoveFile(fastArchive);
    }

    // The whole run: dump, archive, verification and the move into place.
    QuietHost host;
    Backup::Choices choices;
    choices.archivePath = folder + "/run.zip";
    Backup::DatabaseChoice db;
    db.name = database;
    db.database = database;
    db.server = server;
    db.port = port;
    db.user = user;
    db.password = env("PGPASSWORD", "");
    choices.databases.push_back(db);
    choices.configFolder = folder;
    start = Clock::now();
    Backup::Run run(host, choices);
    bool kept = run.backup();
    const double runSeconds = since(start);
    printf("whole backup run: %.2f s (%.1f MB/s of dump), %s\n", runSeconds, dumpMb / runSeconds,
           kept ? "archive kept" : "FAILED");
    if (!kept) {
        fprintf(stderr, "%s\n", host.log.utf8_string().c_str());
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        return 1;
    }

    // The restore: extraction alone, the anchor (createdb and psql alone on
    // the extracted dump), then the whole restore run into a new database.
    const wxString entry = "Databases/DB0.backup";
    const wxString extracted = folder + "/extracted.sql";
    start = Clock::now();
    wxString error2;
    if (!BackupArchive::extractEntry(choices.archivePath, entry, extracted, error2)) {
        fprintf(stderr, "extraction failed: %s\n", error2.utf8_string().c_str());
        return 1;
    }
    const double extractSeconds = since(start);
    printf("restore extraction: %.1f MB/s of dump (%.2f s)\n", dumpMb / extractSeconds, extractSeconds);

    Backup::RestoreTarget target;
    target.server = server;
    target.port = port;
    target.user = user;
    target.password = db.password;
    const wxString anchorName = wxString::Format("bench_restore_anchor_%d", static_cast<int>(getpid()));
    const wxString restoredName = wxString::Format("bench_restore_%d", static_cast<int>(getpid()));
    start = Clock::now();
    Backup::ToolOutcome created =
        Backup::runTool(Backup::createdbRun(PostgresConnection::getBinPath(SmartPointer<Connection>(), "createdb"),
                                            target, anchorName));
    Backup::ToolOutcome loaded =
        Backup::runTool(Backup::psqlRun(PostgresConnection::getBinPath(SmartPointer<Connection>(), "psql"), target,
                                        anchorName, extracted));
    const double anchorSeconds = since(start);
    dropDatabase(target, anchorName);
    if (created.result != Backup::kToolSuccess || loaded.result != Backup::kToolSuccess) {
        fprintf(stderr, "anchor load failed: %s%s\n", created.errorText.utf8_string().c_str(),
                loaded.errorText.utf8_string().c_str());
        return 1;
    }
    printf("anchor, createdb + psql alone: %.2f s\n", anchorSeconds);

    // An archive naming a database that does not exist yet.
    const wxString restoreArchive = folder + "/restore.zip";
    {
        BackupToc::Database element;
        element.fileName = entry;
        element.localName = restoredName;
        element.name = restoredName;
        element.user = user;
        element.server = server;
        element.port = port;
        BackupArchive::Writer writer;
        std::string toc = std::string(BackupToc::openingLine("").utf8_str()) +
                          std::string(BackupToc::databaseElement(element).utf8_str()) +
                          std::string(BackupToc::closingTag().utf8_str());
        if (!writer.open(restoreArchive, error2) || !writer.addBytes(toc, "TOC.xml", error2) ||
            !writer.addFile(extracted, entry, error2) || !writer.close(error2)) {
            fprintf(stderr, "archive failed: %s\n", error2.utf8_string().c_str());
            return 1;
        }
        std::string bytes;
        Backup::RestoreChoices restore;
        restore.archivePath = restoreArchive;
        BackupArchive::readEntry(restoreArchive, "TOC.xml", bytes, error2);
        restore.toc.load(bytes, error2);
        restore.databases = {true};
        restore.files.assign(8, false);
        restore.alwaysPrompt = false;
        restore.defaultServer = false;
        restore.defaultUser = false;
        restore.includeInConfiguration = false;
        restore.configFolder = folder;
        // Every question answered Yes, the tools run as they are.
        vltest::RecordingRestoreHost restoreHost;
        restoreHost.merges = false;
        start = Clock::now();
        Backup::Restore run(restoreHost, restore);
        const bool restored = run.restore();
        const double restoreSeconds = since(start);
        dropDatabase(target, restoredName);
        printf("whole restore run: %.2f s (extraction, load and swap), %.2f times the anchor (aim <= 1.3), %s\n",
               restoreSeconds, restoreSeconds / anchorSeconds, restored ? "restored" : "FAILED");
        if (!restored) {
            fprintf(stderr, "%s\n", restoreHost.log.utf8_string().c_str());
            kept = false;
        }
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return kept ? 0 : 1;
}
