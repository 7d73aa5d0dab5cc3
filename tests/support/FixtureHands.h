#pragma once

// The site folders of the fixtures: which site reads them, how many hands
// (or tournament summaries) a file holds by the lines that begin them, what a
// manual import made of each file, and whether the stored hands balance.

#include "FixtureFiles.h"

#include "Foundation/Options.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportOptions.h"
#include "Sites/SiteRegistration.h"

#include <wx/filename.h>

#include <wx/string.h>

#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace vltest {

struct FixtureSite
{
    const char* folder; // below handhistories/
    const char* site;   // the site whose reader takes the folder's files
    const char* hand;    // the line that begins a hand (a regex, any case)
    const char* summary; // the line that begins a tournament summary file's summary
    int unread = 0;      // files of the folder that no site reads
};

// The sites as the program registers them, with the shipped settings files
// (the Everleaf skins' headings come from Everleaf.cfg); imported files stay
// where they are.
inline void useShippedSites()
{
    Options::setDirectory(wxFileName(wxString::FromUTF8(dataDir())).GetPath());
    registerSiteInterfaces();
    ImportOptions::moveProcessedFiles(false);
}

// How many hands the database holds, of every game family.
inline const char* storedHandsQuery()
{
    return "SELECT (SELECT count(*) FROM holdem_hand_summary) + (SELECT count(*) FROM omaha_hand_summary) + "
           "(SELECT count(*) FROM tourney_holdem_hand_summary) + (SELECT count(*) FROM tourney_omaha_hand_summary)";
}

// Every site folder of the fixtures.
inline const std::vector<FixtureSite>& fixtureSites()
{
    // The PokerStars reader also finds a hand that begins inside a line
    // (where the hand before it was cut off).
    static const char* const kStars = "PokerStars (Hand|Game|Zoom Hand|Home Game) #";
    static const char* const kCereus = "^Stage #";
    // Some Cake files begin with a second byte-order mark in the wrong
    // encoding.
    static const char* const kCake = "Hand#[0-9A-F]+ - ";
    static const char* const kFullTilt = "^Full ?Tilt ?Poker[.a-z]* (Game|Hand) #";
    static const char* const kFullTiltSummary = "^Full Tilt Poker[.a-z]* Tournament Summary";
    static const char* const kStarsSummary = "PokerStars Tournament #";
    static const std::vector<FixtureSite> sites = {
        {"cash/Absolute", "Cereus Network", kCereus, ""},
        {"cash/Betfair", "Betfair", "^\\*\\*\\*\\*\\* Betfair Poker Hand History for Game ", ""},
        {"cash/Boss", "Boss Media", "<HISTORY ", ""},
        // The later Bovada layout is not the older Bodog one that the site reads.
        {"cash/Bovada", "Bodog", "^Bovada Hand #", "", 16},
        {"cash/Cake", "Cake", kCake, ""},
        // Enet text exports, not the hand-record files the site reads.
        {"cash/Enet", "Enet Network", "^Game #", "", 5},
        {"cash/Entraction", "Entraction", "^Game # ", ""},
        // One empty file.
        {"cash/Everest", "Everest", "<HAND ", "", 1},
        {"cash/Everleaf", "Everleaf", "^(\\*\\*\\*\\*\\* Hand history for game #|\\*\\*\\* Historique des Mains)", ""},
        {"cash/FTP", "Full Tilt", kFullTilt, kFullTiltSummary},
        {"cash/Merge", "Merge", "<game ", ""},
        // Three game exports without the client's file heading.
        {"cash/Microgaming", "MicroGaming", "<Game ", "", 3},
        {"cash/OnGame", "OnGame", "^\\*\\*\\*\\*\\* History for hand ", ""},
        {"cash/PacificPoker", "888 Poker", "^\\*\\*\\*\\*\\* [^*]*Hand History for Game ", ""},
        {"cash/PartyPoker", "PartyGaming", "^\\*\\*\\*\\*\\* Hand History [Ff]or Game ", ""},
        // Files of other clients in the PokerStars layout (Run It Once,
        // PokerMaster, Full Tilt Rush, ...).
        {"cash/Stars", "PokerStars", kStars, kStarsSummary, 9},
        {"cash/UltimateBet", "Cereus Network", kCereus, ""},
        {"cash/Winamax", "Winamax", "^Winamax Poker - .*HandId:", ""},
        {"cash/iPoker", "iPoker", "<game ", ""},
        // A spreadsheet.
        {"summaries/FTP", "Full Tilt", "", kFullTiltSummary, 1},
        {"summaries/PacificPoker", "888 Poker", "", "^\\*\\*\\*\\*\\* [^*]*Tournament Summary"},
        // Two web-page archives and a Full Tilt summary.
        {"summaries/Stars", "PokerStars", "", kStarsSummary, 3},
        // A saved page of the site's web pages.
        {"summaries/Winamax", "Winamax", "", "^Winamax Poker - Tournament summary", 1},
        {"tour/Absolute", "Cereus Network", kCereus, ""},
        {"tour/Boss", "Boss Media", "<HISTORY ", ""},
        {"tour/Bovada", "Bodog", "^Bovada Hand #", "", 21},
        {"tour/Cake", "Cake", kCake, ""},
        {"tour/Entraction", "Entraction", "^Game # ", ""},
        {"tour/Everest", "Everest", "<HAND ", ""},
        {"tour/Everleaf", "Everleaf", "^\\*\\*\\*\\*\\* Hand history for game #", ""},
        {"tour/FTP", "Full Tilt", kFullTilt, kFullTiltSummary},
        {"tour/Merge", "Merge", "<game ", ""},
        {"tour/Microgaming", "MicroGaming", "<Game ", ""},
        {"tour/OnGame", "OnGame", "^\\*\\*\\*\\*\\* History for hand ", ""},
        // The 888.ro BLAST heading.
        {"tour/PacificPoker", "888 Poker", "^\\*\\*\\*\\*\\* [^*]*Hand History for Game ", "", 1},
        {"tour/PartyPoker", "PartyGaming", "^\\*\\*\\*\\*\\* Hand History [Ff]or Game ", ""},
        {"tour/Stars", "PokerStars", kStars, kStarsSummary, 2},
        {"tour/Winamax", "Winamax", "^Winamax Poker - .*HandId:", ""},
        {"tour/iPoker", "iPoker", "<game ", ""},
    };
    return sites;
}

