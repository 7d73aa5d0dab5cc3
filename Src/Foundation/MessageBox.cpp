/*
 * Answers message-box requests by passing them through the same checks in order: log-only mode,
 * the stored opt-out, then whether a dialog can be shown. On the GUI thread the request goes
 * straight to the installed MessageBoxUi. A worker wraps it in a GuiThreadMessageBox, whose
 * execute() enters wxMessageBoxVL3 again on the GUI thread, while the worker polls a result on its
 * own stack. The UI pointer and the log-only flag are atomics, as different threads read them.
 */
#include "Foundation/MessageBox.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Foundation/Xml.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <atomic>

namespace {

std::atomic<MessageBoxUi*> g_ui{nullptr};
std::atomic<bool> g_logOnly{false};

bool loggedOnly(const wxString& message, const wxString& caption)
{
    if (!g_logOnly)
        return false;
    logMessage("Message", message + " (" + caption + ")");
    return true;
}

wxString describe(const wxString& caption, const wxString& message)
{
    return "\"" + caption + "\": " + message;
}

// A box handed from a worker thread to the GUI thread. The waiting worker's
// mutex and result outlive it: the worker does not return before the result
// is written, and the destructor writes the safe answer when the box is
// deleted without having run (the main window went away with the queue).
class GuiThreadMessageBox : public GuiThreadExecutor
{
public:
    GuiThreadMessageBox(const wxString& message, const wxString& caption, int style, wxWindow* parent,
                        bool allowOptOut, int optOutResult, wxMutex* mutex, int* result, int countdownSeconds,
                        const wxString& labelOK, const wxString& labelCancel, const wxString& labelYes,
                        const wxString& labelNo)
        : GuiThreadExecutor(false), m_message(message), m_caption(caption), m_style(style), m_parent(parent),
          m_allowOptOut(allowOptOut), m_optOutResult(optOutResult), m_mutex(mutex), m_result(result),
          m_countdownSeconds(countdownSeconds), m_labelOK(labelOK), m_labelCancel(labelCancel),
          m_labelYes(labelYes), m_labelNo(labelNo)
    {
    }

    ~GuiThreadMessageBox() override
    {
        // Once an answer is written the worker may have returned, taking its mutex and result with
        // it, so a second write here would reach a dead stack frame.
        if (!m_answered)
            answer(vlxSafeMessageBoxAnswer(m_style));
    }

    void ringBellFirst() { m_ringBell = true; }

    void execute() override
    {
        MessageBoxUi* ui = g_ui;
        if (m_ringBell && ui)
            ui->ringBell();
        // On the GUI thread this takes the direct branch and queues nothing. The log-only and
        // opt-out checks run again, so an opt-out stored while the box was waiting still counts.
        int value = wxMessageBoxVL3(m_message, m_caption, m_style, m_parent, m_allowOptOut, m_optOutResult,
                                    m_countdownSeconds, m_labelOK, m_labelCancel, m_labelYes, m_labelNo);
        answer(value);
    }

private:
    void answer(int value)
    {
        m_answered = true;
        // Null for an asynchronous box: nobody waits, and m_result is null too.
        if (!m_mutex)
            return;
        wxMutexLocker lock(*m_mutex);
        *m_result = value;
    }

    wxString m_message;
    wxString m_caption;
    int m_style;
    wxWindow* m_parent;
    bool m_allowOptOut;
    int m_optOutResult;
    wxMutex* m_mutex;
    int* m_result;
    int m_countdownSeconds;
    wxString m_labelOK;
    wxString m_labelCancel;
    wxString m_labelYes;
    wxString m_labelNo;
    bool m_answered = false;
    bool m_ringBell = false;
};

bool optedOut(bool allowOptOut, const wxString& message)
{
    // The opt-out is stored under a checksum of the message alone: the caption plays no part, and
    // a text with a changing number in it counts as a new message each time.
    return allowOptOut && ApplicationOptions::messageOptOut(message);
}

} // namespace

void vlxSetMessageBoxUi(MessageBoxUi* ui)
{
    g_ui = ui;
}

