// The MicroGaming feeder. The client keeps every hand as game XML in an
// SQLite file of its own ("gamehistory.dat" or a skin's ".dat" file). Such a
// database is never read in place: each read waits until the client has
// left the file alone for a moment, copies it beside itself, takes from the
// copy at most 500 hands not fed yet, converts their game XML to the
// MicroGaming text form and hands the lines to the parser. The feeder keeps
// following the database while the client adds hands. A flat file of game
// XML documents ("----PRIMA.DAT----" first) is converted as it is read; any
// other file is read as UTF-8 text.
#pragma once

#include "Foundation/Array.h"
#include "Import/HandHistoryFeeder.h"

#include <wx/string.h>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class SQLiteConnection;

class MicroGamingHandHistoryFeeder : public HandHistoryFeederUTF8
{
public:
    enum Mode
    {
        ModeDatabase = 0,
        ModeText = 1,
        ModeGameXml = 2
    };

    // autoImport: created by the auto-importer (its stop request ends a
    // settle wait) rather than for a manual import.
    explicit MicroGamingHandHistoryFeeder(bool autoImport);
    ~MicroGamingHandHistoryFeeder() override;

    bool loadFile(wxString path, bool completeAtEnd, wxString& err) override;
    wxString readMore() override;
    bool isComplete() override;
    bool canProcessNow() override;
    wxString getInfoProgress() override;

    // Converts every complete game ("<Game " to "</Game>") of text; lastGame
    // receives the last complete game, unchanged when there is none.
    wxString xmlFileParse(const wxString& text, wxString& lastGame);
    // One game XML in the MicroGaming text form; empty for a skipped hand.
    wxString parseXML(const wxString& gameXml);

    // Empties the client database's hand table (the file itself, not a copy).
    static bool purgeDatabase(wxString path, wxString& err);

    // Ends a settle wait at its next step (the import is stopping).
    void requestStop() { m_stop = true; }

    int modeForTests() const { return m_mode; }
    const wxString& tempFileForTests() const { return m_tempFile; }
    bool morePendingForTests() const { return m_morePending; }
    // Replaces the settle wait's sleep (milliseconds), so tests move the
    // program clock instead of sleeping.
    void setSleepForTests(std::function<void(int)> sleep) { m_sleep = std::move(sleep); }

private:
    wxString readDatabase();
    // Copies the database and reads the copy's hand numbers; false (logged)
    // when any step fails.
    bool openCopy();
    // Waits until the database has been left alone for 500 ms, at most 15 s.
    void settle();
    bool stopRequested() const;
    void closeCopy();
    // A hand left out of the feed (play money, a Blaze table, a hand number
    // that is no number), reported with its reason.
    void skip(const wxString& handNo, const wxString& reason);

    int m_mode = ModeDatabase;
    wxString m_tempFile;
    bool m_morePending = false;
    std::unordered_set<wxString> m_seenHands;
    // The database's modification time (nanoseconds) at load and after
    // each read; 0 before the first.
    long long m_dbModified = 0;
    wxString m_euroSymbol;
    wxString m_poundSymbol;
    bool m_autoImport = false;
    std::atomic<bool> m_stop{false};
    std::function<void(int)> m_sleep;
    // Game-XML file: text read that does not yet form a complete game.
    wxString m_pendingXml;
    // The open copy, kept while hands of it wait and the database is
    // unchanged: a large database is then copied once, not once per batch.
    std::unique_ptr<SQLiteConnection> m_copy;
    long long m_copyOf = 0;
    // The copy's hand numbers in order, and the first one not yet looked at.
    std::vector<wxString> m_copyIds;
    size_t m_nextCopyId = 0;
    bool m_indexed = false;
};
