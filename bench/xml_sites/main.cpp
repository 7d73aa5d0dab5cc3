// Figures of the XML sites' session converters, without a database: the
// fixture hands of each site, renumbered into one session file of N hands
// (5,000 unless --hands), are
//   1. converted and parsed in one pass over the finished file (hands per
//      second of this thread's CPU time and of wall time; aim 20,000/s);
//   2. followed while they are written hand by hand, as the client writes
//      them, with a conversion after each hand (seconds and bytes read from
//      the file; aim under 2 s).
//
//   bench_xml_sites [FIXTURES] [--hands N] [--site NAME] [--convert-only]
//
// FIXTURES is the folder holding handhistories/ (../shared/fixtures by
// default); --site runs only the sites whose name begins with NAME and
// --convert-only only the first figure (to profile one part at a time). Each site adds itself to the table of
// sites below.

#include "CoreServices.h"
#include "HandModel/HandHistory.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Boss/BossHandHistory.h"
#include "Sites/Boss/BossHandHistoryFeeder.h"
#include "Sites/Everest/EverestHandHistory.h"
#include "Sites/Everest/EverestHandHistoryFeeder.h"
#include "Sites/iPoker/iPokerHandHistory.h"
#include "Sites/iPoker/iPokerHandHistoryFeeder.h"

#include <wx/dir.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Site
{
    const char* name;
    // Fixture folders below handhistories/.
    std::vector<const char*> folders;
    const char* handStart;
    const char* handEnd;
    // Hands to leave out (forms the parser refuses on purpose).
    const char* skipIf;
    const char* prolog;
    const char* epilogue;
    // Gives a hand a new number.
    std::function<std::string(const std::string& hand, long long number)> renumber;
    std::function<std::unique_ptr<HandHistoryFeeder>()> feeder;
    std::function<std::unique_ptr<HandHistory>()> parser;
    // Bytes the feeder read from its file.
    std::function<long long(HandHistoryFeeder&)> bytesRead;
};

std::string replaceAttribute(const std::string& hand, const std::string& name, const std::string& value)
{
    const std::string key = " " + name + "=\"";
    const size_t at = hand.find(key);
    if (at == std::string::npos)
        return hand;
    const size_t from = at + key.size(), to = hand.find('"', from);
    return hand.substr(0, from) + value + hand.substr(to);
}

const Site kSites[] = {
    {"Boss Media",
     {"cash/Boss", "tour/Boss"},
     "<HISTORY ",
     "</HISTORY>",
     "GAME_OMATU",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n",
     "</ROOT>\n",
     [](const std::string& hand, long long number) { return replaceAttribute(hand, "ID", std::to_string(number)); },
     [] {
         auto feeder = std::make_unique<BossHandHistoryFeeder>();
         feeder->moveProcessed(false);
         return std::unique_ptr<HandHistoryFeeder>(std::move(feeder));
     },
     [] { return std::unique_ptr<HandHistory>(new BossHandHistory()); },
     [](HandHistoryFeeder& f) { return static_cast<BossHandHistoryFeeder&>(f).sessionBytesRead(); }},
    // The fixtures' cash games under one dollar cash head (the games' own
    // amounts are read whatever their currency sign), but for the partial
    // format's, which carry no date and no result.
    {"iPoker",
     {"cash/iPoker"},
     "<game ",
     "</game>",
     "\" sum=\"\xE2\x82\xAC",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<session sessioncode=\"1\">\n<general>\n<mode>real</mode>\n"
     "<gametype>Holdem NL $0.05/$0.10</gametype>\n<tablename>Bench, 1</tablename>\n<tablecurrency>USD</tablecurrency>\n"
     "<startdate>2014-07-31 21:05:09</startdate>\n<nickname>Hero</nickname>\n</general>\n",
     "</session>\n",
     [](const std::string& hand, long long number) {
         return replaceAttribute(hand, "gamecode", std::to_string(number));
     },
     [] {
         auto feeder = std::make_unique<iPokerHandHistoryFeeder>();
         feeder->moveProcessed(false);
         return std::unique_ptr<HandHistoryFeeder>(std::move(feeder));
     },
     [] { return std::unique_ptr<HandHistory>(new iPokerHandHistory()); },
     [](HandHistoryFeeder& f) { return static_cast<iPokerHandHistoryFeeder&>(f).sessionBytesRead(); }},
    // The fixtures' dollar and tournament hands under one dollar no-limit
    // session (the euro samples' stakes would read as tournament stakes).
    {"Everest",
     {"cash/Everest", "tour/Everest"},
     "<HAND ",
     "</HAND>",
     "\xE2\x82\xAC",
     "<SESSION time=\"1335014137\" tableName=\"Bench-1\" id=\"1548.205.168\" type=\"ring\" money=\"$\" "
     "screenName=\"Hero\" game=\"hold-em\" gametype=\"no-limit\"/>\n",
     "",
     [](const std::string& hand, long long number) { return replaceAttribute(hand, "id", std::to_string(number)); },
     [] {
         auto feeder = std::make_unique<EverestHandHistoryFeeder>();
         feeder->moveProcessed(false);
         return std::unique_ptr<HandHistoryFeeder>(std::move(feeder));
     },
     [] { return std::unique_ptr<HandHistory>(new EverestHandHistory()); },
     [](HandHistoryFeeder& f) { return static_cast<EverestHandHistoryFeeder&>(f).sessionBytesRead(); }},
};

