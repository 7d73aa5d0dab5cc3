// Statistics cache figures on a database of N synthetic hands (written and
// imported as bench_import --synthetic does) on the server that the PG*
// environment variables name:
// - the rebuild of the cache (seconds, hands per second; aim at least 5,000),
// - the incremental update after each auto-imported hand (median and 99th
//   percentile over the last hands, written one by one as the auto-import
//   writes them; aim under 10 ms),
// - a one-player and an all-players report, through the cache and from the
//   hand tables (aim for one player through the cache: under 1 s at 1M hands).
//
//   bench_stats [--hands N] [--live K] [--seed S] [--rounds R] [--keep NAME]
//   bench_stats --reuse NAME [--live K] --seed S [--rounds R]
//
// N defaults to 1,000,000; the last K hands (default 200) are imported after
// the rebuild, each one folded into the cache as it is written. The rebuild
// and the hand-table report are compared with plain SQL of their own written
// by hand (an INSERT ... SELECT of the same cache rows, a SELECT of the same
// columns) in the same run; --rounds R (default 1) runs the rebuild and its
// anchor R times, taking turns at going first, each round printed with the
// load average, then the lowest and the median ratio. --reuse runs again on a
// database kept by --keep: no import, no rebuild unless --rounds is given,
// K new hands (written with seed S, which gives hand numbers of their own:
// take a seed not used on that database before) folded in one by one, then
// the reports.

#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "CoreServices.h"
#include "Database/ConnectionManager.h"
#include "Query/Filter.h"
#include "Query/Query.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Serialize.h"
#include "Foundation/TextUtil.h"
#include "Import/HandHistoryDatabaseImport.h"
#include "Import/ImportManual.h"
#include "Import/ImportServices.h"
#include "Sites/SiteRegistration.h"
#include "Statistics/StatManager.h"

// The corpus writer of the import benchmark, so that both read the same hands.
#include "../import/Synthetic.cpp"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

const wxString kSection = "Holdem Cash Player Statistics";

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The statistic definitions of the four player sections that the cache is
// built from: hands, amounts, voluntary and raised pots, a positional
// column, the player's name.
std::string definitionBytes()
{
    Array<StatManager::st_section> sections;
    for (const char* name : {"Holdem Cash Player Statistics", "Holdem Tournament Player Statistics",
                             "Omaha Cash Player Statistics", "Omaha Tournament Player Statistics"}) {
        StatManager::st_section s;
        s.name = name;
        const wxString game = wxString(name).StartsWith("Holdem") ? "holdem" : "omaha";
        const wxString t = (wxString(name).Contains("Tournament") ? "tourney_" : "") + game + "_hand_player_statistics.";
        auto column = [&](const wxString& column, const wxString& expression, int type, bool groupBy) {
            StatManager::st_column c;
            c.section = name;
            c.name = column;
            c.expression = expression;
            c.summary = "Sum";
            c.type = type;
            c.groupBy = groupBy;
            s.columns.append(c);
        };
        column("_pos_cnt_vpip_lp", "sum(if[lookup_positions.flg_lp, if[" + t + "flg_vpip, 1, 0], 0])", 3, false);
        column("amt_won", "sum(" + t + "amt_won)", 5, false);
        column("cnt_hands", "count(" + t + "id_hand)", 3, false);
        column("cnt_pfr", "sum(if[" + t + "cnt_p_raise > 0, 1, 0])", 3, false);
        column("cnt_vpip", "sum(if[" + t + "flg_vpip, 1, 0])", 3, false);
        column("position_type",
               "CASE WHEN lookup_positions.flg_blinds THEN 0 WHEN lookup_positions.flg_ep THEN 1 WHEN "
               "lookup_positions.flg_mp THEN 2 ELSE 3 END",
               3, true);
        column("str_player_name", "player.player_name", 2, true);
        sections.append(s);
    }
    wxSerialize ar(1011);
    StatManager::serializeSections(ar, sections);
    StatManager::serializeColumns(ar, sections, false);
    StatManager::serializeVariables(ar, sections, false);
    StatManager::serializeCategories(ar, sections);
    StatManager::serializeStats(ar, sections, false);
    return ar.getBytes();
}

