// Figures of following a hand-history text file while the client appends to
// it, as the auto-import does: each growth reads the new text and first
// checks that what was read before is still what the file holds (digests of
// the bytes read against the file's same bytes), so that a file written over
// is read again. For followed files of 0.3 and 10 MB and a large one (--mb N,
// 50 MB): the client CPU time of a growth, a hand appended whole and a hand
// written line by line, mean and worst over 100 hands.
// Aim: under 20 ms of CPU per growth of a 50 MB file.
//
//   bench_follow_file [--mb N]

#include "CoreServices.h"
#include "Foundation/BulkMemory.h"
#include "HandModel/HandHistory.h"
#include "Import/HandHistoryFeeder.h"

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The CPU time of the process so far, in seconds.
double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// A parser that counts the lines it is given.
class CountingParser : public HandHistory
{
public:
    CountingParser() : HandHistory("Counter", "BenchSite", 0) {}
    void nextLine(const wxString&) override { ++lines; }
    long long lines = 0;
};

// A hand of 20 lines, about 700 bytes.
std::string handText(long number)
{
    std::string text = "PokerStars Hand #" + std::to_string(number) +
                       ":  Hold'em No Limit ($0.05/$0.10 USD) - 2012/07/01 10:00:00 ET\n";
    for (int i = 0; i < 17; ++i)
        text += "Seat " + std::to_string(i % 9 + 1) + ": Player" + std::to_string(i) + " ($10 in chips) acts\n";
    return text + "*** SUMMARY ***\n\n";
}

void append(const std::string& path, const std::string& bytes)
{
    if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void feedAll(HandHistoryFeederText& feeder, CountingParser& parser)
{
    // One look as the drivers take one at a file with nothing new, then
    // every line there is.
    feeder.process(parser);
    while (feeder.canProcessNow())
        feeder.process(parser);
}

} // namespace

// The CPU time of each growth of the followed file, mean and worst: grown
// hands appended each whole, or each line by line (a growth a line).
struct Growths
{
    double mean = 0;
    double worst = 0;
    bool allFed = false;
};

Growths grow(HandHistoryFeederText& feeder, CountingParser& parser, const std::string& path, long& number,
             int hands, bool byLine)
{
    Growths g;
    const long long before = parser.lines;
    int growths = 0;
    double total = 0;
    for (int i = 0; i < hands; ++i) {
        const std::string hand = handText(number++);
        std::vector<std::string> pieces;
        if (byLine) {
            for (size_t at = 0; at < hand.size();) {
                const size_t end = hand.find('\n', at) + 1;
                pieces.push_back(hand.substr(at, end - at));
                at = end;
            }
        } else {
            pieces.push_back(hand);
        }
        for (const std::string& piece : pieces) {
            append(path, piece);
            const double t = cpuNow();
            feedAll(feeder, parser);
            const double took = cpuNow() - t;
            total += took;
            g.worst = std::max(g.worst, took);
            ++growths;
        }
    }
    g.mean = total / growths;
    g.allFed = parser.lines == before + 20LL * hands && feeder.takeNotices().empty();
    return g;
}

int main(int argc, char** argv)
{
    // The heap settings Vantrel starts with, so that the followed file is
    // read as the program reads it.
    bulk::keepFreedMemory();
    registerCoreServices();
    wxInitializer init;
    double largest = 50;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--mb" && i + 1 < argc)
            largest = std::atof(argv[++i]);
    char folder[] = "/tmp/bench_follow_file.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string path = std::string(folder) + "/table.txt";
    const int grown = 100;
    for (double mb : {0.3, 10.0, largest}) {
        std::remove(path.c_str());
        std::string text;
        long number = 1;
        while (text.size() < mb * 1e6)
            text += handText(number++);
        append(path, text);

        HandHistoryFeederText feeder;
        feeder.moveProcessed(false);
        CountingParser parser;
        wxString err;
        const double t0 = now();
        if (!feeder.loadFile(path, false, err))
            return 1;
        feedAll(feeder, parser);
        const double firstRead = now() - t0;

        const Growths whole = grow(feeder, parser, path, number, grown, false);
        const Growths byLine = grow(feeder, parser, path, number, grown / 5, true);
        std::printf("%5.1f MB followed: read in %.3f s; CPU per growth: a hand appended %.2f ms on average, "
                    "%.2f ms at worst; a line appended %.2f ms on average, %.2f ms at worst%s\n",
                    text.size() / 1e6, firstRead, whole.mean * 1e3, whole.worst * 1e3, byLine.mean * 1e3,
                    byLine.worst * 1e3,
                    whole.allFed && byLine.allFed ? "" : "  [NOT every appended line was fed once]");
        if (mb == largest)
            std::printf("aim: under 20 ms of CPU per growth of a %.0f MB file: %s\n", largest,
                        std::max(whole.mean, byLine.mean) < 0.020 ? "met" : "NOT met");
    }
    std::remove(path.c_str());
    rmdir(folder);
    return 0;
}
