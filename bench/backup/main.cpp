// Backup figures: one database of the server that the PG* environment
// variables name (for example one kept by "bench_import --synthetic N --keep
// NAME") dumped with the real pg_dump, its dump written into a zip archive
// and the archive checked as the backup checks it; then the whole backup run
// over the same database. Prints the dump's seconds and size, the archive's
// size, and the write and verify rates in MB of dump per second; the writer
// against zlib's deflate alone over the same bytes in the same rounds (the
// aim: 0.95 of its speed or more). Then the restore of that archive into a
// new database, in rounds interleaved with its anchor (the rounds take
// turns at which goes first), the extraction of the dump and createdb and
// psql alone on it (the aim: within 1.1 times their time), and the dump
// check alone. Then the notes merge: a copy of the
// database with notes on its players, hands and sessions, exported by the
// backup's own writer, two thirds of them deleted, and the file merged back
// (the aim: 10,000 notes a second or more, and a peak of memory at most
// three times the file's size above what the process held before), its
// result checked against the notes before the deletion; then merged again,
// when every note is held. 570,000 notes make a file just under the 64 MB a
// merge reads.
//
//   bench_backup DATABASE [--rounds N] [--notes N] [--notes-only]
//
// --rounds sets the rounds of the write and restore figures (3), --notes the
// notes of the merge (219,610, the notes of a real archive; 0 leaves the
// merge out), --notes-only leaves out everything but the merge.

#include "../BenchDatabase.h"
#include "../BenchMemory.h"
#include "../BenchServer.h"
#include "Backup/Aggregation.h"
#include "Backup/BackupArchive.h"
#include "Backup/BackupRun.h"
#include "Backup/BackupToc.h"
#include "Backup/DumpScan.h"
#include "Backup/RestoreRun.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Options.h"
#include "RecordingRestoreHost.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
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

// Median, least and largest of the values, as "median (least-largest)".
std::string spread(std::vector<double> values, const char* format = "%.2f")
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    char text[128];
    std::string f = std::string(format) + " (" + format + "-" + format + ")";
    snprintf(text, sizeof text, f.c_str(), median, values.front(), values.back());
    return text;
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

struct Server
{
    wxString host, user, password;
    int port = 5432;
};

bool statement(const Server& server, const wxString& database, const wxString& sql, wxString* value = nullptr)
{
    PostgresConnection connection;
    wxString error;
    if (!connection.connect(database, server.host, server.port, server.user, server.password, error)) {
        fprintf(stderr, "cannot connect to %s: %s\n", database.utf8_string().c_str(), error.utf8_string().c_str());
        return false;
    }
    SmartPointer<ResultSet> rs = connection.execute(sql, error);
    if (rs.isNull()) {
        fprintf(stderr, "%s failed: %s\n", sql.Left(80).utf8_string().c_str(), error.utf8_string().c_str());
        return false;
    }
    if (value)
        *value = rs->next() ? rs->getString(0) : wxString();
    return true;
}

void dropDatabase(const Server& server, const wxString& name)
{
    statement(server, "postgres", "DROP DATABASE IF EXISTS " + PostgresConnection::quoteIdentifier(name) + ";");
}

