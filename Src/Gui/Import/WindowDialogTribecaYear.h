// The question a Tribeca import asks once per run: which year the hands of
// its files belong to (a year to choose, or the year of each file's date).
// OK stores the choice in "Site.Tribeca" ("Year", "UseFileYear"); the close
// box stores nothing.
#pragma once

#include "Gui/Shell/WindowBase.h"

#include <wx/timer.h>

#include <atomic>
#include <memory>

class wxCheckBox;
class wxComboBox;

class WindowDialogTribecaYear : public WindowDialog
{
public:
    enum
    {
        ID_OK = 4
    };

    // Builds the dialog and shows it (not yet modal).
    explicit WindowDialogTribecaYear(wxWindow* parent);

    // Asks from the import's thread: the dialog runs on the GUI thread
    // through the main window's task queue while this waits. 4 for OK;
    // 5101 when it was closed, when there is no main window to show it (at
    // once, logged) or when the import is stopped, before or while it is
    // shown (a shown dialog then closes by itself).
    static int display();

    // While shown modally, the dialog closes as by its close box once the
    // flag is set (checked on the GUI thread a few times a second).
    void closeWhen(std::shared_ptr<std::atomic<bool>> flag);

    void btnOK(wxCommandEvent& event);

    wxComboBox* getYearBox() const { return m_year; }
    wxCheckBox* getFileDateBox() const { return m_fileDate; }

private:
    void onCloseTimer(wxTimerEvent& event);

    wxComboBox* m_year = nullptr;
    wxCheckBox* m_fileDate = nullptr;
    std::shared_ptr<std::atomic<bool>> m_closeFlag;
    wxTimer m_closeTimer;

    wxDECLARE_EVENT_TABLE();
};

// Installs the dialog as the Tribeca parser's way to ask for the year.
void vlInstallTribecaYearDialog();
