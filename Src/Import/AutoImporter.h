// The per-site engine of auto-import. A site's subclass says where its hand
// histories are and which files to feed (getNewFeeders); the base runs the
// loop that feeds them. Every feeder has its own parser, hand model and
// writer; each finished hand is written at once, reported as a status
// message and, when it is current, handed to table tracking. The base also
// keeps the daily auto-import log and the queue of tournaments to detect.
// ImportAuto's worker thread gives each importer in turn a round over its
// files (processRound).
#pragma once

#include "Foundation/Array.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportServices.h"
#include "Import/LiveReadAhead.h"
#include "Import/ParserProblems.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

class HandHistory;
class HandHistoryDatabase;

class AutoImporter
{
public:
    struct feeder_info
    {
        SmartPointer<HandHistoryFeeder> feeder;
        SmartPointer<HandHistory> history;
        SmartPointer<HandHistoryDatabase> hand;
        // What the parser refused or left out since the last step.
        SmartPointer<ParserProblems> problems;
        // Released in this order: the thread reading ahead, the writer, the
        // hand model, the parser, and last the feeder, which then finishes
        // its file.
        SmartPointer<ImportWriter> import;
        // The thread that reads a backlog of the file ahead of the feed
        // loop, with the feeder, parser, hand model and problems above; it
        // reads only while the loop feeds the file.
        std::shared_ptr<LiveReadAhead> ahead;
        // The writer's hands in doubt already named in a message.
        int doubtReported = 0;
        // The feeder's file error already said.
        wxString fileErrorSaid;
    };

    struct detect_info
    {
        wxString site;
        int siteId = 0;
        wxString tourneyNo;
        wxString game;
        wxString fileName;
        wxDateTime queued;
    };

    enum status_type_e
    {
        status_info = 0,
        status_error = 1
    };

    // Steps one process() call gives one feeder at most.
    static const int kStepsPerCall = 50000;
    // The text behind a hand's first line from which on the hand is not
    // the last of its file (no hand is that long: the longest of the
    // sites' hands run to a few kilobytes). The XML of the hands closer to
    // the end is built as they are read, the costliest part of their read.
    static const long long kNoXmlAhead = 64 << 10;
    // The text ahead of a followed file from which on its lines are read on
    // a thread of their own (a backlog), and the hands written meanwhile.
    static const long long kReadAheadFrom = 256 << 10;

    AutoImporter();
    virtual ~AutoImporter();

    // What each site provides.
    virtual int getFileCount(wxString& err);
    virtual Array<wxString> getFileNames(wxString& err);
    virtual bool load(wxString& err);
    virtual void stop();
    virtual void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders);
    virtual SmartPointer<HandHistory> getHandHistory();

    bool start(wxString played, wxString observed, wxString& err);
    // Feeds the next file (taking the new files first when a round begins).
    void process(int& imported, int& errors, int& duplicates);
    // Feeds each file once, from where the last call stopped to the round's
    // end: process() once per file, so a hand written to any file goes to
    // the database in this call. Ends early when the import stops or after
    // boundMs, the next call going on from there.
    // True when the round ended at its bound with files still to feed, or
    // a file's feeding stopped early with more of it ready.
    bool processRound(int& imported, int& errors, int& duplicates, int boundMs);
    void end();
    // As end(), counting the hands it stores or gives up on (those a lost
    // connection left unstored get one last try).
    void end(int& imported, int& errors, int& duplicates);
    void setupWizardStop();
    bool isRunning() const { return m_running; }

    void addMessage(wxString text, status_type_e type);
    // Says the messages together, with one line each in the daily log
    // written at once.
    void sayGathered(std::vector<std::pair<wxString, status_type_e>>& messages);
    static wxString getLogFileName();
    wxString getFeederFileName(HandHistory* parser);
    void getNextStatusMessage(wxString& text, status_type_e& type);

    void processDetect(const detect_info& info);
    void processDetectQueue();
    void drainDetectQueue();

    // Appends text, UTF-8 encoded, to the daily log under the log's lock.
    static void appendToLog(const wxString& text);

    // Tests: how old a queued tournament must be before it is detected
    // (seconds; 90 by default).
    static void setDetectDelayForTests(int seconds);
    // Tests: how long a database that could not be reached, or a file whose
    // writer could not begin, is left before the next try: the first wait
    // and the longest (ms; 500 and 5,000 by default, each wait twice the
    // one before).
    static void setRetryWaitsForTests(int firstMs, int longestMs);

protected:
    int m_feederIndex = 0;
    Array<feeder_info> m_feeders;
    Array<detect_info> m_detectQueue;
    Array<wxString> m_messages;
    wxString m_playedDatabase;
    wxString m_observedDatabase;
    bool m_running = false;

