// The Import tab of the main window: the "Auto Import" page (databases,
// processed files and the sites that import while the player plays) and the
// "Manual Import" page (files and folders imported in bulk), over one log
// of status lines that both pages write to. The imports themselves run in
// ImportAuto and ImportManual; this window starts, stops and polls them.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/timer.h>

class ReportCtrl;
class SiteInterface;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxFlatNotebook;
class wxGauge;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxListEvent;
class wxNotebook;
class wxPanel;
class wxScrolledWindow;
class wxStaticBoxSizer;
class wxTextCtrl;

class WindowImport : public WindowBase
{
public:
    // The kind of a log line, which gives its colour.
    enum message_type_e
    {
        MSG_INFORMATION = 0, // black
        MSG_OTHER = 1,       // light grey
        MSG_ERROR = 2,       // red
        MSG_WARNING = 3      // orange
    };

    enum
    {
        ID_FILE = 7000,
        ID_DIRECTORY = 7001,
        ID_EMAIL = 7002,
        ID_EMAIL_CONFIGURE = 7003,
        ID_PAUSE = 7004,
        ID_STOP = 7005,
        ID_SUB_DIRECTORIES = 7006,
        ID_BEEP = 7007,
        ID_VACUUM = 7009,
        ID_ANALYZE = 7010,
        ID_UPDATE_CACHE = 7011,
        ID_CLOSE = 7012,
        ID_DETECT = 7013,
        ID_OVERWRITE_SUMMARY = 7014,
        ID_GAUGE = 7015,
        ID_TIMER_MANUAL = 7016,
        ID_TIMER_AUTO = 7017,
        ID_TIMER_AUTO_BUTTONS = 7018,
        ID_AUTO_BEGIN = 7019,
        ID_AUTO_START_SITE = 7020,
        ID_AUTO_STOP_SITE = 7021,
        ID_AUTO_HUD = 7022,
        ID_AUTO_BROWSE = 7023,
        ID_AUTO_HUD_AUTOMATIC = 7024,
        ID_AUTO_SHOW_HIDDEN = 7025,
        ID_AUTO_PROCESSED_FOLDER = 7026,
        ID_AUTO_MOVE_PROCESSED = 7027,
        ID_AUTO_OBSERVED = 7028,
        ID_AUTO_OBSERVED_TEXT = 7029,
        ID_AUTO_TREAT_AS = 7031,
        ID_AUTO_TOURNEY_DETECT = 7032,
        ID_AUTO_PLAYED_DATABASE = 7033,
        ID_AUTO_OBSERVED_DATABASE = 7034,
        ID_AUTO_LOCK = 7035,
        ID_AUTO_SITE_AUTOMATIC = 7036,
        ID_AUTO_SITE_HIDE = 7037,
        ID_AUTO_OVERWRITE_SUMMARY = 7038
    };

    // A site's settings panel created on the "Site Configuration" page.
    struct site_cfg
    {
        wxString name; // the site's display name
        wxPanel* panel = nullptr;
    };

    explicit WindowImport(wxWindow* parent);
    ~WindowImport() override;

    // The Import tab while it exists (there is one), else null.
    static WindowImport* active();

    void init() override;
    void start() override;
    void databaseChange() override;
    // Asks, while a manual import runs, whether to stop it and close.
    bool canClose(wxString& message, wxString& caption) override;
    // A manual import runs (or has not ended yet).
    bool importRunning() const;

    void saveSettings();
    void addMessage(message_type_e type, wxString text);
    // Appends one time-stamped line of the kind's colour to a status log and
    // counts it in lines; past 500 lines the oldest quarter goes (cut at a
    // line end). The Import tab and the setup wizard write their logs so.
    static void appendLog(wxTextCtrl* log, int& lines, message_type_e type, wxString text);
    void prepImportFile();
    // Starts converting a database of the previous generation on the
    // manual page; the page then follows it like any manual import.
    void convertVl2(wxString source, wxString target);
    void interruptImport();
    bool isImportInterrupted() const { return m_interrupted; }
    // Forgets an earlier interruption, so that only the next run's counts.
    void clearImportInterrupted() { m_interrupted = false; }

    // ---- Auto page -----------------------------------------------------------
    // The panel created for the site with that display name, or null.
    wxPanel* getPanelBySiteName(SiteInterface* site);
    void loadAutoCmb();
    void lstAutoLoad();
    void preImportAuto();
    void postImportAuto();
    // The site panels in the order they were created.
    const Array<site_cfg>& getSitePanels() const { return m_sitePanels; }
    // The site panel the tab shows, or null.
    wxPanel* getShownSitePanel() const { return m_shownPanel; }
    // Keeps a created site panel (panel may be null: a site without settings).
    void addSitePanel(const wxString& name, wxPanel* panel);
    void showSitePanel(wxPanel* panel) { m_shownPanel = panel; }
    ReportCtrl* getSiteGrid() const { return m_sites; }

