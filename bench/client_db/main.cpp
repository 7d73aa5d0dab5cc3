// Figures of the OnGame client-database feeder: a client database of N hands
// (20,000 unless --hands), without indexes, is written to a temporary
// folder, then
//   1. fed whole through the feeder and the OnGame parser into the hand
//      model (hands per second; aim: all in under 20 s);
//   2. one hand is added to the quiet file and the next pass delivers it
//      (seconds of that pass, the quiet-file wait included; aim under 0.5 s).
//
// Then the same for the MicroGaming client hand database: 50,000 hands
// (unless --mg-hands) made from the fixtures' game-XML records with new hand
// numbers, fed whole through the feeder, converter and parser (hands per
// second; aim: all in under 20 s), and a read that finds one new hand in the
// quiet file (aim under 0.5 s).
//
//   bench_client_db [--hands N] [--mg-hands N] [--fixtures DIR] [--model]

#include "CoreServices.h"
#include "Database/SQLiteConnection.h"
#include "Foundation/Signal.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/MicroGaming/MicroGamingHandHistory.h"
#include "Sites/MicroGaming/MicroGamingHandHistoryFeeder.h"
#include "Sites/OnGame/OnGameHandHistory.h"
#include "Sites/OnGame/OnGameHandHistoryFeeder.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace {

// A failed statement is reported with its SQL and the run goes on, so an insert that fails does
// not stop the bench; it can show up later as a hand count below the number asked for.
void exec(SQLiteConnection& db, const wxString& sql)
{
    wxString error;
    db.execute(sql, error);
    if (!error.empty())
        std::fprintf(stderr, "%s: %s\n", sql.utf8_str().data(), error.utf8_str().data());
}

// Writes one complete hand with seven INSERT statements: one Hand row, three players, then the
// hole cards, board and actions as one multi-row insert each. The caller supplies the transaction
// and an id not used before, since the tables have no key that would refuse a duplicate.
void addHand(SQLiteConnection& db, int id, int second)
{
    // The id is quoted once as text because it fills Hand.id and the handID column of the other
    // tables, both declared TEXT; these equal strings are what ties the rows of a hand together.
    const wxString q = wxString::Format("'%d'", id);
    // Date and hour are fixed; the minute comes from the id and the second from the other
    // argument, both wrapped below 60. Id 1000000 with second 0 gives 1000000 / 60 = 16666, 16666
    // % 60 = 46, so the hand ends at 14:46:00. The 7 is the tableID that createDatabase inserts in
    // PokerTable, BlindInfo and LimitInfo.
    exec(db, wxString::Format("INSERT INTO Hand VALUES (%s, 0, 10, 190, 7, 2012, 3, 5, 14, %d, %d)", q,
                              (id / 60) % 60, second % 60));
    // The amounts balance and must be changed together with the Hand row: bets of 50 and 150 make
    // 200, which is the pot of 190 plus the rake of 10. Carol's share of 190 less her 150 is her
    // net 40, and bob's net is -50.
    for (const char* p : {"'alice', 0, 0, 5000, 0, 0, 0, 0", "'bob', 1, 1, 2500, 50, 1, 0, -50",
                          "'carol', 3, 2, 10000, 150, 0, 190, 40"})
        exec(db, "INSERT INTO Player VALUES (" + q + ", " + p + ")");
    exec(db, "INSERT INTO PlayerCard VALUES (" + q + ", 'bob', 1, 12, 0), (" + q + ", 'bob', 3, 11, 1)");
    // The column order differs from PlayerCard: here the card value comes before the colour, there
    // the colour comes first.
    exec(db, "INSERT INTO CommunityCard VALUES (" + q + ", 0, 0, 0), (" + q + ", 5, 2, 1), (" + q + ", 8, 1, 2)");
    // Each amount is what that action adds, and the sums must match betAmount in Player: bob 25 +
    // 25 = 50, carol 50 + 100 = 150. The counter runs from 1 to 8 in playing order, and the phase
    // column never goes back.
    exec(db, "INSERT INTO Action VALUES (" + q + ", 1, 0, 0, 25, 0, 0, 1, 'bob'), (" + q +
                 ", 2, 0, 0, 50, 0, 0, 0, 'carol'), (" + q + ", 3, 0, 0, 0, 1, 0, 0, 'alice'), (" + q +
                 ", 4, 2, 0, 25, 1, 0, 1, 'bob'), (" + q + ", 5, 1, 0, 0, 1, 0, 0, 'carol'), (" + q +
                 ", 6, 1, 0, 0, 2, 0, 1, 'bob'), (" + q + ", 7, 3, 0, 100, 2, 0, 0, 'carol'), (" + q +
                 ", 8, 0, 0, 0, 2, 0, 1, 'bob')");
}

