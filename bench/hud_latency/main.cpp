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
// Aim: median under 500 ms, 95th under 1 s.
//
//   bench_hud_latency [--hands N] [--measured H] [--seed S] [--keep NAME]
//
// VL_BENCH_LOG=1 turns the program's log on and keeps the run's folder.
// Every player is queried at every hand (no refresh-rate thinning), so each
// hand brings new values for all its players.

#include "Database/FilterManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Hud/HudChannel.h"
#include "Hud/HudIpcInterface.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/Layouts/LayoutManager.h"
#include "Hud/SharedMemory.h"
#include "Hud/TableManager.h"
#include "Hud/WindowManager.h"
#include "Import/ImportAuto.h"
#include "Import/ImportOptions.h"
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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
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

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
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
        folder = work + "/hud";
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

    void stop()
    {
        HudIpcInterface::setForTests(nullptr);
        link.reset();
        HudIpcInterface::kill_hud_processes(wxString::FromUTF8(name));
        Vlx::SharedMemory::remove(HudChannel::clientPipeName());
        Vlx::SharedMemory::remove(HudChannel::serverPipeName());
    }

    // The wall-clock time at which the stand-in read its last "setText" line
    // that began at or after byte from; 0 when there is none. from becomes
    // the count of bytes read so far.
    long long lastText(size_t& from) const
    {
        const std::string received = readAll(folder + "/received");
        size_t last = std::string::npos;
        for (size_t at = received.find("setText\t", from); at != std::string::npos;
             at = received.find("setText\t", at + 1))
            last = at;
        from = received.size();
        if (last == std::string::npos)
            return 0;
        std::istringstream stamps(readAll(folder + "/stamps"));
        long long ms = 0;
        unsigned long long bytes = 0;
        while (stamps >> ms >> bytes)
            if (bytes > last)
                return ms;
        return 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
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

    // Append to channel, and append to the hand reaching the driver.
    std::vector<double> times, imported;
    int missed = 0;
    size_t readSoFar = 0;
    for (int round = 0; round < perTable && int(times.size()) < measured; ++round)
        for (int t = 0; t < kTables && int(times.size()) < measured; ++t) {
            if (round >= int(tableHands[t].size()))
                continue;
            const LiveHand& hand = tableHands[t][round];
            const wxString table = wxString::Format("Bench %d", t + 1);
            hud.lastText(readSoFar);
            const long long appended = wallMs();
            if (FILE* f = fopen(files[t].c_str(), "ab")) {
                fwrite(hand.text.data(), 1, hand.text.size(), f);
                fclose(f);
            }
            const auto start = Clock::now();
            bool done = false, arrived = false;
            long long atDriver = 0;
            while (!done && since(start) < 20000) {
                wxMilliSleep(2);
                done = settled(table, wxString::FromUTF8(hand.number), arrived);
                if (arrived && atDriver == 0)
                    atDriver = wallMs();
            }
            // The last lines of the refresh may still be on their way.
            wxMilliSleep(150);
            const long long shown = hud.lastText(readSoFar);
            if (!done || shown == 0) {
                ++missed;
                fprintf(stderr, "hand %s of %s: %s\n", hand.number.c_str(), (const char*)table.utf8_str(),
                        done ? "no new values on the channel" : "not shown within 20 s");
                continue;
            }
            if (round >= kWarmUp) {
                times.push_back(double(shown - appended));
                imported.push_back(double(atDriver - appended));
            }
        }

    ImportAuto::inst()->stopImport();
    HandManager::inst()->stop();
    hud.stop();
    WindowManager::inst()->setDesktop(nullptr);

    if (times.empty()) {
        fprintf(stderr, "no hand measured (%d missed)\n", missed);
    } else {
        const double median = percentile(times, 0.5), p95 = percentile(times, 0.95);
        printf("%zu hands on %d tables (%d missed): median %.0f ms (aim under 500 ms: %s), 95th %.0f ms (aim under "
               "1000 ms: %s), worst %.0f ms\n",
               times.size(), kTables, missed, median, median < 500 ? "met" : "NOT met", p95,
               p95 < 1000 ? "met" : "NOT met", *std::max_element(times.begin(), times.end()));
        printf("of which append to the driver (auto-import): median %.0f ms, 95th %.0f ms\n",
               percentile(imported, 0.5), percentile(imported, 0.95));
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
