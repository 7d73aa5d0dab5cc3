// Figures of the Enet hand-record conversion, without a database: a ".phh"
// file of N hands (100,000 unless --hands) in the Winning Poker layout is
// fed whole through EnetHandHistoryFeeder to a parser that only counts the
// text lines. Prints record lines per second of wall time (one thread) and
// the peak resident memory after a run of N/10 hands and after N hands:
// equal peaks show that memory does not grow with the file.
// Aim: 20,000 record lines per second on one core, memory flat.
//
//   bench_enet_convert [--hands N]

#include "CoreServices.h"
#include "HandModel/HandHistory.h"
#include "Sites/Enet/EnetHandHistoryFeeder.h"

#include <wx/init.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long peakKiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class LineCounter : public HandHistory
{
public:
    LineCounter() : HandHistory("LineCounter", "Bench", 0) {}
    void nextLine(const wxString& line) override
    {
        ++lines;
        if (line.StartsWith("Winning Poker Network Game #"))
            ++hands;
    }
    long lines = 0;
    long hands = 0;
};

std::string card(int rank, int suit)
{
    return std::to_string(rank) + "~" + std::to_string(suit) + "~0";
}

// One six-handed hand to the river as a record line.
std::string recordLine(long game)
{
    std::string l = "19~0~0~40299.5~" + std::to_string(game) + "~0~0~0~0.05~0~0.10~0~Bench 1~1098~6";
    for (int seat = 0; seat < 6; ++seat)
        l += "~2~" + std::to_string(seat) + "~0~player" + std::to_string(seat) + "~0~10~0~0";
    l += "~6~1~16384~0~0.05~6~2~8192~0~0.10~7~1~0~0~3~0~0~2~" + card(14, 4) + "~" + card(13, 4);
    for (int seat = 3; seat < 6; ++seat)
        l += "~6~" + std::to_string(seat) + "~64~0~0";
    l += "~6~0~32~0~0.30~6~1~64~0~0~6~2~16~0~0.20~7~2~0~0~4~3~" + card(10, 3) + "~" + card(7, 2) + "~" + card(2, 1);
    l += "~6~2~4~0~0~6~0~4~0~0~7~3~0~0~4~4~" + card(10, 3) + "~" + card(7, 2) + "~" + card(2, 1) + "~" + card(5, 4);
    l += "~6~2~8~0~0.40~6~0~16~0~0.40~7~4~0~0~4~5~" + card(10, 3) + "~" + card(7, 2) + "~" + card(2, 1) + "~" +
         card(5, 4) + "~" + card(9, 1);
    l += "~6~2~4~0~0~6~0~4~0~0~9~0~1.45~0~0.07~10~5~" + card(10, 3) + "~" + card(7, 2) + "~" + card(2, 1) + "~" +
         card(5, 4) + "~" + card(9, 1);
    l += "~11~0~2~" + card(14, 4) + "~" + card(13, 4) + "~0~0~0~0~1.38~0~0.68~0~0~0~0~0~0";
    l += "~11~2~0~0~0~0~0~0~0~-0.70~0~0~0~0~0~0~13~0";
    return l;
}

// Writes a UTF-16 file of n hands; its size in bytes.
long long writeFile(const std::string& path, long n)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return -1;
    std::fwrite("\xFF\xFE", 1, 2, f);
    std::string units;
    long long size = 2;
    for (long i = 0; i < n; ++i) {
        const std::string l = recordLine(1000000 + i) + "\r\n";
        units.clear();
        for (char c : l) {
            units += c;
            units += '\0';
        }
        std::fwrite(units.data(), 1, units.size(), f);
        size += static_cast<long long>(units.size());
    }
    std::fclose(f);
    return size;
}

struct Run
{
    double seconds = 0;
    long hands = 0;
    long textLines = 0;
    long peak = 0;
};

Run convert(const std::string& path)
{
    Run run;
    EnetHandHistoryFeeder feeder(network_winning);
    feeder.moveProcessed(false);
    LineCounter counter;
    wxString err;
    const double t0 = now();
    if (!feeder.loadFile(wxString::FromUTF8(path), true, err)) {
        std::printf("cannot read %s: %s\n", path.c_str(), (const char*)err.utf8_str());
        std::exit(1);
    }
    while (feeder.canProcessNow() && !feeder.isComplete())
        feeder.process(counter);
    run.seconds = now() - t0;
    run.hands = counter.hands;
    run.textLines = counter.lines;
    run.peak = peakKiB();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    wxInitializer init;
    long n = 100000;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--hands" && i + 1 < argc)
            n = std::atol(argv[++i]);
    char folder[] = "/tmp/bench_enet_convert.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string small = std::string(folder) + "/small.phh", large = std::string(folder) + "/large.phh";
    const long long smallBytes = writeFile(small, n / 10);
    const long long largeBytes = writeFile(large, n);
    const Run first = convert(small);
    const Run second = convert(large);
    std::printf("%ld hands (%.1f MiB): %.2f s, %.0f record lines per second (aim 20,000), %ld text lines\n",
                second.hands, largeBytes / 1048576.0, second.seconds, second.hands / second.seconds,
                second.textLines);
    std::printf("%ld hands (%.1f MiB): %.2f s, %.0f record lines per second\n", first.hands, smallBytes / 1048576.0,
                first.seconds, first.hands / first.seconds);
    std::printf("peak memory: %ld KiB after %ld hands, %ld KiB after %ld hands\n", first.peak, first.hands,
                second.peak, second.hands);
    std::remove(small.c_str());
    std::remove(large.c_str());
    rmdir(folder);
    return second.hands == n && first.hands == n / 10 ? 0 : 1;
}
