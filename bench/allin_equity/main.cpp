// Speed of the stored-hand expression functions: equity_allin and
// equity_allin_amt on every showdown row of an all-in of a database's cash
// hands, equity_ICM on every tournament row. Each call re-reads and
// re-parses its hand, as a report does row by row. Prints calls per second
// (thread CPU and wall) and how many calls gave each result code.
//
//   bench_allin_equity DATABASE [--game holdem|omaha] [--rounds N]
//
// DATABASE is a database of the server named by PGHOST/PGPORT/PGUSER holding
// imported hands, for example one that
//   bench_import ../shared/fixtures/handhistories/cash/Stars --repeat 20 --keep NAME
// left (the fixture hands repeated to a few thousand all-in hands).
// --rounds runs the whole list that many times (1 unless given).

#include "../BenchDatabase.h"
#include "../BenchHome.h"
#include "../BenchServer.h"
#include "CoreServices.h"
#include "Database/ConnectionManager.h"
#include "Query/Query.h"
#include "Query/QueryExpressionEquity.h"
#include "Foundation/Options.h"
#include "Sites/SiteRegistration.h"

#include <wx/init.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One row's arguments, as a report hands them to the function.
struct Row
{
    Array<QE_Token> args;
};

std::vector<Row> readRows(Connection& connection, const wxString& sql, bool allin)
{
    std::vector<Row> rows;
    wxString error;
    SmartPointer<ResultSet> result = connection.execute(sql, error);
    if (result.isNull()) {
        fprintf(stderr, "cannot read the rows: %s\n", (const char*)error.utf8_str());
        return rows;
    }
    while (result->next()) {
        Row row;
        row.args.append(QE_Token::fromInteger(result->getInt(0)));
        row.args.append(QE_Token::fromInteger(result->getInt(1)));
        row.args.append(QE_Token(result->getString(2), QE_Token::type_string));
        if (allin) {
            row.args.append(QE_Token::fromBool(true));
            row.args.append(QE_Token::fromBool(true));
            row.args.append(QE_Token(result->getDouble(3)));
        }
        rows.push_back(row);
    }
    return rows;
}

// Runs the function on every row rounds times; prints its figures.
void measure(const char* name, QE_Function& function, const std::vector<Row>& rows, int rounds)
{
    std::map<std::string, int> codes;
    const double cpu = threadSeconds();
    const auto wall = Clock::now();
    int calls = 0;
    for (int r = 0; r < rounds; ++r)
        for (const Row& row : rows) {
            const QE_Token result = function.execute(row.args.copy());
            ++calls;
            if (r == 0) {
                // Codes are whole negative numbers (-1 .. -11; the token's
                // reading is moved a little away from zero); anything else
                // is a value.
                const double value = result.getValueNumberDouble();
                const double whole = std::round(value);
                const bool code = whole <= -1 && whole >= -11 && std::fabs(value - whole) < 1e-6;
                ++codes[code ? result.getValue().utf8_string() : std::string("value")];
            }
        }
    const double cpuSeconds = threadSeconds() - cpu;
    const double wallSeconds = std::chrono::duration<double>(Clock::now() - wall).count();
    printf("%-18s %6d calls  %8.1f calls/s (thread CPU)  %8.1f calls/s (wall)\n", name, calls,
           cpuSeconds > 0 ? calls / cpuSeconds : 0.0, wallSeconds > 0 ? calls / wallSeconds : 0.0);
    printf("%-18s results of one round:", "");
    for (const auto& c : codes)
        printf("  %s: %d", c.first.c_str(), c.second);
    printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    BenchServer benchServer;
    if (!benchServer.start())
        return 1;
    const char* usage = "usage: bench_allin_equity DATABASE [--game holdem|omaha] [--rounds N]\n";
    wxString database;
    wxString game = "holdem";
    int rounds = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--game" && i + 1 < argc)
            game = wxString::FromUTF8(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = atoi(argv[++i]);
        else if (arg[0] != '-' && database.empty())
            database = wxString::FromUTF8(arg);
        else {
            fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    if (database.empty() || rounds < 1 || (game != "holdem" && game != "omaha")) {
        fprintf(stderr, "%s", usage);
        return 2;
    }

    // Settings of this run only, in a folder of its own.
    const BenchHome home("/tmp/vl_bench_allinXXXXXX");
    if (!home.made())
        return 1;
    wxInitializer init;
    Options::Initialize();
    BenchDatabase(database).enter();
    registerSiteInterfaces();
    if (!BenchDatabase::activate()) {
        fprintf(stderr, "cannot open database %s\n", (const char*)database.utf8_str());
        return 1;
    }

    // Report queries that ran, so that the functions find their connection
    // and their game in them.
    const wxString Game = game == "holdem" ? "Holdem" : "Omaha";
    auto ranQuery = [](const wxString& name) {
        Query* query = new Query("<query id='" + name + "'><sql><raw>SELECT 1</raw><select type='int' name='one'/>"
                                 "</sql></query>");
        Filter filter;
        wxString error;
        if (!query->execute(wxString("Bench"), Array<wxString>(), filter, error))
            fprintf(stderr, "cannot run a query: %s\n", (const char*)error.utf8_str());
        return query;
    };
    Query* cash = ranQuery(Game + " Cash Player Statistics/Bench");
    Query* tourney = ranQuery(Game + " Tournament Player Statistics/Bench");
    if (cash->getConnection().isNull())
        return 1;

    const wxString allinRows = wxString::Format(
        "SELECT s.id_hand, p.id_site, p.player_name, s.amt_won FROM %s_hand_player_statistics s "
        "JOIN player p ON p.id_player = s.id_player WHERE s.flg_showdown AND "
        "(s.enum_allin IN ('P','F','T','R') OR s.enum_face_allin IN ('P','F','T','R')) ORDER BY s.id_hand",
        game);
    const std::vector<Row> allin = readRows(*cash->getConnection(), allinRows, true);
    const wxString icmRows = wxString::Format(
        "SELECT s.id_hand, p.id_site, p.player_name FROM tourney_%s_hand_player_statistics s "
        "JOIN player p ON p.id_player = s.id_player ORDER BY s.id_hand",
        game);
    const std::vector<Row> icm = readRows(*cash->getConnection(), icmRows, false);
    printf("%zu all-in showdown rows of cash hands, %zu tournament rows (%s), %d round(s)\n", allin.size(), icm.size(),
           (const char*)game.utf8_str(), rounds);

    QE_FunctionEquityAllin equity(cash);
    QE_FunctionEquityAllinExpectedAmt expected(cash);
    QE_FunctionEquityICM icmEquity(tourney, false);
    if (!allin.empty()) {
        measure("equity_allin", equity, allin, rounds);
        measure("equity_allin_amt", expected, allin, rounds);
    }
    if (!icm.empty())
        measure("equity_ICM", icmEquity, icm, rounds);
    printf("aim: at least 200 equity_allin calls per second (Hold'em, one core)\n");
    delete cash;
    delete tourney;
    return 0;
}
