// Every real Cake file of the fixtures through the site's feeder, the parser
// and the hand model: each hand header gives a complete hand or is refused
// with a stated reason.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Cake/CakeHandHistory.h"

#include <wx/arrstr.h>
#include <wx/dir.h>

#include <cstdlib>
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

int headersIn(const std::string& bytes)
{
    int n = 0;
    for (size_t at = bytes.find("Hand#"); at != std::string::npos; at = bytes.find("Hand#", at + 1))
        ++n;
    return n;
}

std::vector<wxString> hhFiles(const std::string& folder)
{
    wxArrayString found;
    wxDir::GetAllFiles(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + folder), &found, "*.txt",
                       wxDIR_FILES | wxDIR_DIRS);
    found.Sort();
    return std::vector<wxString>(found.begin(), found.end());
}

} // namespace

TEST(CakeRealFiles, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    setenv("TZ", "America/New_York", 1);
    tzset();
    const std::map<std::string, Outcome> expected = {
        {"cash/Cake", {9, 28, 27, {{"Warning(Play money hands are not supported.)", 1}}}},
        {"tour/Cake",
         {12,
          12,
          10,
          {// The coin flip: both players all in without a bet line.
           {"Error(Invalid pot size/winnings for hand #11522749000001)", 1},
           // The winner line reads "Player left the table".
           {"Error(Invalid pot size/winnings for hand #12946035000009 (calculated pot: $530.00; reported winnings: "
            "$0.00))",
            1},
           // A finish line between hands is a tournament summary without a
           // buy-in; the hands themselves are stored.
           {"Error(Tournament summary #11096121 not stored: no buy-in was read)", 1}}}},
    };
    for (const auto& [folder, want] : expected) {
        Outcome got;
        for (const wxString& path : hhFiles(folder)) {
            ++got.files;
            const int headers = headersIn(vltest::readFile(path.utf8_string()));
            got.headers += headers;

            HandHistoryFeederUTF8 feeder;
            CakeHandHistory parser(nullptr);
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
                got.refused["(never ended)"] += headers - hands - refused;
            got.hands += hands;
        }
        EXPECT_EQ(got, want) << folder;
    }
}
