// Every XML reader on a real file of its fixtures with one value damaged:
// a number that does not read whole (a seat, a position, a player, a card,
// an amount, an attribute written against its element's name) and an
// element of a kind the reader does not know in place of a player's only
// action. The hand that holds it is refused with the element named, the
// others read as before; a number with a leading zero reads as the file
// does. The file goes through whichever site the import would choose, its
// feeder, its reader and the hand model.
#include "FixtureHands.h"
#include "FreshSettings.h"
#include "SiteFileRead.h"

#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportManual.h"
#include "Sites/SiteInterface.h"

#include <cstring>
#include <sstream>

namespace {

class XmlReaders : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        vltest::useShippedSites();
    }
};

struct XmlFileRead
{
    std::string site;
    int hands = 0;
    std::vector<std::string> events; // every event of the parser but its errors and warnings
    std::vector<std::string> problems;
};

std::string shown(const XmlFileRead& read)
{
    std::ostringstream out;
    out << read.site << ": " << read.hands << " hands";
    for (const std::string& p : read.problems)
        out << "\n  " << p;
    return out.str();
}

XmlFileRead readXmlFile(const std::string& path)
{
    vltest::SiteFileRead file = vltest::readSiteFile(path);
    XmlFileRead read;
    read.site = std::move(file.site);
    read.hands = file.hands;
    read.events = std::move(file.events);
    // The hands a converter leaves out are said by its feeder.
    for (const std::string& reason : file.skipped)
        read.problems.push_back("Skipped(" + reason + ")");
    for (std::string& problem : file.problems)
        read.problems.push_back(std::move(problem));
    return read;
}

struct Damage
{
    const char* file;    // below handhistories/
    const char* written; // as the file writes it, its first occurrence
    const char* damaged;
    const char* said; // a part of the one refusal
};

// Reads the file as written and with its damage: the damaged copy holds one
// hand fewer and one refusal that says what was damaged.
void expectRefused(const Damage& d, vltest::TempDir& dir)
{
    SCOPED_TRACE(std::string(d.file) + ": " + d.damaged);
    const std::string path = vltest::fixturesDir() + "/handhistories/" + d.file;
    const XmlFileRead written = readXmlFile(path);
    ASSERT_GT(written.hands, 0) << shown(written);
    std::string bytes = vltest::readFile(path);
    const size_t at = bytes.find(d.written);
    ASSERT_NE(at, std::string::npos) << d.written;
    bytes.replace(at, std::strlen(d.written), d.damaged);
    const std::string name = std::string(d.file).substr(std::string(d.file).find_last_of('/') + 1);
    const std::string copy = dir.file(name);
    vltest::writeFile(copy, bytes);
    const XmlFileRead damaged = readXmlFile(copy);
    EXPECT_EQ(damaged.site, written.site);
    EXPECT_EQ(damaged.hands, written.hands - 1) << shown(written) << "\ndamaged: " << shown(damaged);
    EXPECT_EQ(damaged.problems.size(), written.problems.size() + 1) << shown(damaged);
    int naming = 0;
    for (const std::string& p : damaged.problems)
        if (p.find(d.said) != std::string::npos)
            ++naming;
    EXPECT_EQ(naming, 1) << shown(damaged);
}

// One value of each XML reader, and where it stands.
struct Place
{
    const char* file;
    const char* before; // the text before the value, its first occurrence in the file
    const char* value;  // the value as written
    const char* name;   // its attribute
    bool amount;
    bool ordinal = false; // an order, whose 99 is one
};

const Place kPlaces[] = {
    // An event's player and a player's seat (read by their first digit,
    // they made up a player or charged the wrong one).
    {"cash/Merge/Flop/FLHE-9max-USD-0.02-0.04.20110416.xml", "type=\"CALL\" timestamp=\"1302984207412\" player=\"",
     "6", "player", false},
    {"cash/Merge/Flop/FLHE-9max-USD-0.02-0.04.20110416.xml", "<player seat=\"", "6", "seat", false},
    {"cash/Merge/Flop/FLHE-9max-USD-0.02-0.04.20110416.xml", "timestamp=\"1302984207412\" player=\"6\" amount=\"",
     "0.04", "amount", true},
    // A win's and a seat's position (empty, they read 0).
    {"cash/Everest/Flop/LHE-USD-0.02-0.04-201204.txt", "<WIN position=\"", "2", "position", false},
    {"cash/Everest/Flop/LHE-USD-0.02-0.04-201204.txt", "<SEAT position=\"2\" name=\"Hero\" balance=\"", "200",
     "balance", true},
    {"cash/Everest/Flop/LHE-USD-0.02-0.04-201204.txt", "<BET position=\"0\" amount=\"", "2", "amount", true},
    // A hole card (odd, all four were lost) and a seat.
    {"cash/Boss/Flop/LO8-EUR-0.05-0.10-201207.xml", "<CARD LINK=\"", "48", "LINK", false},
    {"cash/Boss/Flop/LO8-EUR-0.05-0.10-201207.xml", "NAME=\"Hero\" SEAT=\"", "2", "SEAT", false},
    {"cash/Boss/Flop/LO8-EUR-0.05-0.10-201207.xml", "KIND=\"HAND_BB\" VALUE=\"", "0.10", "VALUE", true},
    // A seat, an action's number and a sum.
    {"cash/iPoker/Flop/NLHE-GBP-0.05-0.10-201307.uncalled.2nd.winner.xml", "<player seat=\"", "3", "seat", false},
    {"cash/iPoker/Flop/NLHE-GBP-0.05-0.10-201307.uncalled.2nd.winner.xml", "<action no=\"", "7", "no", false, true},
    {"cash/iPoker/Flop/NLHE-GBP-0.05-0.10-201307.uncalled.2nd.winner.xml", "player=\"P0k3rkIng2k\" type=\"7\" sum=\"",
     "\xC2\xA3" "4.84", "sum", true},
    // An action's seat, a seat's number and a bet.
    {"cash/Microgaming/Flop/NLHE-EUR-0.05-0.10-2011011.multi.allin.txt", "type=\"Fold\" seat=\"", "3", "seat", false},
    {"cash/Microgaming/Flop/NLHE-EUR-0.05-0.10-2011011.multi.allin.txt", "<Seat num=\"", "1", "num", false},
    {"cash/Microgaming/Flop/NLHE-EUR-0.05-0.10-2011011.multi.allin.txt", "type=\"Bet\" seat=\"5\" value=\"",
     "0.30", "value", true},
};

} // namespace

