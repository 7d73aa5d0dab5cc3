// Reading a followed file's backlog ahead of the auto-import's feed loop: a
// thread of the feeder's own feeds the file's lines to its parser and hand
// model (the parse), while the feed loop gives the finished hands to the
// writer, which holds them back and writes them a batch at a time.
//
// The hands the thread takes out of the model leave it with their analysis
// pending; a second thread, the analyst, analyses the queued records' hands
// a run at a time in their order (ImportAnalysisQueue, as the manual
// import's parse-ahead does), and a record reaches the feed loop only once
// its hand and those of every record before it are analysed. The feed loop,
// finding none ready, analyses the next run itself rather than wait; so
// does the reading thread while the queue is full. Without an analyst (no
// thread to be had) the reading thread analyses each hand as it ends.
//
// The feeder, parser, hand model and problem catcher are the thread's while
// it reads (from resume() until the feed loop takes the record that hands
// them back); the feed loop touches none of them meanwhile. The thread
// takes out of the model only the hands the writer holds back as they are:
// a finished cash hand, with more of the file behind it (the feeder can read
// the file again and is not at its last hand), without a problem and
// without a tournament's state. A line with a problem (a hand refused or
// warned of) it takes as the feed loop takes one, which writes nothing of
// it: its record carries the problems, the hand's number and raw text, the
// model begins afresh as the feed loop's would, and the reading goes on. At
// anything else it stops after the line and hands everything back with
// that line's outcome untaken: a summary, a tournament hand, a hand for the
// HUD only, the file's last hand, a failed read, the file's end for now, a
// stop. The feed loop then goes on with the line as if it had fed it
// itself, so every hand that goes to the HUD, and everything the hand model
// decides on, takes the feed loop's own way: a hand that line ended is
// analysed in the model before the model is handed back, and the model
// analyses its hands as they end again.
//
// The feed loop's call ends at a record with a problem; park() then stops
// the thread after its line and keeps what it read for the next call, so
// that the thread, resumed at once then, is not idle while those records
// are taken.
#pragma once

#include "Import/ImportParseAhead.h"
#include "Import/ParserProblems.h"

#include <wx/string.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class HandHistory;
class HandHistoryDatabase;
class HandHistoryFeeder;

class LiveReadAhead
{
public:
    // What the feed loop learns of the lines fed since the record before.
    struct record
    {
        // The lines fed (a line with nothing to tell is counted with the
        // next record).
        int lines = 0;
        // What the feeder said of the lines (hands it left out, what it did
        // with its file).
        std::vector<wxString> skipped;
        std::vector<wxString> notices;
        // A finished hand to hold back; the parser's site, for the
        // messages.
        std::unique_ptr<ImportParsedHand> hand;
        // The parser's problems of the line (a hand refused or warned of,
        // never held): the hand's number and its raw text as the model held
        // them, for the messages and the daily log.
        std::vector<ParserProblems::problem> problems;
        wxString handNo;
        wxString historyText;
        int siteId = 0;
        wxString siteName;
        // The feeder's place after the line ("(Line #n)").
        wxString progress;
        // The hand's analysis failed: the hand went, as with a failure of
        // the line that ended it; text is what the analysis threw.
        bool failed = false;
        wxString text;
        // The thread stopped: the objects are the feed loop's again. With
        // lineFed, after a line whose outcome (the feeder's skipped hands and
        // notices, the parser's problems, the hand the model may have
        // finished) is left in them for the feed loop to take; failure: that
        // line's read threw.
        bool handover = false;
        bool lineFed = false;
        std::exception_ptr failure;
        // The queue's own: where the analysis of the hand stands.
        ImportAnalysis analysis = ImportAnalysis::toAnalyse;
    };

    // Records the thread may be ahead of the feed loop: a record holds at
    // most one hand, so they stay a few megabytes.
    static const int kAhead = 256;
    // The records the analyst takes at a time, and those that wait for it
    // before it is woken: each wake-up of another thread may cost the
    // waker its processor.
    static const int kAnalyseRun = 32;

    // stopping: asked before each line whether the import stops (the
    // thread then hands the file back). A model that builds the hands' XML
    // defers it (HandHistoryDatabase::deferXml): an XML finished as its hand
    // ends would miss the analysis the thread leaves pending.
    LiveReadAhead(HandHistoryFeeder& feeder, HandHistory& parser, HandHistoryDatabase& model,
                  ParserProblems& problems, std::function<bool()> stopping);
    // Stops the thread; records not taken are dropped.
    ~LiveReadAhead();
    LiveReadAhead(const LiveReadAhead&) = delete;
    LiveReadAhead& operator=(const LiveReadAhead&) = delete;

    // The thread reads on (started the first time); the objects are its own
    // until a handover record is taken. False when no thread could be
    // started (the objects stay the caller's).
    bool resume();
    // Whether the thread has the objects: resumed, and its handover record
    // not taken yet.
    bool reading() const { return m_reading; }
    // Whether records wait to be taken: the thread reads, or parked records
    // are kept.
    bool pending() const { return m_reading || !m_taken.empty(); }
    // The next record, waiting for it while the thread reads.
    std::unique_ptr<record> next();
    // Asks the thread to stop after its line: its handover record comes
    // after the records made before it.
    void pause();
    // Stops the thread after its line and keeps every record it made, to be
    // taken by next() before those of the next resume(). A handover that
    // leaves nothing in the objects is not kept: the objects are the
    // caller's again (reading() is false), and the thread may be resumed
    // at once.
    void park();
    // A record done with, freed on the reading thread (which made its
    // hand's blocks) when it reads, here otherwise.
    void giveBack(std::unique_ptr<record> done);
    // Drops the records not taken, parked ones too (the file is read again
    // from its start), waiting for the thread to stop; nothing is handed
    // back untaken.
    void drop();

    // Told, on the thread that analyses it, of each queued hand analysed,
    // and whether that thread is the reading thread (null: nothing told).
    static void setAnalysedHookForTests(std::function<void(const ImportParsedHand& hand, bool byReader)> hook);

private:
    void run();
    // Reads lines until the thread stops; false when told to end.
    void readOn();
    // Waits for room and queues a record.
    void push(std::unique_ptr<record> step);
    // Waits for records while none is ready and moves the ready ones to
    // m_taken.
    void fetch();
    // With the lock held: analyses the next run of records no thread has
    // taken up (false when there was none, or when told to end).
    bool analyseRun(std::unique_lock<std::mutex>& lock);
    // The finished hand in the model is held back as it is.
    bool holdsAsItIs() const;

    HandHistoryFeeder& m_feeder;
    HandHistory& m_parser;
    HandHistoryDatabase& m_model;
    ParserProblems& m_problems;
    std::function<bool()> m_stopping;

    std::thread m_thread;
    std::thread m_analyst;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::condition_variable m_pushed;
    ImportAnalysisQueue<record, kAnalyseRun> m_queue;
    // The feed loop's own: records taken from the queue (or parked) and
    // not yet given out.
    std::deque<std::unique_ptr<record>> m_taken;
    // Records given back, freed by the reading thread as it queues the next.
    std::vector<std::unique_ptr<record>> m_givenBack;
    bool m_go = false;
    bool m_pause = false;
    bool m_end = false;
    bool m_waitingForRecord = false;
    bool m_waitingForRoom = false;
    bool m_reading = false;
    // The analyst runs: the reading thread leaves the hands' analysis to
    // the queue.
    bool m_analysing = false;
    // The reading thread, for the tests' hook.
    std::thread::id m_readerId;
};
