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
#include "Import/ParserProblems.h"

#include <wx/datetime.h>
#include <wx/string.h>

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
        // Declared last, released first: the writer, the hand model, the
        // parser, and last the feeder, which then finishes its file.
        SmartPointer<ImportWriter> import;
        // The writer's hands in doubt already named in a message.
        int doubtReported = 0;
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
    void processRound(int& imported, int& errors, int& duplicates, int boundMs);
    void end();
    void setupWizardStop();
    bool isRunning() const { return m_running; }

    void addMessage(wxString text, status_type_e type);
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

protected:
    int m_feederIndex = 0;
    Array<feeder_info> m_feeders;
    Array<detect_info> m_detectQueue;
    Array<wxString> m_messages;
    wxString m_playedDatabase;
    wxString m_observedDatabase;
    bool m_running = false;

private:
    void takeNewFeeders();
    void feed(feeder_info& info, int& imported, int& errors, int& duplicates);
    // The message of a parse error or warning of the current hand.
    static wxString handProblem(const wxString& site, const wxString& kind, const wxString& text,
                                const wxString& handNo);
    void updateDetectQueue(feeder_info& info);
    // Names the hands the writer has in doubt since the last message (a
    // connection lost while their COMMIT was unanswered).
    void reportHandsInDoubt(feeder_info& info);
};