// The site folder a fixture file lies in; null for none.
inline const FixtureSite* fixtureSiteOf(const std::string& path)
{
    for (const FixtureSite& site : fixtureSites())
        if (path.find("/handhistories/" + std::string(site.folder) + "/") != std::string::npos)
            return &site;
    return nullptr;
}

// The hand-history files of a site folder (not the expectation files).
inline std::vector<std::string> siteFolderFiles(const FixtureSite& site)
{
    std::vector<std::string> files;
    for (const wxString& f : fixtureFiles(site.folder, {".hp", ".hands", ".gt", "README"}))
        files.push_back(f.utf8_string());
    return files;
}

// Where the lines that begin a record (a hand or summary, by the pattern)
// lie in a file's bytes: for each, from the line end before it to its own
// line end. UTF-16 text (with its mark) is
// searched as the feeders decode it; zero bytes are dropped for the search,
// as the feeders of several sites drop them.
inline std::vector<std::pair<size_t, size_t>> recordLines(const std::string& bytes, const char* pattern)
{
    std::vector<std::pair<size_t, size_t>> none;
    if (!*pattern)
        return none;
    std::vector<std::pair<size_t, size_t>> found;
    const bool little = HandHistoryFeederUTF16::isUTF16le(bytes), big = HandHistoryFeederUTF16::isUTF16be(bytes);
    const size_t unit = little || big ? 2 : 1, first = unit == 2 ? 2 : 0;
    // The text, one character per unit, with the byte offset of each.
    std::string text;
    std::vector<size_t> at;
    for (size_t i = first; i + unit <= bytes.size(); i += unit) {
        const unsigned char a = static_cast<unsigned char>(bytes[i]);
        const unsigned char b = unit == 2 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned code = unit == 1 ? a : little ? unsigned(a | (b << 8)) : unsigned((a << 8) | b);
        // Zero bytes, and byte-order marks wherever they are.
        if (code == 0 || code == 0xFEFF)
            continue;
        text += code < 0x100 ? static_cast<char>(code) : '?';
        at.push_back(i);
    }
    const std::regex record(pattern, std::regex::icase);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        size_t from = start;
        if (text.compare(from, 3, "\xEF\xBB\xBF") == 0)
            from += 3;
        if (std::regex_search(text.begin() + long(from), text.begin() + long(end), record)) {
            found.emplace_back(start > 0 ? at[start - 1] : 0, end < at.size() ? at[end] + unit : bytes.size());
        }
        start = end + 1;
    }
    return found;
}

