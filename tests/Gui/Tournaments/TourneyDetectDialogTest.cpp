// The auto-detect dialog under the test display over the results editor's
// tournaments of the imported fixtures: real detections with their log lines,
// counters and stored settings, and the cancel answered No and Yes while a
// detection runs on its worker.
#include "GuiFakes.h"
#include "GuiTestUtil.h"
#include "TournamentWindows.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Tournaments/HOWindowDialogTourneyResults.h"
#include "Gui/Tournaments/WindowDialogTourneyDetectProgress.h"
#include "Tournaments/TourneyDetectWorker.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using guitest::pumpUntil;

// Fixture with the results editor open, its tournaments loaded and all of them selected. The
// detect dialog takes that grid as its input and works through the selected rows, so the expected
// order, ids and counts in the tests are read from the same grid.
class TourneyDetectDialog : public TournamentWindows
{
protected:
    void SetUp() override
    {
        TournamentWindows::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Left to the base TearDown, which destroys the top-level windows.
        m_editor = new HOWindowDialogTourneyResults("Holdem");
        m_editor->Show();
        // Selecting before the load has ended would find no rows, so the wait has to come first.
        ASSERT_TRUE(pumpUntil([&] { return loaded(m_editor->getTournaments()); }, 30000));
        // Every tournament selected, as "Select All" does.
        wxHyperlinkEvent all(m_editor, HOWindowDialogTourneyResults::ID_SELECT_ALL, "");
        m_editor->GetEventHandler()->ProcessEvent(all);
        m_rows = m_editor->getTournaments()->getReport()->getActiveRows().getSize();
        // With a single tournament, a cancel during the first one would leave nothing to skip or
        // to go on to.
        ASSERT_GE(m_rows, 2);
    }
    void TearDown() override
    {
        // The runner is shared by the whole program. It is taken back here, also when a test
        // stopped early at an ASSERT, so that later tests detect for real.
        TourneyDetectWorker::setRunnerForTests(nullptr);
        TournamentWindows::TearDown();
    }
    WindowDialogTourneyDetectProgress* openDialog()
    {
        // Shown modeless, so the test itself pumps the event loop and can act between the
        // detections.
        auto* dialog = new WindowDialogTourneyDetectProgress(m_editor, m_editor->getTournaments(), "Holdem");
        dialog->Show();
        return dialog;
    }
    static std::vector<wxString> logLines(WindowDialogTourneyDetectProgress* dialog)
    {
        std::vector<wxString> lines;
        // With a line break as the delimiter the tokenizer skips empty tokens, so a break at the
        // end of the log does not count as a line.
        for (const wxString& line : wxStringTokenize(dialog->getLog()->GetValue(), "\n"))
            lines.push_back(line);
        return lines;
    }
    // The tournament numbers of the selected rows, in selection order.
    std::vector<wxString> selectedNumbers()
    {
        ReportCtrl* grid = m_editor->getTournaments()->getReport();
        const Array<int> rows = grid->getActiveRows();
        std::vector<wxString> numbers;
        // Column 2 of the row data is the tournament number that starts a log line; column 0, used
        // further down, is the id the worker gets.
        for (int i = 0; i < rows.getSize(); ++i)
            numbers.push_back(grid->getDataIndex(rows.access(i), 2));
        return numbers;
    }

    vltest::RecordingBoxes m_boxes{wxNO};
    HOWindowDialogTourneyResults* m_editor = nullptr;
    int m_rows = 0;
};