    // Emitted with a site id whenever the hide check box's handler runs.
    Signal_1<int> sigSiteHidden;

    // ---- Event handlers --------------------------------------------------------
    void btnFileImpFile(wxCommandEvent& event);
    void btnFileImpDirectory(wxCommandEvent& event);
    void btnFileImpEmail(wxCommandEvent& event);
    void hlFileImpEmailCfg(wxHyperlinkEvent& event);
    void btnFileImpPause(wxCommandEvent& event);
    void btnFileImpStop(wxCommandEvent& event);
    void chkFileImpSummary(wxCommandEvent& event);
    void tmrImportManual(wxTimerEvent& event);

    void btnAutoBegin(wxCommandEvent& event);
    void btnAutoStartSite(wxCommandEvent& event);
    void btnAutoStopSite(wxCommandEvent& event);
    void btnAutoHud(wxCommandEvent& event);
    void btnAutoPrefBrowse(wxCommandEvent& event);
    void chkAutoShowHidden(wxCommandEvent& event);
    void chkAutoPrefLock(wxCommandEvent& event);
    void chkAutoPrefMovePF(wxCommandEvent& event);
    void chkAutoPrefNoObs(wxCommandEvent& event);
    void chkAutoPrefNoObsText(wxCommandEvent& event);
    void txtAutoMovePF(wxCommandEvent& event);
    void chkAutoSiteAuto(wxCommandEvent& event);
    void chkAutoSiteHide(wxCommandEvent& event);
    void cmbDfltAct(wxCommandEvent& event);
    void cmbDfltObs(wxCommandEvent& event);
    void chkAutoDefaultTreatAs(wxCommandEvent& event);
    void chkAutoDefaultTourneyDetect(wxCommandEvent& event);
    void chkAutoImpOverwriteSummary(wxCommandEvent& event);
    void lstSiteChange(wxListEvent& event);
    void onSiteDoubleClick(int row);
    void tmrImportAuto(wxTimerEvent& event);
    void tmrImportAutoButtons(wxTimerEvent& event);

    // ---- For tests ---------------------------------------------------------------
    wxFlatNotebook* getNotebook() const { return m_notebook; }
    wxTextCtrl* getLog() const { return m_log; }
    int getLogLineCount() const { return m_logLines; }
    wxGauge* getGauge() const { return m_gauge; }
    wxNotebook* getAutoNotebook() const { return m_autoBook; }
    wxTimer& getManualTimer() { return m_tmrManual; }
    wxTimer& getAutoTimer() { return m_tmrAuto; }
    // The statistics fields: manual "Files Imported:" .. "Errors:" (0-5),
    // auto "Hands:", "Errors:", "Duplicates:" (6-8).
    wxTextCtrl* getStatField(int index) const { return m_stats[index]; }

private:
    wxWindow* buildManualPage(wxWindow* parent);
    wxWindow* buildAutoPage(wxWindow* parent);
    wxCheckBox* checkBox(wxWindow* parent, int id, const wxString& label, bool value);
    void startedManual();
    void completeManual();
    void houseKeeping();
    void showManualStatus();
    void setMainTabImage(int image);
    void refreshCacheStatus();
    void setStatusCell(int row, const wxString& from, const wxString& to);
    wxString activeSiteName();
    void showStartedSite();
    void reportStartError(const char* source);

    wxFlatNotebook* m_notebook = nullptr;
    wxTextCtrl* m_log = nullptr;
    int m_logLines = 0;
    bool m_interrupted = false;
    // The close question is open, or its stop is being waited for.
    bool m_closeAsked = false;
    // While the close question is up: its place among the dialogs running
    // modally (-1 when it is not up), and whether the import ended meanwhile.
    int m_closeQuestionAt = -1;
    bool m_importEndedUnderQuestion = false;
    wxTimer m_tmrManual;
    wxTimer m_tmrAuto;
    wxTimer m_tmrAutoButtons;

    // Manual page.
    wxButton* m_btnPause = nullptr;
    wxGauge* m_gauge = nullptr;
    wxTextCtrl* m_stats[9] = {};

    // Auto page.
    ReportCtrl* m_sites = nullptr;
    Slot m_doubleClickSlot;
    wxNotebook* m_autoBook = nullptr;
    wxScrolledWindow* m_siteConfig = nullptr;
    wxBoxSizer* m_siteConfigSizer = nullptr;
    wxStaticBoxSizer* m_siteOptionsBox = nullptr;
    wxButton* m_btnBegin = nullptr;
    wxButton* m_btnHud = nullptr;
    wxString m_pendingBeginLabel = "Begin Auto &Import";
    Array<site_cfg> m_sitePanels;
    wxPanel* m_shownPanel = nullptr;
    // The site list has been loaded once (the first load creates every
    // listed site's panel). Kept per tab: a rebuilt tab creates its panels
    // again, so the folder checks always see every site's folders.
    bool m_sitesLoaded = false;
};