double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The site's fixture hands, each element whole.
std::vector<std::string> fixtureHands(const Site& site, const std::string& root)
{
    std::vector<std::string> hands;
    for (const char* folder : site.folders) {
        wxArrayString files;
        wxDir::GetAllFiles(wxString::FromUTF8(root + "/handhistories/" + folder), &files);
        files.Sort();
        for (const wxString& file : files) {
            const std::string text = readAll(file.utf8_string());
            for (size_t at = text.find(site.handStart); at != std::string::npos;
                 at = text.find(site.handStart, at + 1)) {
                const size_t end = text.find(site.handEnd, at);
                if (end == std::string::npos)
                    break;
                std::string hand = text.substr(at, end + std::string(site.handEnd).size() - at);
                if (hand.find(site.skipIf) == std::string::npos)
                    hands.push_back(hand + "\n");
            }
        }
    }
    return hands;
}

// Counts the hands the parser ends.
struct HandCounter
{
    int hands = 0;
    int errors = 0;
    void ended(double, double, bool) { ++hands; }
    void failed(wxString) { ++errors; }
};

void run(const Site& site, const std::string& root, int count, bool follow)
{
    const std::vector<std::string> sample = fixtureHands(site, root);
    if (sample.empty()) {
        std::printf("%s: no fixture hands under %s\n", site.name, root.c_str());
        return;
    }
    std::vector<std::string> hands;
    for (int i = 0; i < count; ++i)
        hands.push_back(site.renumber(sample[i % sample.size()], 3000000000LL + i));

    char folder[] = "/tmp/bench_xml_sitesXXXXXX";
    if (!mkdtemp(folder))
        return;
    const std::string path = std::string(folder) + "/session1.xml";

    // 1. The finished file converted and parsed.
    {
        std::ofstream out(path, std::ios::binary);
        out << site.prolog;
        for (const std::string& h : hands)
            out << h;
        out << site.epilogue;
    }
    std::unique_ptr<HandHistoryFeeder> feeder = site.feeder();
    std::unique_ptr<HandHistory> parser = site.parser();
    HandCounter counter;
    SlotContainer slots;
    slots += parser->sigHandEnd.connect(&counter, &HandCounter::ended);
    slots += parser->sigError.connect(&counter, &HandCounter::failed);
    slots += parser->sigWarning.connect(&counter, &HandCounter::failed);
    wxString err;
    const double cpu0 = threadSeconds(), wall0 = wallSeconds();
    if (!feeder->loadFile(wxString::FromUTF8(path), true, err)) {
        std::printf("%s: %s\n", site.name, err.utf8_string().c_str());
        return;
    }
    while (feeder->canProcessNow() && !feeder->isComplete())
        feeder->process(*parser);
    const double cpu = threadSeconds() - cpu0, wall = wallSeconds() - wall0;
    std::printf("%s: convert and parse %d hands (%zu distinct): %d ended, %d refused; %.0f hands/s CPU, %.0f hands/s "
                "wall (aim 20,000/s CPU)\n",
                site.name, count, sample.size(), counter.hands, counter.errors, counter.hands / cpu,
                counter.hands / wall);

    if (!follow) {
        feeder.reset();
        unlink(path.c_str());
        rmdir(folder);
        return;
    }

    // 2. Followed while written hand by hand.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << site.prolog;
    }
    std::unique_ptr<HandHistoryFeeder> follower = site.feeder();
    std::unique_ptr<HandHistory> reader = site.parser();
    HandCounter followed;
    SlotContainer followSlots;
    followSlots += reader->sigHandEnd.connect(&followed, &HandCounter::ended);
    followSlots += reader->sigError.connect(&followed, &HandCounter::failed);
    followSlots += reader->sigWarning.connect(&followed, &HandCounter::failed);
    const double fcpu0 = threadSeconds(), fwall0 = wallSeconds();
    follower->loadFile(wxString::FromUTF8(path), false, err);
    long long written = static_cast<long long>(std::string(site.prolog).size());
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (const std::string& h : hands) {
            out << h;
            out.flush();
            written += static_cast<long long>(h.size());
            while (follower->canProcessNow())
                follower->process(*reader);
        }
    }
    const double fcpu = threadSeconds() - fcpu0, fwall = wallSeconds() - fwall0;
    std::printf("%s: followed %d hands written one by one: %d ended, %d refused; %.2f s wall, %.2f s CPU (aim under "
                "2 s); %lld bytes read of a %lld-byte file\n",
                site.name, count, followed.hands, followed.errors, fwall, fcpu, site.bytesRead(*follower), written);
    follower.reset();
    feeder.reset();
    unlink(path.c_str());
    rmdir(folder);
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    wxInitializer init;
    std::string root = "../shared/fixtures";
    int count = 5000;
    std::string only;
    bool follow = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hands" && i + 1 < argc)
            count = std::atoi(argv[++i]);
        else if (arg == "--site" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--convert-only")
            follow = false;
        else
            root = arg;
    }
    for (const Site& site : kSites)
        if (std::string(site.name).compare(0, only.size(), only) == 0)
            run(site, root, count, follow);
    return 0;
}
