// Figures of following a hand-history text file while the client appends to
// it, as the auto-import does: each growth reads the new text and first
// checks that everything read before is still what the file holds (a digest
// of the bytes read against one of the file's same bytes), so that a file
// written over anywhere is read again. For followed files of 0.1, 1 and
// 10 MB (--mb N for the largest): the time from a hand appended to its last
// line handed over, mean and worst over 100 hands, and what the check adds
// to it.
// Aim: a hand appended to a 10 MB file costs under 20 ms (a table writes one
// every few seconds).
//
//   bench_follow_file [--mb N]

#include "CoreServices.h"
#include "HandModel/HandHistory.h"
#include "Import/HandHistoryFeeder.h"

#include <wx/init.h>

#include <algorithm>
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

int main(int argc, char** argv)
{
    registerCoreServices();
    wxInitializer init;
    double largest = 10;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--mb" && i + 1 < argc)
            largest = std::atof(argv[++i]);
    char folder[] = "/tmp/bench_follow_file.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string path = std::string(folder) + "/table.txt";
    const int grown = 100;
    double smallest = 0;
    for (double mb : {0.1, 1.0, largest}) {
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
        const long long firstLines = parser.lines;

        double total = 0, worst = 0;
        for (int i = 0; i < grown; ++i) {
            append(path, handText(number++));
            const double t = now();
            feedAll(feeder, parser);
            const double took = now() - t;
            total += took;
            worst = std::max(worst, took);
        }
        const double mean = total / grown;
        if (smallest == 0)
            smallest = mean;
        const bool allFed = parser.lines == firstLines + 20LL * grown && feeder.takeNotices().empty();
        std::printf("%5.1f MB followed: read in %.3f s; a hand appended: %.2f ms on average, %.2f ms at worst "
                    "(%.2f ms more than for the 0.1 MB file)%s\n",
                    text.size() / 1e6, firstRead, mean * 1e3, worst * 1e3, (mean - smallest) * 1e3,
                    allFed ? "" : "  [NOT every appended line was fed once]");
        if (mb == largest)
            std::printf("aim: under 20 ms per hand appended to a %.0f MB file: %s\n", largest,
                        mean < 0.020 ? "met" : "NOT met");
    }
    std::remove(path.c_str());
    rmdir(folder);
    return 0;
}
