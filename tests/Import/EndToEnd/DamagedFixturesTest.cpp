// Real files damaged where it matters most: every hand's date where the hand
// begins (each hand then fails in its header, one after another: every hand
// is refused or left out with its own message, none is lost without a word
// because the hand before it failed too), damage in the headings or game
// lines of some hands of a file (each is refused by its heading, the others
// stored), and a file's only hand (a game left out says so by its number; a
// file that then gives nothing has its error).
#include "FixtureImport.h"

#include <cstring>
#include <functional>
#include <regex>
#include <sstream>

namespace {

class DamagedFixtures : public FixtureImport
{
protected:
    // Imports one file into a database of its own.
    vltest::FileOutcome importAlone(const std::string& path, int n)
    {
        vltest::PgTestDatabase db;
        EXPECT_TRUE(ConnectionManager::inst()->setActiveDatabase(
            dbtest::addDatabase(wxString::Format("Damaged%d", n), db.name()), true));
        Array<wxString> files;
        files.append(wxString::FromUTF8(path));
        std::vector<wxString> messages;
        EXPECT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        EXPECT_TRUE(vltest::waitForManualImport(60000, &messages));
        ConnectionManager::inst()->clearConnections(true);
        return vltest::outcomesByFile(messages)[path];
    }
};

std::string describe(const vltest::FileOutcome& o)
{
    std::ostringstream told;
    told << o.hands << " stored, " << o.errors << " refused, " << o.notStored << " left out";
    for (const std::string& problem : o.problems)
        told << "\n  " << problem;
    return told.str();
}

// The messages without what the import adds to a hand's: where the feeder
// was.
std::vector<std::string> withoutPlace(const std::vector<std::string>& problems)
{
    const std::regex where(" \\(Line #[0-9]+\\)$");
    std::vector<std::string> bare;
    for (const std::string& problem : problems)
        bare.push_back(std::regex_replace(problem, where, ""));
    return bare;
}

// Dates of the usual layouts made days that do not exist.
const char* const kYearFirst = "(19|20)([0-9][0-9])([-/.])[0-9][0-9]\\3[0-9][0-9]";
const char* const kYearFirstBad = "$1$2$313$345";
// "Monday, April 25, 09:42:13" and "Mon Jan 20 13:58:07".
// "Monday, April 25, 09:42:13" and "Mon Jan 20 13:58:07" made day 45.
const char* const kMonthDay = "([A-Z][a-z]+ )[0-9]+(, [0-9][0-9]:)";
const char* const kShortMonthDay = "( [A-Z][a-z]{2} [A-Z][a-z]{2} )[0-9][0-9]( [0-9][0-9]:)";
const char* const kDayBad = "$145$2";

} // namespace

