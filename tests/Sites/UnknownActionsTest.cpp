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
#include "SiteFileRead.h"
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

#include <wx/tokenzr.h>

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
    // Every other event the reader gave, in order: two texts read alike
    // give the hand model the very same hands.
    std::vector<std::string> events;
};

std::string describe(const ReadOutcome& o)
{
    std::ostringstream out;
    out << o.site << ": " << o.hands << " hands";
    for (const std::string& p : o.problems)
        out << "\n  " << p;
    return out.str();
}

// The events a reader gave: its errors and warnings apart from the rest. An
// action that names no player (a reader's way of passing a line over) is
// left out: the hand model passes it over too.
bool unnamedAction(const std::string& event)
{
    for (const char* street : {"Preflop(|", "FlopAct(|", "TurnAct(|", "RiverAct(|"})
        if (event.rfind(street, 0) == 0)
            return true;
    return false;
}

void takeEvents(ParserEvents& events, ReadOutcome& o)
{
    for (std::string& e : events.take()) {
        if (e.rfind("Error(", 0) == 0 || e.rfind("Warning(", 0) == 0)
            o.problems.push_back(std::move(e));
        else if (!unnamedAction(e))
            o.events.push_back(std::move(e));
    }
}

// The file as the import reads it: the site that takes it, how many of its
// hands came out whole and what was said about the others.
ReadOutcome readFile(const std::string& path)
{
    vltest::SiteFileRead read = vltest::readSiteFile(path);
    ReadOutcome o;
    o.site = std::move(read.site);
    o.hands = read.hands;
    o.problems = std::move(read.problems);
    for (std::string& e : read.events)
        if (!unnamedAction(e))
            o.events.push_back(std::move(e));
    return o;
}

// A text as UTF-8 (the text readers take it so too): UTF-16 decoded as the
// feeders decode it (every byte-order mark dropped), any other text as it is.
std::string asUtf8(const std::string& bytes)
{
    if (!HandHistoryFeederUTF16::isUTF16le(bytes))
        return bytes;
    return HandHistoryFeederUTF16::fromUTF16(bytes.substr(2), true, true).utf8_string();
}

