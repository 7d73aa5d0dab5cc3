// "Auto-Detecting Tournaments": runs tournament detection over the rows of
// the results window's tournament list that were selected when it opened,
// one tournament after the other, with a log line per tournament, the
// counts of detected and unknown tournaments, a gauge, the options of what
// a detection stores and the defaults for tournaments the rules cannot
// decide (settings of the group "TournamentDetect").
//
// Each detection runs on a worker thread with the dialog's own detector and
// an unshared connection; a tick of the dialog's timer starts the next one
// or polls the running one, so the window stays responsive however many
// hands a tournament has. "&Cancel" asks first; answered Yes, the run stops
// once the running tournament is done (what was stored stays stored).
// Modal, GUI thread.
#pragma once

#include "Foundation/Array.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/timer.h>

#include <memory>

class QueryReportCtrl;
class TourneyDetectWorker;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxGauge;
class wxRichTextCtrl;
class wxStaticText;

class WindowDialogTourneyDetectProgress : public WindowDialog
{
public:
    enum
    {
        ID_CANCEL = 10622,
        ID_DETECT = 10623,
        ID_TABLES = 10624,
        ID_SPEED = 10625
    };
    enum State
    {
        StateIdle = 0,
        StateRunning = 1,
        StateConfirming = 2,
        StateCancelled = 3
    };

    WindowDialogTourneyDetectProgress(wxWindow* parent, QueryReportCtrl* grid, const wxString& game);
    ~WindowDialogTourneyDetectProgress() override;

    void btnAction(wxCommandEvent& event);
    void btnCancel(wxCommandEvent& event) override;
    void tmrRefresh(wxTimerEvent& event);

    // For the window tests.
    int getState() const { return m_state; }
    bool isDetecting() const;
    wxRichTextCtrl* getLog() const { return m_log; }
    wxStaticText* getStatus() const { return m_status; }
    wxStaticText* getDetectedText() const { return m_detectedText; }
    wxStaticText* getUnknownText() const { return m_unknownText; }
    wxComboBox* getTables() const { return m_tables; }
    wxComboBox* getSpeed() const { return m_speed; }
    wxButton* getCancelButton() const { return m_btnCancel; }
    wxButton* getDetectButton() const { return m_btnAction; }
    wxCheckBox* getSaveType() const { return m_chkSaveType; }
    wxCheckBox* getSavePosPrize() const { return m_chkSavePosPrize; }
    wxCheckBox* getProtectType() const { return m_chkProtectType; }
    wxGauge* getGauge() const { return m_gauge; }

private:
    // Logs and counts the detection that ended; the next tick goes on.
    void finishOne(const wxString& error, const wxString& description);
    void arm(int ms);

    int m_state = StateIdle;
    wxString m_game;
    Array<int> m_rows;
    std::unique_ptr<TourneyDetectWorker> m_detect;
    int m_current = 0;
    QueryReportCtrl* m_grid = nullptr;
    wxRichTextCtrl* m_log = nullptr;
    wxStaticText* m_status = nullptr;
    wxStaticText* m_detectedText = nullptr;
    wxStaticText* m_unknownText = nullptr;
    wxComboBox* m_tables = nullptr;
    wxComboBox* m_speed = nullptr;
    int m_detected = 0;
    int m_unknown = 0;
    wxButton* m_btnCancel = nullptr;
    wxButton* m_btnAction = nullptr;
    wxCheckBox* m_chkSaveType = nullptr;
    wxCheckBox* m_chkSavePosPrize = nullptr;
    wxCheckBox* m_chkProtectType = nullptr;
    wxGauge* m_gauge = nullptr;
    wxTimer m_timer;

    wxDECLARE_EVENT_TABLE();
};
