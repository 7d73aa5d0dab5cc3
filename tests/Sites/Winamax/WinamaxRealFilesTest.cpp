// Every real Winamax file of the fixtures through the UTF-8 feeder, the
// parser and the hand model: each hand header gives a complete hand or is
// refused with a stated reason, and each tournament summary is read to its
// end or refused with a reason.
#include "TestSupport.h"
#include "ZoneGuard.h"

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Winamax/WinamaxHandHistory.h"
#include "Sites/Winamax/WinamaxOptions.h"

#include <wx/arrstr.h>
#include <wx/dir.h>

#include <cstdlib>
#include <map>

namespace {

struct Outcome
{
    int files = 0, headers = 0, hands = 0, summaries = 0;
    std::map<std::string, int> refused; // reason -> hands or summaries
    bool operator==(const Outcome& o) const
    {
        return files == o.files && headers == o.headers && hands == o.hands && summaries == o.summaries &&
               refused == o.refused;
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << o.files << " files, " << o.headers << " headers, " << o.hands << " hands, " << o.summaries
        << " summaries";
    for (const auto& [reason, n] : o.refused)
        out << "\n  " << n << " x " << reason;
    return out;
}

int headersIn(const std::string& bytes)
{
    int n = 0;
    for (size_t at = bytes.find("Winamax Poker - "); at != std::string::npos; at = bytes.find("Winamax Poker - ", at + 1))
        if (at == 0 || bytes[at - 1] == '\n' || bytes.compare(at >= 9 ? at - 9 : 0, 9, "OBSERVED ") == 0)
            ++n;
    return n;
}

std::vector<wxString> fixtureFiles(const std::string& folder)
{
    wxArrayString found;
    wxDir::GetAllFiles(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + folder), &found, wxEmptyString,
                       wxDIR_FILES | wxDIR_DIRS);
    found.Sort();
    std::vector<wxString> files;
    for (const wxString& f : found)
        if (!f.EndsWith(".hp") && !f.EndsWith(".hands") && !f.EndsWith(".gt"))
            files.push_back(f);
    return files;
}

Outcome readFolder(const std::string& folder)
{
    Outcome got;
    for (const wxString& path : fixtureFiles(folder)) {
        ++got.files;
        const std::string bytes = vltest::readFile(path.utf8_string());
        const int headers = headersIn(bytes);
        got.headers += headers;

        HandHistoryFeederUTF8 feeder;
        WinamaxHandHistory parser;
        bool flag = true;
        parser.supportsHistory(path, wxString::FromUTF8(bytes.substr(0, 512)), flag);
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
        for (const std::string& e : events.take({"Error(", "Warning(", "TnyEnd"})) {
            if (e == "TnyEnd") {
                ++got.summaries;
                continue;
            }
            ++got.refused[e];
            ++refused;
        }
        if (hands + refused < headers)
            got.refused["(never ended)"] += headers - hands - refused;
        got.hands += hands;
    }
    return got;
}

} // namespace

TEST(WinamaxRealFiles, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    ZoneGuard zone("Europe/Paris");
    // One summary names no player, and no hero name is configured.
    WinamaxOptions::setHeroName("");
    const std::map<std::string, Outcome> expected = {
        {"cash/Winamax",
         {17,
          77,
          68,
          0,
          {// The client wrote a raise among the blinds ("ante.raise").
           {"Error(Invalid pot size/winnings for hand #6417287001303 (calculated pot: $7.00; reported winnings: "
            "$9.35))",
            1},
           {"Error(Invalid pot size/winnings for hand #6417287001322 (calculated pot: $3.00; reported winnings: "
            "$6.00))",
            1},
           // A pot larger than what was bet ("bad.pot").
           {"Error(Invalid pot size/winnings for hand #6468352001737 (calculated pot: $5.00; reported winnings: "
            "$6.00))",
            1},
           {"Warning(Play money hands are not supported.)", 2},
           // Five-card Omaha has no game of its own: refused, not stored
           // as four-card Omaha without its cards.
           {"Warning(Unrecognized game type: 5 card omaha hi/lo pot limit (1/2) - )", 1},
           {"Warning(Unrecognized game type: 5 card omaha hi/lo pot limit (2/4) - )", 1},
           {"Warning(Unrecognized game type: omaha5 pot limit (5/10) - )", 1},
           {"Warning(Unrecognized game type: go fast \"buzau\" - handid: #9434802-28434-1490719852 - holdem no "
            "limit (2€/4€) - 2017/03/28 16:50:52 utc)",
            1}}}},
        {"tour/Winamax",
         {9,
          55,
          53,
          0,
          {// Half chips ("292.50") the hand model does not add up.
           {"Error(Invalid pot size/winnings for hand #14686661180064 (calculated pot: $2,570.00; reported winnings: "
            "$2,570.50))",
            1},
           {"Error(Invalid pot size/winnings for hand #14686661180071 (calculated pot: $15,151.00; reported "
            "winnings: $15,151.50))",
            1}}}},
        // Eight summaries and a saved web page. A summary without a "Mode"
        // line takes its game from the client's file name, which these
        // renamed files no longer carry; one names no player and no hero
        // name is configured.
        {"summaries/Winamax",
         {9,
          8,
          3,
          3,
          {{"Error(Winamax Hero Name must be entered in the Winamax Configuration.)", 1},
           {"Warning(Unrecognized game type: Winamax Poker - Tournament summary : Omaha(13657930) - Late "
            "registration)",
            1},
           {"Warning(Unrecognized game type: Winamax Poker - Tournament summary : Quitte ou Double(13828726))", 1},
           {"Warning(Unrecognized game type: Winamax Poker - Tournament summary : Super Freeroll Stade 1(28101157))",
            1},
           {"Warning(Unrecognized game type: Winamax Poker - Tournament summary : W SERIES Event 102(191089502))",
            1}}}},
    };
    for (const auto& [folder, want] : expected)
        EXPECT_EQ(readFolder(folder), want) << folder;
}
