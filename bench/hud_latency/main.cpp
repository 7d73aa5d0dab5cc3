// From a hand appended to a watched hand history file until its players' new
// values are on the HUD channel. A database of N synthetic hands (as
// bench_hud_stats builds it, cache rebuilt and analyzed) on the server that the
// PG* environment variables name; four PokerStars cash tables whose windows a
// desktop held in memory lists; the auto-import watching the folder of their
// files and handing each stored hand to the program's HUD driver, which
// writes to the stand-in HUD program of the tests (vl_hud_stub_peer, built
// beside the tests) stamping the time of every read. The hands go one at a
// time to the four files in turn; a hand's time runs from its append to the
// last "setText" line the stand-in read for it. The first hands of each table
// (the driver's wait before a new table's first refresh) are left out.
// Median, 95th percentile and worst of H hands (default 50).
// Aim: median under 500 ms, 95th under 1 s, for the values the table shows
// (the groups on the table); the popup grids' values, which the driver
// sends after them, are timed beside them.
//
// Each hand's time is also split into its stages: until the auto-import's
// parser reads the hand's first line (the import's wait for the file),
// until the writer has stored it (parse, COPY, COMMIT, cache update), until
// the import hands it to the driver, and from there until its first and
// last values are on the channel. The store stage is split once more: the
// wait for the hand's own COMMIT (from its sending until its answer, as the
// writer's sender sees them) and the rest of the stage.
//
//   bench_hud_latency [--hands N] [--measured H] [--seed S] [--keep NAME]
//
// VL_BENCH_LOG=1 turns the program's log on and keeps the run's folder.
// Every player is queried at every hand (no refresh-rate thinning), so each
// hand brings new values for all its players.

#include "../BenchServer.h"
#include "CoreServices.h"
#include "Query/FilterManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/BulkMemory.h"
#include "Foundation/Options.h"
#include "Hud/HudChannel.h"
#include "Hud/HudIpcInterface.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/Layouts/LayoutManager.h"
#include "Hud/SharedMemory.h"
#include "Hud/TableItem.h"
#include "Hud/TableManager.h"
#include "Hud/WindowManager.h"
#include "Import/HandHistoryDatabaseImport.h"
#include "Import/ImportAuto.h"
#include "Import/ImportOptions.h"
#include "Import/ImportServices.h"
#include "Sites/PokerStars/PokerStarsOptions.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"

// The corpus writer of the import benchmark, so that all read the same hands.
#include "../import/Synthetic.cpp"

#include "../hud_stats/HudBenchDatabase.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using hudbench::Clock;
using hudbench::percentile;
using hudbench::since;

const int kTables = 4;
// Hands of each table left out at the start.
const int kWarmUp = 2;

long long wallMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// CPU time of this process so far (user and system, all threads).
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The bytes of a file from byte from on.
std::string readAll(const std::string& path, size_t from = 0)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= std::streamoff(from))
        return std::string();
    std::string bytes(size_t(size) - from, '\0');
    in.seekg(std::streamoff(from));
    in.read(&bytes[0], std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

// The moments (wall clock, ms) at which the hand being timed passed the
// stages of the import; 0 while it has not.
struct ImportStamps
{
    // Its number, set before it is appended.
    std::mutex mutex;
    wxString handNo;
    std::atomic<long long> read{0};
    std::atomic<long long> stored{0};
    std::atomic<long long> tracked{0};
    // The COMMIT of the hand's own rows: sent and answered (the writer's
    // sender thread stamps them, between read and stored).
    std::atomic<long long> commitSent{0};
    std::atomic<long long> commitAnswered{0};

    void expect(const wxString& number)
    {
        std::lock_guard<std::mutex> lock(mutex);
        handNo = number;
        read = stored = tracked = commitSent = commitAnswered = 0;
    }
    bool isTimed(const wxString& number)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return number == handNo;
    }
};

ImportStamps g_stamps;

// The program's writer, stamping when the hand being timed is first seen by
// the hand model (its first line was read) and when it is stored.
class StampingWriter : public ImportWriter
{
public:
    explicit StampingWriter(bool immediate) : m_writer(new HandHistoryDatabaseImport(immediate)) {}