TEST_F(TourneyDetectDialog, DetectsEveryTournamentAndStoresTheSettings)
{
    // The settings have to be stored before openDialog, since the dialog fills its lists from
    // them.
    Options::setInteger("TournamentDetect", "DefaultTables", 4);
    Options::setInteger("TournamentDetect", "DefaultMinsPerRound", 7);
    Options::setBoolean("TournamentDetect", "CheckBoxProtectType", false);
    // Clears the types that came with the fixtures, so the rows above 0 counted after the run were
    // written by it.
    exec("UPDATE tourney_holdem_summary SET id_table_type = 0");
    WindowDialogTourneyDetectProgress* dialog = openDialog();
    EXPECT_TRUE(dialog->GetTitle().StartsWith("Auto-Detecting Tournaments  (v")) << dialog->GetTitle();
    // A stored table count the list does not offer shows "MTT"; 7 minutes is "Turbo".
    EXPECT_EQ("MTT", dialog->getTables()->GetStringSelection());
    EXPECT_EQ("Turbo", dialog->getSpeed()->GetStringSelection());
    EXPECT_FALSE(dialog->getProtectType()->GetValue());
    EXPECT_EQ("Press 'Detect' when ready.", dialog->getStatus()->GetLabel());

    dialog->getTables()->SetStringSelection("STT");
    click(dialog, WindowDialogTourneyDetectProgress::ID_DETECT);
    // Detect stores what the lists show and not what was loaded: STT becomes 1, and the 7 minutes
    // that were shown as Turbo are written back as 5.
    EXPECT_EQ(1, Options::getInteger("TournamentDetect", "DefaultTables", -1));
    EXPECT_EQ(5, Options::getInteger("TournamentDetect", "DefaultMinsPerRound", -1));
    EXPECT_FALSE(dialog->getDetectButton()->IsEnabled());
    // The window answers while the detections run.
    ASSERT_TRUE(pumpUntil([&] { return dialog->getState() == WindowDialogTourneyDetectProgress::StateIdle; },
                          240000));
    EXPECT_EQ("Completed", dialog->getStatus()->GetLabel());
    EXPECT_EQ("Close", dialog->getCancelButton()->GetLabel());
    EXPECT_TRUE(dialog->getDetectButton()->IsEnabled());

    const std::vector<wxString> lines = logLines(dialog);
    const std::vector<wxString> numbers = selectedNumbers();
    ASSERT_EQ(numbers.size(), lines.size());
    int detected = 0;
    // Row i of the selection must have written line i, so this checks the order as well as the
    // text.
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].StartsWith(numbers[i] + " detected as ") || lines[i].StartsWith(numbers[i] + " - Error:"))
            << lines[i];
        // Contains gives true or false, which adds 1 or 0.
        detected += lines[i].Contains(" detected as ");
    }
    EXPECT_GT(detected, 0) << dialog->getLog()->GetValue();
    EXPECT_EQ(wxString::Format("%d", detected), dialog->getDetectedText()->GetLabel());
    // A line without a detection is counted as unknown, so the two counters add up to the number
    // of lines.
    EXPECT_EQ(wxString::Format("%d", static_cast<int>(lines.size()) - detected), dialog->getUnknownText()->GetLabel());
    // The detected table types were stored.
    EXPECT_EQ(detected, number("SELECT count(*) FROM tourney_holdem_summary WHERE id_table_type > 0"));
    EXPECT_EQ(guitest::cutTexts<ReportCtrl>(dialog), std::vector<wxString>{}) << "tourney-auto-detect";
    EXPECT_TRUE(guitest::screenshot(dialog, "tourney-auto-detect"));

    // A second run counts on from the first.
    click(dialog, WindowDialogTourneyDetectProgress::ID_DETECT);
    ASSERT_TRUE(pumpUntil([&] { return dialog->getState() == WindowDialogTourneyDetectProgress::StateIdle; },
                          240000));
    // The log starts afresh with the second run and has one line per tournament again, while the
    // counter goes on to twice the first result.
    EXPECT_EQ(numbers.size(), logLines(dialog).size());
    EXPECT_EQ(wxString::Format("%d", 2 * detected), dialog->getDetectedText()->GetLabel());
}

// A detection that waits for the test's word, recording what it was given.
struct HeldRunner
{
    std::mutex lock;
    // Filled on the worker thread under the lock. The tests read it once the dialog is idle, when
    // no detection is adding to it.
    std::vector<int> ids;
    // Stays true once set, so only the detections begun before that are held and the later ones
    // pass straight through.
    std::atomic<bool> release{false};
    // 1 while a detection is inside the runner. The tests wait for that before they press Cancel,
    // so the cancel really meets a running tournament.
    std::atomic<int> running{0};

    TourneyDetectWorker::Runner runner()
    {
        // The function keeps a pointer to this object, so a HeldRunner must outlive the run that
        // uses it.
        return [this](const TourneyDetectWorker::Job& job, wxString& description) {
            {
                // The inner block gives the lock back before the wait, which can last for seconds.
                std::lock_guard<std::mutex> guard(lock);
                ids.push_back(job.tourneyId);
            }
            ++running;
            // Gives up after 20 seconds, so a test that fails before setting release does not
            // leave the worker waiting for good.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!release && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            --running;
            // This text ends the tournament's log line, as in "detected as STT ".
            description = "STT ";
            return wxString();
        };
    }
};

TEST_F(TourneyDetectDialog, CancelAnsweredNoResumesWithoutSkipOrRepeat)
{
    HeldRunner held;
    TourneyDetectWorker::setRunnerForTests(held.runner());
    WindowDialogTourneyDetectProgress* dialog = openDialog();
    click(dialog, WindowDialogTourneyDetectProgress::ID_DETECT);
    ASSERT_TRUE(pumpUntil([&] { return held.running == 1; }, 10000));
    // The answer must be in place before the click, because the click opens the question and
    // returns after it has been answered.
    m_boxes.answerNext(wxNO);
    click(dialog, WindowDialogTourneyDetectProgress::ID_CANCEL);
    ASSERT_EQ(1u, m_boxes.boxes.size());
    EXPECT_EQ("Confirm Cancel", m_boxes.boxes[0].caption);
    EXPECT_EQ("Are you sure you want to cancel the Auto-Detect process?", m_boxes.boxes[0].message);
    // No leaves the run as it was, with the first detection still held.
    EXPECT_EQ(WindowDialogTourneyDetectProgress::StateRunning, dialog->getState());
    held.release = true;
    ASSERT_TRUE(pumpUntil([&] { return dialog->getState() == WindowDialogTourneyDetectProgress::StateIdle; }, 30000));

    ReportCtrl* grid = m_editor->getTournaments()->getReport();
    const Array<int> rows = grid->getActiveRows();
    std::vector<int> expected;
    for (int i = 0; i < rows.getSize(); ++i)
        expected.push_back(wxAtoi(grid->getDataIndex(rows.access(i), 0)));
    // The same ids in the same order: a skipped, repeated or reordered tournament would make the
    // lists differ.
    EXPECT_EQ(expected, held.ids);
    EXPECT_EQ(static_cast<size_t>(m_rows), logLines(dialog).size());
    EXPECT_EQ("Completed", dialog->getStatus()->GetLabel());
}

