// Every real partypoker file of the fixtures through the partypoker feeder,
// the parser and the hand model: each hand header gives a complete hand or
// is refused with a stated reason; a sample hand against its expectation
// file.
#include "TestSupport.h"

#include "../RealFiles.h"
#include "Sites/Party/PartyHandHistory.h"
#include "Sites/Party/PartyHandHistoryFeederText.h"

#include <algorithm>

namespace {

// Hand headers of a file's text, whatever its encoding: the zero bytes of
// UTF-16 text go first.
int headersIn(std::string bytes)
{
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    return vltest::countOf(bytes, "***** Hand History for Game ") + vltest::countOf(bytes, "***** Hand History For Game ");
}

} // namespace

TEST(PartyRealFiles, EveryHandParsesOrIsRefusedWithAReason)
{
    VLTEST_REQUIRE_FIXTURES();
    const std::map<std::string, vltest::RealFilesOutcome> expected = {
        {"cash/PartyPoker",
         {30,
          30,
          21,
          {{"Error(Invalid hand number: 1770659766668adeb0h5qfm)", 1},
           // "Omaha Hi-Saturday,February 18, ...": no " - " before the day,
           // so the date is never found, also with the next line joined.
           {"Error(Invalid line encountered: $1,000 USD PL  Omaha Hi-Saturday,February 18, 01:10:59 EST 2012  Table "
            "Table  167070 (No DP) ( Real Money ) (Hand #11443748272))",
            1},
           // The seat says "Hero", the actions "Hero Name": Hero's raise is
           // a word "Name" of no action.
           {"Error(Invalid action line encountered: Hero Name raises 3.0 to 3.0 (Hand #12566995177))", 1},
           // Blinds posted without a line: the pot won is more than was bet.
           {"Error(Invalid pot size/winnings for hand #14067958 (calculated pot: $0.25; reported winnings: $0.38))", 1},
           // Actions of names that no seat line has (the names of the seat
           // lines were replaced, those of the actions not): left out, they
           // would lose the seated players' play.
           {"Error(Invalid action line encountered: holdem_AA folds (Hand #14978808642))", 1},
           {"Error(Invalid action line encountered: zejnikogoj raises [$1.75 USD] (Hand #14981802530))", 1},
           {"Error(Unexpected line encountered in hand history: $1/$2 USD NL Short Deck - Tuesday, April 16, "
            "18:04:52 CEST 2019 (Hand #18512107436))",
            1},
           // Another program's export, "Holdem" without the apostrophe.
           {"Error(Unexpected line encountered in hand history: $100.00 USD NL Holdem - Friday, March 19, 07:51:54 "
            "ET 2021 (Hand #1111111111))",
            1},
           {"Warning(Unrecognized game type: $2 USD NL Double Hold'em - Monday, May 21, 16:56:05 MSKS 2012)", 1}}}},
        {"tour/PartyPoker",
         {15,
          27,
          21,
          {{"Error(Invalid hand number: 15755902748513x9bwt8w5zk)", 1},
           {"Error(Invalid hand number: 1617936175861pdjsqtzh1do)", 1},
           {"Error(Invalid hand number: 161938625156465v9fyd47bg)", 1},
           {"Error(Invalid hand number: 16194828757579au6ou93d1)", 1},
           // A converted tournament hand without its tournament line, and a
           // sit-and-go whose game line names no stakes: both read as cash
           // games without blinds.
           {"Error(Invalid limit/blind information in hand (Hand #1111111111))", 1},
           {"Error(Invalid limit/blind information in hand (Hand #12359566781))", 1}}}},
    };
    for (const auto& [folder, want] : expected) {
        vltest::RealFilesOutcome got;
        for (const wxString& path : vltest::fixtureFiles(folder, {".hp"}))
            vltest::feedRealFile<PartyHandHistoryFeederText, PartyHandHistory>(
                path, headersIn(vltest::readFile(path.utf8_string())), got);
        EXPECT_EQ(got, want) << folder;
    }
}
