// A bad day for the import: real hand histories of every site folder of the
// fixtures, damaged the way files get damaged (cut off, bytes flipped, lines
// swapped, zero bytes, broken UTF-8 and UTF-16, absurd numbers and names),
// each imported by the manual import into a database of its own. For every
// file: the program does not crash, the import ends within a bound, every
// hand (or summary) the file holds has its outcome (stored, refused with a
// message, left out with a warning, or a duplicate), the hands reported
// imported are the hands stored, every stored hand balances, no hand is
// stored twice, and a second import of the file adds nothing. Where the
// damage hit the line that begins a hand, that hand may also have become
// part of its neighbour or a hand of its own: one outcome more or less.
//
// The round is chosen by a seed; file k of the round comes from site folder
// k (in turn), so that the suite's short round (one file per site folder)
// covers them all. A long round is run by hand, for instance:
//
//   VL_MUTATION_SEED=7 VL_MUTATION_FILES=600 scripts/test -R MutatedFiles
//
// (VL_MUTATION_BOUND_SECONDS, 120 by default, bounds one file's import.)
// Every file's damage is printed before it is imported, so a crash names its
// file; a file that fails a check is kept under build/tests/mutations for a
// second look.
#include "FixtureHands.h"
#include "PgSupport.h"
#include "FreshSettings.h"
#include "ManualImportRun.h"

#include "Foundation/Options.h"
#include "Import/ImportOptions.h"

#include "Database/ConnectionManager.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <random>
#include <string>
#include <vector>

namespace {

typedef std::mt19937_64 Random;

long envNumber(const char* name, long fallback)
{
    const char* value = getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

size_t below(Random& rng, size_t n)
{
    return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

// Start offsets of the lines of a text.
std::vector<size_t> lineStarts(const std::string& bytes)
{
    std::vector<size_t> starts{0};
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == '\n')
            starts.push_back(i + 1);
    return starts;
}

// The byte ranges a damage changed, in the bytes as they were before it.
typedef std::vector<std::pair<size_t, size_t>> Ranges;

// One damage of the given kind; what says what was done, changed where.
void damage(std::string& bytes, Random& rng, std::string& what, Ranges& changed)
{
    static const char* const kNumbers[] = {"1e30", "99999999999999999999", "9223372036854775808", "-1", "0",
                                           "1.7976931348623157e308", "nan", "123456789012.34"};
    static const char* const kNames[] = {"O'Brien \\ \"q\" \t; DROP TABLE player; --", "", " ", "[]:()#$",
                                         "\xC3\xA9l\xC3\xA8ve"};
    static const char* const kBadSequences[] = {"\xC3\x28", "\xE2\x82", "\xFF\xFE", "\xED\xA0\x80", "\xF8\x88\x80",
                                                "\x00\xD8"};
    if (bytes.empty())
        return;
    switch (below(rng, 8)) {
    case 0: {
        size_t at = below(rng, bytes.size());
        bytes.resize(at);
        changed.emplace_back(at, at + 1);
        what += " cut at " + std::to_string(at) + ";";
        break;
    }
    case 1: {
        size_t count = 1 + below(rng, 8);
        for (size_t i = 0; i < count; ++i) {
            const size_t at = below(rng, bytes.size());
            bytes[at] ^= static_cast<char>(1 + below(rng, 255));
            changed.emplace_back(at, at + 1);
        }
        what += " " + std::to_string(count) + " bytes flipped;";
        break;
    }
    case 2: {
        std::vector<size_t> starts = lineStarts(bytes);
        size_t a = below(rng, starts.size()), b = below(rng, starts.size());
        if (a > b)
            std::swap(a, b);
        if (a == b || b + 1 >= starts.size())
            break;
        std::string lineA = bytes.substr(starts[a], starts[a + 1] - starts[a]);
        std::string lineB = bytes.substr(starts[b], starts[b + 1] - starts[b]);
        bytes = bytes.substr(0, starts[a]) + lineB + bytes.substr(starts[a + 1], starts[b] - starts[a + 1]) + lineA +
                bytes.substr(starts[b + 1]);
        changed.emplace_back(starts[a], starts[a + 1]);
        changed.emplace_back(starts[b], starts[b + 1]);
        what += " lines " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + " swapped;";
        break;
    }
    case 3: {
        size_t count = 1 + below(rng, 4);
        for (size_t i = 0; i < count; ++i) {
            const size_t at = below(rng, bytes.size());
            bytes.insert(at, std::string(1 + below(rng, 3), '\0'));
            changed.emplace_back(at, at + 1);
        }
        what += " zero bytes at " + std::to_string(count) + " places;";
        break;
    }
    case 4: {
        const char* bad = kBadSequences[below(rng, std::size(kBadSequences))];
        size_t length = bad[0] == 0 ? 2 : std::char_traits<char>::length(bad);
        size_t at = below(rng, bytes.size());
        bytes.insert(at, bad, length);
        changed.emplace_back(at, at + 1);
        what += " invalid sequence at " + std::to_string(at) + ";";
        break;
    }
    case 5: {
        // An odd number of bytes taken out: UTF-16 loses its alignment.
        size_t at = below(rng, bytes.size());
        bytes.erase(at, 1);
        changed.emplace_back(at, at + 1);
        what += " byte " + std::to_string(at) + " removed;";
        break;
    }
    case 6: {
        size_t from = below(rng, bytes.size());
        size_t at = bytes.find_first_of("0123456789", from);
        if (at == std::string::npos)
            break;
        size_t end = bytes.find_first_not_of("0123456789.,", at);
        if (end == std::string::npos)
            end = bytes.size();
        const char* number = kNumbers[below(rng, std::size(kNumbers))];
        bytes.replace(at, end - at, number);
        changed.emplace_back(at, end);
        what += std::string(" number at ") + std::to_string(at) + " made " + number + ";";
        break;
    }
    default: {
        size_t at = bytes.find("Seat ", below(rng, bytes.size()));
        size_t colon = at == std::string::npos ? at : bytes.find(": ", at);
        size_t end = colon == std::string::npos ? colon : bytes.find(" (", colon);
        if (end == std::string::npos || end - colon > 200)
            break;
        std::string name = below(rng, 4) == 0 ? std::string(100000, 'N') : kNames[below(rng, std::size(kNames))];
        bytes.replace(colon + 2, end - colon - 2, name);
        changed.emplace_back(colon + 2, end);
        what += " player name at " + std::to_string(colon + 2) + " made " +
                (name.size() > 40 ? std::to_string(name.size()) + " characters" : "'" + name + "'") + ";";
        break;
    }
    }
}

// The hand-history files of each site folder that some site reads.
std::vector<std::pair<const vltest::FixtureSite*, std::vector<std::string>>> fixtureFolders()
{
    std::vector<std::pair<const vltest::FixtureSite*, std::vector<std::string>>> folders;
    for (const vltest::FixtureSite& site : vltest::fixtureSites()) {
        std::vector<std::string> files = vltest::siteFolderFiles(site);
        if (static_cast<int>(files.size()) > site.unread)
            folders.emplace_back(&site, files);
    }
    return folders;
}

// How many lines that begin a hand or summary the ranges touch.
int recordsTouched(const std::string& bytes, const char* pattern, const Ranges& changed)
{
    int touched = 0;
    for (const auto& [from, to] : vltest::recordLines(bytes, pattern))
        for (const auto& [start, end] : changed)
            if (start < to && end > from) {
                ++touched;
                break;
            }
    return touched;
}

class MutatedFiles : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_FIXTURES();
        VLTEST_REQUIRE_PG();
        vltest::useShippedSites();
    }

