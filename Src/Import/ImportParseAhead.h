// Parsing ahead of the manual import: a worker thread opens the run's next
// files, lets the chosen site's parser read them and records, line by line,
// what the import thread would have learnt (problems, skipped hands, finished
// hands and summaries, how far the file was read). The import thread takes
// the records in file order and does everything else itself: the messages
// and counts, the ids, sessions and duplicates, the database and every
// effect on the files (a fed file is moved away when its feeder goes, which
// only the import thread lets happen).
//
// The worker opens the files one after another, a few ahead. While the
// writer finds the hands stored (leaveAnalysis: a re-import, where the
// import thread waits for the parser), a file whose reader owes nothing to
// other readers (HandHistory::readsApart) is read by one of the parser
// threads, with a hand model of its own, while the files before it are
// read; the records it makes before its turn wait with the
// file. When its turn comes, those records hold only if the files before it
// left the hand model carrying nothing (HandHistoryDatabase::carriesNothing:
// no tournament whose state goes on into the next file, nothing refused or
// read again), since a new model read the file; its model is then the one
// the next file is read with. Otherwise, and for every other reader, the
// worker reads the file in its turn with the model the files before it
// left, opening it again when a parser thread had begun it (what that
// thread made is dropped and its feeder leaves the file where it is). So
// every record is what a plain run, reading the files in their order with
// one model, would make; records pass to the import thread in file order.
// A second worker, the analyst, does the analysis of each finished hand
// (its made hands and draws) that the hand model leaves pending, a run of
// records at a time in their order: a record reaches the import thread once
// its hand and those of every record before it are analysed, and the parser
// goes on meanwhile. A thread that would wait for the analyst (on a busy
// machine the analyst often waits for a processor) analyses the next run
// itself.
//
// The worker stays at most kFilesAhead files and kStepsAhead records ahead
// (kStepsAheadWritten while the hands are written), the files read apart
// hold kHeldSteps records in all before their turn, and kOpenAhead files not
// yet read to their end are open; a stop is seen within a line.
// The records of lines come back once taken, and the thread that made them
// frees them: a hand's many small blocks go back to the allocator on the
// thread that made them. Records pass between the threads a run at a time
// (see kAnalyseRun and kHandOver). Held records are what reading apart costs
// in memory (a re-import of a million hands peaks near 150 MB, against about
// 63 MB for their first import, where files are read in turn).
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
#include <exception>
#include <functional>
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

// The hand the model just finished, taken as the writer takes it from a
// model it reads itself: a summary's text, then its record (which gives a
// summary without a game the hand's game and ends the model's summary). A
// hand's players move out of the model, and so does the text of a summary of
// its own; a summary otherwise leaves the model as it is, since a hand it
// came with goes on in the model.
std::unique_ptr<ImportParsedHand> importParsedHand(HandHistoryDatabase& model);

// Where the analysis of a queued record's hand stands.
enum class ImportAnalysis
{
    toAnalyse,
    analysing,
    analysed,
};

// Records in their order whose hands may have left the hand model with
// their analysis pending (HandHistoryDatabase::analyseLater): any thread
// analyses the next run of them that no thread has taken up, letting go of
// the lock meanwhile, and a record may be taken once its hand and those of
// every record before it are analysed. The records stay in place while
// they are analysed: only analysed ones are taken from the front, and new
// ones come behind them. Every member is used with the owner's lock held.
//
// A Step has hand (std::unique_ptr<ImportParsedHand>), analysis
// (ImportAnalysis), failed and text: a hand whose analysis throws goes, as
// a failure of the line that ended it (failed, with what it threw).
template <class Step, size_t Run>
class ImportAnalysisQueue
{
public:
    size_t size() const { return m_steps.size(); }
    // The records at the front that may be taken.
    size_t ready() const { return m_ready; }
    // Whether a record waits for a thread to take up its analysis.
    bool toAnalyse() const { return firstToAnalyse() < m_steps.size(); }

    // Queues a record (pending: its hand waits for its analysis); true when
    // it may be taken at once.
    bool push(std::unique_ptr<Step> step, bool pending)
    {
        step->analysis = pending ? ImportAnalysis::toAnalyse : ImportAnalysis::analysed;
        m_steps.push_back(std::move(step));
        if (pending || m_ready + 1 != m_steps.size())
            return false;
        ++m_ready;
        return true;
    }

    // The first record, which must be ready.
    std::unique_ptr<Step> take()
    {
        std::unique_ptr<Step> step = std::move(m_steps.front());
        m_steps.pop_front();
        --m_ready;
        return step;
    }

    // Every record, ready or not, once no thread analyses any.
    std::deque<std::unique_ptr<Step>> takeAll()
    {
        std::deque<std::unique_ptr<Step>> all;
        all.swap(m_steps);
        m_ready = 0;
        return all;
    }