TEST_F(DamagedFixtures, EveryHandFailingInItsHeaderHasItsOwnMessage)
{
    // Files of one site folder are put one after another, as a client
    // writes hands into one file.
    const struct
    {
        const char* folder;               // the site folder (its hand pattern counts the hands)
        std::vector<std::string> files;   // below the folder
        const char* date;                 // the date as the hand's first lines write it
        const char* bad;                  // what it is made
        int summaries = 0;                // tournament summaries refused for their dates
    } cases[] = {
        {"cash/Absolute", {"Flop/PLO8-2max-USD-30-60-200912.txt", "Flop/LHE-USD-25-50-200708.post.dead.txt",
                           "Flop/NLHE-USD-0.50-1.00-200912.postboth.txt"}, kYearFirst, kYearFirstBad},
        {"cash/Betfair", {"Flop/PLO-6max-USD-0.05-0.10-200909.All.in.river.splitpot.txt",
                          "Flop/PLO-6max-USD-0.05-0.10-200909.All.in.river.splitpot.txt"},
         "(October [0-9]+, )", "October 45, "},
        {"cash/Cake", {"Flop/NLHE-6-max-0.05-0.10-201108.Sample.txt"}, kYearFirst, kYearFirstBad},
        {"cash/Everleaf", {"Flop/NLHE-6max-USD-0.05-0.10-29Aug2010.txt"}, kYearFirst, kYearFirstBad},
        {"cash/FTP", {"Flop/NLHE-6max-USD-0.50-1.00-200902.archive.missing.first.line.txt"}, kYearFirst,
         kYearFirstBad},
        {"cash/Merge", {"Flop/FLHE-9max-USD-0.02-0.04.20110416.xml"}, "starttime=\"([0-9]{4})[0-9]{4}",
         "starttime=\"$11345"},
        {"cash/OnGame", {"Flop/LO-9max-0.05-0.10-201009.Sample.txt"}, "(Start hand: [A-Za-z]+ [A-Za-z]+) [0-9]+",
         "$1 45"},
        {"cash/PacificPoker", {"Flop/888-PLH-PM-1.00-2.00.txt"}, "\\*\\*\\* [0-9][0-9] [0-9][0-9] ", "*** 45 13 "},
        {"cash/Stars", {"Flop/PLO-6max-USD-2.00-4.00-201403.2.partial.txt"}, kYearFirst, kYearFirstBad},
        {"cash/Winamax", {"Flop/PLO-5max-EUR-1.00-2.00-201407.ante.raise.txt"}, kYearFirst, kYearFirstBad},
        {"tour/Cake", {"Flop/NLHE-USD-5.50-Coinflip-201207.txt", "Flop/NLHE-6max-15-USD-201111.new.format.txt",
                       "Flop/NLHE-FREE-MTT-201205.txt"}, kYearFirst, kYearFirstBad},
        {"cash/PartyPoker", {"Flop/NLHE-USD-0.01-0.02-201008.Sample.txt", "Flop/PLO-6max-USD-5-10-201202.diff.format.txt",
                             "Flop/NLHE-6max-USD-0.10-0.25-201309.player.joins.as.bb.txt"}, kMonthDay, kDayBad},
        {"cash/PartyPoker", {"Flop/NLHE-6max-USD-0.50-1.00-201301.partial.player.names.txt",
                             "Flop/PLO-6max-USD-0.10-0.25-202602.cash.out.txt"}, kShortMonthDay, kDayBad},
        {"tour/PartyPoker", {"Flop/NLHE-USD-STT-10-201104.new.hand.delimiter.txt",
                             "Flop/NLHE-USD-MTT-215-201110.level.change.txt"}, kMonthDay, kDayBad},
        {"tour/PartyPoker", {"Flop/NLHE-MTT-USD-4.8-0.2-202104.anon.txt", "Flop/NLHE-SNG-USD-0.23-0.02-201912.txt"},
         kShortMonthDay, kDayBad},
        {"cash/iPoker", {"Flop/PLO-USD-0.01-0.02-201108.Sample.txt"}, kYearFirst, kYearFirstBad},
        {"cash/iPoker", {"Flop/LHE-10max-USD-0.10-0.20-201107.player.sitting.out.xml"}, kYearFirst, kYearFirstBad},
        {"cash/iPoker", {"Flop/NLHE-EUR-0.01-0.02-201701.new.datetime.format.txt"}, kYearFirst, kYearFirstBad},
        {"tour/iPoker", {"Flop/NLHE-2max-USD-SNG-2000-201210.txt"}, kYearFirst, kYearFirstBad, 1},
    };
    vltest::TempDir work;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + ("/" + c.files.front()));
        const vltest::FixtureSite* site = nullptr;
        for (const vltest::FixtureSite& s : vltest::fixtureSites())
            if (std::string(s.folder) == c.folder)
                site = &s;
        ASSERT_NE(site, nullptr);
        std::string bytes;
        for (const std::string& file : c.files)
            bytes += vltest::readFile(vltest::fixturesDir() + "/handhistories/" + c.folder + "/" + file) + "\n\n";
        bytes = std::regex_replace(bytes, std::regex(c.date), c.bad);
        const int hands = static_cast<int>(vltest::recordLines(bytes, site->hand).size());
        if (hands < 2) {
            ADD_FAILURE() << "the file should hold hands one after another";
            continue;
        }
        const std::string path = work.file(std::to_string(++n) + "-" + c.files.front().substr(5));
        vltest::writeFile(path, bytes);
        const vltest::FileOutcome o = importAlone(path, n);
        EXPECT_EQ(o.hands, 0) << hands << " hands: " << describe(o);
        // A summary the reader makes from the file's own session lines has
        // a date of its own there, damaged too: it is refused by its number,
        // apart from the hands.
        EXPECT_EQ(o.summaryRefusals, c.summaries) << describe(o);
        EXPECT_EQ(o.errors + o.notStored - o.summaryRefusals, hands) << hands << " hands: " << describe(o);
    }
}

