// Parts of the import benchmark beside its main program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

class ImportAuto;

// What a synthetic corpus holds, known from its writing.
struct SyntheticTotals
{
    int hands = 0;
    int files = 0;
    int players = 0;
    int showdowns = 0;
    // Cents over every hand.
    int64_t pot = 0;
    int64_t rake = 0;
};

// Writes a seeded corpus of six-handed No Limit Hold'em PokerStars cash
// hands ($0.50/$1 USD) into folder: one file per table of up to 1,000 hands.
// Every hand is complete and sound (no all-in, a single best hand at a
// showdown), so every hand is expected to be imported.
SyntheticTotals writeSyntheticCorpus(const std::string& folder, int hands, unsigned seed);

// Connection parameters of the server the benchmark uses.
struct ServerParams
{
    std::string host;
    int port = 5432;
    std::string user;
    std::string password;
};

// The copy anchor: every row of every table of database source is read out
// with COPY (spooled to temporary files, so that memory stays flat) and
// written with COPY into target, a fresh database of the same schema (its
// own rows emptied first). With one session that is one transaction; with
// several, each table is cut into that many slices of consecutive rows and
// each session loads one slice of every table in a transaction of its own,
// all at once (the way a bulk load of these rows would run on several
// connections). Returns the seconds of the writing (first COPY FROM to last
// COMMIT), or a negative number after printing why it failed; serverCpu,
// when given, gets the server's processor time over the writing (negative
// when not known: see serverCpuSeconds).
double copyAnchor(const ServerParams& server, const std::string& source, const std::string& target, int sessions,
                  double* serverCpu = nullptr);

// The processor time the server has used so far, in seconds: its postmaster
// with the children it has reaped and every process it runs now (backends,
// WAL writer, checkpointer, autovacuum), read from /proc; negative when the
// server is not a process of this machine. The difference over a pass is the
// server's share of it.
double serverCpuSeconds(const ServerParams& server);

// Compares what source holds with what the corpus wrote; prints each figure
// and returns false on a difference.
bool checkSyntheticTotals(const ServerParams& server, const std::string& source, const SyntheticTotals& totals);

// The whole of the file's bytes (empty when it cannot be read).
std::string readFileBytes(const std::string& path);

// Runs one statement on database; false after printing why it failed.
bool runStatement(const ServerParams& server, const std::string& database, const std::string& sql);

// Leaves the server nothing of its own to do with the rows of database: it is
// vacuumed and analysed, and then an autovacuum worker still busy in it is
// waited for (at most a minute). Without it the server's autovacuum takes
// up those rows at some moment of the minute after they were written, on
// the processors the next timed pass runs on. Returns the seconds it took,
// negative after printing why it failed.
double settleDatabase(const ServerParams& server, const std::string& database);

// The summary anchor: the player rows and the result rows that database
// holds, written with COPY into empty copies of their tables (with their
// indexes), in slices of consecutive players on as many connections at
// once, each slice a transaction, all committed at the end. Returns the
// seconds from the first COPY to the last COMMIT, or a negative number after
// printing why it failed.
double summaryCopyAnchor(const ServerParams& server, const std::string& database, int connections);

// Imports every file of the folder with the manual import and waits until it
// has ended (its messages read and dropped); false when it did not start.
bool importFolder(const wxString& folder);

// The auto-import started on the active database's PokerStars site,
// following folder alone and leaving the files it read in place, once it
// runs (its first messages dropped).
ImportAuto* followFolder(const wxString& folder);
// Stops it (its last messages dropped) and lets go of the folder.
void stopFollowing(ImportAuto* autoImport);

// What the live import of files that arrive at once did.
struct LiveFigures
{
    int imported = 0;
    int duplicates = 0;
    int errors = 0;
    double seconds = 0;
    // Every hand had its outcome (else it stopped after a minute without one).
    bool finished = false;
};

// The auto-import follows an empty folder (under work) of the active
// database's PokerStars site; the PokerStars files of input are moved into
// it at once, and the time is taken until hands outcomes (imported or
// duplicate) were told.
LiveFigures liveImport(const wxString& input, const wxString& work, int hands);

// One round of a followed file replaced by the client: the seconds from the
// replacement until its new hands were stored, and until every hand read
// again from its start was found stored (negative when not reached).
struct RewriteRound
{
    double stored = -1;
    double readAgain = -1;
    int imported = 0;
    int duplicates = 0;
    int errors = 0;
    bool finished = false;
};

struct RewriteFigures
{
    // The hands of the file its first read found stored (all it holds but
    // those refused).
    int hands = 0;
    // The file's first read (every hand a duplicate), in seconds.
    double firstRead = -1;
    bool started = false;
    std::vector<RewriteRound> rounds;
};

// The auto-import follows a folder (under work) of the active database's
// PokerStars site into which file, whose hands are all stored, comes whole;
// once it is read, each round the client writes it anew with appended new
// hands after its hands and puts it in place of the old one (a new file by
// the same name, which the auto-import reads again from its start).
RewriteFigures followRewrites(const wxString& file, const wxString& work, int rounds, int appended);
