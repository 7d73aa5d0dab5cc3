// Import figures: a folder of hand histories imported by the manual import
// (site detection, feeders, parser, hand model, hand writer) into a fresh
// database on the server that the PG* environment variables name; then the
// same folder again, where every hand is a duplicate (aim: at most half the
// first import's time, since nothing is written). Every site the program
// reads is registered, as the program registers them. Then a PokerStars
// tournament summary of many places, imported twice (the second time it is a
// duplicate), after a small summary that is the run's first import: the aim
// is a 30,000-place summary in under half a second, with at most 0.12 s
// of the client's CPU.
//
//   bench_import FOLDER [--copy-anchor] [--busy N] [--live] [--half-stored] [--rewrite] [--keep NAME] [--repeat N]
//                [--places N]
//   bench_import --synthetic N [--seed S] [--copy-anchor] [--busy N] [--live] [--half-stored] [--rewrite]
//                [--keep NAME] [--places N]
//   bench_import --places N [--rounds N] [--keep NAME]
//
// --keep keeps the database under that name (it is dropped otherwise);
// --repeat builds a larger input in a temporary folder: every file's hands N
// times, each copy with new hand numbers; --synthetic writes a seeded corpus
// of N six-handed No Limit cash hands instead (seed 1 unless --seed), whose
// pots and rake are then compared with what the database stored (the rate of
// each tenth of the hands and the most memory held in it are printed too,
// against their medians);
// --copy-anchor copies every table of the first import into a fresh database
// with COPY, on one session and then on three at once, and prints the rates
// and the ratios; --busy N runs N busy loops on this process's processors
// during the first import and the anchors (the aim is then 0.9 of one
// session); --live joins the input's hand files into one large file, imports
// it with the manual import into a fresh database, then moves it into a
// folder the auto-import follows (another fresh database) and prints the
// live rate against the manual one (aim at least 0.8); --half-stored imports
// a folder whose every other file was stored before and prints what the
// stored half costs there against its first import, beside a pure
// re-import's ratio (aim: near it), and the folder's time against a fresh
// import of it; --rewrite joins the input's hand files into one file, which
// the auto-import follows in the database of the first import (every hand
// stored), then --rounds times puts a copy with three new hands appended in
// its place and prints how long the new hands took to be stored (aim: at
// most 5 s in every round) and the read of the file again from its start;
// --places sets the
// summary's places (30,000; 0 leaves the summary out) and --rounds how many
// summaries of new tournaments are imported, twice each (5; the medians are
// the figures), and of --rewrite. Each import prints the
// client's CPU time per hand (every thread of this process), the server's
// processor time over the pass (when it runs on this machine), its memory
// (the pass's own peak, sampled), and every error, warning and hand not
// stored with its reason.

#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchMemory.h"
#include "../BenchServer.h"
#include "CoreServices.h"
#include "Database/ConnectionManager.h"
#include "Import/ImportManual.h"
#include "Import/ImportParseAhead.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/BulkMemory.h"
#include "Foundation/Options.h"
#include "Sites/SiteRegistration.h"

#include "BenchImport.h"

#include <wx/dir.h>
#include <algorithm>
#include <vector>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <atomic>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

std::string readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

typedef std::chrono::steady_clock Clock;

// The server of the run, for its processor time.
const ServerParams* g_server = nullptr;

// Copies every file of the folder into target, its hands written count
// times; copy k puts "k0" in front of each hand number.
int buildInput(const wxString& folder, const wxString& target, int count)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.txt");
    std::regex number("(Hand|Game) #([0-9]+):");
    std::regex partyNumber("(Hand History [Ff]or Game )([0-9]+)");
    // Cake: the header's number keeps its length; its first four characters
    // and the three before its last three change (a tournament hand's stored
    // number is its tournament's number and the header's last six).
    std::regex cakeNumber("Hand#[0-9A-Za-z]{4}([0-9A-Za-z]+)[0-9A-Za-z]{3}([0-9A-Za-z]{3}) ");
    int written = 0;
    for (size_t f = 0; f < files.size(); ++f)
    {
        std::string text = readFileBytes(files[f].utf8_string());
        std::ofstream out((target + wxString::Format("/input%04d.txt", (int)f)).utf8_string(), std::ios::binary);
        for (int k = 1; k <= count; ++k)
        {
            std::string copy = std::regex_replace(std::regex_replace(text, number, "$1 #" + std::to_string(k) + "0$2:"),
                                                  partyNumber, "$01" + std::to_string(k) + "0$02");
            char lead[8], tail[8];
            snprintf(lead, sizeof lead, "%04d", 1000 + k % 9000);
            snprintf(tail, sizeof tail, "%03d", k % 1000);
            out << std::regex_replace(copy, cakeNumber, std::string("Hand#") + lead + "$01" + tail + "$02 ");
            out << "\n\n\n";
        }
        ++written;
    }
    return written;
}

