// Parsing ahead of the manual import: a worker thread opens the run's next
// files, lets the chosen site's parser read them and records, line by line,
// what the import thread would have learnt (problems, skipped hands, finished
// hands and summaries, how far the file was read). The import thread takes
// the records in file order and does everything else itself: the messages
// and counts, the ids, sessions and duplicates, the database and every
// effect on the files (a fed file is moved away when its feeder goes, which
// only the import thread lets happen). One worker parses the files one after
// another, so the parsers see the files in the same order as a plain run.
// A second worker, the analyst, does the analysis of each finished hand
// (its made hands and draws) that the hand model leaves pending, a run of
// records at a time in their order: a record reaches the import thread once
// its hand and those of every record before it are analysed, and the parser
// goes on meanwhile. A thread that would wait for the analyst (on a busy
// machine the analyst often waits for a processor) analyses the next run
// itself.
//
// The worker stays at most kFilesAhead files and kStepsAhead records ahead; a
// stop is seen within a line. The records of lines come back to the worker
// once taken, and it frees them: a hand's many small blocks go back to the
// allocator on the thread that made them. Records pass between the threads
// a run at a time (see kAnalyseRun and kHandOver).
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportManual.h"
#include "Import/ParserProblems.h"

#include <wx/string.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct ImportParsedHand
{
    HandHistoryDatabase::hand_info hand;
    // The tournament state the hand model held with the hand (summaries and
    // tournament hands only).
    HandHistoryDatabase::tourney_summary_info tourney = HandHistoryDatabase::freshTourneySummary();
    bool summary = false;
    // A summary's text.
    wxString text;
};

// What opening a file found, before anything is said of it.
struct ImportOpenedFile
{
    enum kind_e
    {
        // Empty: passed over without a word.
        emptyFile,
        // Cannot be opened or read (reason).
        unreadable,
        // Its site's feeder refused it (reason).
        notLoaded,
        // No site reads it (size in bytes).
        unrecognized,
        ready,
    };
    kind_e kind = emptyFile;
    // Whether a plain run would have named the file before what follows
    // (every file that is not empty), and whether unreadable came from a
    // failure while it was read.
    bool announced = false;
    bool thrown = false;
    wxString reason;
    long long size = 0;
    // A file whose first bytes no site reads is looked through for the first
    // line that begins a text a site reads: the bytes before it (0 when the
    // head was read at once).
    long long skipped = 0;
    SmartPointer<HandHistory> parser;
    SmartPointer<HandHistoryFeeder> feeder;

    // Opens path and finds the site that reads it; no message, no count.
    static ImportOpenedFile open(const wxString& path);

private:
    static ImportSite* siteFurtherOn(const wxString& path, SmartPointer<HandHistory>& parser, long long& skipped);
};

// One record of the worker, in the order the import thread takes them.
struct ImportParsedStep
{
    enum kind_e
    {
        // A file was opened (file holds what was found).
        fileOpened,
        // A line of the current file had an outcome.
        line,
        // The current file was read to its end.
        fileEnded,
        // No file is left.
        allDone,
        // The worker failed outside any file's lines (text).
        fatal,
    };
    kind_e kind = line;

    wxString path;
    ImportOpenedFile file;

    // The messages the parser said meanwhile.
    std::vector<ImportManual::said> said;
    std::vector<ParserProblems::problem> problems;
    std::vector<wxString> skipped;
    std::unique_ptr<ImportParsedHand> hand;
    bool failed = false;
    // What the step threw (failed), the file's own error (fileEnded), the
    // fatal failure's text.
    wxString text;
    // The feeder's place in its file ("(Line #n)") and its bytes read.
    wxString progress;
    int bytes = 0;
    // fileEnded: the site of the parser that read the file.
    wxString site;
    // The parse-ahead's own: where the analysis of the record's hand stands
    // (a record without a hand to analyse is analysed as it is made).
    enum analysis_e
    {
        toAnalyse,
        analysing,
        analysed,
    };
    analysis_e analysis = toAnalyse;
};

