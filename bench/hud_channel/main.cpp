// HUD channel figures: the HUD link sends the command lines of nine-seat HUD
// builds to a reader process that drains its pipe every 25 ms as the HUD
// program does, while the sending thread runs one pass every 25 ms as the
// table-tracking thread does. Prints lines/s, MB/s and the time to deliver
// one build (about 1 MB of lines) and ten builds (about 10 MB).
//
//   bench_hud_channel
//
// The program starts itself as the reader (the HUD link starts the HUD
// without arguments; the environment tells the copy what it is).

#include "../BenchHome.h"
#include "CoreServices.h"
#include "Foundation/Options.h"
#include "Hud/HudChannel.h"
#include "Hud/HudIpcInterface.h"
#include "Hud/HudIpcPipe.h"
#include "Hud/SharedMemory.h"

#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const s_readerVariable = "VL_BENCH_HUD_READER";
const int s_drainMs = 25;

long long monotonicNs()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The reader: drains the pipe every 25 ms and appends "bytes lines time"
// after every read that brought something, until "VL3H:Close" arrives.
int runReader(const char* progressFile)
{
    HudIpcPipe receive;
    bool opened = false;
    for (int i = 0; i < 200 && !opened; ++i) {
        opened = receive.open(HudChannel::clientPipeName());
        if (!opened)
            usleep(10000);
    }
    if (!opened)
        return 3;
    FILE* progress = std::fopen(progressFile, "w");
    if (!progress)
        return 4;
    long long bytes = 0, lines = 0;
    std::string chunk;
    for (;;) {
        chunk.clear();
        if (receive.read(chunk) != HudIpcPipe::ok)
            return 5;
        if (!chunk.empty()) {
            bytes += static_cast<long long>(chunk.size());
            for (size_t at = chunk.find("\r\n"); at != std::string::npos; at = chunk.find("\r\n", at + 2))
                ++lines;
            std::fprintf(progress, "%lld %lld %lld\n", bytes, lines, monotonicNs());
            std::fflush(progress);
            if (chunk.find("VL3H:Close\ttrue\r\n") != std::string::npos)
                return 0;
        }
        if (!receive.creatorAlive())
            return 6;
        usleep(s_drainMs * 1000);
    }
}

// The commands of one nine-seat HUD: per seat four groups of twelve statistics
// with their values and tool tips, the notes icon and the cards; then the
// overlay's items. About 1 MB of lines.
std::vector<std::pair<int, std::string>> buildCommands(int& itemId)
{
    std::vector<std::pair<int, std::string>> commands;
    std::string toolTip = "setToolTip\tVPIP: 23.4% (1234 hands)\nThis Session: 19.0% (42 hands)";
    for (int i = 0; i < 36; ++i)
        toolTip += "\nPosition " + std::to_string(i) + ": 21.7% of 311 opportunities, 3-bet 7.9%";
    for (int seat = 0; seat < 9; ++seat) {
        for (int group = 0; group < 4; ++group) {
            std::vector<int> members;
            for (int stat = 0; stat < 12; ++stat) {
                int id = itemId++;
                members.push_back(id);
                commands.emplace_back(id, "new\tTableItemText\t'cnt_vpip_" + std::to_string(stat) +
                                              "'\t''\t0\t16777215\t1\t'8,74,Lucida Grande,90,92,false'\t'0,0'\t"
                                              "''\t''\t1\t0\t'0.000000,10.000000,255|35.000000,100.000000,65280|'");
                commands.emplace_back(id, "setText\t'23.4'\t'23.4123456'");
                commands.emplace_back(id, toolTip);
                commands.emplace_back(id, "setTranslucency\t20");
            }
            std::string list;
            for (int m : members)
                list += std::to_string(m) + ",";
            int groupId = itemId++;
            commands.emplace_back(groupId, "new\tTableItemGroup\t'Seat'\t1\t2\t'false'\t0\t'" + list + "'");
            commands.emplace_back(groupId, "setPosition\t" + std::to_string(seat * 80) + ",120");
        }
        int notes = itemId++;
        commands.emplace_back(notes, "new\tTableItemNoteEditor");
        commands.emplace_back(notes, "setNotes\tPlayer " + std::to_string(seat) + "\taGVsbG8gd29ybGQ=;");
        int cards = itemId++;
        commands.emplace_back(cards, "new\tTableItemCards\t10,10\tfalse");
    }
    return commands;
}

// The bytes the reader has reported so far.
long long lastDelivered(const std::string& progressFile)
{
    std::ifstream in(progressFile);
    long long b, l, t, last = 0;
    while (in >> b >> l >> t)
        last = b;
    return last;
}

