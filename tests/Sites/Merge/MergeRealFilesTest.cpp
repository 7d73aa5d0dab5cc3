// Every real Merge game file through the Merge feeder, the parser and the
// hand model: each game gives a complete hand or is refused with a stated
// reason.
#include "FreshSettings.h"

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Sites/Merge/MergeHandHistory.h"
#include "Sites/Merge/MergeHandHistoryFeeder.h"

#include <wx/arrstr.h>
#include <wx/dir.h>

#include <cstdlib>
#include <map>

namespace {

struct Outcome
{
    int files = 0, games = 0, hands = 0;
    std::map<std::string, int> refused; // reason -> games
    bool operator==(const Outcome& o) const
    {
        return files == o.files && games == o.games && hands == o.hands && refused == o.refused;
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << o.files << " files, " << o.games << " games, " << o.hands << " hands";
    for (const auto& [reason, n] : o.refused)
        out << "\n  " << n << " x " << reason;
    return out;
}

Outcome readFolder(const std::string& folder)
{
    wxArrayString found;
    wxDir::GetAllFiles(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + folder), &found, wxEmptyString,
                       wxDIR_FILES | wxDIR_DIRS);
    found.Sort();
    Outcome got;
    for (const wxString& path : found) {
        if (path.EndsWith(".hp") || path.EndsWith(".hands") || path.EndsWith(".gt"))
            continue;
        ++got.files;
        const std::string bytes = vltest::readFile(path.utf8_string());
        int games = 0;
        for (size_t at = bytes.find("<game "); at != std::string::npos; at = bytes.find("<game ", at + 1))
            ++games;
        got.games += games;

        MergeHandHistoryFeeder feeder;
        MergeHandHistory parser;
        bool flag = true;
        EXPECT_TRUE(parser.supportsHistory(path, wxString::FromUTF8(bytes.substr(0, 512)), flag)) << path;
        HandHistoryDatabase db;
        db.listenTo(parser, false);
        ParserEvents events(parser);
        wxString err;
        EXPECT_TRUE(feeder.loadFile(path, true, err)) << err;
        int hands = 0, refused = 0;
        for (int guard = 0; guard < 1000000 && feeder.canProcessNow() && !feeder.isComplete(); ++guard) {
            feeder.process(parser);
            if (db.isHandComplete())
                ++hands;
        }
        for (const std::string& e : events.take({"Error(", "Warning("})) {
            ++got.refused[e];
            ++refused;
        }
        if (hands + refused < games)
            got.refused["(never ended)"] += games - hands - refused;
        got.hands += hands;
    }
    return got;
}

} // namespace

class MergeRealFiles : public FreshSettings
{
};

TEST_F(MergeRealFiles, EveryGameParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    const std::map<std::string, Outcome> expected = {
        {"cash/Merge",
         {15,
          24,
          21,
          {// The fixtures of a player acting after folding and of a flop written without its cards.
           {"Error(Player5 post-fold action (Hand #7173202101470))", 1},
           {"Error(Turn with no flop cards (Hand #3503586600453))", 1},
           {"Warning(Hero left table - cannot import hand #33325037-509)", 1}}}},
        {"tour/Merge",
         {8,
          57,
          56,
          {// A blind posted all-in with a stack written as 0.
           {"Error(Invalid pot size/winnings for hand #4513371600041 (calculated pot: $2,225.00; reported winnings: "
            "$3,185.00))",
            1}}}},
    };
    for (const auto& [folder, want] : expected)
        EXPECT_EQ(readFolder(folder), want) << folder;
}
