// A betting line that a text reader cannot place (an action word it does not
// know) refuses its hand with a message that names the line, or the figures
// that then disagree; the hand is never stored without it. Each case is a
// real hand of a reader's fixtures with one action word damaged: the file is
// read by whichever site the import would choose, through its feeder, its
// reader and the hand model.
#include "Barriere/BarriereSamples.h"
#include "Bodog/BodogSamples.h"
#include "FixtureHands.h"
#include "FreshSettings.h"
#include "FullTilt/ParserEvents.h"
#include "ManualImport/CryptologicSamples.h"
#include "ManualImport/ManualModelRun.h"
#include "ManualImport/OldAPSamples.h"
#include "ManualImport/OldUBSamples.h"
#include "Tribeca/TribecaSamples.h"
#include "WPEX/WPEXSamples.h"
#include "Yatahay/YatahaySamples.h"

#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportManual.h"
#include "Sites/Barriere/BarriereHandHistory.h"
#include "Sites/Bodog/BodogHandHistory.h"
#include "Sites/Cryptologic/CryptologicHandHistory.h"
#include "Sites/OldAP/OldAPHandHistory.h"
#include "Sites/OldUB/OldUBHandHistory.h"
#include "Sites/SiteInterface.h"
#include "Sites/Tribeca/TribecaHandHistory.h"
#include "Sites/WPEX/WPEXHandHistory.h"
#include "Sites/Yatahay/TruePokerHandHistory.h"

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

namespace {

class UnknownActions : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::useShippedSites();
    }
};

struct ReadOutcome
{
    std::string site;
    int hands = 0;
    std::vector<std::string> problems;
};

std::string describe(const ReadOutcome& o)
{
    std::ostringstream out;
    out << o.site << ": " << o.hands << " hands";
    for (const std::string& p : o.problems)
        out << "\n  " << p;
    return out.str();
}

// The file as the import reads it: the site that takes it, how many of its
// hands came out whole and what was said about the others.
ReadOutcome readFile(const std::string& path)
{
    ReadOutcome o;
    const std::string bytes = vltest::readFile(path);
    SmartPointer<HandHistory> parser;
    ImportSite* site = ImportManual::siteReading(wxString::FromUTF8(path), bytes.substr(0, 1000), parser);
    if (!site)
        return o;
    o.site = site->getSiteName().utf8_string();
    SmartPointer<HandHistoryFeeder> feeder = site->getHandHistoryFeeder();
    HandHistoryDatabase model;
    model.listenTo(*parser, false);
    ParserEvents events(*parser);
    wxString err;
    if (!feeder->loadFile(wxString::FromUTF8(path), true, err)) {
        o.problems.push_back("load: " + err.utf8_string());
        return o;
    }
    for (int guard = 0; guard < 1000000 && feeder->canProcessNow() && !feeder->isComplete(); ++guard) {
        feeder->process(*parser);
        if (model.isHandComplete())
            ++o.hands;
    }
    o.problems = events.take({"Error(", "Warning("});
    return o;
}

} // namespace

