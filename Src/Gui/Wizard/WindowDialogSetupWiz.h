// The setup wizard: a modal dialog that takes a new user through four
// steps (sites, hand-history folders, first import, finish). Its body is a
// notebook of the four step pages, its footer one button (Next) and one
// link (Back). The frame never changes the step itself: Next enables the
// following tab and forwards the click (id 6000) to the page on show, Back
// forwards a hyperlink event (id 6001); the page checks its input and
// selects the step to go to. A page is entered (its SetFocus) whenever the
// notebook makes it the selected page; a disabled tab (its page window
// disabled) cannot be selected.
#pragma once

#include "Gui/Shell/WindowBase.h"

#include <atomic>

class wxBoxSizer;
class wxButton;
class wxFlatNotebook;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxBookCtrlEvent;
class WindowDialogSetupWizP1;
class WindowDialogSetupWizP2;
class WindowDialogSetupWizP3;
class WindowDialogSetupWizP4;

class WindowDialogSetupWiz : public WindowDialog
{
public:
    enum
    {
        ID_NEXT = 6000,
        ID_BACK = 6001
    };

    explicit WindowDialogSetupWiz(wxWindow* parent);
    ~WindowDialogSetupWiz() override;

    // Runs the whole wizard modally (nothing when the processed-files
    // folder is unusable: an error box says so).
    static void display();

    // Labels the footer and enables the tabs for the current step.
    void footer();
    // Asks whether to cancel the running import; on any answer but No
    // starts the cancel and answers true.
    bool promptCancelImport();

    void btnNext(wxCommandEvent& event);
    void hlBack(wxHyperlinkEvent& event);
    void onMouseClick(wxMouseEvent& event);
    // The close box: refused while a cancel is pending; asks to cancel a
    // running import.
    void winClose(wxCloseEvent& event) override;

    // Enables or disables a step's tab (and with it its page).
    void enableTab(int index, bool enable);
    bool isTabEnabled(int index) const;
    // The page a notebook index shows (0 to 3).
    wxWindow* page(int index) const;
    // The width the notebook's tabs take side by side.
    int tabStripWidth();

    // True exactly while display() runs: the text feeders then move each
    // finished file to the processed-files folder. The same flag as the
    // import subsystem's g_setupWizardRunning, written on the GUI thread and
    // read by the import threads.
    static std::atomic<bool>& m_bWizard;

    bool m_bInitialized = false;
    bool m_bCancelPending = false;
    wxFlatNotebook* m_notebook = nullptr;
    wxButton* m_btnNext = nullptr;
    wxHyperlinkCtrl* m_hlBack = nullptr;
    WindowDialogSetupWizP1* m_pageSites = nullptr;
    WindowDialogSetupWizP2* m_pageFolders = nullptr;
    WindowDialogSetupWizP3* m_pageImport = nullptr;
    WindowDialogSetupWizP4* m_pageFinish = nullptr;
    wxBoxSizer* m_sizerFooter = nullptr;

    // Tests: called with the wizard once it is built and before its modal
    // loop starts (null: none).
    static void setShownHookForTests(void (*hook)(WindowDialogSetupWiz*));

private:
    void onPageChanging(wxBookCtrlEvent& event);
    void onPageChanged(wxBookCtrlEvent& event);
    void forward(wxEvent& event);
};