TEST_F(XmlReaders, ANumberThatDoesNotReadWholeRefusesItsHandNamingTheElement)
{
    VLTEST_REQUIRE_FIXTURES();
    vltest::TempDir dir;
    const std::vector<std::string> numbers = {"99", "-1", "2147483648", "", " 3", "+3", "0x3"};
    const std::vector<std::string> amounts = {"-1", "", " 3", "+3", "0x3", "3 ", "1-2"};
    for (const Place& p : kPlaces) {
        for (const std::string& value : p.amount ? amounts : numbers) {
            if (p.ordinal && value == "99")
                continue;
            const std::string before = p.before;
            const std::string written = before + p.value + "\"";
            const std::string damaged = before + value + "\"";
            const std::string said = std::string(p.name) + "=\"" + value + "\")";
            expectRefused({p.file, written.c_str(), damaged.c_str(), said.c_str()}, dir);
        }
        if (p.amount)
            continue;
        // A leading zero: read as the file is, every event the same.
        SCOPED_TRACE(std::string(p.file) + ": 0" + p.value);
        const std::string path = vltest::fixturesDir() + "/handhistories/" + p.file;
        const XmlFileRead written = readXmlFile(path);
        std::string bytes = vltest::readFile(path);
        const std::string from = std::string(p.before) + p.value + "\"";
        bytes.replace(bytes.find(from), from.size(), std::string(p.before) + "0" + p.value + "\"");
        const std::string copy = dir.file(std::string(p.file).substr(std::string(p.file).find_last_of('/') + 1));
        vltest::writeFile(copy, bytes);
        const XmlFileRead zero = readXmlFile(copy);
        EXPECT_EQ(zero.hands, written.hands);
        EXPECT_EQ(zero.problems, written.problems);
        EXPECT_EQ(zero.events, written.events);
    }
}

TEST_F(XmlReaders, AnAttributeAgainstItsElementsNameRefusesItsHand)
{
    VLTEST_REQUIRE_FIXTURES();
    vltest::TempDir dir;
    const char* const said = "an attribute written against its element's name";
    const Damage cases[] = {
        {"cash/Merge/Flop/FLHE-9max-USD-0.02-0.04.20110416.xml", "<player seat=\"6\"", "<playerseat=\"6\"", said},
        {"cash/Everest/Flop/LHE-USD-0.02-0.04-201204.txt", "<SEAT position=\"2\"", "<SEATposition=\"2\"", said},
        {"cash/Boss/Flop/LO8-EUR-0.05-0.10-201207.xml", "<PLAYER NAME=\"Hero\"", "<PLAYERNAME=\"Hero\"", said},
        // The player and his blind were dropped, the pot and rake written wrong.
        {"cash/iPoker/Flop/NLHE-GBP-0.05-0.10-201307.uncalled.2nd.winner.xml", "<player seat=\"3\"",
         "<playerseat=\"3\"", said},
        {"cash/Microgaming/Flop/NLHE-EUR-0.05-0.10-2011011.multi.allin.txt", "<Seat num=\"3\"", "<Seatnum=\"3\"",
         said},
    };
    for (const Damage& d : cases)
        expectRefused(d, dir);
}

// Each damaged element is the fold of a player who does nothing else in the
// hand: passed over, it would leave him out of the hand without a word.
TEST_F(XmlReaders, AnElementOfAnUnknownKindThatIsAPlayersOnlyActionRefusesItsHand)
{
    VLTEST_REQUIRE_FIXTURES();
    vltest::TempDir dir;
    const Damage cases[] = {
        {"cash/Merge/Flop/FLHE-9max-USD-0.02-0.04.20110416.xml", "type=\"FOLD\" timestamp=\"1302984209843\"",
         "type=\"F0LD\" timestamp=\"1302984209843\"", "F0ld"},
        {"cash/Everest/Flop/LHE-USD-0.02-0.04-201204.txt", "<FOLD position=\"3\"/>", "<F0LD position=\"3\"/>",
         "\"F0LD\""},
        {"cash/Boss/Flop/LO8-EUR-0.05-0.10-201207.xml", "TYPE=\"ACTION_FOLD\" PLAYER=\"Player2\"",
         "TYPE=\"ACTION_F0LD\" PLAYER=\"Player2\"", "\"ACTION_F0LD\""},
        {"cash/iPoker/Flop/NLHE-GBP-0.05-0.10-201307.uncalled.2nd.winner.xml", "player=\"TtheFish\" type=\"0\"",
         "player=\"TtheFish\" type=\"99\"", "(type \"99\")"},
        {"cash/Microgaming/Flop/NLHE-EUR-0.05-0.10-2011011.multi.allin.txt", "type=\"Fold\" seat=\"3\"",
         "type=\"F0ld\" seat=\"3\"", "\"F0ld\""},
    };
    for (const Damage& d : cases)
        expectRefused(d, dir);
}
