// The HUD program's hidden main window and channel client in the test
// process, on a channel of the test's own: the heartbeat's batches, the end
// of the program, messages to the main program, and work the dispatcher
// hands to the GUI thread.
#include "HudPeer.h"
#include "PgSupport.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/BitmapManager.h"
#include "Hud/HudChannel.h"
#include "Hud/HudIpcPipe.h"
#include "HudExe/HudIpcClient.h"
#include "HudExe/HudWindowMain.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Appends its letter to the trace when it runs; counts its deletion.
class TraceExecutor : public GuiThreadExecutor
{
public:
    TraceExecutor(std::string* trace, char letter, int* deleted, bool throws = false)
        : GuiThreadExecutor(true), m_trace(trace), m_letter(letter), m_deleted(deleted), m_throws(throws)
    {
        readyIfPosted();
    }
    ~TraceExecutor() override { ++*m_deleted; }
    void execute() override
    {
        if (m_throws)
            throw std::runtime_error("boom");
        *m_trace += m_letter;
    }

private:
    std::string* m_trace;
    char m_letter;
    int* m_deleted;
    bool m_throws;
};

// A channel made by the test, as the main program makes it.
class HudMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HudChannel::setSuffix(wxString::Format("_hm%d", static_cast<int>(getpid())));
        vltest::HudPeer::removeChannel();
    }
    void TearDown() override
    {
        if (HudWindowMain* main = HudWindowMain::get())
            delete main;
        m_toHud.close();
        m_fromHud.close();
        vltest::HudPeer::removeChannel();
        ApplicationOptions::isExiting(false);
    }

    void makeChannel()
    {
        ASSERT_TRUE(m_toHud.create(HudChannel::clientPipeName()));
        ASSERT_TRUE(m_fromHud.create(HudChannel::serverPipeName()));
    }
    void send(const std::string& lines) { ASSERT_EQ(HudIpcPipe::ok, m_toHud.write(lines)); }

    static void tick(HudWindowMain* main)
    {
        wxTimer timer;
        wxTimerEvent event(timer);
        main->tmrRefresh(event);
    }
    // Processes events until the main window is gone.
    static bool destroyed()
    {
        return vltest::HudPeer::waitFor(
            [] {
                wxTheApp->Yield(true);
                return HudWindowMain::get() == nullptr;
            },
            5000);
    }

    HudIpcPipe m_toHud;
    HudIpcPipe m_fromHud;
};

} // namespace

TEST_F(HudMainTest, TwelveExecutorsRunAsFiveFiveAndTwoInPostingOrder)
{
    makeChannel();
    HudWindowMain* main = new HudWindowMain();
    ASSERT_TRUE(main->client()->is_connected());
    std::string trace;
    int deleted = 0;
    std::thread worker([&] {
        for (char c = 'a'; c < 'a' + 12; ++c)
            new TraceExecutor(&trace, c, &deleted);
    });
    worker.join();
    for (int i = 0; i < 3; ++i) {
        tick(main);
        trace += "|";
    }
    EXPECT_EQ("abcde|fghij|kl|", trace);
    EXPECT_EQ(12, deleted);
    EXPECT_EQ(main, HudWindowMain::get()) << "the heartbeat goes on while the channel is open";
}

TEST_F(HudMainTest, AThrowingExecutorIsLoggedAndTheRestOfItsBatchRuns)
{
    makeChannel();
    dbtest::LogCapture log;
    HudWindowMain* main = new HudWindowMain();
    std::string trace;
    int deleted = 0;
    new TraceExecutor(&trace, 'a', &deleted);
    new TraceExecutor(&trace, 'b', &deleted, true);
    new TraceExecutor(&trace, 'c', &deleted);
    tick(main);
    EXPECT_EQ("ac", trace);
    EXPECT_EQ(3, deleted);
    EXPECT_NE(std::string::npos, log.text().find("[HudWindowMain (Error)] Exception: boom"));
}

// The program ends at the first tick that finds the channel closed or never
// opened; that tick still runs its batch, the rest never runs.
TEST_F(HudMainTest, TheTickAfterCloseOrAFailedConnectEndsTheProgram)
{
    for (bool channel : {true, false}) {
        SCOPED_TRACE(channel ? "VL3H:Close received" : "no channel");
        dbtest::LogCapture log;
        if (channel)
            makeChannel();
        HudWindowMain* main = new HudWindowMain();
        std::string trace;
        int deleted = 0;
        for (char c = 'a'; c < 'a' + 7; ++c)
            new TraceExecutor(&trace, c, &deleted);
        if (channel) {
            ASSERT_TRUE(main->client()->is_connected());
            send("VL3H:Close\ttrue\r\nVL3H:Base\t3\r\n");
            ASSERT_TRUE(vltest::HudPeer::waitFor([&] { return main->client()->is_shutdown(); }));
        } else {
            EXPECT_FALSE(main->client()->is_connected());
        }
        tick(main);
        EXPECT_EQ("abcde", trace);
        ASSERT_TRUE(destroyed());
        EXPECT_EQ("abcde", trace);
        EXPECT_EQ(7, deleted);
        EXPECT_TRUE(ApplicationOptions::isExiting());
        ApplicationOptions::isExiting(false);
        const std::string text = log.text();
        if (channel) {
            EXPECT_NE(std::string::npos, text.find("Successfully executed: VL3H:Base\t3")) << "after Close";
            EXPECT_NE(std::string::npos, text.find("[IpcClientThread] Closing. 2 executed.")) << text;
        } else {
            EXPECT_NE(std::string::npos, text.find("[HudIpcClient] (Error): unable to create send buffer"));
            EXPECT_EQ(std::string::npos, text.find("receive buffer")) << text;
        }
        m_toHud.remove();
        m_fromHud.remove();
        m_toHud.close();
        m_fromHud.close();
    }
}