TEST_F(UnknownActions, EachTextReaderRefusesAHandWithAnActionWordItDoesNotKnow)
{
    VLTEST_REQUIRE_FIXTURES();
    const struct
    {
        const char* file; // below handhistories/
        const char* line; // the line as written (its first one in the file)
        const char* damaged;
        const char* said; // a part of the refusal
    } cases[] = {
        {"cash/Stars/Flop/2025-NL-6max-USD-0.05-0.10.cashout.txt", "Player6: folds", "Player6: fo1ds",
         "Player6: fo1ds"},
        // Money the line put in would leave the pot short of its total.
        {"cash/Stars/Flop/2025-NL-6max-USD-0.05-0.10.cashout.txt", "Player1: calls $0.60", "Player1: ca11s $0.60",
         "Player1: ca11s $0.60"},
        {"tour/FTP/Flop/LO8-HORSE-2max-SnG-USD-200-200604.txt", "Player0 folds", "Player0 fo1ds", "Player0 fo1ds"},
        {"cash/PartyPoker/Flop/LHE-6max-USD-15-30-201104.live.second.sb.txt", "Player0 folds", "Player0 fo1ds",
         "Player0 fo1ds"},
        {"cash/Absolute/Flop/IHH20090610 Chile Way - Hold'em No Limit $0.02(Real Money) Table 9339866.txt",
         "PLAYER3 - Folds", "PLAYER3 - Fo1ds", "PLAYER3 - Fo1ds"},
        {"cash/PacificPoker/Flop/888-FHE-USD-5-10-201203.all.in.blind.txt", "Player1 folds", "Player1 fo1ds",
         "Player1 fo1ds"},
        {"cash/Entraction/Flop/LHE-HU-EUR-10-20-201103.txt", "Hero                        Check",
         "Hero                        Ch3ck", "Ch3ck"},
        {"cash/Cake/Flop/LHE-6max-USD-3.00-6.00-201207.datetime.dashes.txt", "Player1: folds", "Player1: fo1ds",
         "Player1: fo1ds"},
        {"cash/Betfair/Flop/PLO-6max-USD-0.05-0.10-200909.All.in.river.splitpot.txt", "Player5 folds", "Player5 fo1ds",
         "Player5 fo1ds"},
        {"cash/Everleaf/Flop/FLO8-10max-USD-0.50-1.00-201003.HU.on.10max.txt", "Hero checks", "Hero ch3cks",
         "Hero ch3cks"},
        {"cash/Winamax/Flop/PLO-5max-EUR-2.00-4.00-201412.sb.oop.txt", "Incognito 1 folds", "Incognito 1 fo1ds",
         "Incognito 1 fo1ds"},
        {"cash/OnGame/Flop/LHE-9max-USD-0.50-1.00-201008.All-in.with.showdown.txt", "player2 folds", "player2 fo1ds",
         "player2 fo1ds"},
        // The game file's events come to the reader as text lines.
        {"cash/Merge/Flop/PLO8-USD-0.25-0.50-201111.txt", "type=\"FOLD\"", "type=\"F0LD\"", ": F0ld"},
    };
    vltest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = vltest::fixturesDir() + "/handhistories/" + c.file;
        const ReadOutcome written = readFile(path);
        std::string bytes = vltest::readFile(path);
        const size_t at = bytes.find(c.line);
        ASSERT_NE(at, std::string::npos) << c.line;
        bytes.replace(at, std::strlen(c.line), c.damaged);
        const std::string copy = dir.file(std::string(c.file).substr(std::string(c.file).find_last_of('/') + 1));
        vltest::writeFile(copy, bytes);
        const ReadOutcome damaged = readFile(copy);
        EXPECT_EQ(damaged.site, written.site);
        EXPECT_EQ(damaged.hands, written.hands - 1) << describe(written) << "\ndamaged: " << describe(damaged);
        int naming = 0;
        for (const std::string& p : damaged.problems)
            if (p.find(c.said) != std::string::npos)
                ++naming;
        EXPECT_EQ(naming, 1) << describe(damaged);
    }
}

// The readers of which no real file was at hand: a hand of their samples,
// read by the reader itself.
TEST_F(UnknownActions, ReadersWithoutRealFilesRefuseTheirSampleWithAnActionWordDamaged)
{
    const struct
    {
        const char* reader;
        std::function<std::unique_ptr<HandHistory>()> make;
        const char* text;
        const char* line;
        const char* damaged;
    } cases[] = {
        {"Bodog", [] { return std::make_unique<BodogHandHistory>(); }, bodogsamples::kCash, "Bob: folds",
         "Bob: fo1ds"},
        {"WPEX", [] { return std::make_unique<WPEXHandHistory>(); }, wpexsamples::kCash, "Carl: Fold", "Carl: F0ld"},
        {"Barriere", [] { return std::make_unique<BarriereHandHistory>(); }, barrieresamples::kCash, "Alice folds",
         "Alice fo1ds"},
        {"Tribeca", [] { return std::make_unique<TribecaHandHistory>(); }, tribecasamples::kCash, "Alice folded.",
         "Alice fo1ded."},
        {"TruePoker", [] { return std::make_unique<TruePokerHandHistory>(); }, yatahaysamples::kCash, "Bob folds",
         "Bob fo1ds"},
        {"Cryptologic", [] { return std::make_unique<CryptologicHandHistory>(); }, cryptosamples::kCashNoLimit,
         "Bob: folds", "Bob: fo1ds"},
        {"older Absolute", [] { return std::make_unique<OldAPHandHistory>(); }, oldapsamples::kCashNoLimit,
         "Bob - Folds", "Bob - Fo1ds"},
        {"older Ultimate Bet", [] { return std::make_unique<OldUBHandHistory>(); }, oldubsamples::kCashNoLimit,
         "Carl checks", "Carl ch3cks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        const auto read = [&](const std::string& text) {
            std::unique_ptr<HandHistory> parser = c.make();
            bool flag = true;
            parser->supportsHistory("hands.txt", wxString::FromUTF8(text), flag);
            return manualsamples::throughModel(*parser, wxString::FromUTF8(text));
        };
        const manualsamples::ModelRun written = read(c.text);
        ASSERT_FALSE(written.hands.empty());
        std::string text = c.text;
        const size_t at = text.find(c.line);
        ASSERT_NE(at, std::string::npos) << c.line;
        text.replace(at, std::strlen(c.line), c.damaged);
        const manualsamples::ModelRun damaged = read(text);
        EXPECT_EQ(damaged.hands.size(), written.hands.size() - 1);
        int naming = 0;
        for (const std::string& report : damaged.reports)
            if (report.find("Invalid action line encountered: " + std::string(c.damaged)) != std::string::npos)
                ++naming;
        EXPECT_EQ(naming, 1) << (damaged.reports.empty() ? std::string("no report") : damaged.reports[0]);
    }
}
