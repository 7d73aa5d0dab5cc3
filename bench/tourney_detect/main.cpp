// Tournament detection of one stored tournament of N hands: the hands of a
// real PokerStars sit-and-go repeated under new hand numbers, imported once,
// then detected again and again. Prints detections per second and the
// phases of one detection: tQ (the summary and results queries), tH (the
// loop over the stored hands) and tP (the replay of the hands by the
// site's parser, part of tH).
//
// Needs a PostgreSQL server reachable through the libpq environment (PGHOST,
// PGPORT, PGUSER) and the fixtures folder beside the project.
//
//   bench_tourney_detect [hands] [detections]   (default 1000 hands, 10 detections)

#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "CoreServices.h"
#include "Database/ConnectionManager.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Sites/SiteRegistration.h"
#include "Tournaments/TourneyDetect.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The fixture's hands, repeated until there are `hands`, each copy under a
// hand number of its own (its text otherwise unchanged).
wxString buildTournament(const wxString& fixture, int hands)
{
    const wxString text = wxReadFile(fixture);
    Array<wxString> source;
    wxString rest = text;
    for (;;) {
        const int at = rest.Find("PokerStars Game #");
        if (at == wxNOT_FOUND)
            break;
        const int next = rest.Mid(at + 1).Find("PokerStars Game #");
        const wxString hand = next == wxNOT_FOUND ? rest.Mid(at) : rest.Mid(at, next + 1);
        source.append(hand);
        if (next == wxNOT_FOUND)
            break;
        rest = rest.Mid(at + 1 + next);
    }
    if (source.getSize() == 0)
        return wxString();
    wxString out;
    for (int i = 0; i < hands; ++i) {
        wxString hand = source.access(i % source.getSize());
        const int at = hand.Find("Game #") + 6;
        const int colon = hand.Mid(at).Find(':');
        hand = hand.Left(at) + wxString::Format("%d", 700000000 + i) + hand.Mid(at + colon);
        out += hand.Trim() + "\n\n\n";
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    const int hands = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int detections = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

    const BenchHome home("/tmp/vl_bench_detectXXXXXX");
    if (!home.made())
        return 1;
    wxInitializer init;
    registerCoreServices();
    Options::Initialize();
    // The shipped rules: the build folder holds Data beside bench/.
    wxFileName program(wxString::FromUTF8(argv[0]));
    program.MakeAbsolute();
    Options::setDirectory(program.GetPath() + "/..");

    const char* fixturesEnv = getenv("VL_FIXTURES");
    const wxString fixtures = fixturesEnv ? wxString::FromUTF8(fixturesEnv) : wxString("/work/shared/fixtures");
    const wxString fixture = fixtures + "/handhistories/tour/Stars/Flop/NLHE-USD-STT-20-201006.DONturbo.txt";
    const wxString tournament = buildTournament(fixture, hands);
    if (tournament.empty()) {
        std::printf("bench_tourney_detect: no hands in %s\n", (const char*)fixture.utf8_str());
        return 1;
    }
    const wxString folder = wxString::FromUTF8(home.path()) + "/input";
    wxMkdir(folder);
    {
        wxFFile file(folder + "/tournament.txt", "w");
        file.Write(tournament, wxConvUTF8);
    }

    const BenchDatabase bench(wxString::Format("vl_bench_detect_%d", int(getpid())));
    wxString error;
    if (!bench.create(error)) {
        std::printf("bench_tourney_detect: cannot create database: %s\n", (const char*)error.utf8_str());
        return 1;
    }
    bench.enter();
    registerSiteInterfaces();
    int status = 0;
    if (!BenchDatabase::activate()) {
        std::printf("bench_tourney_detect: cannot open the database\n");
        status = 1;
    }

    if (status == 0) {
        ImportOptions::detectOnCompletion(false);
        ImportOptions::moveProcessedFiles(false);
        if (ImportManual::inst()->startImportingDirectory(folder, true, false) == wxOK) {
            while (ImportManual::inst()->isImporting() || ImportManual::inst()->isRunning()) {
                Array<wxString> texts;
                Array<ImportManual::status_type_e> kinds;
                ImportManual::inst()->getNextStatusMessages(texts, kinds);
                wxMilliSleep(20);
            }
        }
        const int stored = ImportManual::inst()->getCurrentHands();
        std::printf("bench_tourney_detect: one tournament of %d hands stored (%d asked)\n", stored, hands);

        SmartPointer<Connection> connection =
            ConnectionManager::inst()->getConnection(ConnectionManager::inst()->getActiveDatabase(), error, true);
        TourneyDetect detect;
        detect.setConn(connection);
        double total = 0, tQ = 0, tH = 0, tP = 0;
        wxString desc, err;
        for (int i = 0; i < detections && err.empty(); ++i) {
            const Clock::time_point start = Clock::now();
            err = detect.execute(100, "999999999", "holdem", false, desc, true, true, true);
            total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            tQ += detect.m_dTimeQuery;
            tH += detect.m_dTimeHands;
            tP += detect.m_dTimeParse;
        }
        if (!err.empty()) {
            std::printf("bench_tourney_detect: detection failed: %s\n", (const char*)err.utf8_str());
            status = 1;
        } else {
            const double each = total / detections;
            std::printf("detected as: %s\n", (const char*)desc.utf8_str());
            std::printf("%-40s %10.2f\n", "detections per second", 1000.0 / each);
            std::printf("%-40s %10.1f ms   aim: < 500 ms for 1,000 hands\n", "one detection", each);
            std::printf("%-40s %10.1f ms\n", "tQ (summary and results queries)", tQ / detections);
            std::printf("%-40s %10.1f ms\n", "tH (the stored hands)", tH / detections);
            std::printf("%-40s %10.1f ms\n", "tP (their replay by the parser)", tP / detections);
        }
    }

    ConnectionManager::shutdown();
    if (!bench.destroy(error))
        std::printf("bench_tourney_detect: cannot drop database %s: %s\n", (const char*)bench.name.utf8_str(),
                    (const char*)error.utf8_str());
    return status;
}