// The archive writer over the dump against zlib's deflate alone at the same
// level over the same bytes, in the same 1 MiB chunks, its output thrown
// away: what the writer costs above the compression itself. The rounds
// alternate, so that both see the same load.
bool writeFigures(const wxString& dump, const wxString& folder, double dumpMb, int rounds)
{
    std::vector<double> writes, deflates, ratios;
    const wxString archive = folder + "/a.zip";
    for (int round = 0; round < rounds; ++round) {
        BackupArchive::Writer writer;
        wxString error;
        const double cpu = cpuSeconds();
        Clock::time_point start = Clock::now();
        if (!writer.open(archive, error) || !writer.addFile(dump, "Databases/DB0.backup", error) ||
            !writer.addBytes("<VL3Backup Version=\"1.04\">\n\t<Database>\n\t\t<FileName>Databases/DB0.backup"
                             "</FileName>\n\t</Database>\n</VL3Backup>",
                             "TOC.xml", error) ||
            !writer.close(error)) {
            fprintf(stderr, "writing failed: %s\n", error.utf8_string().c_str());
            return false;
        }
        const double writeSeconds = since(start), writeCpu = cpuSeconds() - cpu;

        FILE* in = fopen(dump.utf8_string().c_str(), "rb");
        z_stream z{};
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        std::vector<unsigned char> chunk(1048576), out(1048576 + 1024);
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
        const double deflateSeconds = since(start);
        deflateEnd(&z);
        if (in)
            fclose(in);
        printf("  write round %d: %.1f MB/s of dump (%.2f s wall, %.2f s CPU); deflate alone %.1f MB/s (%.2f s); "
               "%.3f of its speed\n",
               round + 1, dumpMb / writeSeconds, writeSeconds, writeCpu, dumpMb / deflateSeconds, deflateSeconds,
               deflateSeconds / writeSeconds);
        writes.push_back(dumpMb / writeSeconds);
        deflates.push_back(dumpMb / deflateSeconds);
        ratios.push_back(deflateSeconds / writeSeconds);
    }
    printf("archive: %.1f MB (%.1f%% of the dump)\n", fileBytes(archive) / 1048576.0,
           100.0 * fileBytes(archive) / 1048576.0 / dumpMb);
    printf("write:  %s MB/s of dump, deflate alone %s MB/s: the writer runs at %s of deflate's speed (aim >= "
           "0.95)\n",
           spread(writes, "%.1f").c_str(), spread(deflates, "%.1f").c_str(), spread(ratios, "%.3f").c_str());

    wxString error;
    const double cpu = cpuSeconds();
    Clock::time_point start = Clock::now();
    if (!BackupArchive::verify(archive, error)) {
        fprintf(stderr, "verify failed: %s\n", error.utf8_string().c_str());
        return false;
    }
    const double verifySeconds = since(start), verifyCpu = cpuSeconds() - cpu;
    printf("verify: %.1f MB/s of dump (%.2f s wall, %.2f s CPU; aim >= 50 MB/s)\n", dumpMb / verifySeconds,
           verifySeconds, verifyCpu);

    // The same write at zlib's fastest level, for comparison.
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
    wxRemoveFile(archive);
    return true;
}