struct RunFigures
{
    long long bytes = 0;
    long long lines = 0;
    double seconds = 0;
    int passes = 0;
    int failedPasses = 0;
};

// Queues the builds and runs passes every 25 ms until the reader has them.
RunFigures send(HudIpcInterface& link, int builds, int& itemId, const std::string& progressFile,
                long long alreadyDelivered)
{
    RunFigures figures;
    for (int b = 0; b < builds; ++b) {
        for (const auto& command : buildCommands(itemId)) {
            wxString text = wxString::FromUTF8(command.second);
            link.execute(command.first, "TableItem", text);
            figures.bytes += static_cast<long long>(std::string("VL3H:TableItem\t").size() +
                                                    std::to_string(command.first).size() + 1 +
                                                    command.second.size() + 2);
            ++figures.lines;
        }
    }
    long long target = alreadyDelivered + figures.bytes;
    long long start = monotonicNs();
    long long delivered = alreadyDelivered;
    long long deliveredAt = start;
    while (delivered < target) {
        int before = link.getFailures();
        link.update();
        ++figures.passes;
        if (link.getFailures() > before)
            ++figures.failedPasses;
        wxMilliSleep(s_drainMs);
        std::ifstream in(progressFile);
        long long b, l, t;
        while (in >> b >> l >> t) {
            if (b > delivered) {
                delivered = b;
                deliveredAt = t;
            }
        }
        if (monotonicNs() - start > 120LL * 1000000000LL) {
            std::fprintf(stderr, "the reader stopped receiving\n");
            break;
        }
    }
    figures.seconds = (deliveredAt - start) / 1e9;
    return figures;
}

void print(const char* what, const RunFigures& f)
{
    double mb = f.bytes / 1e6;
    std::printf("%-10s %8.2f MB %8lld lines  delivered in %7.3f s  %8.2f MB/s  %10.0f lines/s  passes %d, "
                "failed %d\n",
                what, mb, f.lines, f.seconds, mb / f.seconds, f.lines / f.seconds, f.passes, f.failedPasses);
}

} // namespace

int main()
{
    registerCoreServices();
    if (const char* progress = std::getenv(s_readerVariable))
        return runReader(progress);

    const BenchHome home("/tmp/vl_bench_hudXXXXXX");
    if (!home.made())
        return 1;
    wxInitializer init;
    Options::Initialize();

    // A channel and a HUD process name of this run only.
    std::string pid = std::to_string(getpid());
    HudChannel::setSuffix(wxString::FromUTF8("_bench" + pid));
    std::string name = "VlHudBench" + pid;
    std::string program = std::string(home.path()) + "/" + name;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0 || symlink(std::string(self, static_cast<size_t>(n)).c_str(), program.c_str()) != 0)
        return 1;
    std::string progressFile = std::string(home.path()) + "/progress";
    setenv(s_readerVariable, progressFile.c_str(), 1);

    HudLinkSettings settings;
    settings.programPath = wxString::FromUTF8(program);
    settings.processName = wxString::FromUTF8(name);
    int status = 0;
    {
        HudIpcInterface link(settings);
        link.create();
        pid_t reader = link.getHudProcess();
        if (reader <= 0) {
            std::fprintf(stderr, "the reader could not be started\n");
            return 1;
        }
        int itemId = 0;
        long long delivered = 0;
        // The control keys come first.
        for (int i = 0; i < 400 && delivered == 0; ++i) {
            wxMilliSleep(5);
            delivered = lastDelivered(progressFile);
        }
        RunFigures one = send(link, 1, itemId, progressFile, delivered);
        delivered = lastDelivered(progressFile);
        RunFigures ten = send(link, 10, itemId, progressFile, delivered);

        std::printf("HUD channel: one pass and one drain every %d ms, segment %d bytes\n", s_drainMs,
                    HudIpcPipe::segmentSize);
        print("1 build", one);
        print("10 builds", ten);
        double rate = ten.bytes / 1e6 / ten.seconds;
        std::printf("aim: at least 4 MB/s and no failed pass: %s (%.2f MB/s, %d failed passes)\n",
                    rate >= 4 && one.failedPasses + ten.failedPasses == 0 ? "met" : "NOT met", rate,
                    one.failedPasses + ten.failedPasses);

        link.close();
        waitpid(reader, &status, 0);
    }
    Vlx::SharedMemory::remove(HudChannel::clientPipeName());
    Vlx::SharedMemory::remove(HudChannel::serverPipeName());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