void vlxSetMessageBoxLogOnly(bool logOnly)
{
    g_logOnly = logOnly;
}

int vlxSafeMessageBoxAnswer(int style)
{
    // Yes/No is tested before Cancel, so wxYES | wxNO | wxCANCEL gives wxNO, while wxOK | wxCANCEL
    // gives wxCANCEL.
    bool yesNo = (style & (wxYES | wxNO)) != 0;
    bool cancel = (style & wxCANCEL) != 0;
    if (yesNo)
        return wxNO;
    if (cancel)
        return wxCANCEL;
    return wxOK;
}

int wxMessageBoxVL3(wxString message, wxString caption, int style, wxWindow* parent, bool allowOptOut,
                    int optOutResult, int countdownSeconds, const wxString& labelOK, const wxString& labelCancel,
                    const wxString& labelYes, const wxString& labelNo)
{
    // Comes before the opt-out check, so in log-only mode an opted-out message is still logged and
    // gets wxOK, not optOutResult.
    if (loggedOnly(message, caption))
        return wxOK;
    if (optedOut(allowOptOut, message))
        return optOutResult;

    // Read once, so that the null test and the call use the same pointer.
    MessageBoxUi* ui = g_ui;
    if (wxThread::IsMain()) {
        if (!ui) {
            int safe = vlxSafeMessageBoxAnswer(style);
            logMessage("MessageBox", "No window to show message " + describe(caption, message) +
                                         "; answered " + wxString::Format("%d", safe));
            return safe;
        }
        return ui->showDialog(message, caption, style, parent, allowOptOut, optOutResult, countdownSeconds,
                              labelOK, labelCancel, labelYes, labelNo);
    }

    // A worker thread: the GUI thread shows the box and the worker polls for
    // the answer.
    wxMutex mutex;
    // Means "no answer yet"; a box that answered -1 would keep the worker waiting.
    int result = -1;
    GuiThreadMessageBox* box = new GuiThreadMessageBox(message, caption, style, parent, allowOptOut, optOutResult,
                                                       &mutex, &result, countdownSeconds, labelOK, labelCancel,
                                                       labelYes, labelNo);
    if (!ui || !box->ready()) {
        delete box; // writes the safe answer
        logMessage("MessageBox", "No main window to show message " + describe(caption, message) +
                                     "; answered " + wxString::Format("%d", result));
        return result;
    }
    for (;;) {
        // Sleeps before taking the lock, so the GUI thread can get the mutex to write. The worker
        // may notice an answer about 100 ms late.
        wxMilliSleep(100);
        wxMutexLocker lock(mutex);
        if (result != -1)
            return result;
    }
}

void wxMessageBoxVL3Async(wxString message, wxString caption, int style, wxWindow* parent, bool allowOptOut,
                          bool ringBell)
{
    if (loggedOnly(message, caption))
        return;
    if (optedOut(allowOptOut, message))
        return;
    GuiThreadMessageBox* box = new GuiThreadMessageBox(message, caption, style, parent, allowOptOut, wxOK, nullptr,
                                                       nullptr, 0, "&OK", "&Cancel", "&Yes", "&No");
    // Must precede ready(), after which the box belongs to the GUI thread.
    if (ringBell)
        box->ringBellFirst();
    if (!g_ui.load() || !box->ready()) {
        delete box;
        logMessage("MessageBox", "No main window to show message " + describe(caption, message));
    }
}

void wxAbortVL3()
{
    MessageBoxUi* ui = g_ui;
    if (ui && ui->hasMainWindow())
        ui->abortMainWindow();
    wxExit();
}

void wxBringToTop(wxWindow* window)
{
    MessageBoxUi* ui = g_ui;
    if (ui && window)
        ui->bringToTop(window);
}

wxString vlxMessageEscape(const wxString& text)
{
    // The page is HTML: apostrophes are escaped too, beside what attributes need.
    wxString out = Xml::encodeAttribute(text);
    // Runs after the encoding, which would otherwise turn the "&" of "&#39;" into "&amp;": "it's"
    // becomes "it&#39;s".
    out.Replace("'", "&#39;");
    return out;
}