// A report of the player columns per player name, through the cache or from
// the hand tables; player >= 0 limits it to that player.
wxString reportSql(SmartPointer<Connection> conn, bool useCache, int player)
{
    Array<wxString> columns;
    for (const char* c : {"str_player_name", "cnt_hands", "amt_won", "cnt_vpip", "cnt_pfr", "_pos_cnt_vpip_lp"})
        columns.append(c);
    wxString err;
    const wxString full = StatManager::inst()->buildQuerySQL(kSection, columns, Array<wxString>(), Array<wxString>(),
                                                             wxString(), player >= 0, true, false, err);
    const int split = full.Find("|CACHE BEGIN|");
    if (!full.StartsWith("CACHE|") || split < 0)
        return wxString();
    StatManager::query_info plan;
    Query query(plan);
    bool use = useCache;
    wxString sql = query.applyFilters(full.Mid(6, split - 6), full.Mid(split + 13), use, Filter(), wxString());
    if (player >= 0)
        sql = wxReplace(sql, "{1}", wxString::Format("%d", player));
    return conn->fix(Query::fillCacheProgress(sql, *conn));
}

// Seconds to run a statement and read its rows (the best of three runs);
// rows receives their number and sum their first numeric column's total.
double timeReport(SmartPointer<Connection> conn, const wxString& sql, int& rows, std::string& digest)
{
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        auto start = Clock::now();
        wxString err;
        SmartPointer<ResultSet> result = conn->execute(sql, err);
        if (result.isNull()) {
            fprintf(stderr, "report failed: %s\n", (const char*)err.utf8_str());
            return -1;
        }
        rows = 0;
        double hands = 0, won = 0;
        while (result->next()) {
            ++rows;
            hands += result->getDouble(1);
            won += result->getDouble(2);
        }
        const double seconds = since(start);
        best = best < 0 ? seconds : std::min(best, seconds);
        char text[96];
        snprintf(text, sizeof text, "%d rows, %.0f hands, %.2f won", rows, hands, won);
        digest = text;
    }
    return best;
}

SmartPointer<ImportWriter> immediateWriter(bool)
{
    return SmartPointer<ImportWriter>(new HandHistoryDatabaseImport(true));
}

// Moves the last count hands of the corpus into target: whole files from
// the last, and the hands at the end of the file that holds the first of
// them (split there). Gives the hands moved.
int moveLastHands(const wxString& folder, const wxString& target, int count)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.txt");
    files.Sort();
    const std::regex header("(^|\n)PokerStars (Hand|Game) #");
    int moved = 0;
    for (size_t i = files.size(); i-- > 0 && moved < count;) {
        const std::string text = readAll(files[i].utf8_string());
        std::vector<size_t> starts;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), header); it != std::sregex_iterator(); ++it)
            starts.push_back(size_t(it->position()) + (it->str()[0] == '\n' ? 1 : 0));
        const int hands = int(starts.size());
        const wxString name = target + "/" + wxFileName(files[i]).GetFullName();
        if (moved + hands <= count) {
            wxRenameFile(files[i], name);
            moved += hands;
            continue;
        }
        const size_t cut = starts[size_t(hands - (count - moved))];
        writeAll(name.utf8_string(), text.substr(cut));
        writeAll(files[i].utf8_string(), text.substr(0, cut));
        moved = count;
    }
    return moved;
}

// The plain-SQL anchors: the report's columns for one player written by
// hand over the hand tables, and the Hold'em cash cache rows aggregated by
// one hand-written INSERT ... SELECT.
const char* const kAnchorColumns =
    "count(s.id_hand), sum(s.amt_won), sum(CASE WHEN s.flg_vpip THEN 1 ELSE 0 END), "
    "sum(CASE WHEN s.cnt_p_raise > 0 THEN 1 ELSE 0 END)";

wxString anchorReportSql(int player)
{
    return wxString::Format("SELECT p.player_name, %s, sum(CASE WHEN lp.flg_lp AND s.flg_vpip THEN 1 ELSE 0 END) FROM "
                            "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN "
                            "lookup_positions lp ON lp.\"position\" = s.\"position\" AND lp.cnt_players = s.cnt_players "
                            "WHERE s.id_player = %d GROUP BY p.player_name;",
                            kAnchorColumns, player);
}