// Ends the whole program when the file cannot be opened, as there is nothing to measure without
// it. Schema and table 7 go in first, because each hand refers to that table.
void createDatabase(const wxString& path, int hands)
{
    SQLiteConnection db;
    wxString error;
    if (!db.connect(path, error, true)) {
        std::fprintf(stderr, "cannot create %s\n", path.utf8_str().data());
        std::exit(1);
    }
    // No primary key, unique constraint or index is declared, so looking up the rows of a hand by
    // handID has no index to use. Adding one would change what the bench measures.
    for (const char* sql : {
             "CREATE TABLE PokerTable (id INTEGER, name TEXT, gameType INTEGER, moneyType INTEGER, maxPlayers "
             "INTEGER, ante INTEGER)",
             "CREATE TABLE Hand (id TEXT, dealerPosition INTEGER, rake INTEGER, pot INTEGER, tableID INTEGER, "
             "endedAtYear INTEGER, endedAtMonth INTEGER, endedAtDay INTEGER, endedAtHour INTEGER, endedAtMinute "
             "INTEGER, endedAtSecond INTEGER)",
             "CREATE TABLE BlindInfo (tableID INTEGER, counter INTEGER, amount INTEGER)",
             "CREATE TABLE LimitInfo (tableID INTEGER, round INTEGER, isNoLimit INTEGER, isPotLimit INTEGER, "
             "lowLimit INTEGER, highLimit INTEGER)",
             "CREATE TABLE Player (handID TEXT, name TEXT, position INTEGER, relativePosition INTEGER, cash INTEGER, "
             "betAmount INTEGER, isActiveUser INTEGER, potShare INTEGER, netResult INTEGER)",
             "CREATE TABLE PlayerCard (handID TEXT, playerName TEXT, cardColor INTEGER, cardValue INTEGER, counter "
             "INTEGER)",
             "CREATE TABLE CommunityCard (handID TEXT, cardValue INTEGER, cardColor INTEGER, counter INTEGER)",
             "CREATE TABLE Action (handID TEXT, counter INTEGER, action INTEGER, time INTEGER, amount INTEGER, phase "
             "INTEGER, playerRelativeSeat INTEGER, isActiveUser INTEGER, playerName TEXT)",
             "CREATE TABLE Tournament (id INTEGER, moneyType INTEGER, entryFeePot INTEGER, entryFeeRake INTEGER, "
             "startedAtYear INTEGER, startedAtMonth INTEGER, startedAtDay INTEGER, startedAtHour INTEGER, "
             "startedAtMinute INTEGER, startedAtSecond INTEGER, duration INTEGER, name TEXT, nrOfContestants "
             "INTEGER, tournamentType INTEGER, playerHasBeenKnockedOut INTEGER)",
             "CREATE TABLE TournamentHand (handID TEXT, tournamentID INTEGER)",
             "CREATE TABLE TournamentResult (tournamentID INTEGER, name TEXT, finalPosition INTEGER, winAmount "
             "INTEGER)",
             "INSERT INTO PokerTable VALUES (7, 'Mercury', 0, 1, 10, 0)",
             "INSERT INTO BlindInfo VALUES (7, 0, 25), (7, 1, 50)",
             "INSERT INTO LimitInfo VALUES (7, 0, 1, 0, 50, 100)",
         })
        exec(db, sql);
    // One transaction for all hands. Without it SQLite would commit each INSERT on its own, seven
    // per hand or 140,000 commits for the default 20,000 hands.
    exec(db, "BEGIN");
    // Ids count up from 1000000, so the default run ends at 1019999, well below the 9999999 that
    // main adds later as the new hand.
    for (int i = 0; i < hands; ++i)
        addHand(db, 1000000 + i, i);
    exec(db, "COMMIT");
    db.disconnect();
}

// Uses the steady clock, so a change of the system time during a run cannot distort the figure.
double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The game XML of every fixture record of the MicroGaming folders.
std::vector<wxString> microGamingRecords(const std::string& fixtures)
{
    std::vector<wxString> records;
    for (const char* folder : {"/handhistories/cash/Microgaming", "/handhistories/tour/Microgaming"}) {
        wxArrayString files;
        wxDir::GetAllFiles(wxString::FromUTF8(fixtures + folder), &files, "*.txt", wxDIR_FILES | wxDIR_DIRS);
        // Directory listings come in no fixed order. Sorting makes the same record get the same
        // hand number on each run, and keeps records[0], used for the single new hand, the same
        // one.
        files.Sort();
        for (const wxString& f : files) {
            wxFFile in(f, "rb");
            wxString text;
            std::string raw;
            if (in.IsOpened()) {
                raw.resize(in.Length());
                // Cuts the buffer to the bytes really read. A file that did not open leaves it
                // empty, finds no tags below and adds no record.
                raw.resize(in.Read(raw.data(), raw.size()));
            }
            text = vlxDecodeUTF8Lenient(raw, false, nullptr);
            // Takes the first game of a file, from its opening tag to the end of the closing one;
            // the 7 added below is the length of "</Game>". A file lacking either tag is passed
            // over.
            const size_t start = text.find("<Game ");
            const size_t end = text.find("</Game>");
            if (start != wxString::npos && end != wxString::npos)
                records.push_back(text.Mid(start, end + 7 - start));
        }
    }
    return records;
}

