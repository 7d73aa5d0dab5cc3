// The Tribeca year dialog under the test display: asked from a worker while a
// main window runs the GUI queue, answered by simulated clicks (OK stores the
// choice, the close box stores nothing), and asked with no main window at all.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "GuiTestUtil.h"
#include "Foundation/Options.h"
#include "Gui/Import/WindowDialogTribecaYear.h"
#include "Gui/Shell/WindowMain.h"
#include "Import/ImportManual.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Controls/ReportCtrlWindows.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

WindowDialogTribecaYear* openYearDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<WindowDialogTribecaYear*>(w))
            if (d->IsModal())
                return d;
    return nullptr;
}

// Waits for the modal dialog, lets the test act on it, then stops.
class YearAnswerer : public wxTimer
{
public:
    explicit YearAnswerer(std::function<void(WindowDialogTribecaYear*)> act) : m_act(std::move(act)) { Start(20); }
    void Notify() override
    {
        WindowDialogTribecaYear* d = openYearDialog();
        if (!d)
            return;
        Stop();
        m_act(d);
    }

private:
    std::function<void(WindowDialogTribecaYear*)> m_act;
};

class TribecaYearDialogTest : public FreshSettings
{
protected:
    // A stop stays requested until the next import begins, and the tests
    // before may have stopped one: each of these starts without.
    void SetUp() override
    {
        FreshSettings::SetUp();
        ASSERT_TRUE(ImportManual::inst()->resetForTests());
    }

    // display() on a worker while the main window runs its queue.
    int askFromWorker(std::function<void(WindowDialogTribecaYear*)> act)
    {
        WindowMain* main = new WindowMain();
        YearAnswerer answerer(std::move(act));
        std::atomic<int> answer{-1};
        std::thread worker([&] { answer = WindowDialogTribecaYear::display(); });
        guitest::pumpUntil([&] { return answer != -1; }, 15000);
        worker.join();
        main->Destroy();
        wxTheApp->Yield(true);
        return answer;
    }
};

} // namespace

TEST_F(TribecaYearDialogTest, OkStoresTheChoice)
{
    Options::setString("Site.Tribeca", "Year", "2004");
    Options::setBoolean("Site.Tribeca", "UseFileYear", true);
    bool fresh = false;
    const int answer = askFromWorker([&](WindowDialogTribecaYear* d) {
        // Every showing starts at 2010 and unchecked, whatever is stored.
        fresh = d->getYearBox()->GetValue() == "2010" && !d->getFileDateBox()->GetValue() &&
                d->getYearBox()->GetCount() == 9;
        d->Update();
        // As the user reads it, once a window manager (where one runs) has
        // framed it.
        guitest::pumpUntil([] { return false; }, 300);
        EXPECT_EQ(guitest::cutTexts<ReportCtrl>(d), std::vector<wxString>{}) << "TribecaYearDialog";
        guitest::screenshot(d, "TribecaYearDialog");
        d->getYearBox()->SetValue("2007");
        wxCommandEvent ok(wxEVT_BUTTON, WindowDialogTribecaYear::ID_OK);
        ok.SetEventObject(d->FindWindow(WindowDialogTribecaYear::ID_OK));
        d->GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(answer, 4);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(Options::getString("Site.Tribeca", "Year", ""), "2007");
    EXPECT_EQ(Options::getString("Site.Tribeca", "UseFileYear", ""), "N");
}

TEST_F(TribecaYearDialogTest, TheCloseBoxStoresNothing)
{
    Options::setString("Site.Tribeca", "Year", "2004");
    const int answer = askFromWorker([](WindowDialogTribecaYear* d) {
        d->getYearBox()->SetValue("1999");
        d->getFileDateBox()->SetValue(true);
        d->Close(false);
    });
    EXPECT_EQ(answer, 5101);
    EXPECT_EQ(Options::getString("Site.Tribeca", "Year", ""), "2004");
    EXPECT_EQ(Options::getString("Site.Tribeca", "UseFileYear", ""), "");
}

TEST_F(TribecaYearDialogTest, AWorkerWithNoMainWindowDoesNotWait)
{
    ASSERT_EQ(WindowMain::get(), nullptr);
    int answer = -1;
    std::thread worker([&] { answer = WindowDialogTribecaYear::display(); });
    worker.join();
    EXPECT_EQ(answer, 5101);
}

// Stopped while the dialog is shown: the dialog closes by itself and the
// import's thread gets the close answer; no choice is stored.
TEST_F(TribecaYearDialogTest, StoppingTheImportClosesAShownDialog)
{
    Options::setString("Site.Tribeca", "Year", "2004");
    bool shown = false;
    const int answer = askFromWorker([&](WindowDialogTribecaYear* d) {
        shown = d->IsModal();
        d->getYearBox()->SetValue("2007");
        ImportManual::inst()->stopImport();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(answer, 5101);
    EXPECT_EQ(openYearDialog(), nullptr);
    EXPECT_EQ(Options::getString("Site.Tribeca", "Year", ""), "2004");
}

TEST_F(TribecaYearDialogTest, StoppingTheImportEndsTheWait)
{
    WindowMain* main = new WindowMain();
    ImportManual::inst()->stopImport();
    // The queue is not run meanwhile: the question is still waiting there
    // when the stop is seen, and is withdrawn.
    int answer = -1;
    std::thread worker([&] { answer = WindowDialogTribecaYear::display(); });
    worker.join();
    EXPECT_EQ(answer, 5101);
    EXPECT_EQ(openYearDialog(), nullptr);
    main->Destroy();
    wxTheApp->Yield(true);
}