TEST_F(DamagedFixtures, AFileWhoseOnlyHandCannotBeReadSaysSo)
{
    const std::string merge = "Warning: hand #35368081-1133 has fewer than two players and was skipped.";
    const struct
    {
        const char* file;                // below handhistories/
        std::vector<const char*> after;  // where the bytes go in
        std::string bytes;
        std::string problem;             // empty: the file's own error
    } cases[] = {
        // Broken UTF-8 in the heading and in the game line: the reader finds
        // neither a hand's beginning nor a game, and the file gives nothing.
        {"cash/Everleaf/Flop/NLHE-10max-USD-0.01-0.02-2010-08-03.fixed_wtsd_bug.txt",
         {"Everleaf Gaming Ga", "Hold'em"}, "\xE2\x82", ""},
        // A zero byte and broken UTF-8 inside a player of the only game: the
        // game is left out by its number.
        {"cash/Merge/Flop/NLHE-6max-USD-0.02-0.04.201107.show.one.card.xml", {"balance=\"$4.06\" dealtin"},
         std::string("\0\xD8", 2), merge},
        {"cash/Merge/Flop/NLHE-6max-USD-0.02-0.04.201107.show.one.card.xml", {"nickname=\"Player4\" balan"},
         "\xC3\x28", merge},
        // One byte more in the name of the only game's element: no game
        // begins in the file, which is said as its error.
        {"cash/Boss/Flop/LO8-EUR-0.05-0.10-201207.xml", {"<HISTORY"}, "!", ""},
        {"cash/iPoker/Flop/NLHE-GBP-0.05-0.10-201307.uncalled.less.than.rake.xml", {"</general>\n  <game"}, "x", ""},
        {"cash/Microgaming/Flop/NLHE-EUR-1.00-2.00-200911.2allins.txt", {"<Game"}, "s", ""},
    };
    vltest::TempDir work;
    int n = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + (" after " + std::string(c.after.front())));
        std::string bytes = vltest::readFile(vltest::fixturesDir() + "/handhistories/" + c.file);
        for (const char* after : c.after) {
            const size_t at = bytes.find(after);
            ASSERT_NE(at, std::string::npos);
            bytes.insert(at + strlen(after), c.bytes);
        }
        const std::string path = work.file(std::to_string(++n) + "-" + std::string(c.file).substr(std::string(c.file).rfind('/') + 1));
        vltest::writeFile(path, bytes);
        const vltest::FileOutcome o = importAlone(path, n);
        EXPECT_EQ(o.hands, 0) << describe(o);
        EXPECT_EQ(o.errors + o.notStored, 1) << describe(o);
        const std::vector<std::string> wanted = {
            c.problem.empty() ? "Unable to read file: " + path + " (Nothing in it could be read as a hand history.)"
                              : c.problem};
        EXPECT_EQ(withoutPlace(o.problems), wanted) << describe(o);
    }
}

TEST_F(DamagedFixtures, AnEverleafHandWhoseHeadingOrGameLineCannotBeReadIsRefusedByItsNumber)
{
    // Every other hand of real files damaged: its game line or its heading
    // is no longer one the reader knows; that hand is refused by its
    // heading, and the hands around it are read. A hand whose heading was
    // not read takes nothing of the hand before it.
    const struct
    {
        const char* after;  // in the hand, after its heading
        std::string bytes;  // put in after it
        const char* reason; // the refusal, before the damaged hand's heading
    } damages[] = {
        {"Hold'em", "\xE2\x82", "Game line not found in the hand's heading: "},
        {"Everleaf Gaming Gam", "f", "Hand number not found in the hand's heading: "},
    };
    const char* const files[] = {"cash/Everleaf/Flop/NLHE-6max-USD-0.05-0.10-29Aug2010.txt",
                                 "tour/Everleaf/TID_876731-3.txt"};
    const std::string heading = "Everleaf Gaming Game #";
    vltest::TempDir work;
    int n = 200;
    for (const auto& d : damages) {
        for (const std::string file : files) {
            SCOPED_TRACE(file + " after " + d.after);
            std::string bytes = vltest::readFile(vltest::fixturesDir() + "/handhistories/" + file);
            int hands = 0;
            std::vector<std::string> wanted;
            for (size_t at = bytes.find(heading); at != std::string::npos; at = bytes.find(heading, at + 1)) {
                if (hands++ % 2 == 0)
                    continue;
                const size_t place = bytes.find(d.after, at);
                ASSERT_NE(place, std::string::npos);
                bytes.insert(place + strlen(d.after), d.bytes);
                wanted.push_back(d.reason + bytes.substr(at, bytes.find('\n', at) - at));
            }
            ASSERT_GE(wanted.size(), 2u);
            const std::string path = work.file(std::to_string(++n) + "-" + file.substr(file.rfind('/') + 1));
            vltest::writeFile(path, bytes);
            const vltest::FileOutcome o = importAlone(path, n);
            EXPECT_EQ(o.hands, hands - static_cast<int>(wanted.size())) << describe(o);
            EXPECT_EQ(o.errors, static_cast<int>(wanted.size())) << describe(o);
            EXPECT_EQ(o.duplicates, 0) << describe(o);
            EXPECT_EQ(withoutPlace(o.problems), wanted) << describe(o);
        }
    }
}

