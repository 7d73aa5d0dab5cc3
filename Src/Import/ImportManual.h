// The manual import: the user picks files, a folder or e-mail messages, and
// one worker thread
// (ImportManual::ImportManualFeeder) reads them, lets every site say whether
// a file is its hand-history format, feeds the chosen site's parser and
// writes the hands into the active database in batches. The Import window
// polls the controller for counters, progress, time estimates and status
// messages; every message taken from the queue is also written to the daily
// ManualImport log. Only one manual import runs at a time.
#pragma once

#include "Foundation/Array.h"
#include "Import/ImportServices.h"
#include "Import/Mail.h"
#include "Import/MailBox.h"
#include "Import/RemainingTime.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class HandHistoryDatabase;

class ImportManual
{
public:
    enum status_type_e
    {
        status_info = 0,
        status_error = 1,
        status_warning = 2,
        status_log = 3
    };

    // One tournament to detect after the run.
    struct detect_info
    {
        wxString site;
        int siteId = 0;
        wxString tourneyNo;
        wxString game;
        wxString fileName;
        // The type is detected again whatever the overwrite option says
        // (ImportWriter::tourney_info::retype).
        bool retype = false;
        // One tournament: its site, number and game (in any case).
        bool operator==(const detect_info& o) const
        {
            return siteId == o.siteId && tourneyNo == o.tourneyNo && game.IsSameAs(o.game, false);
        }
    };

    class ImportManualFeeder : public wxThread
    {
    public:
        explicit ImportManualFeeder(ImportManual* owner);
        ~ImportManualFeeder() override;

        void stopProcess(bool interrupted);
        void addTourneyToDetectQueue(const detect_info& info);
        // Before the detections of the run's end: the queued tournaments
        // get their stored mark, and those an earlier run left marked (its
        // detection cut off) join the queue.
        void markDetectQueue();
        void drainDetectQueue();
        void processDetect(const detect_info& info);

        // The database the run imports into, claimed from the run's start
        // to the end of this thread (DatabaseVariables::claim).
        wxString m_database;
        // Set as the thread's last step: from then on it touches nothing
        // but its own exit, and may be joined (ImportManual::reapThread).
        std::atomic<bool> m_ended{false};

    protected:
        ExitCode Entry() override;

    private:
        class RunState;
        friend class RunState;

        ImportManual* m_manual;
        SmartPointer<HandHistory> m_parser;
        SmartPointer<HandHistoryFeeder> m_feeder;
        Array<detect_info> m_detectQueue;
    };

    static ImportManual* inst();

    int Confirm();
    int startImportingFiles(Array<wxString> files, bool confirm);
    int startImportingDirectory(wxString folder, bool recursive, bool confirm);
    // Imports the chosen messages of a connected mailbox, one section at a
    // time through a temporary file; with deleteAfterImport a message is
    // removed from the server when it held at least one hand and every hand
    // was stored (or had been stored before); the others stay, each with a
    // line saying why.
    int startImportingEmails(SmartPointer<MailBox> box, Array<int> messageIndexes, bool deleteAfterImport);
    // Joins hand-history lines that a mail transport wrapped in a whole
    // message's text (measured from its Subject line on); true when it did.
    static bool RepairSplitEmail(wxString& text);
    // The same repair on the body of the one kind of part it is meant for: a
    // plain-text part (or one without a type) sent without a transfer
    // encoding. Encoded parts are never touched. True when lines were joined.
    static bool RepairSplitEmail(Section& part);
    // The first registered site (in their start-up order, the generic site
    // last) whose parser says it reads the file that begins with head (its
    // first bytes); parser receives that parser. Null when no site does.
    // With tried, only the sites whose place in that order it marks are asked.
    // With readers (a place per site), a site's reader is the one in its
    // place, made there when the place is empty: the heads of one file are
    // then asked of one reader per site instead of a new one for each.
    static ImportSite* siteReading(const wxString& path, const std::string& head, SmartPointer<HandHistory>& parser,
                                   const std::vector<bool>* tried = nullptr,
                                   std::vector<SmartPointer<HandHistory>>* readers = nullptr);
    // Converts a database of the previous generation: its stored hands are
    // imported again, its tournament summaries and player aliases carried
    // over. Only the type "postgres" is converted. No confirmation.
    void startConvertingVl2(wxString database, wxString type);
    void pauseImport();
    void resumeImport();
    void stopImport();