// A PokerStars summary of a tournament of places entrants; a tenth of them
// paid.
void writeSummary(const std::string& path, int places, long long number, int round = 0)
{
    // Names of a round of their own: each round's entrants are new players.
    const std::string prefix = round > 0 ? "Bench Player " + std::to_string(round) + "-" : "Bench Player ";
    std::ofstream out(path, std::ios::binary);
    out << "PokerStars Tournament #" << number << ", No Limit Hold'em\n"
           "Buy-In: $10.00/$1.00 USD\n"
        << places << " players\n"
        << "Total Prize Pool: $" << places * 10 << ".00 USD\n"
        << "Tournament started 2016/05/01 14:00:01 ET\n"
           "Tournament finished 2016/05/02 04:30:59 ET\n";
    const int paid = places / 10;
    for (int place = 1; place <= places; ++place)
    {
        // Names in no order, as a tournament's are (each place its own
        // name: 7919 is prime to 1,000,003).
        const long long tag = place * 7919LL % 1000003;
        char line[128];
        if (place <= paid)
            snprintf(line, sizeof line, "  %d: %s%07lld (Canada), $%d.%02d\n", place, prefix.c_str(), tag,
                     (paid - place + 1) * 20 / paid + 10, place % 100);
        else
            snprintf(line, sizeof line, "  %d: %s%07lld (Germany),\n", place, prefix.c_str(), tag);
        out << line;
    }
    out << "\n";
}

// Processes that only spin, each on whichever processor this process may
// use, until stopped (or this process ends).
class BusyLoops
{
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const pid_t child = fork();
            if (child == 0)
            {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (child > 0)
                m_children.push_back(child);
        }
    }
    ~BusyLoops() { stop(); }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

    void stop()
    {
        for (pid_t child : m_children)
            kill(child, SIGKILL);
        for (pid_t child : m_children)
            waitpid(child, nullptr, 0);
        m_children.clear();
    }

private:
    std::vector<pid_t> m_children;
};

struct RunFigures
{
    int files = 0;
    int imported = 0;
    int duplicates = 0;
    int errors = 0;
    int notStored = 0;
    int summaries = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    // Its parts: in the program's own code and in the kernel for it (most
    // of that the first touch of new memory), and the pages so touched.
    double userSeconds = 0, systemSeconds = 0;
    long pageFaults = 0;
    // The server's processor time over the pass (negative: not known).
    double serverCpuSeconds = -1;
    long rssKb = 0;
    long peakKb = 0;
    // Errors, warnings and hands not stored, each by its reason (whole).
    std::map<std::string, int> reasons;
    std::map<std::string, int> warnings;
    // The import refused to start (its reason is said on stderr).
    bool refused = false;
    // The hands given an outcome so far (imported and duplicates), every
    // tenth of a second: seconds since the start, hands.
    std::vector<std::pair<double, int>> progress;
    // The process's resident memory (KB) at each of those samples.
    std::vector<long> progressKb;
};

// Joins the input's hand files (those held in UTF-8 or plain ASCII, without
// a byte-order mark) into one file at path; its size in MB.
double joinFiles(const wxString& folder, const wxString& path)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.txt");
    std::sort(files.begin(), files.end());
    std::ofstream out(path.utf8_string(), std::ios::binary);
    size_t bytes = 0;
    for (const wxString& file : files) {
        const std::string text = readFileBytes(file.utf8_string());
        if (text.empty() || text.compare(0, 3, "\xEF\xBB\xBF") == 0 || wxString::FromUTF8(text.data(), text.size()).empty())
            continue;
        out << text << "\n\n\n";
        bytes += text.size() + 3;
    }
    return bytes / 1e6;
}

// The rate of each tenth of the hands (hands a second), from the samples of
// the pass: the time each tenth took, read where the count crossed it.
std::vector<double> tenthRates(const RunFigures& f)
{
    std::vector<double> rates;
    const int hands = f.imported + f.duplicates;
    if (hands < 10 || f.progress.size() < 2)
        return rates;
    double last = 0;
    size_t at = 0;
    for (int tenth = 1; tenth <= 10; ++tenth) {
        const double wanted = hands * tenth / 10.0;
        while (at + 1 < f.progress.size() && f.progress[at + 1].second < wanted)
            ++at;
        if (at + 1 >= f.progress.size())
            break;
        const auto& a = f.progress[at];
        const auto& b = f.progress[at + 1];
        const double when = b.second > a.second ? a.first + (b.first - a.first) * (wanted - a.second) / (b.second - a.second)
                                                : b.first;
        rates.push_back(when > last ? hands / 10.0 / (when - last) : 0);
        last = when;
    }
    return rates;
}

// The memory of each tenth of the hands: the most the process held (KB) in
// the samples taken while the count was in that tenth.
std::vector<long> tenthMemory(const RunFigures& f)
{
    std::vector<long> most;
    const int hands = f.imported + f.duplicates;
    if (hands < 10 || f.progress.size() < 2 || f.progressKb.size() != f.progress.size())
        return most;
    size_t at = 0;
    for (int tenth = 1; tenth <= 10; ++tenth) {
        const double wanted = hands * tenth / 10.0;
        long kb = 0;
        while (at < f.progress.size() && f.progress[at].second <= wanted)
            kb = std::max(kb, f.progressKb[at++]);
        if (kb == 0)
            return {};
        most.push_back(kb);
    }
    return most;
}