    // Analyses the next run of records that no thread has taken up, letting
    // go of the lock meanwhile, and tells readied when records became ready;
    // false when there was none.
    bool analyseRun(std::unique_lock<std::mutex>& lock, std::condition_variable& readied)
    {
        Step* run[Run];
        size_t count = 0;
        for (size_t at = firstToAnalyse(); at < m_steps.size() && count < Run; ++at) {
            Step* step = m_steps[at].get();
            if (step->analysis != ImportAnalysis::toAnalyse)
                continue;
            step->analysis = ImportAnalysis::analysing;
            run[count++] = step;
        }
        if (count == 0)
            return false;
        lock.unlock();
        for (size_t i = 0; i < count; ++i) {
            Step& step = *run[i];
            try {
                HandHistoryDatabase::analyseHand(step.hand->hand);
            } catch (const std::exception& e) {
                step.hand.reset();
                step.failed = true;
                step.text = wxString::FromUTF8(e.what());
            } catch (...) {
                step.hand.reset();
                step.failed = true;
            }
            if (m_told && step.hand)
                m_told(step);
        }
        lock.lock();
        for (size_t i = 0; i < count; ++i)
            run[i]->analysis = ImportAnalysis::analysed;
        const size_t before = m_ready;
        while (m_ready < m_steps.size() && m_steps[m_ready]->analysis == ImportAnalysis::analysed)
            ++m_ready;
        if (m_ready > before)
            readied.notify_all();
        return true;
    }

    // Told, on the thread that analysed it, of each record whose hand was
    // analysed (tests).
    void tellAnalysed(std::function<void(const Step&)> told) { m_told = std::move(told); }

    // An analyst's loop: waits on pushed for records to analyse and
    // analyses them, until stopping() (asked with the lock held).
    template <class Stopping>
    void analyseUntil(std::mutex& mutex, std::condition_variable& pushed, std::condition_variable& readied,
                      const Stopping& stopping)
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            pushed.wait(lock, [&] { return stopping() || toAnalyse(); });
            if (stopping())
                return;
            analyseRun(lock, readied);
        }
    }

private:
    // The first record that waits for a thread to take up its analysis,
    // m_steps.size() when none does.
    size_t firstToAnalyse() const
    {
        size_t at = m_ready;
        while (at < m_steps.size() && m_steps[at]->analysis != ImportAnalysis::toAnalyse)
            ++at;
        return at;
    }

    std::deque<std::unique_ptr<Step>> m_steps;
    size_t m_ready = 0;
    std::function<void(const Step&)> m_told;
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
    ImportAnalysis analysis = ImportAnalysis::toAnalyse;
    // The parse-ahead's own: the thread that made the record (0 the worker,
    // k the k-th parser thread), which frees it.
    int maker = 0;
};

class ImportParseAhead
{
public:
    // Files and records the worker may be ahead of the import thread (a
    // file counts until the import thread is done with it: with its hands
    // written, when the writer writes across files). The records are more
    // than a batch's hands, so that the worker goes on parsing while the
    // import thread builds and sends a batch; a record holds a whole hand.
    // While the hands are written (not found stored), the writer is the
    // bound and fewer records wait, so that a million hands stay under
    // 64 MB; while they are found stored the import thread waits for the
    // parser and takes all it is given.
    static const int kFilesAhead = 16;
    static const int kStepsAhead = 256;
    static const int kStepsAheadWritten = 192;
    // The records the analyst takes at a time, and those the import thread
    // takes and gives back at a time: on a busy machine each wake-up of
    // another thread may cost the waker its processor, so they are few.
    // (The import thread taking 64 at a time kept 1.5 MB more alive: a
    // million hands came within 1 MB of 64 MB.)
    static const int kAnalyseRun = 32;
    static const int kHandOver = 32;
    // The parser threads, the files not yet read to their end that the
    // worker keeps open ahead of the one whose records are passed on, and
    // the records the files read apart hold before their turn, all
    // together. Files are read apart only while the hands are found stored,
    // when the analyst has nothing to do (the analysis is left) and the
    // import thread mostly waits for records: three parser threads and the
    // worker keep four processors parsing. Within the held records a file
    // goes on as far as it can, and a file read to its end before its turn
    // no longer counts among the open ones (at most kFilesAhead are open),
    // so that the parser threads are not left idle behind a long file. A
    // file is read by one thread: while a long one passes its records on,
    // the others can only read ahead as far as the held records reach, so
    // they are enough to cover much of the next long file (a day's file of
    // a table holds thousands of hands); fewer left the files of thousands
    // of hands read one after the other.
    static const int kParsers = 3;
    static const int kOpenAhead = 4;
    static const int kHeldSteps = 3072;

    // parsers: how many parser threads read files apart (-1: as many as the
    // machine has processors to spare for, up to kParsers; 0: the worker
    // reads every file itself).
    explicit ImportParseAhead(const Array<wxString>& files, int parsers = -1);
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
    // A file opened by the worker, waiting for its turn to pass its records
    // on: read by a parser thread meanwhile, or by the worker in its turn.
    struct OpenFile
    {
        wxString path;
        // Its fileOpened record (allDone or fatal for the run's last).
        std::unique_ptr<ImportParsedStep> opened;
        SmartPointer<HandHistory> parser;
        SmartPointer<HandHistoryFeeder> feeder;
        // It has lines to read; they are read apart, by a parser thread
        // with a model of the file's own; that thread took the file up;
        // its turn came and its records go straight to the import thread.
        bool lines = false;
        bool apart = false;
        bool begun = false;
        bool live = false;
        // Its reading apart came to its end before its turn: its last
        // record is among steps.
        bool readAhead = false;
        // The records read apart before its turn came, and the model that
        // read them.
        std::deque<std::unique_ptr<ImportParsedStep>> steps;
        std::unique_ptr<HandHistoryDatabase> model;