    bool isRunning();
    bool isImporting();
    bool isPaused();
    // Whether the run was asked to stop (stopImport) since it began.
    bool isStopRequested();
    // When the current (or last) run began, in seconds, moved on by its
    // pauses; 0 before the first run.
    int64_t getStartTime();
    int getFileCount();
    int getFileCurrent();
    int getCurrentHands();
    int getErrorCount();
    int getDuplicateCount();
    // Hands, summaries and files found but not stored for a reason that is
    // no error: cancelled hands, games that are not stored, files of another
    // format.
    int getNotStoredCount();
    int getPercentComplete();
    int getRunTime();
    int getTimeRemaining();
    double getAverageHandTime();

    void addMessage(wxString text, status_type_e kind);
    // While set, the messages said on the calling thread are appended to
    // into instead of queued (null queues them again): a worker parsing
    // ahead keeps its parsers' messages for the import thread to say in
    // their place.
    struct said
    {
        wxString text;
        status_type_e kind = status_info;
    };
    // Returns where they went before.
    static std::vector<said>* recordMessagesOfThisThread(std::vector<said>* into);
    void getNextStatusMessages(Array<wxString>& texts, Array<status_type_e>& kinds);
    static wxString getLogFileName();

    // Skip mode (the setup wizard's "archive existing hand histories"):
    // while set, each file is read through its parser without storing any
    // hand, and is then moved away like an imported file. Read by the
    // import thread when it opens a file.
    std::atomic<bool> m_bSkipImport{false};

    // Tests: makes the next worker thread fail to start.
    static void failNextThreadForTests();
    // Tests: the next run takes clockMs for the program clock's reading at
    // its start, as a run begun in the clock's first millisecond reads 0;
    // -1 takes the clock again.
    static void startNextRunAtForTests(int64_t clockMs);
    // Tests: forgets the last run (its figures, and a stop asked after it
    // ended), as before the first run. False, changing nothing, while a run
    // is under way.
    bool resetForTests();

private:
    friend class ImportManualFeeder;
    ImportManual() {}
    // OK, or the answer of the confirmation box when one is asked.
    int askToStart(bool confirm);
    // Throws while a run is under way; m_mutex is held.
    void refuseWhileImporting();
    // Starts the run whose work list is set; m_mutex is held.
    void beginRun();
    // The figures, times and requests of the last run back to those before
    // any run; m_mutex is held.
    void forgetLastRun();
    // The start of a run of files; folders that could not be listed are
    // reported as its first errors.
    int startFiles(const Array<wxString>& files, const Array<wxString>& unreadableFolders);
    // Joins and deletes the run's thread once it has ended, waiting at most
    // waitMs for that end; true when no thread of a run is left. The thread
    // is joinable so that its end is ordered: whoever sees no thread here
    // (the window's status poll, a program ending) knows that nothing of
    // the run runs any more, its thread's own exit included.
    bool reapThread(int waitMs);
    // A field's value read under the mutex.
    template <class T> T read(const T& field)
    {
        wxMutexLocker lock(m_mutex);
        return field;
    }

    std::atomic<ImportManualFeeder*> m_thread{nullptr};
    // Guards the taking of the run's thread to be joined (reapThread);
    // m_reaping is set while one caller joins it.
    std::mutex m_reapMutex;
    bool m_reaping = false;
    wxMutex m_mutex{wxMUTEX_RECURSIVE};
    bool m_importing = false;
    bool m_paused = false;
    bool m_stopRequested = false;
    Array<wxString> m_files;
    // Folders of the run's folder that could not be read ("path (reason)").
    Array<wxString> m_unreadableFolders;
    int m_fileCurrent = 0;
    int m_hands = 0;
    int m_fileHands = 0;
    int m_errors = 0;
    int m_fileErrors = 0;
    int m_duplicates = 0;
    int m_fileDuplicates = 0;
    int m_notStored = 0;
    int m_fileNotStored = 0;
    int64_t m_startTime = 0;
    int64_t m_endTime = 0;
    RemainingTime m_remaining;
    int64_t m_pauseStart = 0;
    int64_t m_totalWork = 0;
    int64_t m_doneWork = 0;
    Array<wxString> m_messages;
    // The e-mail run: the mailbox, the message being imported, its sections
    // taken so far, the message indexes still to import (head first).
    SmartPointer<MailBox> m_mailBox;
    Mail m_mail;
    int m_sectionIndex = 0;
    Array<int> m_messageIndexes;
    bool m_deleteMessages = false;
    // The e-mail run's closing counts: the messages downloaded, the
    // attachments a site read, and (deletion on) the messages kept on the
    // server because a hand was not stored, a part could not be read, or no
    // hand was found.
    bool m_emailRun = false;
    int m_emailMessages = 0;
    int m_emailAttachments = 0;
    int m_emailKept[3] = {0, 0, 0};
    // The conversion run: the old database's name (empty for any other run)
    // and its type.
    wxString m_sourceDatabase;
    wxString m_sourceType;
};