    void listenTo(HandHistoryDatabase* hand, HandHistory* parser, const wxString& mainDatabase,
                  const wxString& observedDatabase) override
    {
        m_hand = hand;
        m_writer->listenTo(hand, parser, mainDatabase, observedDatabase);
    }
    bool processBegin(int connections, wxString& err) override { return m_writer->processBegin(connections, err); }
    int process(wxString& err) override
    {
        const bool timed = m_hand && g_stamps.isTimed(m_hand->accessHandInfo().hand_no);
        if (timed && g_stamps.read == 0)
            g_stamps.read = wallMs();
        const int result = m_writer->process(err);
        if (timed && result == HandHistoryDatabaseImport::resultImported)
            g_stamps.stored = wallMs();
        return result;
    }
    int checkResults(wxString& err) override { return m_writer->checkResults(err); }
    bool isFlushed() override { return m_writer->isFlushed(); }
    void getTournies(Array<tourney_info>& out) override { m_writer->getTournies(out); }
    bool processEnd(wxString& err) override { return m_writer->processEnd(err); }
    int handsInDoubt() override { return m_writer->handsInDoubt(); }

private:
    std::unique_ptr<HandHistoryDatabaseImport> m_writer;
    HandHistoryDatabase* m_hand = nullptr;
};

SmartPointer<ImportWriter> stampingWriter(bool immediate)
{
    return SmartPointer<ImportWriter>(new StampingWriter(immediate));
}

// Table tracking as the program does it, stamping the hand being timed.
void stampingTracking(HandHistoryDatabase& hand)
{
    if (g_stamps.isTimed(hand.accessHandInfo().hand_no))
        g_stamps.tracked = wallMs();
    HandManager::inst()->handImported(hand.accessHandInfo());
}

// The channel ids of the items the driver fills from queries of the tables'
// groups shown on the table (not popups).
std::set<int> shownItemIds()
{
    std::set<int> ids;
    TableManager* driver = TableManager::inst();
    wxMutexLocker lock(driver->getMutex());
    for (int t = 0; t < driver->tables().getSize(); ++t) {
        const TableManager::table_info& table = driver->tables().access(t);
        if (table.m_tableItems.isNull())
            continue;
        const Array<LayoutManager::profile_query>& queries = table.m_tableItems->m_profileData.m_queries;
        for (int q = 0; q < queries.getSize(); ++q) {
            if (queries.access(q).m_showType == LayoutManager::show_popup_only)
                continue;
            const Array<Array<SmartPointer<TableItemText>>>& rows = queries.access(q).m_items;
            for (int r = 0; r < rows.getSize(); ++r)
                for (int s = 0; s < rows.access(r).getSize(); ++s)
                    if (!rows.access(r).access(s).isNull())
                        ids.insert(rows.access(r).access(s)->getIpcID());
        }
    }
    return ids;
}

// The table windows of the clients, held in memory.
class Tables : public WindowManager::Desktop
{
public:
    void add(int id, const wxString& title)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowManager::window_detail w;
        w.windowId = id;
        w.name = title;
        w.owner = "PokerStars";
        w.width = 794;
        w.height = 547;
        m_windows.push_back(w);
    }
    Array<WindowManager::window_detail> list() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Array<WindowManager::window_detail> result;
        for (const auto& w : m_windows)
            result.append(w);
        return result;
    }
    bool exists(int id) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& w : m_windows)
            if (w.windowId == id)
                return true;
        return false;
    }
    bool title(int id, wxString& title) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& w : m_windows)
            if (w.windowId == id) {
                title = w.name;
                return true;
            }
        return false;
    }

private:
    std::mutex m_mutex;
    std::vector<WindowManager::window_detail> m_windows;
};

// The hands of a hand history text, each with its number.
struct LiveHand
{
    std::string text;
    std::string number;
};

std::vector<LiveHand> splitHands(const std::string& text)
{
    std::vector<LiveHand> hands;
    const std::string head = "PokerStars Hand #";
    for (size_t at = text.find(head); at != std::string::npos;) {
        const size_t next = text.find(head, at + 1);
        LiveHand hand;
        hand.text = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
        const size_t digits = at + head.size();
        hand.number = text.substr(digits, text.find(':', digits) - digits);
        hands.push_back(hand);
        at = next;
    }
    return hands;
}

// The stand-in HUD program: its own channel and process names, a folder for
// its records; the link that starts it.
struct StandInHud
{
    std::string folder;
    std::string program;
    std::string name;
    std::unique_ptr<HudIpcInterface> link;

