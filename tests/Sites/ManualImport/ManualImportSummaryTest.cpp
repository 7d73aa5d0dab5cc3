// Tournament summaries of the Cryptologic, older Absolute Poker, older
// Ultimate Bet and Tribeca formats (written for the tests in the layout
// ManualImportSummary.h describes; no real file is at hand): one summary in
// each format's words as its events, summaries cut short or refused, and one
// stored through the manual import with its places and satellite seats.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "FreshSettings.h"
#include "Database/LookupManager.h"
#include "SiteIntoDatabase.h"
#include "Sites/Cryptologic/CryptologicHandHistory.h"
#include "Sites/Cryptologic/CryptologicInterface.h"
#include "Sites/OldAP/OldAPHandHistory.h"
#include "Sites/OldUB/OldUBHandHistory.h"
#include "Sites/Tribeca/TribecaHandHistory.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The summary with the format's marker and its name of Hold'em.
std::string summary(const std::string& marker, const std::string& holdem)
{
    return marker + "2001: Tournament Summary - " + holdem +
           " NL - (ID4567) $10+$1\n"
           "Target Tournament #9 Buy-In: (ID4567) $100+$9 [Main Event]\n"
           "1: Alice (Leeds), $60.00\n"
           "2: Bob (York), $60.00 (deal)\n"
           "3: Carl (Ely), qualified for the target tournament\n"
           "4: Dan (Hull), Tournament Ticket\n"
           "5: Eve (Bath), $0\n"
           "6: Fay (Kent), still playing\n"
           "\n";
}

struct Format
{
    const char* name;
    std::string marker;
    std::string holdem;
    std::function<std::unique_ptr<HandHistory>()> parser;
};

const Format kFormats[] = {
    {"Cryptologic", "Game #", "Hold'em", [] { return std::make_unique<CryptologicHandHistory>(); }},
    {"older Absolute Poker", "Stage #", "Holdem", [] { return std::make_unique<OldAPHandHistory>(); }},
    {"older Ultimate Bet", "Game #", "Hold'em", [] { return std::make_unique<OldUBHandHistory>(); }},
    {"Tribeca", "Stage #", "Holdem", [] { return std::make_unique<TribecaHandHistory>(); }},
};

// The tournament-type event of a limit kind (its id is the lookup table's).
std::string tourneyType(const char* kind)
{
    return "TnyType(" + std::to_string(LookupManager::inst()->getTourneyType(kind)) + "|Holdem)";
}

std::vector<std::string> parse(HandHistory& parser, const std::string& text)
{
    bool flag = true;
    // A summary file is recognised by its first line.
    EXPECT_TRUE(parser.supportsHistory("summary.txt", wxString::FromUTF8(text.substr(0, 200)), flag)) << text;
    ParserEvents events(parser);
    feedText(parser, wxString::FromUTF8(text));
    return events.take({"Tny", "Warning(", "Error(", "HandBegin("});
}

class ManualImportSummaries : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

} // namespace

// The places as written, the players paid as the winner first too, the
// player still playing without a place, and the satellite seats last, each
// worth the target tournament's buy-in and fee.
TEST_F(ManualImportSummaries, EachFormatReadsItsSummary)
{
    const std::vector<std::string> want = {
        "TnyBegin(4567)",       tourneyType("No Limit"), "TnyBuyin(10|1)",        "TnyPlace(Alice|1|60|0)",
        "TnyPlace(Bob|1|60|0)", "TnyPlace(Eve|5|0|0)",  "TnyPlace(Fay|0|0|0)",   "TnyPlace(Carl|3|109|1)",
        "TnyPlace(Dan|4|109|1)", "TnyEnd",
    };
    for (const Format& f : kFormats) {
        std::unique_ptr<HandHistory> parser = f.parser();
        EXPECT_EQ(parse(*parser, summary(f.marker, f.holdem)), want) << f.name;
    }
}

TEST_F(ManualImportSummaries, SummariesCutShortOrNotStoredAreReported)
{
    const std::string full = summary("Game #", "Hold'em");
    const std::string hand = "Game #2002: Tournament, $10+$1 - Hold'em NL (50/100) Blinds - (ID4567) - 2006/03/10 "
                             "18:00:00 ET\n";
    const struct
    {
        const char* what;
        std::string text;
        std::vector<std::string> events;
    } cases[] = {
        {"cut by the next hand, which is read",
         full.substr(0, full.find("3: Carl")) + hand,
         {"TnyBegin(4567)", tourneyType("No Limit"), "TnyBuyin(10|1)",
          "Warning(Encountered tournament summary without its end.)", "HandBegin(2002|2006-03-10 23:00:00|0)"}},
        {"another game",
         "Game #2001: Tournament Summary - Razz FL - (ID4567) $10+$1\n1: Alice (Leeds), $60.00\n\n",
         {"Warning(Unrecognized game type: Game #2001: Tournament Summary - Razz FL - (ID4567) $10+$1)"}},
        {"play money",
         "Game #2001: Tournament Summary - Hold'em NL - (ID4567) 1000 chips\n1: Alice (Leeds), 500\n\n",
         {"Warning(Play money tournaments are not supported)"}},
        // Points buy no amount.
        {"paid in points",
         "Game #2001: Tournament Summary - Hold'em PL - (ID4567) 150 FPP\n1: Alice (Leeds), $5\n\n",
         {"TnyBegin(4567)", tourneyType("Pot Limit"), "TnyBuyin(0|0)", "TnyPlace(Alice|1|5|0)", "TnyEnd"}},
    };
    for (const auto& c : cases) {
        CryptologicHandHistory parser;
        EXPECT_EQ(parse(parser, c.text), c.events) << c.what;
    }
}

namespace {

class CryptologicSummaryIntoDatabase : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        SiteIntoDatabase::SetUp();
        useSite(m_site, "ManualImportSummary");
    }
    CryptologicInterface m_site;
};

} // namespace

TEST_F(CryptologicSummaryIntoDatabase, ASummaryIsStoredWithItsPlacesAndSeats)
{
    vltest::TempDir dir;
    vltest::writeFile(dir.file("summary.txt"), summary("Game #", "Hold'em"));
    importFolder(wxString::FromUTF8(dir.path()));
    EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0);
    EXPECT_EQ(scalar("SELECT tourney_no || ' ' || amt_buyin || ' ' || amt_rake || ' ' || tourney_currency FROM "
                     "tourney_holdem_summary"),
              "4567 10.00 1.00 USD");
    EXPECT_EQ(scalar("SELECT string_agg(p.player_name || ':' || r.val_finish || ':' || r.amt_won || ':' || "
                     "r.flg_sat_seat, ' ' ORDER BY p.player_name) FROM tourney_holdem_results r JOIN player p ON "
                     "p.id_player = r.id_player"),
              "Alice:1:60.00:false Bob:1:60.00:false Carl:3:109.00:true Dan:4:109.00:true Eve:5:0.00:false "
              "Fay:0:0.00:false");
    expectStoredRowsConsistent();
}