// The restore of an archive holding the dump, in rounds, each after its
// anchor: the extraction of the dump from the archive, createdb and psql
// alone on it.
bool restoreFigures(const wxString& dump, const wxString& folder, const Server& server, double dumpMb, int rounds)
{
    const wxString entry = "Databases/DB0.backup";
    const wxString archive = folder + "/restore.zip";
    const wxString restoredName = wxString::Format("bench_restore_%d", static_cast<int>(getpid()));
    const wxString anchorName = wxString::Format("bench_restore_anchor_%d", static_cast<int>(getpid()));
    wxString error;
    {
        BackupToc::Database element;
        element.fileName = entry;
        element.localName = restoredName;
        element.name = restoredName;
        element.user = server.user;
        element.server = server.host;
        element.port = server.port;
        BackupArchive::Writer writer;
        std::string toc = std::string(BackupToc::openingLine("").utf8_str()) +
                          std::string(BackupToc::databaseElement(element).utf8_str()) +
                          std::string(BackupToc::closingTag().utf8_str());
        if (!writer.open(archive, error) || !writer.addBytes(toc, "TOC.xml", error) ||
            !writer.addFile(dump, entry, error) || !writer.close(error)) {
            fprintf(stderr, "archive failed: %s\n", error.utf8_string().c_str());
            return false;
        }
    }
    Backup::RestoreTarget target;
    target.server = server.host;
    target.port = server.port;
    target.user = server.user;
    target.password = server.password;
    const wxString extracted = folder + "/extracted.sql";
    std::vector<double> extractions, anchors, restores, ratios, checks;
    // The rounds take turns at which of the two goes first.
    for (int round = 0; round < rounds; ++round) {
        double extractSeconds = 0, loadSeconds = 0, checkSeconds = 0, restoreSeconds = 0;
        auto anchorRun = [&] {
            Clock::time_point start = Clock::now();
            if (!BackupArchive::extractEntry(archive, entry, extracted, error)) {
                fprintf(stderr, "extraction failed: %s\n", error.utf8_string().c_str());
                return false;
            }
            extractSeconds = since(start);
            start = Clock::now();
            Backup::ToolOutcome created = Backup::runTool(Backup::createdbRun(
                PostgresConnection::getBinPath(SmartPointer<Connection>(), "createdb"), target, anchorName));
            Backup::ToolOutcome loaded = Backup::runTool(Backup::psqlRun(
                PostgresConnection::getBinPath(SmartPointer<Connection>(), "psql"), target, anchorName, extracted));
            loadSeconds = since(start);
            dropDatabase(server, anchorName);
            if (created.result != Backup::kToolSuccess || loaded.result != Backup::kToolSuccess) {
                fprintf(stderr, "anchor load failed: %s%s\n", created.errorText.utf8_string().c_str(),
                        loaded.errorText.utf8_string().c_str());
                return false;
            }
            // The dump check alone, read only.
            start = Clock::now();
            std::ifstream in(extracted.fn_str(), std::ios::binary);
            const Backup::DumpCheck check = Backup::checkPlainDump(in);
            checkSeconds = since(start);
            wxRemoveFile(extracted);
            if (!check.accepted) {
                fprintf(stderr, "the dump check refused the dump: %s\n", check.reason.utf8_string().c_str());
                return false;
            }
            return true;
        };
        auto restoreRun = [&] {
            std::string bytes;
            Backup::RestoreChoices restore;
            restore.archivePath = archive;
            BackupArchive::readEntry(archive, "TOC.xml", bytes, error);
            restore.toc.load(bytes, error);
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
            Clock::time_point start = Clock::now();
            Backup::Restore run(restoreHost, restore);
            const bool restored = run.restore();
            restoreSeconds = since(start);
            dropDatabase(server, restoredName);
            if (!restored)
                fprintf(stderr, "restore failed: %s\n", restoreHost.log.utf8_string().c_str());
            return restored;
        };
        if (!(round % 2 ? restoreRun() && anchorRun() : anchorRun() && restoreRun()))
            return false;
        const double anchor = extractSeconds + loadSeconds;
        printf("  restore round %d (%s first): %.2f s; anchor %.2f s (extraction %.2f s, createdb + psql %.2f s); "
               "%.3f times the anchor; dump check alone %.2f s (%.0f MB/s)\n",
               round + 1, round % 2 ? "restore" : "anchor", restoreSeconds, anchor, extractSeconds, loadSeconds,
               restoreSeconds / anchor, checkSeconds, dumpMb / checkSeconds);
        extractions.push_back(dumpMb / extractSeconds);
        anchors.push_back(anchor);
        restores.push_back(restoreSeconds);
        ratios.push_back(restoreSeconds / anchor);
        checks.push_back(dumpMb / checkSeconds);
    }
    wxRemoveFile(archive);
    printf("restore extraction: %s MB/s of dump\n", spread(extractions, "%.1f").c_str());
    printf("dump check alone: %s MB/s of dump\n", spread(checks, "%.0f").c_str());
    printf("whole restore run: %s s, anchor (extraction + createdb + psql) %s s: %s times the anchor (aim <= 1.1)\n",
           spread(restores).c_str(), spread(anchors).c_str(), spread(ratios, "%.3f").c_str());
    return true;
}

// What a merge may hold at its peak beyond what the process held before,
// in times the notes file's size.
const double kAimFileTimes = 3;