    bool start(const std::string& work)
    {
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        const std::string exe(self, n > 0 ? size_t(n) : 0);
        const std::string stub = exe.substr(0, exe.rfind('/')) + "/../tests/vl_hud_stub_peer";
        if (access(stub.c_str(), X_OK) != 0) {
            fprintf(stderr, "the stand-in HUD %s is missing: build vl_hud_stub_peer\n", stub.c_str());
            return false;
        }
        // The stand-in writes down all it reads (about a megabyte a hand):
        // in memory where the system has a folder for that, so that the
        // benchmark's own writes do not share the disk with the commits it
        // times (the program's HUD writes none of it).
        const std::string memory = "/dev/shm";
        inMemory = access(memory.c_str(), W_OK) == 0;
        folder = inMemory ? memory + "/vl_bench_hud_latency_" + std::to_string(getpid()) : work + "/hud";
        wxMkdir(wxString::FromUTF8(folder));
        name = "VlHudLatency" + std::to_string(getpid());
        program = folder + "/" + name;
        if (symlink(stub.c_str(), program.c_str()) != 0)
            return false;
        HudChannel::setSuffix(wxString::FromUTF8("_b" + std::to_string(getpid())));
        setenv("VL_HUD_PEER_DIR", folder.c_str(), 1);
        setenv("VL_HUD_PEER_MODE", "record", 1);
        setenv("VL_HUD_PEER_STAMP", "1", 1);
        setenv("VL_HUD_PEER_DRAIN_MS", "1", 1);
        HudLinkSettings settings;
        settings.programPath = wxString::FromUTF8(program);
        settings.processName = wxString::FromUTF8(name);
        link.reset(new HudIpcInterface(settings));
        HudIpcInterface::setForTests(link.get());
        return true;
    }

    // The records stay with keep (a folder in memory is said).
    void stop(bool keep)
    {
        HudIpcInterface::setForTests(nullptr);
        link.reset();
        HudIpcInterface::kill_hud_processes(wxString::FromUTF8(name));
        Vlx::SharedMemory::remove(HudChannel::clientPipeName());
        Vlx::SharedMemory::remove(HudChannel::serverPipeName());
        if (inMemory && keep)
            fprintf(stderr, "the stand-in's records left in %s\n", folder.c_str());
        else if (inMemory)
            wxFileName::Rmdir(wxString::FromUTF8(folder), wxPATH_RMDIR_RECURSIVE);
    }
    bool inMemory = false;

    // When the stand-in read "setText" lines that began at or after byte
    // from (wall clock, ms; 0 for none): the first, the last of an item in
    // shown, and the last of all. from moves past the bytes read so far.
    struct Texts
    {
        long long first = 0;
        long long lastShown = 0;
        long long last = 0;
    };
    Texts texts(size_t& from, const std::set<int>& shown) const
    {
        // Only what came since: the channel carries much per hand.
        const std::string received = readAll(folder + "/received", from);
        std::vector<std::pair<unsigned long long, long long>> stamps; // bytes read by then, ms
        {
            std::istringstream in(readAll(folder + "/stamps"));
            long long ms = 0;
            unsigned long long bytes = 0;
            while (in >> ms >> bytes)
                stamps.emplace_back(bytes, ms);
        }
        // The time of the read that took in the byte at.
        auto readAt = [&](size_t at) -> long long {
            for (const auto& stamp : stamps)
                if (stamp.first > at)
                    return stamp.second;
            return 0;
        };
        Texts result;
        // A line is "VL3H:<type>\t<id>\tsetText\t...".
        for (size_t at = received.find("\tsetText\t"); at != std::string::npos;
             at = received.find("\tsetText\t", at + 1)) {
            const size_t tab = at > 0 ? received.rfind('\t', at - 1) : std::string::npos;
            const int id = tab == std::string::npos ? -1 : atoi(received.c_str() + tab + 1);
            const long long ms = readAt(from + at);
            if (result.first == 0)
                result.first = ms;
            if (shown.count(id))
                result.lastShown = ms;
            result.last = ms;
        }
        from += received.size();
        return result;
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The heap settings Vantrel starts with, so that the auto-import is
    // measured as the program runs it.
    bulk::keepFreedMemory();
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    int hands = 20000, measured = 50;
    unsigned seed = 1;
    wxString keep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hands" && i + 1 < argc)
            hands = atoi(argv[++i]);
        else if (arg == "--measured" && i + 1 < argc)
            measured = atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = (unsigned)strtoul(argv[++i], nullptr, 10);
        else if (arg == "--keep" && i + 1 < argc)
            keep = wxString::FromUTF8(argv[++i]);
        else {
            fprintf(stderr, "usage: bench_hud_latency [--hands N] [--measured H] [--seed S] [--keep NAME]\n");
            return 2;
        }
    }
    const int perTable = kWarmUp + (measured + kTables - 1) / kTables;
    if (hands < 100 || measured < 1 || perTable > handsPerTable) {
        fprintf(stderr, "need N >= 100 and 1 <= H <= %d\n", kTables * (handsPerTable - kWarmUp));
        return 2;
    }