// Modal, with the program's own boxes on the display: the running
// detection ends while the cancel question is open; answered No, the run
// goes on to the last tournament and Close still ends the dialog.
TEST_F(TourneyDetectDialog, CancelAnsweredNoAfterTheRunningDetectionEndedGoesOnAndCloses)
{
    HeldRunner held;
    TourneyDetectWorker::setRunnerForTests(held.runner());
    // The recorder in m_boxes was set up with the fixture. Installing the program's own boxes
    // afterwards puts a real window on the display, which the script can find and keep open.
    vlInstallGuiMessageBoxes();
    // Declared after held, so it is destroyed before the runner's state that its worker uses.
    WindowDialogTourneyDetectProgress dialog(m_editor, m_editor->getTournaments(), "Holdem");
    using Progress = WindowDialogTourneyDetectProgress;
    wxString question;
    bool idle = false;
    // Each step is a condition on the open dialog and an action for when it holds: start the run,
    // cancel while a detection is held, answer the question, and close once idle.
    guitest::ModalScript script({
        {[&](wxDialog* d) { return d == &dialog; }, [&](wxDialog*) { click(&dialog, Progress::ID_DETECT); }},
        {[&](wxDialog* d) { return d == &dialog && held.running == 1; },
         [&](wxDialog*) { click(&dialog, Progress::ID_CANCEL); }},
        {guitest::isA<WindowDialogMessage>,
         [&](wxDialog* box) {
             // Runs while the question is open. The detection is released and awaited, and another
             // 200 ms of events let the dialog deal with its end before No is clicked. That is the
             // order this test is about.
             question = box->GetTitle();
             held.release = true;
             pumpUntil([&] { return held.running == 0; }, 10000);
             pumpUntil([] { return false; }, 200);
             click(box, wxNO);
         }},
        {[&](wxDialog* d) { return d == &dialog && dialog.getState() == Progress::StateIdle; },
         [&](wxDialog*) {
             idle = true;
             // The same button as before, but on an idle dialog it closes at once and brings up no
             // question.
             click(&dialog, Progress::ID_CANCEL);
         }},
    });
    // ShowModal blocks until the script closes the dialog. Should a step not find its condition,
    // the watchdog ends the wait after 60 seconds.
    guitest::LoopWatchdog watchdog(60000);
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(watchdog.fired());
    // All four steps ran, so the dialog was closed by the last of them.
    EXPECT_EQ(script.done, 4);
    EXPECT_EQ(question, "Confirm Cancel");
    EXPECT_TRUE(idle);
    EXPECT_EQ(static_cast<size_t>(m_rows), logLines(&dialog).size());
    EXPECT_EQ("Completed", dialog.getStatus()->GetLabel());
}

TEST_F(TourneyDetectDialog, CancelAnsweredYesStopsAfterTheRunningTournament)
{
    HeldRunner held;
    TourneyDetectWorker::setRunnerForTests(held.runner());
    WindowDialogTourneyDetectProgress* dialog = openDialog();
    click(dialog, WindowDialogTourneyDetectProgress::ID_DETECT);
    ASSERT_TRUE(pumpUntil([&] { return held.running == 1; }, 10000));
    m_boxes.answerNext(wxYES);
    click(dialog, WindowDialogTourneyDetectProgress::ID_CANCEL);
    // The cancel is taken up at once, while the detection is still held. The dialog turns idle
    // only when that detection has returned.
    EXPECT_EQ(WindowDialogTourneyDetectProgress::StateCancelled, dialog->getState());
    EXPECT_EQ("Close", dialog->getCancelButton()->GetLabel());
    held.release = true;
    ASSERT_TRUE(pumpUntil([&] { return dialog->getState() == WindowDialogTourneyDetectProgress::StateIdle; }, 30000));
    // No second tournament was handed to the runner, although at least two were selected.
    EXPECT_EQ(1u, held.ids.size());
    // The tournament that was running is logged and counted.
    ASSERT_EQ(1u, logLines(dialog).size());
    EXPECT_TRUE(logLines(dialog)[0].EndsWith(" detected as STT ")) << logLines(dialog)[0];
    EXPECT_EQ("1", dialog->getDetectedText()->GetLabel());
    EXPECT_EQ("Cancelled", dialog->getStatus()->GetLabel());
    EXPECT_TRUE(dialog->getDetectButton()->IsEnabled());
    // The gauge is moved to its end after a cancel too, though just one tournament was worked on.
    EXPECT_EQ(dialog->getGauge()->GetRange(), dialog->getGauge()->GetValue());
}

} // namespace