// Seconds of the anchor's INSERT ... SELECT into a copy of the cache table
// (negative on failure); the copy is left for anchorMatches.
double anchorRebuild(SmartPointer<Connection> conn)
{
    wxString err;
    if (conn->execute("CREATE TABLE bench_cache_anchor (LIKE holdem_cache);",
                      err)
            .isNull()) {
        fprintf(stderr, "anchor table: %s\n", (const char*)err.utf8_str());
        return -1;
    }
    const wxString insert = wxString::Format(
        "INSERT INTO bench_cache_anchor (id_player, id_limit, cnt_players, position_type, cnt_hands, amt_won, "
        "cnt_vpip, cnt_pfr) SELECT s.id_player, s.id_limit, s.cnt_players, CASE WHEN lp.flg_blinds THEN 0 WHEN "
        "lp.flg_ep THEN 1 WHEN lp.flg_mp THEN 2 ELSE 3 END, %s FROM holdem_hand_player_statistics s JOIN "
        "lookup_positions lp ON lp.\"position\" = s.\"position\" AND lp.cnt_players = s.cnt_players GROUP BY 1, 2, "
        "3, 4;",
        kAnchorColumns);
    const auto start = Clock::now();
    if (conn->execute(insert, err).isNull()) {
        fprintf(stderr, "anchor insert: %s\n", (const char*)err.utf8_str());
        return -1;
    }
    return since(start);
}

// Whether the anchor's copy holds the cache's rows; drops the copy.
bool anchorMatches(SmartPointer<Connection> conn)
{
    wxString err;
    SmartPointer<ResultSet> differ = conn->execute(
        "SELECT (SELECT count(*) FROM (SELECT id_player, id_limit, cnt_players, position_type, cnt_hands, amt_won, "
        "cnt_vpip, cnt_pfr FROM holdem_cache EXCEPT ALL SELECT id_player, id_limit, cnt_players, position_type, "
        "cnt_hands, amt_won, cnt_vpip, cnt_pfr FROM bench_cache_anchor) a) + (SELECT count(*) FROM (SELECT "
        "id_player, id_limit, cnt_players, position_type, cnt_hands, amt_won, cnt_vpip, cnt_pfr FROM "
        "bench_cache_anchor EXCEPT ALL SELECT id_player, id_limit, cnt_players, position_type, cnt_hands, amt_won, "
        "cnt_vpip, cnt_pfr FROM holdem_cache) b);",
        err);
    const bool same = !differ.isNull() && differ->next() && differ->getInt(0) == 0;
    differ = SmartPointer<ResultSet>();
    conn->execute("DROP TABLE IF EXISTS bench_cache_anchor;", err);
    return same;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5))];
}

// The one-minute load average ("?" when it cannot be read).
std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string first;
    return in >> first ? first : "?";
}

