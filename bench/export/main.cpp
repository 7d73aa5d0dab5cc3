// Export figures: the hand histories of a folder imported into a fresh
// database on the server that the PG* environment variables name, their
// Hold'em cash hands then copied with new ids and hand numbers until the
// database holds N of them, and exported by the export dialog's Advanced
// export (every cash hand, 1,000 a file) into a temporary folder; then again
// with twice as many hands. Aim: 10,000 hands a second, and the memory the
// export takes does not grow with the number of hands (the hand ids are
// held, the texts read in batches and written as they come).
//
// Each export is followed by psql's \copy of the same texts into one file,
// in --rounds N rounds (3 unless given): the figure is the export's speed
// over psql's (aim at least 0.5).
//
//   bench_export FOLDER [--hands N] [--rounds N] [--keep NAME]
//
// FOLDER holds hand histories with Hold'em cash hands (for instance the
// PokerStars cash fixtures); N is 20,000 unless given; --keep keeps the
// database under that name (it is dropped otherwise).

#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "../import/BenchImport.h"
#include "CoreServices.h"
#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Replay/AdvancedExport.h"
#include "Sites/SiteRegistration.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <algorithm>
#include <thread>
#include <unistd.h>

namespace {

typedef std::chrono::steady_clock Clock;

const double kAimHandsPerSecond = 10000;

long rssKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return atol(line.c_str() + 6);
    return 0;
}

