// Figures of the Merge game-file conversion, without a database: the fixture
// games, given new ids, make one game file of N games (10,000 unless
// --games), which is
//   1. converted whole and parsed (games per second of wall time);
//   2. converted while it is written game by game, a read after each game,
//      as the auto-import follows a growing file (seconds; the bytes read
//      show that every read takes only what is new).
// Both are run for N/2 and N games, so that the figures show whether the
// time grows linearly with the size.
//
//   bench_merge_feed [FIXTURES] [--games N]

#include "CoreServices.h"
#include "Sites/Merge/MergeHandHistory.h"
#include "Sites/Merge/MergeHandHistoryFeeder.h"

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every game of the fixtures, each with the description of its file in front.
std::vector<std::string> fixtureGames(const std::string& fixtures)
{
    std::vector<std::string> games;
    for (const char* folder : {"/handhistories/cash/Merge", "/handhistories/tour/Merge"}) {
        wxArrayString files;
        wxDir::GetAllFiles(wxString::FromUTF8(fixtures + folder), &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
        for (const wxString& f : files) {
            if (f.EndsWith(".hp") || f.EndsWith(".hands") || f.EndsWith(".gt"))
                continue;
            const std::string bytes = readAll(f.utf8_string());
            const size_t d = bytes.find("<description ");
            const std::string description =
                d == std::string::npos ? std::string() : bytes.substr(d, bytes.find("/>", d) + 2 - d) + "\n";
            for (size_t at = bytes.find("<game "); at != std::string::npos; at = bytes.find("<game ", at + 1)) {
                const size_t end = bytes.find("</game>", at);
                if (end != std::string::npos)
                    games.push_back(description + bytes.substr(at, end + 7 - at) + "\n");
            }
        }
    }
    return games;
}

// The games in turn until n, each with a new id.
std::vector<std::string> renumbered(const std::vector<std::string>& games, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string game = games[i % games.size()];
        const size_t at = game.find("<game id=\"") + 10;
        game.replace(at, game.find('"', at) - at, "9" + std::to_string(i / 1000) + "-" + std::to_string(i % 1000 + 1));
        out.push_back(game);
    }
    return out;
}

int parse(const std::string& text)
{
    MergeHandHistory parser;
    int hands = 0;
    size_t from = 0;
    while (from < text.size()) {
        size_t to = text.find('\n', from);
        if (to == std::string::npos)
            to = text.size();
        const wxString line = wxString::FromUTF8(text.data() + from, to - from);
        if (line.StartsWith("Merge Game #"))
            ++hands;
        parser.nextLine(line);
        while (parser.hasLine())
            parser.nextLine(parser.popLine());
        from = to + 1;
    }
    return hands;
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    wxInitializer init;
    std::string fixtures = "../shared/fixtures";
    int n = 10000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--games" && i + 1 < argc)
            n = std::atoi(argv[++i]);
        else
            fixtures = arg;
    }
    const std::vector<std::string> source = fixtureGames(fixtures);
    if (source.empty()) {
        std::printf("no Merge fixtures under %s\n", fixtures.c_str());
        return 1;
    }
    char folder[] = "/tmp/bench_merge_feed.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string path = std::string(folder) + "/games.xml";
    std::printf("%zu fixture games\n", source.size());
    for (int size : {n / 2, n}) {
        const std::vector<std::string> games = renumbered(source, size);
        std::string whole;
        for (const std::string& g : games)
            whole += g;

        double t0 = now();
        MergeHandHistoryFeeder feeder;
        const std::string converted = feeder.convertText(whole, true);
        const double convertSeconds = now() - t0;
        const int hands = parse(converted);
        const double wholeSeconds = now() - t0;
        std::printf("%6d games, %5.1f MB: whole file converted in %.3f s, converted and parsed in %.3f s "
                    "(%.0f games/s, %d hands)\n",
                    size, whole.size() / 1e6, convertSeconds, wholeSeconds, size / wholeSeconds, hands);

        // Grown game by game, one read after each game.
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(games[0].data(), 1, games[0].size(), out);
        std::fflush(out);
        t0 = now();
        MergeHandHistoryFeeder growing;
        wxString err;
        growing.moveProcessed(false);
        if (!growing.loadFile(path, false, err))
            return 1;
        long long textChars = 0;
        for (size_t i = 1; i < games.size(); ++i) {
            std::fwrite(games[i].data(), 1, games[i].size(), out);
            std::fflush(out);
            textChars += static_cast<long long>(growing.readMore().length());
        }
        const double grownSeconds = now() - t0;
        std::fclose(out);
        std::printf("%6d games grown one by one: %.3f s (%.0f games/s), last offset %lld of %zu bytes, %lld "
                    "characters of text\n",
                    size, grownSeconds, size / grownSeconds, static_cast<long long>(growing.resumeOffset()),
                    whole.size(), textChars);
    }
    std::remove(path.c_str());
    rmdir(folder);
    return 0;
}