TEST_F(DamagedFixtures, EveryRecordOfADamagedFileHasExactlyOneOutcome)
{
    // Damage that once gave a record no outcome at all, or more than one.
    const struct
    {
        const char* file;                        // below handhistories/
        std::function<void(std::string&)> damage;
        std::vector<std::string> problems;       // every message of the file, in order
        int stored;
    } cases[] = {
        // A summary cut inside a line before its place line: the file ends
        // with no blank line after it.
        {"summaries/Winamax/NLHE-EUR-HUSNG-4.70-201302.semiturbo.txt",
         [](std::string& bytes) { bytes.resize(bytes.find("400-800")); },
         {"Warning: Encountered tournament summary without a place line."}, 0},
        // A hand refused in its antes, in a file whose name says Zoom: the
        // rest of the hand is no hand of its own.
        {"tour/Stars/Flop/NLHE-9max-MTT-USD-3-201407.Zoom.txt",
         [](std::string& bytes) {
             const std::string ante = "Player6: posts the ante 25";
             bytes.replace(bytes.find(ante), ante.size(), "Player6: posts the ante 99999999999999999999");
         },
         {"Amount out of range: 1e+20 (Hand #118997670409)"}, 0},
        // A byte flipped in the line that comes before a hand's header: the
        // hand is read from its header as usual.
        {"tour/PacificPoker/Flop/NLHE-FREE-MTT-$75Freeroll20120217.txt",
         [](std::string& bytes) { bytes[bytes.find("#Game No : 190615506") + 9] = '\xA2'; }, {}, 115},
        // A byte flipped in the header itself: that hand is refused by its
        // header, and none of it is read as a hand of its own.
        {"tour/PacificPoker/Flop/NLHE-FREE-MTT-$75Freeroll20120217.txt",
         [](std::string& bytes) { bytes[bytes.find("Hand History for Game 190615506") + 8] = 'x'; },
         {"Unexpected line encountered in hand history: ***** Cassava Hand Hisxory for Game 190615506 *****"}, 114},
    };
    vltest::TempDir work;
    int n = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string bytes = vltest::readFile(vltest::fixturesDir() + "/handhistories/" + c.file);
        const std::string file = c.file;
        const vltest::FixtureSite* site = nullptr;
        for (const vltest::FixtureSite& s : vltest::fixtureSites())
            if (file.rfind(std::string(s.folder) + "/", 0) == 0)
                site = &s;
        ASSERT_NE(site, nullptr);
        const size_t records =
            vltest::recordLines(bytes, site->hand).size() + vltest::recordLines(bytes, site->summary).size();
        c.damage(bytes);
        const std::string path = work.file(std::to_string(++n) + "-" + file.substr(file.rfind('/') + 1));
        vltest::writeFile(path, bytes);
        const vltest::FileOutcome o = importAlone(path, n);
        EXPECT_EQ(o.total(), static_cast<int>(records)) << describe(o);
        EXPECT_EQ(o.hands + o.summaries, c.stored) << describe(o);
        EXPECT_EQ(withoutPlace(o.problems), c.problems) << describe(o);
    }
}
