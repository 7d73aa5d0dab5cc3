#include "Gui/DatabaseAdmin/WindowDialogDownload.h"

#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/ThreadPool.h"
#include "Gui/DatabaseAdmin/AdminMessages.h"
#include "Gui/Shell/WindowDialogMessage.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

// ---------------------------------------------------------------------------
// The worker
// ---------------------------------------------------------------------------

WindowDialogDownload::Worker::Worker(WindowDialogDownload* owner, const wxString& url, const wxString& file)
    : wxThread(wxTHREAD_JOINABLE), m_owner(owner), m_download(url, file)
{
}

wxThread::ExitCode WindowDialogDownload::Worker::Entry()
{
    wxThreadInitialize("WindowDialogDownload::Worker");
    if (!m_download.run(m_error) && !m_download.stopped())
        wxMessageBoxVL3("An error occurred in the internal thread.\n\nException: " +
                            WindowDialogMessage::escape(m_error == "Unknown exception occurred." ? "Unknown" : m_error),
                        "Fatal Error", wxOK | wxICON_ERROR, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    m_finished = true;
    return 0;
}

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

WindowDialogDownload::WindowDialogDownload(wxWindow* parent, const Array<wxString>& urls,
                                           const Array<wxString>& files, bool closeWhenDone)
    : WindowDialog(parent, "Downloading...", true, false, false, true, false, false), m_urls(urls.copy()),
      m_files(files.copy()), m_closeWhenDone(closeWhenDone), m_start(std::chrono::steady_clock::now())
{
    m_message = new wxStaticText(this, wxID_ANY, "Initializing...");
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    wxButton* cancel = new wxButton(this, ID_CANCEL, "&Cancel");
    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(m_message, 1, wxEXPAND | wxALL, 10);
    main->Add(m_gauge, 0, wxEXPAND | wxALL, 10);
    main->Add(cancel, 0, wxALIGN_CENTER | wxBOTTOM, 10);
    SetSizer(main);
    SetSize(600, 150);
    Centre(wxBOTH);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { btnCancel(e); }, ID_CANCEL);
    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &WindowDialogDownload::tmrRefresh, this);
    m_timer.Start(500);
}

WindowDialogDownload::~WindowDialogDownload()
{
    m_timer.Stop();
    if (m_worker && m_workerStarted) {
        m_worker->stop();
        m_worker->Wait();
    }
}

wxString WindowDialogDownload::messageText() const
{
    return m_message->GetLabel();
}

wxString WindowDialogDownload::buttonLabel() const
{
    return FindWindow(ID_CANCEL)->GetLabel();
}

void WindowDialogDownload::tmrRefresh(wxTimerEvent&)
{
    const long long elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
    m_gauge->Pulse();
    if (!m_worker) {
        ++m_index;
        if (m_index >= m_urls.getSize() || m_cancel) {
            finish(elapsed);
            return;
        }
        const wxString file = m_index < m_files.getSize() ? m_files.access(m_index) : wxString();
        m_worker = std::make_unique<Worker>(this, m_urls.access(m_index), file);
        m_workerStarted = !file.empty() && m_worker->Create() == wxTHREAD_NO_ERROR && m_worker->Run() == wxTHREAD_NO_ERROR;
        if (!m_workerStarted) {
            const wxString error = file.empty() ? "No file to save " + m_urls.access(m_index) + " in."
                                                : "The download of " + m_urls.access(m_index) +
                                                      " did not start: no worker thread could be created.";
            logMessage("WindowDialogDownload (Error)", error);
            m_errors += error + "\n";
            m_worker.reset();
            return;
        }
    }
    if (m_cancel)
        m_worker->stop();
    int64_t total = 0, received = 0;
    m_worker->getInfo(total, received);
    m_message->SetLabel(wxString::Format("Downloading file %d of %d... ", m_index + 1, m_urls.getSize()) +
                        DownloadText::progress(total, received, elapsed) + " (running " +
                        wxFormatRunningTime(elapsed) + ")");
    if (m_worker->finished()) {
        m_worker->Wait();
        if (!m_worker->m_error.empty())
            m_errors += m_worker->m_error + "\n";
        m_worker->getInfo(total, received);
        m_finishedBytes += received;
        m_worker.reset();
    }
}

void WindowDialogDownload::finish(long long elapsed)
{
    m_timer.Stop();
    m_gauge->SetRange(100);
    m_gauge->SetValue(100);
    wxString summary = wxString(m_cancel ? "Download canceled" : "Download complete") + ", ran for " +
                       wxFormatRunningTime(elapsed);
    const wxString speed = DownloadText::rate(m_finishedBytes, elapsed);
    if (!speed.empty())
        summary += " - Overall Speed: " + speed;
    m_message->SetLabel(summary);
    FindWindow(ID_CANCEL)->SetLabel("Close");
    wxBell();
    if (!m_errors.empty())
        AdminMessages::show("There were errors during the download process:\n\n" +
                                WindowDialogMessage::escape(m_errors),
                            "Errors During Download", wxOK | wxICON_ERROR, this);
    if (m_closeWhenDone)
        endModalWhenOnTop(m_cancel ? wxID_CANCEL : wxID_OK);
}

void WindowDialogDownload::btnCancel(wxCommandEvent& event)
{
    if (!m_timer.IsRunning()) {
        WindowDialog::btnCancel(event);
        return;
    }
    if (m_cancel)
        return;
    if (AdminMessages::show("Are you sure you want to cancel the download?", "Confirm Cancel",
                            wxYES_NO | wxICON_QUESTION, this) == wxYES)
        m_cancel = true;
}

bool WindowDialogDownload::canClose(wxString&, wxString&)
{
    if (!m_timer.IsRunning())
        return true;
    wxCommandEvent event;
    btnCancel(event);
    return false;
}
