// The program's message boxes. wxMessageBoxVL3 may be called from any
// thread: on the GUI thread it shows the application's message dialog; on a
// worker it hands the box to the GUI thread through the main window's task
// queue and waits for the answer. The dialog itself lives in the window
// library, which installs it here as a MessageBoxUi when the program starts.
// Without a window library or a main window (start-up, shutdown, tests) a
// box cannot be shown: the question is logged and the safe answer returned
// at once (OK for an OK-only box, else No, else Cancel).
#pragma once

#include <wx/string.h>

class wxWindow;

// What the window library provides for message boxes.
class MessageBoxUi
{
public:
    virtual ~MessageBoxUi() {}
    // Shows the modal message dialog on the GUI thread and returns its result.
    virtual int showDialog(const wxString& message, const wxString& caption, int style, wxWindow* parent,
                           bool allowOptOut, int optOutResult, int countdownSeconds, const wxString& labelOK,
                           const wxString& labelCancel, const wxString& labelYes, const wxString& labelNo) = 0;
    // True while the main window exists.
    virtual bool hasMainWindow() = 0;
    // Marks the main window aborted and closes it without asking.
    virtual void abortMainWindow() = 0;
    // Raises the window's top-level window and gives it the focus.
    virtual void bringToTop(wxWindow* window) = 0;
    // Sounds the system bell (GUI thread).
    virtual void ringBell() {}
};

// Installs (or, with null, removes) the window library's message box support.
void vlxSetMessageBoxUi(MessageBoxUi* ui);
// VantrelHud shows no boxes: with this on, every box only logs its text and
// caption (source "Message") and answers OK at once, on any thread.
void vlxSetMessageBoxLogOnly(bool logOnly);

int wxMessageBoxVL3(wxString message, wxString caption, int style, wxWindow* parent, bool allowOptOut,
                    int optOutResult, int countdownSeconds, const wxString& labelOK, const wxString& labelCancel,
                    const wxString& labelYes, const wxString& labelNo);

// Text from outside the program (a server's error, a player's name) made safe
// to put into a message, which the dialog shows as HTML: "&", "<", ">" and
// quotes become entities, so it shows as written and adds no markup.
wxString vlxMessageEscape(const wxString& text);

// Shows a box at the GUI queue's next run and returns at once; with
// ringBell the system bell sounds as the box comes up.
void wxMessageBoxVL3Async(wxString message, wxString caption, int style, wxWindow* parent, bool allowOptOut,
                          bool ringBell = false);

// The fatal exit: aborts the main window when there is one, then leaves the
// event loop.
void wxAbortVL3();

// Raises the window's top-level window and gives it the focus.
void wxBringToTop(wxWindow* window);

// The answer a box gets when nobody can be asked: OK for an OK-only box,
// otherwise No when it has No (or Yes), otherwise Cancel, otherwise OK.
int vlxSafeMessageBoxAnswer(int style);