        // With the file lock held: its turn came, so it is no longer read
        // again in its turn. The turn begins when its opening record is
        // taken to be passed on, before it goes live: a file whose reading
        // apart ended then would be read in its turn without that record.
        bool turnCame() const { return live || !opened; }
    };

    void run();
    // With the file lock held: the records the files read apart hold
    // before their turn, and whether the worker may open one more file.
    size_t heldSteps() const;
    bool roomToOpen() const;
    // The worker reads the files whose turn came that are not read apart,
    // until there is room to open one more (or, toTheEnd, until every file
    // is passed on); false when told to stop.
    bool readInTurn(bool toTheEnd);
    std::unique_ptr<ImportParsedStep> openRecord(const wxString& path, SmartPointer<HandHistory>& parser,
                                                 SmartPointer<HandHistoryFeeder>& feeder);
    void openFile(const wxString& path);
    void addFile(const std::shared_ptr<OpenFile>& file);
    // The turn goes on (finished: the first file's records are all passed
    // on): the next files' records are passed on, as far as they are read,
    // on the calling thread (whose records maker frees).
    void passTurn(bool finished, int maker);
    // A parser thread's loop: the files to read apart, each in its turn.
    void parseApart(int maker);
    void readApart(const std::shared_ptr<OpenFile>& file, const SmartPointer<HandHistory>& parser,
                   SmartPointer<HandHistoryFeeder>& feeder, HandHistoryDatabase& model, int maker,
                   std::vector<ImportManual::said>& said, std::vector<std::unique_ptr<ImportParsedStep>>& freeing);
    // Reads an opened file's lines into records, each handed to emit (false:
    // stop); false when it stopped before the file's end.
    bool parseLines(HandHistory& parser, SmartPointer<HandHistoryFeeder>& feeder, HandHistoryDatabase& hand,
                    ParserProblems& catcher, std::vector<ImportManual::said>& said, int maker,
                    const std::function<bool(std::unique_ptr<ImportParsedStep>)>& emit);
    // The analyst's loop: the hands of the records pushed, in their order.
    void analyse();
    // With the lock held: analyses the next run of records that no thread
    // has taken up, letting go of the lock meanwhile; false when there was
    // none. The analyst runs it, and so does a thread that would otherwise
    // wait for the analyst: the import thread when no record is ready, the
    // worker when the records waiting for analysis fill the window.
    bool analyseRun(std::unique_lock<std::mutex>& lock);
    // Waits for room; false when told to stop.
    bool push(std::unique_ptr<ImportParsedStep> step, bool opensFile, int maker);

    Array<wxString> m_files;
    std::thread m_thread;
    std::thread m_analyst;
    std::mutex m_mutex;
    std::condition_variable m_room;
    std::condition_variable m_ready;
    std::condition_variable m_pushed;
    // The records made and not yet taken; the analysed ones at the front
    // are those the import thread may take.
    ImportAnalysisQueue<ImportParsedStep, kAnalyseRun> m_steps;
    // Records given back, freed by the worker at its next push; the
    // worker's own list of those it frees.
    std::vector<std::vector<std::unique_ptr<ImportParsedStep>>> m_spent{1};
    std::vector<std::vector<std::unique_ptr<ImportParsedStep>>> m_freeing{1};
    // The import thread's own: records taken and not yet handed out, and
    // records done with and not yet given back.
    std::deque<std::unique_ptr<ImportParsedStep>> m_taken;
    std::vector<std::unique_ptr<ImportParsedStep>> m_given;
    int m_filesOpen = 0;
    bool m_waitingForFiles = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_leaveAnalysis{false};
    // The analyst runs: the hand models leave the analysis to it.
    bool m_analysing = false;

    int m_parsersWanted = -1;
    std::vector<std::thread> m_parsers;
    // The files opened and not yet passed on, in their order; whether some
    // thread passes on the first one's records.
    std::mutex m_fileMutex;
    std::condition_variable m_turnTaken;
    std::condition_variable m_fileToParse;
    std::condition_variable m_parsedRoom;
    std::deque<std::shared_ptr<OpenFile>> m_open;
    bool m_inTurn = false;

    // The hand model as the files passed on so far left it: the next file
    // in turn is read with it (the model keeps a tournament's state from
    // file to file), and read apart only while it carries nothing. The
    // worker's problem catcher.
    std::unique_ptr<HandHistoryDatabase> m_carried;
    ParserProblems m_catcher;
    // What the worker's parsers said since the last record.
    std::vector<ImportManual::said> m_said;
};
