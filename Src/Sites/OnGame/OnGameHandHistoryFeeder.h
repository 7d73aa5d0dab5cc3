// The OnGame feeder. A text file is fed as the UTF-8 text feeder feeds it.
// A client database ("*.db") is never read as text: each pass waits until
// the client has stopped writing for a moment, copies the database beside
// it, selects from the copy the hands and tournament results not delivered
// yet, converts them to text for the OnGame parser (at most 100 hands a
// pass) and removes the copy.
#pragma once

#include "Foundation/Array.h"
#include "Import/HandHistoryFeeder.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <unordered_set>

class Connection;
class SQLiteConnection;

class OnGameHandHistoryFeeder : public HandHistoryFeederUTF8
{
public:
    struct tournament_finish_info
    {
        int tournamentId = 0;
        wxString name;
        int finalPosition = 0;
        int winAmount = 0;
        // The same result: tournament, player and place (not the amount).
        bool sameAs(const tournament_finish_info& o) const
        {
            return tournamentId == o.tournamentId && name == o.name && finalPosition == o.finalPosition;
        }
    };

    struct new_hand_info
    {
        wxString handId;
        int dealerPosition = 0;
        int rake = 0;
        int pot = 0;
        wxString tableId;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        wxString tableName;
        wxString timeline;
        int moneyType = 0;
        int tournamentId = 0;
        int entryFeePot = 0;
        Array<tournament_finish_info> finishes;
    };

    // A table's stakes in cents (blinds for no-limit and pot-limit tables).
    struct limit_info
    {
        int low = 0;
        int high = 0;
        bool isPotLimit = false;
        bool isNoLimit = false;
        int maxPlayers = 0;
        wxString tableId;
    };

    explicit OnGameHandHistoryFeeder(bool autoImport);
    ~OnGameHandHistoryFeeder() override;

    bool loadFile(wxString name, bool complete, wxString& err) override;
    wxString readMore() override;
    void process(HandHistory& parser) override;
    bool isComplete() override;
    bool canProcessNow() override;

    const wxString& copyPathForTests() const { return copyPath; }
    // The quiet time a pass waits for (500 ms); tests shorten it.
    void setQuietMillisForTests(int millis) { m_quietMillis = millis; }

    // One hand of the client database as text (empty when it is skipped,
    // with the reason logged and put in skipReason when given); tournament
    // finish lines not yet in reported are written and added there.
    static wxString convertHand(Connection& db, const new_hand_info& hand, const Array<limit_info>& limits,
                                const wxString& copy, Array<tournament_finish_info>& reported,
                                wxString* skipReason = nullptr);
    // The stakes of every table; false when a statement failed.
    static bool loadTableLimits(Connection& db, Array<limit_info>& limits);
    // The text of one tournament's summary; false when it cannot be read.
    static bool tournamentSummary(Connection& db, int tournamentId, const wxString& copy, wxString& text);
    // Amounts are whole cents: "$1.50", "$1", "-$2.50".
    static wxString money(int cents);

private:
    wxString pass();
    bool selectNewHands(Connection& db);
    // Appends the summaries due; false when a statement failed.
    bool summariesDue(Connection& db, wxString& out);

    bool textMode = true;
    wxString copyPath;
    int nextPending = 0;
    // Every hand id ever taken into the pending list (looked up per row).
    std::unordered_set<std::string> deliveredHandIds;
    Array<tournament_finish_info> reportedResults;
    Array<int> summarisedTournaments;
    Array<new_hand_info> pendingHands;
    bool m_autoImport = false;
    int m_quietMillis = 500;
    // Passes in a row that ended early while hands waited.
    int m_failedPasses = 0;
    // The database's modification time when the last pass began: the client
    // often writes new hands into the file's free pages, which leaves its
    // length as it was.
    long long m_seenChange = 0;
    bool changedSinceLastPass() const;
    // The open copy, kept while hands of its selection wait and the database
    // is unchanged, with the table limits read from it.
    std::unique_ptr<SQLiteConnection> m_copy;
    long long m_copyOf = 0;
    Array<limit_info> m_limits;
    void closeCopy();
};
