// Stopping auto-import on the GUI thread while the worker waits for a box:
// the wait lets the main window's queue run, so the box is shown and
// answered by the user rather than left hanging.
#include "TestSupport.h"

#include "GuiTestUtil.h"

#include "ImportFakes.h"
#include "Gui/Shell/WindowMain.h"
#include "Import/ImportAuto.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/BuildPaths.h"

#include <wx/filename.h>

#include <atomic>

namespace {

std::atomic<int> g_answer{-1};

// An importer that asks the user something when it stops.
class AskingImporter : public AutoImporter
{
public:
    static SmartPointer<AutoImporter> make() { return SmartPointer<AutoImporter>(new AskingImporter); }
    int getFileCount(wxString&) override { return 0; }
    Array<wxString> getFileNames(wxString&) override { return Array<wxString>(); }
    bool load(wxString&) override { return true; }
    void stop() override
    {
        g_answer = wxMessageBoxVL3("Keep the files?", "Stopping", wxYES_NO, nullptr, false, wxOK, 0, "&OK",
                                   "&Cancel", "&Yes", "&No");
    }
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>&) override {}
    SmartPointer<HandHistory> getHandHistory() override { return SmartPointer<HandHistory>(new vltest::TinyParser); }
};

TEST(ImportAutoStop, BoxAskedWhileStoppingIsShownAndAnswered)
{
    Options::setDirectory(wxFileName(VL_DATA_DIR).GetPath());
    Options::Initialize();
    vlInstallGuiMessageBoxes();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    WindowMain* main = new WindowMain();
    {
        vltest::ImportStandIns standIns;
        vltest::TestSite site("Asker", 900, &AskingImporter::make);
        standIns.registry.sites.push_back(&site);

        ImportAuto* ia = ImportAuto::inst();
        ia->startImporting("Asker");
        ASSERT_TRUE(guitest::pumpUntil([&] { return ia->sitesImporting() == 1; }, 10000));
        guitest::DialogAnswerer answerer(wxYES);
        ia->stopImport();
        EXPECT_TRUE(answerer.seen());
        EXPECT_EQ(g_answer, wxYES) << "the user's answer, not the default";
        EXPECT_FALSE(ia->isImporting());
    }
    main->Destroy();
    wxTheApp->Yield(true);
    vlxSetMessageBoxUi(nullptr);
}

} // namespace