// Makes an SQL string literal by doubling each single quote: O'Neil becomes 'O''Neil'. Without
// that, an apostrophe in the XML would end the literal early and the insert would fail.
wxString quoted(const wxString& text)
{
    wxString out = "'";
    for (wxUniChar c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

// The record under a new hand number (its id attribute and its HandID).
void addRecord(SQLiteConnection& db, const wxString& record, long long id)
{
    wxString xml = record;
    // The leading space keeps longer attribute names that end in id from matching. The pattern is
    // 5 characters, so at + 5 is the first of the value: in <Game id="123"> at is 5, the value
    // starts at 10, its closing quote is at 13 and the rest is taken from 14.
    const size_t at = xml.find(" id=\"");
    if (at != wxString::npos)
        xml = xml.Left(at) + wxString::Format(" id=\"%lld\"", id) + xml.Mid(xml.find('"', at + 5) + 1);
    // The 12 is the length of the searched text, space and opening quote included; the same holds
    // for tabletype. A missing attribute gives an empty string in its column.
    const wxString table = xml.find(" tablename=\"") != wxString::npos
                               ? xml.Mid(xml.find(" tablename=\"") + 12).BeforeFirst('"')
                               : wxString();
    const wxString type = xml.find(" tabletype=\"") != wxString::npos
                              ? xml.Mid(xml.find(" tabletype=\"") + 12).BeforeFirst('"')
                              : wxString();
    // Only the number goes through Format. The XML is appended afterwards, so a percent sign in it
    // is not read as a format specifier.
    exec(db, wxString::Format("INSERT INTO HandHistory VALUES (%lld, ", id) + quoted(xml) + ", " + quoted(table) +
                 ", " + quoted(type) + ")");
}

// Dates the file's last change back, as a client that stopped writing.
void quieten(const wxString& path)
{
    // Must run after the connection is closed, because a later write would set the modification
    // time to now again.
    struct utimbuf times;
    times.actime = times.modtime = time(nullptr) - 2;
    utime(path.fn_str(), &times);
}

// Builds the file, feeds it, adds a hand and feeds again with the same feeder, so the second
// figure depends on the state the first pass left behind.
void microGamingBench(const std::string& fixtures, int hands, const char* folder, bool withModel)
{
    const std::vector<wxString> records = microGamingRecords(fixtures);
    // This check also protects the i % records.size() below from a division by zero.
    if (records.empty()) {
        std::printf("MicroGaming: no fixture records under %s, skipped\n", fixtures.c_str());
        return;
    }
    const wxString path = wxString(folder) + "/gamehistory.dat";
    {
        SQLiteConnection db;
        wxString error;
        if (!db.connect(path, error, true)) {
            std::fprintf(stderr, "cannot create %s\n", path.utf8_str().data());
            return;
        }
        exec(db, "CREATE TABLE HandHistory (HandID INTEGER, XMLDump TEXT, TableName TEXT, TableType TEXT)");
        exec(db, "BEGIN");
        // The records are reused in turn while the numbers keep rising from 7000000000, so no two
        // rows share a HandID. These numbers do not fit in 32 bits, hence the long long.
        for (int i = 0; i < hands; ++i)
            addRecord(db, records[i % records.size()], 7000000000LL + i);
        exec(db, "COMMIT");
        db.disconnect();
    }
    quieten(path);

    // 1. Fed: feeder, converter and parser, the hands counted as they end.
    struct Ends
    {
        // The signal's three arguments are not needed; they are there to match its signature.
        int n = 0;
        void end(double, double, bool) { ++n; }
    } ends;
    MicroGamingHandHistoryFeeder feeder(true);
    MicroGamingHandHistory parser;
    // Declared after ends and parser, so it is destroyed before both of the objects it connects.
    SlotContainer slots;
    slots += parser.sigHandEnd.connect(&ends, &Ends::end);
    // Drives the feeder until it has nothing to process now or is complete. The guard bounds the
    // loop at 100 million calls, so a feeder that never reports either cannot hang the bench.
    const auto run = [&] {
        for (int guard = 0; guard < 100000000 && feeder.canProcessNow() && !feeder.isComplete(); ++guard)
            feeder.process(parser);
    };
    // The clock starts before loadFile, so opening the file counts in the hands per second.
    auto start = std::chrono::steady_clock::now();
    wxString err;
    if (!feeder.loadFile(path, false, err)) {
        std::fprintf(stderr, "%s\n", err.utf8_str().data());
        return;
    }
    run();
    const double fed = seconds(start);
    std::printf("MicroGaming client database, %d hands from %d fixture records: %d fed (feeder, converter, "
                "parser) in %.2f s, %.0f hands/s (aim: all in under 20 s)\n",
                hands, static_cast<int>(records.size()), ends.n, fed, ends.n / fed);

    // 2. One new hand in the quiet file.
    {
        SQLiteConnection db;
        db.connect(path, err, false, true);
        // The number lies above those of the default run, so this row is new to the feeder
        // although its content repeats the first record.
        addRecord(db, records[0], 7999999999LL);
        db.disconnect();
    }
    quieten(path);
    // Counting from zero shows what the second read delivers: 1 is expected, while a feeder that
    // read everything again would show the whole file.
    ends.n = 0;
    start = std::chrono::steady_clock::now();
    run();
    std::printf("a read that finds one new hand in the quiet file: %d hand in %.3f s (aim: under 0.5 s)\n", ends.n,
                seconds(start));

    // 3. With --model, all hands again through the hand model as well,
    // which completes every hand as the import stores it (the all-in
    // equities of the Omaha hands included).
    if (withModel) {
        // A new feeder and parser are needed, since the first feeder has already delivered these
        // hands. The file now holds one more than asked for, 50,001 by default.
        MicroGamingHandHistoryFeeder again(true);
        MicroGamingHandHistory modelParser;
        HandHistoryDatabase model;
        model.listenTo(modelParser, false);
        int done = 0;
        start = std::chrono::steady_clock::now();
        if (again.loadFile(path, false, err))
            for (int guard = 0; guard < 100000000 && again.canProcessNow() && !again.isComplete(); ++guard) {
                again.process(modelParser);
                // Asked after every process call, so a call adds at most one to the count.
                if (model.isHandComplete())
                    ++done;
            }
        const double modelled = seconds(start);
        std::printf("  through the hand model as well: %d hands in %.2f s, %.0f hands/s\n", done, modelled,
                    done / modelled);
    }
    wxRemoveFile(path);
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    wxInitializer init;
    int hands = 20000;
    int mgHands = 50000;
    std::string fixtures = "../shared/fixtures";
    bool withModel = false;
    // Looks at every argument, the last included, because --model takes no value. The loop below
    // stops one earlier so that argv[i + 1] exists; an option given last without its value is
    // ignored.
    for (int i = 1; i < argc; ++i)
        withModel = withModel || std::strcmp(argv[i], "--model") == 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--hands") == 0)
            hands = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--mg-hands") == 0)
            mgHands = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--fixtures") == 0)
            fixtures = argv[i + 1];
    }

    // A writable array, because mkdtemp replaces the X characters in place with the name of the
    // folder it made.
    char folder[] = "/tmp/bench_client_db-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const wxString path = wxString(folder) + "/poker.db";
    createDatabase(path, hands);

    OnGameHandHistoryFeeder feeder(true);
    OnGameHandHistory parser;
    HandHistoryDatabase model;
    // Here the hands are counted as the model completes them, so the OnGame figure includes the
    // hand model's work; the MicroGaming figure counts the parser's end signals instead.
    model.listenTo(parser, false);
    int done = 0;
    const auto run = [&] {
        for (int guard = 0; guard < 100000000 && feeder.canProcessNow(); ++guard) {
            feeder.process(parser);
            if (model.isHandComplete())
                ++done;
        }
    };
    auto start = std::chrono::steady_clock::now();
    wxString err;
    if (!feeder.loadFile(path, false, err)) {
        std::fprintf(stderr, "%s\n", err.utf8_str().data());
        return 1;
    }
    run();
    const double fed = seconds(start);
    std::printf("OnGame client database, %d hands without indexes: %d fed and parsed in %.2f s, %.0f hands/s "
                "(aim: all in under 20 s)\n",
                hands, done, fed, done / fed);

    // One new hand in the quiet file.
    {
        SQLiteConnection db;
        db.connect(path, err, false, true);
        addHand(db, 9999999, 59);
        db.disconnect();
    }
    // Lets the file age by a second after the insert. The pause comes before the clock is
    // restarted, so it is not part of the printed time.
    sleep(1);
    done = 0;
    start = std::chrono::steady_clock::now();
    run();
    std::printf("a pass that finds one new hand: %d hand in %.3f s (aim: under 0.5 s)\n", done, seconds(start));
    // The folder must be empty for the rmdir at the end, which does not delete files;
    // microGamingBench removes its own file for the same reason.
    wxRemoveFile(path);

    microGamingBench(fixtures, mgHands, folder, withModel);
    rmdir(folder);
    // Missed aims or short counts do not change the exit code; they show only in the printed
    // figures.
    return 0;
}
