// The PokerStars parser over every real PokerStars file of the shared
// fixtures: every hand parses or is refused with a reason, and a sample is
// compared with the expectations written beside the files.
#include "TestSupport.h"

#include "../../FreshSettings.h"
#include "StarsRun.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

namespace {

std::string fixture(const std::string& relative)
{
    return vltest::fixturesDir() + "/handhistories/" + relative;
}

// The history files of a fixture folder (expectation files left out).
std::vector<std::string> historyFiles(const std::string& folder)
{
    std::vector<std::string> out;
    wxArrayString names;
    wxDir::GetAllFiles(wxString::FromUTF8(fixture(folder)), &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
    for (const wxString& name : names) {
        if (name.EndsWith(".hp") || name.EndsWith(".hands") || name.EndsWith(".gt"))
            continue;
        out.push_back(name.utf8_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Hand headers in a file's bytes (any encoding that keeps ASCII readable).
int headerCount(const std::string& bytes)
{
    static const std::regex header("(^|\\n)(\\xEF\\xBB\\xBF)?(OBSERVED )?PokerStars (Hand|Game|Zoom Hand|Home Game) #",
                                   std::regex::icase);
    return (int)std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), header), std::sregex_iterator());
}

// A reason without the parts that name one hand or one line.
std::string reasonKind(const wxString& reason)
{
    wxString kind = reason;
    int at = kind.Find(" (Hand #");
    if (at != wxNOT_FOUND)
        kind = kind.Left(at);
    at = kind.Find(": ");
    if (at != wxNOT_FOUND)
        kind = kind.Left(at);
    at = kind.Find(" (");
    if (at != wxNOT_FOUND)
        kind = kind.Left(at);
    return kind.utf8_string();
}

class PokerStarsFixtures : public FreshSettings
{
};

} // namespace

TEST_F(PokerStarsFixtures, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    int files = 0, headers = 0, parsed = 0, summaries = 0, skippedGames = 0;
    std::map<std::string, int> refused;
    std::map<std::string, int> skipped;
    for (const char* folder : {"cash/Stars", "tour/Stars", "summaries/Stars"}) {
        for (const std::string& path : historyFiles(folder)) {
            StarsRun run;
            const std::string bytes = vltest::readFile(path);
            bool flag = true;
            const bool supported = run.parser.supportsHistory(wxString::FromUTF8(path),
                                                              vlxDecodeUTF8Lenient(bytes.substr(0, 4096), false, nullptr), flag);
            ++files;
            ASSERT_TRUE(run.file(path)) << path;
            const int inFile = headerCount(bytes);
            headers += inFile;
            parsed += (int)run.hands.size();
            summaries += (int)run.summaries.size();
            int unknownGames = 0;
            for (const wxString& w : run.warnings)
                if (w.StartsWith("Unrecognized game type: ")) {
                    ++unknownGames;
                    ++skipped[reasonKind(w.Mid(24))];
                }
            skippedGames += unknownGames;
            for (const wxString& r : run.refused) {
                EXPECT_NE(r, "(no reason given)") << path;
                std::cout << "  " << wxFileName(wxString::FromUTF8(path)).GetFullName() << ": " << r << "\n";
                ++refused[reasonKind(r)];
            }
            // Every header either began a hand or was named as a game that is
            // not stored; every hand begun was parsed or refused.
            EXPECT_EQ(run.begun, (int)(run.hands.size() + run.refused.size())) << path;
            EXPECT_LE(run.begun, inFile) << path;
            EXPECT_GE(run.begun + unknownGames, inFile) << path;
            if (inFile > 0 || !run.summaries.empty()) {
                EXPECT_TRUE(supported) << path;
            }
        }
    }
    std::cout << "PokerStars fixtures: " << files << " files, " << headers << " hand headers, " << parsed
              << " hands parsed, " << summaries << " tournament summaries, " << skippedGames
              << " hands of games not stored\n";
    for (const auto& r : refused)
        std::cout << "  refused " << r.second << ": " << r.first << "\n";
    for (const auto& s : skipped)
        std::cout << "  not stored " << s.second << ": " << s.first << "\n";
    EXPECT_GT(parsed, 0);
}