// The sample read by its reader as the import reads a file, hand by hand.
ReadOutcome readSample(const std::function<std::unique_ptr<HandHistory>()>& make, const std::string& text)
{
    std::unique_ptr<HandHistory> parser = make();
    bool flag = true;
    parser->supportsHistory("hands.txt", wxString::FromUTF8(text), flag);
    HandHistoryDatabase model;
    model.listenTo(*parser, false);
    ParserEvents events(*parser);
    ReadOutcome o;
    const auto give = [&](const wxString& line) {
        parser->nextLine(line);
        if (model.isHandComplete())
            ++o.hands;
    };
    wxStringTokenizer lines(wxString::FromUTF8(text), "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        give(lines.GetNextToken());
        while (parser->hasLine()) {
            wxString again = parser->popLine();
            if (again.EndsWith("\n"))
                again.RemoveLast();
            give(again);
        }
    }
    parser->onTextEnd();
    takeEvents(events, o);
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

// The lines of the betting that a text reader cannot place as an action, in
// every text reader: a seated player's remark that names no action and
// carries no amount is passed over when his action is read from a line
// after it (as partypoker's "Hero Forward Folds" before "Hero folds"), and
// refuses the hand, named, when none follows; a line that reads as an
// action of a name that no seat line has (a damaged name) refuses the hand
// with the line; a chat line that quotes an action is no action. Never is a
// player of the seat lines lost or one made up: the hand is read as the
// undamaged text is, event for event, or refused with the line.
namespace {

enum class Expect
{
    AsWritten, // every event as the undamaged text gives
    Refused    // one hand fewer, refused with a message naming the line
};

struct LineCase
{
    const char* line;     // a line of the text (its first one), a fold of a seated player
    const char* remark;   // that player's remark line in the reader's form
    const char* unseated; // the same fold, its name damaged
    const char* chat;     // a chat line of a seated player quoting another's action ("" none)
    // What the refusal of the damaged name says (nullptr: that it is an
    // invalid action line, and the line).
    const char* unseatedSaid = nullptr;
};

struct Variant
{
    std::string what;
    std::string text;
    Expect expect;
    std::string said; // a part of the refusal
};

// What parts the line at `at` from the next, as written: "\n", "\r\n", or
// "\n\n" in a file that leaves an empty line after each.
std::string endOfLineAfter(const std::string& text, size_t at)
{
    const size_t from = text.find_first_of("\r\n", at);
    if (from == std::string::npos)
        return "\n";
    const size_t to = text.find_first_not_of("\r\n", from);
    return text.substr(from, (to == std::string::npos ? text.size() : to) - from);
}

// The damaged forms of a text for one case.
std::vector<Variant> variantsOf(const std::string& text, const LineCase& c)
{
    std::vector<Variant> out;
    const size_t at = text.find(c.line);
    if (at == std::string::npos)
        return out;
    const std::string eol = endOfLineAfter(text, at);
    const auto replaced = [&](const std::string& by) {
        std::string t = text;
        t.replace(at, std::strlen(c.line), by);
        return t;
    };
    out.push_back({"remark before the fold", replaced(std::string(c.remark) + eol + c.line), Expect::AsWritten, ""});
    const std::string invalid = "Invalid action line encountered: ";
    out.push_back({"remark in place of the fold", replaced(c.remark), Expect::Refused, invalid + c.remark});
    out.push_back({"fold of a damaged name", replaced(c.unseated), Expect::Refused,
                   c.unseatedSaid ? c.unseatedSaid : invalid + c.unseated});
    if (*c.chat)
        out.push_back({"chat line quoting an action", replaced(std::string(c.chat) + eol + c.line), Expect::AsWritten,
                       ""});
    return out;
}

void expectPlacedOrRefused(const ReadOutcome& written, const ReadOutcome& damaged, const Variant& v)
{
    SCOPED_TRACE(v.what);
    if (v.expect == Expect::AsWritten) {
        EXPECT_EQ(damaged.hands, written.hands) << describe(damaged);
        EXPECT_EQ(damaged.problems, written.problems);
        EXPECT_EQ(damaged.events, written.events);
        return;
    }
    EXPECT_EQ(damaged.hands, written.hands - 1) << describe(written) << "\ndamaged: " << describe(damaged);
    int naming = 0;
    for (const std::string& p : damaged.problems)
        if (p.find(v.said) != std::string::npos)
            ++naming;
    EXPECT_EQ(naming, 1) << describe(damaged);
}

} // namespace

TEST_F(UnknownActions, EachTextReaderPlacesEveryLineOfItsPlayersOrRefusesTheHandWithIt)
{
    VLTEST_REQUIRE_FIXTURES();
    const struct
    {
        const char* file; // below handhistories/
        LineCase lines;
    } cases[] = {
        {"cash/Stars/Flop/2025-NL-6max-USD-0.05-0.10.cashout.txt",
         {"Player6: folds", "Player6: Forward Folds", "xPlayer6: folds", "Player2 said, \"Player6: raises $5\""}},
        {"tour/FTP/Flop/LO8-HORSE-2max-SnG-USD-200-200604.txt",
         {"Player0 folds", "Player0 Forward Folds", "xPlayer0 folds", "Player1: Player0 raises 100"}},
        {"cash/FTP/Flop/NLHE-6max-EUR-0.01-0.02.201008.Weird.table.character.txt",
         {"Player1 folds", "Player1 Forward Folds", "xPlayer1 folds", ""}},
        {"cash/PartyPoker/Flop/LHE-6max-USD-15-30-201104.live.second.sb.txt",
         {"Player0 folds", "Player0 Forward Folds", "xPlayer0 folds", "Player1: Player0 raises [$30 USD]"}},
        {"cash/Absolute/Flop/IHH20090610 Chile Way - Hold'em No Limit $0.02(Real Money) Table 9339866.txt",
         {"PLAYER3 - Folds", "PLAYER3 - Forward Folds", "xPLAYER3 - Folds", ""}},
        {"cash/PacificPoker/Flop/888-FHE-USD-5-10-201203.all.in.blind.txt",
         {"Player1 folds", "Player1 Forward Folds", "xPlayer1 folds", "", "Player name error"}},
        {"cash/Entraction/Flop/LHE-HU-EUR-10-20-201103.txt",
         {"Hero                        Fold", "Hero                        Forward", "xHero                        Fold", ""}},
        {"cash/Cake/Flop/PLO-6max-EUR-0.04-0.08-201206.USD.conversion.txt",
         {"Player0: folds", "Player0: Forward Folds", "xPlayer0: folds", "Player0 said, \"Player1: raises 100\""}},
        {"cash/Betfair/Flop/PLO-6max-USD-0.05-0.10-200909.All.in.river.splitpot.txt",
         {"Player5 folds", "Player5 Forward Folds", "xPlayer5 folds", ""}},
        {"cash/Everleaf/Flop/FLO8-10max-USD-0.50-1.00-201003.HU.on.10max.txt",
         {"Hero folds", "Hero Forward Folds", "xHero folds", "", "Player not found"}},
        {"cash/Winamax/Flop/PLO-5max-EUR-2.00-4.00-201412.sb.oop.txt",
         {"Incognito 1 folds", "Incognito 1 Forward Folds", "xIncognito 1 folds", "Incognito 2 said, \"Incognito 1 raises 10\""}},
        {"cash/OnGame/Flop/LHE-9max-USD-0.50-1.00-201008.All-in.with.showdown.txt",
         {"player2 folds", "player2 Forward Folds", "xplayer2 folds", "", "Unknown Preflop Action xplayer2 folds"}},
    };
    vltest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string name = std::string(c.file).substr(std::string(c.file).find_last_of('/') + 1);
        const std::string text = asUtf8(vltest::readFile(vltest::fixturesDir() + "/handhistories/" + c.file));
        const std::string control = dir.file("control " + name);
        vltest::writeFile(control, text);
        const ReadOutcome written = readFile(control);
        ASSERT_GT(written.hands, 0) << describe(written);
        const std::vector<Variant> variants = variantsOf(text, c.lines);
        ASSERT_FALSE(variants.empty()) << c.lines.line;
        for (const Variant& v : variants) {
            const std::string copy = dir.file(name);
            vltest::writeFile(copy, v.text);
            const ReadOutcome damaged = readFile(copy);
            EXPECT_EQ(damaged.site, written.site);
            expectPlacedOrRefused(written, damaged, v);
        }
    }
}

