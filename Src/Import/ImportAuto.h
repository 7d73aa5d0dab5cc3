// The controller of auto-import: one worker thread that starts and stops the
// sites' auto-importers and gives each running importer in turn a round over
// its files (pausing after the last one until a watched folder changes), a
// queue of status messages for the Import window and the totals of the run. The Import window starts and stops it and polls it on a timer;
// parsers ask it whether auto-import runs and which file they read.
#pragma once

#include "Foundation/Array.h"
// Complete here: every file that builds or ends an ImportAuto deletes its
// importers through site_info.
#include "Import/AutoImporter.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>

class HandHistory;

class ImportAuto
{
public:
    struct site_info
    {
        wxString site;
        SmartPointer<AutoImporter> importer;
    };

    enum status_type_e
    {
        status_info = 0,
        status_error = 1
    };

    class ImportAutoWorker : public wxThread
    {
    public:
        explicit ImportAutoWorker(ImportAuto* owner);

        ImportAuto* m_owner;
        int m_phase = 0;
        int m_siteIndex = 0;
        // A round of this pass ended with files still to feed (at its
        // bound, or a file stopped early): the next pass follows without
        // the pause.
        bool m_roundCut = false;
        std::atomic<bool> m_run{true};

    protected:
        ExitCode Entry() override;

    private:
        bool processImporterStart();
        bool processImporterStop();
        bool processImporterActive();
        void shutdown();
    };

    static ImportAuto* inst();
    ~ImportAuto();

    void startImporting();
    void startImporting(const wxString& site);
    void stopImporting(const wxString& site);
    // Stops the worker and waits for it. On the GUI thread the wait keeps
    // the timers running, so a box the worker asks meanwhile can be answered.
    void stopImport();

    bool isImporting();
    bool isImporting(const wxString& site);
    bool isRunning();
    bool isStopping();
    int sitesImporting();
    void getInfo(int& imported, int& errors, int& duplicates);

    void addMessage(const wxString& text, status_type_e type);
    // Several messages at once, in order, without the pause that follows a
    // message alone: the outcomes of hands written together, told while
    // the next ones are read (on a busy machine each pause costs the
    // worker its processor for a time slice).
    void addMessages(const Array<wxString>& texts, const Array<status_type_e>& types);
    void getNextStatusMessages(Array<wxString>& texts, Array<status_type_e>& types);
    wxString getFeederFileName(HandHistory* parser);

    // Tests: makes the next worker thread fail to start.
    static void failNextWorkerForTests();

private:
    ImportAuto() {}
    void createWorker();
    void reapEndedWorker();
    // Ends a site's importer, its last hands counted with the run's.
    void endImporter(AutoImporter& importer);
    // Waits for the worker to end; with pump, lets the GUI thread's timers
    // and queued work run meanwhile.
    void waitForWorker(bool pump);

    ImportAutoWorker* m_worker = nullptr;
    wxCriticalSection m_lock;
    wxCriticalSection m_messageLock;
    Array<site_info> m_sites;
    Array<wxString> m_sitesToStart;
    Array<wxString> m_sitesToStop;
    std::atomic<bool> m_active{false};
    int m_imported = 0;
    int m_errors = 0;
    int m_duplicates = 0;
    Array<wxString> m_messages;
    // Set by stopImport: the importers end their feeding at the next step.
    std::atomic<bool> m_stopRequested{false};
    // Set by the worker as the last thing it does.
    std::atomic<bool> m_workerDone{false};
};