// Each figure against the median of ten: the lowest and the highest, in %.
std::pair<double, double> spreadOfTen(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    const double median = (figures[4] + figures[5]) / 2;
    if (median <= 0)
        return {0, 0};
    return {100 * (figures.front() / median - 1), 100 * (figures.back() / median - 1)};
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double secondsOf(const timeval& t)
{
    return t.tv_sec + t.tv_usec / 1e6;
}

// A message's reason: the text after "Reason: " (or the whole text), with
// hand and line numbers as "#N", so that equal reasons are counted together.
std::string reasonOf(const wxString& message)
{
    std::string reason = message.utf8_string();
    const size_t at = reason.find("Reason: ");
    if (at != std::string::npos)
        reason = reason.substr(at + 8);
    while (!reason.empty() && (reason[0] == '\t' || reason[0] == ' '))
        reason.erase(0, 1);
    // Made once: a pattern built for each message cost the pass's own
    // client CPU figure more than many of the import's own steps.
    static const std::regex number("#[0-9]+");
    return std::regex_replace(reason, number, "#N");
}

RunFigures runImport(const wxString& folder)
{
    RunFigures figures;
    wxArrayString files;
    figures.files = (int)wxDir::GetAllFiles(folder, &files);
    const double serverStart = g_server ? serverCpuSeconds(*g_server) : -1;
    PeakSampler peak;
    auto start = Clock::now();
    const double cpuStart = processCpuSeconds();
    rusage usageStart{};
    getrusage(RUSAGE_SELF, &usageStart);
    // A run refused at its start (an empty folder: "There are no files to
    // import.") is said, not left to end the program.
    try
    {
        if (ImportManual::inst()->startImportingDirectory(folder, true, false) != wxOK)
        {
            fprintf(stderr, "the import did not start\n");
            return figures;
        }
    }
    catch (const std::exception& e)
    {
        fprintf(stderr, "the import did not start: %s\n", e.what());
        figures.refused = true;
        return figures;
    }
    for (;;)
    {
        Array<wxString> texts;
        Array<ImportManual::status_type_e> kinds;
        ImportManual::inst()->getNextStatusMessages(texts, kinds);
        for (int i = 0; i < texts.getSize(); ++i)
        {
            if (texts.access(i).Contains("Tournament summary imported"))
                ++figures.summaries;
            if (kinds.access(i) == ImportManual::status_error)
                ++figures.reasons[reasonOf(texts.access(i))];
            else if (kinds.access(i) == ImportManual::status_warning)
                ++figures.warnings[reasonOf(texts.access(i))];
        }
        if (!ImportManual::inst()->isImporting() && !ImportManual::inst()->isRunning() && texts.getSize() == 0)
            break;
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        if (figures.progress.empty() || now - figures.progress.back().first >= 0.1) {
            figures.progress.emplace_back(now, ImportManual::inst()->getCurrentHands() +
                                                   ImportManual::inst()->getDuplicateCount());
            figures.progressKb.push_back(statusKb("VmRSS"));
        }
        // Looked at every millisecond: the end of a short import is timed
        // to within one.
        wxMilliSleep(1);
    }
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.cpuSeconds = processCpuSeconds() - cpuStart;
    rusage usageEnd{};
    getrusage(RUSAGE_SELF, &usageEnd);
    figures.userSeconds = secondsOf(usageEnd.ru_utime) - secondsOf(usageStart.ru_utime);
    figures.systemSeconds = secondsOf(usageEnd.ru_stime) - secondsOf(usageStart.ru_stime);
    figures.pageFaults = usageEnd.ru_minflt - usageStart.ru_minflt;
    if (serverStart >= 0)
    {
        const double serverEnd = serverCpuSeconds(*g_server);
        if (serverEnd >= serverStart)
            figures.serverCpuSeconds = serverEnd - serverStart;
    }
    figures.peakKb = peak.stop();
    figures.rssKb = statusKb("VmRSS");
    figures.imported = ImportManual::inst()->getCurrentHands();
    figures.duplicates = ImportManual::inst()->getDuplicateCount();
    figures.errors = ImportManual::inst()->getErrorCount();
    figures.notStored = ImportManual::inst()->getNotStoredCount();
    figures.progress.emplace_back(figures.seconds, figures.imported + figures.duplicates);
    figures.progressKb.push_back(figures.rssKb);
    return figures;
}

void printReasons(const RunFigures& f)
{
    printf("  hands refused:      %d\n", f.errors);
    for (const auto& [reason, count] : f.reasons)
        printf("    %6d  %s\n", count, reason.c_str());
    int warnings = 0;
    for (const auto& entry : f.warnings)
        warnings += entry.second;
    printf("  warnings:           %d (hands, summaries and files not stored: %d)\n", warnings, f.notStored);
    for (const auto& [reason, count] : f.warnings)
        printf("    %6d  %s\n", count, reason.c_str());
}

void print(const char* title, const RunFigures& f)
{
    printf("%s\n", title);
    printf("  files:              %d\n", f.files);
    printf("  hands imported:     %d\n", f.imported);
    printf("  duplicates:         %d\n", f.duplicates);
    printReasons(f);
    printf("  seconds:            %.2f\n", f.seconds);
    int hands = f.imported + f.duplicates;
    printf("  hands per second:   %.0f\n", f.seconds > 0 ? hands / f.seconds : 0.0);
    printf("  client CPU:         %.3f ms per hand (%.1f s in all threads: user %.1f s, system %.1f s, %ld pages first "
           "touched)\n",
           hands > 0 ? f.cpuSeconds * 1000 / hands : 0.0, f.cpuSeconds, f.userSeconds, f.systemSeconds, f.pageFaults);
    if (f.serverCpuSeconds >= 0)
        printf("  server CPU:         %.1f s (client and server: %.1f processors busy on average)\n",
               f.serverCpuSeconds, f.seconds > 0 ? (f.cpuSeconds + f.serverCpuSeconds) / f.seconds : 0.0);
    printf("  memory:             %.1f MB now, %.1f MB at most during the pass (sampled)\n", f.rssKb / 1024.0,
           f.peakKb / 1024.0);
    // How flat the pass runs: each tenth of its hands, its rate and the
    // most memory the process held in it, against their medians. The memory
    // is what must stay flat: a pass that keeps something per hand grows
    // from tenth to tenth.
    std::vector<double> rates = tenthRates(f);
    if (rates.size() == 10) {
        printf("  each tenth:        ");
        for (double rate : rates)
            printf(" %.0f", rate);
        printf(" hands/s\n");
        const auto [low, high] = spreadOfTen(rates);
        printf("  tenths vs median:   %+.0f%% to %+.0f%%\n", low, high);
    }
    std::vector<long> memory = tenthMemory(f);
    if (memory.size() == 10) {
        printf("  memory each tenth: ");
        for (long kb : memory)
            printf(" %.1f", kb / 1024.0);
        printf(" MB at most\n");
        const auto [low, high] = spreadOfTen(std::vector<double>(memory.begin(), memory.end()));
        // The aim is set on the million-hand pass: a shorter one spends its
        // first tenths filling the heaps and its threads' caches.
        printf("  memory vs median:   %+.0f%% to %+.0f%% (aim within 10%% at a million hands)\n", low, high);
    }
}

// The look-through of files that no site reads: each such file of the
// folder opened as the import opens it (every site tried from its head, then
// further on), and a 1 MB file made of their lines (or, in a folder without
// one, of lines that name no site), the median of several opens each.
void printLookThrough(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files);
    std::sort(files.begin(), files.end());
    auto timeOpen = [](const wxString& path, int tries) {
        std::vector<double> ms;
        ImportOpenedFile::kind_e kind = ImportOpenedFile::emptyFile;
        for (int i = 0; i < tries; ++i) {
            const auto start = Clock::now();
            kind = ImportOpenedFile::open(path).kind;
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        return std::make_pair(kind, ms[ms.size() / 2]);
    };
    std::string text;
    int unread = 0;
    double total = 0, most = 0;
    for (const wxString& path : files) {
        const auto [kind, ms] = timeOpen(path, 3);
        if (kind != ImportOpenedFile::unrecognized)
            continue;
        ++unread;
        total += ms;
        most = std::max(most, ms);
        if (text.size() < (1u << 20))
            text += readFileBytes(path.utf8_string()) + "\n";
    }
    printf("files that no site reads: %d of %zu\n", unread, files.size());
    if (unread > 0)
        printf("  opening them:       %.1f ms in all, %.1f ms at most\n", total, most);
    if (text.empty())
        text = "2016-05-01 14:00:01 nothing of a hand here, only a line of a log\n";
    std::string big;
    while (big.size() < (1u << 20))
        big += text;
    big.resize(1u << 20);
    const std::string path = std::string(getenv("HOME")) + "/look-through-1MB.txt";
    std::ofstream(path, std::ios::binary) << big;
    const auto [kind, ms] = timeOpen(wxString::FromUTF8(path), 5);
    printf("  a 1 MB file of them: %.1f ms (median of 5; aim under 20)%s\n", ms,
           kind == ImportOpenedFile::unrecognized ? "" : " (a site reads it)");
    wxRemoveFile(wxString::FromUTF8(path));
}

// Has the pool hold as many of the active database's sessions as an import
// takes (four senders and the lookups'), after they were closed: the next
// pass begins as it would have after the pass before.
void reopenSessions()
{
    ConnectionManager* pool = ConnectionManager::inst();
    const wxString active = pool->getActiveDatabase();
    std::vector<SmartPointer<Connection>> sessions;
    for (int i = 0; i < 5; ++i) {
        wxString error;
        sessions.push_back(pool->getConnection(active, error, false));
    }
}

// The server's autovacuum would otherwise take up the rows a pass stored in
// database in the middle of whichever pass is timed next (an anchor, the
// live import, a second pass). The pass's own sessions are closed first: a
// session tells the server what it wrote only now and then, and what it
// told after the ANALYZE would bring the autovacuum back; they are opened
// again afterwards.
void settle(const wxString& database)
{
    if (!g_server)
        return;
    ConnectionManager* pool = ConnectionManager::inst();
    pool->clearConnections(true);
    const double seconds = settleDatabase(*g_server, database.utf8_string());
    if (seconds >= 0)
        printf("  vacuumed and analysed before the next pass (not timed): %.2f s\n", seconds);
    reopenSessions();
}

// Runs work with a fresh database (name, entered as entry) made the active
// one, then makes the run's own database active again and drops the fresh
// one. Without autovacuum, the server's autovacuum leaves its tables alone
// (two passes compared into databases of their own: its first visit to a new
// database lands in the middle of one of them or not, by chance).
void inFreshDatabase(const wxString& name, const char* entry, const std::function<void()>& work,
                     bool autovacuum = true)
{
    wxString error;
    const BenchDatabase fresh(name);
    if (!fresh.create(error)) {
        fprintf(stderr, "cannot create database %s: %s\n", (const char*)fresh.name.utf8_str(),
                (const char*)error.utf8_str());
        return;
    }
    fresh.enter(entry);
    if (BenchDatabase::activate(entry)) {
        if (!autovacuum && g_server &&
            !runStatement(*g_server, fresh.name.utf8_string(),
                          "DO $$ DECLARE t regclass; BEGIN FOR t IN SELECT c.oid FROM pg_class c JOIN pg_namespace n "
                          "ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND c.relkind = 'r' LOOP EXECUTE "
                          "format('ALTER TABLE %s SET (autovacuum_enabled = false)', t); END LOOP; END $$;"))
            fprintf(stderr, "autovacuum left on in database %s\n", (const char*)fresh.name.utf8_str());
        work();
    } else {
        fprintf(stderr, "cannot open database %s\n", (const char*)fresh.name.utf8_str());
    }
    BenchDatabase::activate();
    ConnectionManager::inst()->clearConnections(true);
    reopenSessions();
    if (!fresh.destroy(error))
        fprintf(stderr, "cannot drop database %s: %s\n", (const char*)fresh.name.utf8_str(),
                (const char*)error.utf8_str());
}

// The input's hand files joined into one file, which the first import
// stored, followed while the client replaces it with new hands appended.
void runRewrite(const wxString& input, const wxString& work, int rounds)
{
    const wxString joined = work + "/rewrite-joined";
    wxMkdir(joined);
    const wxString file = joined + "/HH20160501 Rewritten - $0.50-$1 - USD No Limit Hold'em.txt";
    const double mb = joinFiles(input, file);
    const int appended = 3;
    printf("rewrite: %.1f MB of the input's hand files joined into one file, followed (every hand stored); "
           "%d rounds of it replaced with %d new hands appended\n",
           mb, rounds, appended);
    const RewriteFigures f = followRewrites(file, work, rounds, appended);
    wxFileName::Rmdir(joined, wxPATH_RMDIR_RECURSIVE);
    if (!f.started) {
        printf("  the file's first read found no hand stored (or stored some): not the first import's hands\n");
        return;
    }
    printf("  first read:         %.2f s, %d hands found stored\n", f.firstRead, f.hands);
    bool met = !f.rounds.empty();
    for (size_t i = 0; i < f.rounds.size(); ++i) {
        const RewriteRound& r = f.rounds[i];
        printf("  round %zu: new hands stored after %.2f s, the read again ended after %.2f s "
               "(%d imported, %d duplicates, %d errors)%s\n",
               i + 1, r.stored, r.readAgain, r.imported, r.duplicates, r.errors,
               r.finished ? "" : " (stopped: a minute without a new outcome)");
        met = met && r.finished && r.stored <= 5 && r.imported == appended;
    }
    printf("  aim: the new hands stored within 5 s in every round: %s\n", met ? "met" : "NOT met");
}

// The folder half stored and half new: the input's files, every other one
// (in the order of their names) into the stored half and the others into
// the new half, each half a folder of its own, and a folder of both. In
// fresh databases: the stored half imported, then the folder of both (the
// new half stored, the stored half found stored) and the stored half again
// (a pure re-import); the new half alone; the folder of both. What the
// stored half costs in the folder of both (that folder's time less the new
// half's alone) is set against its first import, beside the pure
// re-import's ratio.
void runHalfStored(const wxString& input, const wxString& work, const wxString& database)
{
    wxArrayString files;
    wxDir::GetAllFiles(input, &files);
    std::sort(files.begin(), files.end());
    const wxString stored = work + "/half-stored", fresh = work + "/half-new", both = work + "/half-both";
    for (const wxString& folder : {stored, fresh, both})
        wxMkdir(folder);
    int linked = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const wxString name = wxString::Format("/%04d-", (int)i) + wxFileName(files[i]).GetFullName();
        const wxString half = (i % 2 == 0 ? stored : fresh) + name;
        // Hard links where the input is on the same file system, copies
        // where it is not.
        const auto place = [&](const wxString& to) {
            return link(files[i].fn_str(), to.fn_str()) == 0 || wxCopyFile(files[i], to);
        };
        if (place(half) && place(both + name))
            ++linked;
    }
    printf("half stored, half new: %d of %zu files placed, every other one stored before\n", linked, files.size());
    RunFigures storedFirst, mixed, storedAgain, newAlone, whole;
    inFreshDatabase(database + "_half", "BenchHalf", [&] {
        storedFirst = runImport(stored);
        print("  the stored half, first imported", storedFirst);
        settle(database + "_half");
        mixed = runImport(both);
        print("  both halves (the stored half found stored)", mixed);
        settle(database + "_half");
        storedAgain = runImport(stored);
        print("  the stored half again (a pure re-import)", storedAgain);
    });
    inFreshDatabase(database + "_new", "BenchNew", [&] {
        newAlone = runImport(fresh);
        print("  the new half alone, into a fresh database", newAlone);
    });
    inFreshDatabase(database + "_whole", "BenchWhole", [&] {
        whole = runImport(both);
        print("  both halves into a fresh database", whole);
    });
    if (whole.seconds > 0 && storedFirst.seconds > 0 && newAlone.seconds > 0) {
        printf("  half stored / fresh: %.2f\n", mixed.seconds / whole.seconds);
        printf("  the stored half:     %.2f of its first import in the folder of both (%.2f s less the new half's "
               "%.2f s), %.2f in a pure re-import\n",
               (mixed.seconds - newAlone.seconds) / storedFirst.seconds, mixed.seconds, newAlone.seconds,
               storedAgain.seconds / storedFirst.seconds);
    }
}