    // Runs a manual import of one file; false when it did not end within the
    // bound (it is then stopped).
    bool importFile(const wxString& path, long boundSeconds, std::vector<wxString>* messages = nullptr)
    {
        Array<wxString> files;
        files.append(path);
        ImportManual* im = ImportManual::inst();
        if (im->startImportingFiles(files, false) != wxOK)
            return false;
        if (vltest::waitForManualImport(static_cast<int>(boundSeconds * 1000), messages))
            return true;
        im->stopImport();
        vltest::waitForManualImport(60000);
        return false;
    }
};

const char* const kStored = vltest::storedHandsQuery();
const char* const kStoredTwice =
    "SELECT count(*) FROM (SELECT hand_no, id_site FROM (SELECT hand_no, id_site FROM holdem_hand_summary UNION ALL "
    "SELECT hand_no, id_site FROM omaha_hand_summary UNION ALL SELECT hand_no, id_site FROM "
    "tourney_holdem_hand_summary UNION ALL SELECT hand_no, id_site FROM tourney_omaha_hand_summary) hands GROUP BY "
    "hand_no, id_site HAVING count(*) > 1) twice";

} // namespace

// The round's files are shared out over a few tests, which ctest runs side
// by side; file k of the round is damaged by a generator seeded with the
// round's seed and k alone, so a file is made again the same whatever the
// share.
const int kShares = 12;

class MutatedFilesShare : public MutatedFiles, public ::testing::WithParamInterface<int>
{
};