// The notes merge over a copy of the database that holds a third of the
// file's notes already.
bool notesFigures(const wxString& database, const wxString& folder, const Server& server, long notes)
{
    const wxString copy = wxString::Format("bench_notes_%d", static_cast<int>(getpid()));
    dropDatabase(server, copy);
    if (!statement(server, "postgres",
                   "CREATE DATABASE " + PostgresConnection::quoteIdentifier(copy) + " TEMPLATE " +
                       PostgresConnection::quoteIdentifier(database)))
        return false;
    BenchDatabase bench(copy);
    bench.enter();
    // Three in five notes on players (several on each), one in four on cash
    // hands, the rest on cash sessions; dates a second apart.
    const long players = notes * 3 / 5, hands = notes / 4, sessions = notes - players - hands;
    const wxString fill = wxString::Format(
        "DELETE FROM notes; "
        "WITH p AS (SELECT id_player, row_number() OVER (ORDER BY id_player) - 1 AS r FROM player WHERE id_player > "
        "0) INSERT INTO notes SELECT g, p.id_player, 'P', timestamp '2013-01-01 00:00:00' + g * interval '1 second', "
        "'note ' || g || ' on ' || p.id_player FROM generate_series(1, %ld) g JOIN p ON p.r = g %% (SELECT count(*) "
        "FROM player WHERE id_player > 0); "
        "WITH h AS (SELECT id_hand, row_number() OVER (ORDER BY id_hand) - 1 AS r FROM holdem_hand_summary) INSERT "
        "INTO notes SELECT %ld + g, h.id_hand, 'HH', timestamp '2014-01-01 00:00:00' + g * interval '1 second', "
        "'hand note ' || g FROM generate_series(1, %ld) g JOIN h ON h.r = g %% (SELECT count(*) FROM "
        "holdem_hand_summary); "
        "WITH s AS (SELECT id_session, row_number() OVER (ORDER BY id_session) - 1 AS r FROM "
        "holdem_table_session_summary) INSERT INTO notes SELECT %ld + g, s.id_session, 'HS', timestamp "
        "'2015-01-01 00:00:00' + g * interval '1 second', 'session note ' || g FROM generate_series(1, %ld) g JOIN s "
        "ON s.r = g %% (SELECT count(*) FROM holdem_table_session_summary); "
        "UPDATE player SET flg_note = true WHERE id_player IN (SELECT id_x FROM notes WHERE enum_type = 'P'); "
        "UPDATE holdem_hand_summary SET flg_note = true WHERE id_hand IN (SELECT id_x FROM notes WHERE enum_type = "
        "'HH'); UPDATE holdem_table_session_summary SET flg_note = true WHERE id_session IN (SELECT id_x FROM notes "
        "WHERE enum_type = 'HS'); SELECT count(*) FROM notes",
        players, players, hands, players + hands, sessions);
    wxString held;
    const wxString digest = "SELECT count(*) || ' ' || md5(string_agg(id_x || '|' || enum_type || '|' || date_note || "
                            "'|' || notes, '#' ORDER BY enum_type, id_x, date_note, notes)) FROM notes";
    wxString before, after;
    if (!statement(server, copy, fill, &held) || !statement(server, copy, digest, &before))
        return false;

    Aggregation::Progress progress;
    wxString log;
    progress.report = [&](const wxString& text) { log += text; };
    progress.pooled = [&](const wxString&, wxString& error) {
        PostgresConnection* connection = new PostgresConnection();
        SmartPointer<Connection> owned(connection);
        if (!connection->connect(copy, server.host, server.port, server.user, server.password, error))
            return SmartPointer<Connection>();
        return owned;
    };
    Backup::DatabaseChoice chosen;
    chosen.name = "Bench";
    chosen.database = copy;
    const wxString file = folder + "/vlnotes.xml";
    Clock::time_point start = Clock::now();
    if (!Aggregation::exportNotes({chosen}, file, progress)) {
        fprintf(stderr, "the notes export failed\n");
        return false;
    }
    printf("notes: %s notes exported in %.2f s, %.1f MB\n", held.utf8_string().c_str(), since(start),
           fileBytes(file) / 1048576.0);
    // A third of them held, with their flags.
    if (!statement(server, copy,
                   "DELETE FROM notes WHERE id_note % 3 <> 0; UPDATE player SET flg_note = false WHERE NOT EXISTS "
                   "(SELECT 1 FROM notes WHERE id_x = id_player AND enum_type = 'P')"))
        return false;
    bool same = true;
    for (const char* what : {"into the database holding a third of them", "again, every note held"}) {
        log.clear();
        // What the process freed before goes back to the system first, so
        // that the merge's own memory shows, not what it reuses.
        malloc_trim(0);
        const long beforeKb = statusKb("VmRSS");
        start = Clock::now();
        PeakSampler peak;
        const bool merged = Aggregation::mergeNotes("Bench", file, progress);
        const double seconds = since(start);
        const long peakKb = peak.stop();
        const int at = log.Find(".done. (");
        long added = 0;
        if (at != wxNOT_FOUND)
            log.Mid(at + 8).BeforeFirst(' ').ToLong(&added);
        printf("notes merge %s: %.2f s, %ld added: %.0f notes of the file a second, %.0f added a second (aim >= "
               "10,000 notes a second)%s\n",
               what, seconds, added, wxAtol(held) / seconds, added / seconds, merged ? "" : ", FAILED");
        const double fileMb = fileBytes(file) / 1048576.0, grownMb = (peakKb - beforeKb) / 1024.0;
        printf("  memory: peak %.0f MB, %.0f MB above the %.0f MB before: %.1f times the file's %.1f MB (aim <= %g "
               "times)\n",
               peakKb / 1024.0, grownMb, beforeKb / 1024.0, grownMb / fileMb, fileMb, kAimFileTimes);
        if (!merged) {
            fprintf(stderr, "%s\n", log.Right(2000).utf8_string().c_str());
            return false;
        }
        if (!statement(server, copy, digest, &after))
            return false;
        same = same && after == before;
    }
    printf("notes merge result: %s\n", same ? "the notes before the deletion, every one" : "NOT THE NOTES BEFORE");
    dropDatabase(server, copy);
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    if (argc < 2) {
        fprintf(stderr, "usage: bench_backup DATABASE [--rounds N] [--notes N] [--notes-only]\n");
        return 2;
    }
    int rounds = 3;
    long notes = 219610;
    bool notesOnly = false;
    for (int i = 2; i < argc; ++i) {
        if (!strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, atoi(argv[++i]));
        else if (!strcmp(argv[i], "--notes") && i + 1 < argc)
            notes = std::max(0L, atol(argv[++i]));
        else if (!strcmp(argv[i], "--notes-only"))
            notesOnly = true;
        else {
            fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    wxInitializer init;
    Options::Initialize();
    const wxString database = wxString::FromUTF8(argv[1]);
    Server server;
    server.host = env("PGHOST", "localhost");
    server.user = env("PGUSER", "postgres");
    server.password = env("PGPASSWORD", "");
    server.port = wxAtoi(env("PGPORT", "5432"));
    char folderPattern[] = "/tmp/bench_backup-XXXXXX";
    if (!mkdtemp(folderPattern)) {
        perror("mkdtemp");
        return 1;
    }
    const wxString folder = wxString::FromUTF8(folderPattern);
    bool ok = true;
    if (!notesOnly) {
        const wxString dump = folder + "/DB0.backup";
        const wxString pgDump = PostgresConnection::getBinPath(SmartPointer<Connection>(), "pg_dump");
        Clock::time_point start = Clock::now();
        Backup::ToolOutcome outcome = Backup::runTool(
            Backup::dumpRun(pgDump, dump, server.host, server.port, server.user, server.password, database));
        const double dumpSeconds = since(start);
        if (outcome.result != Backup::kToolSuccess) {
            fprintf(stderr, "pg_dump failed: %s\n", outcome.errorText.utf8_string().c_str());
            return 1;
        }
        const double dumpMb = fileBytes(dump) / 1048576.0;
        printf("database %s: dump %.1f MB in %.2f s (pg_dump, %.1f MB/s)\n", argv[1], dumpMb, dumpSeconds,
               dumpMb / dumpSeconds);
        ok = writeFigures(dump, folder, dumpMb, rounds);

        // The whole run: dump, archive, verification and the move into place.
        if (ok) {
            QuietHost host;
            Backup::Choices choices;
            choices.archivePath = folder + "/run.zip";
            Backup::DatabaseChoice db;
            db.name = database;
            db.database = database;
            db.server = server.host;
            db.port = server.port;
            db.user = server.user;
            db.password = server.password;
            choices.databases.push_back(db);
            choices.configFolder = folder;
            start = Clock::now();
            Backup::Run run(host, choices);
            ok = run.backup();
            const double runSeconds = since(start);
            printf("whole backup run: %.2f s (%.1f MB/s of dump), %s\n", runSeconds, dumpMb / runSeconds,
                   ok ? "archive kept" : "FAILED");
            if (!ok)
                fprintf(stderr, "%s\n", host.log.utf8_string().c_str());
            wxRemoveFile(choices.archivePath);
        }
        ok = ok && restoreFigures(dump, folder, server, dumpMb, rounds);
        wxRemoveFile(dump);
    }
    if (ok && notes > 0)
        ok = notesFigures(database, folder, server, notes);
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return ok ? 0 : 1;
}
