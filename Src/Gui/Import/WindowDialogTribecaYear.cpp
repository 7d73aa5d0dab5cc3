#include "Gui/Import/WindowDialogTribecaYear.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/WindowMain.h"
#include "Import/ImportManual.h"
#include "Sites/Tribeca/TribecaYear.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/utils.h>

namespace {

const int kClosed = wxID_CANCEL; // 5101

// The dialog handed from the import's thread to the GUI thread. The waiting
// thread's mutex and result outlive it: display() does not return before the
// result is written, and the destructor writes "closed" when the task is
// deleted without having run (withdrawn, or dropped with the queue).
class GuiThreadGenDlg : public GuiThreadExecutor
{
public:
    GuiThreadGenDlg(wxMutex* mutex, int* result, std::shared_ptr<std::atomic<bool>> close)
        : GuiThreadExecutor(false), m_mutex(mutex), m_result(result), m_close(std::move(close))
    {
    }
    ~GuiThreadGenDlg() override
    {
        if (!m_answered)
            answer(kClosed);
    }

    void execute() override
    {
        WindowDialogTribecaYear dialog(WindowMain::get());
        dialog.closeWhen(m_close);
        answer(dialog.ShowModal());
    }

private:
    void answer(int code)
    {
        m_answered = true;
        if (!m_mutex)
            return;
        wxMutexLocker lock(*m_mutex);
        *m_result = code;
    }

    wxMutex* m_mutex;
    int* m_result;
    std::shared_ptr<std::atomic<bool>> m_close;
    bool m_answered = false;
};

class DialogAsker : public TribecaYearAsker
{
public:
    int display() override { return WindowDialogTribecaYear::display(); }
};

} // namespace

wxBEGIN_EVENT_TABLE(WindowDialogTribecaYear, WindowDialog)
    EVT_BUTTON(WindowDialogTribecaYear::ID_OK, WindowDialogTribecaYear::btnOK)
wxEND_EVENT_TABLE()

WindowDialogTribecaYear::WindowDialogTribecaYear(wxWindow* parent)
    : WindowDialog(parent, "Select Year", false, true, false, true, false, false)
{
    SetSize(390, 185);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "Tribeca hand histories do not store the year. Please instruct us on how to\n"
                                "process the year for the hands in this import session.",
                                wxDefaultPosition, wxSize(-1, 50)),
               0, wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Select year for this file"), 0, wxALL, 1);
    m_year = new wxComboBox(this, wxID_ANY, wxEmptyString);
    for (int year = 2002; year <= 2010; ++year)
        m_year->Append(wxString::Format("%d", year));
    m_year->SetValue("2010");
    row->Add(m_year, 0, wxALL, 1);
    sizer->Add(row, 0, wxALL, 5);
    m_fileDate = new wxCheckBox(this, wxID_ANY, "Use the file date year instead of year selector.");
    sizer->Add(m_fileDate, 0, wxALL, 5);
    sizer->Add(10, 10, 0);
    sizer->Add(new wxButton(this, ID_OK, "OK"), 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    SetSizer(sizer);
    // At least as large as its texts need: the note lost its line breaks in
    // 390 pixels.
    growToBestSize();
    Centre(wxBOTH);
    Show();
    Raise();
}

void WindowDialogTribecaYear::closeWhen(std::shared_ptr<std::atomic<bool>> flag)
{
    m_closeFlag = std::move(flag);
    m_closeTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &WindowDialogTribecaYear::onCloseTimer, this, m_closeTimer.GetId());
    m_closeTimer.Start(100);
}

void WindowDialogTribecaYear::onCloseTimer(wxTimerEvent&)
{
    if (!m_closeFlag || !m_closeFlag->load() || !IsModal())
        return;
    m_closeTimer.Stop();
    logMessage("TribecaHandHistory", "The import was stopped: the year dialog is closed");
    endModalWhenOnTop(kClosed);
}

void WindowDialogTribecaYear::btnOK(wxCommandEvent&)
{
    Options::setBoolean("Site.Tribeca", "UseFileYear", m_fileDate->GetValue());
    Options::setString("Site.Tribeca", "Year", m_year->GetValue());
    if (IsModal())
        EndModal(ID_OK);
    else
        Close(true);
}

int WindowDialogTribecaYear::display()
{
    if (wxThread::IsMain()) {
        // Nothing to wait for: the GUI thread shows it itself.
        WindowDialogTribecaYear dialog(WindowMain::get());
        return dialog.ShowModal();
    }
    wxMutex mutex(wxMUTEX_RECURSIVE);
    int result = -1;
    auto close = std::make_shared<std::atomic<bool>>(false);
    GuiThreadGenDlg* task = new GuiThreadGenDlg(&mutex, &result, close);
    if (!task->ready()) {
        delete task; // writes "closed"
        logMessage("TribecaHandHistory", "No main window to ask for the year of Tribeca hand histories; the stored "
                                         "year settings apply");
        return kClosed;
    }
    bool withdrawn = false;
    for (;;) {
        wxMilliSleep(100);
        {
            wxMutexLocker lock(mutex);
            if (result != -1)
                return result;
            // Not answered: the task still exists, queued or showing. A
            // stopped import withdraws it while it is still queued (its
            // destructor answers "closed"); a shown dialog closes itself.
            if (!withdrawn && ImportManual::inst()->isStopRequested()) {
                withdrawn = true;
                GuiThreadExecutor::remove(task);
                *close = true;
            }
        }
    }
}

void vlInstallTribecaYearDialog()
{
    static DialogAsker asker;
    setTribecaYearAsker(&asker);
}
