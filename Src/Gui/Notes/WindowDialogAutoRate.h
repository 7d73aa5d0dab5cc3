// "Auto Rate": for one database, the criteria that select the hands a rating
// looks at, the icon rule sets of Hold'em and Omaha, and a rating of every
// player by hand on a worker thread. Criteria and rules are stored on
// "&Close" (and Escape), on a game switch and when a rating starts; icon
// descriptions and priorities at once. The close box drops unsaved criteria
// and rules and is refused while players are being rated. GUI thread only,
// modal.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Shell/WindowBase.h"
#include "Notes/AutoRate.h"
#include "Notes/AutoRateEditing.h"

#include <wx/thread.h>
#include <wx/timer.h>

#include <atomic>

class ReportCtrl;
class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxChoice;
class wxDatePickerCtrl;
class wxFlatNotebook;
class wxGauge;
class wxPanel;
class wxRadioButton;
class wxStaticBitmap;
class wxTextCtrl;

class WindowDialogAutoRate : public WindowDialog
{
public:
    enum
    {
        ID_CLOSE = 16,
        ID_RULE_ADD = 6322,
        ID_RULE_DEL = 6323,
        ID_RULE_SAV = 6324,
        ID_OPT_IMPORT = 6325,
        ID_OPT_EXPORT = 6326,
        ID_OPT_DEFAULT = 6327,
        ID_RATE = 6328,
        ID_STOP = 6329,
        ID_GAME = 6330,
        ID_PAT = 6331,
        ID_PRIORITY = 6332,
        ID_OPER = 6333,
        ID_DESC = 6334
    };

    // Rates every Hold'em and then every Omaha player of a database, one at
    // a time, and queues each result for the dialog.
    class RateThread : public wxThread
    {
    public:
        struct rate_info
        {
            int site = 0;
            wxString name;
            int oldIcon = 0;
            int newIcon = 0;
            wxString statistics;
        };

        // Starts the worker at once.
        explicit RateThread(wxString database);

        int getTotalPlayerCount();
        int getCurrentPlayerCount();
        // The oldest queued result, removed; false when none is queued.
        bool getLastPlayerInfo(int& site, wxString& name, int& oldIcon, int& newIcon, wxString& statistics);

        // Asks the worker to stop after the player being rated.
        void requestStop() { m_stop = true; }
        // True once Entry has returned (or the thread never started).
        bool isFinished() const { return m_finished; }
        bool wasStarted() const { return m_started; }

    protected:
        ExitCode Entry() override;

    private:
        void run();
        bool stopping() { return m_stop || TestDestroy(); }

        wxString m_database;
        int m_total = 0;
        int m_count = 0;
        Array<rate_info> m_queue;
        wxMutex m_mutex;
        std::atomic<bool> m_stop{false};
        std::atomic<bool> m_finished{false};
        bool m_started = false;
    };

    static WindowDialogAutoRate* open(wxWindow* parent, wxString game, wxString database);

    WindowDialogAutoRate(wxWindow* parent, wxString game, wxString database);
    ~WindowDialogAutoRate() override;

    bool canClose(wxString& message, wxString& caption) override;

    void load();
    void save();

    // Criteria page.
    void radButton(wxCommandEvent& event);
    void cmbPat(wxCommandEvent& event);
    void cmbGameType(wxCommandEvent& event);
    void btnClose(wxCommandEvent& event);

    // Rules page.
    void lstIconChange(int row);
    void loadRulesForIcon(int index);
    void lstRuleChange(int row);
    void cmbOper(wxCommandEvent& event);
    void btnRuleSav(wxCommandEvent& event);
    void btnRuleAdd(wxCommandEvent& event);
    void btnRuleDel(wxCommandEvent& event);
    void txtDesc(wxCommandEvent& event);
    void cmbPriority(wxCommandEvent& event);
    void saveIcon();
    void changeDesc(int icon, wxString text);
    void changePriority(int icon, int priority);
    void loadRules(wxString text);
    void saveRules();
    void btnOptDefault(wxCommandEvent& event);
    void btnOptExport(wxCommandEvent& event);
    void btnOptImport(wxCommandEvent& event);

    // Rate Players page.
    void btnRate(wxCommandEvent& event);
    void btnStop(wxCommandEvent& event);
    void tmrRating(wxTimerEvent& event);

