// The base classes between the toolkit's windows and every window of the
// program, with one close protocol: canClose(message, caption) may refuse a
// close and name the message and the title of the box that says why.
// - WindowBase: the main window's tabs and the panels inside them; each one
//   registers with the main window while it exists.
// - WindowDialog: nearly every dialog; chooses its parent, builds its style
//   from six switches, registers with the main window, and handles OK,
//   Cancel, minimise and the close box one way for all dialogs.
// - WindowFrame: the program's own top-level frames, owned by the main window.
#pragma once

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <vector>

class WindowMain;

class WindowBase : public wxPanel
{
public:
    WindowBase(wxWindow* parent, int id, long style);
    ~WindowBase() override;

    // Builds the tab's content; every tab provides its own.
    virtual void init();
    // Lays the tab out and shows it.
    virtual void start();
    // The active database changed.
    virtual void databaseChange() {}
    // May the window close now; a refusal fills the message and the caption.
    virtual bool canClose(wxString& message, wxString& caption);

    static WindowMain* getWindowMain();
    static void setWindowMain(WindowMain* main);
};

class WindowDialog : public wxDialog
{
public:
    WindowDialog(wxWindow* parent, wxString title, bool resizable, bool minimizeBox, bool maximizeBox,
                 bool closeBox, bool noParent, bool stayOnTop);
    ~WindowDialog() override;

    // The window a dialog should belong to: the first top-level window up
    // the parent chain of window (itself included), else the main window;
    // for no window, the main window when it is shown, else none.
    static wxWindow* getTopLevelParent(wxWindow* window);

    // The style bits for the six switches.
    static long styleFor(bool resizable, bool minimizeBox, bool maximizeBox, bool closeBox, bool noParent,
                         bool stayOnTop);

    // Shown laid out at its own size from the first show; shown while a
    // modal dialog runs (and not modally itself), it takes its input beside
    // that dialog (vlTakeInputBesideModal).
    bool Show(bool show = true) override;
    virtual void databaseChange() {}
    virtual bool canClose(wxString& message, wxString& caption);
    virtual void winMinimize(wxIconizeEvent& event);
    virtual void winClose(wxCloseEvent& event);
    virtual void btnOkay(wxCommandEvent& event);
    virtual void btnCancel(wxCommandEvent& event);

    bool hasNoParent() const { return m_noParent; }

    // Runs the dialog modally. The program's dialogs that run modally are
    // kept in the order they started, for endModalWhenOnTop.
    int ShowModal() override;
    // The program's dialogs running modally now, in the order they started
    // (the innermost last).
    static const std::vector<WindowDialog*>& runningModally();
    // Ends the modal loop with the code, for an end that the dialog's own
    // work decides (a run over, a countdown out). While a modal dialog
    // started after this one still runs (a question this dialog asked, a
    // box from the main window's queue), the toolkit would end that inner
    // loop instead and leave this one running hidden: the end waits until
    // the last dialog above this one has ended, and comes then.
    void endModalWhenOnTop(int code);

    // Grows the dialog, from its size now, to the size its sizer needs (each
    // text and column whole), within the work area of its screen; never
    // shrinks it. Called before the first show, it grows the dialog again at
    // the size it is first shown at: a window manager's title bar takes its
    // part of the outer size then.
    void growToBestSize();
    // The same for any top-level window, without the regrowth at its first
    // show (for one shown already, or one whose frame does not matter).
    static void growToBestSize(wxTopLevelWindow* window);

protected:
    bool m_noParent;

private:
    void growAtFirstShow(wxSizeEvent& event);
    bool m_growAtFirstShow = false;
    // An end asked for while a dialog above this one ran.
    bool m_endPending = false;
    int m_pendingCode = 0;

    void onIconize(wxIconizeEvent& event) { winMinimize(event); }
    void onClose(wxCloseEvent& event) { winClose(event); }
    void onOkay(wxCommandEvent& event) { btnOkay(event); }
    void onCancel(wxCommandEvent& event) { btnCancel(event); }
    // Escape presses the dialog's cancel button, as the toolkit does; a
    // dialog without one closes as its close box closes it.
    void onCharHook(wxKeyEvent& event);
};

class WindowFrame : public wxFrame
{
public:
    WindowFrame(wxString title, bool resizable);

    // Shown laid out at its own size from the first show; shown while a
    // modal dialog runs, it takes its input beside that dialog.
    bool Show(bool show = true) override;

    virtual void databaseChange() {}
    virtual bool canClose(wxString& message, wxString& caption);

    void winMinimize(wxIconizeEvent& event);
    void winClose(wxCloseEvent& event);
    void btnOkay(wxCommandEvent& event);
    void btnCancel(wxCommandEvent& event);
};
