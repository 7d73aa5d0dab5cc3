// Backup figures: one database of the server that the PG* environment
// variables name (for example one kept by "bench_import FOLDER --repeat N
// --keep NAME") dumped with the real pg_dump, its dump written into a zip
// archive and the archive checked as the backup checks it; then the whole
// backup run over the same database. Prints the dump's seconds and size, the
// archive's size, and the write and verify rates in MB of dump per second
// (the aim: 50 MB/s or more of dump on one core for each).
//
//   bench_backup DATABASE

#include "Backup/BackupArchive.h"
#include "Backup/BackupRun.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Options.h"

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

} // namespace

int main(int argc, char** argv)
{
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
    if (!kept)
        fprintf(stderr, "%s\n", host.log.utf8_string().c_str());
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return kept ? 0 : 1;
}
