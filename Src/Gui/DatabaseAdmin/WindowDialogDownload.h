// The modal "Downloading..." dialog: fetches a list of URLs into a list of
// files one after the other, each on its own worker thread, and shows which
// file is fetched, how much of it has come, the rate and the running time.
// At the end it names the files that failed. Nothing that it fetches is run
// or opened here.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/HttpDownload.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/thread.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <memory>

class wxGauge;
class wxStaticText;

class WindowDialogDownload : public WindowDialog
{
public:
    enum { ID_CANCEL = 10622 };

    // One file, on its own joinable thread.
    class Worker : public wxThread
    {
    public:
        Worker(WindowDialogDownload* owner, const wxString& url, const wxString& file);
        ExitCode Entry() override;
        void stop() { m_download.stop(); }
        void getInfo(int64_t& total, int64_t& received) const { m_download.getInfo(total, received); }
        bool finished() const { return m_finished; }

        WindowDialogDownload* m_owner;
        // Read only once the thread has ended.
        wxString m_error;

    private:
        HttpDownload m_download;
        std::atomic<bool> m_finished{false};
    };

    WindowDialogDownload(wxWindow* parent, const Array<wxString>& urls, const Array<wxString>& files,
                         bool closeWhenDone);
    ~WindowDialogDownload() override;

    void btnCancel(wxCommandEvent& event) override;
    bool canClose(wxString& message, wxString& caption) override;
    void tmrRefresh(wxTimerEvent& event);

    wxString messageText() const;
    wxString buttonLabel() const;
    bool running() const { return m_timer.IsRunning(); }
    const wxString& errors() const { return m_errors; }

private:
    void finish(long long elapsed);

    Array<wxString> m_urls;
    Array<wxString> m_files;
    bool m_closeWhenDone;
    int m_index = -1;
    std::unique_ptr<Worker> m_worker;
    bool m_workerStarted = false;
    std::chrono::steady_clock::time_point m_start;
    bool m_cancel = false;
    int64_t m_finishedBytes = 0;
    wxString m_errors;
    wxStaticText* m_message = nullptr;
    wxGauge* m_gauge = nullptr;
    wxTimer m_timer;
};
