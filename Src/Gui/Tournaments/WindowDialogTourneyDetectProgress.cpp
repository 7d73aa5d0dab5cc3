/*
 * Walks a fixed list of grid rows with a one-shot timer and a small state machine. The constructor
 * copies the rows and loads the stored settings, btnAction saves the settings and arms the first
 * tick, and each tmrRefresh collects a finished result through finishOne, starts the next job, or
 * ends the run. The state and m_current are the only link between ticks, so a tick that returns
 * without arming the timer stops the loop until somebody arms it again. btnCancel uses that to
 * pause the run while it asks, and then restarts it with the state that matches the answer.
 */
#include "Gui/Tournaments/WindowDialogTourneyDetectProgress.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Tournaments/TourneyDetect.h"
#include "Tournaments/TourneyDetectWorker.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

const char* const kGroup = "TournamentDetect";
// These texts are also keys. The constructor looks the stored number up by its text, and btnAction
// turns the text back into a number, with "MTT" and "STT" compared literally. A new entry other
// than these two has to be a plain decimal number.
const char* const kTables[] = {"MTT", "STT", "2", "3", "5", "7", "10", "15", "20", "40"};
// The order matters to the constructor, which selects by index 0 to 3, and the spelling matters to
// btnAction, which compares the texts. Anything it does not recognise is stored as the normal
// speed.
const char* const kSpeeds[] = {"Normal", "Turbo", "Super-Turbo", "Hyper-Turbo"};
// The poll of a running detection.
const int kPollMs = 10;

// The result has no selection yet, so the caller sets one. Being read-only, the box can only give
// back one of the texts passed in, which is why btnAction can compare the selection literally.
wxComboBox* readOnlyChoice(wxWindow* parent, int id, const char* const* texts, size_t count)
{
    wxArrayString choices;
    for (size_t i = 0; i < count; ++i)
        choices.Add(texts[i]);
    return new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, choices,
                          wxCB_DROPDOWN | wxCB_READONLY);
}

} // namespace

// The timer is constructed with an owner but without an id, so its event is matched with wxID_ANY.
wxBEGIN_EVENT_TABLE(WindowDialogTourneyDetectProgress, WindowDialog)
    EVT_BUTTON(WindowDialogTourneyDetectProgress::ID_DETECT, WindowDialogTourneyDetectProgress::btnAction)
    EVT_BUTTON(WindowDialogTourneyDetectProgress::ID_CANCEL, WindowDialogTourneyDetectProgress::btnCancel)
    EVT_TIMER(wxID_ANY, WindowDialogTourneyDetectProgress::tmrRefresh)
wxEND_EVENT_TABLE()