TEST_P(MutatedFilesShare, DamagedHandHistoriesImportSoundly)
{
    const std::vector<std::pair<const vltest::FixtureSite*, std::vector<std::string>>> folders = fixtureFolders();
    ASSERT_FALSE(folders.empty());
    const long seed = envNumber("VL_MUTATION_SEED", 20);
    const long count = envNumber("VL_MUTATION_FILES", static_cast<long>(folders.size()));
    const long bound = envNumber("VL_MUTATION_BOUND_SECONDS", 120);
    vltest::TempDir work;

    for (long n = 1 + GetParam(); n <= count; n += kShares) {
        Random rng(static_cast<Random::result_type>(seed) * 1000003u + static_cast<Random::result_type>(n));
        const vltest::FixtureSite& site = *folders[static_cast<size_t>(n - 1) % folders.size()].first;
        const std::vector<std::string>& sources = folders[static_cast<size_t>(n - 1) % folders.size()].second;
        const std::string source = sources[below(rng, sources.size())];
        std::string bytes = vltest::readFile(source);
        std::string what;
        int handsTouched = 0, summariesTouched = 0;
        for (size_t k = 1 + below(rng, 3); k > 0; --k) {
            Ranges changed;
            const std::string before = bytes;
            damage(bytes, rng, what, changed);
            handsTouched += recordsTouched(before, site.hand, changed);
            summariesTouched += recordsTouched(before, site.summary, changed);
        }
        const int hands = static_cast<int>(vltest::recordLines(bytes, site.hand).size());
        const int summaries = static_cast<int>(vltest::recordLines(bytes, site.summary).size());
        const std::string name = source.substr(source.find_last_of('/') + 1);
        const std::string path = work.file(std::to_string(n) + "-" + name);
        vltest::writeFile(path, bytes);
        std::cout << "seed " << seed << ", file " << n << ": " << source.substr(vltest::fixturesDir().size() + 1)
                  << ":" << what << std::endl;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", file " + std::to_string(n) + ": " + name + ":" + what);

        vltest::PgTestDatabase db;
        wxString database = dbtest::addDatabase(wxString::Format("Mutation%ld", n), db.name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(database, true));

        ImportManual* im = ImportManual::inst();
        std::vector<wxString> messages;
        const auto began = std::chrono::steady_clock::now();
        const bool ended = importFile(wxString::FromUTF8(path), bound, &messages);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const int reported = im->getCurrentHands();
        const std::string stored = db.scalar(kStored);
        const std::string twice = db.scalar(kStoredTwice);
        const std::string unbalanced = db.scalar(vltest::unbalancedHandsQuery());
        const std::map<std::string, vltest::FileOutcome> outcomes = vltest::outcomesByFile(messages);
        const auto found = outcomes.find(path);
        const vltest::FileOutcome outcome = found == outcomes.end() ? vltest::FileOutcome() : found->second;
        const bool endedAgain = importFile(wxString::FromUTF8(path), bound);
        const int addedAgain = im->getCurrentHands();
        const std::string storedAgain = db.scalar(kStored);

        // A file that no site takes any more (its head was hit) is named
        // as such; one that is empty now is passed over.
        const bool read = found != outcomes.end() && !outcome.unrecognized;
        // A summary the site made from the hands' finish lines is no record
        // of a file that holds none of its own.
        const int made = summaries == 0 ? outcome.summaryRefusals : 0;
        // A file whose damage left nothing to read is refused as a whole:
        // that error is the file's, not one of its records'.
        const bool refusedWhole =
            outcome.errors > 0 &&
            std::any_of(outcome.problems.begin(), outcome.problems.end(), [](const std::string& problem) {
                return problem.find("Nothing in it could be read as a hand history.") != std::string::npos;
            });
        const int missing = read ? hands + summaries - (outcome.total() - made - (refusedWhole ? 1 : 0)) : 0;
        const bool counted = std::abs(missing) <= handsTouched + summariesTouched;
        std::ostringstream problems;
        for (const std::string& problem : outcome.problems)
            problems << "\n  " << problem;
        EXPECT_TRUE(ended) << "the import did not end within " << bound << " s";
        EXPECT_TRUE(counted) << hands << " hands and " << summaries << " summaries in the file, " << outcome.hands
                             << " stored, " << outcome.errors << " refused, " << outcome.notStored << " left out, "
                             << outcome.duplicates << " duplicates, " << outcome.summaries << " summaries"
                             << problems.str();
        EXPECT_EQ(stored, std::to_string(reported)) << "hands reported imported are the hands stored";
        EXPECT_EQ(unbalanced, "") << "stored hands that do not balance";
        EXPECT_EQ(twice, "0") << "hands stored twice";
        EXPECT_TRUE(endedAgain) << "the second import did not end within " << bound << " s";
        EXPECT_EQ(addedAgain, 0) << "the second import added hands";
        EXPECT_EQ(storedAgain, stored);
        if (!ended || !counted || stored != std::to_string(reported) || !unbalanced.empty() ||
            twice != "0" || !endedAgain || addedAgain != 0 || storedAgain != stored) {
            wxString kept = wxGetCwd() + "/mutations";
            wxFileName::Mkdir(kept, 0700, wxPATH_MKDIR_FULL);
            vltest::writeFile(kept.utf8_string() + "/" + std::to_string(seed) + "-" + std::to_string(n) + "-" + name,
                              bytes);
        }
        if (seconds > 10)
            std::cout << "  (" << seconds << " s)" << std::endl;
        ConnectionManager::inst()->clearConnections(true);
    }
}

INSTANTIATE_TEST_SUITE_P(Round, MutatedFilesShare, ::testing::Range(0, kShares));