    char home[] = "/tmp/vl_bench_hud_latencyXXXXXX";
    if (!mkdtemp(home))
        return 1;
    const std::string work = home;
    setenv("HOME", home, 1);
    wxInitializer init;
    Options::Initialize();
    const bool logging = getenv("VL_BENCH_LOG") != nullptr;
    if (logging)
        ApplicationOptions::setLoggingOverride(true);
    Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
    FilterManager::inst()->loadFilters();
    // The statistics the program's start loads: the live import updates the
    // cache of each hand it stores by them.
    StatManager::inst()->loadStats();
    registerSiteInterfaces();

    hudbench::Server server("vl_bench_hud_latency", keep);
    SmartPointer<Connection> conn = server.open();
    if (conn.isNull())
        return 1;
    wxString error;
    LayoutManager* layouts = LayoutManager::inst();
    layouts->load(error);
    if (!hudbench::fill(conn, layouts->getStats(), wxString::FromUTF8(work) + "/history", hands, seed))
        return 1;
    conn = SmartPointer<Connection>();

    // The hands played while the HUD runs: other hands of four tables of
    // the same names and players, numbered apart from the history's.
    const std::string live = work + "/live";
    wxMkdir(wxString::FromUTF8(live));
    writeSyntheticCorpus(live, kTables * handsPerTable, seed + 500);
    const std::string watched = work + "/watched";
    wxMkdir(wxString::FromUTF8(watched));
    std::vector<std::vector<LiveHand>> tableHands;
    std::vector<std::string> files;
    auto desktop = std::make_shared<Tables>();
    for (int t = 1; t <= kTables; ++t) {
        char name[128];
        snprintf(name, sizeof name, "/HH20160501 Bench %d - $0.50-$1 - USD No Limit Hold'em.txt", t);
        std::vector<LiveHand> all = splitHands(readAll(live + name));
        all.resize(std::min(all.size(), size_t(perTable)));
        tableHands.push_back(all);
        files.push_back(watched + name);
        desktop->add(1000 + t, wxString::Format("Bench %d - $0.50/$1.00 USD - No Limit Hold'em", t));
    }
    WindowManager::inst()->setDesktop(desktop);

    StandInHud hud;
    if (!hud.start(work))
        return 1;
    HudOptions::retrieveSessionStats(true);
    HudOptions::refreshRatesSet(Array<int>(), Array<int>(), Array<int>());
    ImportOptions::moveProcessedFiles(false);
    Array<wxString> folders;
    folders.append(wxString::FromUTF8(watched));
    PokerStarsOptions::handHistoryDirectories(folders);
    ImportWriter::setFactoryForTests(stampingWriter);
    importSetTrackingForTests(stampingTracking);
    // The writer's commits: the one sent while the timed hand is being
    // stored is its own (one hand a batch, written at once).
    HandHistoryDatabaseImport::setCommitHookForTests([](bool answered) {
        if (!answered && g_stamps.read != 0 && g_stamps.stored == 0 && g_stamps.commitSent == 0)
            g_stamps.commitSent = wallMs();
        else if (answered && g_stamps.commitSent != 0 && g_stamps.commitAnswered == 0)
            g_stamps.commitAnswered = wallMs();
    });
    HandManager::inst()->start();
    ImportAuto::inst()->startImporting();
    ImportAuto::inst()->startImporting("PokerStars");

    // The driver is done with a hand when its table shows it, has queued its
    // queries and no query is pending.
    // arrived: whether the table shows the hand yet.
    auto settled = [](const wxString& table, const wxString& number, bool& arrived) {
        TableManager* driver = TableManager::inst();
        wxMutexLocker lock(driver->getMutex());
        for (int i = 0; i < driver->tables().getSize(); ++i) {
            const TableManager::table_info& t = driver->tables().access(i);
            if (t.m_tableName != table)
                continue;
            arrived = t.m_hands.getSize() > 0 && t.m_hands.access(0).hand_no == number;
            return arrived && !t.m_needsRefresh && driver->queries().getSize() == 0;
        }
        return false;
    };