    const wxString& getGame() const { return m_game; }
    Array<AutoRate::icon_info>& currentIcons() { return m_game == "Omaha" ? m_omahaIcons : m_holdemIcons; }
    wxFlatNotebook* getNotebook() const { return m_notebook; }
    ReportCtrl* getIconList() const { return m_lstIcons; }
    ReportCtrl* getRuleList() const { return m_lstRules; }
    ReportCtrl* getRatedList() const { return m_lstRated; }
    wxCheckListBox* getLimitList() const { return m_lstLimits; }
    wxCheckBox* getDontRateMe() const { return m_chkDontRateMe; }
    wxTextCtrl* getMinHands() const { return m_txtMinHands; }
    wxRadioButton* getUseSince() const { return m_radSince; }
    wxDatePickerCtrl* getSinceDate() const { return m_dateSince; }
    wxChoice* getPlayersWhich() const { return m_cmbPatWhich; }
    wxChoice* getPlayersMin() const { return m_cmbPatMin; }
    wxChoice* getPlayersMax() const { return m_cmbPatMax; }
    wxCheckBox* getAutoImport() const { return m_chkAutoImport; }
    wxCheckBox* getManualImport() const { return m_chkManualImport; }
    wxChoice* getStatChoice() const { return m_cmbStat; }
    wxTextCtrl* getValue() const { return m_txtValue; }
    wxTextCtrl* getValue2() const { return m_txtValue2; }
    wxButton* getRateButton() const { return m_btnRate; }
    wxButton* getStopButton() const { return m_btnStop; }
    wxButton* getCloseButton() const { return m_btnClose; }
    bool isRating() const { return m_timer.IsRunning(); }
    RateThread* getThread() const { return m_thread; }

private:
    void initCriteria(wxPanel* page);
    void initRules(wxPanel* page);
    void initRate(wxPanel* page);
    // Stops the worker and returns the page to idle (with a bell when asked).
    void stopRating(bool bell);
    // Waits for the worker to end, timers and thread events running, and
    // deletes it.
    void waitForThread();
    // Shows the current icon set's descriptions and priorities and stores
    // them.
    void applyRuleSet();
    int iconOfRow(int row);
    int rowOfIcon(int icon);

    wxString m_database;
    wxString m_game;
    Array<AutoRate::icon_info> m_holdemIcons;
    Array<AutoRate::icon_info> m_omahaIcons;
    Array<wxString> m_statNames;
    Array<wxString> m_statTitles;
    Array<wxString> m_statDescs;
    int m_iconIndex = 0;
    int m_ruleIndex = -1;
    bool m_descLock = false;
    bool m_stopping = false;
    // A run rated players: their icons changed in the database.
    bool m_rated = false;
    SlotContainer m_slots;
    Array<AutoRateEditing::limit_item> m_limitItems;

    wxFlatNotebook* m_notebook = nullptr;
    wxCheckBox* m_chkDontRateMe = nullptr;
    wxTextCtrl* m_txtMinHands = nullptr;
    wxRadioButton* m_radAll = nullptr;
    wxRadioButton* m_radSince = nullptr;
    wxDatePickerCtrl* m_dateSince = nullptr;
    wxChoice* m_cmbPatWhich = nullptr;
    wxChoice* m_cmbPatMin = nullptr;
    wxChoice* m_cmbPatMax = nullptr;
    wxCheckBox* m_chkAutoImport = nullptr;
    wxCheckBox* m_chkManualImport = nullptr;
    wxCheckListBox* m_lstLimits = nullptr;

    wxChoice* m_cmbGame = nullptr;
    ReportCtrl* m_lstIcons = nullptr;
    wxStaticBitmap* m_bmpIcon = nullptr;
    wxTextCtrl* m_txtDesc = nullptr;
    wxChoice* m_cmbPriority = nullptr;
    ReportCtrl* m_lstRules = nullptr;
    wxChoice* m_cmbStat = nullptr;
    wxChoice* m_cmbOper = nullptr;
    wxTextCtrl* m_txtValue = nullptr;
    wxTextCtrl* m_txtValue2 = nullptr;

    ReportCtrl* m_lstRated = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_btnRate = nullptr;
    wxButton* m_btnStop = nullptr;
    wxButton* m_btnClose = nullptr;
    wxTimer m_timer;
    RateThread* m_thread = nullptr;
};