// The readers of which no real file was at hand, on a hand of their samples.
TEST_F(UnknownActions, ReadersWithoutRealFilesPlaceEveryLineOfTheirPlayersOrRefuseTheHandWithIt)
{
    const struct
    {
        const char* reader;
        std::function<std::unique_ptr<HandHistory>()> make;
        const char* text;
        LineCase lines;
    } cases[] = {
        {"Bodog", [] { return std::make_unique<BodogHandHistory>(); }, bodogsamples::kCash,
         {"Bob: folds", "Bob: Forward Folds", "xBob: folds", "", "Invalid player: xBob"}},
        {"WPEX", [] { return std::make_unique<WPEXHandHistory>(); }, wpexsamples::kCash,
         {"Carl: Fold", "Carl: Forward", "xCarl: Fold", ""}},
        {"Barriere", [] { return std::make_unique<BarriereHandHistory>(); }, barrieresamples::kCash,
         {"Alice folds", "Alice Forward Folds", "xAlice folds", ""}},
        {"Tribeca", [] { return std::make_unique<TribecaHandHistory>(); }, tribecasamples::kCash,
         {"Alice folded.\n[Jan 15 21:09:50] : Alice folded.", "Alice pre-selected fold", "xAlice folded.", "Carl said, \"Bob raised $9\""}},
        {"TruePoker", [] { return std::make_unique<TruePokerHandHistory>(); }, yatahaysamples::kCash,
         {"Bob folds", "Bob Forward Folds", "xBob folds", ""}},
        {"Cryptologic", [] { return std::make_unique<CryptologicHandHistory>(); }, cryptosamples::kCashNoLimit,
         {"Bob: folds", "Bob: Forward Folds", "xBob: folds", ""}},
        {"older Absolute", [] { return std::make_unique<OldAPHandHistory>(); }, oldapsamples::kCashNoLimit,
         {"Bob - Folds", "Bob - Forward Folds", "xBob - Folds", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        const ReadOutcome written = readSample(c.make, c.text);
        ASSERT_GT(written.hands, 0) << describe(written);
        const std::vector<Variant> variants = variantsOf(c.text, c.lines);
        ASSERT_FALSE(variants.empty()) << c.lines.line;
        for (const Variant& v : variants)
            expectPlacedOrRefused(written, readSample(c.make, v.text), v);
    }
}