void printSummary(const char* title, const RunFigures& f, int places)
{
    printf("%s\n", title);
    printf("  places:             %d\n", places);
    printf("  summaries stored:   %d\n", f.summaries);
    printf("  duplicates:         %d\n", f.duplicates);
    printReasons(f);
    printf("  seconds:            %.3f%s\n", f.seconds, places >= 30000 ? " (aim for 30,000 places: under 0.5)" : "");
    printf("  client CPU:         %.3f s in all threads (user %.3f s, system %.3f s, %ld pages first touched)\n",
           f.cpuSeconds, f.userSeconds, f.systemSeconds, f.pageFaults);
}

} // namespace

int main(int argc, char** argv)
{
    // The heap settings Vantrel starts with, so that the import is measured
    // as the program runs it.
    bulk::keepFreedMemory();
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    const char* usage = "usage: bench_import [FOLDER|--synthetic N [--seed S] [--copy-anchor]] [--keep NAME] [--repeat N] "
                        "[--places N] [--rounds N] [--busy N] [--live] [--half-stored] [--rewrite]\n";
    wxString folder;
    wxString keep;
    int repeat = 1;
    int places = 30000;
    int rounds = 5;
    int synthetic = 0;
    unsigned seed = 1;
    bool anchor = false;
    int busy = 0;
    bool live = false;
    bool half = false;
    bool rewrite = false;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        if (arg == "--keep" && i + 1 < argc)
            keep = wxString::FromUTF8(argv[++i]);
        else if (arg == "--synthetic" && i + 1 < argc)
            synthetic = atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = (unsigned)strtoul(argv[++i], nullptr, 10);
        else if (arg == "--copy-anchor")
            anchor = true;
        else if (arg == "--live")
            live = true;
        else if (arg == "--half-stored")
            half = true;
        else if (arg == "--rewrite")
            rewrite = true;
        else if (arg == "--busy" && i + 1 < argc)
            busy = atoi(argv[++i]);
        else if (arg == "--repeat" && i + 1 < argc)
            repeat = atoi(argv[++i]);
        else if (arg == "--places" && i + 1 < argc)
            places = atoi(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = atoi(argv[++i]);
        else if (folder.empty())
            folder = wxString::FromUTF8(argv[i]);
        else
        {
            fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    if ((!folder.empty() && synthetic > 0) || (!folder.empty() && !wxDirExists(folder)) || repeat < 1 || places < 0 || rounds < 1 ||
        busy < 0 ||
        (folder.empty() && synthetic <= 0 && places == 0))
    {
        fprintf(stderr, "%s", usage);
        return 2;
    }

    // Settings of this run only, in a folder of its own.
    const BenchHome home("/tmp/vl_bench_importXXXXXX");
    if (!home.made())
        return 1;
    wxInitializer init;
    // The program's shipped data (currencies, site files), found as the
    // program finds it when run from the build folder.
    Options::setDirectory(wxFileName(wxString::FromUTF8(vlBuildTreeDataDir())).GetPath());
    Options::Initialize();

    wxString input = folder;
    SyntheticTotals totals;
    if (synthetic > 0)
    {
        input = wxString::FromUTF8(home.path()) + "/synthetic";
        wxMkdir(input);
        auto start = Clock::now();
        totals = writeSyntheticCorpus(input.utf8_string(), synthetic, seed);
        printf("input: %d synthetic hands (seed %u) in %d files, %d showdowns, %.1f s to write\n", totals.hands, seed,
               totals.files, totals.showdowns, std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (!input.empty() && repeat > 1)
    {
        input = wxString::FromUTF8(home.path()) + "/input";
        wxMkdir(input);
        int files = buildInput(folder, input, repeat);
        printf("input: %d files, every hand %d times\n", files, repeat);
    }

    const BenchDatabase bench(keep.empty() ? wxString::Format("vl_bench_import_%d", (int)getpid()) : keep);
    const wxString& database = bench.name;
    wxString error;
    if (!bench.create(error))
    {
        fprintf(stderr, "cannot create database %s: %s\n", (const char*)database.utf8_str(),
                (const char*)error.utf8_str());
        return 1;
    }
    bench.enter();
    registerSiteInterfaces();
    if (!BenchDatabase::activate())
    {
        fprintf(stderr, "cannot open database %s\n", (const char*)database.utf8_str());
        return 1;
    }
    // The benchmark's own statements go on plain libpq connections.
    const ServerParams params{bench.host.utf8_string(), bench.port, bench.user.utf8_string(),
                              bench.password.utf8_string()};
    g_server = &params;

    if (!input.empty())
    {
        // Busy loops on the same processors (they inherit this process's
        // affinity): the import and its anchors on a loaded machine.
        BusyLoops busyLoops(busy);
        if (busy > 0)
            printf("busy loops: %d, during the first import and the COPY anchors\n", busy);
        RunFigures first = runImport(input);
        if (first.refused)
            return 1;
        print("first import", first);
        if (synthetic > 0 && !checkSyntheticTotals(params, database.utf8_string(), totals))
            printf("  the stored results differ from the corpus\n");
        settle(database);
        if (anchor)
        {
            // One session, and three at once: the import writes on several
            // connections, and a bulk load of its rows would too.
            for (const int sessions : {1, 3})
            {
                const BenchDatabase copyDatabase(database + "_copy");
                const wxString& copy = copyDatabase.name;
                if (!copyDatabase.create(error))
                {
                    fprintf(stderr, "cannot create database %s: %s\n", (const char*)copy.utf8_str(),
                            (const char*)error.utf8_str());
                    break;
                }
                printf("COPY of the rows the import wrote, into a fresh database, on %d session%s\n", sessions,
                       sessions == 1 ? "" : "s at once");
                double serverCpu = -1;
                const double seconds =
                    copyAnchor(params, database.utf8_string(), copy.utf8_string(), sessions, &serverCpu);
                if (seconds > 0 && first.seconds > 0)
                {
                    if (serverCpu >= 0)
                        printf("  server CPU:         %.1f s\n", serverCpu);
                    const double importRate = first.imported / first.seconds, copyRate = first.imported / seconds;
                    printf("  seconds:            %.2f\n", seconds);
                    printf("  hands per second:   %.0f (import %.0f)\n", copyRate, importRate);
                    // Aims: against three sessions 1.0; against one, 0.9 with
                    // busy loops on the cores, else 1.2 for the synthetic
                    // corpus and 1.0 for real files.
                    const double aim = sessions == 3 ? 1.0 : busy > 0 ? 0.9 : synthetic > 0 ? 1.2 : 1.0;
                    printf("  import / COPY:      %.2f (aim at least %.1f%s)\n", importRate / copyRate, aim,
                           sessions == 3 && busy > 0 ? ", without busy loops" : "");
                }
                if (!copyDatabase.destroy(error))
                    fprintf(stderr, "cannot drop database %s: %s\n", (const char*)copy.utf8_str(),
                            (const char*)error.utf8_str());
            }
        }
        busyLoops.stop();
        if (live)
        {
            // One large file, the input's hand files joined, stored by the
            // manual import and then followed live, each into a fresh
            // database.
            const wxString joined = wxString::FromUTF8(home.path()) + "/joined";
            wxMkdir(joined);
            const double mb = joinFiles(input, joined + "/HH20160501 Joined - $0.50-$1 - USD No Limit Hold'em.txt");
            printf("live import: %.1f MB of the input's hand files joined into one file\n", mb);
            RunFigures manual;
            LiveFigures followed;
            // Both without autovacuum: the two passes are compared.
            inFreshDatabase(
                database + "_one", "BenchOne",
                [&] {
                    manual = runImport(joined);
                    print("  the file by the manual import", manual);
                },
                false);
            const int hands = manual.imported + manual.duplicates;
            inFreshDatabase(
                database + "_live", "BenchLive",
                [&] {
                    const double cpuStart = processCpuSeconds();
                    followed = liveImport(joined, wxString::FromUTF8(home.path()), hands);
                    const double cpu = processCpuSeconds() - cpuStart;
                    const int done = followed.imported + followed.duplicates;
                    printf("  the file moved at once into a followed folder\n");
                    printf("    hands imported:   %d\n", followed.imported);
                    printf("    duplicates:       %d\n", followed.duplicates);
                    printf("    errors:           %d\n", followed.errors);
                    printf("    seconds:          %.2f%s\n", followed.seconds,
                           followed.finished ? "" : " (stopped: a minute without a new outcome)");
                    printf("    client CPU:       %.3f ms per hand\n", done > 0 ? cpu * 1000 / done : 0.0);
                    if (followed.seconds > 0 && manual.seconds > 0) {
                        const double liveRate = done / followed.seconds, manualRate = hands / manual.seconds;
                        printf("    hands per second: %.0f (the manual import %.0f)\n", liveRate, manualRate);
                        printf("    live / manual:    %.2f (aim at least 0.8)\n", liveRate / manualRate);
                    }
                },
                false);
        }
        if (rewrite)
            runRewrite(input, wxString::FromUTF8(home.path()), rounds);
        if (half)
            runHalfStored(input, wxString::FromUTF8(home.path()), database);
        const RunFigures second = runImport(input);
        print("second import (every hand a duplicate)", second);
        // Every hand stored already: each is looked up, nothing is written.
        if (first.seconds > 0)
            printf("  second / first:     %.2f (aim at most 0.5)\n", second.seconds / first.seconds);
        printLookThrough(input);
    }
    if (places > 0)
    {
        wxString summaries = wxString::FromUTF8(home.path()) + "/summary";
        wxMkdir(summaries);
        // A small summary of another tournament first: the program's first
        // import writes the sites' settings files and opens its connections,
        // once per installation or session, not once per summary.
        wxString warmUp = wxString::FromUTF8(home.path()) + "/warm-up";
        wxMkdir(warmUp);
        writeSummary((warmUp + "/TS20160430 T987654320 No Limit Hold'em $10 + $1.txt").utf8_string(), 10, 987654320);
        printSummary("warm-up: a 10-place summary of another tournament (the run's first import)", runImport(warmUp),
                     10);
        // Each round a summary of another tournament, every entrant new to
        // the database, which each round finds with no tournament and no
        // player; the machine's noise shows in the spread, the median is
        // the figure.
        std::vector<double> firsts, seconds, firstCpu, secondCpu;
        for (int round = 1; round <= rounds; ++round)
        {
            const wxString folder = summaries + wxString::Format("/%d", round);
            wxMkdir(folder);
            writeSummary((folder + "/TS20160501 T987654321 No Limit Hold'em $10 + $1.txt").utf8_string(), places,
                         987654320 + round, round);
            char title[96];
            snprintf(title, sizeof title, "tournament summary, round %d of %d", round, rounds);
            const RunFigures first = runImport(folder);
            printSummary(title, first, places);
            snprintf(title, sizeof title, "the same summary again (a duplicate), round %d of %d", round, rounds);
            const RunFigures again = runImport(folder);
            printSummary(title, again, places);
            firsts.push_back(first.seconds);
            seconds.push_back(again.seconds);
            firstCpu.push_back(first.cpuSeconds);
            secondCpu.push_back(again.cpuSeconds);
            // The next round finds the database as this one did (the last
            // round's rows stay for --keep).
            if (round < rounds && !runStatement(params, database.utf8_string(),
                              "TRUNCATE tourney_holdem_results, tourney_holdem_summary, player;"))
                break;
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        };
        printf("summary of %d places, %d rounds\n", places, rounds);
        printf("  first import:       median %.3f s, %.3f to %.3f%s\n", median(firsts),
               *std::min_element(firsts.begin(), firsts.end()), *std::max_element(firsts.begin(), firsts.end()),
               places >= 30000 ? " (aim for 30,000 places: under 0.5)" : "");
        printf("  duplicate:          median %.3f s, %.3f to %.3f\n", median(seconds),
               *std::min_element(seconds.begin(), seconds.end()), *std::max_element(seconds.begin(), seconds.end()));
        // The client's share: CPU time of every thread of this process
        // (reading, matching and sending the summary).
        const auto cpu = [&](const char* what, const std::vector<double>& v) {
            printf("  client CPU, %s median %.3f s, %.3f to %.3f%s\n", what, median(v),
                   *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()),
                   places >= 30000 ? " (aim for 30,000 places: at most 0.12)" : "");
        };
        cpu("first: ", firstCpu);
        cpu("again: ", secondCpu);
        // The server's share: the last round's players and results written
        // by plain COPY, as the import writes them (six slices) and at once.
        const double six = summaryCopyAnchor(params, database.utf8_string(), 6);
        const double one = summaryCopyAnchor(params, database.utf8_string(), 1);
        if (six > 0 && one > 0)
        {
            printf("the summary's rows by plain COPY (its players and results, into empty copies of their tables)\n");
            printf("  on one connection:  %.3f s\n", one);
            printf("  on six at once:     %.3f s (%.0f%% of the first import's median)\n", six,
                   100 * six / median(firsts));
        }
    }

    ConnectionManager::shutdown();
    if (keep.empty() && !bench.destroy(error))
        fprintf(stderr, "cannot drop database %s: %s\n", (const char*)database.utf8_str(),
                (const char*)error.utf8_str());
    return 0;
}