// What a manual import reported for one file.
struct FileOutcome
{
    int hands = 0;
    int errors = 0;
    int duplicates = 0;
    int notStored = 0;
    int summaries = 0;
    bool unrecognized = false;
    std::vector<std::string> problems; // the messages of its refusals
    // Refusals of tournament summaries; a site may make one from the
    // finish lines of its hands, which is no record of the file's own.
    int summaryRefusals = 0;

    // Hands and tournament summaries the import gave an outcome (a refused,
    // left out or duplicate summary is counted as a hand would be).
    // Summaries that a site makes from its hands are stored without a word:
    // they are not among the file's records either.
    int total() const { return hands + duplicates + errors + notStored + summaries; }
};

inline void PrintTo(const FixtureSite& site, std::ostream* os)
{
    *os << site.folder;
}

// The outcome of each file of a manual import, by path, from the status
// messages of the run ("Import file:", the hand messages, "+ Complete").
inline std::map<std::string, FileOutcome> outcomesByFile(const std::vector<wxString>& messages)
{
    std::map<std::string, FileOutcome> outcomes;
    FileOutcome* current = nullptr;
    // The counts agree with their nouns: "1 hand, 1 error, 1 duplicate".
    const std::regex complete("\\+ (Complete|Interrupted) \\(([0-9,]+) hands?, ([0-9,]+) errors?, ([0-9,]+) "
                              "duplicates?(, ([0-9,]+) not stored)?\\)");
    const std::regex summaryRefusal("Tournament summary", std::regex::icase);
    const std::regex progress("^\t\t\t?[0-9,]+ players (read|processed)");
    auto number = [](const std::string& text) {
        std::string digits;
        for (char c : text)
            if (c >= '0' && c <= '9')
                digits += c;
        return digits.empty() ? 0 : std::stoi(digits);
    };
    for (const wxString& message : messages) {
        const std::string text = message.utf8_string();
        if (text.rfind("Import file:\t", 0) == 0 || text.rfind("Skipping Import file:\t", 0) == 0) {
            current = &outcomes[text.substr(text.find('\t') + 1)];
            continue;
        }
        if (!current)
            continue;
        std::smatch m;
        if (std::regex_search(text, m, complete)) {
            current->hands = number(m[2]);
            current->errors = number(m[3]);
            current->duplicates = number(m[4]);
            current->notStored = m[6].matched ? number(m[6]) : 0;
        } else if (text.find("Tournament summary imported.") != std::string::npos) {
            ++current->summaries;
        } else if (text.find("Unrecognized file format.") != std::string::npos) {
            current->unrecognized = true;
            current->notStored = 1;
        } else if (text.rfind("\t\t", 0) == 0 && !std::regex_search(text, progress)) {
            current->problems.push_back(text.substr(2));
            if (std::regex_search(text, summaryRefusal))
                ++current->summaryRefusals;
        }
    }
    return outcomes;
}

// The stored hands that do not balance to the cent: what the players won and
// lost is not the rake, or the pot is not what they put in
// (hand number, then the figures). A player who cashed out is paid by the
// site, not by the pot: such hands are left out.
inline std::string unbalancedHandsQuery()
{
    std::string sql;
    for (const char* family : {"holdem_", "omaha_", "tourney_holdem_", "tourney_omaha_"}) {
        const std::string f = family;
        const bool cash = f.rfind("tourney_", 0) != 0;
        if (!sql.empty())
            sql += " UNION ALL ";
        sql += "SELECT h.hand_no || ': won ' || w.won || ', rake " + std::string(cash ? "' || h.amt_rake" : "0'") +
               " || ', pot ' || h.amt_pot || ', bets ' || d.bets FROM " + f + "hand_summary h JOIN (SELECT id_hand, " +
               "sum(amt_won) AS won FROM " + f +
               "hand_player_statistics GROUP BY id_hand) w USING (id_hand) JOIN (SELECT id_hand, sum(amt_bet_ttl) AS "
               "bets FROM " + f + "hand_player_detail GROUP BY id_hand) d USING (id_hand) WHERE (w.won + " +
               (cash ? "h.amt_rake" : "0") + " <> 0 OR h.amt_pot <> d.bets) AND NOT EXISTS " +
               "(SELECT 1 FROM " + f + "hand_histories t WHERE t.id_hand = h.id_hand AND t.history LIKE '%cashed out%')";
    }
    return "SELECT string_agg(line, '; ') FROM (" + sql + ") unbalanced(line)";
}

} // namespace vltest