TEST_F(HudMainTest, MessagesGoToTheMainProgramOnlyWithAnId)
{
    makeChannel();
    HudWindowMain* main = new HudWindowMain();
    main->sendIpcCommand(-1, "TableItem", "lost");
    main->sendIpcCommand(4, "TableItem", "notes");
    main->sendIpcCommand(2, "WindowUpdater", wxString::FromUTF8("setMenuItemPos\t7,8\tZo\xC3\xAB"));
    std::string bytes;
    ASSERT_EQ(HudIpcPipe::ok, m_fromHud.read(bytes));
    EXPECT_EQ("4\tTableItem\tnotes\r\n2\tWindowUpdater\tsetMenuItemPos\t7,8\tZo\xC3\xAB\r\n", bytes);
}

// The main program gone: the client counts as not connected and the next
// tick ends the program. After disconnect the segments still exist.
TEST_F(HudMainTest, TheClientNoticesThatTheMainProgramLeft)
{
    makeChannel();
    HudIpcClient client;
    ASSERT_TRUE(client.connect());
    EXPECT_TRUE(m_toHud.creatorAlive()) << "both ends attached";
    EXPECT_TRUE(client.check_alive());
    m_toHud.close();
    EXPECT_FALSE(client.check_alive());
    EXPECT_FALSE(client.is_connected());
    client.disconnect();
    EXPECT_FALSE(m_fromHud.creatorAlive()) << "the client detached";
    EXPECT_EQ(HudIpcPipe::ok, m_fromHud.write("still there"));
}

// "VL3H:Directory" loads the two image folders in one task of the GUI thread
// while the dispatcher waits; only the icons matching "ar*.png" are taken.
TEST_F(HudMainTest, TheDirectoryCommandLoadsTheImageFoldersOnTheGuiThread)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    vltest::TempDir data;
    const wxString root = wxString::FromUTF8(data.path());
    struct Picture
    {
        const char* file;
        int width, height;
        bool loaded;
    } pictures[] = {
        {"/Data/Images/Hud/a.png", 2, 3, true},
        {"/Data/Images/Hud/sub/b.png", 4, 5, true},
        {"/Data/Images/Icons/ar1.png", 6, 7, true},
        {"/Data/Images/Icons/note.png", 8, 9, false},
    };
    for (const Picture& p : pictures) {
        wxFileName::Mkdir(wxFileName(root + p.file).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(wxImage(p.width, p.height).SaveFile(root + p.file, wxBITMAP_TYPE_PNG));
    }
    makeChannel();
    dbtest::LogCapture log;
    const wxString directory = Options::getDirectory();
    HudWindowMain* main = new HudWindowMain();
    send("VL3H:Directory\t" + std::string(root.utf8_str()) + "\r\n");
    ASSERT_TRUE(vltest::HudPeer::waitFor([&] {
        wxTheApp->Yield(true);
        return log.text().find("Successfully executed: VL3H:Directory") != std::string::npos;
    }));
    EXPECT_EQ(root, Options::getDirectory());
    // With the files gone only what was loaded still has a size.
    for (const Picture& p : pictures)
        wxRemoveFile(root + p.file);
    for (const Picture& p : pictures)
        EXPECT_EQ(p.loaded ? wxSize(p.width, p.height) : wxSize(0, 0),
                  BitmapManager::inst()->getBitmapSize(root + p.file))
            << p.file;
    EXPECT_EQ(main, HudWindowMain::get());
    BitmapManager::inst()->clear();
    Options::setDirectory(directory);
}

// VantrelHud shows no boxes: a box from any thread is logged and answered OK
// at once, whatever buttons it has.
TEST(HudMessageBox, IsOnlyLogged)
{
    dbtest::LogCapture log;
    vlxSetMessageBoxLogOnly(true);
    int answer = 0;
    std::thread worker([&] {
        answer = wxMessageBoxVL3("Delete the notes?", "Notes", wxYES_NO | wxICON_QUESTION, nullptr, false, wxNO, 0,
                                 "", "", "", "");
    });
    worker.join();
    wxMessageBoxVL3Async("Hud is no longer responding.", "Fatal Hud Error", wxOK, nullptr, false);
    vlxSetMessageBoxLogOnly(false);
    EXPECT_EQ(wxOK, answer);
    const std::string text = log.text();
    EXPECT_NE(std::string::npos, text.find("][Message] Delete the notes? (Notes)\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("][Message] Hud is no longer responding. (Fatal Hud Error)\r\n"))
        << text;
}