// The highest VmRSS while it runs, read every few milliseconds.
class Peak
{
public:
    Peak()
        : m_thread([this] {
              while (!m_stop) {
                  m_peak = std::max(m_peak.load(), rssKb());
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    long stop()
    {
        m_stop = true;
        m_thread.join();
        return std::max(m_peak.load(), rssKb());
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peak{0};
    std::thread m_thread;
};

class NoProgress : public AdvancedExport::Progress
{
public:
    void begin(const wxString&, int) override {}
    bool step(int) override { return true; }
    void end() override {}
};

int count(Connection& connection, const wxString& sql)
{
    SmartPointer<ResultSet> rows = connection.execute(sql);
    return !rows.isNull() && rows->next() ? rows->getInt(0) : -1;
}

// Copies the imported Hold'em cash hands (their summary and text rows, all
// the export reads) with new ids and hand numbers until there are `hands`.
bool grow(Connection& connection, int hands)
{
    if (count(connection, "SELECT count(*) FROM holdem_hand_summary WHERE id_hand < 10000000") <= 0)
        return false;
    for (;;) {
        const int missing = hands - count(connection, "SELECT count(*) FROM holdem_hand_summary");
        if (missing <= 0)
            return true;
        const int copy = count(connection, "SELECT max(id_hand) / 10000000 + 1 FROM holdem_hand_summary");
        const wxString offset = wxString::Format("%d", copy * 10000000);
        const wxString statements[] = {
            wxString::Format("CREATE TEMP TABLE s AS SELECT * FROM holdem_hand_summary WHERE id_hand < 10000000 "
                             "ORDER BY id_hand LIMIT %d",
                             missing),
            "CREATE TEMP TABLE h AS SELECT * FROM holdem_hand_histories WHERE id_hand IN (SELECT id_hand FROM s)",
            "UPDATE s SET id_hand = id_hand + " + offset + ", hand_no = hand_no + " + offset + "00",
            "UPDATE h SET id_hand = id_hand + " + offset,
            "INSERT INTO holdem_hand_summary SELECT * FROM s",
            "INSERT INTO holdem_hand_histories SELECT * FROM h",
            "DROP TABLE s",
            "DROP TABLE h",
            "ANALYZE holdem_hand_summary",
            "ANALYZE holdem_hand_histories"};
        for (const wxString& sql : statements) {
            wxString error;
            if (connection.execute(sql, error).isNull()) {
                fprintf(stderr, "%s: %s\n", (const char*)sql.utf8_str(), (const char*)error.utf8_str());
                return false;
            }
        }
    }
}

// The anchor: psql's \copy of the same texts (the history of every hand
// the export writes) into one file; its seconds, or a negative number.
double psqlCopy(const wxString& home, const wxString& database)
{
    const wxString file = home + "/anchor.txt";
    const std::string command = "psql -X -q -v ON_ERROR_STOP=1 -d '" + database.utf8_string() +
                                "' -c \"\\copy (SELECT history FROM holdem_hand_histories UNION ALL SELECT history "
                                "FROM omaha_hand_histories) TO '" +
                                file.utf8_string() + "'\"";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    wxRemoveFile(file);
    if (status != 0) {
        fprintf(stderr, "the anchor failed: %s\n", command.c_str());
        return -1;
    }
    return seconds;
}

// Seconds of one export of every cash hand into a fresh folder, its figures
// printed; a negative number when it failed.
double exportOnce(const wxString& home, int hands)
{
    const wxString folder = home + wxString::Format("/out%d", hands);
    wxMkdir(folder);
    AdvancedExport::Selection cash;
    NoProgress progress;
    const long before = rssKb();
    Peak peak;
    const auto start = Clock::now();
    const AdvancedExport::Outcome outcome = AdvancedExport::run("Bench", folder, cash, 1000, progress);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long highest = peak.stop();
    if (outcome.end != AdvancedExport::End::Complete || outcome.errors.getSize() > 0) {
        fprintf(stderr, "the export failed: %s%s\n", (const char*)outcome.reason.utf8_str(),
                outcome.errors.getSize() > 0 ? (const char*)outcome.errors.access(0).utf8_str() : "");
        return -1;
    }
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files);
    const double rate = outcome.hands / seconds;
    printf("export with %d Hold'em cash hands stored: %d hands exported (the folder's Omaha ones too) in %zu files, "
           "%.2f s\n",
           hands, outcome.hands, files.size(), seconds);
    printf("  rate:   %.0f hands/s (aim %.0f: %.2f of the aim)\n", rate, kAimHandsPerSecond, rate / kAimHandsPerSecond);
    printf("  memory: %.1f MB before, %.1f MB at most during the export (+%.1f MB)\n", before / 1024.0,
           highest / 1024.0, (highest - before) / 1024.0);
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    wxString folder;
    wxString keep;
    int hands = 20000, rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hands" && i + 1 < argc)
            hands = atoi(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = atoi(argv[++i]);
        else if (arg == "--keep" && i + 1 < argc)
            keep = wxString::FromUTF8(argv[++i]);
        else if (folder.empty())
            folder = wxString::FromUTF8(argv[i]);
        else
            folder.clear(), hands = 0;
    }
    if (folder.empty() || !wxDirExists(folder) || hands < 1 || rounds < 1) {
        fprintf(stderr, "usage: bench_export FOLDER [--hands N] [--rounds N] [--keep NAME]\n");
        return 2;
    }

    const BenchHome home("/tmp/vl_bench_exportXXXXXX");
    if (!home.made())
        return 1;
    wxInitializer init;
    Options::setDirectory(wxFileName(wxString::FromUTF8(vlBuildTreeDataDir())).GetPath());
    Options::Initialize();

    const BenchDatabase bench(keep.empty() ? wxString::Format("vl_bench_export_%d", (int)getpid()) : keep);
    const wxString& database = bench.name;
    wxString error;
    if (!bench.create(error)) {
        fprintf(stderr, "cannot create database %s: %s\n", (const char*)database.utf8_str(),
                (const char*)error.utf8_str());
        return 1;
    }
    bench.enter();
    registerSiteInterfaces();
    int status = 1;
    if (!BenchDatabase::activate() || !importFolder(folder))
        fprintf(stderr, "cannot open database %s or import the folder\n", (const char*)database.utf8_str());
    else {
        SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection("Bench", error, false);
        printf("input: %d Hold'em cash hands imported from %s\n",
               connection.isNull() ? -1 : count(*connection, "SELECT count(*) FROM holdem_hand_summary"),
               (const char*)folder.utf8_str());
        status = 0;
        for (int n : {hands, 2 * hands}) {
            if (connection.isNull() || !grow(*connection, n)) {
                status = 1;
                break;
            }
            // Rounds of the export and of psql's \copy of the same texts,
            // in turn; the figure is the export's speed over psql's.
            std::vector<double> ratios;
            for (int round = 0; round < rounds && status == 0; ++round) {
                const double exported = exportOnce(wxString::FromUTF8(home.path()), n);
                const double anchor = psqlCopy(wxString::FromUTF8(home.path()), database);
                if (exported <= 0 || anchor <= 0)
                    status = 1;
                else {
                    ratios.push_back(anchor / exported);
                    printf("  psql \\copy of the same texts: %.2f s; export / psql: %.2f\n", anchor,
                           anchor / exported);
                }
            }
            if (status != 0)
                break;
            std::sort(ratios.begin(), ratios.end());
            printf("export of %d hands / psql \\copy: min %.2f, median %.2f, max %.2f (aim at least 0.5)\n", n,
                   ratios.front(), ratios[ratios.size() / 2], ratios.back());
        }
    }
    ConnectionManager::shutdown();
    if (keep.empty() && !bench.destroy(error))
        fprintf(stderr, "cannot drop database %s: %s\n", (const char*)database.utf8_str(),
                (const char*)error.utf8_str());
    return status;
}