class ImportParseAhead
{
public:
    // Files and records the worker may be ahead of the import thread (a
    // file counts until the import thread is done with it: with its hands
    // written, when the writer writes across files). The records are more
    // than a batch's hands, so that the worker goes on parsing while the
    // import thread builds and sends a batch; a record holds a whole hand,
    // and a million hands stay under 64 MB.
    static const int kFilesAhead = 16;
    static const int kStepsAhead = 256;
    // The records the analyst takes at a time, and those the import thread
    // takes and gives back at a time: on a busy machine each wake-up of
    // another thread may cost the waker its processor, so they are few.
    // (The import thread taking 64 at a time kept 1.5 MB more alive: a
    // million hands came within 1 MB of 64 MB.)
    static const int kAnalyseRun = 32;
    static const int kHandOver = 32;

    explicit ImportParseAhead(const Array<wxString>& files);
    // Stops the worker; what it parsed and nobody took is dropped, with
    // every feeder told to leave its file where it is.
    ~ImportParseAhead();
    ImportParseAhead(const ImportParseAhead&) = delete;
    ImportParseAhead& operator=(const ImportParseAhead&) = delete;

    bool start();
    // The next record, waiting at most waitMs for one; null when none came.
    std::unique_ptr<ImportParsedStep> next(int waitMs);
    // The import thread is done with a file that was opened (read, stored
    // and let go, or not read at all): the worker may open one more.
    void fileDone();
    // Whether the worker waits for a file to be done before it opens the
    // next one.
    bool waitsForFiles();
    // Stops the worker and waits for it; the records not taken are dropped.
    void stop();
    // The import thread is done with a line's record: the worker frees it,
    // with its hand, once a run of them is given back (or the run's end
    // does).
    void giveBack(std::unique_ptr<ImportParsedStep> step);
    // While the writer finds the hands it is given stored already, the
    // records made from then on pass without their hands' analysis (left
    // pending for the writer, which analyses a hand it does write): a
    // stored hand's analysis is thrown away.
    void leaveAnalysis(bool leave) { m_leaveAnalysis.store(leave, std::memory_order_relaxed); }

    // A feeder whose file was not stored whole: going away, it leaves the
    // file where it is.
    static void keepFile(const SmartPointer<HandHistoryFeeder>& feeder);

private:
    void run();
    void parseFile(const wxString& path);
    // The analyst's loop: the hands of the records pushed, in their order.
    void analyse();
    // With the lock held: analyses the next run of records that no thread
    // has taken up, letting go of the lock meanwhile; false when there was
    // none. The analyst runs it, and so does a thread that would otherwise
    // wait for the analyst: the import thread when no record is ready, the
    // worker when the records waiting for analysis fill the window.
    bool analyseRun(std::unique_lock<std::mutex>& lock);
    // With the lock held: the first record that waits for a thread to take
    // up its analysis, m_steps.size() when none does.
    size_t firstToAnalyse() const;
    // Waits for room; false when told to stop.
    bool push(std::unique_ptr<ImportParsedStep> step, bool opensFile);

    Array<wxString> m_files;
    std::thread m_thread;
    std::thread m_analyst;
    std::mutex m_mutex;
    std::condition_variable m_room;
    std::condition_variable m_ready;
    std::condition_variable m_pushed;
    std::deque<std::unique_ptr<ImportParsedStep>> m_steps;
    // The records at the front of m_steps whose hands are analysed: those
    // the import thread may take. The records after them may be analysed
    // in any order, each by the thread that took it up.
    size_t m_analysed = 0;
    // Records given back, freed by the worker at its next push; the
    // worker's own list of those it frees.
    std::vector<std::unique_ptr<ImportParsedStep>> m_spent;
    std::vector<std::unique_ptr<ImportParsedStep>> m_freeing;
    // The import thread's own: records taken and not yet handed out, and
    // records done with and not yet given back.
    std::deque<std::unique_ptr<ImportParsedStep>> m_taken;
    std::vector<std::unique_ptr<ImportParsedStep>> m_given;
    int m_filesOpen = 0;
    bool m_waitingForFiles = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_leaveAnalysis{false};

    // The worker's own hand model and problem catcher, for the whole run
    // (the hand model keeps a tournament's state from file to file).
    HandHistoryDatabase m_hand;
    ParserProblems m_catcher;
    // What the worker's parsers said since the last record.
    std::vector<ImportManual::said> m_said;
};