    // Per measured hand, from its append (ms): each stage's end.
    struct Stages
    {
        std::vector<double> read, stored, tracked, first, shown, all;
        // The store stage's part that is the wait for the hand's COMMIT,
        // and the rest of it.
        std::vector<double> commit, storedLessCommit;
    } stages;
    int missed = 0;
    size_t readSoFar = 0;
    double cpuMs = 0;
    for (int round = 0; round < perTable && int(stages.shown.size()) < measured; ++round)
        for (int t = 0; t < kTables && int(stages.shown.size()) < measured; ++t) {
            if (round >= int(tableHands[t].size()))
                continue;
            const LiveHand& hand = tableHands[t][round];
            const wxString table = wxString::Format("Bench %d", t + 1);
            const std::set<int> shownIds = shownItemIds();
            hud.texts(readSoFar, shownIds);
            g_stamps.expect(wxString::FromUTF8(hand.number));
            const double cpuBefore = processCpuMs();
            const long long appended = wallMs();
            if (FILE* f = fopen(files[t].c_str(), "ab")) {
                fwrite(hand.text.data(), 1, hand.text.size(), f);
                fclose(f);
            }
            const auto start = Clock::now();
            bool done = false, arrived = false;
            while (!done && since(start) < 20000) {
                wxMilliSleep(2);
                done = settled(table, wxString::FromUTF8(hand.number), arrived);
            }
            // The last lines of the refresh may still be on their way.
            wxMilliSleep(150);
            const double cpuHand = processCpuMs() - cpuBefore;
            // A table's first hand builds its HUD: the ids are known after it.
            const StandInHud::Texts texts = hud.texts(readSoFar, round == 0 ? shownItemIds() : shownIds);
            if (!done || texts.lastShown == 0) {
                ++missed;
                fprintf(stderr, "hand %s of %s: %s\n", hand.number.c_str(), (const char*)table.utf8_str(),
                        done ? "no new values on the channel" : "not shown within 20 s");
                continue;
            }
            if (round >= kWarmUp) {
                auto after = [appended](long long at) { return at ? double(at - appended) : -1.0; };
                stages.read.push_back(after(g_stamps.read));
                stages.stored.push_back(after(g_stamps.stored));
                stages.tracked.push_back(after(g_stamps.tracked));
                stages.first.push_back(after(texts.first));
                stages.shown.push_back(after(texts.lastShown));
                stages.all.push_back(after(texts.last));
                if (g_stamps.commitSent != 0 && g_stamps.commitAnswered != 0 && g_stamps.stored != 0) {
                    const double commit = double(g_stamps.commitAnswered - g_stamps.commitSent);
                    stages.commit.push_back(commit);
                    stages.storedLessCommit.push_back(double(g_stamps.stored - g_stamps.read) - commit);
                }
                cpuMs += cpuHand;
            }
        }

    ImportAuto::inst()->stopImport();
    HandManager::inst()->stop();
    hud.stop(logging || stages.shown.empty());
    WindowManager::inst()->setDesktop(nullptr);
    ImportWriter::setFactoryForTests(nullptr);
    importSetTrackingForTests(nullptr);
    HandHistoryDatabaseImport::setCommitHookForTests(nullptr);

    const std::vector<double>& times = stages.shown;
    if (times.empty()) {
        fprintf(stderr, "no hand measured (%d missed)\n", missed);
    } else {
        const double median = percentile(times, 0.5), p95 = percentile(times, 0.95);
        printf("%zu hands on %d tables (%d missed), the values shown on the table: median %.0f ms (aim under 500 ms: "
               "%s), 95th %.0f ms (aim under 1000 ms: %s), worst %.0f ms\n",
               times.size(), kTables, missed, median, median < 500 ? "met" : "NOT met", p95,
               p95 < 1000 ? "met" : "NOT met", *std::max_element(times.begin(), times.end()));
        auto line = [](const char* what, const std::vector<double>& v) {
            printf("  %-52s median %4.0f ms, 95th %4.0f ms, worst %4.0f ms\n", what, percentile(v, 0.5),
                   percentile(v, 0.95), *std::max_element(v.begin(), v.end()));
        };
        printf("each stage's end, from the append:\n");
        line("its first line read by the auto-import", stages.read);
        line("stored (parsed, COPY, COMMIT, cache updated)", stages.stored);
        if (!stages.commit.empty()) {
            line("  of it, the hand's COMMIT (sent until answered)", stages.commit);
            line("  of it, the rest (from its first line read)", stages.storedLessCommit);
        }
        line("handed to the HUD driver", stages.tracked);
        line("its first value on the channel", stages.first);
        line("the last value shown on the table", stages.shown);
        line("the last value, popup grids included", stages.all);
        printf("CPU of this process (import, driver, channel; wall clock waits excluded): %.1f ms per hand\n",
               cpuMs / times.size());
    }
    ConnectionManager::shutdown();
    server.drop();
    // A run that measured nothing leaves its folder (logs, what the stand-in
    // HUD read) to be looked at.
    if (times.empty() || logging)
        fprintf(stderr, "records left in %s\n", work.c_str());
    else
        wxFileName::Rmdir(wxString::FromUTF8(work), wxPATH_RMDIR_RECURSIVE);
    return times.empty() ? 1 : 0;
}
