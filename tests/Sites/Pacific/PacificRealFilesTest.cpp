// Every real 888 Poker file of the fixtures through the feeder, the parser
// and the hand model: each hand header gives a complete hand or is refused
// with a stated reason.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Pacific/PacificHandHistory.h"

#include <wx/arrstr.h>
#include <wx/dir.h>

#include <map>

namespace {

struct Outcome
{
    int files = 0, headers = 0, hands = 0;
    std::map<std::string, int> refused; // reason -> hands
    bool operator==(const Outcome& o) const
    {
        return files == o.files && headers == o.headers && hands == o.hands && refused == o.refused;
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << o.files << " files, " << o.headers << " headers, " << o.hands << " hands";
    for (const auto& [reason, n] : o.refused)
        out << "\n  " << n << " x " << reason;
    return out;
}

// "Hand History for Game " lines of a file, whatever the skin.
int headersIn(const std::string& bytes)
{
    int n = 0;
    for (size_t at = bytes.find(" Hand History for Game "); at != std::string::npos;
         at = bytes.find(" Hand History for Game ", at + 1))
        ++n;
    return n;
}

std::vector<wxString> fixtureFiles(const std::string& folder)
{
    wxArrayString found;
    wxDir::GetAllFiles(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + folder), &found, "*.txt",
                       wxDIR_FILES | wxDIR_DIRS);
    found.Sort();
    return std::vector<wxString>(found.begin(), found.end());
}

} // namespace

TEST(PacificRealFiles, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    setenv("TZ", "UTC", 1);
    tzset();
    const std::map<std::string, Outcome> expected = {
        {"cash/PacificPoker",
         {18,
          158,
          100,
          {// Fixed-limit practice tables (pot-limit practice hands are stored
           // with a "P" limit).
           {"Warning(Play money hands are not supported.)", 53},
           // Dutch card letters (H, B, V) and Russian ones (8-bit letters).
           {"Error(Invalid flop cards: 7cHhTs (Hand #305277727))", 1},
           {"Error(Invalid flop cards: 9s\xC3\x82h2s (Hand #103581731))", 1},
           // "Dealt to Hero [ 8Pik, QPik ]": suits written out.
           {"Error(Unable to locate player cards (Hand #332877236))", 1},
           // The card "Kns" of an observed hand's flop.
           {"Error(Invalid flop line encountered: ** Dealing flop ** [ 2d, Kns, 7d ] (Hand #526119469))", 1},
           // Seats without names: their posts name no seat.
           {"Error(Unable to locate player in hand:  (hand #315882986))", 1}}}},
        {"tour/PacificPoker",
         {15,
          146,
          121,
          {// Practice tournaments.
           {"Warning(Play money hands are not supported.)", 18},
           // Game lines that end in "- ***" without a date (2019 and later).
           {"Error(Invalid date specified in hand history)", 4},
           // A hand header "***** 888.ro BLAST Hand History": no skin reads it.
           {"(file not recognised) NLHE-MTT-USD-13.95-1.05-201901.BLAST.txt", 1},
           // The summary has no "collected" line: the hand has no end.
           {"(never ended) PLO8-USD-STT-10-1-201308.no.pot.awarded.txt", 1},
           {"Error(Invalid pot size/winnings for hand #489318468 (calculated pot: $808.00; reported winnings: "
            "-$192.00))",
            1}}}},
    };
    for (const auto& [folder, want] : expected) {
        Outcome got;
        for (const wxString& path : fixtureFiles(folder)) {
            ++got.files;
            const int headers = headersIn(vltest::readFile(path.utf8_string()));
            got.headers += headers;

            HandHistoryFeederUTF8 feeder;
            PacificHandHistory parser;
            bool flag = true;
            const std::string head = vltest::readFile(path.utf8_string()).substr(0, 512);
            wxString headText = wxString::FromUTF8(head);
            if (headText.empty())
                headText = wxString::From8BitData(head.data(), head.size());
            if (!parser.supportsHistory(path, headText, flag)) {
                got.refused["(file not recognised) " + path.AfterLast('/').utf8_string()] += headers;
                continue;
            }
            HandHistoryDatabase db;
            db.listenTo(parser, false);
            ParserEvents events(parser);
            wxString err;
            ASSERT_TRUE(feeder.loadFile(path, true, err)) << err;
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
            if (hands + refused < headers)
                got.refused["(never ended) " + path.AfterLast('/').utf8_string()] += headers - hands - refused;
            got.hands += hands;
        }
        EXPECT_EQ(got, want) << folder;
    }
}
