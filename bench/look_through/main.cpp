// Figures of the look-through of files that no site reads, without a
// database: a 1 MB file of each kind is opened as the import opens it (every
// site asked about its head, then the look-through of its first 256 KB for a
// line a site reads), and the client's CPU time of the open is printed, the
// median of several opens, against the aim of 20 ms per file. Every site the
// program reads is registered, as the program registers them, with the
// shipped settings.
//
//   bench_look_through [--tries N] [--kind NAME]
//
// --tries sets the opens per file (5); --kind times only the kinds whose
// name begins with NAME.

#include "../BenchHome.h"
#include "CoreServices.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Import/ImportOptions.h"
#include "Import/ImportParseAhead.h"
#include "Sites/SiteRegistration.h"

#include "UnreadableFiles.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const size_t kFileSize = 1u << 20;
const double kAimMs = 20;

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Kind
{
    const char* name;
    const char* file;
    std::function<std::string()> bytes;
};

// Text of a log that names no site, the kind the look-through always passed
// over quickly: the anchor of the others.
std::string logText()
{
    std::string text;
    for (int i = 0; text.size() < kFileSize; ++i)
        text += "2016-05-01 14:00:" + std::to_string(10 + i % 50) + " a line of a log that names no site, Game " +
                std::to_string(i) + "\n";
    return text;
}

// Lines of a text that are numbered: the line before the number, the
// number, the line after it, up to the file's size.
std::string numberedLines(const std::string& before, const std::string& after)
{
    std::string text;
    for (int i = 0; text.size() < kFileSize; ++i)
        text += before + std::to_string(i) + after + "\n";
    return text;
}

std::string fit(std::string bytes)
{
    while (bytes.size() < kFileSize)
        bytes += bytes;
    bytes.resize(kFileSize);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    int tries = 5;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tries" && i + 1 < argc)
            tries = std::max(1, atoi(argv[++i]));
        else if (arg == "--kind" && i + 1 < argc)
            only = argv[++i];
        else {
            fprintf(stderr, "usage: bench_look_through [--tries N] [--kind NAME]\n");
            return 2;
        }
    }
    // Settings of this run only, in a folder of its own.
    const BenchHome home("/tmp/vl_bench_look_throughXXXXXX");
    if (!home.made())
        return 1;
    wxInitializer init;
    Options::setDirectory(wxFileName(wxString::FromUTF8(vlBuildTreeDataDir())).GetPath());
    Options::Initialize();
    ImportOptions::moveProcessedFiles(false);
    registerSiteInterfaces();

    using namespace vltest;
    const std::vector<Kind> kinds = {
        {"log text", "server.log", [] { return fit(logText()); }},
        {"random bytes", "random.dat", [] { return randomBytes(kFileSize, 1); }},
        {"Turkish text", "notlar.txt", [] { return fit(turkishText(kFileSize, 1)); }},
        {"Azeri text", "qeydler.txt", [] { return fit(azeriText(kFileSize, 1)); }},
        {"UTF-16 text with a BOM", "notes16.txt", [] { return fit(utf16WithMark(turkishText(kFileSize / 2, 1))); }},
        {"Windows-1252 text", "lettre.txt", [] { return fit(windows1252Text(kFileSize, 1)); }},
        {"zip archive", "notes.zip", [] { return fit(zipArchive(kFileSize, 1)); }},
        {"PNG image", "table.png", [] { return fit(pngImage(kFileSize, 1)); }},
        // Texts whose every line holds a site's mark, which the look-through
        // shows that site at every line start.
        {"log of \"***** \" lines", "jobs.log",
         [] { return fit(numberedLines("***** 2016-05-01 14:00:12 nightly job ", " finished, 0 errors *****")); }},
        {"lines naming Winamax", "links.txt",
         [] {
             return fit(numberedLines("2016-05-01 14:00 visited Winamax Poker - Le premier site de poker, page ", ""));
         }},
        {"PokerStars audit lines", "mails.txt",
         [] {
             return fit(numberedLines("2016-05-01 14:00:12 mail: the audit at PokerStars: request ",
                                      " sent to the address on file"));
         }},
        // A mark two sites share: both are shown every line start.
        {"lines naming a \"Stage #\"", "stages.txt",
         [] { return fit(numberedLines("2016-05-01 14:00:12 build Stage #", " passed, 0 warnings")); }},
    };
    printf("look-through of a 1 MB file that no site reads: client CPU per open, median of %d (aim under %.0f ms)\n",
           tries, kAimMs);
    int over = 0;
    for (const Kind& kind : kinds) {
        if (!only.empty() && std::string(kind.name).compare(0, only.size(), only) != 0)
            continue;
        const std::string path = std::string(home.path()) + "/" + kind.file;
        std::ofstream(path, std::ios::binary) << kind.bytes();
        std::vector<double> ms;
        ImportOpenedFile::kind_e outcome = ImportOpenedFile::emptyFile;
        for (int i = 0; i < tries; ++i) {
            const double start = cpuMs();
            outcome = ImportOpenedFile::open(wxString::FromUTF8(path)).kind;
            ms.push_back(cpuMs() - start);
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        if (median >= kAimMs)
            ++over;
        printf("  %-24s %7.1f ms (%.1f to %.1f)%s%s\n", kind.name, median, ms.front(), ms.back(),
               median < kAimMs ? "" : " over the aim",
               outcome == ImportOpenedFile::unrecognized ? "" : " (not refused as no site's)");
        unlink(path.c_str());
    }
    printf("%d of the kinds over the aim\n", over);
    return 0;
}