WindowDialogTourneyDetectProgress::WindowDialogTourneyDetectProgress(wxWindow* parent, QueryReportCtrl* grid,
                                                                     const wxString& game)
    : WindowDialog(parent,
                   wxString::Format("%s (v%s)", "Auto-Detecting Tournaments ", TourneyDetect::getVersion()), true,
                   false, false, true, false, false),
      m_game(game), m_grid(grid), m_timer(this)
{
    wxString err;
    ConnectionManager* cm = ConnectionManager::inst();
    // Not bound to this thread: the detections run on the worker.
    SmartPointer<Connection> connection = cm->getConnection(cm->getActiveDatabase(), err, false);
    if (connection.isNull())
        logMessage("WindowDialogTourneyDetectProgress", "Unable to get database connection");
    m_detect = std::make_unique<TourneyDetectWorker>(connection);
    // A copy, so that changing the selection in the grid later does not alter the run. The entries
    // are still row indexes into the report, which finishOne and tmrRefresh use to read its cells.
    m_rows = grid->getReport()->getActiveRows().copy();

    auto* status = new wxBoxSizer(wxHORIZONTAL);
    status->Add(new wxStaticText(this, wxID_ANY, "Status:"), 0, wxRIGHT, 10);
    m_status = new wxStaticText(this, wxID_ANY, "Press 'Detect' when ready.");
    status->Add(m_status, 0, wxRIGHT, 10);
    status->Add(10, 10);
    status->Add(new wxStaticText(this, wxID_ANY, "Detected:"), 0, wxLEFT | wxRIGHT, 10);
    m_detectedText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    status->Add(m_detectedText, 0, wxLEFT | wxRIGHT, 10);
    status->Add(10, 10);
    status->Add(new wxStaticText(this, wxID_ANY, "Unknown:"), 0, wxLEFT | wxRIGHT, 10);
    m_unknownText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    status->Add(m_unknownText, 0, wxLEFT | wxRIGHT, 10);

    m_log = new wxRichTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 50),
                               wxRE_READONLY | wxVSCROLL | wxRE_MULTILINE);
    // The range is one step per row, but at least 1, so an empty selection does not create a gauge
    // with range 0.
    m_gauge = new wxGauge(this, wxID_ANY, std::max(1, m_rows.getSize()), wxDefaultPosition, wxDefaultSize,
                          wxGA_HORIZONTAL);

    m_chkSavePosPrize =
        new wxCheckBox(this, wxID_ANY, "&Update Finish and Amount Won (filled data is not overwritten)");
    m_chkSavePosPrize->SetToolTip(
        "Enable this option to have VL3 update finish positions and results where possible. For most STTs and for "
        "many MTTs Auto-Detect can calculate the positions and prizes even where these are not included in the hand "
        "histories. For sites that don't save the buy-in, the prizes can often be calculated after manually entering "
        "the buy-in. Positions and prizes that have been imported or entered manually will not be overwritten.");
    m_chkSaveType = new wxCheckBox(this, wxID_ANY, "&Update Table Type");
    m_chkSaveType->SetToolTip(
        "Enable this option to have VL3 store the detected Table Type. If this is disabled then the detected type "
        "will be displayed but not stored. Auto-Detect will study the hands and determine the Table Type. This system "
        "will be improved and updated automatically. Please help by reporting incorrect detections.");
    m_chkProtectType = new wxCheckBox(this, wxID_ANY, "&Do not overwrite filled Table Type");
    m_chkProtectType->SetToolTip(
        "Enable this option to protect any Table Types which are already set. This will mean that only those with "
        "type N/A will be updated. If this is disabled then existing Table Types will be overwritten.");
    auto* checks = new wxBoxSizer(wxVERTICAL);
    for (wxCheckBox* check : {m_chkSavePosPrize, m_chkSaveType, m_chkProtectType})
        checks->Add(check, 0, wxEXPAND | wxALL, 2);

    auto* defaults = new wxStaticBoxSizer(wxHORIZONTAL, this, "Defaults for unknown types");
    // Controls inside a static box sizer are created as children of the box itself, not of the
    // dialog.
    wxWindow* box = defaults->GetStaticBox();
    m_tables = readOnlyChoice(box, ID_TABLES, kTables, WXSIZEOF(kTables));
    m_speed = readOnlyChoice(box, ID_SPEED, kSpeeds, WXSIZEOF(kSpeeds));
    defaults->Add(new wxStaticText(box, wxID_ANY, "Tables:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    defaults->Add(m_tables, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    defaults->Add(10, 10);
    defaults->Add(new wxStaticText(box, wxID_ANY, "Speed:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    defaults->Add(m_speed, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);

    m_btnAction = new wxButton(this, ID_DETECT, "&Detect");
    m_btnCancel = new wxButton(this, ID_CANCEL, "&Cancel");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_btnAction, 0, wxALL, 2);
    buttons->Add(m_btnCancel, 0, wxALL, 2);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(status, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(4, 4);
    sizer->Add(m_log, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(2, 2);
    sizer->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(2, 2);
    sizer->Add(checks, 0, wxALL, 10);
    sizer->Add(2, 2);
    sizer->Add(defaults, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(2, 2);
    sizer->Add(buttons, 0, wxALL, 10);

    // The stored settings.
    const int tables = Options::getInteger(kGroup, "DefaultTables", 0);
    // The setting holds 0 for MTT, 1 for STT and otherwise the number of tables: 10 becomes "10"
    // and selects index 6.
    const wxString wanted = tables == 0 ? wxString("MTT") : tables == 1 ? wxString("STT") : wxString::Format("%d", tables);
    // A number without an entry, such as 4, gives wxNOT_FOUND (-1), which the maximum turns into
    // index 0, "MTT".
    m_tables->SetSelection(std::max(0, m_tables->FindString(wanted, true)));
    const int minutes = Options::getInteger(kGroup, "DefaultMinsPerRound", TourneyDetect::MINS_SPEED_NORMAL);
    // The thresholds are tested from the longest round to the shortest, so a stored value between
    // two of them selects the faster speed, and anything below the super-turbo value selects
    // "Hyper-Turbo".
    m_speed->SetSelection(minutes >= TourneyDetect::MINS_SPEED_NORMAL       ? 0
                          : minutes >= TourneyDetect::MINS_SPEED_TURBO       ? 1
                          : minutes >= TourneyDetect::MINS_SPEED_SUPER_TURBO ? 2
                                                                             : 3);
    m_chkSavePosPrize->SetValue(Options::getBoolean(kGroup, "CheckBoxSavePosPrize", true));
    m_chkSaveType->SetValue(Options::getBoolean(kGroup, "CheckBoxSaveType", true));
    m_chkProtectType->SetValue(Options::getBoolean(kGroup, "CheckBoxProtectType", true));

    // Fitting comes first because it sets the width that the next line keeps. The height is then
    // set to 500, and the log, the only item with a proportion, takes up the difference.
    SetSizerAndFit(sizer);
    SetSize(GetSize().x, 500);
    Centre(wxBOTH);
}

WindowDialogTourneyDetectProgress::~WindowDialogTourneyDetectProgress()
{
    // Stopped before the worker is released, so no further tick can use m_detect.
    m_timer.Stop();
    if (m_detect && m_detect->busy()) {
        // The running tournament ends first; its detector goes with the dialog.
        wxBusyCursor busy;
        // Released here and not left to the member's own destruction, so that the busy cursor is
        // shown for the whole wait.
        m_detect.reset();
    }
}

bool WindowDialogTourneyDetectProgress::isDetecting() const
{
    // This tells whether the worker holds a job, not whether a run is active: before the first
    // tick of a run the state is already StateRunning while this is still false.
    return m_detect && m_detect->busy();
}

void WindowDialogTourneyDetectProgress::arm(int ms)
{
    // One-shot, so ticks cannot pile up while a handler is at work. Each path of tmrRefresh that
    // wants another tick has to call this again.
    m_timer.StartOnce(ms);
}

void WindowDialogTourneyDetectProgress::btnAction(wxCommandEvent&)
{
    // Both tests are needed: the state covers a run that is between two jobs, the worker a job
    // that has not been collected yet.
    if (m_state != StateIdle || m_detect->busy())
        return;
    m_log->Clear();
    m_btnCancel->SetLabel("&Cancel");
    m_btnAction->Enable(false);
    m_current = 0;
    m_state = StateRunning;

    // The settings are written before the first job starts. The two defaults are not put into the
    // job by tmrRefresh, so storing them here is the only way they leave the dialog.
    Options::setBoolean(kGroup, "CheckBoxProtectType", m_chkProtectType->GetValue());
    Options::setBoolean(kGroup, "CheckBoxSavePosPrize", m_chkSavePosPrize->GetValue());
    Options::setBoolean(kGroup, "CheckBoxSaveType", m_chkSaveType->GetValue());
    const wxString tables = m_tables->GetStringSelection();
    // The reverse of the lookup in the constructor: "MTT" gives 0, "STT" gives 1 and "20" gives
    // 20.
    Options::setInteger(kGroup, "DefaultTables",
                        tables == "MTT" ? 0 : tables == "STT" ? 1 : wxGetAsInt(tables, 10, 0));
    const wxString speed = m_speed->GetStringSelection();
    Options::setInteger(kGroup, "DefaultMinsPerRound",
                        speed == "Turbo"         ? TourneyDetect::MINS_SPEED_TURBO
                        : speed == "Super-Turbo" ? TourneyDetect::MINS_SPEED_SUPER_TURBO
                        : speed == "Hyper-Turbo" ? TourneyDetect::MINS_SPEED_HYPER_TURBO
                                                 : TourneyDetect::MINS_SPEED_NORMAL);
    // The first job is started by the timer like all later ones, so tmrRefresh stays the only
    // place that starts jobs.
    arm(1);
}

void WindowDialogTourneyDetectProgress::finishOne(const wxString& error, const wxString& description)
{
    // Must run before m_current is advanced, since the row of the finished job is still needed for
    // its label.
    const int row = m_rows.access(m_current);
    const wxString label = m_grid->getReport()->getDataIndex(row, 2);
    wxString line;
    // A result counts as detected only if it has a description and no error. An empty description
    // without an error is logged as "Unknown".
    if (!error.empty() || description.empty()) {
        ++m_unknown;
        line = label + " - Error:" + (error.empty() ? wxString("Unknown") : error);
    } else {
        ++m_detected;
        line = label + " detected as " + description;
    }
    ++m_current;
    // m_current already counts the finished job: with 3 rows the third call compares 3 with 3 and
    // shows "Completed". After a confirmed cancel the "Cancelled" text set by btnCancel is kept.
    if (m_state != StateCancelled)
        m_status->SetLabel(m_current == m_rows.getSize() ? "Completed" : "Detecting");
    m_log->WriteText(line + "\n");
    m_detectedText->SetLabel(wxString::Format("%d", m_detected));
    m_unknownText->SetLabel(wxString::Format("%d", m_unknown));
    // The new labels may need more or less width than the old ones, so the row of texts is
    // arranged again.
    Layout();
}

void WindowDialogTourneyDetectProgress::tmrRefresh(wxTimerEvent&)
{
    // While the cancel is being confirmed the loop pauses; the answer re-arms.
    if (m_state == StateConfirming || m_state == StateIdle)
        return;
    // A finished job has to keep the worker busy until collect has taken its result, because
    // results are fetched nowhere else. The cancelled state passes through here too, so the last
    // tournament is still logged and counted.
    if (m_detect->busy()) {
        wxString error, description;
        if (!m_detect->collect(error, description)) {
            arm(kPollMs);
            return;
        }
        finishOne(error, description);
    }
    // Also reached on the first tick when no rows were selected; the run then ends without
    // starting a job. A cancel confirmed during the last row ends here as well.
    if (m_current >= m_rows.getSize()) {
        m_btnAction->Enable(true);
        m_btnCancel->SetLabel("Close");
        m_state = StateIdle;
        return;
    }
    if (m_state == StateRunning) {
        // The gauge shows the job being started, not the number finished: the first of 5 rows sets
        // it to 1, the last to 5.
        m_gauge->SetValue(m_current + 1);
        const int row = m_rows.access(m_current);
        ReportCtrl* grid = m_grid->getReport();
        TourneyDetectWorker::Job job;
        // Column 0 holds the tournament id as text. The site id comes from the sort value of
        // column 1, not from its displayed data.
        job.tourneyId = wxGetAsInt(grid->getDataIndex(row, 0), 10, 0);
        job.siteId = wxGetAsInt(grid->getSortDataIndex(row, 1), 10, 0);
        job.game = m_game;
        // The check boxes are read for each job, so a change made during a run applies from the
        // next tournament on, while the stored settings keep the values from the start.
        job.saveType = m_chkSaveType->GetValue();
        job.saveResults = m_chkSavePosPrize->GetValue();
        job.overwriteType = !m_chkProtectType->GetValue();
        m_detect->start(job);
        arm(kPollMs);
        return;
    }
    // Cancelled, and the tournament that was running is done.
    m_status->SetLabel("Cancelled");
    m_btnAction->Enable(true);
    m_state = StateIdle;
    // Filled to the end although rows were left out, so the gauge does not look like a run still
    // in progress.
    m_gauge->SetValue(m_gauge->GetRange());
}

void WindowDialogTourneyDetectProgress::btnCancel(wxCommandEvent&)
{
    // Outside a run the button closes the dialog. That includes the time after a confirmed cancel,
    // when the last job may still be running and the destructor waits for it.
    if (m_state != StateRunning) {
        if (IsModal())
            EndModal(wxID_CANCEL);
        else
            Close();
        return;
    }
    // Set before the question opens, because the message box runs its own event loop and timer
    // ticks arrive during it. A job that ends meanwhile stays uncollected until the answer.
    m_state = StateConfirming;
    const int answer = wxMessageBoxVL3("Are you sure you want to cancel the Auto-Detect process?", "Confirm Cancel",
                                       wxYES_NO | wxICON_QUESTION, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes",
                                       "&No");
    // Only an explicit Yes cancels; every other result resumes the run at the same m_current.
    if (answer == wxYES) {
        m_btnCancel->SetLabel("Close");
        m_status->SetLabel("Cancelled");
        m_state = StateCancelled;
    } else {
        m_state = StateRunning;
    }
    // Needed after both answers: a tick that came during the question returned without arming the
    // timer, and a cancelled run needs one more to collect its job and become idle.
    arm(1);
}