private:
    // Waits between tries that double from the first to the longest.
    struct retry_wait
    {
        std::chrono::steady_clock::time_point at;
        int waitMs = 0;
        bool due() const { return std::chrono::steady_clock::now() >= at; }
        void failed();
    };

    void takeNewFeeders();
    // Gives a feeder its writer; false with the reason when it cannot begin.
    bool beginFeeder(feeder_info& info, wxString& err);
    // The feeders whose writer could not begin (no database connection to
    // be had), tried again once their wait is over.
    void beginWaitingFeeders();
    void feed(feeder_info& info, int& imported, int& errors, int& duplicates);
    // Whether the feeder's text ahead is a backlog to read on a thread of
    // its own.
    bool readsAhead(feeder_info& info);
    // After a line was fed: what the feeder and the parser said of it, and
    // the writer's step. lineStop: a refused hand ends the feeding for
    // now; lineLost: the connection went.
    enum line_end_e
    {
        lineOn,
        lineStop,
        lineLost,
    };
    line_end_e lineFed(feeder_info& info, int& imported, int& errors, int& duplicates);
    // A record of the thread reading ahead: its hand held back, its line's
    // problems said, or the line the thread stopped after taken as lineFed
    // takes it (stop is set as lineStop would end the feeding). False when
    // the connection went.
    bool takeRecord(feeder_info& info, std::unique_ptr<LiveReadAhead::record> taken, int& imported, int& errors,
                    int& duplicates, bool& stop);
    // Every record the thread reading ahead has not given yet, parked ones
    // too, the thread asked to stop first. False when the connection went.
    bool takeRecordsAhead(feeder_info& info, int& imported, int& errors, int& duplicates);
    // The parser's problems of a hand (its number and raw text as the hand
    // model held them): said, the errors counted, and the text put in the
    // daily log after the messages.
    void sayProblems(const wxString& site, const wxString& handNo,
                     const std::vector<ParserProblems::problem>& problems, const wxString& historyText, int& errors);
    // The hand the results are told against: the hand model's, or the one
    // read ahead last (never the file's last hand, nor the HUD's).
    struct told_hand
    {
        wxString site;
        wxString handNo;
        wxString table;
        bool zoom = false;
    };
    // The writer's outcome of the step's hand (written is what its process
    // gave): reported, counted and handed to table tracking.
    void takeOutcome(feeder_info& info, int written, int& imported, int& errors, int& duplicates,
                     const told_hand* ahead = nullptr);
    // The connection was lost while a hand was written (what: the loss's
    // text). When the writer still holds the hand, nothing more is read
    // until the database can be reached again.
    void connectionLost(feeder_info& info, const wxString& what);
    // Hands held back went with the connection: the file is read again
    // from its start once the database is back (progress: the feeder's
    // place in the message).
    void readAgainOnceBack(feeder_info& info, const wxString& what, const wxString& site, const wxString& progress);
    // Reading stops until the database can be reached (said once), and the
    // next try is set.
    void awayFrom(const wxString& site);
    // Once the wait is over, the hands kept are written again: true when
    // every one was, false while the database still cannot be reached.
    bool databaseBack(int& imported, int& errors, int& duplicates);
    // At the end: the hands kept get one more try, and those that are still
    // not stored are errors.
    void giveUpLostHands(int& imported, int& errors, int& duplicates);
    // The message of a parse error or warning of the current hand.
    static wxString handProblem(const wxString& site, const wxString& kind, const wxString& text,
                                const wxString& handNo);
    void updateDetectQueue(feeder_info& info);
    // Names the hands the writer has in doubt since the last message (a
    // connection lost while their COMMIT was unanswered).
    void reportHandsInDoubt(feeder_info& info);
    // The file of a feeder whose hands are not all known to be stored is
    // neither moved nor deleted when the feeder ends: the next start reads
    // it again (the stored hands come back as duplicates).
    static void keepFileOf(feeder_info& info);
    // Says what went wrong with the feeder's file (it shrank, a read
    // failed), once.
    void reportFileError(feeder_info& info);

    // A lost connection left a hand unstored: no file is read until the
    // database can be reached again (the hand, and what follows it in its
    // file, wait), tried when m_retry is due. m_awaySite names the site in
    // the messages.
    bool m_databaseAway = false;
    wxString m_awaySite;
    retry_wait m_retry;
    // Feeders whose hands held back were lost with the connection: read
    // again from their start once the database is back.
    std::vector<feeder_info> m_readAgain;
    // While one lives (the outermost, when several are made), the messages
    // are gathered into it and said together when it goes.
    class GatheredMessages
    {
    public:
        explicit GatheredMessages(AutoImporter& importer);
        ~GatheredMessages();
        GatheredMessages(const GatheredMessages&) = delete;
        GatheredMessages& operator=(const GatheredMessages&) = delete;

    private:
        AutoImporter& m_importer;
        std::vector<std::pair<wxString, status_type_e>> m_messages;
    };
    std::vector<std::pair<wxString, status_type_e>>* m_gathered = nullptr;
    // A feeding of this round stopped with more of its file ready.
    bool m_moreToFeed = false;
    // Feeders whose writer could not begin, and when to try them again.
    Array<feeder_info> m_unbegun;
    retry_wait m_beginRetry;
};