// Rounds of the rebuild of the cache of the stored hands beside its anchor,
// the rebuild first in odd rounds and the anchor first in even ones (so
// that neither is always the one to find the hand rows in the page cache);
// false when a rebuild fails.
bool rebuildRounds(SmartPointer<Connection> conn, int stored, int rounds)
{
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        const std::string load = loadAverage();
        const bool anchorFirst = round % 2 == 0;
        double anchor = anchorFirst ? anchorRebuild(conn) : 0;
        const auto start = Clock::now();
        wxString error;
        if (!StatManager::inst()->cacheUpdate(conn, error, true, true)) {
            fprintf(stderr, "rebuild failed: %s\n", (const char*)error.utf8_str());
            return false;
        }
        const double rebuild = since(start);
        if (!anchorFirst)
            anchor = anchorRebuild(conn);
        const bool same = anchorMatches(conn);
        printf("round %d (load %s): rebuild: %.2f s, %.0f hands/s (aim at least 5,000)\n", round, load.c_str(),
               rebuild, stored / rebuild);
        if (anchor <= 0)
            continue;
        ratios.push_back(anchor / rebuild);
        printf("round %d: anchor (run %s), one INSERT ... SELECT of the Hold'em cash cache rows: %.2f s (%s the "
               "cache's rows); rebuild / anchor speed %.2f (aim at least 0.7)\n",
               round, anchorFirst ? "first" : "second", anchor, same ? "the same as" : "DIFFERENT FROM",
               anchor / rebuild);
    }
    if (ratios.size() > 1)
        printf("rebuild / anchor speed over %zu rounds: lowest %.2f, median %.2f (aim at least 0.7 in every round)\n",
               ratios.size(), *std::min_element(ratios.begin(), ratios.end()), percentile(ratios, 0.5));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    int hands = 1000000, live = 200, rounds = -1;
    unsigned seed = 1;
    wxString keep, reuse;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hands" && i + 1 < argc)
            hands = atoi(argv[++i]);
        else if (arg == "--live" && i + 1 < argc)
            live = atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = (unsigned)strtoul(argv[++i], nullptr, 10);
        else if (arg == "--keep" && i + 1 < argc)
            keep = wxString::FromUTF8(argv[++i]);
        else if (arg == "--reuse" && i + 1 < argc)
            reuse = wxString::FromUTF8(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc && atoi(argv[i + 1]) > 0)
            rounds = atoi(argv[++i]);
        else {
            fprintf(stderr, "usage: bench_stats [--hands N] [--live K] [--seed S] [--rounds R] [--keep NAME | --reuse "
                            "NAME]\n");
            return 2;
        }
    }
    if (reuse.empty() ? hands < 2 || live < 1 || live >= hands : live < 1) {
        fprintf(stderr, "need 0 < K < N\n");
        return 2;
    }

    const BenchHome home("/tmp/vl_bench_statsXXXXXX");
    if (!home.made())
        return 1;
    wxInitializer init;
    Options::Initialize();
    // A program folder of this run: the schema script and the definitions.
    const wxString program = wxString::FromUTF8(home.path()) + "/program";
    wxFileName::Mkdir(program + "/Data/Schemas", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    writeAll((program + "/Data/Schemas/schema.postgres.sql").utf8_string(),
             readAll(std::string(VL_DATA_DIR) + "/Schemas/schema.postgres.sql"));
    writeAll((program + "/Data/StatDefinitions.vl3").utf8_string(), definitionBytes());
    Options::setDirectory(program);
    StatManager::inst()->loadStats();

    const wxString input = wxString::FromUTF8(home.path()) + "/synthetic", later = wxString::FromUTF8(home.path()) + "/later";
    wxMkdir(input);
    wxMkdir(later);
    auto start = Clock::now();
    int liveHands = 0;
    if (reuse.empty()) {
        SyntheticTotals totals = writeSyntheticCorpus(input.utf8_string(), hands, seed);
        liveHands = moveLastHands(input, later, live);
        printf("input: %d synthetic hands (seed %u) in %d files, %.1f s to write; %d of them imported after the "
               "rebuild\n",
               totals.hands, seed, totals.files, since(start), liveHands);
    } else {
        liveHands = writeSyntheticCorpus(later.utf8_string(), live, seed).hands;
        printf("input: database %s reused; %d new synthetic hands (seed %u) to import\n",
               (const char*)reuse.utf8_str(), liveHands, seed);
    }

    const BenchDatabase bench(!reuse.empty()  ? reuse
                              : keep.empty() ? wxString::Format("vl_bench_stats_%d", (int)getpid())
                                             : keep);
    wxString error;
    if (reuse.empty() && !bench.create(error)) {
        fprintf(stderr, "cannot create database: %s\n", (const char*)error.utf8_str());
        return 1;
    }
    bench.enter();
    registerSiteInterfaces();
    if (!BenchDatabase::activate()) {
        fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection("Bench", error, false);
    if (conn.isNull()) {
        fprintf(stderr, "no connection: %s\n", (const char*)error.utf8_str());
        return 1;
    }

    if (reuse.empty()) {
        start = Clock::now();
        importFolder(input);
        SmartPointer<ResultSet> count = conn->execute("SELECT count(*) FROM holdem_hand_summary;");
        const int stored = !count.isNull() && count->next() ? count->getInt(0) : 0;
        printf("import: %d hands stored in %.1f s\n", stored, since(start));

        // As the housekeeping after an import does (vacuum, analyze, then
        // the cache): the first reading of freshly written rows also writes
        // their visibility hints, which would be charged to whichever of the
        // rebuild and its anchor came first.
        start = Clock::now();
        if (conn->execute("VACUUM ANALYZE;", error).isNull())
            fprintf(stderr, "vacuum failed: %s\n", (const char*)error.utf8_str());
        printf("vacuum and analyze: %.1f s\n", since(start));
    }
    if (reuse.empty() || rounds > 0) {
        SmartPointer<ResultSet> count = conn->execute("SELECT count(*) FROM holdem_hand_summary;");
        const int stored = !count.isNull() && count->next() ? count->getInt(0) : 0;
        if (!rebuildRounds(conn, stored, rounds > 0 ? rounds : 1))
            return 1;
    }

    // The last hands as the auto-import writes them: one commit and one cache
    // update per hand, timed by the update's own log line.
    ApplicationOptions::setLoggingOverride(true);
    vlxLog::restart();
    ImportWriter::setFactoryForTests(&immediateWriter);
    start = Clock::now();
    importFolder(later);
    const double liveSeconds = since(start);
    ImportWriter::setFactoryForTests(nullptr);
    std::vector<double> updates;
    std::vector<std::array<double, 3>> phases;
    {
        std::istringstream log(readAll((vlxLog::folder() + "/Vantrel.log").utf8_string()));
        std::regex total("Cache update times\\. Find: ([0-9]+) ms; Pop: ([0-9]+) ms;.* Com: ([0-9]+) ms; Total: ([0-9]+) ms");
        std::smatch m;
        std::string line;
        while (std::getline(log, line))
            if (std::regex_search(line, m, total)) {
                updates.push_back(atof(m[4].str().c_str()));
                phases.push_back({atof(m[1].str().c_str()), atof(m[2].str().c_str()), atof(m[3].str().c_str())});
            }
    }
    const double p99 = percentile(updates, 0.99);
    printf("incremental update per auto-imported hand: %zu updates over %d hands in %.1f s; median %.0f ms, 99th "
           "percentile %.0f ms (aim under 10 ms; the log counts whole ms)\n",
           updates.size(), liveHands, liveSeconds, percentile(updates, 0.5), p99);
    // Where the slowest updates spend their time: lock and description,
    // progress reads with the merge, commit.
    double slow[3] = {0, 0, 0};
    int slowCount = 0;
    for (size_t i = 0; i < updates.size(); ++i)
        if (updates[i] >= p99) {
            ++slowCount;
            for (int p = 0; p < 3; ++p)
                slow[p] += phases[i][p];
        }
    if (slowCount > 0)
        printf("the %d updates at or over the 99th percentile spend on average %.1f ms on the lock and description, "
               "%.1f ms reading progress and merging, %.1f ms committing\n",
               slowCount, slow[0] / slowCount, slow[1] / slowCount, slow[2] / slowCount);
    ApplicationOptions::setLoggingOverride(false);

    SmartPointer<ResultSet> player = conn->execute(
        "SELECT id_player FROM holdem_hand_player_statistics GROUP BY id_player ORDER BY count(*) DESC LIMIT 1;");
    const int busiest = !player.isNull() && player->next() ? player->getInt(0) : 1;
    struct Report
    {
        const char* title;
        bool cache;
        int player;
    } reports[] = {{"one player, through the cache (aim under 1 s at 1M hands)", true, busiest},
                   {"one player, from the hand tables", false, busiest},
                   {"all players, through the cache", true, -1},
                   {"all players, from the hand tables", false, -1}};
    for (const Report& r : reports) {
        int rows = 0;
        std::string digest;
        const double seconds = timeReport(conn, reportSql(conn, r.cache, r.player), rows, digest);
        printf("report, %s: %.3f s (%s)\n", r.title, seconds, digest.c_str());
        if (!r.cache && r.player >= 0) {
            std::string anchorDigest;
            const double anchor = timeReport(conn, anchorReportSql(r.player), rows, anchorDigest);
            printf("anchor, the same columns for that player in plain SQL: %.3f s (%s); report / anchor speed %.2f "
                   "(aim at least 0.8)\n",
                   anchor, anchorDigest == digest ? "the same rows" : ("DIFFERENT: " + anchorDigest).c_str(),
                   seconds > 0 ? anchor / seconds : 0.0);
        }
    }

    conn = SmartPointer<Connection>();
    ConnectionManager::shutdown();
    if (keep.empty() && reuse.empty() && !bench.destroy(error))
        fprintf(stderr, "cannot drop database: %s\n", (const char*)error.utf8_str());
    return 0;
}
