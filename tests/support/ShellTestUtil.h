// Helpers of the main window's tests: message boxes answered by script and
// recorded, and the seams of the shell recorded as a trace.
#pragma once

#include "Foundation/MessageBox.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/WindowMain.h"

#include <wx/window.h>

#include <deque>
#include <string>
#include <vector>

namespace shelltest {

// The program's message boxes, answered without a dialog: each box is
// recorded, and answered with the next scripted answer or else the safe one.
class RecordingBoxes : public MessageBoxUi
{
public:
    // One box as the program asked for it. The parent is a plain pointer that does not keep the
    // window alive, so compare it with a known window rather than use it after the window may have
    // gone.
    struct Box
    {
        wxString caption, message, labelOK, labelCancel;
        int style;
        bool optOut;
        wxWindow* parent;
    };

    // Registered for as long as the object lives. The destructor clears the registration instead
    // of bringing back an earlier one, so the lives of two such objects must not overlap.
    RecordingBoxes() { vlxSetMessageBoxUi(this); }
    ~RecordingBoxes() override { vlxSetMessageBoxUi(nullptr); }

    int showDialog(const wxString& message, const wxString& caption, int style, wxWindow* parent, bool allowOptOut,
                   int, int, const wxString& labelOK, const wxString& labelCancel, const wxString&,
                   const wxString&) override
    {
        // Recorded before the answer is chosen, so unscripted boxes are listed too. Box takes its
        // values by position, caption before message, while the parameters come the other way
        // round; both are strings, so a swap would still compile.
        boxes.push_back(Box{caption, message, labelOK, labelCancel, style, allowOptOut, parent});
        // Answers are used up from the front: with wxYES and wxNO queued, the first box gets
        // wxYES, the second wxNO, and a third gets the safe answer for its style. A scripted
        // answer is not checked against the buttons that the style offers.
        if (answers.empty())
            return vlxSafeMessageBoxAnswer(style);
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool hasMainWindow() override { return WindowMain::get() != nullptr; }
    // Counts the request even when there is no main window, and otherwise passes it on to the real
    // window, so a test sees both the count and the effect.
    void abortMainWindow() override
    {
        ++aborts;
        if (WindowMain* main = WindowMain::get())
            main->abort();
    }
    void bringToTop(wxWindow*) override {}

    // The captions of the boxes shown so far, "A|B|".
    std::string captions() const
    {
        std::string out;
        for (const Box& box : boxes)
            out += box.caption.utf8_string() + "|";
        return out;
    }

    std::vector<Box> boxes;
    std::deque<int> answers;
    int aborts = 0;
};

// The tools of other parts of the program, recorded instead of opened.
class RecordingServices : public ShellServices
{
public:
    // Takes the place of the shell's services until destruction, which clears the registration
    // without restoring an earlier one; keep one object at a time.
    RecordingServices() { ShellServices::setForTests(this); }
    ~RecordingServices() override { ShellServices::setForTests(nullptr); }

    // Every entry ends with a bar, so calls add up in order: a backup from the main window and
    // then the wizard give "backup:main|wizard|".
    void add(const wxString& text) { trace += text.utf8_string() + "|"; }
    wxString who(wxWindow* parent) const { return parent == WindowMain::get() ? "main" : "other"; }

    void windowDialogSetupWizDisplay() override { add("wizard"); }
    void windowDialogDatabaseMaintainDisplay() override { add("manager"); }
    int windowDialogDatabasePostgres(wxWindow*, int, const wxString&, const wxString&, bool,
                                     wxString* name) override
    {
        add("postgres");
        // The name is optional for the caller, but when asked for it is filled in whatever the
        // result is, a cancel included.
        if (name)
            *name = postgresName;
        return postgresResult;
    }
    void windowDialogBackupRestoreBackup(wxWindow* parent) override { add("backup:" + who(parent)); }
    void windowDialogBackupRestoreRestore(wxWindow* parent) override { add("restore:" + who(parent)); }
    void windowDialogDatabaseHouseKeep(wxWindow* parent) override { add("housekeep:" + who(parent)); }
    void windowDialogPurgeOpen(wxWindow*, const wxString& database) override { add("purge:" + database); }
    void windowDialogExportOpen(wxWindow*, const wxString& database) override { add("export:" + database); }
    void windowDialogLimitAdjustOpen(wxWindow*, const wxString& database) override { add("limits:" + database); }
    int windowDialogDatabasePostgresPicker(wxWindow* parent, const wxString&, int, const wxString&,
                                           const wxString&, int flags, wxString& database) override
    {
        add(wxString::Format("picker:%s:%d", who(parent), flags));
        // Set even when pickerResult is a cancel. With the defaults the caller therefore gets
        // wxCANCEL and an empty name.
        database = pickedDatabase;
        return pickerResult;
    }
    void windowImportConvertVl2(WindowImport*, const wxString& database, const wxString& type) override
    {
        add("convert:" + database + ":" + type);
    }
    void hoWindowDialogTourneyResultsDisplay(const wxString& game) override { add("results:" + game); }
    void windowDialogStatsOpen(wxWindow* parent) override { add("stats:" + who(parent)); }
    void windowDialogFiltersEditOpen(wxWindow* parent) override { add("filters:" + who(parent)); }
    void windowDialogCurrencyOpen(wxWindow* parent, const wxString& database) override
    {
        add("currency:" + who(parent) + ":" + database);
    }
    void windowDialogAutoRateOpen(wxWindow* parent, const wxString& game, const wxString& database) override
    {
        add("autorate:" + who(parent) + ":" + game + ":" + database);
    }
    void windowFrameHudStatsConfigOpen(const wxString& profile) override { add("hud:" + profile); }
    void tableManagerDiagnostics() override { add("diagnostics"); }
    wxString statManagerCacheStatus(SmartPointer<Connection>, bool) override { return cacheStatus; }
    int windowDialogPlayerSearchFind(wxWindow*, const wxString& database, int, const wxString&) override
    {
        add("find:" + database);
        return foundPlayer;
    }
    wxString windowDialogPlayerSearchGetName(const wxString& database, int id) override
    {
        // The database is appended after formatting, so a percent sign in its name is not read as
        // a format. Nothing is added to the trace for this lookup.
        return wxString::Format("player %d of ", id) + database;
    }
    void launchBrowser(const wxString& url) override { add("browser:" + url); }

    std::string trace;
    // Unless a test sets them, the results are those of a user who cancels. The two dialogs answer
    // in different terms: this one with the id wxID_CANCEL, the picker with the flag wxCANCEL.
    int postgresResult = wxID_CANCEL;
    wxString postgresName;
    int pickerResult = wxCANCEL;
    wxString pickedDatabase;
    wxString cacheStatus;
    int foundPlayer = -1;
};

} // namespace shelltest
